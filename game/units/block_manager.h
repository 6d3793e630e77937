#pragma once
// The battle scene's roster of blocks of both teams. Every block enters the board through it
// (bought, spawned by a wave, made by an ability, revived or restored from the snapshot) and
// leaves through its RemoveBlock. It prices blocks, turns the pointer into picking up, dragging
// and dropping a placed block (merge, swap, move, sell or snap back), keeps the dead-block list
// the revives draw from, and runs the blocks' share of every turn and the passes over all blocks.
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "engine/anim/sprite_renderer.h"
#include "engine/input.h"
#include "engine/math.h"
#include "engine/object.h"
#include "game/battle/ingame_conditions.h"
#include "game/data/enums.h"
#include "game/framework/scene_singleton.h"
#include "game/player/profile_enums.h"
#include "game/units/block_actor.h"
#include "game/units/block_data.h"
#include "game/units/block_record_cache.h"

class UserBlockData;
class UserIngameBlockData;
class UserIngameDeadBlockData;
class WaveEnemyDataRow;
class TileBase;
namespace engine::ui {
class RectTransform;
}

// The primary pointer (the first touch on a phone, the left mouse button elsewhere) read as a touch.
class InputTouch {
 public:
  struct TestTouch {
    engine::Vector2 position{};
    int32_t fingerId = 0;
    engine::TouchPhase phase = engine::TouchPhase::Moved;
  };
  // 1 while the pointer is down.
  static int32_t touchCount();
  // Began: the pointer went down this frame; Ended: it was released this frame; else false.
  static bool TouchEvent(int32_t id, engine::TouchPhase phase);
  static TestTouch GetTouch(int32_t index);
};

// The sell zone of the board: a 2.02 x 1.4 rectangle centred on the object.
class SellBlockArea : public engine::Behaviour {
 public:
  void Awake() override;
  bool Contain(float worldX, float worldY) const { return rect.Contains({worldX, worldY}); }
  void ActiveArea(bool active);
  void Impact();

  engine::Rect rect;
  engine::Transform* trnBody = nullptr;
  engine::GameObject* goOpen = nullptr;
  engine::GameObject* goClose = nullptr;
};

class BlockManager : public SceneSingleton<BlockManager> {
 public:
  using BlockActor = BlockSystem::BlockActor;

  // Column order of the enemy movement phase.
  static constexpr std::array<int32_t, 5> enemy_move_x_order{2, 1, 3, 0, 4};
  // Ids from here up are not fighting units: their deaths are not recorded.
  static constexpr int32_t non_collection_id_start = 1000;
  static constexpr float drag_sub_time_scale = 0.1f;

  BlockManager();
  ~BlockManager() override;
  // Deck abilities of the current deck's definitions are set up.
  void Awake() override;
  // The pointer's drag state machine.
  void Update() override;

  // Once per battle: the level-1 fallback records and the roster's wave hooks.
  void Init();

  // ---- lookups ----
  // The definition of a block id; none (with a log) for an id without one.
  const BlockSystem::BlockData* GetBlockData(int32_t id);
  // The level-1 fallback record of a block-table id; none for any other id.
  UserBlockData* GetUserBlockData(int32_t id);
  // A block object from the block pool.
  BlockActor* GetBlock(int32_t id);

  // ---- prices ----
  void AddDiscount(int32_t blockId, int32_t amount);
  // The table cost less the block's own discounts and the battle's discounts, at least 1.
  int32_t GetBlockPrice(const UserBlockData* data);
  // The value of a placed block: ceil(level x table cost x weight).
  int32_t GetBlockPrice(const BlockActor* block, float weight);
  // What TryBuyBlock charges for the record at the level (the bless charge does not change it).
  int32_t GetBuyPrice(const UserBlockData* data, int32_t level);

  // ---- entering the board ----
  // Buys a block for run silver onto the tile (a random free owned tile when none is given); the
  // block made, or none after a refusal (toast 1141, 1001 or 1071). isEnemy is not used.
  BlockActor* TryBuyBlock(UserBlockData* data, TileBase* tile, int32_t level, bool isEnemy = false);
  // Places a block on tile (x, y); an occupied tile shows toast 1071 and places nothing. A curHp
  // above 0 sets the HP, then an hpWeight above 0 the HP ratio.
  BlockActor* MakeBlock(UserBlockData* data, int32_t level, int32_t x, int32_t y, int64_t curHp, float hpWeight,
                        TeamType team);
  // A full-HP player block on the tile.
  BlockActor* MakeBlock(UserBlockData* data, TileBase* tile, int32_t level);
  // A saved player block: collection blocks take the player's own record, other ids the fallback.
  BlockActor* MakeBlock(const UserIngameBlockData& saved);
  // On the tile that contains the world point.
  BlockActor* MakeBlock(UserBlockData* data, int32_t level, engine::Vector2 worldPoint, int64_t curHp, float hpWeight,
                        TeamType team);
  // One enemy of a wave pattern on the top row of the column; an occupied tile is not spawned on:
  // an enemy there gains a level, any other block there dies.
  BlockActor* MakeEnemyBlock(const WaveEnemyDataRow* entry, int32_t column, int32_t bonusLevel);

