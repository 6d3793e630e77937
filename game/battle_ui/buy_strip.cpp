/*
 * Runs the press, hold, drag and drop of the strip's buttons. A press raises buttonDown and hands
 * the strip's two static callbacks to the pressed button; leaving the strip raises buttonExit and
 * brings out the drag figure, and coming back lowers both flags. The release reads the flags to
 * choose between a tap purchase, a drop on the board and a plain refresh. SetInfo caches the price
 * that the later silver checks and the merge purchase use, so a slot needs it before a press and
 * again after each purchase.
 */
#include "game/battle_ui/buy_strip.h"

#include <string>

#include "engine/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/battle/game_manager.h"
#include "game/battle/tile_base.h"
#include "game/battle/tile_manager.h"
#include "game/battle/time_scale_manager.h"
#include "game/battle_ui/battle_ui_util.h"
#include "game/battle_ui/ui_manager_ingame.h"
#include "game/collection_ui/item_block.h"
#include "game/data/config_data.h"
#include "game/data/rows.h"
#include "game/framework/asset_loader.h"
#include "game/framework/assets.h"
#include "game/framework/my_util.h"
#include "game/framework/numeric.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/haptic_wrapper.h"
#include "game/ui_kit/ui_build.h"
#include "game/units/block_actor.h"
#include "game/units/block_manager.h"

using engine::Ease;
using engine::Tweens;
namespace ui = engine::ui;
using BlockSystem::BlockActor;

namespace {

const engine::Color kPriceShort(121 / 255.0f, 34 / 255.0f, 34 / 255.0f, 1.0f);
const engine::Color kBlessLevel(112 / 255.0f, 1.0f, 0.0f, 1.0f);
const engine::Color kPricePlate(0.93f, 0.9f, 0.84f, 1.0f);

void RefuseShortSilver() {
  if (UIManager_Ingame* screen = UIManager_Ingame::instance()) screen->ShowToast(1141);
  uibuild::PlaySfx("sfx_ui_btn_disable2");
  HapticWrapper::Haptic(HapticTypes::RigidImpact);
}

// Gives zero without a game manager, so a slot with a positive price then counts as short of
// silver.
int32_t RunSilver() {
  const GameManager* gm = GameManager::instance();
  return gm ? gm->Silver() : 0;
}

// Drops the depth of the converted point, as tiles are looked up by x and y alone. Without a
// battle camera the screen point comes back unconverted.
engine::Vector2 PointerWorld(engine::Vector2 screen) {
  engine::Camera* cam = battleui::BattleCamera();
  if (!cam) return screen;
  const engine::Vector3 w = cam->ScreenToWorldPoint({screen.x, screen.y, 0.0f});
  return {w.x, w.y};
}

}  // namespace

// ---- UIBuyBlock ----

int32_t UIBuyBlock::bonusLevel() {
  // The fallback is level 1, which keeps the level - 1 arithmetic in SetInfo at zero.
  const GameManager* gm = GameManager::instance();
  return gm ? gm->blockBonusLevel() : 1;
}

int32_t UIBuyBlock::BuyLevel() {
  const GameManager* gm = GameManager::instance();
  // Several pending charges still add a single level. The price and TryBuyBlock are given
  // bonusLevel() instead, so this value serves the slot's display, the drag figure and the level
  // match of a merge drop.
  return bonusLevel() + (gm && gm->blessCount() > 0 ? 1 : 0);
}

// Records where each icon was laid out, for SetInfo to restore. The list is cleared first so that
// a second run doesn't double it, and its indexes match imgIconList only while that list holds no
// null icon.
void UIBuyBlock::Awake() {
  anchoredPositionList.clear();
  for (auto& img : imgIconList)
    if (ui::Image* i = img.Get()) anchoredPositionList.push_back(i->rectTransform()->anchoredPosition());
}

