/*
 * Shows the endless-mode entry popup and starts a run from it. UpdateInfo switches between two
 * states read from the profile: a cooldown with a running countdown, or an entry button that is
 * either free or paid for with an ad. The countdown routine calls UpdateInfo when it reaches zero,
 * which brings the entry back. Start goes through OnClick_Start, directly or by way of the ad
 * confirmation, to EnterEndlessMode, where the free run is deducted, the profile saved and the
 * battle launched.
 */
#include "game/lobby/popup_endless_mode.h"

#include <algorithm>
#include <string>

#include "engine/log.h"
#include "game/battle_ui/item_clock.h"
#include "game/collection_ui/block_cells.h"
#include "game/collection_ui/collection_util.h"
#include "game/collection_ui/commander_card.h"
#include "game/data/text_format.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/framework/my_util.h"
#include "game/lobby/entry_popup_frame.h"
#include "game/lobby/home_manager.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/command_manager.h"
#include "game/services/global.h"
#include "game/services/haptic_wrapper.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/ui_kit/ui_build.h"

namespace ui = engine::ui;
using collectionui::SetShown;

// Both functions share the steps 3 and 6 and must change together. A level 5 castle is drawn at
// 0.8 on a ground 450 wide, a level 7 castle at 0.9 on 480.
float PopupEndlessMode::CastleScale(int32_t level) { return level <= 3 ? 1.0f : (level <= 6 ? 0.8f : 0.9f); }
float PopupEndlessMode::GroundWidth(int32_t level) { return level <= 3 ? 0.0f : (level <= 6 ? 450.0f : 480.0f); }

// Fills what stays the same while the popup is open. The entry or cooldown state is left to
// UpdateInfo, which AfterInit calls. Without a profile nothing is filled.
void PopupEndlessMode::Init() {
  UserData* u = UserDataManager::userData();
  if (!u) return;
  SetPreset(u->currentDeckIndex);
  SetCaslte();
  collectionui::SetText(txtBestScore.Get(), textfmt::Format(ModuleText::Get(1268), u->endlessModeBestScore));
  PointHooks();
  // The last argument tells whether a cooldown is running at this moment.
  OfferNotification(LocalNotiType::Endless, TutorialType::EndlessNoti, u->currentEndlessModeEnterRemainTime() > 0);
}

void PopupEndlessMode::SetCaslte() {
  const UserBuildingData* castle = UserDataManager::GetUserBuildingData(BuildingType::Castle);
  // A profile without a castle entry is sized as level 1, so the scale is 1 and the ground keeps
  // its built width.
  const int32_t level = castle ? castle->level : 1;
  if (ui::Image* img = imgCastle.Get()) MyUtill::SetSprite(img, Assets::GetTownBuildingSprite(castle), true);
  const float s = CastleScale(level);
  if (rtCaslte) rtCaslte->SetLocalScale({s, s, 1});
  // Only the width is replaced; the height is read back from the current size.
  if (ui::RectTransform* ground = rtGround.Get(); ground && GroundWidth(level) > 0)
    ground->SetSizeDelta({GroundWidth(level), ground->sizeDelta().y});
}

// Can be called at any time to bring the popup in line with the profile. In the cooldown state it
// returns early, and the countdown calls it again later.
void PopupEndlessMode::UpdateInfo() {
  // Comes before the profile is read, so that the run count and cooldown drawn below are those
  // left by the daily work.
  UserDataManager::CheckDailyWork(false);
  UserData* u = UserDataManager::userData();
  if (!u) return;
  const auto grey = Assets::GetMaterial(MaterialType::GrayscaleUIImage);
  if (u->currentEndlessModeEnterRemainTime() > 0) {
    SetShown(goRepairGroup, true);
    SetShown(goEnterGroup, false);
    if (imgEnterBtn) imgEnterBtn->SetMaterial(grey);
    StartRefreshProcess();
    return;
  }
  SetShown(goEnterGroup, true);
  SetShown(goRepairGroup, false);
  if (imgEnterBtn) imgEnterBtn->SetMaterial(nullptr);
  // The badge holds the remaining count, so with no free run both disappear and the text needs no
  // update. With 2 runs left the badge shows 2 beside the FREE label; with 0 the AD label takes
  // its place.
  const bool free = u->endlessModePlayCount > 0;
  SetShown(goNoti, free);
  SetShown(goDefaultIcon, free);
  SetShown(goAdIcon, !free);
  if (free) collectionui::SetText(txtRemainCount.Get(), std::to_string(u->endlessModePlayCount));
}

