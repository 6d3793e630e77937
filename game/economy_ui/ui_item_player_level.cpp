/*
 * Drives the lobby's level display from the user profile and pays out level rewards. An experience
 * change sends icons flying to the widget; the first landing starts a coroutine that moves the
 * drawn values, and a full refresh then settles them on the profile. cachedLevel is the shared
 * marker: while it is below the profile's level, a level-up is still unannounced, and either that
 * coroutine or Update refreshes and opens the popup. The popups draw from the same profile. On the
 * level track, node clicks reach the popup through one static callback, which marks the claim,
 * grants the reward and saves.
 */
#include "game/economy_ui/ui_item_player_level.h"

#include <algorithm>
#include <iterator>

#include "engine/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/data/data_manager.h"
#include "game/data/text_format.h"
#include "game/economy_ui/econ_build.h"
#include "game/economy_ui/economy_rules.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/user_data_manager.h"
#include "game/services/command_manager.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/shell_ui/ui_item_currency.h"
#include "game/tutorial/scenario_manager.h"
#include "game/ui_kit/module_resource_frag_effect.h"
#include "game/ui_kit/ui_build.h"

using engine::Ease;
using engine::Tweens;
using engine::ui::UiTweens;

namespace {

// Levels count from 1 but the list from 0, so level 1 reads entry 0 and a list of 50 rows answers
// levels 1 to 50. Level 0, a level past the last row or a missing table gives nullptr, which
// callers have to handle.
const PlayerLevelDataRow* LevelRow(int32_t level) {
  const auto* t = DataManager::playerLevelData();
  if (!t || level < 1 || static_cast<size_t>(level) > t->dataList().size()) return nullptr;
  return t->dataList()[static_cast<size_t>(level - 1)];
}

void SetText(const engine::Ref<engine::ui::Text>& t, const std::string& s) {
  if (t) t->SetText(s);
}

// The bonus is stored as a fraction: 0.25 is written as 25, without a percent sign. A missing row
// counts as 0.
std::string BonusText(const PlayerLevelDataRow* row) {
  return textfmt::Format("{0}", (row ? row->blockHpBonus() : 0.0f) * 100.0f);
}

// A plain function, so the level track can hand it to Hide as the completion callback while the
// level-up popup calls it directly.
void PostPopupHook() {
  if (UIManager_Outgame* ui = UIManager_Outgame::instance()) ui->UpdateCurrentPanel();
}

}  // namespace

// ---- the widget ----

const PlayerLevelDataRow* UIItemPlayerLevel::cachedData() const { return LevelRow(cachedLevel); }

// Clicks are accepted at once, before the 0.2 s fade ends. Killing the group's running tween first
// keeps the fade-out of a recent Hide from working against this one. isShow starts as true, so the
// call does nothing until Hide has run.
void UIItemPlayerLevel::Show() {
  if (isShow) return;
  isShow = true;
  gameObject()->SetActive(true);
  if (engine::ui::CanvasGroup* cg = canvasGroup.Get()) {
    cg->SetBlocksRaycasts(true);
    Tweens::Kill(cg);
    UiTweens::Fade(cg, 1.0f, 0.2f);
  }
}

// With a canvas group the object stays active, only transparent and closed to clicks. Without one
// there is nothing to fade, so the object is switched off instead.
void UIItemPlayerLevel::Hide() {
  if (!isShow) return;
  isShow = false;
  if (engine::ui::CanvasGroup* cg = canvasGroup.Get()) {
    cg->SetBlocksRaycasts(false);
    Tweens::Kill(cg);
    UiTweens::Fade(cg, 0.0f, 0.2f);
  } else {
    gameObject()->SetActive(false);
  }
}

