/*
 * Keeps the live profile, battle snapshot and tutorial flags in static memory and moves them to
 * and from the save store. A profile arriving as text in SetData is read into a new object,
 * clamped, made live, migrated, indexed and only then saved. Lookups go through static id tables
 * that share their entities with the profile's lists and hand out borrowed raw pointers. Tutorial
 * flags live both in their own record and in the profile; MigrationTutorial and a saving
 * ClearTutorial bring the two into step. No lock guards this state, so callers must not use it
 * from several threads at once.
 */
#include "game/player/user_data_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>
#include <utility>

#include "engine/log.h"
#include "engine/outside_json.h"
#include "engine/prefs.h"
#include "engine/record_text.h"
#include "engine/save_store.h"
#include "game/player/ingame_snapshot.h"
#include "game/player/profile_limits.h"
#include "game/player/profile_retire.h"
#include "game/player/profile_tables.h"
#include "game/services/infra.h"

using profile_tables::Find;
using profile_tables::PadTo;

// Static members the header only declares need one definition, given here; those it marks static
// inline do not. A member added there without either fails at link time once it is used.
engine::Action<int32_t> UserDataManager::onValueChangeCoin;
engine::Action<int32_t> UserDataManager::onValueChangeGem;
engine::Action<int32_t> UserDataManager::onValueChangeUserExp;
std::unordered_map<int32_t, std::shared_ptr<UserBlockData>> UserDataManager::userBlockDataDic;
std::unordered_map<int32_t, std::shared_ptr<UserBuildingData>> UserDataManager::userBuildingDataDic;
std::unordered_map<int32_t, std::shared_ptr<UserStageData>> UserDataManager::userStageDataDic;
std::unordered_map<int32_t, std::shared_ptr<UserCommanderData>> UserDataManager::userCommanderDataDic;
std::unordered_map<int32_t, std::shared_ptr<UserCommanderEquipData>> UserDataManager::userCommanderEquipDataDic;
std::unordered_map<int32_t, std::shared_ptr<UserPurchasedProductData>> UserDataManager::userPurchasedProductDataDic;
std::unordered_map<int32_t, std::shared_ptr<UserSpecialShopData>> UserDataManager::userSpecialShopDataDic;
std::unordered_map<int32_t, std::shared_ptr<UserEncyclopArtifactData>> UserDataManager::userEncyclopArtifactDataDic;
std::unordered_map<int32_t, std::shared_ptr<UserEncyclopEquipData>> UserDataManager::userEncyclopEquipDataDic;
std::vector<int32_t> UserDataManager::blockIdList;
std::vector<int32_t> UserDataManager::commonBlockIdList;
std::vector<int32_t> UserDataManager::rareBlockIdList;
std::vector<int32_t> UserDataManager::specialBlockIdList;
std::vector<int32_t> UserDataManager::legendBlockIdList;
std::vector<int32_t> UserDataManager::commanderIdList;
std::vector<int32_t> UserDataManager::equipIdList;
std::array<float, 9> UserDataManager::chestProbs{};
std::vector<int32_t> UserDataManager::tipIdList;
std::vector<CachedRewardData> UserDataManager::cachedRewardDataList;
std::unordered_map<Tuple<RewardType, int32_t>, CachedRewardData> UserDataManager::cachedRewardDic;
std::vector<EquipItemType> UserDataManager::equipItemTypeList;
std::vector<int32_t> UserDataManager::cachedEquipIdList;
std::map<int32_t, float> UserDataManager::commanderBuffDic;
bool UserDataManager::debugOpenAllEventStages = false;

// ---- lookups ----

namespace {
// Uses find rather than operator[], which would insert an empty entry for each id that misses. The
// result is borrowed: the table and the profile's list own the entity, so don't hold it past a
// change of profile.
template <class Map>
auto* Lookup(Map& map, int32_t id) {
  auto it = map.find(id);
  return it == map.end() ? nullptr : it->second.get();
}
}  // namespace

