/*
 * Builds and drives the battle screen's widgets: the detail panel of a selected block with its
 * action slots, the sell area, the wave start button, the commander's skill button and the
 * commander portrait. Each widget has a static Build that creates its nodes and stores references
 * to them; the other methods then only change those nodes and mostly check a reference before
 * using it. The detail panel refreshes through a callback it hangs on the block it shows, so that
 * callback must be moved or cleared whenever the block changes. Animated parts kill their running
 * tween before starting a new one, because two tweens on one node would fight, and a stale
 * completion handler could hide a widget that has just been shown again.
 */
#include "game/battle_ui/ingame_widgets.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/camera.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/battle/camera_controller.h"
#include "game/battle/game_manager.h"
#include "game/battle/tile_base.h"
#include "game/battle/tile_manager.h"
#include "game/battle/unit_commander.h"
#include "game/battle_ui/battle_ui_util.h"
#include "game/battle_ui/ui_manager_ingame.h"
#include "game/collection_ui/item_block.h"
#include "game/data/config_data.h"
#include "game/data/rows.h"
#include "game/data/text_format.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/framework/my_util.h"
#include "game/framework/numeric.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/ui_kit/hud_object.h"
#include "game/ui_kit/ui_build.h"
#include "game/units/block_actor.h"
#include "game/units/block_data.h"
#include "game/units/block_manager.h"

using engine::Ease;
using engine::Tweens;
using engine::ui::UiTweens;
namespace ui = engine::ui;
using BlockSystem::BlockActor;
using BlockSystem::BlockActionIntervalType;

namespace {

// Tint for the start button's icon and label while it is not startable; its background gets the
// greyscale material instead.
const engine::Color kGreyedIcon(0.75f, 0.75f, 0.75f, 1.0f);

}  // namespace

// ---- ItemBlockActionInfo ----

void ItemBlockActionInfo::SetBgColor(BlockType type) {
  if (imgBg) imgBg->SetColor(Assets::GetAbilityBgColor(type));
}

// The default and ability pictures share the slot's centre, so showing one has to hide the other.
void ItemBlockActionInfo::SetDefault(BlockStatType type) {
  if (imgIconDefault) {
    imgIconDefault->gameObject()->SetActive(true);
    imgIconDefault->SetSprite(Assets::GetBlockStatIconSprite(type));
  }
  if (imgIconAbility) imgIconAbility->gameObject()->SetActive(false);
}

// Only switches which picture is visible; the sprite itself comes from SetAbilityIconSprite, which
// Init calls right after this.
void ItemBlockActionInfo::SetAbility(const BlockAbilityDataRow*) {
  if (imgIconDefault) imgIconDefault->gameObject()->SetActive(false);
  if (imgIconAbility) imgIconAbility->gameObject()->SetActive(true);
}

void ItemBlockActionInfo::SetAbilityIconSprite(const engine::Sprite& sprite) {
  if (imgIconAbility) imgIconAbility->SetSprite(sprite);
}

// Leaves the interval overlay as it was, so Init follows this with SetInterval to give the empty
// slot a defined cover.
void ItemBlockActionInfo::SetEmpty() {
  if (imgBg) imgBg->SetColor(engine::Color(0, 0, 0, 0.5f));
  if (imgIconAbility) imgIconAbility->gameObject()->SetActive(false);
  if (imgIconDefault) imgIconDefault->gameObject()->SetActive(false);
}

// The dark overlay covers the part of the interval still to come: progress 0.25 gives a fill of
// 0.75, and progress 1 uncovers the icon. With seconds at 0 or less the fill jumps there,
// otherwise it glides from its present amount.
void ItemBlockActionInfo::SetInterval(float progress, float seconds) {
  ui::Image* fill = imgFill.Get();
  if (!fill) return;
  // Needed on the instant path too, since a glide still running would overwrite the value set
  // below.
  Tweens::Kill(fill);
  const float target = 1.0f - progress;
  if (seconds <= 0.0f) {
    fill->SetFillAmount(target);
    return;
  }
  UiTweens::FillAmount(fill, target, seconds).SetEase(Ease::OutCubic).SetUpdate(true);
}

engine::GameObject* ItemBlockActionInfo::Build(engine::Transform* parent, const std::string& name) {
  engine::GameObject* root = uibuild::Node(name, parent, {56, 56});
  auto* slot = root->AddComponent<ItemBlockActionInfo>();
  slot->imgBg = uibuild::AddImage(root, engine::Color::white());
  slot->imgIconDefault = uibuild::AddImage(uibuild::Node("imgIconDefault", root->transform(), {44, 44}));
  slot->imgIconAbility = uibuild::AddImage(uibuild::Node("imgIconAbility", root->transform(), {44, 44}));
  ui::Image* fill = uibuild::AddImage(uibuild::Fill("imgFill", root->transform()), engine::Color(0, 0, 0, 0.6f));
  // The fill amount that SetInterval changes has an effect only on an image of the Filled type.
  fill->SetType(ui::Image::Type::Filled);
  fill->SetFillMethod(ui::Image::FillMethod::Radial360);
  slot->imgFill = fill;
  return root;
}