void UIBuyBlock::SetInfo(UserBlockData* data) {
  cachedData = data;
  // A null entry is remembered but leaves the widgets as they were; the purchase paths test
  // cachedData before they buy.
  if (!data) return;
  BlockManager* blocks = BlockManager::instance();
  price = blocks ? blocks->GetBuyPrice(data, bonusLevel()) : 0;
  const GameManager* gm = GameManager::instance();
  const bool bless = gm && gm->blessCount() > 0;
  const int32_t level = BuyLevel();
  if (txtLevel) txtLevel->SetColor(bless ? kBlessLevel : engine::Color::white());
  // Levels are grouped in tiers of blockTierUnit. With a unit of 3, level 5 gives tier (5 - 1) / 3
  // = 1 for the sprite and group (5 - 1) % 3 = 1, the one with two icons. A unit of 0 would divide
  // by zero, hence the tests.
  const int32_t u = ConfigData::blockTierUnit;
  const int32_t tier = u > 0 ? (level - 1) / u : 0;
  const engine::Sprite unit = Assets::GetBlockUnitSprite(data->id, tier);
  for (size_t i = 0; i < imgIconList.size(); ++i) {
    ui::Image* img = imgIconList[i].Get();
    if (!img) continue;
    img->SetSprite(unit);
    // The pivot from pivotList replaces the one set here. The recorded position is written last,
    // so each refresh ends at the laid-out spot whatever the pivot steps did to it.
    MyUtill::SetPivot(img);
    if (pivotList) img->rectTransform()->SetPivot(pivotList->GetPivot(unit));
    if (i < anchoredPositionList.size()) img->rectTransform()->SetAnchoredPosition(anchoredPositionList[i]);
  }
  const int32_t shown = u > 0 ? (level - 1) % u : level - 1;
  for (size_t i = 0; i < goUnitList.size(); ++i)
    if (engine::GameObject* g = goUnitList[i].Get()) g->SetActive(static_cast<int32_t>(i) == shown);
  const BlockInfoDataRow* row = data->infoData();
  if (imgBg) imgBg->SetColor(Assets::GetAbilityBgColor(row ? row->blockType : BlockType::None));
  if (txtPrice) txtPrice->SetText(std::to_string(price));
  if (txtLevel) txtLevel->SetText(std::to_string(level));
  const bool shortOfSilver = RunSilver() < price;
  if (txtPrice) txtPrice->SetColor(shortOfSilver ? kPriceShort : engine::Color::white());
  if (goDim) goDim->SetActive(shortOfSilver);
}

void UIBuyBlock::OnPress() {
  if (ui::RectTransform* body = rtBody.Get()) {
    // Ends a bounce still running from an earlier touch, so that two tweens don't drive the same
    // scale.
    Tweens::Kill(static_cast<engine::Transform*>(body));
    Tweens::Scale(body, 1.25f, 0.1f);
  }
  buttonDown = true;
  buttonExit = false;
  StartInfoProcess();
  // There is one pair of callbacks for the whole strip, so the latest press takes it over. The
  // closures hold a Ref and test it because the button may be gone when the finger crosses the
  // edge.
  engine::Ref<UIBuyBlock> self(this);
  UIBuyBlockGroup::OnPointerEnterCallback = [self] {
    if (UIBuyBlock* b = self.Get()) b->EnterCallback();
  };
  UIBuyBlockGroup::OnPointerExitCallback = [self] {
    if (UIBuyBlock* b = self.Get()) b->ExitCallback();
  };
}

void UIBuyBlock::StartInfoProcess() {
  // Stops an earlier wait, so that a new press gets its full hold time and two waits can't both
  // open the card.
  if (infoProcess) StopCoroutine(infoProcess);
  infoProcess = StartCoroutine(CoInfoProcess());
}

void UIBuyBlock::StopInfoProcess() {
  if (infoProcess) StopCoroutine(infoProcess);
  infoProcess.Reset();
}

engine::Routine UIBuyBlock::CoInfoProcess() {
  float left = hold_seconds;
  while (left > 0.0f) {
    co_await engine::NextFrame{};
    // Unscaled time keeps the hold at the same length for the finger while the game runs slowed or
    // paused.
    left -= engine::Time::unscaledDeltaTime();
  }
  // The routine is about to end by itself, so its handle is cleared and the StopInfoProcess of the
  // coming release finds nothing to stop.
  infoProcess.Reset();
  // Lowers buttonDown before the card opens, so that lifting the finger afterwards refreshes the
  // slot instead of buying.
  CancelDrag();
  Impact();
  HapticWrapper::Haptic(HapticTypes::Success);
  if (UIManager_Ingame* screen = UIManager_Ingame::instance()) screen->ShowBlockInfo(cachedData);
}