// Unlike the other getters, this one creates a record for a block the player does not have yet.
// The new record goes into the lookup table only; the saved blockList does not gain it here.
UserBlockData* UserDataManager::GetUserBlockData(int32_t id) {
  if (auto* hit = Lookup(userBlockDataDic, id)) return hit;
  // An id unknown to the game data gets null instead of a record, so wrong ids cannot fill the
  // table.
  if (!Find(DataManager::blockInfoData(), id)) return nullptr;
  auto made = std::make_shared<UserBlockData>();
  made->id = id;
  // The table's copy of the pointer keeps the record alive after return, and a second call with
  // the same id finds this very object.
  userBlockDataDic[id] = made;
  return made.get();
}
UserBuildingData* UserDataManager::GetUserBuildingData(int32_t id) { return Lookup(userBuildingDataDic, id); }
// Relies on each BuildingType value being equal to the id of its building.
UserBuildingData* UserDataManager::GetUserBuildingData(BuildingType type) {
  return GetUserBuildingData(static_cast<int32_t>(type));
}
UserStageData* UserDataManager::GetUserStageData(int32_t id) { return Lookup(userStageDataDic, id); }
UserCommanderData* UserDataManager::GetUserCommanderData(int32_t id) { return Lookup(userCommanderDataDic, id); }
UserEncyclopArtifactData* UserDataManager::GetUserEncyclopArtifactData(int32_t id) {
  return Lookup(userEncyclopArtifactDataDic, id);
}
UserEncyclopEquipData* UserDataManager::GetUserEncyclopEquipData(int32_t id) {
  return Lookup(userEncyclopEquipDataDic, id);
}
UserCommanderEquipData* UserDataManager::GetUserCommanderEquipData(int32_t id) {
  return Lookup(userCommanderEquipDataDic, id);
}
UserPurchasedProductData* UserDataManager::GetPurchasedProductData(int32_t id) {
  return Lookup(userPurchasedProductDataDic, id);
}
UserSpecialShopData* UserDataManager::GetSpeicalShopData(int32_t id) { return Lookup(userSpecialShopDataDic, id); }

// ---- saving ----

bool UserDataManager::SaveUserData(bool /*isServer*/) {
  // With no live profile this returns false without a log line or an onSaveFailed call, so false
  // alone does not prove that a write failed.
  if (!userData_) return false;
  // The profile and its save time go to the file in one write; the profile written carries the
  // previous save's time and version, the copy in memory the current ones. A failed write leaves
  // both as they were, in memory and on disk.
  const engine::DateTime now = Infra::serverTime();
  // The profile's text is written straight from its fields, without a document.
  if (!engine::SaveStore::SetTextMany({{GetTableName(UserDataType::UserData), engine::record::ToJsonText(*userData_)},
                                       {SAVETIME_KEY, engine::record::ToJson(now).dump()}})) {
    engine::Debug::LogError("Profile not saved: the save file write failed");
    if (onSaveFailed) onSaveFailed("profile");
    return false;
  }
  userData_->saveTime = now;
  userData_->saveVersion = Infra::appVersion();
  return true;
}

// The profile in memory is not touched. A SaveUserData before the caller reloads would write the
// old profile over the one just brought in.
bool UserDataManager::ReplaceSaveWithCopy(const std::vector<uint8_t>& bytes) {
  return engine::SaveStore::ReplaceAllBytes(bytes, GetTableName(UserDataType::UserData), profile_limits::IsSaveProfile);
}

// A read that can write: when no time can be loaded, the epoch is returned and also stored, so the
// next call finds a value.
engine::DateTime UserDataManager::saveTime() {
  engine::DateTime t = engine::DateTime::UnixEpoch();
  if (!engine::SaveStore::Load(SAVETIME_KEY, t)) {
    t = engine::DateTime::UnixEpoch();
    SetSaveTime(t);
  }
  return t;
}

void UserDataManager::SetSaveTime(engine::DateTime value) { engine::SaveStore::Save(SAVETIME_KEY, value); }

// Only the profile's key goes; the save time, battle snapshot and tutorial record stay in the
// store.
void UserDataManager::DeleteUserData() {
  const std::string key = GetTableName(UserDataType::UserData);
  if (engine::SaveStore::HasKey(key)) engine::SaveStore::DeleteKey(key);
  profile_retire::Retire(std::move(userData_));
}

// Forgets the loaded state without touching the store. The lookup tables are left alone, so the
// getters keep answering with the old profile's entities until the tables are refilled.
void UserDataManager::ResetInitState() {
  isInit_ = false;
  profile_retire::Retire(std::move(userData_));
  ingameData_.reset();
  tutorial_.reset();
}

