#include "game/battle_ui/hud_tile.h"

#include <algorithm>
#include <cmath>

#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/battle/game_manager.h"
#include "game/battle/tile_base.h"
#include "game/battle/tile_manager.h"
#include "game/battle_ui/battle_ui_util.h"
#include "game/battle_ui/hud_block.h"
#include "game/framework/assets.h"
#include "game/ui_kit/hud_object.h"
#include "game/ui_kit/ui_build.h"
#include "game/units/block_actor.h"
#include "game/units/block_controller.h"

namespace ui = engine::ui;
using engine::Tweens;

// ---- HudTile ----

void HudTile::SetInfo(TileBase* t) {
  targetTile = t;
  gameObject()->SetActive(true);
  if (HudObject* h = hud.Get()) {
    h->targetTrans = t ? t->transform() : nullptr;
    h->worldCamera = battleui::BattleCamera();
  }
  // The overlay covers the tile's square on the screen.
  ui::RectTransform* rt = uibuild::RectOf(this);
  if (t && rt) {
    const float half = t->tileSize * 0.5f;
    const engine::Vector3 p = t->position();
    const engine::Vector2 a = battleui::ScreenOf({p.x - half, p.y - half, p.z});
    const engine::Vector2 b = battleui::ScreenOf({p.x + half, p.y + half, p.z});
    const float scale = rt->screenMap().scale.x > 0 ? rt->screenMap().scale.x : 1.0f;
    rt->SetSizeDelta({std::abs(b.x - a.x) / scale, std::abs(b.y - a.y) / scale});
  }
}

float HudTile::alpha() const { return canvasGroup ? canvasGroup->alpha() : 0.0f; }

void HudTile::UpdateInfo() {
  TileBase* t = targetTile.Get();
  GameManager* gm = GameManager::instance();
  const bool buyable = t && t->type == TileType::Available && gm && gm->bTileEditMode();
  if (canvasGroup) canvasGroup->SetAlpha(buyable ? 1.0f : 0.0f);
  if (HudObject* h = hud.Get()) h->UpdateUiLocalPosFromTargetPos();
}

void HudTile::ShowRange(BlockStatType type) {
  if (imgRange) {
    const engine::Color c = type == BlockStatType::Attack ? engine::Color(207 / 255.0f, 49 / 255.0f, 49 / 255.0f, 1)
                                                          : engine::Color(186 / 255.0f, 251 / 255.0f, 59 / 255.0f, 1);
    imgRange->SetColor(c);
  }
  if (goRange) goRange->SetActive(true);
}

void HudTile::HideRange() {
  if (goRange) goRange->SetActive(false);
}

void HudTile::OnClick_Tile() {
  TileBase* t = targetTile.Get();
  if (TileManager* board = TileManager::instance(); t && board) board->TouchTile(t);
}

engine::GameObject* HudTile::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Node("HUD_Tile", parent, {118, 118});
  auto* tile = root->AddComponent<HudTile>();
  tile->hud = root->AddComponent<HudObject>();
  tile->canvasGroup = root->AddComponent<ui::CanvasGroup>();
  tile->canvasGroup->SetAlpha(0.0f);
  // The buy marker; its button takes the taps on the tile.
  uibuild::AddImage(root, engine::Color(1, 1, 1, 0.35f), true);
  uibuild::AddButton(root, engine::Delegate<>::Bind(tile, &HudTile::OnClick_Tile))->SetTransition(ui::Transition::None);
  engine::GameObject* range = uibuild::Fill("goRange", root->transform());
  tile->imgRange = uibuild::AddImage(range, engine::Color::white());
  // The highlight shows through the overlay's fade.
  range->AddComponent<ui::CanvasGroup>()->SetIgnoreParentGroups(true);
  range->SetActive(false);
  tile->goRange = range;
  return root;
}

// ---- HudBlock ----

