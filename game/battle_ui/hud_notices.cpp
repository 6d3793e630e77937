/*
 * Drives three kinds of battle notice: the stacked new-block notices, the talk box over a block
 * and the enemy rows of a wave. A new-block notice goes from the group's Show into a free slot,
 * and its tap runs through one static callback that the group installs, which opens the block's
 * card and restacks the rest. Within a notice the pivot carries the slide, pulse and shrink while
 * the body carries the stacking height, so the two movements don't cancel each other.
 */
#include "game/battle_ui/hud_notices.h"

#include "engine/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/battle_ui/battle_ui_util.h"
#include "game/battle_ui/ui_manager_ingame.h"
#include "game/data/data_manager.h"
#include "game/data/text_format.h"
#include "game/framework/assets.h"
#include "game/framework/my_util.h"
#include "game/player/user_entities.h"
#include "game/services/haptic_wrapper.h"
#include "game/ui_kit/hud_object.h"
#include "game/ui_kit/ui_build.h"
#include "game/units/block_actor.h"

using engine::Ease;
using engine::Tweens;
using engine::ui::UiTweens;
namespace ui = engine::ui;

namespace {
// The unit picture at tier 0 (native size) and the type's colour behind it.
void DrawKind(ui::Image* icon, ui::Image* bg, int32_t id) {
  if (icon) MyUtill::SetSprite(icon, Assets::GetBlockUnitSprite(id, 0), true);
  const BlockInfoDataTable* table = DataManager::blockInfoData();
  // An id with no row, such as the 0 passed for null data, falls back to the colour of
  // BlockType::None.
  const BlockInfoDataRow* row = table ? table->Get(id) : nullptr;
  if (bg) bg->SetColor(Assets::GetAbilityBgColor(row ? row->blockType : BlockType::None));
}
}  // namespace

// ---- ItemNewBlockNoti ----

void ItemNewBlockNoti::Show(UserBlockData* data) {
  gameObject()->SetActive(true);
  isShow = true;
  cachedData = data;
  if (objIcon) objIcon->SetActive(true);
  if (objScout) objScout->SetActive(false);
  SetInfo(data ? data->id : 0);
  ui::RectTransform* pivot = rtPivot.Get();
  if (!pivot) return;
  // The slot may be reused while its last shrink is running, so that tween is ended and scale and
  // position are reset before the slide from -100 to 0.
  Tweens::Kill(static_cast<engine::Transform*>(pivot));
  pivot->SetLocalScale({1, 1, 1});
  pivot->SetAnchoredPosition({-100, pivot->anchoredPosition().y});
  engine::Ref<ui::RectTransform> ref(pivot);
  UiTweens::AnchorPosX(pivot, 0.0f, 0.6f).SetEase(Ease::OutBack).OnComplete([ref] {
    // Starts after the slide has finished and loops without end, so it runs until a Kill on the
    // pivot, as in Hide or the next Show.
    if (ui::RectTransform* p = ref.Get())
      Tweens::Scale(p, 1.075f, 0.3f).SetEase(Ease::InOutSine).SetLoops(-1, engine::LoopType::Yoyo).SetUpdate(true);
  });
}

void ItemNewBlockNoti::Hide() {
  // Falls at once, before the shrink ends, so the group already treats the slot as free and leaves
  // it out of the stack.
  isShow = false;
  ui::RectTransform* pivot = rtPivot.Get();
  if (!pivot) {
    gameObject()->SetActive(false);
    return;
  }
  Tweens::Kill(static_cast<engine::Transform*>(pivot));
  engine::Ref<ItemNewBlockNoti> self(this);
  Tweens::Scale(pivot, 0.0f, 0.3f).SetEase(Ease::InBack).SetUpdate(true).OnComplete([self] {
    // Show may have taken the slot again during the shrink; the test of isShow keeps such a notice
    // from being switched off.
    if (self && !self->isShow) self->gameObject()->SetActive(false);
  });
}

void ItemNewBlockNoti::SetInfo(int32_t id) { DrawKind(imgIcon.Get(), imgBg.Get(), id); }

void ItemNewBlockNoti::SetInfo(UserBlockData* data) {
  // Marks the notice as a fixed one: OnClick_Info then leaves it in place when tapped.
  isAlwaysShow = true;
  cachedData = data;
  SetInfo(data ? data->id : 0);
}

