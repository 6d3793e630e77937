/*
 * Holds the list of blocks on the battle board and carries them from purchase or spawn through
 * dragging, merging and wave passes to sale, death and revival. A block enters by being taken from
 * the pool, appended to allBlocks and given its tile by SetBlock, and RemoveBlock erases it and
 * hands its view back to the pool. Update turns pointer input into PickUp and Drop, with
 * selectedBlock as the state that links one frame to the next. Work over the whole board goes
 * through Backward and Forward, which walk a snapshot so that a visit may add or remove blocks.
 * Init ties the wave passes to the environment's events and should run once that environment
 * exists.
 */
#include "game/units/block_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/camera.h"
#include "engine/log.h"
#include "engine/template.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "game/battle/battle_fx.h"
#include "game/battle/battle_tutorial_view.h"
#include "game/battle/battle_view.h"
#include "game/battle/camera_controller.h"
#include "game/battle/enemy_manager.h"
#include "game/battle/game_manager.h"
#include "game/battle/ingame_environment.h"
#include "game/battle/ingame_logic.h"
#include "game/battle/object_pool_manager.h"
#include "game/battle/tile_base.h"
#include "game/battle/tile_manager.h"
#include "game/battle/time_scale_manager.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/data/definition_registry.h"
#include "game/data/definitions.h"
#include "game/framework/numeric.h"
#include "game/player/ingame_records.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/global.h"
#include "game/services/haptic_wrapper.h"
#include "game/services/pelorin_reporter.h"
#include "game/services/shell_view.h"
#include "game/units/block_controller.h"

using BlockSystem::BlockActor;

namespace {

// The view may be missing, in which case the toast is skipped and the sound still plays. The
// caller must return by itself; nothing is rolled back here.
void Refuse(int32_t toastId) {
  if (BattleView* ui = BattleView::instance()) ui->ShowToast(toastId);
  battle_fx::PlaySFX("sfx_ui_btn_disable2");
}

// A missing table or row gives false, so an unknown id is handled like a block outside the
// collection.
bool IsCollectionBlock(int32_t id) {
  const BlockInfoDataTable* table = DataManager::blockInfoData();
  const BlockInfoDataRow* row = table ? table->Get(id) : nullptr;
  return row && ConfigData::useableBlockTypeSet.count(row->blockType) > 0;
}

}  // namespace

// ---- InputTouch ----

int32_t InputTouch::touchCount() {
  // Several fingers still count as one, and the mouse is consulted when no touch is present.
  if (engine::Input::touchCount() > 0) return 1;
  return engine::Input::GetMouseButton(0) ? 1 : 0;
}

// The finger index is ignored, since GetTouch reports a single pointer. Phases other than Began
// and Ended give false.
bool InputTouch::TouchEvent(int32_t, engine::TouchPhase phase) {
  if (phase == engine::TouchPhase::Began) return GetTouch(0).phase == engine::TouchPhase::Began;
  if (phase == engine::TouchPhase::Ended) return GetTouch(0).phase == engine::TouchPhase::Ended;
  return false;
}

// Reduces touch and mouse to one pointer with three phases. Mouse input is read when there are no
// touches; with no button edge this frame, the phase keeps the value TestTouch starts with.
InputTouch::TestTouch InputTouch::GetTouch(int32_t) {
  TestTouch t;
  if (engine::Input::touchCount() > 0) {
    const engine::Touch touch = engine::Input::GetTouch(0);
    t.position = touch.position;
    // Canceled is folded into Ended, so a touch the system interrupts still finishes a drag. A
    // finger at rest is reported as Moved.
    t.phase = touch.phase == engine::TouchPhase::Began   ? engine::TouchPhase::Began
              : touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled
                  ? engine::TouchPhase::Ended
                  : engine::TouchPhase::Moved;
    return t;
  }
  const engine::Vector3 m = engine::Input::mousePosition();
  t.position = {m.x, m.y};
  if (engine::Input::GetMouseButtonDown(0))
    t.phase = engine::TouchPhase::Began;
  else if (engine::Input::GetMouseButtonUp(0))
    t.phase = engine::TouchPhase::Ended;
  return t;
}

// ---- SellBlockArea ----

void SellBlockArea::Awake() {
  const engine::Vector3 p = transform()->position();
  // The rect is given by its lower corner and size, which centres it on the object: at (3, -4) it
  // spans x 1.99 to 4.01 and y -4.7 to -3.3. It is computed once, so moving the object afterwards
  // does not move the rect.
  rect = engine::Rect{p.x - 1.01f, p.y - 0.7f, 2.02f, 1.4f};
}

// The two objects are alternatives: one is shown exactly when the other is hidden, and either may
// be unset.
void SellBlockArea::ActiveArea(bool active) {
  if (goOpen) goOpen->SetActive(active);
  if (goClose) goClose->SetActive(!active);
}

void SellBlockArea::Impact() {
  engine::Transform* body = trnBody ? trnBody : transform();
  // A tween left from an earlier impact would go on writing the scale, so it is stopped before the
  // squashed start pose is set.
  engine::Tweens::Kill(body);
  body->SetLocalScale({0.7f, 1.3f, 0.0f});
  engine::Tweens::Scale(body, 1.0f, 0.6f).SetEase(engine::Ease::OutElastic).SetUpdate(true).SetPresentation();
}

// ---- BlockManager: life ----

BlockManager::BlockManager() { SetExecutionOrder(-10); }
BlockManager::~BlockManager() = default;

// Deck ids of zero or less are passed over as empty slots. Without user data the deck step is
// skipped, but the singleton is already registered by then.
void BlockManager::Awake() {
  SceneSingleton<BlockManager>::Awake();
  UserData* u = UserDataManager::userData();
  if (!u) return;
  for (int32_t id : u->currentDeck())
    if (id > 0)
      if (const BlockSystem::BlockData* data = GetBlockData(id)) data->InitializeDeckAbilities();
}

