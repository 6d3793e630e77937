/*
 * Holds a stored player profile to limits on its way into UserData. List caps come from the data
 * tables and configuration, and the same rules serve two readers: one fills UserData straight from
 * text, the other filters a parsed JSON document first. ReadProfileText tries the direct reader
 * and turns to the document only when a key is repeated. IsSaveProfile is a separate yes or no
 * test on a parsed document and changes nothing. Reading bounds only the lists; ClampLoaded is a
 * separate step that works on the filled UserData, removing null entries before it clamps numbers.
 */
#include "game/player/profile_limits.h"

#include <algorithm>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log.h"
#include "engine/outside_json.h"
#include "engine/record_text.h"
#include "game/player/profile_tables.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"

using profile_tables::Count;
using profile_tables::Find;
using profile_tables::ForEach;

namespace profile_limits {
namespace {

// Floors for two list caps below, so those lists keep at least this much room even when their
// tables have fewer rows.
constexpr size_t kInitialLevelRewardEntries = 20;
constexpr size_t kQuestProgressSteps = 3;
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();

// The spare is added after the larger of the two is chosen: 12 rows with atLeast 20 allow 20 +
// kSpareEntries, and 30 rows allow 30 + kSpareEntries.
template <class T>
size_t RowsPlusSpare(T* table, size_t atLeast = 0) {
  return std::max(static_cast<size_t>(Count(table)), atLeast) + kSpareEntries;
}

// One stored list's limit. The key is matched against the JSON key by exact text.
struct ListRule {
  const char* key;
  size_t cap;
  bool entities;  // entries are records: anything but an object is dropped
};

// Built anew on each call, so the caps follow the row counts the tables have at that moment. A
// list without a rule here is copied at whatever length it has.
std::vector<ListRule> ProfileListRules() {
  return {
      {"deckList", kDeckSlots, false},
      {"deckList2", kDeckSlots, false},
      {"deckList3", kDeckSlots, false},
      {"blockList", RowsPlusSpare(DataManager::blockInfoData()), true},
      {"buildingList", RowsPlusSpare(DataManager::buildingInfoData()), true},
      {"tradeList", static_cast<size_t>(ConfigData::tradeMaxCount), true},
      {"stageList", RowsPlusSpare(DataManager::stageData()), true},
      {"eventStageList", RowsPlusSpare(DataManager::eventStageData()), true},
      {"dailyShopDataList", static_cast<size_t>(ConfigData::dailyShopSlotCount), true},
      {"saleShopDataList", static_cast<size_t>(ConfigData::saleShopSlotCount), true},
      {"specialShopDataList", RowsPlusSpare(DataManager::shopData()), true},
      {"questList", static_cast<size_t>(ConfigData::questSlotCount), true},
      {"commanderList", RowsPlusSpare(DataManager::commanderData()), true},
      {"commanderEquipList", RowsPlusSpare(DataManager::commanderEquipData()), true},
      {"purchasedProductList", RowsPlusSpare(DataManager::shopData()), true},
      {"cachedPackageDataList", kMaxPendingPackages, true},
      {"tutorialList", static_cast<size_t>(UserDataManager::kTutorialMaxStored), false},
      {"selectSpecialProductIdList", RowsPlusSpare(DataManager::shopData()), false},
      {"encyclopArtifactDataList", RowsPlusSpare(DataManager::artifactData()), true},
      {"encyclopEquipDataList", RowsPlusSpare(DataManager::commanderEquipData()), true},
      {"shopAdInfo", RowsPlusSpare(DataManager::shopData()), true},
      {"openChestDatas", RowsPlusSpare(DataManager::chestData()), true},
      {"levelRewardList", RowsPlusSpare(DataManager::playerLevelData(), kInitialLevelRewardEntries), false},
      {"inviteRewardList", kMaxPlainEntries, false},
      {"questProgressRewardList", RowsPlusSpare(DataManager::questProgressRewardData(), kQuestProgressSteps), false},
  };
}

// Keys here are relative to the seasonEventPathData record; ReadProfileText adds that prefix for
// the text reader, while CappedRecord applies them inside the nested object.
std::vector<ListRule> SeasonPathListRules() {
  return {
      {"rewardListFree", RowsPlusSpare(DataManager::seasonEventPathData()), false},
      {"rewardListPremium", RowsPlusSpare(DataManager::seasonEventPathData()), false},
      {"missionList", RowsPlusSpare(DataManager::seasonEventMissionData()), true},
  };
}

// The first `cap` usable entries of a stored list. Plain lists keep their nulls (they read as 0
// and hold their place among flags); entity lists drop whatever is not a record.
nlohmann::json CappedList(const nlohmann::json& list, const ListRule& rule, const std::string& path) {
  // The cap counts kept entries, not read ones. With cap 3 and an entity list of record, 5,
  // record, record, record, the 5 is dropped, three records are kept and the last is cut.
  nlohmann::json out = nlohmann::json::array();
  size_t dropped = 0;
  size_t seen = 0;
  for (const auto& entry : list) {
    // Leaving before seen is raised is what lets the test after the loop tell a cut list from one
    // that fits exactly: in the example above seen stays 4 of 5, while a list of just three
    // records ends with seen 3 of 3 and logs no cut.
    if (out.size() == rule.cap) break;
    ++seen;
    if (rule.entities && !entry.is_object()) {
      ++dropped;
      continue;
    }
    out.push_back(entry);
  }
  if (dropped > 0)
    engine::Debug::LogWarning("Profile list " + path + ": dropped " + std::to_string(dropped) +
                              " entries that are not records");
  if (seen < list.size())
    engine::Debug::LogWarning("Profile list " + path + " cut to " + std::to_string(rule.cap) + " entries from " +
                              std::to_string(list.size()));
  return out;
}

// Copies an object's keys, capping the lists that have a rule. Only `known` keys are copied when
// a set is given.
nlohmann::json CappedRecord(const nlohmann::json& stored, const std::vector<ListRule>& rules, const std::string& path,
                            const std::set<std::string>* known) {
  nlohmann::json out = nlohmann::json::object();
  for (auto it = stored.begin(); it != stored.end(); ++it) {
    const std::string& key = it.key();
    // This filter works on one level only; the nested season record is copied with a null set, so
    // its unknown keys stay.
    if (known && !known->count(key)) continue;
    auto rule = std::find_if(rules.begin(), rules.end(), [&](const ListRule& r) { return key == r.key; });
    // A ruled key whose value is not an array falls through to the plain copy below, leaving the
    // type mismatch to the reader that consumes the record.
    if (rule != rules.end() && it->is_array()) {
      out[key] = CappedList(*it, *rule, path.empty() ? key : path + "." + key);
    } else if (key == "seasonEventPathData" && it->is_object()) {
      out[key] = CappedRecord(*it, SeasonPathListRules(), key, nullptr);
    } else {
      out[key] = *it;
    }
  }
  return out;
}

// Visitor for UserData::Fields that gathers names and ignores the values, so the set of accepted
// keys follows the fields UserData itself lists.
struct FieldNames {
  std::set<std::string> names;
  template <class T>
  void operator()(const char* name, T&) {
    names.insert(name);
  }
};

const std::set<std::string>& ProfileKeys() {
  // Collected once, on the first call, from a default-constructed profile; the returned reference
  // stays valid for later calls.
  static const std::set<std::string> keys = [] {
    FieldNames collect;
    UserData probe;
    probe.Fields(collect);
    return collect.names;
  }();
  return keys;
}

// Clamps values in place and logs each change (the first few one by one, then a count).
class Clamper {
 public:
  // The summary is written when the object goes out of scope, so one Clamper has to span the whole
  // pass. With 20 changes, 16 are logged singly and this line reports 4 more.
  ~Clamper() {
    if (changed_ > kLoggedOneByOne)
      engine::Debug::LogWarning("Profile values clamped: " + std::to_string(changed_ - kLoggedOneByOne) + " more");
  }
  void Range(int32_t& v, int32_t lo, int32_t hi, std::string_view list, size_t index, std::string_view field) {
    // std::clamp is undefined when the upper bound is below the lower one. Raising hi to lo makes
    // such a range a single value: bounds 0 and -1 hold v to 0.
    hi = std::max(lo, hi);
    int32_t want = std::clamp(v, lo, hi);
    // Values already in range return here, so they neither count towards the log limit nor produce
    // a line.
    if (want == v) return;
    if (++changed_ <= kLoggedOneByOne) {
      // An empty list name means a field outside any list: the index is ignored and the path is
      // the bare field, such as "level" instead of "blockList[3].level".
      std::string path = list.empty() ? std::string(field)
                                      : std::string(list) + "[" + std::to_string(index) + "]." + std::string(field);
      engine::Debug::LogWarning("Profile value clamped: " + path + " " + std::to_string(v) + " -> " +
                                std::to_string(want));
    }
    v = want;
  }
  // Only negative values change, becoming 0; the upper bound is the largest int32_t, so no large
  // value is cut.
  void Count(int32_t& v, std::string_view list, size_t index, std::string_view field) {
    Range(v, 0, kIntMax, list, index, field);
  }
  void Count(int32_t& v, std::string_view field) { Count(v, {}, 0, field); }