// A req of 0 means there is no next goal, so a fixed text replaces the "exp/req" pair. Only the
// fill's width changes; its height is read back and kept.
void UIItemPlayerLevel::Draw(int32_t level, int32_t exp, int32_t req, float ratio) {
  SetText(txtLevel, std::to_string(level));
  SetText(txtExp, req == 0 ? ModuleText::Get(50119) : textfmt::Format("{0}/{1}", exp, req));
  fillWidth = economy_rules::LevelFillWidth(ratio);
  if (engine::ui::RectTransform* fill = rtFill.Get()) fill->SetSizeDelta({fillWidth, fill->sizeDelta().y});
}

// Snaps the drawn values to the profile without animation. It also raises cachedLevel, which marks
// a pending level-up as handled, so code that must announce one has to compare the levels before
// calling this. 50 of 200 experience gives a ratio of 0.25; a requirement of 0 gives a full bar
// instead of a division by zero.
void UIItemPlayerLevel::UpdateInfo() {
  const UserData* u = UserDataManager::userData();
  if (!u) return;
  curLevel = u->level;
  curExp = u->Xp();
  curReqExp = u->reqXp();
  cachedLevel = u->level;
  Draw(curLevel, curExp, curReqExp, curReqExp > 0 ? static_cast<float>(curExp) / static_cast<float>(curReqExp) : 1.0f);
}

void UIItemPlayerLevel::Init() {
  if (mInit) return;
  mInit = true;
  UpdateInfo();
}

// subscribed_ keeps the handler from being added twice, and tells OnDestroy whether there is one
// to remove.
void UIItemPlayerLevel::Start() {
  Init();
  if (!subscribed_) {
    subscribed_ = true;
    UserDataManager::onValueChangeUserExp += engine::Delegate<int32_t>::Bind(this, &UIItemPlayerLevel::OnValueChangeExp);
  }
}

void UIItemPlayerLevel::OnDestroy() {
  if (subscribed_) UserDataManager::onValueChangeUserExp -= engine::Delegate<int32_t>::Bind(this, &UIItemPlayerLevel::OnValueChangeExp);
}

void UIItemPlayerLevel::Update() {
  // A level set without an experience gain (the debug page, a restored profile) is caught up
  // here the way the end of a bar animation would.
  const UserData* u = UserDataManager::userData();
  // While icons are in flight or the bar is moving, the level difference belongs to the coroutine.
  // Handling it here as well would open the popup before the bar has filled.
  if (!u || animating_ || isValueChangeEffect) return;
  if (cachedLevel < u->level) {
    if (ScenarioManager* s = ScenarioManager::instance()) s->SetBlock(false);
    // The refresh has to come before the popup: it brings cachedLevel up to the profile's level,
    // so the next frame does not open the popup again.
    UpdateInfo();
    if (UIManager_Outgame* ui = UIManager_Outgame::instance()) ui->ShowPopupPlayerLevelUp();
  } else if (cachedLevel > u->level) {
    // A profile that dropped to a lower level is just redrawn, with no popup.
    UpdateInfo();
  }
}

// The bar waits for the icons: isValueChangeEffect stays set from here until the first landing.
// The callback holds a Ref and checks it, because the widget may be gone by the time an icon
// arrives.
void UIItemPlayerLevel::OnValueChangeExp(int32_t changeValue) {
  isValueChangeEffect = true;
  engine::Ref<UIItemPlayerLevel> self(this);
  engine::Transform* target = rtIcon ? rtIcon->transform() : transform();
  ModuleResourceFragEffect::AddShowEvent(engine::Vector3{0, 0, 0}, target, Assets::GetIconSprite("exp"),
                                         economy_rules::LevelFlyInCount(changeValue), [self, changeValue](ItemResourceFrag*) {
                                           UIItemPlayerLevel* w = self.Get();
                                           if (!w) return;
                                           w->OnLanded();
                                           // Every landing bumps the icon, but only the one that
                                           // finds the flag set starts the bar, so several icons
                                           // for one gain do not restart it.
                                           if (w->isValueChangeEffect) {
                                             w->isValueChangeEffect = false;
                                             w->StartValueChangeProcess(changeValue);
                                           }
                                         });
}