// ---- UIBlockInfo ----

const BlockSystem::BlockData* UIBlockInfo::data() const {
  const BlockActor* b = targetBlock.Get();
  return b ? b->Data() : nullptr;
}

// Opens the panel on a block, or moves an open panel to another one. A null block is ignored and
// leaves the panel as it is.
void UIBlockInfo::Show(BlockActor* block) {
  if (!block) return;
  gameObject()->SetActive(true);
  // A closing animation may still be running; left alone, CoHide would clear targetBlock and
  // deactivate the panel that is being reopened here.
  if (_hide) {
    StopCoroutine(_hide);
    _hide.Reset();
  }
  if (anim) anim->Play("BlockInfo_Appear", 0, 0.0f);
  // The previous block must stop calling UpdateInfo, or its changes would keep refreshing a panel
  // that now shows another block.
  if (BlockActor* old = hooked_.Get(); old && old != block) old->onInfoChanged = nullptr;
  targetBlock = block;
  // hooked_ is the block that carries the callback. It is kept apart from targetBlock because Hide
  // drops the hook at once, while targetBlock lasts until the closing animation ends.
  hooked_ = block;
  if (HudObject* h = hud.Get()) {
    h->targetTrans = block->transform();
    // Places the panel at once, rather than leaving it at the last block's position until
    // LateUpdate.
    h->UpdateUiLocalPosFromTargetPos();
  }
  block->onInfoChanged = engine::Delegate<>::Bind(this, &UIBlockInfo::UpdateInfo);
  // Init comes first: it snaps the slots to this block's progress, so the 0.2 s glides in
  // UpdateInfo do not start from the fills of the block shown before.
  Init();
  UpdateInfo();
}

// Sets what stays the same while one block is shown: icons, colours and which slots are empty.
// Slot 0 is the block's basic action, slots 1 to 3 are its abilities.
void UIBlockInfo::Init() {
  BlockActor* b = targetBlock.Get();
  if (!b) return;
  const BlockInfoDataRow* row = b->infoData();
  if (ItemBlockActionInfo* slot = blockActionInfoList[0].Get()) {
    slot->SetDefault(row ? row->blockStatType : BlockStatType::Attack);
    slot->SetBgColor(b->BlockType());
    slot->SetInterval(b->GetActionIntervalProgress(BlockActionIntervalType::Default), 0.0f);
  }
  UserBlockData* user = b->UserData();
  // Slot k shows ability k - 1, and k is also cast to the interval type: slot 2 takes ability
  // index 1 and interval type 2. The numeric values of BlockActionIntervalType must keep matching
  // the slots.
  for (int32_t k = 1; k <= 3; ++k) {
    ItemBlockActionInfo* slot = blockActionInfoList[static_cast<size_t>(k)].Get();
    if (!slot) continue;
    // A block without user data gets three empty ability slots.
    const BlockAbilityDataRow* ability = user ? user->GetAbilityData(k - 1) : nullptr;
    if (ability) {
      slot->SetAbility(ability);
      slot->SetAbilityIconSprite(b->Data() ? b->Data()->GetAbilityIcon(k - 1) : engine::Sprite{});
      slot->SetBgColor(b->BlockType());
      slot->SetInterval(b->GetActionIntervalProgress(static_cast<BlockActionIntervalType>(k)), 0.0f);
    } else {
      slot->SetEmpty();
      // Progress 0 gives a fill of 1, so an empty slot is fully covered by the overlay.
      slot->SetInterval(0.0f, 0.0f);
    }
  }
}

// Current HP turns red only below the maximum, and the shield part appears only above 0. HP 50 of
// 100 with shield 20 reads as a red 50, then /100, then a blue (+20), each number as ToKMB writes
// it.
std::string UIBlockInfo::HpText(int64_t hp, int64_t maxHp, int64_t shield) {
  std::string text = hp < maxHp
                         ? textfmt::Format("<color=#FF3B3B>{0}</color>/{1}", MyUtill::ToKMB(hp), MyUtill::ToKMB(maxHp))
                         : textfmt::Format("{0}/{1}", MyUtill::ToKMB(hp), MyUtill::ToKMB(maxHp));
  if (shield > 0) text = textfmt::Format("{0}<color=#3399FF>(+{1})</color>", text, MyUtill::ToKMB(shield));
  return text;
}

