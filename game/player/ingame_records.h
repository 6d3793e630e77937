/*
 * Plain records for a battle's saved state, the tutorial and the play log. Each offers its members
 * to a visitor through Fields as pairs of key and reference, so code can walk a record without
 * naming its members. The battle records are filled and checked by the snapshot code, which also
 * takes its list of known keys from UserIngameData::Fields.
 */
#pragma once
// The battle snapshot, the tutorial record and the play log records.
#include <cstdint>
#include <memory>
#include <vector>

namespace BlockSystem {
class BlockActor;
struct DeadBlockInfo;
}  // namespace BlockSystem

class UserIngameTileData {
 public:
  int32_t indexX = 0;
  int32_t indexY = 0;
  int32_t type = 0;
  void Init(int32_t x, int32_t y, int32_t tileType) {
    indexX = x;
    indexY = y;
    type = tileType;
  }
  template <class V>
  void Fields(V& v) {
    v("indexX", indexX);
    v("indexY", indexY);
    v("type", type);
  }
};

class UserIngameBlockData {
 public:
  int32_t indexX = 0;
  int32_t indexY = 0;
  int32_t blockId = 0;
  int32_t level = 0;
  // 64 bits wide, like the limit it is checked against, which grows by a factor with each merge
  // level.
  int64_t curHp = 0;
  // Copies the block's tile, id, merge level and HP.
  void Init(const BlockSystem::BlockActor& block);
  template <class V>
  void Fields(V& v) {
    v("indexX", indexX);
    v("indexY", indexY);
    v("blockId", blockId);
    v("level", level);
    v("curHp", curHp);
  }
};

class UserIngameDeadBlockData {
 public:
  int32_t id = 0;
  int32_t level = 0;
  void Init(const BlockSystem::DeadBlockInfo& entry);
  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("level", level);
  }
};

class UserIngameData {
 public:
  int32_t gameMode = 0;
  int32_t stageId = 0;
  // Holds the battle's wave number, counted from 1. waveIndex is separate: a zero-based index in a
  // stage, a wave table row id in endless mode.
  int32_t day = 0;
  int32_t life = 0;
  int32_t commanderCooltime = 0;
  int32_t silver = 0;
  int32_t lootScore = 0;
  int32_t gold = 0;
  int32_t gem = 0;
  int32_t iron = 0;
  int32_t blessCount = 0;
  int32_t tileOpenCount = 0;
  int32_t waveIndex = 0;
  int32_t enemyLevel = 0;
  int32_t blockBonusLevel = 0;
  int32_t traderPriceBonus = 0;
  // A flag kept as a number: 1 when the trader can refresh, otherwise 0.
  int32_t traderRefresh = 0;
  // One entry for each board tile, row by row with x running fastest.
  std::vector<UserIngameTileData> tileList;
  std::vector<UserIngameBlockData> blockList;
  std::vector<UserIngameDeadBlockData> deadBlockList;
  // Matches the current deck by position: entry i is the make count of the block in deck slot i.
  std::vector<int32_t> blockMakeCountList;
  std::vector<int32_t> enemyDeckList;
  std::vector<int32_t> artifactIdList;
  std::vector<int32_t> traderArtifactIdList;

  // A new member must be added here too. The snapshot reader copies only keys it learns from this
  // method, so a member left out would lose its stored value. A new list also needs an entry in
  // SnapshotLists.
  template <class V>
  void Fields(V& v) {
    v("gameMode", gameMode);
    v("stageId", stageId);
    v("day", day);
    v("life", life);
    v("commanderCooltime", commanderCooltime);
    v("silver", silver);
    v("lootScore", lootScore);
    v("gold", gold);
    v("gem", gem);
    v("iron", iron);
    v("blessCount", blessCount);
    v("tileOpenCount", tileOpenCount);
    v("waveIndex", waveIndex);
    v("enemyLevel", enemyLevel);
    v("blockBonusLevel", blockBonusLevel);
    v("traderPriceBonus", traderPriceBonus);
    v("traderRefresh", traderRefresh);
    v("tileList", tileList);
    v("blockList", blockList);
    v("deadBlockList", deadBlockList);
    v("blockMakeCountList", blockMakeCountList);
    v("enemyDeckList", enemyDeckList);
    v("artifactIdList", artifactIdList);
    v("traderArtifactIdList", traderArtifactIdList);
  }
};

class UserTutorial {
 public:
  std::vector<int32_t> tutorialList;
  template <class V>
  void Fields(V& v) {
    v("tutorialList", tutorialList);
  }
};

class UserPlayLog {
 public:
  int32_t day = 0;
  std::vector<int32_t> blockMakeCountList;
  bool isNew = false;
  template <class V>
  void Fields(V& v) {
    v("day", day);
    v("blockMakeCountList", blockMakeCountList);
    v("isNew", isNew);
  }
};

class UserLogData {
 public:
  std::vector<std::shared_ptr<UserPlayLog>> userLogList;
  template <class V>
  void Fields(V& v) {
    v("userLogList", userLogList);
  }
};