void BlockManager::Init() {
  // A second run would add the delegates again and each wave event would then fire its pass twice.
  if (mInit) return;
  mInit = true;
  if (_allBlocks) _allBlocks->RefreshDictionary();
  if (const BlockInfoDataTable* table = DataManager::blockInfoData())
    for (const BlockInfoDataRow* row : table->dataList())
      if (row) GetUserBlockData(row->id());
  if (IngameEnvironment* env = IngameEnvironment::instance()) {
    env->onWaveStart().Add(engine::Delegate<>::Bind(this, &BlockManager::WaveStartActionAllBlock));
    // Restoring is registered ahead of the wave-end pass, so an event that calls in registration
    // order heals blocks before their views are reset.
    env->onWaveEnd().Add(engine::Delegate<>::Bind(this, &BlockManager::RestoreAllBlock));
    env->onWaveEnd().Add(engine::Delegate<>::Bind(this, &BlockManager::WaveEndActionAllBlock));
  }
}

// ---- lookups ----

const BlockSystem::BlockData* BlockManager::GetBlockData(int32_t id) {
  const BlockSystem::BlockData* found = nullptr;
  // An assigned _allBlocks takes precedence. The definition library is used when there is none,
  // not as a second try for an id that _allBlocks lacks.
  if (_allBlocks) {
    found = _allBlocks->GetBlockData(id);
  } else if (Definitions::loaded()) {
    const defs::Library& library = Definitions::library();
    // The id map holds plain pointers into the library, so it is rebuilt when the library's
    // address or its shared count changes. Between changes, lookups cost one hash or tree search
    // instead of a scan. For duplicate ids the first definition stays, because emplace does not
    // overwrite.
    if (loadedBlockDatasFrom_ != &library || loadedBlockDatasCount_ != library.shared().size()) {
      loadedBlockDatas_.clear();
      for (const BlockSystem::BlockData* d : library.All<BlockSystem::BlockData>()) loadedBlockDatas_.emplace(d->id, d);
      loadedBlockDatasFrom_ = &library;
      loadedBlockDatasCount_ = library.shared().size();
    }
    if (auto it = loadedBlockDatas_.find(id); it != loadedBlockDatas_.end()) found = it->second;
  }
  // An unknown id is logged and returned as null, so callers have to test the result.
  if (!found) engine::Debug::LogError("No block definition for id " + std::to_string(id));
  return found;
}

// Reads the manager's own fallback records, not the player's. The overload of MakeBlock for saved
// blocks chooses between the two.
UserBlockData* BlockManager::GetUserBlockData(int32_t id) { return fallbackBlockData.Get(id); }

// The id is ignored because pooled views are interchangeable; a block gets its identity later,
// from SetBlock. Callers must handle null when the pool is missing or has nothing to give.
BlockActor* BlockManager::GetBlock(int32_t) {
  ObjectPoolManager* pools = ObjectPoolManager::instance();
  BlockSystem::BlockController* view = pools ? pools->GetBlock() : nullptr;
  if (!view) {
    engine::Debug::LogError("No block view: the block pool is missing or empty");
    return nullptr;
  }
  return view->GetComponent<BlockActor>();
}

// Compares addresses without reading through the pointer, so it can be asked before anything else
// about the block is touched.
bool BlockManager::IsOnBoard(const BlockActor* block) const {
  return block && std::find(allBlocks.begin(), allBlocks.end(), block) != allBlocks.end();
}

// ---- prices ----

void BlockManager::AddDiscount(int32_t blockId, int32_t amount) {
  // A first discount for an id starts from the zero that operator[] creates. Amounts add up, and a
  // negative one makes the block dearer.
  int32_t& d = discountDictionary[blockId];
  d = numeric::SaturateToInt32(static_cast<int64_t>(d) + amount);
}

// Takes off the block's own discount first and then the environment's, which is worked out from
// the already reduced price. With cost 100, own discount 20 and an environment discount of 10 for
// 80, the result is 70. The price does not fall below 1, even for null data.
int32_t BlockManager::GetBlockPrice(const UserBlockData* data) {
  const BlockInfoDataRow* row = data ? data->infoData() : nullptr;
  int64_t p = row ? row->cost() : 0;
  if (data) {
    auto it = discountDictionary.find(data->id);
    if (it != discountDictionary.end()) p -= it->second;
  }
  const int32_t base = numeric::SaturateToInt32(p);
  if (const IngameEnvironment* env = IngameEnvironment::instance()) p -= env->GetBlockPriceDiscount(base);
  return std::max<int32_t>(numeric::SaturateToInt32(p), 1);
}

// Values a block in play from its table cost, without discounts, and rounds up: level 3, cost 50
// and weight 0.25 give 37.5, so 38. A null block is worth 0.
int32_t BlockManager::GetBlockPrice(const BlockActor* block, float weight) {
  if (!block) return 0;
  const BlockInfoDataRow* row = block->infoData();
  const float value = static_cast<float>(block->Level()) * static_cast<float>(row ? row->cost() : 0) * weight;
  return numeric::CeilToInt(value);
}

int32_t BlockManager::GetBuyPrice(const UserBlockData* data, int32_t level) {
  const int32_t base = GetBlockPrice(data);
  // ldexp gives 0.5 times 2 to the power of level, so the price doubles per level: base 30 costs
  // 30 at level 1 and 120 at level 3. Clamping the exponent keeps the float finite for extreme
  // levels.
  const float full = std::ldexp(0.5f, std::clamp(level, -64, 64)) * static_cast<float>(base);
  const int32_t fullPrice = numeric::RoundToEven(full);
  const BlockInfoDataRow* row = data ? data->infoData() : nullptr;
  const float share = IngameEnvironment::GetBlockPriceDiscountModifier(row ? row->blockType : BlockType::None);
  // The type discount is a share of the full price and is rounded before subtraction: a share of
  // 0.25 on 120 cuts 30 and leaves 90.
  const int32_t cut = numeric::RoundToEven(share * static_cast<float>(fullPrice));
  return numeric::SaturateToInt32(static_cast<int64_t>(fullPrice) - cut);
}

