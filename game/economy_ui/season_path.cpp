#include "game/economy_ui/season_path.h"

#include <algorithm>

#include "engine/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/data/text_format.h"
#include "game/economy_ui/econ_build.h"
#include "game/economy_ui/season_path_cells.h"
#include "game/economy_ui/season_path_util.h"
#include "game/economy_ui/ui_item_content_desc.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/framework/my_util.h"
#include "game/framework/numeric.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/purchase_manager.h"
#include "game/player/shop_records.h"
#include "game/player/user_data_manager.h"
#include "game/services/command_manager.h"
#include "game/services/infra.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/ui_kit/module_resource_frag_effect.h"
#include "game/ui_kit/panel_slider.h"

using economy_rules::SeasonPhase;
using namespace seasonpath;

namespace {

constexpr int32_t kNotStartedText = 51300;  // "starts in {0}"

// The schedule of the path the profile runs; the current path event's when the profile has none
// from the schedule. The current one alone reads a path that has not started yet as over.
const SeasonEventScheduleData* PathSchedule() {
  const UserSeasonEventPathData* p = Path();
  const SeasonEventScheduleData* own = p && p->isStart ? p->scheduleData() : nullptr;
  if (own && own->isSync && own->type() == SeasonEventType::Path) return own;
  return Infra::GetCurrentSeasonPathEventScheduleData();
}
bool CurrentIsPath() {
  const SeasonEventScheduleData* e = PathSchedule();
  return e && e->type() == SeasonEventType::Path;
}

}  // namespace

SeasonPhase SeasonPhaseOf(const SeasonEventScheduleData* e, int32_t* remain) {
  if (!e) return SeasonPhase::Over;
  const engine::DateTime now = Infra::serverTime();
  const SeasonPhase p = economy_rules::SeasonCountdownPhase(now, e->startTime, e->endTime, e->rewardEndTime);
  if (remain) {
    switch (p) {
      case SeasonPhase::NotStarted: *remain = economy_rules::SecondsUntil(now, e->startTime); break;
      case SeasonPhase::Event: *remain = economy_rules::SecondsUntil(now, e->endTime); break;
      case SeasonPhase::Reward: *remain = economy_rules::SecondsUntil(now, e->rewardEndTime); break;
      default: *remain = 0; break;
    }
  }
  return p;
}

// ---- level bar ----

void UIItemPathProgress::UpdateInfo(float value, float requirement, int32_t level) {
  SetText(txtXp, requirement <= 1.1920929e-07f ? std::string("MAX")
                                               : textfmt::Format("{0} / {1}", numeric::RoundToEven(value),
                                                                 numeric::RoundToEven(requirement)));
  SetText(txtLevel, std::to_string(level));
}

void UIItemPathProgress::UpdateInfo() {
  const UserSeasonEventPathData* p = Path();
  if (!p) return;
  cachedLevel = p->pathLevel;
  cachedCurVal = static_cast<float>(p->pathXp);
  cachedMaxVal = static_cast<float>(p->reqXp());
  UpdateInfo(cachedCurVal, cachedMaxVal, cachedLevel);
}

void UIItemPathProgress::Set(bool isAnim) {
  StopCoroutine(process_);
  if (isAnim && gameObject()->activeInHierarchy())
    process_ = StartCoroutine(CoAnim());
  else
    UpdateInfo();
}

void UIItemPathProgress::LevelUp() {
  ++levelUps;
  uibuild::PlaySfx("sfx_path_levelup");
}

engine::Routine UIItemPathProgress::CoAnim() {
  const UserSeasonEventPathData* p = Path();
  if (!p) co_return;
  std::vector<int32_t> xpByLevel;
  for (int32_t lv = 1; lv <= p->maxLevel(); ++lv) {
    const SeasonEventPathDataRow* r = p->GetPathData(lv);
    xpByLevel.push_back(r ? r->xp() : 0);
  }
  float target = static_cast<float>(economy_rules::PathBarTarget(cachedLevel, p->pathLevel, p->pathXp, xpByLevel));
  float duration = 0.5f, elapsed = 0;
  while (elapsed < duration && cachedMaxVal > 0) {
    const float e = economy_rules::LevelCurve(elapsed / duration);
    const float value = cachedCurVal + (target - cachedCurVal) * e;
    if (value >= cachedMaxVal && cachedLevel < p->pathLevel) {
      cachedCurVal = value - cachedMaxVal;
      target -= cachedMaxVal;
      ++cachedLevel;
      const SeasonEventPathDataRow* r = p->GetPathData(cachedLevel);
      cachedMaxVal = r && cachedLevel < p->maxLevel() ? static_cast<float>(r->xp()) : 0;
      duration = std::max(0.0f, duration - elapsed);
      elapsed = 0;
      LevelUp();
    }
    UpdateInfo(value >= cachedMaxVal ? cachedCurVal : value, cachedMaxVal, cachedLevel);
    co_await engine::NextFrame{};
    elapsed += engine::Time::deltaTime();
  }
  if (cachedLevel != p->pathLevel) LevelUp();
  UpdateInfo();
}

