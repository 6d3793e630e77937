#pragma once
// Device figures the game reads (memory, processor, model and system). The host may set them;
// the memory and processor default to a mid-range device, the model and system to this machine's.
#include <cstdint>
#include <string>

namespace engine {

class SystemInfo {
 public:
  // System memory in megabytes.
  static int32_t systemMemorySize() { return memoryMb_; }
  // Processor frequency in megahertz.
  static int32_t processorFrequency() { return frequencyMhz_; }
  static void SetSystemMemorySize(int32_t mb) { memoryMb_ = mb; }
  static void SetProcessorFrequency(int32_t mhz) { frequencyMhz_ = mhz; }
  // The device model ("PC x86_64" on this machine) and the operating system ("Linux 6.1.0").
  static std::string deviceModel();
  static std::string operatingSystem();
  static void SetDeviceModel(std::string model);
  static void SetOperatingSystem(std::string system);

 private:
  static inline int32_t memoryMb_ = 4096;
  static inline int32_t frequencyMhz_ = 2400;
};

}  // namespace engine