void UIBuyBlock::ExitCallback() {
  // Leaving the strip ends the hold even when no drag follows, so the card can't open in the
  // middle of a drag.
  StopInfoProcess();
  if (!buttonDown || buttonExit) return;
  Impact();
  if (RunSilver() < price) {
    RefuseShortSilver();
    // The press ends here: with buttonDown low, coming back does nothing and the release just
    // refreshes the slot.
    buttonDown = false;
    return;
  }
  HapticWrapper::Haptic(HapticTypes::Selection);
  buttonExit = true;
  UIManager_Ingame* screen = UIManager_Ingame::instance();
  // The figure carries the blessed level, the same one the drop compares with its target, so the
  // highlighted blocks are looked up by the level OnRelease will ask for.
  if (screen && screen->dragBlock && cachedData) screen->dragBlock->StartDrag(cachedData->id, BuyLevel());
}

void UIBuyBlock::EnterCallback() {
  if (!buttonDown || !buttonExit) return;
  Impact();
  // Both flags fall, so the rest of this touch is dead: leaving again starts no new drag and the
  // release buys nothing.
  buttonDown = false;
  buttonExit = false;
  if (UIManager_Ingame* screen = UIManager_Ingame::instance(); screen && screen->dragBlock)
    screen->dragBlock->StopDrag();
  HapticWrapper::Haptic(HapticTypes::SoftImpact);
}

void UIBuyBlock::CancelDrag() {
  buttonDown = false;
  buttonExit = false;
  if (UIManager_Ingame* screen = UIManager_Ingame::instance(); screen && screen->dragBlock)
    screen->dragBlock->StopDrag();
}

void UIBuyBlock::Impact() {
  ui::RectTransform* body = rtBody.Get();
  if (!body) return;
  Tweens::Kill(static_cast<engine::Transform*>(body));
  // The scale is set outright before the tween, so the bounce starts at 1.25 even when the press
  // had not finished growing the button.
  body->SetLocalScale({1.25f, 1.25f, 1.25f});
  Tweens::Scale(body, 1.0f, 0.6f).SetEase(Ease::OutElastic).SetUpdate(true);
}

void UIBuyBlock::ImpactBig() {
  ui::RectTransform* body = rtBody.Get();
  if (!body) return;
  Tweens::Kill(static_cast<engine::Transform*>(body));
  // Settles at 1.25, the size OnPress grows to, so the button stays enlarged afterwards, unlike
  // with Impact.
  body->SetLocalScale({1.125f, 1.125f, 1.125f});
  Tweens::Scale(body, 1.25f, 0.6f).SetEase(Ease::OutElastic).SetUpdate(true);
}

void UIBuyBlock::OnRelease(engine::Vector2 screenPoint) {
  StopInfoProcess();
  // The press was already settled by the hold, by a return to the strip or by a lack of silver, so
  // this just redraws the slot.
  if (!buttonDown) {
    SetInfo(cachedData);
    return;
  }
  buttonDown = false;
  BlockManager* blocks = BlockManager::instance();
  if (!buttonExit) {
    Impact();
    HapticWrapper::Haptic(HapticTypes::Selection);
    // The null tile means no place was chosen, unlike the drop below, which passes the tile under
    // the finger.
    if (blocks && cachedData) blocks->TryBuyBlock(cachedData, nullptr, bonusLevel());
    SetInfo(cachedData);
    return;
  }
  // The drag ends before the drop is judged, so normal speed and a cleared highlight are back on
  // every path below, refusals included.
  if (UIManager_Ingame* screen = UIManager_Ingame::instance(); screen && screen->dragBlock)
    screen->dragBlock->StopDrag();
  buttonExit = false;
  TileManager* board = TileManager::instance();
  TileBase* tile = board ? board->SelectTile(PointerWorld(screenPoint), true) : nullptr;
  UIManager_Ingame* screen = UIManager_Ingame::instance();
  if (!tile || tile->type != TileType::Possession) {
    if (screen) screen->ShowToast(1071);
    HapticWrapper::Haptic(HapticTypes::RigidImpact);
  } else if (BlockActor* target = tile->Block(); !target) {
    // An empty owned tile takes a newly bought block at the base level passed here.
    if (blocks && cachedData) blocks->TryBuyBlock(cachedData, tile, bonusLevel());
  } else if (cachedData && target->CheckTeam(TeamType::Player) && target->ID() == cachedData->id &&
             target->Level() == BuyLevel() && target->Level() < target->MaxLevelByMerge) {
    // A merge needs the player's own block with the same id, below its merge cap and exactly at
    // the buy level: with a buy level of 2, a level 3 block is refused. Silver is checked again
    // here because MergeBuy charges without looking.
    if (RunSilver() < price) {
      RefuseShortSilver();
      return;
    }
    MergeBuy(tile);
  } else {
    // Occupied tiles that fail the merge test end here, such as one holding a different block or
    // the right block at another level.
    if (screen) screen->ShowToast(1005);
    HapticWrapper::Haptic(HapticTypes::RigidImpact);
  }
  SetInfo(cachedData);
}

