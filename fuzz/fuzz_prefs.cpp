// The preference file: any bytes open as a store of the game's keys, read with their defaults and
// written back.
#include <cstdint>

#include "engine/fileio.h"
#include "engine/prefs.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Debug::SetSinkNone();
  const std::string path = fuzzing::Scratch() + "/prefs.json";
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(fuzzing::Scratch(), ec)) std::filesystem::remove_all(e.path(), ec);
  engine::WriteFileAtomic(path, data, size);
  engine::PlayerPrefs::Open(path, [](const std::string& key) { return key.size() < 16; });
  (void)engine::PlayerPrefs::GetFloat("VolumeSFX", 0.75f);
  (void)engine::PlayerPrefs::GetInt("LanguageType", 0);
  (void)engine::PlayerPrefs::GetString("LocalOpenID", "");
  engine::PlayerPrefs::SetInt("StartTutorial", 1);
  engine::PlayerPrefs::Close();
  engine::PlayerPrefs::Open(path);
  engine::PlayerPrefs::Close();
  return 0;
}
