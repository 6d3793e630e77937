#pragma once
// Counts the calls of the global operator new made by the benchmark binary (every thread), so a
// benchmark can report the allocations of the work it times.
#include <cstdint>

namespace benchalloc {

// Allocations so far.
uint64_t Count();

// While one lives, this thread's allocations are not counted (work that is timed apart).
class Pause {
 public:
  Pause();
  ~Pause();
  Pause(const Pause&) = delete;
  Pause& operator=(const Pause&) = delete;

 private:
  bool was_;
};

}  // namespace benchalloc