void ItemNewBlockNoti::OnClick_Info() {
  // Hiding comes before the callback because the callback restacks the group, and the tapped
  // notice must no longer count as shown for the gap to close.
  if (!isAlwaysShow) Hide();
  if (OnClickCallback) OnClickCallback(cachedData);
}

engine::GameObject* ItemNewBlockNoti::Build(engine::Transform* parent, const std::string& name) {
  engine::GameObject* root = uibuild::Node(name, parent, {100, 90});
  auto* noti = root->AddComponent<ItemNewBlockNoti>();
  noti->rtBody = uibuild::RectOf(root);
  engine::GameObject* pivot = uibuild::Node("rtPivot", root->transform(), {90, 90});
  noti->rtPivot = uibuild::RectOf(pivot);
  noti->imgBg = uibuild::AddImage(pivot, engine::Color::white(), true);
  uibuild::AddButton(pivot, engine::Delegate<>::Bind(noti, &ItemNewBlockNoti::OnClick_Info));
  engine::GameObject* icon = uibuild::Node("objIcon", pivot->transform(), {80, 80});
  noti->imgIcon = uibuild::AddImage(uibuild::Node("imgIcon", icon->transform(), {70, 70}));
  noti->objIcon = icon;
  engine::GameObject* scout = uibuild::Node("objScout", pivot->transform(), {80, 80});
  uibuild::AddImage(scout);
  scout->SetActive(false);
  noti->objScout = scout;
  root->SetActive(false);
  return root;
}

// ---- ItemNewBlockNotiGroup ----

void ItemNewBlockNotiGroup::Start() {
  // One callback serves all notices, as it is static. It looks up the screen at each tap instead
  // of capturing the group, and OnDestroy clears it.
  ItemNewBlockNoti::OnClickCallback = [](UserBlockData* data) {
    uibuild::PlaySfx("sfx_select_btn");
    UIManager_Ingame* screen = UIManager_Ingame::instance();
    if (!screen) return;
    screen->ShowBlockInfo(data);
    if (screen->newBlockNotiGroup) screen->newBlockNotiGroup->UpdateSorting();
  };
}

void ItemNewBlockNotiGroup::OnDestroy() { ItemNewBlockNoti::OnClickCallback = nullptr; }

void ItemNewBlockNotiGroup::Show(UserBlockData* data) {
  // Takes the first free slot in list order. When all are in use the new notice is not shown.
  for (auto& ref : notiList) {
    ItemNewBlockNoti* n = ref.Get();
    if (n && !n->isShow) {
      n->Show(data);
      break;
    }
  }
  UpdateSorting();
}

void ItemNewBlockNotiGroup::HideAll() {
  for (auto& ref : notiList)
    if (ItemNewBlockNoti* n = ref.Get(); n && n->isShow) n->Hide();
  UpdateSorting();
}

// Packs the shown notices from the top in slot order, not in order of arrival. Hidden slots don't
// advance k, so with the first of three hidden the other two move to -50 and -150.
void ItemNewBlockNotiGroup::UpdateSorting() {
  int32_t k = 0;
  for (auto& ref : notiList) {
    ItemNewBlockNoti* n = ref.Get();
    if (!n || !n->isShow || !n->rtBody) continue;
    ui::RectTransform* body = n->rtBody.Get();
    // Kills tweens on the body alone, which leaves the pivot's slide and pulse running.
    Tweens::Kill(static_cast<engine::Transform*>(body));
    UiTweens::AnchorPosY(body, -100.0f * static_cast<float>(k) - 50.0f, 0.2f).SetEase(Ease::OutSine).SetUpdate(true);
    ++k;
  }
}

engine::GameObject* ItemNewBlockNotiGroup::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Node("newBlockNotiGroup", parent, {110, 320});
  ui::RectTransform* rt = uibuild::RectOf(root);
  rt->SetAnchors({0, 0.5f}, {0, 0.5f});
  rt->SetPivot({0, 1});
  rt->SetAnchoredPosition({10, 300});
  auto* group = root->AddComponent<ItemNewBlockNotiGroup>();
  for (int32_t i = 0; i < kSlotCount; ++i) {
    engine::GameObject* slot = ItemNewBlockNoti::Build(root->transform(), "newBlockNoti" + std::to_string(i));
    ui::RectTransform* s = uibuild::RectOf(slot);
    s->SetAnchors({0, 1}, {0, 1});
    // Same height formula as UpdateSorting, giving -50, -150, -250 and so on, so a slot that is
    // already in its row doesn't jump when the stack is sorted.
    s->SetAnchoredPosition({55, -100.0f * static_cast<float>(i) - 50.0f});
    group->notiList.emplace_back(slot->GetComponent<ItemNewBlockNoti>());
  }
  return root;
}