 private:
  static constexpr int kLoggedOneByOne = 16;
  int changed_ = 0;
};

// The top level of rows that list their levels (buildings, stages, event stages); an entity whose
// row has left the table is held to the largest any row has.
template <class Row>
int32_t LevelsOf(const Row* row) {
  // A null row counts as 0 levels. The size is limited before the cast so that it cannot overflow
  // int32_t.
  return row ? static_cast<int32_t>(std::min<size_t>(row->levelDatas().size(), kIntMax)) : 0;
}
// Used as the top for entities whose row is gone. It is 0 when no row is visited, which then holds
// their levels to 0.
template <class Table>
int32_t MostLevels(Table* table) {
  int32_t most = 0;
  ForEach(table, [&](const auto& row) { most = std::max(most, LevelsOf(&row)); });
  return most;
}

}  // namespace

// A value that is not an object becomes an empty record instead of an error, so callers that must
// tell the two apart have to test the type first.
nlohmann::json ReadableRecord(const nlohmann::json& stored) {
  if (!stored.is_object()) return nlohmann::json::object();
  return CappedRecord(stored, ProfileListRules(), "", &ProfileKeys());
}

// Tests shape, not ranges: negative counters and overlong lists pass. The first failed check ends
// the test and gives its reason through why, which may be null.
bool IsSaveProfile(const nlohmann::json& stored, std::string* why) {
  auto no = [why](std::string text) {
    if (why) *why = std::move(text);
    return false;
  };
  if (!stored.is_object()) return no("is not a record");
  // Runs before the checks that look inside the record, so a document nested too deep is refused
  // with that reason first.
  if (!engine::JsonNestingAtMost(stored)) return no("is nested too deep");
  static const char* const counters[] = {"level", "xp", "coin", "gem"};
  static const char* const lists[] = {"blockList", "buildingList", "stageList", "commanderList", "deckList"};
  for (const char* key : counters) {
    auto it = stored.find(key);
    // Any JSON number passes here, fractions included; the id check further down accepts integers
    // only.
    if (it == stored.end() || !it->is_number()) return no(std::string("has no number ") + key);
  }
  for (const char* key : lists) {
    auto it = stored.find(key);
    if (it == stored.end() || !it->is_array()) return no(std::string("has no list ") + key);
  }
  // deckList is left out on purpose of this loop's rules: it only has to be an array, and may be
  // empty or hold plain values. The at() call cannot miss, because the loop above has found each
  // of these keys.
  for (const char* key : {"blockList", "buildingList", "stageList", "commanderList"}) {
    const nlohmann::json& list = stored.at(key);
    if (list.empty()) return no(std::string("has an empty ") + key);
    // One bad entry refuses the whole profile; nothing is dropped or repaired here. An id of 3.0
    // is refused too, as it is stored as a float.
    for (const nlohmann::json& e : list)
      if (!e.is_object() || !e.contains("id") || !e.at("id").is_number_integer())
        return no(std::string("has an entry without an id in ") + key);
  }
  return true;
}

namespace {

// Handed to the text reader as its report callback. Its messages match those of CappedList, so a
// capped list logs the same way on either route; a change to one wording belongs in both.
void ReportCappedList(const std::string& path, size_t dropped, size_t seen, size_t total, size_t cap) {
  if (dropped > 0)
    engine::Debug::LogWarning("Profile list " + path + ": dropped " + std::to_string(dropped) +
                              " entries that are not records");
  if (seen < total)
    engine::Debug::LogWarning("Profile list " + path + " cut to " + std::to_string(cap) + " entries from " +
                              std::to_string(total));
}

}  // namespace

// Returns true only when u has been filled by one of the two routes. It does not clamp numbers, so
// ClampLoaded has to be called separately for that.
bool ReadProfileText(std::string_view text, UserData& u, const std::string& key, std::string* why) {
  const std::vector<ListRule> top = ProfileListRules();
  const std::vector<ListRule> season = SeasonPathListRules();
  // All paths are stored before any rule is made from them, and the vector lives until the
  // function returns, so its strings neither move nor expire while the text is read.
  std::vector<std::string> seasonPaths;
  for (const ListRule& r : season) seasonPaths.push_back(std::string("seasonEventPathData.") + r.key);
  std::vector<engine::record::ListRule> lists;
  for (const ListRule& r : top) lists.push_back({r.key, r.cap, r.entities});
  for (size_t i = 0; i < season.size(); ++i) lists.push_back({seasonPaths[i], season[i].cap, season[i].entities});
  const engine::record::ReadLimits limits{lists, &ReportCappedList};
  // Ok, NotRecord and Refused settle the result here. Only RepeatedKey goes on to the second
  // route: {"coin":5,"coin":9} is read again as a document and gives coin 9.
  switch (engine::record::FromJsonText(text, u, key, why, &limits)) {
    case engine::record::TextRead::Ok: return true;
    case engine::record::TextRead::NotRecord:
      if (why) *why = "not a JSON object";
      return false;
    case engine::record::TextRead::Refused: return false;
    case engine::record::TextRead::RepeatedKey: break;
  }
  // A key named twice: the document reader's answer, where the last value of a key counts.
  u = UserData();
  // The reset above discards anything the first attempt put into u, so fields absent from the
  // document hold their defaults and not leftovers. If this parse fails, u stays at those
  // defaults.
  auto doc = engine::ParseOutsideJson(text, why);
  if (!doc) return false;
  if (!doc->is_object()) {
    if (why) *why = "not a JSON object";
    return false;
  }
  // ReadableRecord brings in the known-key filter and the list caps, which this reader is not
  // given as limits of its own.
  engine::record::FromJson(ReadableRecord(*doc), u, key);
  return true;
}

// Changes the profile in place. Level tops come from the data tables, so those must be loaded
// before this runs.
void ClampLoaded(UserData& u) {
  // Removes null pointers while keeping the order of the rest. This has to come first, because the
  // loops below dereference entries without a test; indexes in the log therefore count the list
  // after removal.
  auto dropNull = [](auto& list) { list.erase(std::remove(list.begin(), list.end(), nullptr), list.end()); };
  dropNull(u.blockList);
  dropNull(u.buildingList);
  dropNull(u.tradeList);
  dropNull(u.stageList);
  dropNull(u.eventStageList);
  dropNull(u.dailyShopDataList);
  dropNull(u.saleShopDataList);
  dropNull(u.specialShopDataList);
  dropNull(u.questList);
  dropNull(u.commanderList);
  dropNull(u.commanderEquipList);
  dropNull(u.purchasedProductList);
  dropNull(u.cachedPackageDataList);
  dropNull(u.encyclopArtifactDataList);
  dropNull(u.encyclopEquipDataList);
  if (u.seasonEventPathData) dropNull(u.seasonEventPathData->missionList);

  Clamper c;
  // Counters with a floor of 0 and no upper limit. Each row pairs the logged name with a pointer
  // to the field, so a new counter of this sort needs only a row here.
  const std::pair<const char*, int32_t*> counters[] = {
      {"coin", &u.coin},
      {"gem", &u.gem},
      {"lootBoxTicket1", &u.lootBoxTicket1},
      {"lootBoxTicket2", &u.lootBoxTicket2},
      {"lootBoxTicket3", &u.lootBoxTicket3},
      {"lootBoxTicket4", &u.lootBoxTicket4},
      {"honor", &u.honor},
      {"iron", &u.iron},
      {"lootScore", &u.lootScore},
      {"adViewCount", &u.adViewCount},
      {"dailyRewardAdViewCount", &u.dailyRewardAdViewCount},
      {"dailyShopAdViewCount", &u.dailyShopAdViewCount},
      {"citizenRewardIndex", &u.citizenRewardIndex},
      {"lootBoxIndex", &u.lootBoxIndex},
      {"humbleBoxCount", &u.humbleBoxCount},
      {"endlessModePlayCount", &u.endlessModePlayCount},
      {"endlessModeBestScore", &u.endlessModeBestScore},
      {"questProgressScore", &u.questProgressScore},
      {"eventStageToken", &u.eventStageToken},
      {"dailyEventStageTokenAdViewCount", &u.dailyEventStageTokenAdViewCount},
      {"questFreeRefreshCount", &u.questFreeRefreshCount},
      {"registerReferral", &u.registerReferral},
      {"totalUseGem", &u.totalUseGem},
      {"totalDefeatStage", &u.totalDefeatStage},
      {"dailyAdAccelerateTradeCount", &u.dailyAdAccelerateTradeCount},
      {"xp", &u.xp},
  };
  for (const auto& [name, v] : counters) c.Count(*v, name);
  // The table's row count is the highest level: with 50 rows a stored 57 becomes 50, and 0 is
  // allowed.
  c.Range(u.level, 0, Count(DataManager::playerLevelData()), {}, 0, "level");
  // The floor is -1 here, so Count would not do: it would turn a stored -1 into 0.
  c.Range(u.reviewProcess, -1, kIntMax, {}, 0, "reviewProcess");

  // As with the player level, the row count of the level table is the top, shared by every block
  // whatever its id. Commanders follow the same pattern below.
  const int32_t blockTop = Count(DataManager::blockLevelData());
  for (size_t i = 0; i < u.blockList.size(); ++i) {
    UserBlockData& b = *u.blockList[i];
    c.Range(b.level, 0, blockTop, "blockList", i, "level");
    // xp and totalXp are each held to the same ceiling on their own; their relation to each other
    // is not checked.
    c.Range(b.xp, 0, ConfigData::blockXpMax, "blockList", i, "xp");
    c.Range(b.totalXp, 0, ConfigData::blockXpMax, "blockList", i, "totalXp");
  }
  const int32_t commanderTop = Count(DataManager::commanderLevelData());
  for (size_t i = 0; i < u.commanderList.size(); ++i)
    c.Range(u.commanderList[i]->level, 0, commanderTop, "commanderList", i, "level");
  for (size_t i = 0; i < u.commanderEquipList.size(); ++i) {
    c.Count(u.commanderEquipList[i]->count, "commanderEquipList", i, "count");
    c.Count(u.commanderEquipList[i]->cachedCount, "commanderEquipList", i, "cachedCount");
  }
  // Worked out once before the loop, as it walks the whole table.
  const int32_t buildingMost = MostLevels(DataManager::buildingInfoData());
  for (size_t i = 0; i < u.buildingList.size(); ++i) {
    UserBuildingData& b = *u.buildingList[i];
    const BuildingInfoDataRow* row = b.infoData();
    // A building with a row is held to its own level list: stored 8 with 5 levels becomes 5.
    // Without a row the same 8 stays if some building has 12 levels.
    c.Range(b.level, 0, row ? LevelsOf(row) : buildingMost, "buildingList", i, "level");
    c.Count(b.viewAdCount, "buildingList", i, "viewAdCount");
  }
  const int32_t stageMost = MostLevels(DataManager::stageData());
  for (size_t i = 0; i < u.stageList.size(); ++i) {
    UserStageData& s = *u.stageList[i];
    const StageDataRow* row = s.infoData();
    // Serves both level and rewardIndex, so neither can pass the stage's number of levels.
    const int32_t top = row ? LevelsOf(row) : stageMost;
    c.Range(s.level, 0, top, "stageList", i, "level");
    c.Range(s.rewardIndex, 0, top, "stageList", i, "rewardIndex");
    c.Count(s.bestScore, "stageList", i, "bestScore");
  }
  const int32_t eventMost = MostLevels(DataManager::eventStageData());
  for (size_t i = 0; i < u.eventStageList.size(); ++i) {
    UserEventStageData& s = *u.eventStageList[i];
    const EventStageDataRow* row = s.infoData();
    // The three level fields below share this top but are clamped separately, so their order among
    // themselves is not enforced.
    const int32_t top = row ? LevelsOf(row) : eventMost;
    c.Range(s.level, 0, top, "eventStageList", i, "level");
    c.Range(s.selectLevel, 0, top, "eventStageList", i, "selectLevel");
    c.Range(s.passedLevel, 0, top, "eventStageList", i, "passedLevel");
  }
  for (size_t i = 0; i < u.tradeList.size(); ++i)
    c.Range(u.tradeList[i]->star, 0, kMaxTradeStar, "tradeList", i, "star");
  for (size_t i = 0; i < u.questList.size(); ++i) c.Count(u.questList[i]->currentValue, "questList", i, "currentValue");
  for (size_t i = 0; i < u.dailyShopDataList.size(); ++i) {
    c.Count(u.dailyShopDataList[i]->count, "dailyShopDataList", i, "count");
    c.Count(u.dailyShopDataList[i]->unlockLevel, "dailyShopDataList", i, "unlockLevel");
  }
  for (size_t i = 0; i < u.purchasedProductList.size(); ++i) {
    c.Count(u.purchasedProductList[i]->count, "purchasedProductList", i, "count");
    c.Count(u.purchasedProductList[i]->cachedCount, "purchasedProductList", i, "cachedCount");
  }
  // Only the floor is applied to a package's value; a large stored amount passes unchanged.
  for (size_t i = 0; i < u.cachedPackageDataList.size(); ++i)
    c.Count(u.cachedPackageDataList[i]->value, "cachedPackageDataList", i, "value");
  // The list itself may be absent, hence the test. Its entries are held by value, not by pointer,
  // so it needs no null removal above; openChestDatas works the same way.
  if (u.shopAdInfo)
    for (size_t i = 0; i < u.shopAdInfo->size(); ++i) c.Count((*u.shopAdInfo)[i].count, "shopAdInfo", i, "count");
  if (u.openChestDatas)
    for (size_t i = 0; i < u.openChestDatas->size(); ++i)
      c.Count((*u.openChestDatas)[i].openCount, "openChestDatas", i, "openCount");
  if (u.signInData) {
    // With no list name given, the field text carries the full path for the log.
    c.Count(u.signInData->currentTurn, "signInData.currentTurn");
    c.Count(u.signInData->currentDay, "signInData.currentDay");
  }
  if (UserSeasonEventPathData* path = u.seasonEventPathData.get()) {
    // The top comes from the season record itself. Should maxLevel() be negative, Range still
    // holds the level to 0.
    c.Range(path->pathLevel, 0, path->maxLevel(), {}, 0, "seasonEventPathData.pathLevel");
    c.Count(path->pathXp, "seasonEventPathData.pathXp");
    c.Count(path->premium, "seasonEventPathData.premium");
    // Null missions were removed at the start of the function, so each entry can be dereferenced
    // here.
    for (size_t i = 0; i < path->missionList.size(); ++i)
      c.Count(path->missionList[i]->currentValue, "seasonEventPathData.missionList", i, "currentValue");
  }
}

}  // namespace profile_limits