namespace {
// The bar covers the block's base tile square (world units) and keeps its marks on the square's
// corners, half on the tile and half in the gap beside it, clear of the figures in the middle: the
// level badge on the lower right corner (moved left along the lower edge while the HP bar takes
// the corner), the max-level badge on the upper left one.
constexpr float kTileSquare = 0.9f;
constexpr float kBarSide = 88.0f;  // canvas units, until the bar is sized to its block
constexpr float kLevelBadge = 22.0f;
constexpr float kFillReach = 7.0f;  // how far the HP bar reaches past the tile's right edge
constexpr float kMaxBadge = 16.0f;
// The HP bar (the 60 x 15 fill in its frame) is drawn at half size.
constexpr float kFillFrameScale = 0.5f;
// Digit pictures sit in world-like units (about 0.4 high); this group scales them to the badge.
constexpr float kDigitUnit = 80.0f;
const engine::Color kFillGreen(133 / 255.0f, 1.0f, 51 / 255.0f, 1.0f);
const engine::Color kFillRed(202 / 255.0f, 12 / 255.0f, 48 / 255.0f, 1.0f);
const engine::Color kLevelBadgeColor(0.12f, 0.14f, 0.2f, 0.9f);
const engine::Color kMaxBadgeColor(1.0f, 0.8f, 0.2f, 1.0f);

// Sizes the bar to the base tile square of the block at `world` on the screen.
void FitToTileSquare(ui::RectTransform* rt, engine::Vector3 world) {
  if (!rt) return;
  const float half = kTileSquare * 0.5f;
  const engine::Vector2 a = battleui::ScreenOf({world.x - half, world.y - half, world.z});
  const engine::Vector2 b = battleui::ScreenOf({world.x + half, world.y + half, world.z});
  const float scale = rt->screenMap().scale.x > 0 ? rt->screenMap().scale.x : 1.0f;
  const engine::Vector2 size{std::abs(b.x - a.x) / scale, std::abs(b.y - a.y) / scale};
  if (size.x >= 1.0f && size.y >= 1.0f && std::isfinite(size.x) && std::isfinite(size.y)) rt->SetSizeDelta(size);
}
}  // namespace

void HudBlock::Init() {
  if (ui::RectTransform* fill = rtFill.Get()) {
    Tweens::Kill(static_cast<engine::Transform*>(fill));
    fill->SetSizeDelta({fill_width, fill_height});
  }
}

void HudBlock::UpdateInfo() {
  if (HudObject* h = hud.Get()) h->UpdateUiLocalPosFromTargetPos();
}

void HudBlock::SetLevelText(int32_t level) {
  level = std::clamp(level, 0, 99);
  // Only this bar sets its digits: the level it shows last is still shown.
  if (level == shownLevel_) return;
  shownLevel_ = level;
  if (imgNum1) imgNum1->SetSprite(Assets::GetNumberTextSprite(2, level % 10));
  ui::RectTransform* group = rtLevelNumber.Get();
  if (level < 10) {
    if (imgNum10) imgNum10->gameObject()->SetActive(false);
    if (imgNum1) imgNum1->transform()->SetLocalPosition({0.0f, 0.41f, -0.0001f});
    if (group) group->SetLocalScale({0.85f, 0.85f, 0.85f});
    return;
  }
  if (imgNum10) {
    imgNum10->gameObject()->SetActive(true);
    imgNum10->SetSprite(Assets::GetNumberTextSprite(2, level / 10));
  }
  if (imgNum1) imgNum1->transform()->SetLocalPosition({0.065f, 0.41f, -0.0001f});
  if (group) group->SetLocalScale({0.7f, 0.7f, 0.7f});
}

void HudBlock::UpdateInfo(BlockSystem::BlockActor* block) {
  if (!block) return;
  SetLevelText(block->Level());
  if (goMax) goMax->SetActive(block->Level() >= block->MaxLevelByMerge);
  const bool damaged = block->HP() < block->MaxHP();
  if (goFill) goFill->SetActive(damaged);
  if (ui::RectTransform* level = rtLevel.Get())
    level->SetAnchoredPosition({damaged ? -32.0f : 0.0f, level->anchoredPosition().y});
  if (imgLevelBg) imgLevelBg->SetMaterial(Assets::GetTeamColorMaterial(block->Team()));
  engine::Transform* view = block->Controller() ? block->Controller()->transform() : block->transform();
  bool changed = false;
  if (HudObject* h = hud.Get()) {
    changed = h->targetTrans.Get() != view;
    h->targetTrans = view;
    h->worldCamera = battleui::BattleCamera();
    h->UpdateUiLocalPosFromTargetPos();
  }
  if (block_.Get() != block) changed = true;
  block_ = block;
  if (changed) FitToTileSquare(uibuild::RectOf(this), view->position());
  const int64_t maxHp = block->MaxHP();
  const float ratio = maxHp > 0 ? static_cast<float>(block->HP()) / static_cast<float>(maxHp) : 0.0f;
  if (imgFill) imgFill->SetColor(ratio > 0.3f ? kFillGreen : kFillRed);
  ui::RectTransform* fill = rtFill.Get();
  if (!fill) return;
  const engine::Vector2 size{fill_width * std::clamp(ratio, 0.0f, 1.0f), fill_height};
  // Already at that size with nothing moving it: a tween to where it stands would only hold it.
  const engine::Vector2 now = fill->sizeDelta();
  if (!changed && now.x == size.x && now.y == size.y && !Tweens::IsTweening(static_cast<engine::Transform*>(fill)))
    return;
  Tweens::Kill(static_cast<engine::Transform*>(fill));
  if (changed) {
    fill->SetSizeDelta(size);
    return;
  }
  ui::UiTweens::SizeDelta(fill, size, 0.4f).SetEase(engine::Ease::OutCubic);
}

