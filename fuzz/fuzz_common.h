#pragma once
// What the fuzz targets share: the shipped tables loaded once, log lines dropped, and a scratch
// folder of the process's own for the files a target writes.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/log.h"
#include "engine/resources.h"
#include "game/data/data_manager.h"

namespace fuzzing {

// The scratch folder, removed with what is in it when the process ends.
struct ScratchFolder {
  std::string dir;
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

inline const std::string& Scratch() {
  static const ScratchFolder folder{[] {
    std::error_code ec;
    const std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
    const std::string d = ((ec ? std::filesystem::path("/tmp") : tmp) / ("blockhold_fuzz_" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(d, ec);
    return d;
  }()};
  return folder.dir;
}

inline void LoadShippedTables() {
  engine::Debug::SetSinkNone();
  engine::Resources::SetRoot(BLOCKHOLD_RESOURCE_DIR);
  DataManager::LoadABConfig("{}");
  DataManager::LoadBinary();
}

inline std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

}  // namespace fuzzing
