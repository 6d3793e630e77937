#include "game/economy_ui/season_path_cells.h"

#include <algorithm>

#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/data/text_format.h"
#include "game/economy_ui/econ_texts.h"
#include "game/economy_ui/season_path_util.h"
#include "game/framework/module_text.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/shop_records.h"
#include "game/player/user_data_manager.h"
#include "game/services/haptic_wrapper.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/ui_kit/ui_build.h"

using namespace seasonpath;

// ---- reward button ----

std::vector<UIItemPathRewardBtn::StatePreset> UIItemPathRewardBtn::DefaultPresets(bool premium) {
  const engine::Color open = premium ? engine::Color(0.55f, 0.3f, 0.75f, 1) : engine::Color(0.2f, 0.5f, 0.8f, 1);
  StatePreset lock{engine::Color(0.32f, 0.33f, 0.38f, 1), engine::Color(0.25f, 0.26f, 0.3f, 1),
                   engine::Color(0.6f, 0.6f, 0.6f, 1), engine::Color::clear(), false, false};
  StatePreset rewardable{open, engine::Color(1, 0.85f, 0.35f, 1), engine::Color::white(), engine::Color(1, 0.9f, 0.4f, 0.6f),
                         true, true};
  StatePreset rewarded{engine::Color(0.28f, 0.42f, 0.3f, 1), engine::Color(0.22f, 0.32f, 0.24f, 1),
                       engine::Color(1, 1, 1, 0.6f), engine::Color::clear(), false, false};
  return {lock, rewardable, rewarded};
}

void UIItemPathRewardBtn::SetRewardInfo(int32_t rewardId, int32_t value) { SetRewardInfo(RewardRow(rewardId), value); }

void UIItemPathRewardBtn::SetRewardInfo(const RewardDataRow* row, int32_t value) {
  if (engine::ui::Image* img = imgReward.Get()) {
    img->SetSprite(Assets::GetRewardImage(row));
    img->SetNativeSize();
    const float k = row && ConfigData::rewardChestIdSet.count(row->id()) ? 0.5f : 1.0f;
    img->transform()->SetLocalScale({k, k, 1});
  }
  SetText(txtName, row ? econtext::RewardName(row) : std::string());
  SetText(txtValue, value > 1 ? textfmt::Format("x{0}", value) : std::string());
  if (txtValue) txtValue->gameObject()->SetActive(value > 1);
}

void UIItemPathRewardBtn::SetPreset(const StatePreset& preset) {
  if (imgBg) imgBg->SetColor(preset.bg);
  if (imgReward) imgReward->SetColor(preset.reward);
  if (imgBgInner) {
    imgBgInner->SetColor(preset.inner);
    imgBgInner->gameObject()->SetActive(preset.activeInner);
  }
  if (imgGradation) {
    imgGradation->SetColor(preset.light);
    imgGradation->gameObject()->SetActive(preset.activeLight);
  }
}

void UIItemPathRewardBtn::SetState(State s) {
  state = s;
  const size_t i = static_cast<size_t>(s);
  if (i < statePresetList.size()) SetPreset(statePresetList[i]);
  const UserSeasonEventPathData* path = Path();
  SetActive(goLock, s != State::Rewarded && isPremiumReward && !(path && path->isPremium()));
  SetActive(goCheck, s == State::Rewarded);
  SetActive(goLight, s == State::Rewardable);
  if (txtValue) txtValue->SetColor(s == State::Rewarded ? engine::Color(1, 1, 1, 0.5f) : engine::Color(1, 1, 1, 1));
  engine::ui::RectTransform* r = rtReward.Get();
  if (s == State::Rewardable) {
    // The pulse is not restarted while it runs.
    if (r && !pulsing) {
      pulsing = true;
      r->SetLocalScale({1, 1, 1});
      engine::Tweens::Scale(r, 1.1f, 0.3f).SetEase(engine::Ease::InOutSine).SetLoops(-1, engine::LoopType::Yoyo);
    }
  } else {
    pulsing = false;
    if (r) {
      engine::Tweens::Kill(static_cast<engine::Transform*>(r));
      r->SetLocalScale({1, 1, 1});
    }
  }
}