// These strings are the keys in the save store, so changing one makes existing saves unfindable.
std::string UserDataManager::GetTableName(UserDataType type) {
  switch (type) {
    case UserDataType::UserData: return "UserData";
    case UserDataType::UserIngameData: return "UserIngameData";
    case UserDataType::UserPlayLogData: return "UserPlayLogData";
    case UserDataType::UserTutorialData: return "UserTutorialData";
  }
  // Reached only by a value outside the enum: 7 would give "7". Leaving default out of the switch
  // lets the compiler warn about an enumerator without a case.
  return std::to_string(static_cast<int32_t>(type));
}

// Writes out what is in memory, including changes not saved yet, and gives an empty string when
// that record is not loaded.
std::string UserDataManager::GetData(UserDataType type) {
  switch (type) {
    case UserDataType::UserData: return userData_ ? engine::record::ToJsonText(*userData_) : std::string();
    case UserDataType::UserIngameData:
      return ingameData_ ? engine::record::ToJson(*ingameData_).dump() : std::string();
    case UserDataType::UserPlayLogData: return logData_ ? engine::record::ToJson(*logData_).dump() : std::string();
    case UserDataType::UserTutorialData:
      return tutorial_ ? engine::record::ToJson(*tutorial_).dump() : std::string();
  }
  return std::string();
}

// Refused text leaves the current record as it was. An accepted profile is saved at once, while
// the other three types only replace the copy in memory.
void UserDataManager::SetData(UserDataType type, const std::string& text) {
  // Preset for text that parses but is not an object, such as [1,2].
  std::string why = "not a JSON object";
  if (type == UserDataType::UserData) {
    // The profile is read straight from its text, without a document.
    auto ud = std::make_shared<UserData>();
    if (!profile_limits::ReadProfileText(text, *ud, GetTableName(type), &why)) {
      engine::Debug::LogError("SetData: not a record: " + GetTableName(type) + " (" + why + ")");
      return;
    }
    profile_limits::ClampLoaded(*ud);
    // The new profile has to be live before the steps below, since MigrationTutorial reaches its
    // flags through userData_. Saving comes last so that the stored profile includes what those
    // steps changed.
    if (ud != userData_) profile_retire::Retire(std::exchange(userData_, ud));
    MigrationUserData();
    ResetUserItemDic();
    MigrationTutorial();
    SaveUserData();
    return;
  }
  auto parsed = engine::ParseOutsideJson(text, &why);
  if (!parsed || !parsed->is_object()) {
    engine::Debug::LogError("SetData: not a record: " + GetTableName(type) + " (" + why + ")");
    return;
  }
  const nlohmann::json& j = *parsed;
  const std::string key = GetTableName(type);
  switch (type) {
    case UserDataType::UserData: break;  // read from the text above
    case UserDataType::UserIngameData: {
      std::string problem;
      auto readable = IngameSnapshot::Readable(j, &problem);
      if (!readable) {
        engine::Debug::LogError("SetData: battle snapshot refused, " + problem);
        return;
      }
      auto d = std::make_shared<UserIngameData>();
      // Reads the form Readable returned, not j, since the two may differ.
      engine::record::FromJson(*readable, *d, key);
      ingameData_ = d;
      break;
    }
    case UserDataType::UserPlayLogData: {
      // Filling a new object keeps values of the previous log from surviving where the text lacks
      // a key.
      auto d = std::make_shared<UserLogData>();
      engine::record::FromJson(j, *d, key);
      logData_ = d;
      break;
    }
    case UserDataType::UserTutorialData: {
      auto d = std::make_shared<UserTutorial>();
      engine::record::FromJson(j, *d, key);
      tutorial_ = d;
      break;
    }
  }
}

// ---- battle snapshot, tutorial flags ----

bool UserDataManager::SaveIngameData() {
  // Every snapshot starts from an empty record, so nothing of an older or stored one (extra make
  // counts, tiles of another board) is carried into it; only the stage id of a battle without a
  // stage is kept.
  auto fresh = std::make_shared<UserIngameData>();
  // Copied before Fill, so that Fill has the last word; afterwards, the old id would replace that
  // of the running battle.
  if (ingameData_) fresh->stageId = ingameData_->stageId;
  IngameSnapshot::Fill(*fresh);
  // Live before the write, so after a failed write memory holds the newer snapshot and the file
  // the older one.
  ingameData_ = fresh;
  // Written straight from its fields, as the profile is.
  if (engine::SaveStore::SetTextMany(
          {{GetTableName(UserDataType::UserIngameData), engine::record::ToJsonText(*ingameData_)}}))
    return true;
  if (onSaveFailed) onSaveFailed("battle");
  return false;
}

