/*
 * Copies a running battle into a UserIngameData and vets a stored one before use. Fill reads the
 * live managers. Readable filters raw JSON down to known fields of the right kind, and CheckWith
 * then tests the typed values: data no battle could produce refuses the whole snapshot, while many
 * counters are just held to a range. Check compares against the running battle, CheckStored only
 * against the tables, the profile and fixed limits. They share the quietClamps flag, which
 * CheckWith sets anew on each call.
 */
#include "game/player/ingame_snapshot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

#include "engine/log.h"
#include "engine/outside_json.h"
#include "game/abilities/artifact_manager.h"
#include "game/abilities/commander_manager.h"
#include "game/battle/enemy_manager.h"
#include "game/battle/game_manager.h"
#include "game/battle/tile_base.h"
#include "game/battle/tile_manager.h"
#include "game/battle/trader_manager.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/global.h"
#include "game/units/block_actor.h"
#include "game/units/block_manager.h"

void UserIngameBlockData::Init(const BlockSystem::BlockActor& block) {
  // A block that stands on no tile is recorded at 0,0.
  const TileBase* tile = block.Tile();
  indexX = tile ? tile->indexX : 0;
  indexY = tile ? tile->indexY : 0;
  blockId = block.ID();
  level = block.Level();
  curHp = block.HP();
}

void UserIngameDeadBlockData::Init(const BlockSystem::DeadBlockInfo& entry) {
  id = entry.id;
  level = entry.level;
}

// Updates d in place, so it may already hold an earlier snapshot. Without a game manager it is
// left as it was.
void IngameSnapshot::Fill(UserIngameData& d) {
  GameManager* gm = GameManager::instance();
  if (!gm) return;
  d.gameMode = static_cast<int32_t>(Global::currentGameMode);
  // With no cached stage, d keeps the stage id it had before.
  if (gm->cachedStageData) d.stageId = gm->cachedStageData->id;
  d.day = gm->Wave();
  d.life = gm->life();
  const CommanderManager* commander = CommanderManager::instance();
  d.commanderCooltime = commander && commander->ingameCommanderData ? commander->ingameCommanderData->activeCooltime() : 0;
  d.silver = gm->Silver();
  d.lootScore = gm->lootScore();
  d.gold = gm->gold;
  d.gem = gm->gem;
  d.iron = gm->iron;
  d.blessCount = gm->blessCount();
  d.tileOpenCount = gm->tileOpenCount();
  d.waveIndex = gm->waveIndex;
  const EnemyManager* enemies = EnemyManager::instance();
  d.enemyLevel = enemies ? enemies->mergeLevelBonus : 0;
  d.blockBonusLevel = gm->blockBonusLevel();
  TraderManager* trader = TraderManager::instance();
  d.traderPriceBonus = trader ? trader->artifactPriceBonus : 0;
  d.traderRefresh = trader && trader->isRefreshable ? 1 : 0;

  if (const TileManager* board = TileManager::instance(); board && board->tileLengthX > 0) {
    const int32_t n = board->tileLengthX * board->tileLengthY;
    // Adds only the entries still missing. With a board 5 wide, i = 7 gives x = 7 % 5 = 2 and y =
    // 7 / 5 = 1. Entries already present keep their coordinates and get a fresh type in the next
    // loop.
    for (int32_t i = static_cast<int32_t>(d.tileList.size()); i < n; ++i) {
      UserIngameTileData t;
      t.Init(i % board->tileLengthX, i / board->tileLengthX, 0);
      d.tileList.push_back(t);
    }
    for (int32_t i = 0; i < n; ++i)
      d.tileList[static_cast<size_t>(i)].type =
          static_cast<int32_t>(board->Item(i % board->tileLengthX, i / board->tileLengthX)->type);
  }

  // Both lists are built by appending, so without this a second Fill would double them. If there
  // is no block manager they stay empty.
  d.blockList.clear();
  d.deadBlockList.clear();
  if (const BlockManager* blocks = BlockManager::instance()) {
    for (const BlockSystem::BlockActor* b : blocks->allBlocks) {
      // Enemy blocks are not recorded, and CheckWith refuses any block found on the enemy rows.
      if (b->Team() != TeamType::Player) continue;
      UserIngameBlockData entry;
      entry.Init(*b);
      d.blockList.push_back(entry);
    }
    for (const BlockSystem::DeadBlockInfo& e : blocks->deadBlockList) {
      UserIngameDeadBlockData entry;
      entry.Init(e);
      d.deadBlockList.push_back(entry);
    }
  }

  if (d.blockMakeCountList.size() < deck_slots) d.blockMakeCountList.resize(deck_slots, 0);
  if (UserData* u = UserDataManager::userData()) {
    const std::vector<int32_t>& deck = u->currentDeck();
    for (size_t i = 0; i < deck_slots; ++i) {
      // A deck shorter than deck_slots is read as having id 0 in its remaining slots, and ids
      // below 1 count as 0 made. So does a block with no entry in the battle's counts.
      const int32_t id = i < deck.size() ? deck[i] : 0;
      auto it = gm->blockMakeCountDic.find(id);
      d.blockMakeCountList[i] = id < 1 || it == gm->blockMakeCountDic.end() ? 0 : it->second;
    }
  }

  d.enemyDeckList = enemies ? enemies->enemyDeckList : std::vector<int32_t>{};
  const ArtifactManager* artifacts = ArtifactManager::instance();
  d.artifactIdList = artifacts ? artifacts->ArtifactIdList() : std::vector<int32_t>{};
  d.traderArtifactIdList = trader ? trader->SelectArtifactList() : std::vector<int32_t>{};
}