// ---- reward row ----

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
    if (rewardPremium)
      rewardPremium->SetState(CheckRewardable(SeasonEventUserType::Premium) ? S::Rewardable
                              : p && p->isPremium()                          ? S::Rewarded
                                                                             : S::Lock);
    if (rewardNormal) rewardNormal->SetState(CheckRewardable(SeasonEventUserType::Normal) ? S::Rewardable : S::Rewarded);
  } else {
    if (rewardPremium) rewardPremium->SetState(S::Lock);
    if (rewardNormal) rewardNormal->SetState(S::Lock);
  }
  if (imgLevelIcon)
    imgLevelIcon->SetMaterial(
        Assets::GetMaterial(CheckUnlock() ? MaterialType::PathStartColor_Red : MaterialType::PathStartColor_Purple));
}

void CellPathReward::ShowContent(engine::Vector3 pos, int32_t rewardId) {
  const RewardDataRow* r = RewardRow(rewardId);
  if (!r) return;
  UIManager_Outgame* lobby = UIManager_Outgame::instance();
  switch (r->rewardItemType) {
    case RewardType::Equip:
      if (lobby)
        if (UserCommanderEquipData* e = UserDataManager::GetUserCommanderEquipData(r->itemId()))
          lobby->ShowPopupEquipmentChange(e, nullptr, true);
      break;
    case RewardType::Commander:
      if (lobby)
        if (UserCommanderData* c = UserDataManager::GetUserCommanderData(r->itemId())) lobby->ShowPopupCommanderInfo(c);
      break;
    case RewardType::Chest:
      if (onClickReward) onClickReward(pos, r);
      break;
    default: break;
  }
}

bool CellPathReward::GetReward(SeasonEventUserType type) {
  UserSeasonEventPathData* p = Path();
  const bool premium = type == SeasonEventUserType::Premium;
  auto content = [this, premium] {
    if (!cachedData) return;
    UIItemPathRewardBtn* b = (premium ? rewardPremium : rewardNormal).Get();
    ShowContent(b ? b->transform()->position() : transform()->position(),
                premium ? cachedData->premiumRewardId() : cachedData->defaultRewardId());
  };
  bool done = false;
  if (premium && !(p && p->isPremium())) {
    Refuse(1486);
    content();
  } else if (!CheckUnlock()) {
    Refuse(1487);
    content();
  } else if (p && p->GetReward(type, level())) {
    UserDataManager::SaveUserData();
    PostPopupHook();
    HapticWrapper::Haptic(HapticTypes::Success);
    if (onUpdatePath) onUpdatePath();
    done = true;
  }
  UpdateInfo();
  return done;
}

// ---- mission cell ----

std::vector<CellPathMission::DecoInfo> CellPathMission::DefaultDecoInfo() {
  DecoInfo premium{engine::Color(0.42f, 0.28f, 0.55f, 1), engine::Color(0.5f, 0.35f, 0.65f, 1),
                   engine::Color(0.55f, 0.3f, 0.75f, 1), engine::Color(0.25f, 0.18f, 0.1f, 1), MaterialType::RibbonColor_Red,
                   false};
  DecoInfo normal{engine::Color(0.22f, 0.3f, 0.42f, 1), engine::Color(0.28f, 0.38f, 0.52f, 1),
                  engine::Color(0.2f, 0.5f, 0.8f, 1), engine::Color(0.85f, 0.88f, 0.92f, 1), MaterialType::RibbonColor_Blue,
                  false};
  return {premium, normal};
}

