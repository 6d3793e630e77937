/*
 * Drives the season path popup, the premium pass offer it leads to, and the icon that opens it.
 * They take the player's progress from Path() and the time window from PathSchedule and
 * SeasonPhaseOf, so they agree on the phase. PopupSeasonEventPath::Show builds the content, hooks
 * the static cell callbacks once, starts a countdown and draws; later taps, claims and scrolls
 * come back through UpdateInfo and UpdateNextReward. The popup remembers the last path level, so
 * the reward list scrolls by itself only when that level changes. Once the window is over, the
 * countdown or the icon's Tick calls UserDataManager::UpdateSeasonEvent.
 */
#include "game/economy_ui/season_path.h"

#include <algorithm>
#include <cmath>

#include "engine/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/data/text_format.h"
#include "game/economy_ui/econ_build.h"
#include "game/economy_ui/season_path_cells.h"
#include "game/economy_ui/econ_texts.h"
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
#include "game/ui_kit/panel_base.h"
#include "game/ui_kit/panel_slider.h"

using economy_rules::SeasonPhase;
using namespace seasonpath;

namespace {

constexpr int32_t kNotStartedText = 51300;  // "starts in {0}"


// The schedule of the path the profile runs; the current path event's when the profile has none
// from the schedule. The current one alone reads a path that has not started yet as over.
const SeasonEventScheduleData* PathSchedule() {
  const UserSeasonEventPathData* p = Path();
  // A profile without a path, or with one not started, has no schedule of its own and goes to the
  // fallback. So does a schedule that is not synced or is not of the Path type.
  const SeasonEventScheduleData* own = p && p->isStart ? p->scheduleData() : nullptr;
  if (own && own->isSync && own->type() == SeasonEventType::Path) return own;
  return Infra::GetCurrentSeasonPathEventScheduleData();
}
// Looks at the type alone, so it is also true before the start and after the end. Code that needs
// the running event has to test SeasonPhaseOf as well, as OnClick_Purchase does.
bool CurrentIsPath() {
  const SeasonEventScheduleData* e = PathSchedule();
  return e && e->type() == SeasonEventType::Path;
}

}  // namespace

// Gives the phase and, if asked, the seconds to the end of that phase: to the start, the event's
// end or the reward window's end. A null schedule counts as Over and leaves *remain untouched, so
// callers set it to 0 beforehand.
SeasonPhase SeasonPhaseOf(const SeasonEventScheduleData* e, int32_t* remain) {
  if (!e) return SeasonPhase::Over;
  // Server time, read once, so that the phase and the seconds come from the same moment.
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
  // A requirement of practically zero means there is no further level and reads "MAX". Otherwise
  // both numbers are rounded: 49.6 of 100 reads "50 / 100".
  SetText(txtXp, requirement <= 1.1920929e-07f ? std::string("MAX")
                                               : textfmt::Format("{0} / {1}", numeric::RoundToEven(value),
                                                                 numeric::RoundToEven(requirement)));
  SetText(txtLevel, std::to_string(level));
}

// Copies the profile's level and experience into the cached values and draws them. The next
// animation starts from these, so they always stand for what the bar last settled on.
void UIItemPathProgress::UpdateInfo() {
  const UserSeasonEventPathData* p = Path();
  if (!p) return;
  cachedLevel = p->pathLevel;
  cachedCurVal = static_cast<float>(p->pathXp);
  cachedMaxVal = static_cast<float>(p->reqXp());
  UpdateInfo(cachedCurVal, cachedMaxVal, cachedLevel);
}

void UIItemPathProgress::Set(bool isAnim) {
  // Two animations at once would both move the cached values, so the old one ends first. A hidden
  // bar skips the animation and jumps to the final state.
  StopCoroutine(process_);
  if (isAnim && gameObject()->activeInHierarchy())
    process_ = StartCoroutine(CoAnim());
  else
    UpdateInfo();
}

// Counts and sounds one level step as the animation shows it; the profile's level has already
// changed by then.
void UIItemPathProgress::LevelUp() {
  ++levelUps;
  uibuild::PlaySfx("sfx_path_levelup");
}

