/*
 * Drives the town page's elements that follow buildings and citizens. SetInfo binds a building's
 * data and scene object, and UpdateInfo derives the building state, hands it to the scene object
 * and starts a countdown that later reports completion. Presses go straight to the building, while
 * clicks leave through static callbacks that the page must set. The citizen bubble carries one
 * offer from Show until it is clicked or hidden.
 */
#include "game/lobby/town/town_hud.h"

#include <limits>

#include "engine/camera.h"
#include "engine/time.h"
#include "game/battle_ui/item_clock.h"
#include "game/data/rows.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/lobby/town/building_menu.h"
#include "game/lobby/town/town_world.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"

namespace {
constexpr int32_t kTaxOffice = static_cast<int32_t>(BuildingType::TaxOffice);
constexpr int32_t kGemMine = static_cast<int32_t>(BuildingType::GemMine);
constexpr int32_t kTextUpgrading = 51100;
constexpr int32_t kTextReady = 51101;
}  // namespace

// ---- HudBuilding ----

void HudBuilding::SetInfo(UserBuildingData* data, TownBuilding* building) {
  // Only the bare pointer is kept, so the data must outlive this element or be replaced by another
  // SetInfo.
  cachedData = data;
  targetBuilding = building;
  targetTrans = building ? building->trnBody.Get() : nullptr;
  if (!worldCamera) worldCamera = engine::Camera::main();
  if (engine::ui::Image* icon = imgIcon.Get()) {
    icon->SetSprite(Assets::GetCurrencyIconSprite(data && data->id == kTaxOffice ? CurrencyType::Coin : CurrencyType::Gem));
    icon->SetNativeSize();
  }
  UpdateInfo();
}

void HudBuilding::UpdateInfo() {
  // The old countdown stops even when there is no data; everything else then stays as it was.
  if (buildHandle_.IsRunning()) StopCoroutine(buildHandle_);
  buildHandle_.Reset();
  UserBuildingData* data = cachedData;
  if (!data) return;
  const int32_t remain = data->currentRemainTime();
  if (UIItemBuildProgress* p = buildProgress.Get()) p->gameObject()->SetActive(data->isBuildProcess && remain > 0);
  state = BuildingState::None;
  if (data->isBuildProcess) {
    if (isActiveAndEnabled()) buildHandle_ = StartCoroutine(CoBuildProcess(data->maxTime()));
    // With the build flag set, 12 seconds left means Build and 0 means BuildComplete; without the
    // flag the state stays None.
    state = remain > 0 ? BuildingState::Build : BuildingState::BuildComplete;
  }
  if (TownBuilding* b = targetBuilding.Get()) b->UpdateState(data, state);
  UpdateLabel();
  UpdateSpeech();
}

void HudBuilding::Update() {
  // Unscaled time keeps the check running at the same pace when game time is slowed or paused.
  speechCheck_ += engine::Time::unscaledDeltaTime();
  if (speechCheck_ < 1.0f) return;
  speechCheck_ = 0.0f;
  UpdateSpeech();
}

void HudBuilding::UpdateLabel() {
  UserBuildingData* data = cachedData;
  if (!data) return;
  if (engine::ui::Text* t = txtName.Get()) {
    const BuildingInfoDataRow* info = data->infoData();
    const std::string name = info ? ModuleText::Get(info->name()) : std::string();
    std::string mark;
    if (state == BuildingState::Build) mark = " (" + ModuleText::Get(kTextUpgrading) + ")";
    if (state == BuildingState::BuildComplete) mark = " (" + ModuleText::Get(kTextReady) + ")";
    // A level of 0 drops the "Lv" part; level 3 under construction reads "Lv3 ", the name, then
    // the upgrading text in brackets.
    t->SetText((data->level > 0 ? "Lv" + std::to_string(data->level) + " " : std::string()) + name + mark);
  }
}

