#pragma once
// Callables with an identity, and the multicast event built on them.
// Two delegates are equal when they wrap the same function of the same owner (Bind), share one
// key (Keyed), or are copies of one delegate made from a plain callable.
//
// A delegate whose owner is an engine object (Bind, Keyed, Owned) is tied to it: once the object
// is destroyed, calling the delegate does nothing and an Action skips it and drops it. A static
// event therefore never calls into a destroyed screen:
//   UserDataManager::onValueChangeCoin += engine::Delegate<int32_t>::Bind(this, &PanelTop::OnCoin);
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/object.h"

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
    static_assert(std::is_member_function_pointer_v<M>, "Bind takes a member function");
    static_assert(sizeof(M) <= 16, "member pointer too large");
    Func f;
    f.fn_ = [owner, method](Args... args) -> R { return (owner->*method)(std::forward<Args>(args)...); };
    f.owner_ = owner;
    f.TieTo(owner);
    std::memcpy(f.method_.data(), &method, sizeof(M));
    f.id_ = 0;
    return f;
  }

  // Identity from an owner and an arbitrary key chosen by the caller.
  template <class O, class F>
  static Func Keyed(const O* owner, uintptr_t key, F&& fn) {
    Func f;
    f.fn_ = std::forward<F>(fn);
    f.owner_ = owner;
    f.TieTo(owner);
    std::memcpy(f.method_.data(), &key, sizeof(key));
    f.id_ = 0;
    return f;
  }

  // A plain callable tied to an engine object; equal only to its own copies.
  template <class F>
  static Func Owned(const Object* owner, F&& fn) {
    Func f(std::forward<F>(fn));
    f.owner_ = owner;
    f.TieTo(owner);
    return f;
  }

  // Does nothing (and returns the neutral value) once the owner object is destroyed.
  R operator()(Args... args) const {
    if (ownerDestroyed()) {
      if constexpr (std::is_void_v<R>)
        return;
      else
        return R();
    }
    return fn_(std::forward<Args>(args)...);
  }
  explicit operator bool() const { return static_cast<bool>(fn_); }
  const void* owner() const { return owner_; }
  // Tied to an engine object that has been destroyed.
  bool ownerDestroyed() const { return life_.IsDestroyed(); }

  bool operator==(const Func& o) const {
    if (!fn_ || !o.fn_) return !fn_ && !o.fn_;
    if (id_ != 0 || o.id_ != 0) return id_ == o.id_;
    // The instance ids tell a destroyed owner from a new object at the same address.
    return owner_ == o.owner_ && method_ == o.method_ && life_ == o.life_;
  }
  bool operator==(std::nullptr_t) const { return !fn_; }

 private:
  template <class O>
  void TieTo(const O* owner) {
    if constexpr (std::is_base_of_v<Object, O>) life_ = Ref<const Object>(owner);
  }

  std::function<R(Args...)> fn_;
  const void* owner_ = nullptr;
  Ref<const Object> life_;
  std::array<unsigned char, 16> method_{};
  uint64_t id_ = 0;
};

template <class... Args>
using Delegate = Func<void(Args...)>;

// Multicast event: invoking walks a snapshot of the subscribers; removing takes the first equal one.
// Subscribers whose owner object is destroyed are skipped and dropped.
template <class... Args>
class Action {
 public:
  using Handler = Delegate<Args...>;

  void Add(Handler h) {
    if (!h) return;
    DropDestroyed();
    handlers_.push_back(std::move(h));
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
    bool dropped = false;
    for (const Handler& h : snapshot) {
      // Checked at each call: an earlier subscriber may have destroyed this one's owner.
      if (h.ownerDestroyed()) {
        dropped = true;
        continue;
      }
      h(args...);
    }
    if (dropped) DropDestroyed();
  }
  void operator()(Args... args) const { Invoke(args...); }
  void Clear() { handlers_.clear(); }
  bool empty() const { return handlers_.empty(); }
  size_t size() const { return handlers_.size(); }
  explicit operator bool() const { return !handlers_.empty(); }

 private:
  void DropDestroyed() const {
    handlers_.erase(
        std::remove_if(handlers_.begin(), handlers_.end(), [](const Handler& h) { return h.ownerDestroyed(); }),
        handlers_.end());
  }

  mutable std::vector<Handler> handlers_;
};

}  // namespace engine