// ---- entering the board ----

BlockActor* BlockManager::TryBuyBlock(UserBlockData* data, TileBase* tile, int32_t level, bool) {
  GameManager* gm = GameManager::instance();
  TileManager* board = TileManager::instance();
  if (!data || !gm || !board) return nullptr;
  // The price is fixed from the requested level, before a bless can raise it, so the extra level
  // costs nothing. The checks that follow return before silver, blesses or counters have changed.
  const int32_t price = GetBuyPrice(data, level);
  if (gm->Silver() < price) {
    Refuse(1141);
    return nullptr;
  }
  // No tile means the caller leaves the place open, and a random empty one is drawn.
  if (!tile) {
    tile = board->GetRandomEmptyTile();
    if (!tile) {
      Refuse(1001);
      return nullptr;
    }
  }
  if (!tile->isEmpty(true)) {
    Refuse(1071);
    return nullptr;
  }
  // Each purchase uses up one bless, if there is one, in exchange for one level.
  if (gm->blessCount() > 0) {
    gm->SetBlessCount(gm->blessCount() - 1);
    ++level;
  }
  battle_fx::PlaySFX("sfx_slot_pop1");
  gm->SetSilver(numeric::SaturateToInt32(static_cast<int64_t>(gm->Silver()) - price));
  UserDataManager::ReportQuest(QuestConditionType::UseSilver, price, 0);
  int32_t& made = gm->blockMakeCountDic[data->id];
  made = numeric::SaturateToInt32(static_cast<int64_t>(made) + 1);
  const BlockInfoDataRow* row = data->infoData();
  const int32_t cost = row ? row->cost() : 0;
  UserDataManager::ReportQuest(QuestConditionType::MakeBlock, 1, 0);
  UserDataManager::ReportQuest(QuestConditionType::MakeBlockHighCost, 1, cost);
  UserDataManager::ReportQuest(QuestConditionType::MakeBlockLowCost, 1, cost);
  BlockActor* block = GetBlock(data->id);
  if (!block) return nullptr;
  // The block joins the list before SetBlock, so whatever SetBlock runs can already find it among
  // allBlocks.
  allBlocks.push_back(block);
  block->SetBlock(tile, data, level, TeamType::Player);
  // The block's tile is the test of whether SetBlock succeeded. Erase with remove also copes with
  // a block that has already left the list.
  if (block->Tile() != tile) {
    allBlocks.erase(std::remove(allBlocks.begin(), allBlocks.end(), block), allBlocks.end());
    return nullptr;
  }
  return block;
}

// Places a block without price, bless or quest report; the other MakeBlock overloads all end here.
// It returns null if the tile is missing or occupied, or if SetBlock did not take the tile.
BlockActor* BlockManager::MakeBlock(UserBlockData* data, int32_t level, int32_t x, int32_t y, int64_t curHp,
                                    float hpWeight, TeamType team) {
  TileManager* board = TileManager::instance();
  TileBase* tile = board ? board->GetTile(x, y) : nullptr;
  if (!tile || !data) return nullptr;
  if (tile->Block()) {
    Refuse(1071);
    return nullptr;
  }
  BlockActor* block = GetBlock(data->id);
  if (!block) return nullptr;
  allBlocks.push_back(block);
  block->SetBlock(tile, data, level, team);
  if (block->Tile() != tile) {
    allBlocks.erase(std::remove(allBlocks.begin(), allBlocks.end(), block), allBlocks.end());
    return nullptr;
  }
  // Zero in either value means leave the health as SetBlock made it. If both are positive, the
  // ratio is applied last and decides.
  if (curHp > 0) block->SetHP(curHp);
  if (hpWeight > 0.0f) block->SetHPRatio(hpWeight);
  return block;
}

BlockActor* BlockManager::MakeBlock(UserBlockData* data, TileBase* tile, int32_t level) {
  if (!tile) return nullptr;
  return MakeBlock(data, level, tile->indexX, tile->indexY, 0, 0.0f, TeamType::Player);
}

BlockActor* BlockManager::MakeBlock(const UserIngameBlockData& saved) {
  // Collection blocks use the player's own record, while other ids use the manager's fallback
  // record.
  UserBlockData* data =
      IsCollectionBlock(saved.blockId) ? UserDataManager::GetUserBlockData(saved.blockId) : GetUserBlockData(saved.blockId);
  if (!data) {
    engine::Debug::LogError("Saved block without a record: " + std::to_string(saved.blockId));
    return nullptr;
  }
  return MakeBlock(data, saved.level, saved.indexX, saved.indexY, saved.curHp, 0.0f, TeamType::Player);
}

BlockActor* BlockManager::MakeBlock(UserBlockData* data, int32_t level, engine::Vector2 worldPoint, int64_t curHp,
                                    float hpWeight, TeamType team) {
  TileManager* board = TileManager::instance();
  // The point is resolved to a tile first, and a point that hits none makes no block.
  TileBase* tile = board ? board->SelectTile(worldPoint, false) : nullptr;
  if (!tile) return nullptr;
  return MakeBlock(data, level, tile->indexX, tile->indexY, curHp, hpWeight, team);
}

