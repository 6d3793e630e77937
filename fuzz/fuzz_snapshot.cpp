// The battle snapshot: any bytes stored as one are read through its caps and checked as a stored
// snapshot is at start, and a snapshot that passes survives a write and a second read unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/outside_json.h"
#include "engine/record.h"
#include "engine/save_store.h"
#include "fuzz_common.h"
#include "game/player/ingame_snapshot.h"
#include "game/player/user_data_manager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::LoadShippedTables();
  engine::SaveStore::Open("");
  UserDataManager::Init();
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
  return 0;
}