  // ---- the pointer ----
  // The first selectable player block whose tile contains the point.
  BlockActor* SelectBlock(engine::Vector2 worldPoint);
  // Picks a movable player block up at the point (the game slows to a tenth); the block held.
  BlockActor* PickUp(engine::Vector2 worldPoint);
  // Drops the held block at the point: move, sell, merge, swap or snap back.
  void Drop(engine::Vector2 worldPoint);
  // Ends a drag without a drop.
  void CancelDrag();
  void SellBlock(BlockActor* block);
  void MergeableBlockVisible(BlockActor* block, bool visible);
  void MergeableBlockVisible(int32_t id, int32_t level, bool isMaxLevel, bool visible);

  // ---- the dead-block list ----
  // Records a dead player block (ids below 1000), the list kept ascending by level.
  void AddDeadBlock(BlockActor* block);
  // A saved entry, as it comes.
  void AddDeadBlock(const UserIngameDeadBlockData& saved);
  void RemoveDeadBlock(int32_t index);
  // Revives the first dead entry on a free owned tile (else free ground); the block revived.
  BlockActor* ReviveBlock();
  // Revives it on the touched tile.
  void ReviveBlock(engine::Vector2 worldPoint);

  // ---- leaving the board ----
  // Takes a block off the manager's books and sends its view back to the pool.
  void RemoveBlock(BlockActor* block);
  // Removes every block of the battle, last entered first.
  virtual void Dispose();

  // ---- turn passes and team-wide operations ----
  // The enemy movement phase: rows from the castle up, columns in enemy_move_x_order.
  void MoveAllEnemyBlock();
  void OnAfterEnemyMove();
  // The action phase of a turn: every block acts, last entered first, then every block's status
  // effects progress.
  void UpdateAllBlock();
  void WaveStartActionAllBlock();
  void WaveEndActionAllBlock();
  // Wave end: every block's status effects go and it heals by 0.2 + the hospital's share of its
  // maximum HP.
  void RestoreAllBlock();
  // Every block reacts to a newly gained artifact, last entered first.
  void GetArtifactActionAllBlock();
  void OnAfterCommanderActiveExecute();
  // Every enemy gains a level; kinds of the except set die instead.
  void EnemyLevelUp();
  // Every block below the level is raised to it.
  void SetBlockMakeLevelAllBlock(int32_t level);
  void OnBlockCompositionChanged(TeamType team);
  void OnBlockPlacementChanged(TeamType team);
  void CacheHPRatio();
  void HPRatioToCachedHPRatio();

  // ---- counts ----
  int32_t GetAllyBlockCount() const;
  int32_t GetEnemyCount() const;
  int32_t GetBlockIdCount(int32_t id, int32_t level, TeamType team) const;
  bool CheckBlockTypeInDeck(BlockType type) const;
  bool CheckBlockTypeInField(BlockType type) const;
  // The blocks of the team, in entry order, in the manager's one reused list.
  std::vector<BlockActor*>& GetBlocks(TeamType team);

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
  std::map<int32_t, int32_t> discountDictionary;
  // The shadow shown under a dragged block; none when the scene has none.
  engine::Ref<engine::Transform> trnBlockShadow;
  std::map<int32_t, std::map<int32_t, std::vector<float>>> allyAbilityActivateDictionary;
  BlockRecordCache fallbackBlockData;
  std::vector<BlockActor*> cachedBlockList;
  // The list of every block definition; every loaded BlockData when none is set.
  const BlockSystem::BlockDataList* _allBlocks = nullptr;
  // The full-board dark overlay shown while a block is dragged; may be absent.
  engine::SpriteRenderer* sprDarkfield = nullptr;
  bool mInit = false;

 private:
  // Every loaded BlockData by id, the first of an id in load order (built on first need; the
  // definitions are loaded once for the run).
  std::map<int32_t, const BlockSystem::BlockData*> loadedBlockDatas_;
  const void* loadedBlockDatasFrom_ = nullptr;
  size_t loadedBlockDatasCount_ = 0;
  bool IsOnBoard(const BlockActor* block) const;
  // Ends a drag whose block left the board, changed side or is being pulled.
  bool HeldBlockGone() const;
  void EndDrag(bool moveBack);
  void CheckTutorial(TutorialType step, int32_t id, TeamType team, int32_t level);
  engine::Vector2 PointerWorld(engine::Vector2 screen) const;
  bool PopupShowing() const;
  template <class F>
  void Backward(F&& visit);
  template <class F>
  void Forward(F&& visit);
  // The copy of the block list a pass walks, kept for the next pass at that depth (passes nest:
  // a visit may start another pass).
  const std::vector<BlockActor*>& BeginPass();
  void EndPass() { --passDepth_; }
  std::deque<std::vector<BlockActor*>> passLists_;
  size_t passDepth_ = 0;
};

// The number of player blocks on the board (0 without a roster).
class BlockCount : public IngameVariable {
 public:
  float GetValue() const override;
  template <class V>
  void Fields(V& v) {
    IngameVariable::Fields(v);
  }
};