void UIItemPlayerLevel::OnLanded() {
  uibuild::PlaySfx("sfx_get_score");
  if (engine::ui::RectTransform* g = rtLevelGroup.Get()) {
    // Ends the bump of the previous landing, so that icons arriving within 0.7 s of each other
    // each start again from 0.9.
    Tweens::Kill(static_cast<engine::Transform*>(g));
    g->SetLocalScale({0.9f, 0.9f, 0.9f});
    Tweens::Scale(g, 1.0f, 0.7f).SetEase(Ease::OutElastic);
  }
}

// Stopping the old run first leaves a single coroutine writing curExp; the new one continues from
// whatever value the old one had reached. animating_ is set before the start, so a run that
// finishes at once can still clear it.
void UIItemPlayerLevel::StartValueChangeProcess(int32_t changeValue) {
  StopCoroutine(valueChangeProcess);
  animating_ = true;
  valueChangeProcess = StartCoroutine(CoValueChange(changeValue));
}

// Moves curExp from its drawn value to start + changeValue, one step per frame. With 80 of 100
// drawn and a gain of 50, the target is 130; once the value reaches 100 the run hands over to a
// second one, which starts at 0 on the profile's level and climbs to the profile's own experience.
// cachedLevel is left alone throughout, so the last run can still see that a level was gained.
engine::Routine UIItemPlayerLevel::CoValueChange(int32_t changeValue) {
  const float duration = economy_rules::LevelBarDuration(changeValue);
  const int32_t start = curExp;
  // A loss cannot take the value below zero: from 30, a change of -50 is cut to -30 and the target
  // is 0.
  const int32_t target = start + std::max(changeValue, -start);
  auto ratioOf = [this](int32_t v) {
    return curReqExp <= 0 ? 1.0f : static_cast<float>(v) / static_cast<float>(curReqExp);
  };
  const float startRatio = ratioOf(start), endRatio = ratioOf(target);
  float elapsed = 0;
  while (elapsed < duration) {
    const float e = economy_rules::LevelCurve(elapsed / duration);
    // The cast drops the fraction, so halfway from 10 to 15 shows 12. The bar itself uses the
    // uncut ratio and moves smoothly between whole points.
    curExp = static_cast<int32_t>(static_cast<float>(start) + (static_cast<float>(target) - static_cast<float>(start)) * e);
    if (curExp < curReqExp) {
      Draw(curLevel, curExp, curReqExp, startRatio + (endRatio - startRatio) * e);
      co_await engine::NextFrame{};
      elapsed += engine::Time::deltaTime();
      continue;
    }
    // Reaching the requirement exactly counts as the end of the level. With a requirement of 0
    // there is no end to wrap at, so the loop is left and the final refresh draws the profile.
    if (curReqExp != 0) {
      // The end of the drawn level: start over on the profile's level.
      const UserData* u = UserDataManager::userData();
      Draw(curLevel, curExp, curReqExp, 0);
      // Level and requirement come straight from the profile rather than from adding one, so a
      // gain across several levels wraps once and lands on the final level.
      curReqExp = u ? u->reqXp() : 0;
      curLevel = u ? u->level : curLevel;
      curExp = 0;
      const int32_t rest = u ? u->Xp() : 0;
      // The handle now names the follow-up run, so a later StopCoroutine stops that one.
      // animating_ stays true across the handover, which keeps Update out until the follow-up has
      // ended.
      valueChangeProcess = StartCoroutine(CoValueChange(rest));
      co_return;
    }
    break;
  }
  animating_ = false;
  const UserData* u = UserDataManager::userData();
  if (u && cachedLevel < u->level) {
    if (ScenarioManager* s = ScenarioManager::instance()) s->SetBlock(false);
    // As in Update, cachedLevel has to catch up before the popup opens, or the same level-up would
    // be announced again.
    UpdateInfo();
    if (UIManager_Outgame* ui = UIManager_Outgame::instance()) ui->ShowPopupPlayerLevelUp();
  }
  // The loop leaves before drawing its end value, so this refresh puts the exact profile numbers
  // on screen.
  UpdateInfo();
}