namespace {

// A table that is not loaded counts as having no such row, so callers refuse or drop the id
// instead of failing on a null table.
template <class T>
bool HasRow(const T* table, int32_t id) {
  return table && table->Get(id);
}

// The check of a stored snapshot outside a battle holds values quietly: the battle's own check
// reports them when it resumes.
bool quietClamps = false;

// Logs the original value, not the held one: a silver of -5 becomes 0 and the warning shows -5. lo
// must not exceed hi, as std::clamp requires.
void Clamp(int32_t& v, int32_t lo, int32_t hi, const char* field) {
  const int32_t held = std::clamp(v, lo, hi);
  if (held != v && !quietClamps) engine::Debug::LogWarning(std::string("Battle snapshot ") + field + " held to its range: " + std::to_string(v));
  v = held;
}

// Without a game manager the count is 0, which makes every stage wave number fail the range test
// in CheckWith.
int32_t WaveCount(const GameManager* gm) { return gm ? gm->maxWave() : 0; }

// Kinds outside the collection that the battle itself puts on the player's side (the mine an
// engineer lays, the trader).
bool BattleMadePlayerKind(const BlockInfoDataRow& row) {
  return row.blockType == BlockType::None || row.blockType == BlockType::Trader;
}

// Whether the profile may field a block of this row: a collection block the player owns (or the
// start farmer the battle lends), or a kind the battle makes itself.
bool PlayerMayField(const BlockInfoDataRow& row) {
  // Block types outside the collection are decided by the battle-made rule alone; the profile is
  // not consulted for them.
  if (ConfigData::useableBlockTypeSet.count(row.blockType) == 0) return BattleMadePlayerKind(row);
  if (row.id() == IngameSnapshot::lent_farmer_id) return true;
  if (UserData* u = UserDataManager::userData()) {
    // The first entry with this id settles the answer, even when its level is below 1. The deck is
    // searched only for a block that has no entry in the list.
    for (const auto& b : u->blockList)
      if (b && b->id == row.id()) return b->level >= 1;
    for (int32_t id : u->currentDeck())
      if (id == row.id()) return true;
  }
  return false;
}

// More HP than any block of this row and merge level can have, whatever the battle's bonuses.
int64_t HpCeiling(const BlockInfoDataRow& row, int32_t level) {
  // HP grows by the merge value for each level above the first. With 100 HP, a merge value of 2
  // and level 4, growth is 2^3 = 8, so the ceiling is 800 times hp_bonus_ceiling. Merge values
  // below 1 count as 1.
  const double growth = std::pow(std::max(1.0, static_cast<double>(row.mergeValue())), std::max(0, level - 1));
  const double ceiling = std::max(1.0, static_cast<double>(row.hp())) * growth * IngameSnapshot::hp_bonus_ceiling;
  // Converting a double beyond the int64 range is undefined, so anything from 9.0e18 up, just
  // under the limit of about 9.22e18, becomes the int64 maximum.
  return ceiling >= 9.0e18 ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(ceiling);
}

}  // namespace