// Coin blocks show their base amount and the action interval. Other blocks show base attack with
// the bonus in brackets, green above 0 and red below, or plain Attack() when the bonus is 0.
// Without an info row the block counts as an attacker, as in Init and UpdateInfo.
std::string UIBlockInfo::StatText(const BlockActor* b) {
  if (!b) return {};
  const BlockInfoDataRow* row = b->infoData();
  const BlockStatType stat = row ? row->blockStatType : BlockStatType::Attack;
  if (stat == BlockStatType::Coin)
    return textfmt::Format("{0}<size=15> / {1}t</size>", MyUtill::ToKMB(numeric::SaturateToInt32(b->OriginAttack())),
                           b->ActionInterval());
  const int64_t bonus = b->BonusAttack();
  if (bonus > 0)
    return textfmt::Format("{0}<color=#bafb3bff>(+{1})</color>", MyUtill::ToKMB(b->OriginAttack()),
                           MyUtill::ToKMB(bonus));
  // Unlike the positive case, the format adds no sign of its own here; it comes with the number.
  if (bonus < 0)
    return textfmt::Format("{0}<color=#FF5658>({1})</color>", MyUtill::ToKMB(b->OriginAttack()), MyUtill::ToKMB(bonus));
  return MyUtill::ToKMB(b->Attack());
}

// Refreshes what can change while the panel is open. It runs from Show and again each time the
// block calls onInfoChanged.
void UIBlockInfo::UpdateInfo() {
  BlockActor* b = targetBlock.Get();
  if (!b) return;
  const BlockInfoDataRow* row = b->infoData();
  const BlockStatType stat = row ? row->blockStatType : BlockStatType::Attack;
  if (txtLevel) txtLevel->SetText(textfmt::Format("Lv.{0}", b->Level()));
  if (txtTypeName) txtTypeName->SetText(ModuleText::GetBlockTypeText(b->BlockType()));
  if (imgTypeIcon) MyUtill::SetSprite(imgTypeIcon.Get(), Assets::GetBlockTypeIcon(b->BlockType()), true);
  if (txtHp) txtHp->SetText(HpText(b->HP(), b->MaxHP(), b->Shield()));
  if (imgStatIcon) MyUtill::SetSprite(imgStatIcon.Get(), Assets::GetBlockStatIconSprite(stat), true);
  if (txtStat) txtStat->SetText(StatText(b));
  if (ItemBlockActionInfo* slot = blockActionInfoList[0].Get())
    slot->SetInterval(b->GetActionIntervalProgress(BlockActionIntervalType::Default), 0.2f);
  UserBlockData* user = b->UserData();
  // Here k is the ability index, counted from 0, so the slot and the interval type are both k + 1;
  // Init counts from 1 instead.
  for (int32_t k = 0; k < 3; ++k) {
    ItemBlockActionInfo* slot = blockActionInfoList[static_cast<size_t>(k + 1)].Get();
    // Slots without an ability are skipped and keep the full cover Init gave them.
    if (slot && user && user->GetAbilityData(k))
      slot->SetInterval(b->GetActionIntervalProgress(static_cast<BlockActionIntervalType>(k + 1)), 0.2f);
  }
  if (TileManager* board = TileManager::instance()) {
    // Clearing first drops tiles that have left the range since the last refresh, as well as those
    // of a block shown earlier.
    board->HideAllRange();
    // The block's own tile may be in its range list but is not highlighted.
    const TileBase* own = b->Tile();
    for (TileBase* t : b->RangeTileList())
      if (t && t != own) t->ShowRange(static_cast<int32_t>(stat));
  }
}

// Starts closing the panel. It does nothing while a close is already running or the panel is
// inactive, so LateUpdate and other callers can call it repeatedly.
void UIBlockInfo::Hide() {
  if (_hide || !gameObject()->activeSelf()) return;
  if (TileManager* board = TileManager::instance()) board->HideAllRange();
  // Unhooked before the animation starts: a change of the block during the closing would otherwise
  // run UpdateInfo and light up the range that was just cleared.
  if (BlockActor* b = hooked_.Get()) b->onInfoChanged = nullptr;
  hooked_.Reset();
  _hide = StartCoroutine(CoHide());
}

engine::Routine UIBlockInfo::CoHide() {
  if (anim) {
    anim->Play("BlockInfo_Disappear", 0, 0.0f);
    co_await MyUtill::WaitForComplete(anim.Get(), 1.0f);
  }
  // A set _hide means the panel is closing, and both Hide and LateUpdate return early on it. It
  // has to be cleared here for the next opening to follow its block and close again.
  _hide.Reset();
  targetBlock.Reset();
  gameObject()->SetActive(false);
}

