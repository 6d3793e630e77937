/*
 * Fills the reward rows and mission cells from the player's records and handles the taps on them.
 * DisplayItem stores a pointer to the data and UpdateInfo redraws from it, so a cell needs its
 * data first. A successful claim changes the record, saves the profile and then tells the popup
 * through static callbacks shared by all cells of a type. Refused taps change no record.
 */
#include "game/economy_ui/season_path_cells.h"

#include "engine/tween/tween.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/data/text_format.h"
#include "game/economy_ui/season_path_util.h"
#include "game/player/shop_records.h"
#include "game/player/user_data_manager.h"
#include "game/services/haptic_wrapper.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/ui_kit/ui_build.h"

using namespace seasonpath;

// ---- reward row ----

void UIItemPathRewardBtn::SetRewardInfo(int32_t, int32_t value) {
  // The id is not used here. An amount above 1 reads as "x5"; 1 or less leaves the text empty.
  SetText(txtValue, value > 1 ? textfmt::Format("x{0}", value) : std::string());
}

void UIItemPathRewardBtn::SetState(State s) {
  state = s;
  const UserSeasonEventPathData* path = Path();
  // The lock badge means a missing pass, not the Lock state: a normal reward on a level not yet
  // reached is in state Lock but shows no badge.
  SetActive(goLock, s != State::Rewarded && isPremiumReward && !(path && path->isPremium()));
  SetActive(goCheck, s == State::Rewarded);
  SetActive(goLight, s == State::Rewardable);
  if (txtValue) txtValue->SetColor(s == State::Rewarded ? engine::Color(1, 1, 1, 0.5f) : engine::Color(1, 1, 1, 1));
  engine::ui::RectTransform* r = rtReward.Get();
  if (s == State::Rewardable) {
    // The pulse is not restarted while it runs.
    if (r && !pulsing) {
      pulsing = true;
      // The swing runs between the current scale and 1.1, so it has to start from exactly 1.
      r->SetLocalScale({1, 1, 1});
      engine::Tweens::Scale(r, 1.1f, 0.3f).SetEase(engine::Ease::InOutSine).SetLoops(-1, engine::LoopType::Yoyo);
    }
  } else {
    pulsing = false;
    if (r) {
      // The pulse loops forever and must be stopped first, or it would overwrite the scale reset
      // on the next line.
      engine::Tweens::Kill(static_cast<engine::Transform*>(r));
      r->SetLocalScale({1, 1, 1});
    }
  }
}

int32_t CellPathReward::level() const { return cachedData ? cachedData->id() : 0; }

void CellPathReward::DisplayItem(const SeasonEventPathDataRow* data) {
  cachedData = data;
  if (!data) return;
  if (rewardPremium) rewardPremium->SetRewardInfo(data->premiumRewardId(), data->premiumRewardValue());
  if (rewardNormal) rewardNormal->SetRewardInfo(data->defaultRewardId(), data->defaultRewardValue());
  SetText(txtLevel, std::to_string(data->id()));
  UpdateInfo();
}

bool CellPathReward::CheckUnlock() const {
  const UserSeasonEventPathData* p = Path();
  // Reaching a level opens all rows up to it: path level 5 opens rows 1 to 5. Without a path
  // record nothing is open.
  return p && p->pathLevel >= level();
}

bool CellPathReward::CheckRewardable(SeasonEventUserType type) const {
  const UserSeasonEventPathData* p = Path();
  return p && p->CheckRewardable(type, level());
}

void CellPathReward::UpdateInfo() {
  using S = UIItemPathRewardBtn::State;
  const UserSeasonEventPathData* p = Path();
  if (CheckUnlock()) {
    // On a reached level, a reward that cannot be claimed counts as already taken. Premium needs a
    // third case, since without the pass it was never available and stays locked.
    if (rewardPremium)
      rewardPremium->SetState(CheckRewardable(SeasonEventUserType::Premium) ? S::Rewardable
                              : p && p->isPremium()                          ? S::Rewarded
                                                                             : S::Lock);
    if (rewardNormal) rewardNormal->SetState(CheckRewardable(SeasonEventUserType::Normal) ? S::Rewardable : S::Rewarded);
  } else {
    if (rewardPremium) rewardPremium->SetState(S::Lock);
    if (rewardNormal) rewardNormal->SetState(S::Lock);
  }
}