namespace {

// A missing profile, or a stage absent from its list, counts as locked.
bool StageUnlocked(int32_t id) {
  const UserData* u = UserDataManager::userData();
  if (!u) return false;
  for (const auto& s : u->stageList)
    if (s && s->id == id) return !s->isLock();
  return false;
}

}  // namespace

std::optional<UserIngameData> IngameSnapshot::Check(const UserIngameData& in, std::string* problem) {
  return CheckWith(in, problem, true);
}

// For a snapshot examined with no battle running. The stage match, the life limit, the silver cap
// and the level's own wave count need a live battle and are not applied.
std::optional<UserIngameData> IngameSnapshot::CheckStored(const UserIngameData& in, std::string* problem) {
  return CheckWith(in, problem, false);
}

// Works on a copy: the input stays unchanged and the returned record carries the held values.
// problem is written only on refusal, so a caller must not read it after success.
std::optional<UserIngameData> IngameSnapshot::CheckWith(const UserIngameData& in, std::string* problem,
                                                        bool inBattle) {
  auto fail = [problem](std::string text) -> std::optional<UserIngameData> {
    if (problem) *problem = std::move(text);
    return std::nullopt;
  };
  // Clamp reads this flag, so it has to be set before the first value is held, and on every call
  // because the last caller may have been of the other kind.
  quietClamps = !inBattle;
  UserIngameData d = in;
  // Outside a battle the snapshot's own mode decides which rules apply, since there is no running
  // mode to compare with.
  const GameMode mode = inBattle ? Global::currentGameMode : static_cast<GameMode>(d.gameMode);
  const GameManager* gm = inBattle ? GameManager::instance() : nullptr;
  if (mode != GameMode::Stage && mode != GameMode::Endless) return fail("only stage and endless battles resume");
  if (d.gameMode != static_cast<int32_t>(mode))
    return fail("snapshot of game mode " + std::to_string(d.gameMode));
  if (mode == GameMode::Stage) {
    const int32_t stage = Global::currentStage ? Global::currentStage->id : 0;
    if (inBattle && d.stageId != stage) return fail("snapshot of stage " + std::to_string(d.stageId));
    if (!StageUnlocked(d.stageId)) return fail("stage " + std::to_string(d.stageId) + " not unlocked");
  }

  // Outside a battle the stage's wave count is not looked up, so the general endless limit stands
  // in for it.
  const int32_t maxWave = inBattle ? WaveCount(gm) : max_endless_wave;
  if (d.day < 1 || (mode == GameMode::Stage && d.day > maxWave) || d.day > max_endless_wave)
    return fail("wave " + std::to_string(d.day) + " outside the battle");
  // In a stage the index is zero-based while the day counts from 1: with 20 waves, days 1 to 20
  // and indexes 0 to 19 pass. In endless mode the index must name a row of the wave table.
  if (mode == GameMode::Stage) {
    if (d.waveIndex < 0 || d.waveIndex >= maxWave)
      return fail("wave index " + std::to_string(d.waveIndex) + " outside the level");
  } else if (!HasRow(DataManager::waveData(), d.waveIndex)) {
    return fail("wave row " + std::to_string(d.waveIndex) + " unknown");
  }
  // Tested before the clamp below, which would otherwise bring a castle with 0 life back with 1.
  if (d.life < 1) return fail("castle without life: " + std::to_string(d.life));
  if (gm) Clamp(d.life, 1, std::max(1, gm->maxLife), "life");

  // With the int32 maximum as upper bound, this and the similar calls below change only negative
  // values.
  Clamp(d.commanderCooltime, 0, std::numeric_limits<int32_t>::max(), "commanderCooltime");
  Clamp(d.silver, 0, std::numeric_limits<int32_t>::max(), "silver");
  // Silver over the cap refuses the snapshot instead of being held, unlike life. A negative cap
  // counts as 0.
  if (gm && d.silver > std::max(0, gm->maxSilver))
    return fail("silver " + std::to_string(d.silver) + " beyond its cap " + std::to_string(gm->maxSilver));
  Clamp(d.lootScore, 0, std::numeric_limits<int32_t>::max(), "lootScore");
  Clamp(d.gold, 0, std::numeric_limits<int32_t>::max(), "gold");
  Clamp(d.gem, 0, std::numeric_limits<int32_t>::max(), "gem");
  Clamp(d.iron, 0, std::numeric_limits<int32_t>::max(), "iron");
  Clamp(d.blessCount, 0, max_bless_count, "blessCount");
  Clamp(d.tileOpenCount, 0, board_width * board_height, "tileOpenCount");
  Clamp(d.enemyLevel, 0, ConfigData::blockMaxMergeStep, "enemyLevel");
  Clamp(d.blockBonusLevel, 1, GameManager::max_block_bonus_level, "blockBonusLevel");
  Clamp(d.traderPriceBonus, 0, std::numeric_limits<int32_t>::max(), "traderPriceBonus");

  // Only a longer list is refused; one with fewer tiles than the board passes.
  if (d.tileList.size() > static_cast<size_t>(board_width * board_height))
    return fail("more tiles than the board has: " + std::to_string(d.tileList.size()));
  // The test is a plain range, so a tile type added outside None to EnemyStartGround would make
  // snapshots holding it fail.
  for (const UserIngameTileData& t : d.tileList)
    if (t.type < static_cast<int32_t>(TileType::None) || t.type > static_cast<int32_t>(TileType::EnemyStartGround))
      return fail("unknown tile type " + std::to_string(t.type));

  const BlockInfoDataTable* blocks = DataManager::blockInfoData();
  if (d.blockList.size() > static_cast<size_t>(board_width * board_height))
    return fail("more blocks than the board has tiles");
  // Remembers occupied tiles. insert reports false in second when the pair is already there, so a
  // second block on 3,2 is caught at once.
  std::set<std::pair<int32_t, int32_t>> taken;
  for (UserIngameBlockData& b : d.blockList) {
    if (b.indexX < 0 || b.indexX >= board_width || b.indexY < 0 || b.indexY >= board_height)
      return fail("block off the board at " + std::to_string(b.indexX) + "," + std::to_string(b.indexY));
    if (!taken.insert({b.indexX, b.indexY}).second)
      return fail("two blocks on " + std::to_string(b.indexX) + "," + std::to_string(b.indexY));
    const BlockInfoDataRow* row = blocks ? blocks->Get(b.blockId) : nullptr;
    if (!row) return fail("unknown block id " + std::to_string(b.blockId));
    // The enemy rows are those with the highest y. If the board were 10 high with 3 enemy rows, y
    // from 7 to 9 would be refused.
    if (b.indexY >= board_height - enemy_rows)
      return fail("player block on the enemy rows at " + std::to_string(b.indexX) + "," + std::to_string(b.indexY));
    if (!PlayerMayField(*row)) return fail("player block " + std::to_string(b.blockId) + " not in the collection");
    if (b.level < 1) return fail("block level " + std::to_string(b.level));
    // Levels below 1 were refused above, so this only lowers high ones. It must come before the HP
    // test, which takes its ceiling from the held level.
    Clamp(b.level, 1, ConfigData::blockMaxMergeStep, "block level");
    if (b.curHp < 0 || b.curHp > HpCeiling(*row, b.level))
      return fail("block HP " + std::to_string(b.curHp) + " outside 0 to the block's maximum");
  }

  // Unlike the live blocks, a bad dead entry is dropped on its own and the rest of the snapshot
  // survives.
  std::vector<UserIngameDeadBlockData> dead;
  for (const UserIngameDeadBlockData& e : d.deadBlockList) {
    // Counts the entries kept so far, so dropped ones do not use up room.
    if (dead.size() >= max_dead_blocks) {
      if (!quietClamps)
        engine::Debug::LogWarning("Battle snapshot dead-block list cut at " + std::to_string(max_dead_blocks));
      break;
    }
    if (e.level < 1 || e.id >= BlockManager::non_collection_id_start || !HasRow(blocks, e.id)) {
      if (!quietClamps) engine::Debug::LogWarning("Battle snapshot dead entry dropped: " + std::to_string(e.id) + " level " +
                                std::to_string(e.level));
      continue;
    }
    UserIngameDeadBlockData kept = e;
    Clamp(kept.level, 1, ConfigData::blockMaxMergeStep, "dead block level");
    dead.push_back(kept);
  }
  d.deadBlockList = std::move(dead);

  if (d.blockMakeCountList.size() > deck_slots)
    return fail("more make counts than deck slots: " + std::to_string(d.blockMakeCountList.size()));
  for (int32_t& c : d.blockMakeCountList) Clamp(c, 0, std::numeric_limits<int32_t>::max(), "make count");

  if (d.enemyDeckList.size() > max_enemy_deck) return fail("enemy deck too long");
  // Ids of 0 or below pass unchecked; only positive ones must name a block row.
  for (int32_t id : d.enemyDeckList)
    if (id > 0 && !HasRow(blocks, id)) return fail("unknown enemy id " + std::to_string(id));

  const ArtifactDataTable* artifacts = DataManager::artifactData();
  if (d.artifactIdList.size() > max_artifacts) return fail("artifact list too long");
  if (d.traderArtifactIdList.size() > max_trader_offer) return fail("trader offer too long");
  // Both artifact lists follow one rule, with no exemption for ids of 0 or below as in the enemy
  // deck.
  for (const std::vector<int32_t>* list : {&d.artifactIdList, &d.traderArtifactIdList})
    for (int32_t id : *list)
      if (!HasRow(artifacts, id)) return fail("unknown artifact id " + std::to_string(id));
  return d;
}