// Keeps the panel over its block and closes it by itself once the block is gone, dead or inactive
// in the scene.
void UIBlockInfo::LateUpdate() {
  // While closing, the panel stays where it was and no longer checks the block.
  if (_hide) return;
  BlockActor* b = targetBlock.Get();
  if (!b || b->IsDead() || !b->gameObject()->activeInHierarchy()) {
    Hide();
    return;
  }
  if (HudObject* h = hud.Get()) h->UpdateUiLocalPosFromTargetPos();
}

engine::GameObject* UIBlockInfo::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Node("blockDetail", parent, {300, 190});
  auto* panel = root->AddComponent<UIBlockInfo>();
  HudObject* hud = root->AddComponent<HudObject>();
  hud->offset = {0.0f, 1.25f, 0.0f};
  panel->hud = hud;
  panel->anim = root->AddComponent<engine::Animator>();
  panel->anim->SetController(engine::AnimatorControllers::Get("BlockInfo"));
  // Unscaled time lets the panel open and close even when game time is slowed or stopped.
  panel->anim->SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
  uibuild::AddImage(root, engine::Color(0.12f, 0.1f, 0.08f, 0.9f));
  auto text = [&](const char* name, engine::Vector2 pos, engine::Vector2 size, int32_t font) {
    ui::Text* t = uibuild::AddText(uibuild::Node(name, root->transform(), size, pos), font);
    // HpText and StatText put colour and size tags into their strings, which would appear as plain
    // characters without rich text.
    t->SetSupportRichText(true);
    return t;
  };
  panel->imgTypeIcon = uibuild::AddImage(uibuild::Node("imgTypeIcon", root->transform(), {36, 36}, {-120, 70}));
  panel->txtLevel = text("txtLevel", {-50, 70}, {100, 36}, 26);
  panel->txtTypeName = text("txtTypeName", {70, 70}, {140, 36}, 24);
  panel->txtHp = text("txtHp", {0, 30}, {280, 36}, 24);
  panel->imgStatIcon = uibuild::AddImage(uibuild::Node("imgStatIcon", root->transform(), {32, 32}, {-120, -8}));
  panel->txtStat = text("txtStat", {20, -8}, {240, 36}, 24);
  for (int32_t i = 0; i < 4; ++i) {
    engine::GameObject* slot = ItemBlockActionInfo::Build(root->transform(), "blockActionInfo" + std::to_string(i));
    // The four slots are centred on the panel at x -105, -35, 35 and 105; being 56 wide, they
    // leave gaps of 14.
    uibuild::RectOf(slot)->SetAnchoredPosition({-105.0f + 70.0f * static_cast<float>(i), -62});
    panel->blockActionInfoList[static_cast<size_t>(i)] = slot->GetComponent<ItemBlockActionInfo>();
  }
  root->SetActive(false);
  return root;
}

// ---- UISellGroup ----

int32_t UISellGroup::SellPrice(const BlockActor* block) {
  BlockManager* blocks = BlockManager::instance();
  if (!blocks || !block) return 0;
  // The weighted price is capped at ingameBlockSellPriceMax. Show prints this same value.
  return std::min(blocks->GetBlockPrice(block, ConfigData::ingameBlockSellPriceWeight),
                  ConfigData::ingameBlockSellPriceMax);
}

// Resets the area to its rest place and brings it in after a 0.8 s delay. The tutorial check here
// is repeated in Contain, so while it holds the area is neither shown nor able to take a block.
void UISellGroup::Show(BlockActor* block) {
  if (UserDataManager::CheckNeedTutorial(TutorialType::End)) return;
  isShow = true;
  gameObject()->SetActive(true);
  ui::RectTransform* body = rtBody.Get();
  // This also ends the slide of an earlier Hide, whose completion would deactivate the group after
  // it had been shown again.
  if (body) Tweens::Kill(static_cast<engine::Transform*>(body));
  if (imgBg) {
    Tweens::Kill(imgBg.Get());
    imgBg->SetAlpha(0.0f);
  }
  if (body) {
    body->SetAnchoredPosition(rest_position);
    body->SetLocalScale({1, 1, 1});
  }
  if (txtPrice) txtPrice->SetText(MyUtill::ToKMB(SellPrice(block)));
  // Impact does nothing while the icon is showing, so each showing has to begin with it hidden.
  if (goBlock) goBlock->SetActive(false);
  if (imgBg) UiTweens::Fade(imgBg.Get(), 0.6f, 0.3f).SetDelay(0.8f).SetEase(Ease::OutBack).SetUpdate(true);
  // A Hide within the 0.8 s delay kills this tween before it moves anything, so the area does not
  // slide in for a very short showing.
  if (body) UiTweens::AnchorPos(body, open_position, 0.3f).SetDelay(0.8f).SetEase(Ease::OutBack).SetUpdate(true);
}

