/*
 * Reports the device model and operating system as strings. A value set by the host wins;
 * otherwise the getter builds one from the kernel's uname data, read once per process. Setters and
 * getters take the same mutex, so a reader gets a complete string.
 */
#include "engine/system_info.h"

#include <sys/utsname.h>

#include <mutex>
#include <optional>
#include <utility>

namespace engine {
namespace {

struct Device {
  std::mutex lock;
  std::optional<std::string> model, system;
};

Device& D() {
  static Device d;
  return d;
}

// This machine's name for itself, once.
const utsname& Uname() {
  static const utsname u = [] {
    utsname v{};
    // When uname fails the fields stay empty, and the getters then answer "PC" and "unknown".
    if (::uname(&v) != 0) v = utsname{};
    return v;
  }();
  return u;
}

}  // namespace

std::string SystemInfo::deviceModel() {
  std::lock_guard<std::mutex> lock(D().lock);
  // An empty string set by the host still counts as set.
  if (D().model) return *D().model;
  const std::string machine = Uname().machine;
  return machine.empty() ? std::string("PC") : "PC " + machine;
}

std::string SystemInfo::operatingSystem() {
  std::lock_guard<std::mutex> lock(D().lock);
  if (D().system) return *D().system;
  const std::string name = Uname().sysname, release = Uname().release;
  if (name.empty()) return "unknown";
  return release.empty() ? name : name + " " + release;
}

void SystemInfo::SetDeviceModel(std::string model) {
  std::lock_guard<std::mutex> lock(D().lock);
  D().model = std::move(model);
}

void SystemInfo::SetOperatingSystem(std::string system) {
  std::lock_guard<std::mutex> lock(D().lock);
  D().system = std::move(system);
}

}  // namespace engine