void CellPathMission::DisplayItem(UserSeasonEventMissionData* data) {
  cachedData = data;
  if (!data) return;
  const SeasonEventMissionDataRow* row = data->infoData();
  const bool premium = row && row->eventMissionType == SeasonEventUserType::Premium;
  style = premium ? 0 : 1;
  if (imgBg) imgBg->SetSprite(Assets::GetSprite(premium ? "UI/BG/ui_board_12" : "UI/BG/ui_board_11"));
  if (static_cast<size_t>(style) < decoInfoList.size()) {
    const DecoInfo& d = decoInfoList[static_cast<size_t>(style)];
    if (imgRewardBg) imgRewardBg->SetColor(d.reward);
    if (imgProgressBg) imgProgressBg->SetColor(d.reward);
    if (imgProgressCover) imgProgressCover->SetColor(d.bg);
    if (txtDesc) txtDesc->SetColor(d.descText);
    if (imgRibbon) imgRibbon->SetMaterial(Assets::GetMaterial(d.ribbon));
  }
  UpdateInfo();
}

void CellPathMission::SetProgress(int32_t current, int32_t goal) {
  SetText(txtRate, goal == 0 ? std::string("MAX") : textfmt::Format("{0} / {1}", current, goal));
  engine::ui::RectTransform* fill = rtFill.Get();
  const float full = rtFillBg ? rtFillBg->sizeDelta().x : 0;
  if (!fill) return;
  const float w = goal == 0 ? full : std::min(full, full * static_cast<float>(current) / static_cast<float>(goal));
  fill->SetSizeDelta({std::max(0.0f, w), fill->sizeDelta().y});
}

void CellPathMission::UpdateInfo() {
  UserSeasonEventMissionData* m = cachedData;
  if (!m) return;
  SetText(txtTitle, m->name());
  SetText(txtDesc, m->desc());
  const std::string value = textfmt::Format("x{0}", m->rewardValue());
  SetText(txtRewardValue, value);
  SetText(txtRewardValue2, value);
  const SeasonEventMissionDataRow* row = m->infoData();
  SetProgress(m->currentValue, row ? row->conditionValue() : 0);
  SetActive(goLock, !m->isUnlock());
  SetActive(goReward, m->isRewardable());
  SetActive(goClear, m->rewarded);
  SetActive(goItems, m->isUnlock() && !m->isClear());
}

void CellPathMission::SetLight() {
  engine::ui::Image* light = imgLight.Get();
  if (!light) return;
  engine::Tweens::Kill(light);
  light->gameObject()->SetActive(true);
  light->SetColor(engine::Color::FromBytes(255, 166, 64, 255));
  engine::Ref<engine::ui::Image> ref(light);
  engine::ui::UiTweens::Fade(light, 0.0f, 0.5f).SetEase(engine::Ease::OutCubic).SetUpdate(true).OnComplete([ref] {
    if (engine::ui::Image* l = ref.Get()) l->gameObject()->SetActive(false);
  });
}

bool CellPathMission::Complete() {
  UserSeasonEventMissionData* m = cachedData;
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
  SetLight();
  Complete();
}

bool CellPathMission::OnClick_QuickComp() {
  UserSeasonEventMissionData* m = cachedData;
  // A mission already rewarded (or one locked) is not offered: nothing is spent on it.
  if (!m || !m->isUnlock() || m->rewarded) return false;
  uibuild::PlaySfx("sfx_touch");
  engine::Ref<CellPathMission> self(this);
  StaticCanvasManager::ShowQuickCompleteUseGem(1500, 1501, ConfigData::seasonEventQuickCompleteMission, [self] {
    CellPathMission* c = self.Get();
    if (!c || !c->cachedData) return;
    uibuild::PlaySfx("sfx_get_miracle");
    c->SetLight();
    if (const SeasonEventMissionDataRow* row = c->cachedData->infoData()) c->cachedData->currentValue = row->conditionValue();
    c->Complete();
  });
  return true;
}