// The progress popup opens from level 2 on; below that, or without a profile, a toast appears
// instead.
void UIItemPlayerLevel::OnClick_PlayerInfo() {
  const UserData* u = UserDataManager::userData();
  if (!u || u->level < 2) {
    StaticCanvasManager::ShowToast(1006);
    return;
  }
  if (UIManager_Outgame* ui = UIManager_Outgame::instance()) ui->ShowPopupLevelProgress();
}

engine::GameObject* UIItemPlayerLevel::Build(engine::Transform* parent) {
  engine::GameObject* go = uibuild::Node("playerLevel", parent, {220, 80});
  auto* w = go->AddComponent<UIItemPlayerLevel>();
  w->canvasGroup = go->AddComponent<engine::ui::CanvasGroup>();
  uibuild::AddImage(go, engine::Color(0.15f, 0.2f, 0.3f, 0.9f), true);
  uibuild::AddButton(go, engine::Delegate<>::Bind(w, &UIItemPlayerLevel::OnClick_PlayerInfo));
  engine::GameObject* icon = uibuild::Node("rtIcon", go->transform(), {60, 60}, {-75, 0});
  uibuild::AddImage(icon, engine::Color(0.3f, 0.6f, 0.9f, 1));
  w->rtIcon = uibuild::RectOf(icon);
  w->rtLevelGroup = uibuild::RectOf(icon);
  w->txtLevel = uibuild::AddText(uibuild::Fill("txtLevel", icon->transform()), 28);
  engine::GameObject* bg = uibuild::Node("rtBg", go->transform(), {FILL_SIZE_MAX, 20}, {30, -20});
  uibuild::AddImage(bg, engine::Color(0.1f, 0.1f, 0.1f, 1));
  engine::GameObject* fill = uibuild::Node("rtFill", bg->transform(), {FILL_SIZE_MIN, 20});
  engine::ui::RectTransform* fr = uibuild::RectOf(fill);
  // Anchoring and pivoting the fill at its left middle pins the left edge, so a larger width in
  // Draw extends it to the right only.
  fr->SetAnchors({0, 0.5f}, {0, 0.5f});
  fr->SetPivot({0, 0.5f});
  uibuild::AddImage(fill, engine::Color(0.3f, 0.8f, 1, 1));
  w->rtFill = fr;
  w->txtExp = econbuild::Label(go->transform(), "txtExp", {150, 30}, {30, 15}, 20);
  return go;
}

// ---- level-up popup ----

void PopupPlayerLevelUp::SetInfo() {
  const UserData* u = UserDataManager::userData();
  // Show looks up the chest picture by this field and does not set it, so SetInfo has to run
  // before Show. Without a profile the level is 0, which has no row and thus no bonus.
  level = u ? u->level : 0;
  SetText(txtLevel, std::to_string(level));
  SetText(txtMerge, textfmt::Format(ModuleText::Get(1186), BonusText(LevelRow(level))));
}

// Neither argument is read: the fade takes 0.3 s whatever the caller passes. onShow fires at once,
// not when the fade ends.
void PopupPlayerLevelUp::Show(Callback, float) {
  if (isShow()) return;
  SetIsShow(true);
  gameObject()->SetActive(true);
  if (engine::ui::CanvasGroup* cg = canvasGroup.Get()) {
    Tweens::Kill(cg);
    cg->SetAlpha(0);
    cg->SetBlocksRaycasts(true);
    UiTweens::Fade(cg, 1.0f, 0.3f).SetUpdate(true);
  }
  const PlayerLevelDataRow* row = LevelRow(level);
  const RewardDataRow* reward = row && DataManager::rewardData() ? DataManager::rewardData()->Get(row->rewardId()) : nullptr;
  if (imgChest) imgChest->SetSprite(Assets::GetChestSprite(reward ? reward->itemId() : 0));
  if (onShow) onShow();
  if (ScenarioManager* s = ScenarioManager::instance()) s->SetBlock(false);
}

