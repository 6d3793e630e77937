#include "engine/small_pool.h"

#include <mutex>
#include <vector>

// Under AddressSanitizer every block goes to the system allocator, so a block used after it was
// freed is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define BLOCKHOLD_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BLOCKHOLD_POOL_OFF 1
#endif
#endif

namespace engine::pool {

#ifndef BLOCKHOLD_POOL_OFF
namespace {

constexpr std::size_t kGrain = 16;  // every class is a multiple of the system's alignment
constexpr std::size_t kClasses = kMaxPooledBytes / kGrain;

struct FreeBlock {
  FreeBlock* next;
};

struct Lists {
  FreeBlock* heads[kClasses] = {};
};

// Every thread's lists stay reachable from here (and are never torn down), so blocks parked on a
// thread that has ended are neither lost nor reported as leaks.
Lists& Mine() {
  thread_local Lists* mine = [] {
    static std::mutex* mutex = new std::mutex();
    static std::vector<Lists*>* all = new std::vector<Lists*>();
    auto* lists = new Lists();
    std::lock_guard<std::mutex> lock(*mutex);
    all->push_back(lists);
    return lists;
  }();
  return *mine;
}

std::size_t ClassOf(std::size_t bytes) { return (bytes + kGrain - 1) / kGrain - 1; }

}  // namespace
#endif

void* Allocate(std::size_t bytes) {
#ifndef BLOCKHOLD_POOL_OFF
  if (bytes > 0 && bytes <= kMaxPooledBytes) {
    const std::size_t c = ClassOf(bytes);
    FreeBlock*& head = Mine().heads[c];
    if (FreeBlock* b = head) {
      head = b->next;
      return b;
    }
    return ::operator new((c + 1) * kGrain);
  }
#endif
  return ::operator new(bytes);
}

void Free(void* block, [[maybe_unused]] std::size_t bytes) noexcept {
  if (!block) return;
#ifndef BLOCKHOLD_POOL_OFF
  if (bytes > 0 && bytes <= kMaxPooledBytes) {
    auto* b = static_cast<FreeBlock*>(block);
    FreeBlock*& head = Mine().heads[ClassOf(bytes)];
    b->next = head;
    head = b;
    return;
  }
#endif
  ::operator delete(block);  // unsized: clang declares the sized form only with -fsized-deallocation
}

}  // namespace engine::pool