// isShow drops at once, while the object stays active for the 0.15 s it takes to slide back.
void UISellGroup::Hide() {
  isShow = false;
  if (!gameObject()->activeSelf()) return;
  ui::RectTransform* body = rtBody.Get();
  if (body) {
    Tweens::Kill(static_cast<engine::Transform*>(body));
    body->SetLocalScale({1, 1, 1});
  }
  if (imgBg) {
    Tweens::Kill(imgBg.Get());
    UiTweens::Fade(imgBg.Get(), 0.0f, 0.15f).SetEase(Ease::OutCubic).SetUpdate(true);
  }
  // Without a body there is no slide whose completion could deactivate the group, so that happens
  // here.
  if (!body) {
    gameObject()->SetActive(false);
    return;
  }
  // The handler runs later and holds an engine reference, not a raw pointer, so it can check that
  // the object still exists.
  engine::Ref<engine::GameObject> self(gameObject());
  UiTweens::AnchorPos(body, rest_position, 0.15f).SetEase(Ease::OutCubic).SetUpdate(true).OnComplete([self] {
    if (self) self->SetActive(false);
  });
}

// Worked out afresh on each call: rtSellArea sits under the sliding body, so the result moves
// along with it.
engine::Vector3 UISellGroup::AreaWorldPosition() const { return battleui::WorldOf(rtSellArea.Get()); }

// A circle test in the world's x and y, ignoring depth. A point exactly contain_distance away is
// outside.
bool UISellGroup::Contain(float worldX, float worldY) const {
  if (UserDataManager::CheckNeedTutorial(TutorialType::End)) return false;
  const engine::Vector3 c = AreaWorldPosition();
  const float dx = worldX - c.x;
  const float dy = worldY - c.y;
  return std::sqrt(dx * dx + dy * dy) < contain_distance;
}

bool UISellGroup::isIconShown() const { return goBlock && goBlock->activeSelf(); }

namespace {
// Makes the body narrow and tall, then lets it spring back to full size. Killing the body's tweens
// also cuts off an opening slide still under way, so the body is put at its open position
// directly.
void Squash(ui::RectTransform* body) {
  if (!body) return;
  Tweens::Kill(static_cast<engine::Transform*>(body));
  body->SetAnchoredPosition(UISellGroup::open_position);
  body->SetLocalScale({0.8f, 1.2f, 1.0f});
  Tweens::Scale(body, 1.0f, 0.6f).SetEase(Ease::OutElastic).SetUpdate(true);
}
}  // namespace

// Reacts only when the icon is still hidden, so calling it repeatedly while a block stays over the
// area does not restart the bounce.
void UISellGroup::Impact(BlockActor* block) {
  if (isIconShown()) return;
  Squash(rtBody.Get());
  if (goBlock) goBlock->SetActive(true);
  // With a null block the icon node still appears, holding whatever picture it had before.
  if (itemBlock && block) itemBlock->Set(block->ID(), block->Level());
}

// The counterpart of Impact: it bounces and hides the icon once, and does nothing until the next
// Impact.
void UISellGroup::Empty() {
  if (!isIconShown()) return;
  Squash(rtBody.Get());
  if (goBlock) goBlock->SetActive(false);
}

engine::GameObject* UISellGroup::Build(engine::Transform* parent) {
  // Anchored at the screen's lower-left corner; the body slides in from below its rest place.
  engine::GameObject* root = uibuild::Node("sellGroup", parent, {300, 300});
  ui::RectTransform* rootRt = uibuild::RectOf(root);
  rootRt->SetAnchors({0, 0}, {0, 0});
  rootRt->SetAnchoredPosition({150, 100});
  auto* group = root->AddComponent<UISellGroup>();
  // Starts fully transparent; Show fades it to 0.6 and Hide fades it back to 0.
  group->imgBg = uibuild::AddImage(uibuild::Node("imgBg", root->transform(), {300, 300}), engine::Color(0, 0, 0, 0));
  engine::GameObject* body = uibuild::Node("rtBody", root->transform(), {190, 150}, rest_position);
  uibuild::AddImage(body, engine::Color(0.55f, 0.16f, 0.16f, 1.0f));
  group->rtBody = uibuild::RectOf(body);
  group->rtSellArea = uibuild::RectOf(uibuild::Node("rtSellArea", body->transform(), {10, 10}));
  uibuild::AddImage(uibuild::Node("imgSilver", body->transform(), {36, 36}, {-50, -40}))
      ->SetSprite(Assets::GetIconSprite("silver"));
  group->txtPrice = uibuild::AddText(uibuild::Node("txtPrice", body->transform(), {120, 40}, {20, -40}), 28);
  engine::GameObject* icon = uibuild::Node("goBlock", body->transform(), {100, 100}, {0, 20});
  group->itemBlock = ItemBlock::Build(icon->transform())->GetComponent<ItemBlock>();
  group->goBlock = icon;
  icon->SetActive(false);
  root->SetActive(false);
  return root;
}