// Enters an enemy on the top row of the given column. If that tile is taken, no new block appears:
// an enemy there gains a level, a player's block is killed, and null is returned in both cases.
BlockActor* BlockManager::MakeEnemyBlock(const WaveEnemyDataRow* entry, int32_t column, int32_t bonusLevel) {
  EnemyManager* enemies = EnemyManager::instance();
  TileManager* board = TileManager::instance();
  if (!entry || !enemies || !board) return nullptr;
  UserBlockData* data = enemies->GetEnemyBlockData();
  TileBase* tile = board->GetTile(column, board->tileLengthY - 1);
  if (!tile) return nullptr;
  if (BlockActor* occupant = tile->Block()) {
    if (occupant->Team() == TeamType::Enemy)
      occupant->LevelUp(1);
    else
      occupant->Dead(true);
    return nullptr;
  }
  // Tested after the occupant is dealt with, so a taken tile has its effect even when there is no
  // enemy record.
  if (!data) return nullptr;
  BlockActor* block = GetBlock(data->id);
  if (!block) return nullptr;
  allBlocks.push_back(block);
  if (BattleView* ui = BattleView::instance()) ui->ShowNewBlockNoti(data);
  // Summed in 64 bits and then saturated: an entry of level 2 with bonus 3 enters at level 6.
  const int64_t level = static_cast<int64_t>(bonusLevel) + entry->level() + 1;
  block->SetBlock(tile, data, numeric::SaturateToInt32(level), TeamType::Enemy);
  if (block->Tile() != tile) {
    allBlocks.erase(std::remove(allBlocks.begin(), allBlocks.end(), block), allBlocks.end());
    return nullptr;
  }
  // The wave-start pass reaches blocks that are on the board when it begins, so this newcomer gets
  // its call directly.
  block->OnWaveStart();
  battle_fx::ShowEffect(EffectType::EnemyPos, block->blockPosition() + engine::Vector3{0.0f, 0.0f, -1.0f});
  return block;
}

// ---- the pointer ----

engine::Vector2 BlockManager::PointerWorld(engine::Vector2 screen) const {
  CameraController* cam = CameraController::instance();
  // The controller's camera is preferred over the main one. With no camera at all, the screen
  // position is returned unconverted.
  engine::Camera* camera = cam && cam->mainCamera ? cam->mainCamera : engine::Camera::main();
  if (!camera) return screen;
  const engine::Vector3 w = camera->ScreenToWorldPoint({screen.x, screen.y, 0.0f});
  return {w.x, w.y};
}

// Asked before a pick-up starts. A drag already under way is not interrupted by a popup.
bool BlockManager::PopupShowing() const {
  if (const BattleView* ui = BattleView::instance()) {
    if (ui->IsBoardCovered()) return true;
  }
  return shell::IsMessageOpen();
}

// Where several blocks contain the point, the one longest in the list wins. The held block is not
// excluded, which Drop has to allow for.
BlockActor* BlockManager::SelectBlock(engine::Vector2 worldPoint) {
  for (BlockActor* b : allBlocks)
    if (b->Team() == TeamType::Player && b->IsSelectable && IngameLogic::Contains(b, worldPoint)) return b;
  return nullptr;
}

// Also true when nothing is held, so callers that care test selectedBlock first. The board test
// comes before the calls on the block, so its state is read once it is known to be listed.
bool BlockManager::HeldBlockGone() const {
  const BlockActor* held = selectedBlock.Get();
  return !held || !IsOnBoard(held) || held->Team() != TeamType::Player || held->NowPull() || held->IsDead();
}

// Works as a two-state machine: with nothing held it waits for a press, and with a block held it
// follows the pointer until release. Nothing happens once the game shows its result.
void BlockManager::Update() {
  GameManager* gm = GameManager::instance();
  if (gm && gm->gameState == GameState::Result) return;
  // The held block can die, be pulled or leave between frames. The drag then ends without moving
  // it back, before its state is used further.
  if (selectedBlock.Get() && HeldBlockGone()) {
    EndDrag(false);
    return;
  }
  // Nothing held: only a touch or a click that begins now matters.
  if (!selectedBlock.Get() && engine::Input::touchCount() == 0 && !engine::Input::GetMouseButtonDown(0)) return;
  const InputTouch::TestTouch touch = InputTouch::GetTouch(0);
  if (!selectedBlock.Get()) {
    if (touch.phase == engine::TouchPhase::Began && !PopupShowing()) PickUp(PointerWorld(touch.position));
    return;
  }
  const engine::Vector2 p = PointerWorld(touch.position);
  if (touch.phase == engine::TouchPhase::Ended) {
    Drop(p);
    return;
  }
  if (BattleView* ui = BattleView::instance()) {
    // Refreshed each frame of the drag, so the sell area reacts as the pointer enters and leaves
    // it.
    if (ui->SellGroupContains(p.x, p.y))
      ui->SellGroupImpact(selectedBlock.Get());
    else
      ui->SellGroupEmpty();
  }
}

// Starts a drag and changes shared state: the sub time scale, the view's drag mode, the sell group
// and the board tint. Drop and EndDrag each have to undo all four.
BlockActor* BlockManager::PickUp(engine::Vector2 worldPoint) {
  BattleView* ui = BattleView::instance();
  BlockActor* block = SelectBlock(worldPoint);
  if (block && block->IsMovable()) {
    selectedBlock = block;
    TimeScaleManager::SetSubTimeScale(drag_sub_time_scale);
    if (BlockSystem::BlockController* c = block->Controller()) c->StartDrag();  // the view follows the pointer
    if (ui) ui->ShowSellGroup(block);
    MergeableBlockVisible(block, true);
    if (ui) ui->HideBlockDetail();
    return block;
  }
  // A press on an empty spot or an unmovable block lands here, clearing the selection and closing
  // the detail panel.
  selectedBlock.Reset();
  if (ui) ui->HideBlockDetail();
  return nullptr;
}