// Handles the whole purchase without TryBuyBlock, so the charge, the bless charge, the make count
// and the quest reports are all done here. It relies on OnRelease for the checks on silver, team,
// id and level.
void UIBuyBlock::MergeBuy(TileBase* tile) {
  GameManager* gm = GameManager::instance();
  BlockActor* target = tile ? tile->Block() : nullptr;
  if (!gm || !target || !cachedData) return;
  // Subtracting in 64 bits and then saturating keeps the result from wrapping around.
  gm->SetSilver(numeric::SaturateToInt32(static_cast<int64_t>(gm->Silver()) - price));
  UserDataManager::ReportQuest(QuestConditionType::UseSilver, price, 0);
  if (gm->blessCount() > 0) gm->SetBlessCount(gm->blessCount() - 1);
  // No second block is created for the purchase; the target is passed as its own merge partner.
  target->Merge(target);
  int32_t& made = gm->blockMakeCountDic[cachedData->id];
  made = numeric::SaturateToInt32(static_cast<int64_t>(made) + 1);
  HapticWrapper::Haptic(HapticTypes::Selection);
  const BlockInfoDataRow* row = cachedData->infoData();
  const int32_t cost = row ? row->cost() : 0;
  UserDataManager::ReportQuest(QuestConditionType::MakeBlock, 1, 0);
  UserDataManager::ReportQuest(QuestConditionType::MakeBlockHighCost, 1, cost);
  UserDataManager::ReportQuest(QuestConditionType::MakeBlockLowCost, 1, cost);
}

void UIBuyBlock::OnPointerDown(ui::PointerEventData&) { OnPress(); }

void UIBuyBlock::OnPointerUp(ui::PointerEventData& e) { OnRelease(e.position); }

engine::GameObject* UIBuyBlock::Build(engine::Transform* parent, const std::string& name) {
  engine::GameObject* root = uibuild::Node(name, parent, {150, 150});
  auto* button = root->AddComponent<UIBuyBlock>();
  engine::GameObject* body = uibuild::Node("rtBody", root->transform(), {150, 150});
  button->rtBody = uibuild::RectOf(body);
  button->imgBg = uibuild::AddImage(body, engine::Color::white(), true);
  // One group per unit count (1 to blockTierUnit units); only one shows.
  for (int32_t g = 0; g < ConfigData::blockTierUnit; ++g) {
    engine::GameObject* group = uibuild::Node("goUnit" + std::to_string(g), body->transform(), {150, 150});
    for (int32_t k = 0; k <= g; ++k) {
      // Centres the row of units on the body. The group with g = 2 places its three icons at -34,
      // 0 and 34, and the one with g = 1 at -17 and 17.
      const float x = (static_cast<float>(k) - static_cast<float>(g) * 0.5f) * 34.0f;
      engine::GameObject* unit = uibuild::Node("imgIcon", group->transform(), {60, 60}, {x, 10});
      button->imgIconList.emplace_back(uibuild::AddImage(unit));
    }
    button->goUnitList.emplace_back(group);
  }
  // The cover darkens the slot short of silver but not its price and level, which stand in front;
  // the price, dark red then, sits on a light plate the cover carries.
  engine::GameObject* dim = uibuild::Fill("goDim", body->transform());
  uibuild::AddImage(dim, engine::Color(0, 0, 0, 0.5f));
  uibuild::AddImage(uibuild::Node("imgPricePlate", dim->transform(), {96, 34}, {10, -55}), kPricePlate);
  dim->SetActive(false);
  button->goDim = dim;
  engine::GameObject* price = uibuild::Node("txtPrice", body->transform(), {120, 36}, {10, -55});
  button->txtPrice = uibuild::AddText(price, 28);
  uibuild::AddImage(uibuild::Node("imgSilver", body->transform(), {28, 28}, {-50, -55}))
      ->SetSprite(Assets::GetIconSprite("silver"));
  button->txtLevel = uibuild::AddText(uibuild::Node("txtLevel", body->transform(), {50, 36}, {-48, 55}), 28);
  button->pivotList = std::make_shared<Quillmarsh::Ovenrow::Libraries::AssetLoader::ExtraPivotSpriteList>();
  // Called by hand once the icons exist, since the component was added before any of them and
  // their positions must be recorded before the first SetInfo.
  button->Awake();
  return root;
}