// ---- premium pass button ----

void UIItemPremiumPassBtn::UpdateInfo(bool isPremium, bool showArrow) {
  SetActive(goPremiumPathArrow, showArrow);
  SetActive(goPremiumPurchase, !isPremium);
  SetActive(goPremiumActive, isPremium);
}

void UIItemPremiumPassBtn::Effect() {
  StopCoroutine(effectProcess_);
  ++shines;
  shining_ = true;
  effectProcess_ = StartCoroutine(CoEffect());
}

engine::Routine UIItemPremiumPassBtn::CoEffect() {
  SetActive(goEffectGroup, true);
  engine::ui::RectTransform* line = rtLineLight.Get();
  engine::ui::RectTransform* star = rtStartLight.Get();
  if (line) {
    engine::Tweens::Kill(static_cast<engine::Transform*>(line));
    line->SetAnchoredPosition({-250, line->anchoredPosition().y});
  }
  if (star) {
    engine::Tweens::Kill(static_cast<engine::Transform*>(star));
    star->SetLocalScale({0, 0, 1});
  }
  if (line) engine::ui::UiTweens::AnchorPosX(line, 250, lineMoveDuration).SetEase(engine::Ease::InOutSine);
  co_await engine::WaitForSeconds(lineMoveDuration);
  if (star) engine::Tweens::Scale(star, crossScale, crossScaleDuration).SetEase(engine::Ease::OutSine);
  co_await engine::WaitForSeconds(crossScaleDuration);
  if (star) engine::Tweens::Scale(star, 0.0f, crossScaleDuration).SetEase(engine::Ease::InSine);
  co_await engine::WaitForSeconds(crossScaleDuration);
  SetActive(goEffectGroup, false);
  shining_ = false;
}

// ---- tab buttons and the next-reward bubble ----

void UIItemPathBtn::On() {
  isOn = true;
  if (imgBg) imgBg->SetEnabled(true);
  if (imgFill) imgFill->SetAlpha(1);
}

void UIItemPathBtn::Off() {
  isOn = false;
  if (imgBg) imgBg->SetEnabled(false);
  if (imgFill) imgFill->SetAlpha(0.5f);
}

void UIItemPathBtn::OnPress() {
  if (engine::ui::RectTransform* p = rtPivot.Get())
    engine::ui::UiTweens::AnchorPosY(p, -5, 0.1f).SetEase(engine::Ease::OutBack);
}

void UIItemPathBtn::OnRelease() {
  if (engine::ui::RectTransform* p = rtPivot.Get())
    engine::ui::UiTweens::AnchorPosY(p, 0, 0.1f).SetEase(engine::Ease::OutBack);
}

void UIItemPathBtn::SetNoti(int32_t count) {
  SetActive(goNoti, count > 0);
  if (count > 0) SetText(txtNotiCount, std::to_string(count));
}

void UIItemSeasonEventPathNextReward::SetRewardInfo(const RewardDataRow* row) {
  if (!row) return;
  if (engine::ui::Image* img = imgReward.Get()) {
    img->SetSprite(Assets::GetRewardImage(row));
    img->SetNativeSize();
    const float k = ConfigData::rewardChestIdSet.count(row->id()) ? chestSize : defaultSize;
    img->transform()->SetLocalScale({k, k, 1});
  }
  SetText(txtName, ModuleText::GetRewardName(row->id()));
}

void UIItemSeasonEventPathNextReward::Show(const RewardDataRow* row) {
  if (!row || (cachedData && cachedData->id() == row->id())) return;
  cachedData = row;
  SetRewardInfo(row);
  ++entrances;
  SetActive(goSpeach, true);
  engine::ui::RectTransform* pivot = rtPivot.Get();
  if (!pivot) return;
  engine::Tweens::Kill(static_cast<engine::Transform*>(pivot));
  pivot->SetLocalScale({1.2f, 0.2f, 1});
  engine::Ref<engine::ui::RectTransform> ref(pivot);
  engine::Tweens::Scale(pivot, engine::Vector3{0.97f, 1.03f, 1}, 0.85f).SetEase(engine::Ease::OutElastic).OnComplete([ref] {
    if (engine::ui::RectTransform* p = ref.Get())
      engine::Tweens::Scale(p, engine::Vector3{1.03f, 0.97f, 1}, 0.5f)
          .SetEase(engine::Ease::InOutSine)
          .SetLoops(-1, engine::LoopType::Yoyo);
  });
}