// Plays the bar from the cached level to the profile's level in about half a second, passing
// through each level in between if time allows, and ends by copying the exact values from the
// profile.
engine::Routine UIItemPathProgress::CoAnim() {
  const UserSeasonEventPathData* p = Path();
  if (!p) co_return;
  // Entry 0 belongs to level 1. A missing row counts as 0 experience, so the later levels keep
  // their places.
  std::vector<int32_t> xpByLevel;
  for (int32_t lv = 1; lv <= p->maxLevel(); ++lv) {
    const SeasonEventPathDataRow* r = p->GetPathData(lv);
    xpByLevel.push_back(r ? r->xp() : 0);
  }
  // The target is measured from the start of the cached level and may lie beyond its end; each
  // level passed takes its cost off again.
  float target = static_cast<float>(economy_rules::PathBarTarget(cachedLevel, p->pathLevel, p->pathXp, xpByLevel));
  float duration = 0.5f, elapsed = 0;
  // The maximum becomes 0 at the last level, which also ends the loop.
  while (elapsed < duration && cachedMaxVal > 0) {
    const float e = economy_rules::LevelCurve(elapsed / duration);
    const float value = cachedCurVal + (target - cachedCurVal) * e;
    // One level is passed. With a cost of 100, a target of 130 and a value of 105, the next leg
    // runs from 5 to 30, and if 0.2 s of 0.5 s were used it gets the other 0.3 s. The test against
    // the profile's level keeps the bar from running ahead of it.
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
  // If time ran out with levels still to go, they are covered by one last step and one sound
  // before the bar jumps to the true state.
  if (cachedLevel != p->pathLevel) LevelUp();
  UpdateInfo();
}

// ---- premium pass button ----

void UIItemPremiumPassBtn::UpdateInfo(bool isPremium, bool showArrow) {
  // The arrow is the caller's choice, while the purchase and active marks are opposites that
  // follow isPremium.
  SetActive(goPremiumPathArrow, showArrow);
  SetActive(goPremiumPurchase, !isPremium);
  SetActive(goPremiumActive, isPremium);
}

void UIItemPremiumPassBtn::Effect() {
  // A shine still running is cut off, so the new one does not share its tweens and waits.
  StopCoroutine(effectProcess_);
  ++shines;
  shining_ = true;
  effectProcess_ = StartCoroutine(CoEffect());
}

// A light line sweeps from -250 to 250, then a star grows and shrinks, which takes
// lineMoveDuration plus twice crossScaleDuration. The waits run even if the line or the star is
// missing, so the length stays the same.
engine::Routine UIItemPremiumPassBtn::CoEffect() {
  SetActive(goEffectGroup, true);
  engine::ui::RectTransform* line = rtLineLight.Get();
  engine::ui::RectTransform* star = rtStartLight.Get();
  if (line) {
    engine::Tweens::Kill(static_cast<engine::Transform*>(line));
    // Put back to its start after the old tween is stopped, so a restarted sweep covers the full
    // distance.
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

// Press and release aim at the fixed heights -5 and 0, not at offsets, so repeated taps do not
// make the button drift.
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
  // At zero the badge is hidden and keeps its old number, which is not seen.
  if (count > 0) SetText(txtNotiCount, std::to_string(count));
}

void UIItemSeasonEventPathNextReward::SetRewardInfo(const RewardDataRow* row) {
  if (!row) return;
  if (engine::ui::Image* img = imgReward.Get()) {
    img->SetSprite(Assets::GetRewardImage(row));
    img->SetNativeSize();
    // Scales on top of the native size set just above; ids in the config's chest set get their own
    // factor.
    const float k = ConfigData::rewardChestIdSet.count(row->id()) ? chestSize : defaultSize;
    img->transform()->SetLocalScale({k, k, 1});
  }
  SetText(txtName, econtext::RewardName(row));
}

void UIItemSeasonEventPathNextReward::Show(const RewardDataRow* row) {
  // Scrolling calls this again and again with the same reward. Matching on the id keeps the
  // entrance from restarting each time; cachedData also marks the bubble as showing.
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
  // After the entrance settles, the bubble sways without end between two opposite stretches. The
  // sway starts from the pose the entrance ends in, so there is no jump.
  engine::Tweens::Scale(pivot, engine::Vector3{0.97f, 1.03f, 1}, 0.85f).SetEase(engine::Ease::OutElastic).OnComplete([ref] {
    if (engine::ui::RectTransform* p = ref.Get())
      engine::Tweens::Scale(p, engine::Vector3{1.03f, 0.97f, 1}, 0.5f)
          .SetEase(engine::Ease::InOutSine)
          .SetLoops(-1, engine::LoopType::Yoyo);
  });
}

void UIItemSeasonEventPathNextReward::Hide() {
  if (!cachedData) return;
  // Cleared before the shrink, so that a new Show of the same reward is accepted and the end of
  // the shrink can tell that the bubble is in use again.
  cachedData = nullptr;
  engine::ui::RectTransform* pivot = rtPivot.Get();
  if (!pivot) {
    SetActive(goSpeach, false);
    return;
  }
  // Stops the endless sway, which would otherwise work against the shrink.
  engine::Tweens::Kill(static_cast<engine::Transform*>(pivot));
  engine::GameObject* speech = goSpeach;
  engine::Ref<UIItemSeasonEventPathNextReward> self(this);
  engine::Tweens::Scale(pivot, 0.0f, 0.3f).SetEase(engine::Ease::InBack).OnComplete([self, speech] {
    // Leaves the bubble on if a Show came during the 0.3 s shrink.
    if (self && !self->cachedData) SetActive(speech, false);
  });
}

// Switches the speech object alone; the remembered reward and its tweens are not touched.
void UIItemSeasonEventPathNextReward::SetVisible(bool isShow) { SetActive(goSpeach, isShow); }

void UIItemPremiumPassBtn::SetPrice(const std::string& text) { SetText(txtPrice, text); }

// ---- the divider ----

void UIItemSeasonEventPathDivision::SetPos(float height, float duration) {
  engine::ui::RectTransform* body = rtBody.Get();
  if (!body) return;
  // An earlier slide would carry the divider away from a position set at once, so it is stopped in
  // both cases.
  engine::Tweens::Kill(static_cast<engine::Transform*>(body));
  if (duration <= 0) {
    body->SetAnchoredPosition({body->anchoredPosition().x, height});
    return;
  }
  engine::ui::UiTweens::AnchorPosY(body, height, duration).SetEase(engine::Ease::InOutCubic).SetUpdate(true);
}

void UIItemSeasonEventPathDivision::SetComplete(bool isComplete) {
  // At the last level the finished mark takes the place of the paid skip.
  SetActive(goComplete, isComplete);
  SetActive(goSkip, !isComplete);
}

void UIItemSeasonEventPathDivision::SetPrice(int32_t price) { SetText(txtPrice, std::to_string(price)); }

// ---- the popup ----

UserSeasonEventPathData* PopupSeasonEventPath::eventData() const { return Path(); }
// Level 0 stands for no path at all.
int32_t PopupSeasonEventPath::currentPathLevel() const { return Path() ? Path()->pathLevel : 0; }
int32_t PopupSeasonEventPath::currentPathQuickCompletePrice() const {
  const UserSeasonEventPathData* p = Path();
  if (!p) return 0;
  // The price of a step is kept on the row it leads to: at level 4 it is read from row 5. Past the
  // last level there is no row and 0 is passed on.
  const SeasonEventPathDataRow* next = p->GetPathData(p->pathLevel + 1);
  return economy_rules::PathQuickCompletePrice(p->pathLevel, p->maxLevel(), next ? next->priceValue() : 0);
}

void PopupSeasonEventPath::Show(Callback completeEvent, float duration) {
  BuildContent();
  UIManager_Outgame* ui = UIManager_Outgame::instance();
  // The lobby pages are put away while the popup covers them; Hide brings them back.
  if (ui && ui->panelSlider) ui->panelSlider->gameObject()->SetActive(false);
  PopupBase::Show(std::move(completeEvent), duration);
  const SeasonEventScheduleData* e = PathSchedule();
  const SeasonEventConfigDataRow* config = e ? e->infoData() : nullptr;
  SetText(txtTitle, config ? ModuleText::Get(config->name()) : std::string());
  SetText(txtSubTitle, config ? ModuleText::Get(config->desc()) : std::string());
  SetText(txtMissionDesc, textfmt::Format(ModuleText::Get(1502), std::string("UTC 00:00:00")));
  // Done on the first show only. The scroll handler is added with +=, so repeating this would call
  // it several times per scroll.
  if (!mInit) {
    mInit = true;
    if (UIItemSeasonEventPathDivision* d = division.Get()) {
      // As last sibling the divider is drawn over the reward cells.
      d->transform()->SetAsLastSibling();
      d->SetPos(0, 0);
    }
    engine::Ref<PopupSeasonEventPath> self(this);
    // The cell callbacks are static and may outlive the popup, so they hold checked references.
    CellPathReward::onUpdatePath = [self] {
      if (PopupSeasonEventPath* p = self.Get()) p->UpdateInfo();
    };
    CellPathMission::onMissionComplete = [self](engine::Vector3 pos) {
      if (PopupSeasonEventPath* p = self.Get()) p->MissionCompleteCallback(pos);
    };
    CellPathReward::onClickReward = [self](engine::Vector3 pos, const RewardDataRow* row) {
      if (PopupSeasonEventPath* p = self.Get()) p->ShowContent(pos, row);
    };
    if (engine::ui::ScrollRect* sr = scrollRectReward.Get())
      sr->onValueChanged += engine::Delegate<engine::Vector2>::Bind(this, &PopupSeasonEventPath::OnValueChanged_RewardScroll);
  }
  currentMenu = Menu::Reward;
  StopCoroutine(process_);
  // The routine loops while isShow() is true, so it is started after the base class has shown the
  // popup.
  process_ = StartCoroutine(CoCountdown());
  if (premiumBtn) {
    premiumBtn->Effect();
    premiumBtn->SetPrice(ModuleText::Get(1497));
  }
  // Without animation: the bar takes the current state, which is also the starting point for the
  // next animated gain.
  UpdateXpProgress(false);
  UpdateMission(false);
  // A focus level set before opening is used once and then cleared. The UpdateInfo below redraws
  // the cells with no focus and an unchanged level, so it does not scroll away from here.
  UpdateReward(true, cachedFocusIdx);
  cachedFocusIdx = -1;
  UpdateInfo();
}

void PopupSeasonEventPath::Hide(Callback completeEvent, float duration) {
  if (!isShow()) return;
  StopCoroutine(process_);
  UIManager_Outgame* ui = UIManager_Outgame::instance();
  if (ui && ui->panelSlider) {
    ui->panelSlider->gameObject()->SetActive(true);
    // The pages return at the start of closing, so they are there behind the popup as it leaves.
    if (PanelBase* page = ui->panelSlider->GetCurrentPanel()) page->ActivePanel(true);
  }
  engine::Ref<PopupSeasonEventPath> self(this);
  PopupBase::Hide(
      [self, completeEvent] {
        if (completeEvent) completeEvent();
        // Runs after the caller's own completion, so the hidden cells are brought in line with
        // what that may have changed.
        if (PopupSeasonEventPath* p = self.Get()) p->UpdateReward(false, -1);
      },
      duration);
}

void PopupSeasonEventPath::UpdateInfo() {
  UserSeasonEventPathData* p = Path();
  // At the last level the missions tab is closed to the player, so the view falls back to rewards
  // whichever tab was chosen.
  if (p && p->isMaxLevel()) currentMenu = Menu::Reward;
  SetActive(goRewardMenu, currentMenu == Menu::Reward);
  SetActive(goMissionMenu, currentMenu == Menu::Mission);
  const bool reward = currentMenu == Menu::Reward;
  // The arrow points to the pass only for a player without it, and only on the rewards tab.
  if (premiumBtn) premiumBtn->UpdateInfo(p && p->isPremium(), !(p && p->isPremium()) && reward);
  // Only the open tab's cells are redrawn, while both tab badges are refreshed below.
  if (reward)
    UpdateReward(true, -1);
  else
    UpdateMission(true);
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

void PopupSeasonEventPath::UpdateXpProgress(bool isAnim) {
  if (UIItemPathProgress* pr = progress.Get()) pr->Set(isAnim);
}

// Is 0 at the top of the list and grows as the player scrolls down; a missing view also reads as
// 0.
float PopupSeasonEventPath::RewardScrollPos() const {
  const engine::ui::ScrollRect* sr = scrollRectReward.Get();
  const engine::ui::RectTransform* c = sr ? sr->content() : nullptr;
  return c ? c->anchoredPosition().y : 0;
}

float PopupSeasonEventPath::RewardViewHeight() const {
  const engine::ui::ScrollRect* sr = scrollRectReward.Get();
  const engine::ui::RectTransform* v = sr ? sr->viewport() : nullptr;
  return v ? v->rect().height : 0;
}

// Holds the target inside the list: with content 3000 high and a view of 800, 2500 becomes 2200.
// Content shorter than the view stays at 0.
void PopupSeasonEventPath::ScrollRewardTo(float pos, bool isAnim) {
  engine::ui::ScrollRect* sr = scrollRectReward.Get();
  engine::ui::RectTransform* c = sr ? sr->content() : nullptr;
  if (!c) return;
  const float most = std::max(0.0f, c->sizeDelta().y - RewardViewHeight());
  pos = std::clamp(pos, 0.0f, most);
  // Leftover momentum from a drag, or an earlier tween, would pull the list off the new target.
  sr->StopMovement();
  engine::Tweens::Kill(static_cast<engine::Transform*>(c));
  if (isAnim)
    engine::ui::UiTweens::AnchorPosY(c, pos, 0.5f).SetEase(engine::Ease::OutCubic);
  else
    c->SetAnchoredPosition({c->anchoredPosition().x, pos});
  // An animated scroll has barely begun here; Update follows the rest of the way.
  UpdateNextReward();
}

// Redraws the cells and the skip price, then moves the divider and the list if there is a reason
// to. A focusIdx below 1 means no focus was asked for.
void PopupSeasonEventPath::UpdateReward(bool isAnim, int32_t focusIdx) {
  const UserSeasonEventPathData* p = Path();
  for (size_t i = 0; i < rewardCells.size(); ++i) {
    CellPathReward* c = rewardCells[i].Get();
    if (!c) continue;
    // Cell i stands for level i + 1; cells without a row are hidden.
    const SeasonEventPathDataRow* row = p ? p->GetPathData(static_cast<int32_t>(i) + 1) : nullptr;
    c->gameObject()->SetActive(row != nullptr);
    if (row) c->DisplayItem(row);
  }
  UIItemSeasonEventPathDivision* d = division.Get();
  if (d) d->SetPrice(currentPathQuickCompletePrice());
  UpdateNextReward();
  const int32_t level = currentPathLevel();
  // A claim redraws at the same level and stops here, so the list stays where the player left it.
  if (focusIdx < 1 && level == cachedPathLevel) return;
  if (d) {
    // Cell positions count downwards as positive numbers, while the anchored y goes down as
    // negative, hence the sign.
    d->SetPos(-GetRewardCellPos(level), isAnim ? 0.5f : 0.0f);
    d->SetComplete(p && p->isMaxLevel());
  }
  const int32_t idx = focusIdx < 1 ? level : focusIdx;
  // Half the view is taken off to bring the row to the middle: a row at 1000 in a view of 800
  // scrolls to 600. ScrollRewardTo deals with the rows near the ends.
  ScrollRewardTo(GetRewardCellPos(idx) - RewardViewHeight() / 2, isAnim);
  cachedPathLevel = level;
}

void PopupSeasonEventPath::UpdateMission(bool isAnim) {
  // Comes before the path is read, so that whatever it changes is part of this draw.
  UserDataManager::CheckDailyWork(false);
  UserSeasonEventPathData* p = Path();
  if (!p) return;
  std::vector<UserSeasonEventMissionData*> order;
  // Sorted as raw pointers and then matched back to the shared ones, which go on owning the
  // missions.
  for (auto& m : p->missionList) order.push_back(m.get());
  economy_rules::SortMissionList(order);
  std::vector<std::shared_ptr<UserSeasonEventMissionData>> sorted;
  for (UserSeasonEventMissionData* m : order)
    for (auto& s : p->missionList)
      if (s.get() == m) {
        sorted.push_back(s);
        break;
      }
  // Swapped in only when each mission was found again, so none can be lost by the reordering.
  if (sorted.size() == p->missionList.size()) p->missionList = std::move(sorted);
  for (size_t i = 0; i < missionCells.size(); ++i) {
    CellPathMission* c = missionCells[i].Get();
    if (!c) continue;
    // A cell without a mission is hidden, and missions beyond the last cell are not drawn.
    const bool has = i < p->missionList.size() && p->missionList[i];
    c->gameObject()->SetActive(has);
    if (has) c->DisplayItem(p->missionList[i].get());
    // The re-ordered cells slide to their rows.
    engine::ui::RectTransform* rt = uibuild::RectOf(c->gameObject());
    if (!rt) continue;
    const float y = MissionCellPos(static_cast<int32_t>(i));
    engine::Tweens::Kill(static_cast<engine::Transform*>(rt));
    // A cell within half a unit of its row is simply put there, which saves a tween that nobody
    // would see.
    if (isAnim && std::abs(rt->anchoredPosition().y - y) > 0.5f)
      engine::ui::UiTweens::AnchorPosY(rt, y, 0.25f).SetEase(engine::Ease::OutCubic);
    else
      rt->SetAnchoredPosition({rt->anchoredPosition().x, y});
  }
}

// Returns a path level, not a reward id: UpdateNextReward looks the row up with it. What it
// depends on is how far down the list is visible and whether the premium rewards of levels 10, 20
// and 30 were claimed.
int32_t PopupSeasonEventPath::GetNextRewardId(float viewBottom) const {
  const UserSeasonEventPathData* p = Path();
  if (!p) return 0;
  return economy_rules::NextRewardLevel(viewBottom, p->CheckRewarded(SeasonEventUserType::Premium, 10),
                                        p->CheckRewarded(SeasonEventUserType::Premium, 20),
                                        p->CheckRewarded(SeasonEventUserType::Premium, 30));
}

// The lower edge of the view: scrolled to 600 with a height of 800, it lies at 1400.
int32_t PopupSeasonEventPath::GetNextRewardId() const { return GetNextRewardId(RewardScrollPos() + RewardViewHeight()); }

void PopupSeasonEventPath::OnValueChanged_RewardScroll(engine::Vector2) { UpdateNextReward(); }

void PopupSeasonEventPath::UpdateNextReward() { UpdateNextReward(RewardScrollPos() + RewardViewHeight()); }

void PopupSeasonEventPath::UpdateNextReward(float viewBottom) {
  nextRewardLevel = GetNextRewardId(viewBottom);
  // Noted on each refresh, so that Update reacts only to movement after this point.
  lastScrollPos_ = RewardScrollPos();
  const UserSeasonEventPathData* p = Path();
  const SeasonEventPathDataRow* row = p && nextRewardLevel > 0 ? p->GetPathData(nextRewardLevel) : nullptr;
  SetText(txtNextReward, row ? econtext::RewardName(RewardRow(row->premiumRewardId())) : std::string());
  if (UIItemSeasonEventPathNextReward* b = nextReward.Get()) {
    // The text and the bubble both show the premium reward of that level; with no such level the
    // text is emptied and the bubble leaves.
    if (row)
      b->Show(RewardRow(row->premiumRewardId()));
    else
      b->Hide();
  }
}

void PopupSeasonEventPath::Update() {
  // A scroll tween moves the content without the scroll view's event.
  if (isShow() && RewardScrollPos() != lastScrollPos_) UpdateNextReward();
}

void PopupSeasonEventPath::ShowContent(engine::Vector3 pos, const RewardDataRow* row) {
  if (UIItemContentDesc* c = contentDesc.Get()) c->Show(pos, row);
}

void PopupSeasonEventPath::OnClick_NextReward() {
  uibuild::PlaySfx("sfx_bubble");
  // Passing the level as focus makes the list scroll to it even though the player's own level has
  // not changed.
  if (nextRewardLevel > 0) UpdateReward(true, nextRewardLevel);
}

void PopupSeasonEventPath::MissionCompleteCallback(engine::Vector3 pos) {
  engine::Ref<PopupSeasonEventPath> self(this);
  // Without a level bar the token stays at the mission it came from.
  const engine::Vector3 target = progress ? progress->transform()->position() : pos;
  ModuleResourceFragEffect::Show(pos, target, Assets::GetCurrencyIconSprite(CurrencyType::SeasonEventToken), 1,
                                 [self](ItemResourceFrag*) {
                                   uibuild::PlaySfx("sfx_coin_spread");
                                   if (PopupSeasonEventPath* p = self.Get()) {
                                     // The bar moves once the effect reports back, not at the tap,
                                     // so the gain appears to arrive with the token.
                                     p->UpdateXpProgress(true);
                                     p->UpdateInfo();
                                   }
                                 });
}

void PopupSeasonEventPath::OnClick_PremiumPath() {
  uibuild::PlaySfx("sfx_bubble");
  CommandManager::Pop();
  // No completion is passed, unlike in OnClick_Close, because the offer opens right away. Closing
  // the offer leads back here while a path is on.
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
  // Missions open only while the event runs. Before it, in the reward window and after it the tap
  // is refused and nothing is redrawn.
  if (SeasonPhaseOf(e) != SeasonPhase::Event) {
    Refuse(1506);
    return;
  }
  const UserSeasonEventPathData* p = Path();
  // At the last level the tab does not change, though the redraw below still takes place.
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

// Buys one level. The price shown is the one at the moment of the tap, and the level is added in
// the callback.
void PopupSeasonEventPath::OnClick_QuickComp() {
  UserSeasonEventPathData* p = Path();
  if (!p || p->isMaxLevel()) return;
  uibuild::PlaySfx("sfx_touch");
  engine::Ref<PopupSeasonEventPath> self(this);
  StaticCanvasManager::ShowQuickCompleteUseGem(1498, 1499, currentPathQuickCompletePrice(), [self] {
    // Looked up again, since the path may have changed while the dialog was open. The level is
    // added and saved even if the popup is gone by then; only the redraw needs it.
    UserSeasonEventPathData* path = Path();
    if (!path) return;
    uibuild::PlaySfx("sfx_get_miracle");
    path->AddLevel(1);
    // The kept experience may already fill the new level: the level loop runs on it.
    path->AddXp(0);
    UserDataManager::SaveUserData();
    if (PopupSeasonEventPath* p = self.Get()) {
      p->UpdateXpProgress(true);
      p->UpdateInfo();
    }
  });
}

// Takes the phase from the server clock, stores it for CoCountdown and writes the matching text.
// Since the seconds are worked out afresh on each call, a late tick does not add up to an error.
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
      // Redraws once, on entering the reward window, and not on each second of it.
      if (changed) UpdateInfo();
      SetText(txtEventTime, textfmt::Format(ModuleText::Get(1507), MyUtill::GetTimeStr(remain)));
      break;
    case SeasonPhase::Over:
      SetText(txtEventTime, ModuleText::Get(1496));
      UserDataManager::UpdateSeasonEvent();
      // The season is updated first, then the popup closes itself as if the player had tapped the
      // close button.
      if (isShow()) OnClick_Close();
      break;
  }
}

// Ticks at once and then each second of real time, so a changed game speed does not alter the
// countdown. It ends when the popup closes or the season is over.
engine::Routine PopupSeasonEventPath::CoCountdown() {
  while (isShow()) {
    TickCountdown();
    if (phase == SeasonPhase::Over) co_return;
    co_await engine::WaitForSecondsRealtime(1.0f);
  }
}

// ---- premium pass offer ----

void PopupPremiumPath::Awake() {
  // Fills in the store only if no handler was set before, so a handler given earlier is kept.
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
  // Only the running event has a countdown here; the other phases share one fixed text.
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
        // Decides where the player lands after the offer has closed: back on the path popup while
        // there is a path, otherwise on the lobby pages.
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
  // With no path in the profile the bonus is shown as 3.
  SetText(txtBonusStep, textfmt::Format(ModuleText::Get(1492), p ? p->GetPremiumPathCurrentBonusLevel() : 3));
  if (premiumBtn) premiumBtn->UpdateInfo(isAlreadyPremium(), false);
}

// Returns true when the order has been passed to the handler, not when it is paid; the result
// arrives in the callback. An owned pass, a season that is not running, or a missing shop row or
// handler gives false.
bool PopupPremiumPath::OnClick_Purchase() {
  if (isAlreadyPremium()) return false;
  if (!CurrentIsPath() || SeasonPhaseOf(PathSchedule()) != SeasonPhase::Event) {
    Refuse(1506);
    return false;
  }
  uibuild::PlaySfx("sfx_bubble");
  const ShopDataRow* row = DataManager::shopData() ? DataManager::shopData()->Get(product_pass_id) : nullptr;
  if (!row || !onPurchase) return false;
  // The reply may come after the offer was closed, so the redraw goes through a checked reference.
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
  // Without a body nothing is added, and the unset labels and button are skipped in UpdateInfo.
  if (!rtBody) return;
  engine::Transform* body = rtBody->transform();
  econbuild::BindTitle(body, econtext::kPremiumTitle);
  txtEventTime = econbuild::Label(body, "txtPremiumTime", {500, 30}, {0, 260}, 22);
  txtValue = econbuild::Label(body, "txtPremiumValue", {500, 40}, {0, 180}, 26);
  txtBonusStep = econbuild::Label(body, "txtBonusStep", {500, 40}, {0, 120}, 26);
  // The lambda drops the bool that OnClick_Purchase returns, which a click handler has no use for.
  engine::GameObject* buy = econbuild::Button(body, "btnPremiumBuy", "", {260, 90}, {0, -200},
                                              engine::Delegate<>::Owned(this, [this] { OnClick_Purchase(); }),
                                              engine::Color(0.7f, 0.5f, 0.1f, 1));
  // Sits on the buy button itself, so the price label and the "PASS" mark are driven by the same
  // class as the button in the path popup.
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
  // Adds finished missions and rewards ready to take: 2 and 3 give a badge of 5. No path gives 0,
  // which hides badge and light.
  SetNoti(p ? numeric::SaturatingAdd(p->GetCompleteMissionCount(), p->GetRewardCount()) : 0);
}

void UIItemSeasonPathIcon::Init() {
  if (mInit) return;
  mInit = true;
  // Collapsed once before the first show, so the icon grows from nothing. Later shows start from
  // the size that Hide left.
  if (engine::ui::RectTransform* p = rtPivot.Get()) p->SetLocalScale({0, 0, 1});
}

void UIItemSeasonPathIcon::Show() {
  isShow = true;
  Init();
  gameObject()->SetActive(true);
  // Both flags are reset, so each Show lets Tick look at the schedule entry and the end of the
  // season again.
  ended_ = false;
  checked_ = false;
  if (engine::ui::RectTransform* p = rtPivot.Get()) {
    engine::Tweens::Kill(static_cast<engine::Transform*>(p));
    engine::Tweens::Scale(p, 1.0f, 0.3f).SetEase(engine::Ease::OutBack).SetUpdate(true);
  }
  Tick();
}

void UIItemSeasonPathIcon::Hide(bool isAnim) {
  // Cleared first, so that the end of the shrink can tell whether the icon was shown again in the
  // meantime.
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
  // A hidden icon may still be shrinking; the bounce to full size would bring it back, so it is
  // skipped.
  if (!isShow || !p) return;
  engine::Tweens::Kill(static_cast<engine::Transform*>(p));
  p->SetLocalScale({0.75f, 0.75f, 1});
  engine::Tweens::Scale(p, 1.0f, 0.6f).SetEase(engine::Ease::OutElastic).SetUpdate(true);
}

// Runs once a frame and from Show. Until the clock and the schedule are synced it writes a fixed
// text and leaves the flags alone, so the checks below wait for real data.
void UIItemSeasonPathIcon::Tick() {
  if (!Infra::isSync() || !Infra::isSyncEventSchedule()) {
    SetText(txtEventTime, ModuleText::Get(1518));
    return;
  }
  // After the end has been handled the text stays and UpdateSeasonEvent is not called again on
  // each frame.
  if (ended_) return;
  // The entry is taken once, when the clock and the schedule have been read.
  const SeasonEventScheduleData* entry = checked_ ? nullptr : Infra::GetCurrentSeasonPathEventScheduleData();
  // Set even when no entry was found, so the lookup is not repeated until the next Show.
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
    // Both phases show just the time left, each counted to its own end.
    case SeasonPhase::Event:
    case SeasonPhase::Reward: SetText(txtEventTime, MyUtill::GetTimeStr(remain)); break;
    case SeasonPhase::Over:
      SetText(txtEventTime, ModuleText::Get(1518));
      // The reward window is over: the icon leaves and the path ends, once. An event that never
      // ran (no path entry at all) only waits.
      if (PathSchedule()) {
        // Set before the icon shrinks, as Tick goes on running during those 0.3 s and would handle
        // the end again.
        ended_ = true;
        Hide(true);
        UserDataManager::UpdateSeasonEvent();
      }
      break;
  }
}

void UIItemSeasonPathIcon::Update() { Tick(); }

// Gives different refusals for data not yet synced and for no path on the schedule. The phase is
// not tested here; the popup closes itself if the season is over.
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