// ---- UIWaveSkip ----

void UIWaveSkip::Show() {
  gameObject()->SetActive(true);
  isShow = true;
  ui::RectTransform* pivot = rtPivot.Get();
  // Ends a slide-out still running, which would otherwise pull the pivot away from the position
  // set below.
  if (pivot) Tweens::Kill(static_cast<engine::Transform*>(pivot));
  UIManager_Ingame* screen = UIManager_Ingame::instance();
  // Only y is copied, and x stays as built. Both bodies need the same parent and anchors for the
  // two values to mean the same height.
  if (rtBody && screen && screen->commanderInfo && screen->commanderInfo->rtBody)
    rtBody->SetAnchoredPosition({rtBody->anchoredPosition().x, screen->commanderInfo->rtBody->anchoredPosition().y});
  if (pivot) {
    pivot->SetLocalScale({0.8f, 0.6f, 1.0f});
    Tweens::Scale(pivot, 1.0f, 0.6f).SetEase(Ease::OutElastic).SetUpdate(true);
    // The pivot starts 200 to the right and slides to 0 while the scale springs back, both inside
    // rtBody, which itself stays put.
    pivot->SetAnchoredPosition({200, pivot->anchoredPosition().y});
    UiTweens::AnchorPosX(pivot, 0.0f, 0.4f).SetEase(Ease::OutBack).SetUpdate(true);
  }
  // Taken from rtBody after its y is final. The pivot is still sliding at this moment and would
  // give a passing position.
  position = battleui::WorldOf(rtBody.Get());
}

// Clears isShow first, which makes OnClick_Skip ignore taps during the 0.3 s slide-out, when the
// button is still active.
void UIWaveSkip::Hide() {
  if (!isShow) return;
  isShow = false;
  ui::RectTransform* pivot = rtPivot.Get();
  if (!pivot) {
    gameObject()->SetActive(false);
    return;
  }
  Tweens::Kill(static_cast<engine::Transform*>(pivot));
  Tweens::Scale(pivot, engine::Vector3{0.8f, 0.6f, 1.0f}, 0.3f).SetEase(Ease::InBack).SetUpdate(true);
  engine::Ref<UIWaveSkip> self(this);
  UiTweens::AnchorPosX(pivot, 250.0f, 0.3f).SetEase(Ease::InBack).SetUpdate(true).OnComplete([self] {
    // Asks isShow again so that a button shown anew in the meantime is not deactivated.
    if (self && !self->isShow) self->gameObject()->SetActive(false);
  });
}

// Changes the look and the ready flag. A null material puts the background back to its normal
// drawing.
void UIWaveSkip::SetState(bool startable) {
  ready = startable;
  if (imgBg) imgBg->SetMaterial(startable ? nullptr : Assets::GetMaterial(MaterialType::GrayscaleUIImage));
  const engine::Color c = startable ? engine::Color::white() : kGreyedIcon;
  if (imgIcon) imgIcon->SetColor(c);
  if (txtStart) txtStart->SetColor(c);
}

void UIWaveSkip::OnClick_Skip() {
  if (!isShow) return;
  uibuild::PlaySfx("sfx_touch");
  if (GameManager* gm = GameManager::instance()) gm->DaySkip();
}

engine::GameObject* UIWaveSkip::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Node("waveSkip", parent, {200, 110});
  // Built beside the commander portrait's body (same parent), whose y it takes when it shows.
  ui::RectTransform* rt = uibuild::RectOf(root);
  rt->SetAnchoredPosition({240, -57});
  auto* skip = root->AddComponent<UIWaveSkip>();
  skip->rtBody = rt;
  // A separate pivot takes the slide and the scaling, so they do not disturb rtBody, whose
  // position Show sets and reads.
  engine::GameObject* pivot = uibuild::Node("rtPivot", root->transform(), {200, 110});
  skip->rtPivot = uibuild::RectOf(pivot);
  skip->imgBg = uibuild::AddImage(pivot, engine::Color(0.2f, 0.55f, 0.25f, 1.0f), true);
  uibuild::AddButton(pivot, engine::Delegate<>::Bind(skip, &UIWaveSkip::OnClick_Skip));
  skip->imgIcon = uibuild::AddImage(uibuild::Node("imgIcon", pivot->transform(), {40, 40}, {-60, 0}));
  skip->imgIcon->SetSprite(Assets::GetIconSprite("play_small"));
  skip->txtStart = uibuild::AddText(uibuild::Node("txtStart", pivot->transform(), {130, 60}, {20, 0}), 28);
  root->SetActive(false);
  return root;
}

// ---- UIItemBtnCommanderSkill ----