// ---- UIItemBlockTalkBox ----

void UIItemBlockTalkBox::Show(BlockSystem::BlockActor* target, const std::string& text, float duration) {
  // The box is built inactive, so it is switched on before its coroutine starts.
  gameObject()->SetActive(true);
  targetBlock = target;
  if (HudObject* h = hud.Get()) {
    h->targetTrans = target ? target->transform() : nullptr;
    h->worldCamera = battleui::BattleCamera();
  }
  if (txtContent) txtContent->SetText(text);
  // A new message replaces the running one; otherwise the older countdown would close the box
  // early.
  if (_showProcess) StopCoroutine(_showProcess);
  _showProcess = StartCoroutine(CoShow(duration));
}

engine::Routine UIItemBlockTalkBox::CoShow(float duration) {
  if (anim) anim->Play("BlockInfo_Appear", 0, 0.0f);
  // Ends early when the block is gone or dead, so the box doesn't hang over an empty place. A
  // duration of 0 or less goes straight to the closing animation.
  while (duration > 0.0f) {
    BlockSystem::BlockActor* b = targetBlock.Get();
    if (!b || b->IsDead()) break;
    if (HudObject* h = hud.Get()) h->UpdateUiLocalPosFromTargetPos();
    // Counts scaled time, so the text stays up longer while the game is slowed.
    duration -= engine::Time::deltaTime();
    co_await engine::NextFrame{};
  }
  if (anim) {
    anim->Play("BlockInfo_Disappear", 0, 0.0f);
    co_await MyUtill::WaitForComplete(anim.Get(), 1.0f);
  }
  // Cleared before the object is switched off, so the next Show doesn't try to stop a finished
  // routine.
  _showProcess.Reset();
  gameObject()->SetActive(false);
}

engine::GameObject* UIItemBlockTalkBox::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Node("blockTalkbox", parent, {260, 80});
  auto* box = root->AddComponent<UIItemBlockTalkBox>();
  HudObject* hud = root->AddComponent<HudObject>();
  hud->offset = {0.0f, 1.0f, 0.0f};
  box->hud = hud;
  box->anim = root->AddComponent<engine::Animator>();
  box->anim->SetController(engine::AnimatorControllers::Get("BlockInfo"));
  uibuild::AddImage(root, engine::Color(1, 1, 1, 0.95f));
  box->txtContent = uibuild::AddText(uibuild::Fill("txtContent", root->transform()), 24);
  box->txtContent->SetColor(engine::Color(0.2f, 0.15f, 0.1f, 1));
  root->SetActive(false);
  return root;
}

// ---- UIItemWaveEnemyInfo ----

void UIItemWaveEnemyInfo::SetInfo(UserBlockData* data, int32_t count) {
  // A count of zero or less hides the row and returns before cachedData changes, so the old entry
  // stays in it.
  if (count <= 0) {
    gameObject()->SetActive(false);
    return;
  }
  gameObject()->SetActive(true);
  cachedData = data;
  DrawKind(imgIcon.Get(), imgBg.Get(), data ? data->id : 0);
  if (txtCount) txtCount->SetText(textfmt::Format("x{0}", count));
}

void UIItemWaveEnemyInfo::OnClick_Info() {
  if (OnClickCallback) OnClickCallback(cachedData);
  HapticWrapper::Haptic(HapticTypes::Selection);
}

engine::GameObject* UIItemWaveEnemyInfo::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Node("UIItemWaveEnemyInfo", parent, {160, 80});
  auto* row = root->AddComponent<UIItemWaveEnemyInfo>();
  row->rtBody = uibuild::RectOf(root);
  row->imgBg = uibuild::AddImage(root, engine::Color::white(), true);
  uibuild::AddButton(root, engine::Delegate<>::Bind(row, &UIItemWaveEnemyInfo::OnClick_Info));
  row->imgIcon = uibuild::AddImage(uibuild::Node("imgIcon", root->transform(), {64, 64}, {-40, 0}));
  row->txtCount = uibuild::AddText(uibuild::Node("txtCount", root->transform(), {80, 50}, {40, 0}), 28);
  // Stays hidden until SetInfo brings a positive count.
  root->SetActive(false);
  return root;
}