void UIItemSeasonEventPathNextReward::Hide() {
  if (!cachedData) return;
  cachedData = nullptr;
  engine::ui::RectTransform* pivot = rtPivot.Get();
  if (!pivot) {
    SetActive(goSpeach, false);
    return;
  }
  engine::Tweens::Kill(static_cast<engine::Transform*>(pivot));
  engine::GameObject* speech = goSpeach;
  engine::Ref<UIItemSeasonEventPathNextReward> self(this);
  engine::Tweens::Scale(pivot, 0.0f, 0.3f).SetEase(engine::Ease::InBack).OnComplete([self, speech] {
    if (self && !self->cachedData) SetActive(speech, false);
  });
}

void UIItemSeasonEventPathNextReward::SetVisible(bool isShow) { SetActive(goSpeach, isShow); }

void UIItemPremiumPassBtn::SetPrice(const std::string& text) { SetText(txtPrice, text); }

// ---- the popup ----

UserSeasonEventPathData* PopupSeasonEventPath::eventData() const { return Path(); }
int32_t PopupSeasonEventPath::currentPathLevel() const { return Path() ? Path()->pathLevel : 0; }
int32_t PopupSeasonEventPath::currentPathQuickCompletePrice() const {
  const UserSeasonEventPathData* p = Path();
  if (!p) return 0;
  const SeasonEventPathDataRow* next = p->GetPathData(p->pathLevel + 1);
  return economy_rules::PathQuickCompletePrice(p->pathLevel, p->maxLevel(), next ? next->priceValue() : 0);
}

void PopupSeasonEventPath::Show(Callback completeEvent, float duration) {
  UIManager_Outgame* ui = UIManager_Outgame::instance();
  if (ui && ui->panelSlider) ui->panelSlider->gameObject()->SetActive(false);
  PopupBase::Show(std::move(completeEvent), duration);
  const SeasonEventScheduleData* e = PathSchedule();
  const SeasonEventConfigDataRow* config = e ? e->infoData() : nullptr;
  SetText(txtTitle, config ? ModuleText::Get(config->name()) : std::string());
  if (!mInit) {
    mInit = true;
    engine::Ref<PopupSeasonEventPath> self(this);
    CellPathReward::onUpdatePath = [self] {
      if (PopupSeasonEventPath* p = self.Get()) p->UpdateInfo();
    };
    CellPathMission::onMissionComplete = [self](engine::Vector3 pos) {
      if (PopupSeasonEventPath* p = self.Get()) p->MissionCompleteCallback(pos);
    };
    CellPathReward::onClickReward = [self](engine::Vector3 pos, const RewardDataRow* row) {
      if (PopupSeasonEventPath* p = self.Get()) p->ShowContent(pos, row);
    };
  }
  currentMenu = Menu::Reward;
  StopCoroutine(process_);
  process_ = StartCoroutine(CoCountdown());
  if (premiumBtn) {
    premiumBtn->Effect();
    premiumBtn->SetPrice(ModuleText::Get(1497));
  }
  if (progress) progress->Set(false);
  UpdateMission();
  UpdateInfo();
}

void PopupSeasonEventPath::Hide(Callback completeEvent, float duration) {
  if (!isShow()) return;
  StopCoroutine(process_);
  UIManager_Outgame* ui = UIManager_Outgame::instance();
  if (ui && ui->panelSlider) ui->panelSlider->gameObject()->SetActive(true);
  PopupBase::Hide(std::move(completeEvent), duration);
}

void PopupSeasonEventPath::UpdateInfo() {
  UserSeasonEventPathData* p = Path();
  if (p && p->isMaxLevel()) currentMenu = Menu::Reward;
  SetActive(goRewardMenu, currentMenu == Menu::Reward);
  SetActive(goMissionMenu, currentMenu == Menu::Mission);
  if (premiumBtn) premiumBtn->UpdateInfo(p && p->isPremium(), currentMenu == Menu::Reward);
  const bool reward = currentMenu == Menu::Reward;
  if (reward)
    UpdateReward();
  else
    UpdateMission();
  if (UIItemPathBtn* b = btnReward.Get()) {
    if (reward)
      b->On();
    else
      b->Off();
    b->SetNoti(p ? p->GetRewardCount() : 0);
  }
  if (UIItemPathBtn* b = btnMission.Get()) {
    if (reward)
      b->Off();
    else
      b->On();
    b->SetNoti(p ? p->GetCompleteMissionCount() : 0);
  }
}

void PopupSeasonEventPath::UpdateReward() {
  const UserSeasonEventPathData* p = Path();
  for (size_t i = 0; i < rewardCells.size(); ++i) {
    CellPathReward* c = rewardCells[i].Get();
    if (!c) continue;
    const SeasonEventPathDataRow* row = p ? p->GetPathData(static_cast<int32_t>(i) + 1) : nullptr;
    c->gameObject()->SetActive(row != nullptr);
    if (row) c->DisplayItem(row);
  }
  SetText(txtPrice, std::to_string(currentPathQuickCompletePrice()));
  SetActive(goSkip, p && !p->isMaxLevel());
  UpdateNextReward(0);
}