namespace {

// How Readable filters one list: its key, its largest size, the shape of its entries, and whether
// excess length refuses the snapshot or is cut off.
struct SnapshotList {
  const char* key;
  size_t cap;
  std::vector<const char*> fields;  // a list of records with these number fields; empty: numbers
  bool refuseLonger;                // a longer list is not one a battle wrote
};

// Must name every list that UserIngameData::Fields offers. A list missing here would be taken for
// a single number, and its array dropped as not being one.
const std::vector<SnapshotList>& SnapshotLists() {
  static const std::vector<SnapshotList> lists = {
      {"tileList", IngameSnapshot::board_width * IngameSnapshot::board_height, {"indexX", "indexY", "type"}, true},
      {"blockList", IngameSnapshot::board_width * IngameSnapshot::board_height,
       {"indexX", "indexY", "blockId", "level", "curHp"}, true},
      {"deadBlockList", IngameSnapshot::max_dead_blocks, {"id", "level"}, false},
      {"blockMakeCountList", IngameSnapshot::deck_slots, {}, true},
      {"enemyDeckList", IngameSnapshot::max_enemy_deck, {}, true},
      {"artifactIdList", IngameSnapshot::max_artifacts, {}, true},
      {"traderArtifactIdList", IngameSnapshot::max_trader_offer, {}, true},
  };
  return lists;
}

// A visitor for Fields that ignores the values and collects the keys in order.
struct FieldNames {
  std::vector<std::string> names;
  template <class T>
  void operator()(const char* name, T&) {
    names.emplace_back(name);
  }
};

// An entry kept as its list's kind: the record's number fields only, or the number itself.
std::optional<nlohmann::json> Entry(const nlohmann::json& e, const SnapshotList& list) {
  if (list.fields.empty()) {
    if (e.is_number()) return e;
    return std::nullopt;
  }
  if (!e.is_object()) return std::nullopt;
  nlohmann::json out = nlohmann::json::object();
  // A missing or null field is skipped and the record kept without it, but a field of another kind
  // discards the record. For a dead block, {"id":3,"extra":1} becomes {"id":3}, while
  // {"id":3,"level":"x"} is dropped.
  for (const char* f : list.fields) {
    auto it = e.find(f);
    if (it == e.end() || it->is_null()) continue;
    if (!it->is_number()) return std::nullopt;
    out[f] = *it;
  }
  return out;
}

}  // namespace