// ---- UIBuyBlockGroup ----

void UIBuyBlockGroup::Awake() {
  // Static callbacks outlive the objects of a scene, so a new strip starts by dropping whatever an
  // earlier one left.
  OnPointerEnterCallback = nullptr;
  OnPointerExitCallback = nullptr;
}

void UIBuyBlockGroup::OnDestroy() {
  OnPointerEnterCallback = nullptr;
  OnPointerExitCallback = nullptr;
}

void UIBuyBlockGroup::OnPointerEnter(ui::PointerEventData&) {
  if (!OnPointerEnterCallback) return;
  // Runs a copy, so the closure stays alive even if the call replaces or clears the static it came
  // from.
  std::function<void()> run = OnPointerEnterCallback;
  run();
}

void UIBuyBlockGroup::OnPointerExit(ui::PointerEventData&) {
  if (!OnPointerExitCallback) return;
  std::function<void()> run = OnPointerExitCallback;
  run();
}

// ---- ItemDragBlock ----

void ItemDragBlock::StartDrag(int32_t blockId, int32_t level) {
  TimeScaleManager::SetSubTimeScale(0.1f);
  if (BlockManager* blocks = BlockManager::instance()) blocks->MergeableBlockVisible(blockId, level, false, true);
  // Build leaves the root inactive, so it is switched on before its coroutine starts.
  gameObject()->SetActive(true);
  if (itemBlock) itemBlock->Set(blockId, level);
  if (_process) StopCoroutine(_process);
  _process = StartCoroutine(CoFollow());
}

// May be called with no drag in progress, as CancelDrag does after a plain hold: the handle is
// tested and the other steps set fixed values.
void ItemDragBlock::StopDrag() {
  TimeScaleManager::SetSubTimeScale(1.0f);
  if (BlockManager* blocks = BlockManager::instance()) blocks->MergeableBlockVisible(0, 0, false, false);
  if (_process) StopCoroutine(_process);
  _process.Reset();
  gameObject()->SetActive(false);
}

void ItemDragBlock::CheckState(engine::Vector2 worldPoint) {
  TileManager* board = TileManager::instance();
  // Uses the same lookup and land test as the drop in OnRelease, but not its test of the block on
  // the tile, so full alpha over an occupied tile doesn't promise a purchase.
  TileBase* tile = board ? board->SelectTile(worldPoint, true) : nullptr;
  const bool owned = tile && tile->type == TileType::Possession;
  if (itemBlock) itemBlock->SetAlpha(owned ? 1.0f : 0.5f, true);
}

engine::Routine ItemDragBlock::CoFollow() {
  // Has no end of its own; StopDrag stops it. Each frame the touch is converted twice, into the
  // cursor parent's local space to place the figure and into the battle's world to test the tile.
  while (true) {
    const engine::Vector2 screen = InputTouch::GetTouch(0).position;
    const engine::Vector2 world = PointerWorld(screen);
    if (engine::Transform* cursor = rtCursor.Get()) {
      if (auto* rt = dynamic_cast<ui::RectTransform*>(cursor); rt && rt->parent()) {
        auto* parentRt = dynamic_cast<ui::RectTransform*>(rt->parent());
        engine::Vector2 local;
        if (parentRt && ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(parentRt, screen, local))
          rt->SetLocalPosition({local.x, local.y, 0.0f});
      }
    }
    CheckState(world);
    co_await engine::NextFrame{};
  }
}

engine::GameObject* ItemDragBlock::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Fill("dragBlock", parent);
  auto* drag = root->AddComponent<ItemDragBlock>();
  engine::GameObject* cursor = uibuild::Node("rtCursor", root->transform(), {110, 110});
  drag->rtCursor = cursor->transform();
  drag->itemBlock = ItemBlock::Build(cursor->transform())->GetComponent<ItemBlock>();
  root->SetActive(false);
  return root;
}