void PopupSeasonEventPath::UpdateMission() {
  UserDataManager::CheckDailyWork(false);
  UserSeasonEventPathData* p = Path();
  if (!p) return;
  std::vector<UserSeasonEventMissionData*> order;
  for (auto& m : p->missionList) order.push_back(m.get());
  economy_rules::SortMissionList(order);
  std::vector<std::shared_ptr<UserSeasonEventMissionData>> sorted;
  for (UserSeasonEventMissionData* m : order)
    for (auto& s : p->missionList)
      if (s.get() == m) {
        sorted.push_back(s);
        break;
      }
  if (sorted.size() == p->missionList.size()) p->missionList = std::move(sorted);
  for (size_t i = 0; i < missionCells.size(); ++i) {
    CellPathMission* c = missionCells[i].Get();
    if (!c) continue;
    const bool has = i < p->missionList.size() && p->missionList[i];
    c->gameObject()->SetActive(has);
    if (has) c->DisplayItem(p->missionList[i].get());
  }
}

int32_t PopupSeasonEventPath::GetNextRewardId(float viewBottom) const {
  const UserSeasonEventPathData* p = Path();
  if (!p) return 0;
  return economy_rules::NextRewardLevel(viewBottom, p->CheckRewarded(SeasonEventUserType::Premium, 10),
                                        p->CheckRewarded(SeasonEventUserType::Premium, 20),
                                        p->CheckRewarded(SeasonEventUserType::Premium, 30));
}

void PopupSeasonEventPath::UpdateNextReward(float viewBottom) {
  nextRewardLevel = GetNextRewardId(viewBottom);
  const UserSeasonEventPathData* p = Path();
  const SeasonEventPathDataRow* row = p && nextRewardLevel > 0 ? p->GetPathData(nextRewardLevel) : nullptr;
  SetText(txtNextReward, row ? ModuleText::GetRewardName(row->premiumRewardId()) : std::string());
  if (UIItemSeasonEventPathNextReward* b = nextReward.Get()) {
    if (row)
      b->Show(RewardRow(row->premiumRewardId()));
    else
      b->Hide();
  }
}

void PopupSeasonEventPath::ShowContent(engine::Vector3 pos, const RewardDataRow* row) {
  if (UIItemContentDesc* c = contentDesc.Get()) c->Show(pos, row);
}

void PopupSeasonEventPath::OnClick_NextReward() {
  uibuild::PlaySfx("sfx_bubble");
  UpdateInfo();
}

void PopupSeasonEventPath::MissionCompleteCallback(engine::Vector3 pos) {
  engine::Ref<PopupSeasonEventPath> self(this);
  const engine::Vector3 target = progress ? progress->transform()->position() : pos;
  ModuleResourceFragEffect::Show(pos, target, Assets::GetCurrencyIconSprite(CurrencyType::SeasonEventToken), 1,
                                 [self](ItemResourceFrag*) {
                                   uibuild::PlaySfx("sfx_coin_spread");
                                   if (PopupSeasonEventPath* p = self.Get()) {
                                     if (p->progress) p->progress->Set(true);
                                     p->UpdateInfo();
                                   }
                                 });
}

void PopupSeasonEventPath::OnClick_PremiumPath() {
  uibuild::PlaySfx("sfx_bubble");
  CommandManager::Pop();
  Hide(nullptr, 0.2f);
  if (UIManager_Outgame* ui = UIManager_Outgame::instance()) ui->ShowPopupPremiumPath();
}

void PopupSeasonEventPath::OnClick_RewardMenu() {
  uibuild::PlaySfx("sfx_touch");
  currentMenu = Menu::Reward;
  UpdateInfo();
}

void PopupSeasonEventPath::OnClick_MissionMenu() {
  const SeasonEventScheduleData* e = PathSchedule();
  if (SeasonPhaseOf(e) != SeasonPhase::Event) {
    Refuse(1506);
    return;
  }
  const UserSeasonEventPathData* p = Path();
  if (p && p->isMaxLevel()) {
    Refuse(1516);
  } else {
    uibuild::PlaySfx("sfx_touch");
    currentMenu = Menu::Mission;
  }
  UpdateInfo();
}

void PopupSeasonEventPath::OnClick_Close() {
  uibuild::PlaySfx("sfx_bubble");
  CommandManager::Pop();
  Hide(PostPopupHook, 0.2f);
}