// Settles a drag in a fixed order. Without a block under the pointer it tries a move, then a sale,
// then the way home; on another block it tries a merge, then a swap, then the way home.
void BlockManager::Drop(engine::Vector2 p) {
  BlockActor* s = selectedBlock.Get();
  if (!s) return;
  if (HeldBlockGone()) {
    EndDrag(false);
    return;
  }
  TimeScaleManager::SetSubTimeScale(1.0f);
  if (BlockSystem::BlockController* c = s->Controller()) c->StopDrag();
  // Done while s still has its id and level, since it may be sold or merged away further down.
  MergeableBlockVisible(s, false);
  BattleView* ui = BattleView::instance();
  TileManager* board = TileManager::instance();
  // This can be s itself. The merge is then skipped and the remaining branches lead s back to its
  // own tile.
  BlockActor* b = SelectBlock(p);
  TileBase* own = s->Tile();
  // Stays as the feedback for a drop that sends the block home; the successful outcomes replace
  // it.
  HapticTypes haptic = HapticTypes::RigidImpact;
  if (!b) {
    TileBase* t = board ? board->SelectTile(p, true) : nullptr;
    if (t && IngameLogic::CheckMoveableTile(t, true, s->CanMoveOutsideOfLand)) {
      s->MoveBlock(t, false, false);
      haptic = HapticTypes::MediumImpact;
    } else if (ui && ui->SellGroupContains(p.x, p.y)) {
      // The selection is released first, because SellBlock removes the block from play.
      selectedBlock.Reset();
      SellBlock(s);
      haptic = HapticTypes::Success;
    } else if (own) {
      s->MoveBlock(own, false, false);
    }
  } else if (b != s && b->Merge(s)) {
    // The block under the pointer has absorbed s and keeps its place, so s is the one that leaves.
    selectedBlock.Reset();
    s->RemoveBlock();
    haptic = HapticTypes::SoftImpact;
  } else if (!IngameLogic::CheckMoveableTile(b->Tile(), false, s->CanMoveOutsideOfLand)) {
    if (own) s->MoveBlock(own, false, false);
  } else if (own && IngameLogic::CheckMoveableTile(own, false, b->CanMoveOutsideOfLand)) {
    // A swap needs both blocks to be allowed on each other's tile. The target is stored before the
    // first move, because after it b's tile may no longer be the one it started on.
    TileBase* target = b->Tile();
    s->MoveBlock(target, false, true);
    b->MoveBlock(own, false, true);
    haptic = HapticTypes::MediumImpact;
  } else if (own) {
    s->MoveBlock(own, false, false);
  }
  HapticWrapper::Haptic(haptic);
  if (ui) ui->HideSellGroup();
  selectedBlock.Reset();
}

// Ends a drag that did not finish in a drop. With moveBack the block returns to its tile, provided
// it is alive and still has one.
void BlockManager::EndDrag(bool moveBack) {
  BlockActor* held = selectedBlock.Get();
  selectedBlock.Reset();
  TimeScaleManager::SetSubTimeScale(1.0f);
  if (BlockSystem::BlockController* c = held ? held->Controller() : nullptr) c->StopDrag();
  if (held && moveBack && !held->IsDead() && held->Tile()) held->MoveBlock(held->Tile(), false, false);
  if (BattleView* ui = BattleView::instance(); ui) ui->HideSellGroup();
  // When hiding, id and level are not used and each visited block turns white. This form works
  // even if the held block no longer exists.
  MergeableBlockVisible(0, 0, false, false);
}

void BlockManager::CancelDrag() {
  if (!selectedBlock.Get()) return;
  // The argument is evaluated before EndDrag clears the selection, so a block that is still in
  // play goes home and one that is gone is left alone.
  EndDrag(!HeldBlockGone());
}

void BlockManager::SellBlock(BlockActor* block) {
  if (!block) return;
  GameManager* gm = GameManager::instance();
  // The sale value rises with level and is capped: with a maximum of 30, a computed 38 pays 30.
  const int32_t money = std::min(GetBlockPrice(block, ConfigData::ingameBlockSellPriceWeight),
                                 ConfigData::ingameBlockSellPriceMax);
  if (gm) gm->SetSilver(numeric::SaturateToInt32(static_cast<int64_t>(gm->Silver()) + money));
  if (BattleView* ui = BattleView::instance())
    ui->ShowMoneyGain(money, block->blockPosition2D() + engine::Vector2{0.0f, 0.1f}, 2.0f);
  // Comes last, because the money display above still needs the block's position.
  block->RemoveBlock();
}

void BlockManager::MergeableBlockVisible(BlockActor* block, bool visible) {
  if (!block) return;
  // A block at its merge cap sets the flag, so no block is highlighted as a partner for it.
  MergeableBlockVisible(block->ID(), block->Level(), block->Level() >= block->MaxLevelByMerge, visible);
}

void BlockManager::MergeableBlockVisible(int32_t id, int32_t level, bool isMaxLevel, bool visible) {
  if (sprDarkfield) {
    // Without this, a fade-out still running from the last drag could complete and switch the
    // field off during a new drag.
    engine::Tweens::Kill(sprDarkfield);
    engine::SpriteRenderer* field = sprDarkfield;
    auto get = [field] { return field->color(); };
    auto set = [field](engine::Color c) { field->SetColor(c); };
    if (visible) {
      field->gameObject()->SetActive(true);
      engine::Color c = field->color();
      c.a = 0.0f;
      field->SetColor(c);
      engine::Tweens::ToAlpha(field, get, set, 0.1f, 0.2f).SetTarget(field).SetUpdate(true).SetPresentation();
    } else {
      // The renderer may be gone by the time the fade completes, so the callback holds a Ref and
      // checks it.
      engine::Ref<engine::SpriteRenderer> ref(field);
      engine::Tweens::ToAlpha(field, get, set, 0.0f, 0.2f).SetTarget(field).SetUpdate(true).SetPresentation().OnComplete([ref] {
        if (engine::SpriteRenderer* f = ref.Get()) f->gameObject()->SetActive(false);
      });
    }
  }
  const engine::Color white = engine::Color::white();
  const engine::Color grey{0.65f, 0.65f, 0.65f, 1.0f};
  Backward([&](BlockActor* b) {
    BlockSystem::BlockController* c = b->Controller();
    if (!c) return;
    // During a drag, player blocks with the same id and level stay white and the rest turn grey.
    // Dragging a level 2 block with id 7 keeps the level 2 blocks with id 7 lit, itself included.
    const bool lit = !visible || (b->Team() == TeamType::Player && b->ID() == id && b->Level() == level && !isMaxLevel);
    c->SetBlockColor(lit ? white : grey, 0.2f);
  });
}

