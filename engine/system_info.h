#pragma once
// Device figures the game reads (memory and processor). The host sets them; the defaults are a
// mid-range device.
#include <cstdint>

namespace engine {

class SystemInfo {
 public:
  // System memory in megabytes.
  static int32_t systemMemorySize() { return memoryMb_; }
  // Processor frequency in megahertz.
  static int32_t processorFrequency() { return frequencyMhz_; }
  static void SetSystemMemorySize(int32_t mb) { memoryMb_ = mb; }
  static void SetProcessorFrequency(int32_t mhz) { frequencyMhz_ = mhz; }

 private:
  static inline int32_t memoryMb_ = 4096;
  static inline int32_t frequencyMhz_ = 2400;
};

}  // namespace engine