void UIItemBtnCommanderSkill::SetInfo(int32_t activeSkillId) {
  cachedActiveId = activeSkillId;
  if (imgIcon) MyUtill::SetSprite(imgIcon.Get(), Assets::GetCommanderActiveIcon(activeSkillId), true);
}

void UIItemBtnCommanderSkill::OnChangeCount(bool ready, int32_t remain, float ratio) {
  // Toggle has to come before the fill tween below: on a change to not ready it sets the cover to
  // 1, and the tween then starts from there.
  Toggle(ready);
  if (imgIcon) {
    imgIcon->SetMaterial(ready ? nullptr : Assets::GetMaterial(MaterialType::GrayscaleUIImage));
    imgIcon->SetColor(ready ? engine::Color::white() : engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
  }
  if (goCooltimeGroup) goCooltimeGroup->SetActive(!ready);
  if (ready) return;
  if (txtCount) txtCount->SetText(std::to_string(remain));
  if (ui::Image* fill = imgFill.Get()) {
    Tweens::Kill(fill);
    UiTweens::FillAmount(fill, 1.0f - ratio, 0.2f).SetEase(Ease::OutSine).SetUpdate(true);
  }
}

void UIItemBtnCommanderSkill::Toggle(bool ready) {
  // Only a change of state passes, so repeated count updates neither replay the sound nor restart
  // the pop.
  if (ready == cachedEnable) return;
  cachedEnable = ready;
  if (goEnableLight) goEnableLight->SetActive(ready);
  ui::RectTransform* pivot = rtPivot.Get();
  if (pivot) Tweens::Kill(static_cast<engine::Transform*>(pivot));
  if (!ready) {
    // The killed pulse may have stopped at a size between 1 and 1.05, so the scale is reset.
    if (pivot) pivot->SetLocalScale({1, 1, 1});
    if (ui::Image* fill = imgFill.Get()) {
      Tweens::Kill(fill);
      fill->SetFillAmount(1.0f);
    }
    return;
  }
  uibuild::PlaySfx("sfx_miracle_equip");
  if (!pivot) return;
  pivot->SetLocalScale({0.75f, 0.75f, 1.0f});
  engine::Ref<ui::RectTransform> ref(pivot);
  // One springy pop from 0.75, then an endless pulse between 1 and 1.05 that lasts until Toggle
  // kills the pivot's tweens.
  Tweens::Scale(pivot, 1.0f, 0.6f).SetEase(Ease::OutElastic).SetUpdate(true).OnComplete([ref] {
    if (ui::RectTransform* p = ref.Get())
      Tweens::Scale(p, 1.05f, 0.6f).SetEase(Ease::InOutSine).SetLoops(-1, engine::LoopType::Yoyo);
  });
}

// The press scales rtParent, while the ready pulse runs on rtPivot inside it. Killing tweens here
// therefore leaves the pulse running, and the two scales multiply.
void UIItemBtnCommanderSkill::OnPointerDown(ui::PointerEventData&) {
  if (ui::RectTransform* p = rtParent.Get()) {
    Tweens::Kill(static_cast<engine::Transform*>(p));
    Tweens::Scale(p, PRESS_SCALE, 0.1f).SetEase(Ease::OutSine).SetUpdate(true);
  }
}

void UIItemBtnCommanderSkill::OnPointerUp(ui::PointerEventData&) {
  if (ui::RectTransform* p = rtParent.Get()) {
    Tweens::Kill(static_cast<engine::Transform*>(p));
    Tweens::Scale(p, 1.0f, 0.4f).SetEase(Ease::OutElastic).SetUpdate(true);
  }
}

void UIItemBtnCommanderSkill::OnPointerClick(ui::PointerEventData&) { OnClick(); }

void UIItemBtnCommanderSkill::OnClick() {
  if (!onClickSkill) return;
  // Runs a copy, so the handler may replace or clear onClickSkill while it is still executing.
  std::function<void()> run = onClickSkill;
  run();
}

engine::GameObject* UIItemBtnCommanderSkill::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Node("btnCommanderSkill", parent, {120, 120});
  ui::RectTransform* rt = uibuild::RectOf(root);
  // At the right edge beside the castle rows, clear of the tiles' centres (taps land there).
  rt->SetAnchors({1, 0}, {1, 0});
  rt->SetAnchoredPosition({-60, 286});
  auto* btn = root->AddComponent<UIItemBtnCommanderSkill>();
  engine::GameObject* parentPart = uibuild::Node("rtParent", root->transform(), {120, 120});
  btn->rtParent = uibuild::RectOf(parentPart);
  engine::GameObject* pivot = uibuild::Node("rtPivot", parentPart->transform(), {120, 120});
  btn->rtPivot = uibuild::RectOf(pivot);
  uibuild::AddImage(pivot, engine::Color(0.3f, 0.25f, 0.45f, 1.0f), true);
  btn->imgIcon = uibuild::AddImage(uibuild::Node("imgIcon", pivot->transform(), {90, 90}));
  engine::GameObject* cool = uibuild::Fill("goCooltimeGroup", pivot->transform());
  ui::Image* fill = uibuild::AddImage(uibuild::Fill("imgFill", cool->transform()), engine::Color(0, 0, 0, 0.6f));
  fill->SetType(ui::Image::Type::Filled);
  btn->imgFill = fill;
  btn->txtCount = uibuild::AddText(uibuild::Fill("txtCount", cool->transform()), 40);
  btn->goCooltimeGroup = cool;
  engine::GameObject* light = uibuild::Fill("goEnableLight", pivot->transform());
  uibuild::AddImage(light, engine::Color(1, 0.9f, 0.4f, 0.4f));
  // The light starts off and the recharge cover stays on, so a new button looks not ready until
  // OnChangeCount says otherwise.
  light->SetActive(false);
  btn->goEnableLight = light;
  return root;
}