bool CellPathReward::GetReward(SeasonEventUserType type) {
  UserSeasonEventPathData* p = Path();
  const bool premium = type == SeasonEventUserType::Premium;
  // After a refusal, a chest still shows the player what it holds; other reward types do nothing
  // more.
  auto content = [this, premium] {
    if (!cachedData || !onClickReward) return;
    const RewardDataRow* r = RewardRow(premium ? cachedData->premiumRewardId() : cachedData->defaultRewardId());
    if (r && r->rewardItemType == RewardType::Chest) onClickReward(transform()->position(), r);
  };
  bool done = false;
  // The pass is checked before the level, so a premium tap without the pass gives toast 1486 even
  // on a level not yet reached.
  if (premium && !(p && p->isPremium())) {
    Refuse(1486);
    content();
  } else if (!CheckUnlock()) {
    Refuse(1487);
    content();
  } else if (p && p->GetReward(type, level())) {
    // Saved before the redraw and the callback, so the claim is stored by the time other code
    // reacts to it.
    UserDataManager::SaveUserData();
    PostPopupHook();
    HapticWrapper::Haptic(HapticTypes::Success);
    if (onUpdatePath) onUpdatePath();
    done = true;
  }
  // Runs after refusals too, which brings the buttons back in line with the record.
  UpdateInfo();
  return done;
}

// ---- mission cell ----

void CellPathMission::DisplayItem(UserSeasonEventMissionData* data) {
  cachedData = data;
  UpdateInfo();
}

void CellPathMission::SetProgress(int32_t current, int32_t goal) {
  // A goal of 0 reads as "MAX", and UpdateInfo passes 0 when the mission has no info row.
  // Otherwise 3 of 10 reads "3 / 10".
  SetText(txtRate, goal == 0 ? std::string("MAX") : textfmt::Format("{0} / {1}", current, goal));
}

void CellPathMission::UpdateInfo() {
  UserSeasonEventMissionData* m = cachedData;
  if (!m) return;
  SetText(txtTitle, m->name());
  SetText(txtRewardValue, textfmt::Format("x{0}", m->rewardValue()));
  const SeasonEventMissionDataRow* row = m->infoData();
  SetProgress(m->currentValue, row ? row->conditionValue() : 0);
  SetActive(goLock, !m->isUnlock());
  SetActive(goReward, m->isRewardable());
  SetActive(goClear, m->rewarded);
  SetActive(goItems, m->isUnlock() && !m->isClear());
}

bool CellPathMission::Complete() {
  UserSeasonEventMissionData* m = cachedData;
  // Guards against paying twice. Progress is not checked here: OnClick_Clear tests it beforehand
  // and the quick complete fills it in.
  if (!m || m->rewarded) return false;
  m->Complete();
  UserDataManager::SaveUserData();
  UpdateInfo();
  if (onMissionComplete) onMissionComplete(transform()->position());
  return true;
}

void CellPathMission::OnClick_Clear() {
  if (!cachedData || !cachedData->isUnlock() || !cachedData->isRewardable()) return;
  uibuild::PlaySfx("sfx_get_reward");
  HapticWrapper::Haptic(HapticTypes::Success);
  Complete();
}

bool CellPathMission::OnClick_QuickComp() {
  UserSeasonEventMissionData* m = cachedData;
  // A mission already rewarded (or one locked) is not offered: nothing is spent on it.
  if (!m || !m->isUnlock() || m->rewarded) return false;
  uibuild::PlaySfx("sfx_touch");
  // The prompt's callback runs later, when the cell may be gone, so it holds a reference that can
  // be tested instead of a bare pointer.
  engine::Ref<CellPathMission> self(this);
  StaticCanvasManager::ShowQuickCompleteUseGem(1500, 1501, ConfigData::seasonEventQuickCompleteMission, [self] {
    CellPathMission* c = self.Get();
    if (!c || !c->cachedData) return;
    uibuild::PlaySfx("sfx_get_miracle");
    // Raises progress to the goal first, 3 of 10 becoming 10 of 10, so the cell redraws as full.
    if (const SeasonEventMissionDataRow* row = c->cachedData->infoData()) c->cachedData->currentValue = row->conditionValue();
    c->Complete();
  });
  // True means the prompt was requested, not that gems were spent or the mission finished.
  return true;
}