// With nothing stored, it returns the snapshot in memory, which may be null. A stored one replaces
// the one in memory if it passes both checks, and otherwise both are dropped.
UserIngameData* UserDataManager::LoadUserIngameData() {
  const std::string key = GetTableName(UserDataType::UserIngameData);
  const nlohmann::json* stored = engine::SaveStore::FindJson(key);
  if (!stored) return ingameData_.get();
  // A snapshot no battle could have written is removed once, with one line, rather than kept and
  // reported at every start.
  std::string problem;
  bool changed = false;
  std::optional<nlohmann::json> readable = IngameSnapshot::Readable(*stored, &problem, &changed);
  std::shared_ptr<UserIngameData> d;
  if (readable) {
    d = std::make_shared<UserIngameData>();
    // Has to happen before readable is moved into the store further down. The first check looks at
    // the JSON, CheckStored at the typed record; failing either leaves d null and leads to the one
    // removal branch.
    engine::record::FromJson(*readable, *d, key);
    if (!IngameSnapshot::CheckStored(*d, &problem)) d.reset();
  }
  if (!d) {
    engine::Debug::LogError("Battle snapshot removed, " + problem);
    DeleteIngameData();
    return nullptr;
  }
  // What was left out is left out of the file too, so it is reported once.
  if (changed) engine::SaveStore::SetJson(key, std::move(*readable));
  ingameData_ = d;
  return ingameData_.get();
}

// Both copies must go: LoadUserIngameData falls back to memory when the store has none, and would
// bring the snapshot back.
void UserDataManager::DeleteIngameData() {
  const std::string key = GetTableName(UserDataType::UserIngameData);
  if (engine::SaveStore::HasKey(key)) engine::SaveStore::DeleteKey(key);
  ingameData_.reset();
}

// Reads the store only while no record is in memory; later calls return the live list. The
// reference can be edited in place, but stops being valid when the record is replaced or the list
// grows.
std::vector<int32_t>& UserDataManager::LoadTutorial() {
  const std::string key = GetTableName(UserDataType::UserTutorialData);
  if (!tutorial_ && engine::SaveStore::HasKey(key)) {
    auto t = std::make_shared<UserTutorial>();
    engine::SaveStore::Load(key, *t);
    // A list of 80 flags stays at 80, one of 1500 is cut to 1024, and one of 10 is padded to 61
    // below.
    if (t->tutorialList.size() > static_cast<size_t>(kTutorialMaxStored)) {
      engine::Debug::LogWarning("Tutorial record cut to " + std::to_string(kTutorialMaxStored) + " flags from " +
                                std::to_string(t->tutorialList.size()));
      t->tutorialList.resize(static_cast<size_t>(kTutorialMaxStored));
    }
    tutorial_ = t;
  }
  if (!tutorial_) tutorial_ = std::make_shared<UserTutorial>();
  PadTo(tutorial_->tutorialList, kTutorialCount);
  return tutorial_->tutorialList;
}

// With a profile, edits through the reference change the profile itself. Without one, callers get
// a stand-by list whose contents do not last.
std::vector<int32_t>& UserDataManager::LoadUserTutorial() {
  static std::vector<int32_t> none;
  if (!userData_) {
    // Refilled on each call because the list is handed out writable; otherwise flags set by one
    // caller would show up for the next.
    none.assign(kTutorialCount, 0);
    return none;
  }
  PadTo(userData_->tutorialList, kTutorialCount);
  return userData_->tutorialList;
}

bool UserDataManager::CheckNeedTutorial(TutorialType type) {
  auto& list = LoadTutorial();
  int32_t i = static_cast<int32_t>(type);
  // Checked against the list's real length, not kTutorialCount: with 80 stored flags type 70 is
  // accepted, with 61 it is refused. A refused type counts as not needed.
  if (i < 0 || i >= static_cast<int32_t>(list.size())) {
    engine::Debug::LogWarning("Tutorial type out of range: " + std::to_string(i));
    return false;
  }
  return list[static_cast<size_t>(i)] == 0;
}