// ---- UICommanderInfo ----

void UICommanderInfo::SetInfo(const UserCommanderData* d) {
  // A null commander resets the id to 0 but leaves the pictures as they were.
  commanderId = d ? d->id : 0;
  if (!d) return;
  if (imgCommander) MyUtill::SetSprite(imgCommander.Get(), Assets::GetCommanderUnitSprite(d->id, d->tier()), true);
  if (imgEquip) MyUtill::SetSprite(imgEquip.Get(), Assets::GetCommanderEquipSprite(d->equip), true);
}

void UICommanderInfo::ShowEffect() {
  ++effects;
  // An effect still playing is stopped first, because its ending would switch off goEffect in the
  // middle of the new one.
  if (effect) StopCoroutine(effect);
  effect = StartCoroutine(CoEffect());
}

// Plays the portrait's effect and the board unit's impact together, then hides the effect when the
// animation has finished. Without an animator there is no wait and the effect is hidden straight
// away.
engine::Routine UICommanderInfo::CoEffect() {
  if (goEffect) goEffect->SetActive(true);
  if (animEffect) animEffect->Play("CommanderAvartarEffect_Appear", 0, 0.0f);
  if (GameManager* gm = GameManager::instance())
    if (UnitCommander* unit = gm->unitCommander()) unit->Impact();
  if (animEffect) co_await MyUtill::WaitForComplete(animEffect.Get(), 1.0f);
  if (goEffect) goEffect->SetActive(false);
  effect.Reset();
}

void UICommanderInfo::OnPointerDown(ui::PointerEventData&) {
  if (GameManager* gm = GameManager::instance())
    if (UnitCommander* unit = gm->unitCommander()) unit->OnPress();
}

// Releasing passes the impact on to the commander's unit on the board, as pressing passed on
// OnPress, and then opens the commander popup.
void UICommanderInfo::OnPointerUp(ui::PointerEventData&) {
  if (GameManager* gm = GameManager::instance())
    if (UnitCommander* unit = gm->unitCommander()) unit->Impact();
  if (UIManager_Ingame* screen = UIManager_Ingame::instance()) screen->ShowPopupCommanderInfo();
}

engine::GameObject* UICommanderInfo::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Node("commanderInfo", parent, {720, 200});
  ui::RectTransform* rt = uibuild::RectOf(root);
  rt->SetAnchors({0.5f, 1}, {0.5f, 1});
  rt->SetAnchoredPosition({0, -110});
  auto* info = root->AddComponent<UICommanderInfo>();
  // The portrait at the left edge and the start button beside it (at the portrait's height) sit
  // between the tiles' centres of the two top rows, so every tile still takes its taps.
  engine::GameObject* body = uibuild::Node("rtBody", root->transform(), {120, 120}, {-300, -57});
  uibuild::AddImage(body, engine::Color(0.25f, 0.2f, 0.15f, 1.0f), true);
  info->rtBody = uibuild::RectOf(body);
  // Repeats the y given to the body above, so the two must be changed together.
  info->bodyAnchoredY = -57.0f;
  info->imgCommander = uibuild::AddImage(uibuild::Node("imgCommander", body->transform(), {100, 100}));
  info->imgEquip = uibuild::AddImage(uibuild::Node("imgEquip", body->transform(), {44, 44}, {36, -36}));
  engine::GameObject* fx = uibuild::Fill("goEffect", body->transform());
  info->animEffect = fx->AddComponent<engine::Animator>();
  info->animEffect->SetController(engine::AnimatorControllers::Get("CommanderAvartarEffect"));
  fx->SetActive(false);
  info->goEffect = fx;
  return root;
}