// ---- the dead-block list ----

void BlockManager::AddDeadBlock(BlockActor* block) {
  if (!block || block->ID() >= non_collection_id_start) return;
  deadBlockList.emplace_back(block->ID(), block->Level());
  // Sorted by rising level, with equal levels in order of death: deaths at levels 3, 1, 2, 1
  // become 1, 1, 2, 3. Both ReviveBlock forms take the front, so the lowest level that died first
  // returns first.
  std::stable_sort(deadBlockList.begin(), deadBlockList.end(),
                   [](const BlockSystem::DeadBlockInfo& a, const BlockSystem::DeadBlockInfo& b) { return a.level < b.level; });
  HapticWrapper::Haptic(HapticTypes::MediumImpact);
}

// Saved entries are appended in the order given, without the id filter, the sort or the haptic.
void BlockManager::AddDeadBlock(const UserIngameDeadBlockData& saved) { deadBlockList.emplace_back(saved.id, saved.level); }

void BlockManager::RemoveDeadBlock(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(deadBlockList.size())) return;
  deadBlockList.erase(deadBlockList.begin() + index);
}

BlockActor* BlockManager::ReviveBlock() {
  if (deadBlockList.empty()) return nullptr;
  const BlockSystem::DeadBlockInfo e = deadBlockList.front();
  if (e.level <= 0) {
    engine::Debug::LogError("죽은블럭 레벨이 0임.");
    return nullptr;
  }
  TileManager* board = TileManager::instance();
  if (!board) return nullptr;
  // Two searches are tried for a place. If both fail, the entry stays in the list and can be
  // revived later.
  TileBase* tile = board->GetRandomEmptyTile();
  if (!tile) tile = board->GetRandomEmptyGroundTile();
  if (!tile) return nullptr;
  BlockActor* block = MakeBlock(UserDataManager::GetUserBlockData(e.id), e.level, tile->indexX, tile->indexY, 0,
                                ConfigData::reviveHpWeight, TeamType::Player);
  RemoveDeadBlock(0);
  return block;
}

void BlockManager::ReviveBlock(engine::Vector2 worldPoint) {
  if (deadBlockList.empty()) return;
  const BlockSystem::DeadBlockInfo e = deadBlockList.front();
  if (e.level <= 0) return;
  TileManager* board = TileManager::instance();
  TileBase* tile = board ? board->SelectTile(worldPoint, true) : nullptr;
  // A refused tile returns before the list is touched, so the player can choose another spot.
  if (!tile || tile->type != TileType::Possession) {
    if (BattleView* ui = BattleView::instance()) ui->ShowToast(1071);
    HapticWrapper::Haptic(HapticTypes::RigidImpact);
    return;
  }
  BlockActor* occupant = tile->Block();
  if (!occupant) {
    // The zero ratio leaves health as SetBlock made it, unlike the other form, which passes
    // reviveHpWeight.
    MakeBlock(UserDataManager::GetUserBlockData(e.id), e.level, tile->indexX, tile->indexY, 0, 0.0f, TeamType::Player);
  } else if (occupant->ID() == e.id && occupant->Level() == e.level) {
    // The dead block has no actor to merge with, so the matching occupant is passed as its own
    // partner.
    occupant->Merge(occupant);
  } else if (BattleView* ui = BattleView::instance()) {
    ui->ShowToast(1005);
  }
  RemoveDeadBlock(0);
}

// ---- leaving the board ----

void BlockManager::RemoveBlock(BlockActor* block) {
  auto it = std::find(allBlocks.begin(), allBlocks.end(), block);
  // A second call for the same block stops here, so its view is not returned to the pool twice.
  if (it == allBlocks.end()) return;
  allBlocks.erase(it);
  // The block is already out of the list, so teammates that react to these calls count the board
  // without it. The view goes back last, after the team has been read.
  OnBlockCompositionChanged(block->Team());
  OnBlockPlacementChanged(block->Team());
  if (ObjectPoolManager* pools = ObjectPoolManager::instance())
    if (BlockSystem::BlockController* view = block->Controller()) pools->ReturnBlock(view);
}

void BlockManager::Dispose() {
  while (!allBlocks.empty()) {
    const size_t before = allBlocks.size();
    BlockActor* block = allBlocks.back();
    block->RemoveBlock();
    // RemoveBlock is expected to shorten the list. If it does not, dropping the entry here
    // guarantees that the loop ends.
    if (allBlocks.size() == before) allBlocks.pop_back();
  }
}

// ---- passes ----

// Passes walk a copy of the list taken when they start: a block that left the board during the
// pass (a block off the board is inactive; its view re-enters the pool only at the next frame) is
// skipped, and one that entered is not visited.
const std::vector<BlockActor*>& BlockManager::BeginPass() {
  // A visit may start another pass, so each nesting depth has its own list, kept for reuse. An
  // outer pass still walks its list while a nested one adds another, so passLists_ must be a
  // container whose growth keeps references to its elements valid.
  if (passDepth_ == passLists_.size()) passLists_.emplace_back();
  std::vector<BlockActor*>& list = passLists_[passDepth_++];
  list.assign(allBlocks.begin(), allBlocks.end());
  return list;
}