// The callbacks run immediately, while the popup is still fading. isShow is already false by then,
// so a callback that asks sees it as closed.
void PopupPlayerLevelUp::Hide(Callback completeEvent, float) {
  if (!isShow()) return;
  SetIsShow(false);
  if (onHide) onHide();
  if (completeEvent) completeEvent();
  engine::Ref<PopupPlayerLevelUp> self(this);
  if (engine::ui::CanvasGroup* cg = canvasGroup.Get()) {
    Tweens::Kill(cg);
    cg->SetBlocksRaycasts(false);
    UiTweens::Fade(cg, 0.0f, 0.3f).SetUpdate(true).OnComplete([self] {
      // Checked again at the end of the fade, so a popup that was reopened meanwhile is not
      // switched off.
      if (PopupPlayerLevelUp* p = self.Get(); p && !p->isShow()) p->gameObject()->SetActive(false);
    });
  } else {
    gameObject()->SetActive(false);
  }
}

void PopupPlayerLevelUp::OnClick_Ok() {
  // Its own entry, wherever it stands: one pushed above it stays with its popup.
  auto& stack = CommandManager::commandStack();
  const CommandManager::CloseAction own = UIManager_Outgame::CloseEntry(this);
  // Searches from the top of the stack down. A reverse iterator's base() points one element past
  // it, so next(it).base() is the entry itself: in [A, own, B] it yields own, where it.base()
  // would yield B. Erasing invalidates the iterators, hence the break.
  for (auto it = stack.rbegin(); it != stack.rend(); ++it)
    if (*it == own) {
      stack.erase(std::next(it).base());
      break;
    }
  Hide(nullptr, 0.2f);
  PostPopupHook();
  uibuild::PlaySfx("sfx_bubble");
}

void PopupPlayerLevelUp::BuildContent() {
  econbuild::HideFrameClose(this);
  if (!rtBody) return;
  canvasGroup = gameObject()->AddComponent<engine::ui::CanvasGroup>();
  engine::Transform* body = rtBody->transform();
  txtLevel = econbuild::Label(body, "txtLevelUp", {300, 80}, {0, 180}, 60);
  txtMerge = econbuild::Label(body, "txtMerge", {500, 40}, {0, 90}, 26);
  imgChest = uibuild::AddImage(uibuild::Node("imgChest", body, {200, 200}, {0, -60}));
  econbuild::Button(body, "btnLevelUpOk", ModuleText::Get(1013), {220, 80}, {0, -260},
                    engine::Delegate<>::Bind(this, &PopupPlayerLevelUp::OnClick_Ok));
}

// ---- profile popup ----

void PopupLevelProgress::Show(Callback completeEvent, float duration) {
  // The base class opens the popup first; the texts are then filled from the current profile each
  // time it is shown.
  PopupBase::Show(std::move(completeEvent), duration);
  UpdateInfo();
}

