// The battle snapshot: any bytes stored as one are read through its caps and checked as a stored
// snapshot is at start, and a snapshot that passes survives a write and a second read unchanged.
// Then it is resumed: the app boots on a save holding it, continues the battle rules-only and plays
// a few seconds of it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/engine.h"
#include "engine/outside_json.h"
#include "engine/record.h"
#include "engine/save_store.h"
#include "fuzz_common.h"
#include "game/app/headless_battle.h"
#include "game/player/ingame_snapshot.h"
#include "game/player/user_data_manager.h"
#include "game/services/global.h"

namespace {

HeadlessBattle::Setup ResumeSetup() {
  HeadlessBattle::Setup setup;
  setup.dataDir = fuzzing::Scratch() + "/resume";
  setup.resourceDir = BLOCKHOLD_RESOURCE_DIR;
  return setup;
}

// Boots on a save holding the snapshot and continues its battle for a few seconds.
void Resume(const UserIngameData& snapshot) {
  const std::string key = UserDataManager::GetTableName(UserDataManager::UserDataType::UserIngameData);
  if (!engine::SaveStore::Save(key, snapshot)) return;
  if (!HeadlessBattle::Boot(ResumeSetup())) std::abort();
  const UserIngameData* kept = UserDataManager::ingameData();
  if (!kept) return;  // the start-up check dropped it
  Global::isContinue = true;
  const GameMode mode = static_cast<GameMode>(kept->gameMode);
  if (HeadlessBattle::Enter(mode, kept->stageId, /*withScreen=*/false)) HeadlessBattle::RunToEnd(300);
  engine::SaveStore::DeleteKey(key);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::LoadShippedTables();
  std::filesystem::remove_all(ResumeSetup().dataDir);
  // A first boot makes the profile the resumed battles are played on.
  if (!HeadlessBattle::Boot(ResumeSetup())) std::abort();
  engine::Debug::SetSinkNone();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto parsed = engine::ParseOutsideJson(fuzzing::Text(data, size));
  if (!parsed) return 0;
  std::string problem;
  auto readable = IngameSnapshot::Readable(*parsed, &problem);
  if (!readable) return 0;
  UserIngameData d;
  engine::record::FromJson(*readable, d, "UserIngameData");
  auto checked = IngameSnapshot::CheckStored(d, &problem);
  if (!checked) return 0;
  // What passes the check reads back as itself.
  const nlohmann::json once = engine::record::ToJson(*checked);
  auto again = IngameSnapshot::Readable(once, &problem);
  if (!again) std::abort();
  UserIngameData back;
  engine::record::FromJson(*again, back, "UserIngameData");
  if (engine::record::ToJson(back) != once) std::abort();
  if (!IngameSnapshot::CheckStored(back, &problem)) std::abort();
  Resume(*checked);
  return 0;
}