engine::Routine HudBuilding::CoBuildProcess(int32_t maxTime) {
  // No real remaining time equals this start value, so the first pass always updates the display,
  // even at 0. After that the loop polls each frame but touches the elements only when the value
  // changes.
  int32_t last = std::numeric_limits<int32_t>::min();
  for (;;) {
    UserBuildingData* data = cachedData;
    if (!data) co_return;
    const int32_t remain = data->currentRemainTime();
    if (remain != last) {
      last = remain;
      UIItemBuildProgress* p = buildProgress.Get();
      if (remain <= 0) {
        if (p) {
          p->Set(0, maxTime);
          p->gameObject()->SetActive(false);
        }
        // The state must change before UpdateLabel, which picks its suffix from it. The routine
        // then ends, leaving the build flag in the data untouched.
        state = BuildingState::BuildComplete;
        if (TownBuilding* b = targetBuilding.Get()) b->UpdateState(data, state);
        UpdateLabel();
        co_return;
      }
      if (p) p->Set(remain, maxTime);
      if (ItemClock* clock = itemClock.Get()) clock->UpdateInfo();
    }
    co_await engine::NextFrame{};
  }
}

// Restarts only the countdown; unlike UpdateInfo it leaves state, label and bubble alone until the
// time runs out.
void HudBuilding::BuildProcess(int32_t maxTime) {
  if (buildHandle_.IsRunning()) StopCoroutine(buildHandle_);
  if (isActiveAndEnabled()) buildHandle_ = StartCoroutine(CoBuildProcess(maxTime));
}

void HudBuilding::UpdateSpeech() {
  UserBuildingData* data = cachedData;
  UserData* u = UserDataManager::userData();
  if (!data || !u) return;
  if (data->id == kTaxOffice) {
    // Coins are announced from a third of the full idle time, so a full time of 3600 shows the
    // bubble from 1200. Gems below wait for the full time. Both need a built building and
    // something to collect; other building types leave the bubble as it is.
    ShowSpeech(data->level > 0 && u->currentIdleTimeCoin() >= UserDataManager::GetIdleRewardCoinTime() / 3 &&
               UserDataManager::GetCurrentIdleRewardCoin() > 0);
  } else if (data->id == kGemMine) {
    ShowSpeech(data->level > 0 && u->currentIdleTimeGem() >= UserDataManager::GetIdleRewardGemTime() &&
               UserDataManager::GetCurrentIdleRewardGem() > 0);
  }
}

void HudBuilding::ShowSpeech(bool on) {
  if (engine::GameObject* g = goSpeech.Get()) g->SetActive(on);
}

void HudBuilding::CheckSelect(bool on) {
  if (TownBuilding* b = targetBuilding.Get()) b->OnSelect(on);
  if (engine::GameObject* g = goCursor.Get()) g->SetActive(on);
}

void HudBuilding::OnPointerDown(engine::ui::PointerEventData&) {
  if (TownBuilding* b = targetBuilding.Get()) b->OnPress();
}

void HudBuilding::OnPointerUp(engine::ui::PointerEventData&) {
  if (TownBuilding* b = targetBuilding.Get()) b->OnRelease();
}

void HudBuilding::OnClick() {
  // Calling an empty std::function throws, hence the check before the call.
  if (onClickBuilding && cachedData) onClickBuilding(cachedData);
}

void HudBuilding::OnClick_Speech() {
  if (onClickSpeech && cachedData) {
    engine::ui::RectTransform* pivot = rtSpeechPivot.Get();
    onClickSpeech(static_cast<BuildingType>(cachedData->id), pivot ? pivot->position() : engine::Vector3{});
  }
  // Checked again at once, so a bubble emptied by the callback does not linger until the next
  // one-second check.
  UpdateSpeech();
}

// ---- HudCitizen ----

void HudCitizen::Show(TownCitizen* target, int32_t reward, CurrencyType type) {
  targetCitizen = target;
  rewardValue = reward;
  rewardType = type;
  targetTrans = target ? target->trnBody.Get() : nullptr;
  if (!worldCamera) worldCamera = engine::Camera::main();
  if (engine::ui::Image* icon = imgIcon.Get()) {
    icon->SetSprite(Assets::GetCurrencyIconSprite(type));
    icon->SetNativeSize();
  }
  gameObject()->SetActive(true);
  // Placed right away, so the bubble does not first appear where the previous citizen stood.
  UpdateUiLocalPosFromTargetPos();
}

void HudCitizen::Hide() { gameObject()->SetActive(false); }

bool HudCitizen::isShowing() const { return gameObject()->activeSelf(); }

void HudCitizen::OnClick_Speech() {
  if (onClickSpeach) {
    engine::ui::RectTransform* pivot = rtSpeechPivot.Get();
    onClickSpeach(rewardType, rewardValue, pivot ? pivot->position() : engine::Vector3{});
  }
  // Hides even when no callback is set, and only after the callback has received the offer.
  Hide();
}