void PopupLevelProgress::UpdateInfo() {
  const UserData* u = UserDataManager::userData();
  if (!u) return;
  checkMaxLevel = u->isMaxLevel();
  SetText(txtLevel, std::to_string(u->level));
  SetText(txtCurrencies, textfmt::Format("{0} / {1} / {2} / {3}", u->coin, u->gem, u->honor, u->iron));
  SetText(txtExp, checkMaxLevel ? "<color=#00B3F6>" + ModuleText::Get(1092) + "</color>"
                                : textfmt::Format("{0}<color=#00B3F6>/{1}</color>", u->Xp(), u->reqXp()));
  SetText(txtBonusPercent, "+" + BonusText(LevelRow(u->level)) + "%");
  if (goNextReward) goNextReward->SetActive(!checkMaxLevel);
  if (!checkMaxLevel) {
    // The reward on offer is that of the next level's row. If the row or its reward is missing,
    // the text is cleared rather than left over from an earlier refresh.
    const PlayerLevelDataRow* next = LevelRow(u->level + 1);
    const RewardDataRow* reward = next && DataManager::rewardData() ? DataManager::rewardData()->Get(next->rewardId()) : nullptr;
    SetText(txtNextRewardDesc, reward ? ModuleText::GetRewardName(reward->id()) : std::string());
  }
  const int32_t req = u->reqXp();
  // Squeezes progress into 0.12 to 1, so the gauge is never quite empty: 50 of 200 gives 0.25 *
  // 0.88 + 0.12 = 0.34. At the maximum level it is full.
  gauge = checkMaxLevel || req <= 0 ? 1.0f : static_cast<float>(u->Xp()) / static_cast<float>(req) * 0.88f + 0.12f;
}

void PopupLevelProgress::OnClick_Close() {
  // Takes the top entry, unlike the level-up popup's search, so this popup is expected to be the
  // topmost one.
  CommandManager::Pop();
  Hide(nullptr, 0.2f);
  if (UIManager_Outgame* ui = UIManager_Outgame::instance()) {
    if (ui->currency) ui->currency->Show();
    if (ui->playerLevel) ui->playerLevel->Show();
  }
}

void PopupLevelProgress::BuildContent() {
  econbuild::HideFrameClose(this);
  if (!rtBody) return;
  engine::Transform* body = rtBody->transform();
  txtLevel = econbuild::Label(body, "txtProfileLevel", {200, 60}, {0, 240}, 44);
  txtExp = econbuild::Label(body, "txtProfileExp", {400, 40}, {0, 180}, 26);
  txtBonusPercent = econbuild::Label(body, "txtBonusPercent", {300, 40}, {0, 120}, 26);
  txtCurrencies = econbuild::Label(body, "txtCurrencies", {500, 40}, {0, 50}, 24);
  goNextReward = uibuild::Node("goNextReward", body, {500, 60}, {0, -40});
  txtNextRewardDesc = econbuild::Label(goNextReward->transform(), "txtNextRewardDesc", {500, 40}, {0, 0}, 22);
  econbuild::Button(body, "btnProfileClose", "X", {70, 70}, {255, 305},
                    engine::Delegate<>::Bind(this, &PopupLevelProgress::OnClick_Close), engine::Color(0.55f, 0.25f, 0.2f, 1));
}

// ---- level track ----

void ItemLevelProgress::SetInfo(const PlayerLevelDataRow* row, float pos) {
  cachedData = row;
  if (row) SetText(txtLevel, std::to_string(row->level()));
  if (engine::ui::RectTransform* rt = uibuild::RectOf(gameObject())) rt->SetAnchoredPosition({0, pos});
}

bool ItemLevelProgress::IsRewardable() const {
  const UserData* u = UserDataManager::userData();
  if (!u || !cachedData) return false;
  const int32_t idx = cachedData->level() - 1;
  // A claim list shorter than the track is normal: a missing entry counts as unclaimed. The row of
  // level 5 reads entry 4.
  const int32_t flag = idx >= 0 && static_cast<size_t>(idx) < u->levelRewardList.size() ? u->levelRewardList[static_cast<size_t>(idx)] : 0;
  return flag < 1 && u->level >= cachedData->level();
}

// The light and the check mark exclude each other: a claimed level has the mark, a reached but
// unclaimed one the light, and a level not yet reached has neither.
void ItemLevelProgress::UpdateInfo() {
  const UserData* u = UserDataManager::userData();
  if (goRewardLight) goRewardLight->SetActive(IsRewardable());
  if (goCheckMark && u && cachedData) {
    const int32_t idx = cachedData->level() - 1;
    goCheckMark->SetActive(idx >= 0 && static_cast<size_t>(idx) < u->levelRewardList.size() &&
                           u->levelRewardList[static_cast<size_t>(idx)] > 0);
  }
}