void PopupSeasonEventPath::OnClick_QuickComp() {
  UserSeasonEventPathData* p = Path();
  if (!p || p->isMaxLevel()) return;
  uibuild::PlaySfx("sfx_touch");
  engine::Ref<PopupSeasonEventPath> self(this);
  StaticCanvasManager::ShowQuickCompleteUseGem(1498, 1499, currentPathQuickCompletePrice(), [self] {
    UserSeasonEventPathData* path = Path();
    if (!path) return;
    uibuild::PlaySfx("sfx_get_miracle");
    path->AddLevel(1);
    // The kept experience may already fill the new level: the level loop runs on it.
    path->AddXp(0);
    UserDataManager::SaveUserData();
    if (PopupSeasonEventPath* p = self.Get()) {
      if (p->progress) p->progress->Set(true);
      p->UpdateInfo();
    }
  });
}

void PopupSeasonEventPath::TickCountdown() {
  const SeasonEventScheduleData* e = PathSchedule();
  int32_t remain = 0;
  const SeasonPhase now = SeasonPhaseOf(e, &remain);
  const bool changed = now != phase;
  phase = now;
  switch (now) {
    case SeasonPhase::NotStarted:
      SetText(txtEventTime, textfmt::Format(ModuleText::Get(kNotStartedText), MyUtill::GetTimeStr(remain)));
      break;
    case SeasonPhase::Event: SetText(txtEventTime, textfmt::Format(ModuleText::Get(1309), MyUtill::GetTimeStr(remain))); break;
    case SeasonPhase::Reward:
      if (changed) UpdateInfo();
      SetText(txtEventTime, textfmt::Format(ModuleText::Get(1507), MyUtill::GetTimeStr(remain)));
      break;
    case SeasonPhase::Over:
      SetText(txtEventTime, ModuleText::Get(1496));
      UserDataManager::UpdateSeasonEvent();
      if (isShow()) OnClick_Close();
      break;
  }
}

engine::Routine PopupSeasonEventPath::CoCountdown() {
  while (isShow()) {
    TickCountdown();
    if (phase == SeasonPhase::Over) co_return;
    co_await engine::WaitForSecondsRealtime(1.0f);
  }
}

