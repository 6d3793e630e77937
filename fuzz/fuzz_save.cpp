// The save file: any bytes open as a store, start a profile held to the shipped tables, save
// again and come back the same way; the same bytes offered as a cloud copy are taken or refused.
#include <cstdint>
#include <vector>

#include "engine/fileio.h"
#include "engine/save_store.h"
#include "fuzz_common.h"
#include "game/player/user_data_manager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::LoadShippedTables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzzing::Scratch() + "/save.json";
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(fuzzing::Scratch(), ec)) std::filesystem::remove_all(e.path(), ec);
  engine::WriteFileAtomic(path, data, size);
  engine::SaveStore::Open(path, "UserData");
  UserDataManager::ResetForTests();
  UserDataManager::Init();
  UserDataManager::SaveUserData();
  UserDataManager::SaveTutorial();
  const std::vector<uint8_t> written = engine::SaveStore::ReadAllBytes();
  UserDataManager::ReplaceSaveWithCopy(std::vector<uint8_t>(data, data + size));
  UserDataManager::ReplaceSaveWithCopy(written);
  engine::SaveStore::Close();
  return 0;
}