// Visits the newest block first. The local End object closes the pass in its destructor, so the
// depth stays right even when a visit throws, as UpdateAllBlock allows for.
template <class F>
void BlockManager::Backward(F&& visit) {
  const std::vector<BlockActor*>& blocks = BeginPass();
  struct End {
    BlockManager* manager;
    ~End() { manager->EndPass(); }
  } end{this};
  for (size_t i = blocks.size(); i-- > 0;)
    if (blocks[i]->gameObject()->activeSelf()) visit(blocks[i]);
}

template <class F>
void BlockManager::Forward(F&& visit) {
  const std::vector<BlockActor*>& blocks = BeginPass();
  struct End {
    BlockManager* manager;
    ~End() { manager->EndPass(); }
  } end{this};
  // Activity is tested at the moment of the visit, not when the copy was taken, so blocks removed
  // by earlier visits drop out.
  for (BlockActor* b : blocks)
    if (b->gameObject()->activeSelf()) visit(b);
}

// Goes row by row from y 0. Enemies enter on the top row, so those in the lowest rows move before
// those behind them. Column entries beyond the board's width are skipped.
void BlockManager::MoveAllEnemyBlock() {
  TileManager* board = TileManager::instance();
  EnemyManager* enemies = EnemyManager::instance();
  if (board && enemies) {
    for (int32_t y = 0; y < board->tileLengthY; ++y)
      for (int32_t x : enemy_move_x_order) {
        if (x >= board->tileLengthX) continue;
        BlockActor* b = board->Item(x, y) ? board->Item(x, y)->Block() : nullptr;
        if (b && !b->IsDead() && b->Team() == TeamType::Enemy) enemies->EnemyMove(b);
      }
  }
  OnAfterEnemyMove();
}

void BlockManager::OnAfterEnemyMove() {
  Forward([](BlockActor* b) { b->OnAfterEnemyMove(); });
}

// Runs two passes: blocks act first, then status effects progress for all, including those that
// could not act. Each pass has its own try, so a failure in the actions abandons the rest of that
// pass but not the second one.
void BlockManager::UpdateAllBlock() {
  try {
    Backward([](BlockActor* b) {
      if (!b->CheckActionable()) return;
      b->TurnAction();
      b->RaiseInfoChanged();
    });
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("Block action failed: ") + e.what());
  }
  try {
    Backward([](BlockActor* b) {
      // Cleared before the effects progress, so a true value afterwards was set during this turn.
      // The effects can also kill, hence the death check below.
      b->poisoned = false;
      b->ProgressStatusEffects();
      if (!b->IsDead()) {
        b->UpdateAura();
        b->UpdateBonusAttackInfo();
      }
    });
    if (Global::currentGameMode == GameMode::Stage) {
      CheckTutorial(TutorialType::DefendEnemy, 19, TeamType::Enemy, -1);
      CheckTutorial(TutorialType::Boss, 19, TeamType::Enemy, 2);
      CheckTutorial(TutorialType::Archer, 4, TeamType::Player, -1);
      CheckTutorial(TutorialType::Merchant, GameManager::trader_block_id, TeamType::Player, -1);
    }
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("Block status effects failed: ") + e.what());
  }
}

// The level bound is exclusive: -1 accepts level 0 and up, while 2 asks for at least 3. The block
// must stand in rows 0 to 4, and the newest match is used.
void BlockManager::CheckTutorial(TutorialType step, int32_t id, TeamType team, int32_t level) {
  if (!UserDataManager::CheckNeedTutorial(step)) return;
  BlockActor* found = nullptr;
  for (size_t i = allBlocks.size(); i-- > 0;) {
    BlockActor* b = allBlocks[i];
    const TileBase* tile = b->Tile();
    if (b->Team() == team && b->ID() == id && b->Level() > level && tile && tile->indexY < 5) {
      found = b;
      break;
    }
  }
  if (!found) return;
  BattleView* ui = BattleView::instance();
  if (ui) ui->Pause(true);
  if (step == TutorialType::DefendEnemy) PelorinReporter::ReportTutorial(501, "阻止敌人接近指挥官");
  BattleScenarioView* scenario = BattleScenarioView::instance();
  // With no scenario view nothing would call the end callback, so the step is marked done and the
  // pause lifted at once.
  if (!scenario) {
    UserDataManager::ClearTutorial(step, true);
    if (ui) ui->Pause(false);
    return;
  }
  const engine::Vector3 at = found->blockPosition();
  // The view is looked up again when the callback runs, because the one paused here may be gone by
  // then.
  scenario->SetBlock(true).SetDim(at, 85.0f, 85.0f, 0.5f).SetEndCallback([] {
    if (BattleView* screen = BattleView::instance()) screen->Pause(false);
  });
  scenario->SetTalkbox(step, at);
}

void BlockManager::WaveStartActionAllBlock() {
  Backward([](BlockActor* b) { b->OnWaveStart(); });
}

void BlockManager::WaveEndActionAllBlock() {
  Backward([](BlockActor* b) {
    // The view is reset before OnWaveEnd, so anything OnWaveEnd shows is not wiped by the reset.
    if (BlockSystem::BlockController* c = b->Controller()) c->ResetAll();
    b->OnWaveEnd();
  });
}