void PopupSeasonEventPath::BuildContent() {
  econbuild::HideFrameClose(this);
  if (!rtBody) return;
  engine::Transform* body = rtBody->transform();
  txtTitle = econbuild::Label(body, "txtPathTitle", {400, 40}, {0, 320}, 28);
  txtEventTime = econbuild::Label(body, "txtEventTime", {500, 30}, {0, 285}, 22);
  engine::GameObject* bar = uibuild::Node("UIItemPathProgress", body, {400, 40}, {0, 245});
  auto* pr = bar->AddComponent<UIItemPathProgress>();
  pr->txtLevel = econbuild::Label(bar->transform(), "txtPathLevel", {60, 40}, {-170, 0}, 26);
  pr->txtXp = econbuild::Label(bar->transform(), "txtPathXp", {200, 40}, {0, 0}, 24);
  progress = pr;
  engine::GameObject* prem = econbuild::Button(body, "btnPremiumPath", "", {160, 60}, {200, 200},
                                               engine::Delegate<>::Bind(this, &PopupSeasonEventPath::OnClick_PremiumPath),
                                               engine::Color(0.7f, 0.5f, 0.1f, 1));
  auto* pb = prem->AddComponent<UIItemPremiumPassBtn>();
  pb->txtPrice = econbuild::ButtonText(prem);
  pb->goPremiumActive = econbuild::Label(prem->transform(), "goPremiumActive", {160, 20}, {0, -40}, 16, "PASS")->gameObject();
  premiumBtn = pb;
  pb->goEffectGroup = uibuild::Node("goEffectGroup", prem->transform(), {160, 60});
  pb->rtLineLight = uibuild::RectOf(uibuild::Node("rtLineLight", pb->goEffectGroup->transform(), {20, 60}, {-250, 0}));
  pb->rtStartLight = uibuild::RectOf(uibuild::Node("rtStartLight", pb->goEffectGroup->transform(), {60, 60}));
  pb->goEffectGroup->SetActive(false);
  pb->goPremiumPathArrow = econbuild::Label(prem->transform(), "goPremiumPathArrow", {40, 30}, {-100, 0}, 20, ">")->gameObject();
  auto tab = [](engine::GameObject* b) {
    auto* t = b->AddComponent<UIItemPathBtn>();
    t->rtPivot = uibuild::RectOf(b);
    t->imgBg = b->GetComponent<engine::ui::Image>();
    t->imgFill = t->imgBg;
    t->goNoti = uibuild::Node("goNoti", b->transform(), {30, 30}, {70, 20});
    uibuild::AddImage(t->goNoti, engine::Color(0.9f, 0.2f, 0.2f, 1));
    t->txtNotiCount = econbuild::Label(t->goNoti->transform(), "txtNotiCount", {30, 30}, {0, 0}, 18);
    t->goNoti->SetActive(false);
    return t;
  };
  btnReward = tab(econbuild::Button(body, "btnRewardMenu", "Rewards", {160, 50}, {-200, 200},
                                    engine::Delegate<>::Bind(this, &PopupSeasonEventPath::OnClick_RewardMenu)));
  btnMission = tab(econbuild::Button(body, "btnMissionMenu", "Missions", {160, 50}, {-20, 200},
                                     engine::Delegate<>::Bind(this, &PopupSeasonEventPath::OnClick_MissionMenu)));
  goRewardMenu = uibuild::Node("goRewardMenu", body, {580, 420}, {0, -40});
  goMissionMenu = uibuild::Node("goMissionMenu", body, {580, 420}, {0, -40});
  goSkip = econbuild::Button(goRewardMenu->transform(), "btnPathQuickComp", "", {160, 50}, {200, 190},
                             engine::Delegate<>::Bind(this, &PopupSeasonEventPath::OnClick_QuickComp),
                             engine::Color(0.3f, 0.5f, 0.3f, 1));
  txtPrice = econbuild::ButtonText(goSkip);
  txtNextReward = econbuild::Label(goRewardMenu->transform(), "txtNextReward", {300, 30}, {-120, 190}, 18);
  for (int32_t i = 0; i < 40; ++i) {
    const std::string n = std::to_string(i + 1);
    engine::GameObject* row = uibuild::Node("pathRow" + n, goRewardMenu->transform(), {560, 36}, {0, 150.0f - 40.0f * (i % 8)});
    auto* cell = row->AddComponent<CellPathReward>();
    cell->txtLevel = econbuild::Label(row->transform(), "txtLevel", {60, 36}, {-240, 0}, 20);
    for (int32_t k = 0; k < 2; ++k) {
      const bool premium = k == 0;
      engine::GameObject* b = econbuild::Button(
          row->transform(), (premium ? "btnPathPremium" : "btnPathNormal") + n, "", {200, 34}, {premium ? -60.0f : 160.0f, 0},
          premium ? engine::Delegate<>::Bind(cell, &CellPathReward::OnClick_GetRewardPremium)
                  : engine::Delegate<>::Bind(cell, &CellPathReward::OnClick_GetRewardNormal));
      auto* btn = b->AddComponent<UIItemPathRewardBtn>();
      btn->isPremiumReward = premium;
      btn->txtValue = econbuild::ButtonText(b);
      btn->rtReward = uibuild::RectOf(uibuild::Node("rtReward", b->transform(), {34, 34}, {-80, 0}));
      btn->goLight = uibuild::Node("goLight", b->transform(), {200, 34});
      uibuild::AddImage(btn->goLight, engine::Color(1, 0.9f, 0.4f, 0.3f));
      btn->goLight->SetActive(false);
      (premium ? cell->rewardPremium : cell->rewardNormal) = btn;
    }
    // Eight rows show at a time: the rest wait below the view.
    if (i >= 8) row->transform()->SetLocalScale({0, 0, 1});
    rewardCells.emplace_back(cell);
  }
  for (int32_t i = 0; i < 8; ++i) {
    const std::string n = std::to_string(i);
    engine::GameObject* row = uibuild::Node("missionRow" + n, goMissionMenu->transform(), {560, 46}, {0, 150.0f - 50.0f * i});
    auto* cell = row->AddComponent<CellPathMission>();
    cell->txtTitle = econbuild::Label(row->transform(), "txtTitle", {240, 40}, {-150, 0}, 18);
    cell->txtRate = econbuild::Label(row->transform(), "txtRate", {100, 40}, {10, 0}, 18);
    cell->txtRewardValue = econbuild::Label(row->transform(), "txtRewardValue", {60, 40}, {90, 0}, 18);
    cell->goReward = econbuild::Button(row->transform(), "btnMissionClear" + n, "OK", {100, 40}, {200, 0},
                                       engine::Delegate<>::Bind(cell, &CellPathMission::OnClick_Clear));
    cell->goItems = uibuild::Node("goItems", row->transform(), {100, 40}, {200, 0});
    econbuild::Button(cell->goItems->transform(), "btnMissionQuick" + n, "Gem", {100, 40}, {0, 0},
                      engine::Delegate<>::Owned(cell, [cell] { cell->OnClick_QuickComp(); }));
    cell->goClear = econbuild::Label(row->transform(), "goClear", {100, 40}, {200, 0}, 18, "DONE")->gameObject();
    cell->goLock = econbuild::Label(row->transform(), "goLock", {60, 40}, {250, 0}, 18, "LOCK")->gameObject();
    missionCells.emplace_back(cell);
  }
  goMissionMenu->SetActive(false);
  engine::GameObject* bubble = econbuild::Button(goRewardMenu->transform(), "btnNextReward", "", {120, 60}, {-120, 150},
                                                 engine::Delegate<>::Bind(this, &PopupSeasonEventPath::OnClick_NextReward),
                                                 engine::Color(1, 1, 1, 0));
  auto* nr = bubble->AddComponent<UIItemSeasonEventPathNextReward>();
  nr->goSpeach = uibuild::Node("goSpeach", bubble->transform(), {120, 60});
  nr->rtPivot = uibuild::RectOf(uibuild::Node("rtPivot", nr->goSpeach->transform(), {120, 60}));
  nr->imgReward = uibuild::AddImage(uibuild::Node("imgReward", nr->rtPivot->transform(), {100, 100}));
  nr->goSpeach->SetActive(false);
  nextReward = nr;
  contentDesc = UIItemContentDesc::Build(body);
  econbuild::Button(body, "btnPathClose", "X", {70, 70}, {255, 305},
                    engine::Delegate<>::Bind(this, &PopupSeasonEventPath::OnClick_Close), engine::Color(0.55f, 0.25f, 0.2f, 1));
}