void PopupEndlessMode::StartRefreshProcess() {
  // UpdateInfo can come here repeatedly during one cooldown; without the stop, several countdowns
  // would write the same label.
  if (refreshProcess) StopCoroutine(refreshProcess);
  refreshProcess = StartCoroutine(CoRefreshProcess());
}

// Polls the profile each frame instead of counting down itself, so a cooldown changed elsewhere
// shows at once. Text and clock are touched only when the number of seconds changes.
engine::Routine PopupEndlessMode::CoRefreshProcess() {
  int32_t drawn = -1;
  // Forces the first drawing even if the remaining time happens to equal the starting value -1;
  // the label then shows 0.
  bool first = true;
  while (true) {
    const UserData* u = UserDataManager::userData();
    const int32_t left = u ? u->currentEndlessModeEnterRemainTime() : 0;
    if (first || left != drawn) {
      first = false;
      drawn = left;
      collectionui::SetText(txtRemainTime.Get(), MyUtill::GetTimeStr(std::max(0, left)));
      if (ItemClock* clock = itemClock.Get()) clock->UpdateInfo();
    }
    if (left <= 0) break;
    co_await engine::NextFrame{};
  }
  co_await engine::WaitForSeconds(0.1f);
  // UpdateInfo may start a new countdown, and StartRefreshProcess stops the one in refreshProcess.
  // Dropping the handle first keeps this routine from stopping itself in the middle of that call.
  refreshProcess.Reset();
  UpdateInfo();
}

// Decides whether the run is free or needs an ad, and spends nothing itself. The cooldown is
// tested here too because the greyed button still receives taps.
void PopupEndlessMode::OnClick_Start() {
  UserData* u = UserDataManager::userData();
  HomeManager* home = HomeManager::instance();
  if (!u || !home) {
    engine::Debug::LogError("PopupEndlessMode.OnClick_Start: no profile or HomeManager");
    return;
  }
  if (u->currentEndlessModeEnterRemainTime() > 0) {
    StaticCanvasManager::ShowToast(1281);
    uibuild::PlaySfx("sfx_ui_btn_disable2");
    return;
  }
  // The deck is checked before any run is spent or an ad is offered.
  if (!home->CheckStartable()) return;
  if (u->endlessModePlayCount > 0) {
    EnterEndlessMode();
    return;
  }
  // The confirmation answers later, when the popup may be gone, so the callback holds a Ref and
  // enters only if it still resolves.
  engine::Ref<PopupEndlessMode> self(this);
  if (UIManager_Outgame* m = UIManager_Outgame::instance())
    m->ShowPopupAdConfirm(AdType::EndlessModeEnter, [self] {
      if (PopupEndlessMode* p = self.Get()) p->EnterEndlessMode();
    });
}

void PopupEndlessMode::EnterEndlessMode() {
  HomeManager* home = HomeManager::instance();
  UserData* u = UserDataManager::userData();
  if (!home || !u) return;
  // A second press while the launch runs spends nothing.
  if (home->isLaunching()) {
    engine::Debug::LogWarning("PopupEndlessMode: a battle is already being launched");
    return;
  }
  // Repeated from OnClick_Start, since the path through the ad arrives here later than the first
  // check.
  if (!home->CheckStartable()) return;
  // A run entered through an ad comes with the count at 0 and leaves it there; a free one takes it
  // from, say, 2 to 1.
  if (u->endlessModePlayCount > 0) u->endlessModePlayCount -= 1;
  // Saved before the launch, so the spent run is stored before the battle begins.
  UserDataManager::SaveUserData();
  uibuild::PlaySfx("sfx_round_start");
  HapticWrapper::Haptic(HapticTypes::SoftImpact);
  home->GameStartEndless();
}

// Creates just the root, inactive, with the canvas group the frame's code works on.
PopupEndlessMode* PopupEndlessMode::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Fill("PopupEndlessMode", parent);
  auto* p = root->AddComponent<PopupEndlessMode>();
  p->canvasGroup = root->AddComponent<ui::CanvasGroup>();
  root->SetActive(false);
  return p;
}