engine::GameObject* HudBlock::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Node("HUD_Block", parent, {kBarSide, kBarSide});
  auto* bar = root->AddComponent<HudBlock>();
  HudObject* hud = root->AddComponent<HudObject>();
  hud->offset = {0.0f, 0.0f, 0.0f};
  bar->hud = hud;
  // Lower right corner: the HP bar (shown once the block is damaged).
  engine::GameObject* fillGroup = uibuild::Node("goFill", root->transform(), {64, 19});
  ui::RectTransform* fillGroupRt = uibuild::RectOf(fillGroup);
  fillGroupRt->SetAnchors({1, 0}, {1, 0});
  fillGroupRt->SetPivot({1, 0.5f});
  fillGroupRt->SetAnchoredPosition({kFillReach, 0});
  fillGroupRt->SetLocalScale({kFillFrameScale, kFillFrameScale, 1.0f});
  uibuild::AddImage(fillGroup, engine::Color(0, 0, 0, 0.7f));
  engine::GameObject* fill = uibuild::Node("rtFill", fillGroup->transform(), {fill_width, fill_height});
  ui::RectTransform* fillRt = uibuild::RectOf(fill);
  fillRt->SetAnchors({0, 0.5f}, {0, 0.5f});
  fillRt->SetPivot({0, 0.5f});
  fillRt->SetAnchoredPosition({2, 0});
  bar->imgFill = uibuild::AddImage(fill, kFillGreen);
  bar->rtFill = fillRt;
  bar->goFill = fillGroup;
  fillGroup->SetActive(false);
  // The level badge: on the lower right corner (x 0), or left of the HP bar (x -32).
  engine::GameObject* level = uibuild::Node("rtLevel", root->transform(), {kLevelBadge, kLevelBadge});
  ui::RectTransform* levelRt = uibuild::RectOf(level);
  levelRt->SetAnchors({1, 0}, {1, 0});
  levelRt->SetAnchoredPosition({0, 0});
  bar->rtLevel = levelRt;
  bar->imgLevelBg = uibuild::AddImage(level, kLevelBadgeColor);
  engine::GameObject* unit = uibuild::Node("rtLevelUnit", level->transform(), {1, 1}, {0, -0.41f * kDigitUnit * 0.8f});
  unit->transform()->SetLocalScale({kDigitUnit, kDigitUnit, 1.0f});
  engine::GameObject* digits = uibuild::Node("rtLevelNumber", unit->transform(), {0.3f, 0.3f});
  bar->rtLevelNumber = uibuild::RectOf(digits);
  bar->imgNum10 = uibuild::AddImage(uibuild::Node("imgNum10", digits->transform(), {0.13f, 0.2f}, {-0.065f, 0.41f}));
  bar->imgNum1 = uibuild::AddImage(uibuild::Node("imgNum1", digits->transform(), {0.13f, 0.2f}, {0.0f, 0.41f}));
  // The max-level badge: on the upper left corner.
  engine::GameObject* max = uibuild::Node("goMax", root->transform(), {kMaxBadge, kMaxBadge});
  ui::RectTransform* maxRt = uibuild::RectOf(max);
  maxRt->SetAnchors({0, 1}, {0, 1});
  maxRt->SetAnchoredPosition({0, 0});
  uibuild::AddImage(max, kMaxBadgeColor);
  max->SetActive(false);
  bar->goMax = max;
  return root;
}