void ItemLevelProgress::OnClick_Reward() {
  if (onClickReward) onClickReward(cachedData);
}

void PopupPlayerLevelProgress::Init() {
  if (mInit) return;
  mInit = true;
  engine::Ref<PopupPlayerLevelProgress> self(this);
  // The callback is static and shared by the nodes, so the popup initialised last receives the
  // clicks. The Ref lets a click after its destruction pass without effect.
  ItemLevelProgress::onClickReward = [self](const PlayerLevelDataRow* row) {
    if (PopupPlayerLevelProgress* p = self.Get()) p->OnRewardClick(row);
  };
  const size_t n = itemLevelProgressList.size();
  // Spreads the nodes over 4000 units: 41 nodes stand 100 apart, from 290 to 4290. A single node
  // has no gap to divide by and gets 0. Node i takes row i, so both lists have to be in level
  // order.
  spacing = n > 1 ? 4000.0f / static_cast<float>(n - 1) : 0;
  const auto* t = DataManager::playerLevelData();
  for (size_t i = 0; i < n; ++i)
    if (itemLevelProgressList[i] && t && i < t->dataList().size())
      itemLevelProgressList[i]->SetInfo(t->dataList()[i], spacing * static_cast<float>(i) + 290);
}

void PopupPlayerLevelProgress::Show(Callback completeEvent, float duration) {
  if (isShow()) return;
  Init();
  PopupBase::Show(std::move(completeEvent), duration);
  UpdateInfo();
}

void PopupPlayerLevelProgress::UpdateInfo() {
  for (auto& node : itemLevelProgressList)
    if (node) node->UpdateInfo();
}

// Pays a level's reward once. The level is checked again here, since a node passes on its click
// whatever its state. The claim list grows with zeros as needed: claiming level 5 with 2 entries
// extends it to 5.
void PopupPlayerLevelProgress::OnRewardClick(const PlayerLevelDataRow* row) {
  UserData* u = UserDataManager::userData();
  if (!u || !row || u->level < row->level() || row->level() < 1) return;
  const size_t idx = static_cast<size_t>(row->level() - 1);
  if (u->levelRewardList.size() <= idx) u->levelRewardList.resize(idx + 1, 0);
  if (u->levelRewardList[idx] >= 1) return;
  // Marked before anything is granted, so a repeated click stops at the check above.
  u->levelRewardList[idx] = 1;
  const RewardDataRow* reward = DataManager::rewardData() ? DataManager::rewardData()->Get(row->rewardId()) : nullptr;
  // The reveal shows this claim's grants alone, whatever the reward's kind.
  UserDataManager::ClearCachedRewardData();
  if (reward && reward->rewardItemType == RewardType::Chest)
    UserDataManager::GetReward(row->rewardId(), row->rewardValue(), 0.0f);
  else
    UserDataManager::GetRewardAndCaching(row->rewardId(), row->rewardValue());
  if (UIManager_Outgame* ui = UIManager_Outgame::instance())
    ui->ShowPopupLootBoxOpen(Assets::GetChestSprite(reward ? reward->itemId() : 0), 0);
  // Saved after both the mark and the grant, so the two are stored together.
  UserDataManager::SaveUserData();
  UpdateInfo();
}

// Walks from the end of the list, so the highest claimable level wins; nullptr when nothing can be
// claimed.
ItemLevelProgress* PopupPlayerLevelProgress::GetCurretRewardItem() {
  for (auto it = itemLevelProgressList.rbegin(); it != itemLevelProgressList.rend(); ++it)
    if (*it && (*it)->IsRewardable()) return it->Get();
  return nullptr;
}

void PopupPlayerLevelProgress::OnClick_Close() {
  CommandManager::Pop();
  uibuild::PlaySfx("sfx_bubble");
  Hide(PostPopupHook, 0.2f);
}