void PopupEndlessMode::BuildContent() {
  PopupEndlessMode* p = this;
  engine::Transform* top = transform();
  // A tap beside the body acts as the back key.
  p->imgBg = uibuild::AddImage(uibuild::Fill("imgBg", top), engine::Color(0.2f, 0.22f, 0.3f, 0.95f), true);
  collectionui::BackdropAsBackKey(p);
  engine::GameObject* body = uibuild::Node("rtBody", top, {660, 1100});
  uibuild::AddImage(body, engine::Color(0.32f, 0.3f, 0.42f, 1), true);
  engine::Transform* b = body->transform();
  // From the top: the title beside the close button, the castle on its ground, the best score,
  // the presets over the commander and deck, and Start.
  collectionui::Label(b, "txtTitle", {0, 480}, {440, 60}, 38)->SetText(ModuleText::Get(1345));
  engine::GameObject* ground = uibuild::Node("rtGround", b, {400, 60}, {0, 150});
  uibuild::AddImage(ground, engine::Color(0.45f, 0.35f, 0.25f, 1));
  p->rtGround = uibuild::RectOf(ground);
  engine::GameObject* castle = uibuild::Node("rtCaslte", b, {300, 300}, {0, 290});
  p->rtCaslte = uibuild::RectOf(castle);
  p->imgCastle = uibuild::AddImage(uibuild::Node("imgCastle", castle->transform(), {300, 300}));
  p->txtBestScore = collectionui::Label(b, "txtBestScore", {0, 70}, {500, 44}, 30);
  p->BuildDeckRow(b, -140);

  ui::Button* start = collectionui::TextButton(b, "btnStart", {0, -430}, {320, 100}, "START",
                                               engine::Delegate<>::Bind(p, &PopupEndlessMode::OnClick_Start));
  // Kept so that UpdateInfo can put the greyscale material on the button and take it off again.
  p->imgEnterBtn = start->GetComponent<ui::Image>();
  // The entry group and the cooldown group are both children of the start button with its size,
  // 320 by 100. UpdateInfo shows one of them at a time.
  engine::GameObject* enter = uibuild::Node("goEnterGroup", start->transform(), {320, 100});
  p->goEnterGroup = enter;
  p->goDefaultIcon = collectionui::Label(enter->transform(), "goDefaultIcon", {-120, 0}, {60, 40}, 24)->gameObject();
  p->goDefaultIcon->GetComponent<ui::Text>()->SetText("FREE");
  p->goAdIcon = collectionui::Label(enter->transform(), "goAdIcon", {-120, 0}, {60, 40}, 24)->gameObject();
  p->goAdIcon->GetComponent<ui::Text>()->SetText("AD");
  engine::GameObject* noti = uibuild::Node("goNoti", enter->transform(), {44, 44}, {150, 45});
  uibuild::AddImage(noti, engine::Color(0.9f, 0.2f, 0.2f, 1));
  p->goNoti = noti;
  // A child of the badge, so hiding goNoti hides the number with it.
  p->txtRemainCount = collectionui::Label(noti->transform(), "txtRemainCount", {0, 0}, {44, 44}, 24);
  // The countdown lies over the button, which still takes the tap (and refuses it).
  engine::GameObject* repair = uibuild::Node("goRepairGroup", start->transform(), {320, 100});
  uibuild::AddImage(repair, engine::Color(0.25f, 0.25f, 0.28f, 1));
  p->goRepairGroup = repair;
  p->txtRemainTime = collectionui::Label(repair->transform(), "txtRemainTime", {40, 0}, {220, 50}, 30);
  engine::GameObject* clock = ItemClock::Build(repair->transform());
  if (ui::RectTransform* rt = uibuild::RectOf(clock)) rt->SetAnchoredPosition({-120, 0});
  p->itemClock = clock->GetComponent<ItemClock>();
  // Hidden until UpdateInfo finds a cooldown.
  repair->SetActive(false);
  collectionui::TextButton(b, "btnClose", {270, 480}, {80, 80}, "X",
                           engine::Delegate<>::Bind(p, &PopupEndlessMode::OnClick_Close));
}