void BlockManager::RestoreAllBlock() {
  float w = ConfigData::restoreHpWeight;
  if (UserBuildingData* hospital = UserDataManager::GetUserBuildingData(BuildingType::Hospital))
    w += hospital->effectValue();
  // Written as a negation so that NaN is turned away too. With no weight, status effects stay as
  // well.
  if (!(w > 0.0f)) return;
  Backward([w](BlockActor* b) {
    b->RemoveAllStatusEffects();
    // The heal is cut to a whole number: 0.25 of 250 is 62.5 and heals 62.
    b->ApplyHeal(numeric::TruncToInt32(w * static_cast<float>(b->MaxHP())), nullptr);
  });
}

void BlockManager::GetArtifactActionAllBlock() {
  Backward([](BlockActor* b) { b->OnGetArtifact(); });
}

void BlockManager::OnAfterCommanderActiveExecute() {
  Backward([](BlockActor* b) {
    if (b->Team() == TeamType::Player) b->AfterCommanderActiveExecute();
  });
}

// Enemies listed in exceptEnemySet die instead of gaining a level.
void BlockManager::EnemyLevelUp() {
  Backward([](BlockActor* b) {
    if (b->Team() != TeamType::Enemy) return;
    if (ConfigData::exceptEnemySet.count(b->ID()))
      b->Dead(true);
    else
      b->LevelUp(1);
  });
}

// Raises blocks of both teams to a minimum level: for 4, a level 2 block gains 2 and a level 5
// block is untouched.
void BlockManager::SetBlockMakeLevelAllBlock(int32_t level) {
  Backward([level](BlockActor* b) {
    if (b->Level() < level) b->LevelUp(level - b->Level());
  });
}

void BlockManager::OnBlockCompositionChanged(TeamType team) {
  Forward([team](BlockActor* b) {
    if (b->Team() == team) b->OnBlockCompositionChanged();
  });
}

void BlockManager::OnBlockPlacementChanged(TeamType team) {
  Forward([team](BlockActor* b) {
    if (b->Team() == team) b->OnBlockPositionModified();
  });
}

// Arranges one to five items around center; other counts change nothing. With size 40 and count 3
// the offsets are (0, 20), (30, -20) and (-30, -20).
void BlockManager::UnitPosSorting(const std::vector<engine::ui::RectTransform*>& list, engine::Vector2 center,
                                  float size, int32_t count) {
  const float s = size;
  const float a = 0.75f * s;
  const float c = 0.5f * s;
  std::vector<engine::Vector2> at;
  switch (count) {
    case 1: at = {{0, 0}}; break;
    case 2: at = {{a, 0}, {-a, 0}}; break;
    case 3: at = {{0, c}, {a, -c}, {-a, -c}}; break;
    case 4: at = {{a, c}, {-a, c}, {a, -c}, {-a, -c}}; break;
    case 5: at = {{s, a}, {-s, a}, {0, 0}, {s, -a}, {-s, -a}}; break;
    default: return;
  }
  // A list that is too short is left wholly untouched. Extra entries keep their position, and a
  // null entry leaves its slot empty.
  if (list.size() < at.size()) return;
  for (size_t i = 0; i < at.size(); ++i)
    if (list[i]) list[i]->SetAnchoredPosition(center + at[i]);
}

// First half of a pair: HPRatioToCachedHPRatio later returns blocks to the ratio stored here. Both
// skip blocks without health.
void BlockManager::CacheHPRatio() {
  Forward([](BlockActor* b) {
    if (b->HP() > 0) b->CacheHPRatio();
  });
}

void BlockManager::HPRatioToCachedHPRatio() {
  Forward([](BlockActor* b) {
    if (b->HP() > 0) b->HPRatioToCachedHPRatio();
  });
}

// ---- counts ----

int32_t BlockManager::GetAllyBlockCount() const {
  return static_cast<int32_t>(
      std::count_if(allBlocks.begin(), allBlocks.end(), [](const BlockActor* b) { return b->Team() == TeamType::Player; }));
}

int32_t BlockManager::GetEnemyCount() const {
  return static_cast<int32_t>(
      std::count_if(allBlocks.begin(), allBlocks.end(), [](const BlockActor* b) { return b->Team() == TeamType::Enemy; }));
}

int32_t BlockManager::GetBlockIdCount(int32_t id, int32_t level, TeamType team) const {
  return static_cast<int32_t>(std::count_if(allBlocks.begin(), allBlocks.end(), [&](const BlockActor* b) {
    // A level of zero or less matches any level.
    return b->Team() == team && b->ID() == id && (level <= 0 || b->Level() == level);
  }));
}

// Looks at the player's deck, whether or not those blocks are in play. CheckBlockTypeInField looks
// at the board, for both teams.
bool BlockManager::CheckBlockTypeInDeck(BlockType type) const {
  UserData* u = UserDataManager::userData();
  if (!u) return false;
  for (int32_t id : u->currentDeck()) {
    if (id <= 0) continue;
    const UserBlockData* data = UserDataManager::GetUserBlockData(id);
    const BlockInfoDataRow* row = data ? data->infoData() : nullptr;
    if (row && row->blockType == type) return true;
  }
  return false;
}

bool BlockManager::CheckBlockTypeInField(BlockType type) const {
  return std::any_of(allBlocks.begin(), allBlocks.end(), [type](const BlockActor* b) { return b->BlockType() == type; });
}

// Returns a reference to one shared list that the next call refills, even for the other team. Copy
// it to keep the result or to change the board while walking it.
std::vector<BlockActor*>& BlockManager::GetBlocks(TeamType team) {
  cachedBlockList.clear();
  for (BlockActor* b : allBlocks)
    if (b->Team() == team) cachedBlockList.push_back(b);
  return cachedBlockList;
}

// ---- BlockCount ----

float BlockCount::GetValue() const {
  const BlockManager* manager = BlockManager::instance();
  // Counts the player's blocks alone, and gives 0 while no manager exists.
  return manager ? static_cast<float>(manager->GetAllyBlockCount()) : 0.0f;
}

BH_DEFINITION(BlockCount);