// ---- premium pass offer ----

void PopupPremiumPath::Awake() {
  if (!onPurchase)
    onPurchase = [](const ShopDataRow* row, std::function<void()> done) {
      if (PurchaseManager* m = PurchaseManager::Instance()) m->OnPurchase(row, std::move(done));
    };
}

bool PopupPremiumPath::isAlreadyPremium() const {
  const UserSeasonEventPathData* p = Path();
  return p && p->isPremium();
}

void PopupPremiumPath::Show(Callback completeEvent, float duration) {
  PopupBase::Show(std::move(completeEvent), duration);
  uibuild::PlaySfx("sfx_buff_heal");
  if (premiumBtn) premiumBtn->SetPrice("???");
  int32_t remain = 0;
  const SeasonPhase ph = SeasonPhaseOf(PathSchedule(), &remain);
  SetText(txtEventTime, ph == SeasonPhase::Event ? textfmt::Format(ModuleText::Get(1309), MyUtill::GetTimeStr(remain))
                                                 : ModuleText::Get(1496));
  UpdateInfo();
}

void PopupPremiumPath::Hide(Callback completeEvent, float duration) {
  if (!isShow()) return;
  PopupBase::Hide(
      [completeEvent] {
        if (completeEvent) completeEvent();
        UIManager_Outgame* ui = UIManager_Outgame::instance();
        if (!ui) return;
        if (CurrentIsPath())
          ui->ShowPopupSeasonEventPath();
        else if (ui->panelSlider)
          ui->panelSlider->gameObject()->SetActive(true);
      },
      duration);
}

void PopupPremiumPath::UpdateInfo() {
  SetText(txtValue, textfmt::Format(ModuleText::Get(1216), 10));
  const UserSeasonEventPathData* p = Path();
  SetText(txtBonusStep, textfmt::Format(ModuleText::Get(1492), p ? p->GetPremiumPathCurrentBonusLevel() : 3));
  if (premiumBtn) premiumBtn->UpdateInfo(isAlreadyPremium(), false);
}

bool PopupPremiumPath::OnClick_Purchase() {
  if (isAlreadyPremium()) return false;
  if (!CurrentIsPath() || SeasonPhaseOf(PathSchedule()) != SeasonPhase::Event) {
    Refuse(1506);
    return false;
  }
  uibuild::PlaySfx("sfx_bubble");
  const ShopDataRow* row = DataManager::shopData() ? DataManager::shopData()->Get(product_pass_id) : nullptr;
  if (!row || !onPurchase) return false;
  engine::Ref<PopupPremiumPath> self(this);
  onPurchase(row, [self] {
    uibuild::PlaySfx("sfx_get_reward_twinkle");
    if (PopupPremiumPath* p = self.Get()) p->UpdateInfo();
  });
  return true;
}

void PopupPremiumPath::OnClick_Close() {
  uibuild::PlaySfx("sfx_bubble");
  CommandManager::Pop();
  Hide(PostPopupHook, 0.2f);
}

void PopupPremiumPath::BuildContent() {
  econbuild::HideFrameClose(this);
  if (!rtBody) return;
  engine::Transform* body = rtBody->transform();
  txtEventTime = econbuild::Label(body, "txtPremiumTime", {500, 30}, {0, 260}, 22);
  txtValue = econbuild::Label(body, "txtPremiumValue", {500, 40}, {0, 180}, 26);
  txtBonusStep = econbuild::Label(body, "txtBonusStep", {500, 40}, {0, 120}, 26);
  engine::GameObject* buy = econbuild::Button(body, "btnPremiumBuy", "", {260, 90}, {0, -200},
                                              engine::Delegate<>::Owned(this, [this] { OnClick_Purchase(); }),
                                              engine::Color(0.7f, 0.5f, 0.1f, 1));
  auto* pb = buy->AddComponent<UIItemPremiumPassBtn>();
  pb->txtPrice = econbuild::ButtonText(buy);
  pb->goPremiumActive = econbuild::Label(buy->transform(), "goPremiumActive", {260, 24}, {0, -55}, 18, "PASS")->gameObject();
  premiumBtn = pb;
  econbuild::Button(body, "btnPremiumClose", "X", {70, 70}, {255, 305},
                    engine::Delegate<>::Bind(this, &PopupPremiumPath::OnClick_Close), engine::Color(0.55f, 0.25f, 0.2f, 1));
}

