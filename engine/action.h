#pragma once
// Callables with an identity, and the multicast event built on them.
// Two delegates are equal when they wrap the same function of the same owner (Bind), share one
// key (Keyed), or are copies of one delegate made from a plain callable.
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
inline uint64_t NextDelegateId() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace detail

template <class R, class... Args>
class Func;

template <class R, class... Args>
class Func<R(Args...)> {
 public:
  Func() = default;
  Func(std::nullptr_t) {}

  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Func> &&
                                              std::is_invocable_r_v<R, F&, Args...>>>
  Func(F&& fn) : fn_(std::forward<F>(fn)), id_(detail::NextDelegateId()) {}

  // Identity from an owner and a member function, as a method group delegate would have.
  template <class T, class M>
  static Func Bind(T* owner, M method) {
    static_assert(sizeof(M) <= 16, "member pointer too large");
    Func f;
    f.fn_ = [owner, method](Args... args) -> R { return (owner->*method)(std::forward<Args>(args)...); };
    f.owner_ = owner;
    std::memcpy(f.method_.data(), &method, sizeof(M));
    f.id_ = 0;
    return f;
  }

  // Identity from an owner and an arbitrary key chosen by the caller.
  template <class F>
  static Func Keyed(const void* owner, uintptr_t key, F&& fn) {
    Func f;
    f.fn_ = std::forward<F>(fn);
    f.owner_ = owner;
    std::memcpy(f.method_.data(), &key, sizeof(key));
    f.id_ = 0;
    return f;
  }

  R operator()(Args... args) const { return fn_(std::forward<Args>(args)...); }
  explicit operator bool() const { return static_cast<bool>(fn_); }
  const void* owner() const { return owner_; }

  bool operator==(const Func& o) const {
    if (!fn_ || !o.fn_) return !fn_ && !o.fn_;
    if (id_ != 0 || o.id_ != 0) return id_ == o.id_;
    return owner_ == o.owner_ && method_ == o.method_;
  }
  bool operator==(std::nullptr_t) const { return !fn_; }

 private:
  std::function<R(Args...)> fn_;
  const void* owner_ = nullptr;
  std::array<unsigned char, 16> method_{};
  uint64_t id_ = 0;
};

template <class... Args>
using Delegate = Func<void(Args...)>;

// Multicast event: invoking walks a snapshot of the subscribers; removing takes the first equal one.
template <class... Args>
class Action {
 public:
  using Handler = Delegate<Args...>;

  void Add(Handler h) {
    if (h) handlers_.push_back(std::move(h));
  }
  bool Remove(const Handler& h) {
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
      if (*it == h) {
        handlers_.erase(it);
        return true;
      }
    }
    return false;
  }
  Action& operator+=(Handler h) {
    Add(std::move(h));
    return *this;
  }
  Action& operator-=(const Handler& h) {
    Remove(h);
    return *this;
  }
  void Invoke(Args... args) const {
    if (handlers_.empty()) return;
    std::vector<Handler> snapshot = handlers_;
    for (const Handler& h : snapshot) h(args...);
  }
  void operator()(Args... args) const { Invoke(args...); }
  void Clear() { handlers_.clear(); }
  bool empty() const { return handlers_.empty(); }
  size_t size() const { return handlers_.size(); }
  explicit operator bool() const { return !handlers_.empty(); }

 private:
  std::vector<Handler> handlers_;
};

}  // namespace engine