// Without isSave only the record in memory changes. A later saving call writes that flag too,
// since it stores and copies the whole list.
void UserDataManager::ClearTutorial(TutorialType type, bool isSave) {
  auto& list = LoadTutorial();
  int32_t i = static_cast<int32_t>(type);
  if (i < 0 || i >= static_cast<int32_t>(list.size())) {
    engine::Debug::LogWarning("Tutorial type out of range: " + std::to_string(i));
    return;
  }
  list[static_cast<size_t>(i)] = 1;
  if (!isSave) return;
  SaveTutorial();
  if (userData_) {
    auto& mine = LoadUserTutorial();
    // The record may hold 80 flags while the profile has 61; without this the loop would write
    // past the end. The profile's flags change in memory only and reach the file with the next
    // SaveUserData.
    PadTo(mine, tutorial_->tutorialList.size());
    for (size_t k = 0; k < tutorial_->tutorialList.size(); ++k) mine[k] = tutorial_->tutorialList[k];
  }
}

// Doesn't read the store first: with no record in memory it writes a blank one over the stored
// flags. Both callers here run LoadTutorial beforehand.
bool UserDataManager::SaveTutorial() {
  if (!tutorial_) tutorial_ = std::make_shared<UserTutorial>();
  PadTo(tutorial_->tutorialList, kTutorialCount);
  if (engine::SaveStore::Save(GetTableName(UserDataType::UserTutorialData), *tutorial_)) return true;
  if (onSaveFailed) onSaveFailed("tutorial progress");
  return false;
}

// The profile's own flags stay, so a later MigrationTutorial copies them back if the Start flag is
// set there.
void UserDataManager::DeleteTutoData() {
  const std::string key = GetTableName(UserDataType::UserTutorialData);
  if (engine::SaveStore::HasKey(key)) engine::SaveStore::DeleteKey(key);
  engine::PlayerPrefs::SetInt("StartTutorial", 0);
  tutorial_.reset();
}

void UserDataManager::MigrationTutorial() {
  auto& record = LoadTutorial();
  auto& mine = LoadUserTutorial();
  PadTo(mine, record.size());
  const size_t start = static_cast<size_t>(TutorialType::Start);
  // The profile's Start flag picks the direction. If it is 1, the profile's flags overwrite the
  // record; if it is 0, the record's overwrite the profile. This is a copy, not a merge, so a flag
  // set only on the overwritten side is lost.
  if (mine[start] != 0) {
    for (size_t k = 0; k < record.size(); ++k) record[k] = mine[k];
  } else {
    for (size_t k = 0; k < record.size(); ++k) mine[k] = record[k];
  }
  // Stores the record only; the profile side waits for SaveUserData, which SetData calls right
  // after this.
  SaveTutorial();
}

// Clears memory only; the save store and PlayerPrefs keep their contents. A new static needs a
// line here, or its value leaks into the next test.
void UserDataManager::ResetForTests() {
  userData_.reset();
  profile_retire::Clear();
  ingameData_.reset();
  tutorial_.reset();
  logData_.reset();
  playLogList_.clear();
  isInit_ = false;
  townLevel_ = 0;
  // Drops the subscribers, so handlers from an earlier test are not called in a later one.
  onValueChangeCoin.Clear();
  onValueChangeGem.Clear();
  onValueChangeUserExp.Clear();
  // The tables share ownership of the entities, so resetting the profile alone would leave them
  // alive and findable.
  userBlockDataDic.clear();
  userBuildingDataDic.clear();
  userStageDataDic.clear();
  userCommanderDataDic.clear();
  userCommanderEquipDataDic.clear();
  userPurchasedProductDataDic.clear();
  userSpecialShopDataDic.clear();
  userEncyclopArtifactDataDic.clear();
  userEncyclopEquipDataDic.clear();
  blockIdList.clear();
  commonBlockIdList.clear();
  rareBlockIdList.clear();
  specialBlockIdList.clear();
  legendBlockIdList.clear();
  commanderIdList.clear();
  equipIdList.clear();
  chestProbs.fill(0.0f);
  tipIdList.clear();
  cachedRewardDataList.clear();
  cachedRewardDic.clear();
  equipItemTypeList.clear();
  cachedEquipIdList.clear();
  commanderBuffDic.clear();
  debugOpenAllEventStages = false;
}