// ---- town icon ----

void UIItemSeasonPathIcon::SetNoti(int32_t count) {
  SetActive(goNoti, count > 0);
  SetActive(goLight, count > 0);
  SetText(txtNotiCount, std::to_string(count));
}

void UIItemSeasonPathIcon::SetInfo() {
  const UserSeasonEventPathData* p = Path();
  SetNoti(p ? numeric::SaturatingAdd(p->GetCompleteMissionCount(), p->GetRewardCount()) : 0);
}

void UIItemSeasonPathIcon::Init() {
  if (mInit) return;
  mInit = true;
  if (engine::ui::RectTransform* p = rtPivot.Get()) p->SetLocalScale({0, 0, 1});
}

void UIItemSeasonPathIcon::Show() {
  isShow = true;
  Init();
  gameObject()->SetActive(true);
  ended_ = false;
  checked_ = false;
  if (engine::ui::RectTransform* p = rtPivot.Get()) {
    engine::Tweens::Kill(static_cast<engine::Transform*>(p));
    engine::Tweens::Scale(p, 1.0f, 0.3f).SetEase(engine::Ease::OutBack).SetUpdate(true);
  }
  Tick();
}

void UIItemSeasonPathIcon::Hide(bool isAnim) {
  isShow = false;
  engine::ui::RectTransform* p = rtPivot.Get();
  if (p) engine::Tweens::Kill(static_cast<engine::Transform*>(p));
  if (isAnim && p) {
    engine::Ref<UIItemSeasonPathIcon> self(this);
    engine::Tweens::Scale(p, 0.0f, 0.3f).SetEase(engine::Ease::OutBack).SetUpdate(true).OnComplete([self] {
      if (UIItemSeasonPathIcon* i = self.Get(); i && !i->isShow) i->gameObject()->SetActive(false);
    });
    return;
  }
  if (p) p->SetLocalScale({0, 0, 1});
  gameObject()->SetActive(false);
}

void UIItemSeasonPathIcon::Impact() {
  engine::ui::RectTransform* p = rtPivot.Get();
  if (!isShow || !p) return;
  engine::Tweens::Kill(static_cast<engine::Transform*>(p));
  p->SetLocalScale({0.75f, 0.75f, 1});
  engine::Tweens::Scale(p, 1.0f, 0.6f).SetEase(engine::Ease::OutElastic).SetUpdate(true);
}

void UIItemSeasonPathIcon::Tick() {
  if (!Infra::isSync() || !Infra::isSyncEventSchedule()) {
    SetText(txtEventTime, ModuleText::Get(1518));
    return;
  }
  if (ended_) return;
  // The entry is taken once, when the clock and the schedule have been read.
  const SeasonEventScheduleData* entry = checked_ ? nullptr : Infra::GetCurrentSeasonPathEventScheduleData();
  checked_ = true;
  if (entry && !entry->isSync) {
    // Not delivered by the server: the path ends and the text stays.
    ended_ = true;
    SetText(txtEventTime, ModuleText::Get(1518));
    UserDataManager::UpdateSeasonEvent();
    return;
  }
  int32_t remain = 0;
  const SeasonPhase ph = SeasonPhaseOf(PathSchedule(), &remain);
  switch (ph) {
    case SeasonPhase::NotStarted:
      SetText(txtEventTime, textfmt::Format(ModuleText::Get(kNotStartedText), MyUtill::GetTimeStr(remain)));
      break;
    case SeasonPhase::Event:
    case SeasonPhase::Reward: SetText(txtEventTime, MyUtill::GetTimeStr(remain)); break;
    case SeasonPhase::Over:
      SetText(txtEventTime, ModuleText::Get(1518));
      // The reward window is over: the icon leaves and the path ends, once. An event that never
      // ran (no path entry at all) only waits.
      if (PathSchedule()) {
        ended_ = true;
        Hide(true);
        UserDataManager::UpdateSeasonEvent();
      }
      break;
  }
}

void UIItemSeasonPathIcon::Update() { Tick(); }

void UIItemSeasonPathIcon::OnClick() {
  if (!Infra::isSync() || !Infra::isSyncEventSchedule()) {
    Refuse(1508);
    return;
  }
  if (!CurrentIsPath()) {
    Refuse(1506);
    return;
  }
  uibuild::PlaySfx("sfx_bubble");
  if (UIManager_Outgame* ui = UIManager_Outgame::instance()) ui->ShowPopupSeasonEventPath();
}