// Builds a new object from known keys and leaves stored untouched. changed turns true when a known
// value or list entry is dropped or a list is cut; unknown keys and nulls disappear without
// setting it.
std::optional<nlohmann::json> IngameSnapshot::Readable(const nlohmann::json& stored, std::string* problem,
                                                       bool* changed) {
  if (changed) *changed = false;
  auto change = [changed] {
    if (changed) *changed = true;
  };
  auto fail = [problem](std::string text) -> std::optional<nlohmann::json> {
    if (problem) *problem = std::move(text);
    return std::nullopt;
  };
  if (!stored.is_object()) return fail("not a record: " + engine::JsonPreview(stored));
  // Worked out once from a blank record, so a new number field in Fields is recognised with no
  // change here.
  static const std::vector<std::string> scalars = [] {
    FieldNames names;
    UserIngameData probe;
    probe.Fields(names);
    std::vector<std::string> out;
    for (const std::string& n : names.names) {
      bool isList = false;
      for (const SnapshotList& l : SnapshotLists()) isList = isList || n == l.key;
      if (!isList) out.push_back(n);
    }
    return out;
  }();
  nlohmann::json out = nlohmann::json::object();
  size_t notNumbers = 0;
  for (const std::string& key : scalars) {
    auto it = stored.find(key);
    if (it == stored.end() || it->is_null()) continue;
    if (it->is_number()) out[key] = *it;
    else ++notNumbers;
  }
  if (notNumbers > 0) change();
  if (notNumbers > 0)
    engine::Debug::LogWarning("Battle snapshot: dropped " + std::to_string(notNumbers) + " values that are not numbers");
  for (const SnapshotList& list : SnapshotLists()) {
    auto it = stored.find(list.key);
    if (it == stored.end() || it->is_null()) continue;
    if (!it->is_array()) {
      engine::Debug::LogWarning(std::string("Battle snapshot ") + list.key + " dropped, not a list");
      change();
      continue;
    }
    // Comes before any entry is filtered, so a list that is too long is refused even if bad
    // entries would have brought it under the cap.
    if (list.refuseLonger && it->size() > list.cap)
      return fail(std::string(list.key) + " holds " + std::to_string(it->size()) + " entries, at most " +
                  std::to_string(list.cap) + " fit");
    nlohmann::json kept = nlohmann::json::array();
    size_t dropped = 0;
    for (const nlohmann::json& e : *it) {
      if (kept.size() == list.cap) break;
      if (auto entry = Entry(e, list)) kept.push_back(std::move(*entry));
      else ++dropped;
    }
    // The second test detects an early stop. If the cap were 8 and 10 good entries came in, 8 kept
    // plus 0 dropped is less than 10, so the rest was cut.
    if (dropped > 0 || kept.size() + dropped < it->size()) change();
    if (dropped > 0 || kept.size() + dropped < it->size())
      engine::Debug::LogWarning(std::string("Battle snapshot ") + list.key + ": " + std::to_string(it->size()) +
                                " entries, kept " + std::to_string(kept.size()) + ", dropped " +
                                std::to_string(dropped) + " of the wrong kind" +
                                (kept.size() + dropped < it->size() ? ", cut the rest" : ""));
    // A list whose entries were all dropped is still written, as an empty array.
    out[list.key] = std::move(kept);
  }
  return out;
}
