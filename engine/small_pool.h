#pragma once
// Reused blocks for the engine's short-lived small objects (routine frames and records, tweens):
// a block freed goes on a free list of its size class and the next request of that class takes
// it back, so a battle that keeps making and ending them stops asking the system for memory.
// Each thread keeps its own lists; a block may be freed on another thread than the one that made
// it. Requests above kMaxPooledBytes go to the system allocator.
#include <cstddef>
#include <new>

namespace engine::pool {

inline constexpr std::size_t kMaxPooledBytes = 1024;

void* Allocate(std::size_t bytes);
void Free(void* block, std::size_t bytes) noexcept;

// An allocator over the pool, for std::allocate_shared and containers.
template <class T>
struct Allocator {
  using value_type = T;
  Allocator() = default;
  template <class U>
  Allocator(const Allocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(Allocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { Free(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const Allocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace engine::pool
