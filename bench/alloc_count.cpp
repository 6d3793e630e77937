/*
 * Replaces the global operator new and delete of the whole binary so that allocations are counted
 * on their way to malloc. The replaced forms of new go through two helpers that add to one atomic
 * counter shared by the threads, unless the calling thread's pause flag is set. The counter only
 * rises, so a caller measures a stretch of work as the difference of two reads. Each delete ends
 * in free, which suits both malloc and aligned_alloc memory.
 */
#include "alloc_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace benchalloc {
namespace {
std::atomic<uint64_t> gCount{0};
thread_local bool gPaused = false;

void* Allocate(std::size_t n) {
  if (!gPaused) gCount.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like a failure here, so an empty request asks for
  // one byte.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t n, std::align_val_t a) {
  if (!gPaused) gCount.fetch_add(1, std::memory_order_relaxed);
  const std::size_t align = static_cast<std::size_t>(a);
  // Rounds up to a multiple of the alignment for aligned_alloc: 100 bytes at 64 become (100 + 63)
  // / 64 * 64 = 128.
  const std::size_t size = (n + align - 1) / align * align;
  if (void* p = std::aligned_alloc(align, size ? size : align)) return p;
  throw std::bad_alloc();
}
}  // namespace

uint64_t Count() { return gCount.load(std::memory_order_relaxed); }

// Keeping the earlier flag lets pauses nest: an inner one ending leaves the thread paused until
// the outer one ends.
Pause::Pause() : was_(gPaused) { gPaused = true; }
Pause::~Pause() { gPaused = was_; }

}  // namespace benchalloc

void* operator new(std::size_t n) { return benchalloc::Allocate(n); }
void* operator new[](std::size_t n) { return benchalloc::Allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) { return benchalloc::AllocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return benchalloc::AllocateAligned(n, a); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return benchalloc::Allocate(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return benchalloc::Allocate(n);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
