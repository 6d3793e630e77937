#pragma once
// The battle scene's roster of blocks as the units and the battle core reach it: the list of every
// block, the dead-block list, the dragged block, the definitions and the per-turn action phase.
// The roster's own work (buying, dragging, selling, reviving) completes it.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "game/data/enums.h"
#include "game/framework/scene_singleton.h"
#include "game/units/block_actor.h"
#include "game/units/block_data.h"
#include "game/units/block_record_cache.h"

class UserBlockData;
namespace engine::ui {
class RectTransform;
}

class BlockManager : public SceneSingleton<BlockManager> {
 public:
  using BlockActor = BlockSystem::BlockActor;

  BlockManager();
  ~BlockManager() override;

  // The definition of a block id; none (with a log) for an id without one.
  const BlockSystem::BlockData* GetBlockData(int32_t id);
  // The level-1 fallback record of a block-table id (made on first use).
  UserBlockData* GetUserBlockData(int32_t id);
  // A block object from the block pool.
  BlockActor* GetBlock(int32_t id);
  // Places a block on tile (x, y); an occupied tile shows toast 1071 and places nothing.
  BlockActor* MakeBlock(UserBlockData* data, int32_t level, int32_t x, int32_t y, int64_t curHp, float hpWeight,
                        TeamType team);
  // Takes a block off the manager's books and sends its view back to the pool.
  void RemoveBlock(BlockActor* block);
  // Records a dead player block (ids below 1000), the list kept ascending by level.
  void AddDeadBlock(BlockActor* block);
  void CancelDrag();
  // Removes every block of the battle, last entered first.
  virtual void Dispose();

  // The action phase of a turn: every block acts, last entered first, then every block's status
  // effects progress.
  void UpdateAllBlock();
  // Every block reacts to a newly gained artifact, last entered first.
  void GetArtifactActionAllBlock();
  // Every player block reacts to the commander's skill, last entered first.
  void OnAfterCommanderActiveExecute();
  void OnBlockCompositionChanged(TeamType team);
  void OnBlockPlacementChanged(TeamType team);

  const std::vector<BlockActor*>& blockList() const { return allBlocks; }

  // Lays the first `count` board figures out around the centre in local positions, `size` apart,
  // stopping their tweens first; a count outside 1 to 5 changes nothing.
  static void UnitPosSorting(const std::vector<engine::Transform*>& figures, engine::Vector3 centre, float size,
                             int32_t count);
  // Places the first `count` rectangles around the centre (1 to 5 unit figures; a = 0.75 s,
  // c = 0.5 s); any other count changes nothing. The list must hold at least count rectangles.
  static void UnitPosSorting(const std::vector<engine::ui::RectTransform*>& list, engine::Vector2 center, float size,
                             int32_t count);

  std::vector<BlockActor*> allBlocks;
  std::vector<BlockSystem::DeadBlockInfo> deadBlockList;
  engine::Ref<BlockActor> selectedBlock;
  // The shadow shown under a dragged block; none when the scene has none.
  engine::Ref<engine::Transform> trnBlockShadow;
  std::map<int32_t, std::map<int32_t, std::vector<float>>> allyAbilityActivateDictionary;
  BlockRecordCache fallbackBlockData;
  // The list of every block definition; every loaded BlockData when none is set.
  const BlockSystem::BlockDataList* _allBlocks = nullptr;
};
