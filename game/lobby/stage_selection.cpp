/*
 * Runs a horizontally scrolling carousel that snaps to one stage card, and the popup around it
 * that shows the focused stage and starts a game. Pure functions turn card indexes into scroll
 * positions, predict where a released drag lands and build the frames of a typed-out description.
 * A drag end or an arrow tap sets targetPos and enables Update, which scrolls until it arrives and
 * then disables itself. The popup learns the new focus at once through onFocusEvent, and the
 * nearest card through onIndexChanged as the scroll passes. While unlockRunning_ is set, a focus
 * change is stored but not drawn, and Start refuses.
 */
#include "game/lobby/stage_selection.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/mask.h"
#include "engine/ui/ui_tweens.h"
#include "game/collection_ui/block_cells.h"
#include "game/collection_ui/collection_util.h"
#include "game/collection_ui/commander_card.h"
#include "game/data/data_manager.h"
#include "game/data/rows.h"
#include "game/data/text_format.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/lobby/entry_popup_frame.h"
#include "game/lobby/home_manager.h"
#include "game/lobby/stage_card.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/command_manager.h"
#include "game/services/haptic_wrapper.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/ui_kit/ui_build.h"

using engine::Ease;
using engine::Tweens;
using engine::ui::UiTweens;
namespace ui = engine::ui;
using collectionui::SetShown;

// ---- the pure parts ----

namespace stageselect {

// Spreads n snap points evenly over the normalized scroll range 0 to 1: with five cards, card 2
// sits at 2 / 4 = 0.5. The n <= 1 exit also keeps the divisor from being zero.
float SnapPoint(int32_t i, int32_t n) {
  // One card has no distance to travel: its only snap point is the start.
  if (n <= 1) return 0.0f;
  return static_cast<float>(i) / static_cast<float>(n - 1);
}

// Linear search by distance. On a tie the lower index wins, because only a strictly smaller gap
// replaces the best: 0.25 between points 0 and 0.5 gives 0. An empty list also gives 0, so a
// caller must check for that before it indexes with the result.
int32_t FindNearest(float f, const std::vector<float>& points) {
  int32_t best = 0;
  float bestGap = 0.0f;
  for (size_t i = 0; i < points.size(); ++i) {
    const float gap = std::fabs(points[i] - f);
    if (i == 0 || gap < bestGap) {
      best = static_cast<int32_t>(i);
      bestGap = gap;
    }
  }
  return best;
}

// Predicts the normalized position at which a released drag would come to rest. Velocity is in
// content units, so dividing by the width normalizes it, and the minus sign is there because
// content moving left raises the position. From 0.5 with velocity -1000, rate 0.135 and width 3600
// the result is 0.5 + 270 / 3600 = 0.575. It may fall outside 0 to 1; FindNearest then picks an
// end card.
float ProjectRelease(float position, float velocityX, float decelerationRate, float contentWidth) {
  if (contentWidth <= 0.0f) return position;
  return position - 2.0f * velocityX * decelerationRate / contentWidth;
}

namespace {

// Byte offsets of each UTF-16 position 0..L; a position inside a surrogate pair maps to the end
// of its character, so no tag splits one.
std::vector<size_t> Utf16Offsets(const std::string& s) {
  // The leading 0 makes the table one entry longer than the text, so the end position L is a valid
  // index too. "a", a two-byte letter and a four-byte character give 0, 1, 3, 7, 7.
  std::vector<size_t> at{0};
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the character's length. A byte that fits no lead pattern counts as one
    // character, so the loop moves on even through malformed text.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end of the string is taken byte by byte, which keeps each offset
    // within the string.
    if (i + len > s.size()) len = 1;
    i += len;
    // A four-byte character takes two UTF-16 units, hence two entries, both pointing past its end.
    if (len == 4) at.push_back(i);
    at.push_back(i);
  }
  return at;
}

}  // namespace

// The table holds positions 0 to L, so its size less one is L; an empty string gives 0.
int32_t Utf16Length(const std::string& text) { return static_cast<int32_t>(Utf16Offsets(text).size()) - 1; }

// Builds one frame of the typing effect: full colour up to unit k - 1, a faint stretch up to k +
// 1, and the rest with zero alpha. For "abcd" and k = 2 the result is
// a<color=#634E3F55>bc</color><color=#634E3F00>d</color>. The hidden tail stays in the string, so
// each frame carries the whole description.
std::string RevealFrame(const std::string& description, int32_t k) {
  const std::vector<size_t> at = Utf16Offsets(description);
  const int32_t length = static_cast<int32_t>(at.size()) - 1;
  // Clamping keeps both positions inside the table at the first and last frames, and faint can
  // never pass clear.
  const size_t clear = at[static_cast<size_t>(std::clamp(k + 1, 0, length))];
  const size_t faint = at[static_cast<size_t>(std::clamp(k - 1, 0, length))];
  std::string out = description + "</color>";
  // Tags go in from back to front, because an insertion shifts the offsets behind it. The two
  // inserts at the same place end up reversed: the closing tag, added second, stands before the
  // transparent one.
  out.insert(clear, "<color=#634E3F00>");
  out.insert(clear, "</color>");
  out.insert(faint, "<color=#634E3F55>");
  return out;
}

}  // namespace stageselect

// ---- UIStageSlider ----

UserStageData* UIStageSlider::StageAt(int32_t i) const {
  // The returned pointer is borrowed from the user data's stage list; a missing user or an index
  // outside the list gives null.
  UserData* u = UserDataManager::userData();
  if (!u || i < 0 || i >= static_cast<int32_t>(u->stageList.size())) return nullptr;
  return u->stageList[static_cast<size_t>(i)].get();
}

// Lays out and fills the cards, then jumps to the start card without an animation. It can run
// again on the same cards, since the count, points and positions are all recomputed.
void UIStageSlider::Init(int32_t startIndex) {
  UserData* u = UserDataManager::userData();
  itemCount = u ? static_cast<int32_t>(u->stageList.size()) : 0;
  // The loops index itemList by stage, so the count may not exceed the cards that were built;
  // stages beyond them get no card.
  if (itemCount > static_cast<int32_t>(itemList.size())) {
    engine::Debug::LogError("UIStageSlider.Init: fewer cards than stages " + std::to_string(itemCount));
    itemCount = static_cast<int32_t>(itemList.size());
  }
  itemPoints.assign(static_cast<size_t>(itemCount), 0.0f);
  ui::ScrollRect* scroll = scrollRect.Get();
  ui::RectTransform* content = scroll ? scroll->content() : nullptr;
  UIItemStageInfo* first = itemList.empty() ? nullptr : itemList[0].Get();
  const engine::Vector2 body = first && first->rtBody ? first->rtBody->size() : engine::Vector2{};
  const float width = body.x * static_cast<float>(itemCount);
  if (content) content->SetSizeDelta({width, body.y});
  for (size_t i = 0; i < itemList.size(); ++i) {
    UIItemStageInfo* card = itemList[i].Get();
    if (!card) continue;
    const auto n = static_cast<int32_t>(i);
    // Cards beyond the stage count are switched off, and they have no entry in itemPoints.
    if (n >= itemCount) {
      card->gameObject()->SetActive(false);
      continue;
    }
    if (card->rtBody) card->rtBody->SetAnchoredPosition({width / static_cast<float>(itemCount) * static_cast<float>(n), 0});
    card->SetInfo(StageAt(n));
    itemPoints[i] = stageselect::SnapPoint(n, itemCount);
  }
  init_ = true;
  // With no cards the clamp below would get an upper bound of -1, below its lower one.
  if (itemCount == 0 || !scroll) return;
  const int32_t start = std::clamp(startIndex, 0, itemCount - 1);
  scroll->SetHorizontalNormalizedPosition(itemPoints[static_cast<size_t>(start)]);
  // The target is set to where the scroll view now stands, so Update has no leftover distance to
  // travel.
  targetPos = itemCount > 1 ? scroll->horizontalNormalizedPosition() : 0.0f;
  OnValueChanged({targetPos, 0});
}

void UIStageSlider::OnValueChanged(engine::Vector2 position) {
  for (int32_t i = 0; i < itemCount && i < static_cast<int32_t>(itemList.size()); ++i)
    if (UIItemStageInfo* card = itemList[static_cast<size_t>(i)].Get())
      card->SetShape(std::clamp(std::fabs(itemPoints[static_cast<size_t>(i)] - position.x) / 0.1f, 0.0f, 1.0f));
  Refresh();
}

// Recomputes the nearest card and reports it only when it changed, so the sound, the haptic and
// the event come once per card passed, not once per scroll step.
void UIStageSlider::Refresh() {
  ui::ScrollRect* scroll = scrollRect.Get();
  if (!scroll || itemPoints.empty()) return;
  const float at = itemCount > 1 ? scroll->horizontalNormalizedPosition() : 0.0f;
  const int32_t nearest = FindNearest(at, itemPoints);
  if (nearest == currentItemIndex_) return;
  // Stored before the event goes out: the popup's handler searches for rewards starting from
  // currentItemIndex() and must see the new card.
  currentItemIndex_ = nearest;
  uibuild::PlaySfx("sfx_scroll");
  HapticWrapper::Haptic(HapticTypes::Selection);
  onIndexChanged.Invoke(nearest);
}

// Eases the scroll towards targetPos and switches itself off on arrival or when there is nothing
// to scroll. Move and OnDrag_End switch it on again.
void UIStageSlider::Update() {
  ui::ScrollRect* scroll = scrollRect.Get();
  if (!scroll || itemCount <= 1) {
    SetEnabled(false);
    return;
  }
  const float now = scroll->horizontalNormalizedPosition();
  if (std::fabs(now - targetPos) < 0.001f) {
    // The last step lands on the snap point, so the focused card stands exactly at the centre.
    scroll->SetHorizontalNormalizedPosition(targetPos);
    SetEnabled(false);
    return;
  }
  // The share of the remaining distance covered in this frame. If elasticity times sensitivity
  // were 10, a 0.016 s frame would cover 16 percent. The upper limit of 1 stops a long frame from
  // overshooting the target.
  const float f = std::clamp(scroll->elasticity() * snapSensitivity * engine::Time::deltaTime(), 0.0f, 1.0f);
  scroll->SetHorizontalNormalizedPosition(now + (targetPos - now) * f);
  // With no listener on the scroll view the slider reshapes the cards itself. The popup's build
  // binds OnValueChanged there, so in that case this call is skipped.
  if (scroll->onValueChanged.empty()) OnValueChanged(scroll->normalizedPosition());
}

// Only sets the goal; currentItemIndex_ follows later, when the scroll passes the midpoint between
// two cards. The focus event goes out at once, so the info panel does not wait for the travel. The
// clamp makes a step past either end aim at the end card again.
void UIStageSlider::Move(int32_t index) {
  if (!init_ || itemCount == 0) return;
  SetEnabled(true);
  const int32_t i = std::clamp(index, 0, itemCount - 1);
  targetPos = itemPoints[static_cast<size_t>(i)];
  if (onFocusEvent) onFocusEvent(StageAt(i));
}

void UIStageSlider::OnDrag_Start() {
  // Update must stop here, or it would pull the content back to targetPos under the finger. The
  // null focus clears the popup's stage, so Start refuses during the drag.
  SetEnabled(false);
  if (onFocusEvent) onFocusEvent(nullptr);
}

// Picks the card where the released movement would end and lets Update travel there. The unlock
// routine also calls this without a drag, to snap to the card at hand and send its focus event.
void UIStageSlider::OnDrag_End() {
  SetEnabled(true);
  if (!init_ || itemCount == 0) return;
  ui::ScrollRect* scroll = scrollRect.Get();
  ui::RectTransform* content = scroll ? scroll->content() : nullptr;
  const float position = scroll && itemCount > 1 ? scroll->horizontalNormalizedPosition() : 0.0f;
  const float p = stageselect::ProjectRelease(position, scroll ? scroll->velocity().x : 0.0f,
                                              scroll ? scroll->decelerationRate() : 0.0f, content ? content->size().x : 0.0f);
  const int32_t d = FindNearest(p, itemPoints);
  targetPos = itemPoints[static_cast<size_t>(d)];
  // The arrows learn the landing card at release; currentItemIndex_ itself is still left for
  // Refresh to change.
  if (d != currentItemIndex_) onIndexChanged.Invoke(d);
  if (onFocusEvent) onFocusEvent(StageAt(d));
}

UIItemStageInfo* UIStageSlider::GetCurrentItem() const {
  if (currentItemIndex_ < 0 || currentItemIndex_ >= static_cast<int32_t>(itemList.size())) return nullptr;
  return itemList[static_cast<size_t>(currentItemIndex_)].Get();
}

void UIStageSlider::UpdateCurrentPanel() {
  if (UIItemStageInfo* card = GetCurrentItem()) card->UpdateInfo();
}

void UIStageSliderDrag::OnBeginDrag(ui::PointerEventData&) {
  if (UIStageSlider* s = slider.Get()) s->OnDrag_Start();
}

void UIStageSliderDrag::OnEndDrag(ui::PointerEventData&) {
  if (UIStageSlider* s = slider.Get()) s->OnDrag_End();
}

// ---- PopupBattlefield ----

void PopupBattlefield::Init() {
  UserData* u = UserDataManager::userData();
  SetPreset(u ? u->currentDeckIndex : 0);
  // A requested focus is a list index, while lastPlayStageId counts from 1: id 3 gives index 2.
  // The request is cleared below, so it serves one opening only. An id of 0 gives -1, which the
  // slider clamps to the first card.
  const int32_t start = targetFocusStage >= 0 ? targetFocusStage : (u ? u->lastPlayStageId - 1 : 0);
  targetFocusStage = -1;
  UIStageSlider* slider = stageSlider.Get();
  // The carousel's events are wired before its first set-up, so the arrows follow the start card.
  if (!mInit && slider) {
    // Init can run again, and a second += would make the arrow handler run twice per change.
    mInit = true;
    engine::Ref<PopupBattlefield> self(this);
    slider->onFocusEvent = [self](UserStageData* s) {
      if (PopupBattlefield* p = self.Get()) p->SetInfo(s);
    };
    slider->onIndexChanged += engine::Delegate<int32_t>::Bind(this, &PopupBattlefield::UpdateArrowButtons);
  }
  if (slider) slider->Init(start);
  // Clears the stage kept from an earlier opening. The panel stays undrawn until the routine
  // started next hands over the focused card.
  SetInfo(nullptr);
  CheckUnlockStage();
  PointHooks();
}

void PopupBattlefield::SetDeck() {
  // The difficulty label depends on the deck's power, so a deck change redraws the stage in focus.
  EntryPopupFrame::SetDeck();
  SetInfo(cachedData);
}

// Remembers the stage even when it does not draw it: null marks a drag or set-up in progress, and
// during the unlock sequence the panel belongs to that routine.
void PopupBattlefield::SetInfo(UserStageData* stage) {
  cachedData = stage;
  if (!stage || unlockRunning_) return;
  DrawInfo(stage);
}

// Needs a non-null stage. Without a table row it logs and leaves the panel as it was.
void PopupBattlefield::DrawInfo(UserStageData* stage) {
  const StageDataRow* row = stage->infoData();
  if (!row) {
    engine::Debug::LogError("PopupBattlefield.SetInfo: no stage row " + std::to_string(stage->id));
    return;
  }
  PopInfo(rtInfo.Get(), {1.1f, 0.9f, 1});
  TintBackdrop(imgStageBg.Get(), imgPattern.Get(), imgGra.Get(), row->bgColor(), row->patternColor(), row->graColor());
  const UserData* u = UserDataManager::userData();
  const StageDifficulty difficulty = stage->GetDifficulty(u ? u->GetCurrentDeckPower() : 0.0f);
  collectionui::SetText(txtDifficulty.Get(), ModuleText::GetDifficultyName(difficulty));
  if (imgTitleBg)
    imgTitleBg->SetMaterial(row->stageUnlockType == StageUnlockType::Never ? Assets::GetMaterial(MaterialType::GrayscaleUIImage)
                                                                          : nullptr);
  collectionui::SetText(txtName.Get(), ModuleText::Get(row->name()));
  collectionui::SetText(txtWave.Get(), textfmt::Format(ModuleText::Get(50120), stage->maxWave()));
  collectionui::SetText(txtLevel.Get(), std::to_string(stage->level));
  const bool top = stage->level >= stage->maxLevel();
  SetShown(goLevelBadge, !top);
  SetShown(goLevelBadgeMax, top);
  StartStageDescUpdate();
}

void PopupBattlefield::StartStageDescUpdate() {
  // An earlier reveal must end first, or two routines would write different texts into the same
  // label.
  if (descUpdate) StopCoroutine(descUpdate);
  const StageDataRow* row = cachedData ? cachedData->infoData() : nullptr;
  descUpdate = StartCoroutine(CoDescUpdate(row ? ModuleText::Get(row->desc()) : std::string()));
}

// Reveals the text at 0.015 s per UTF-16 unit: 40 units take 0.6 s, and at 0.3 s k is 20. The
// description is taken by value because the routine outlives its caller's temporary string. An
// empty text skips the loop, and the last step replaces the tagged string with the plain one.
engine::Routine PopupBattlefield::CoDescUpdate(std::string description) {
  const int32_t length = stageselect::Utf16Length(description);
  const float duration = static_cast<float>(length) * 0.015f;
  float t = 0.0f;
  while (t < duration) {
    const auto k = static_cast<int32_t>(static_cast<float>(length) * (t / duration));
    collectionui::SetText(txtDesc.Get(), stageselect::RevealFrame(description, k));
    co_await engine::NextFrame{};
    t += engine::Time::deltaTime();
  }
  collectionui::SetText(txtDesc.Get(), description);
}

void PopupBattlefield::CheckUnlockStage() {
  if (checkUnlockStageProcess) StopCoroutine(checkUnlockStageProcess);
  // Set before the routine starts, so that focus events from here on are stored without being
  // drawn.
  unlockRunning_ = true;
  checkUnlockStageProcess = StartCoroutine(CoCheckUnlockStageProcess());
}

engine::Routine PopupBattlefield::CoCheckUnlockStageProcess() {
  // This wait lets CheckUnlockStage store the handle before the routine can reach the Reset at its
  // end.
  co_await engine::NextFrame{};
  if (!UserDataManager::CheckNeedTutorial(TutorialType::End)) {
    UserData* u = UserDataManager::userData();
    const size_t count = u ? u->stageList.size() : 0;
    for (size_t i = 0; i < count; ++i) {
      // User data is fetched anew on each pass, since it may have changed while the routine was
      // waiting.
      u = UserDataManager::userData();
      if (!u || i >= u->stageList.size()) break;
      UserStageData* stage = u->stageList[i].get();
      const StageDataRow* row = stage ? stage->infoData() : nullptr;
      // Only a locked stage whose condition is the clear of another stage is handled here; that
      // other stage must exist and be cleared.
      if (!stage || !stage->isLock() || !row || row->stageUnlockType != StageUnlockType::StageClear) continue;
      UserStageData* required = UserDataManager::GetUserStageData(row->unlockValue());
      if (!required || !required->isClear()) continue;
      // The info panel shows the stage whose clear opens this one while the carousel moves on.
      cachedData = required;
      // cachedData has to be set first, because the description is read from it and not from the
      // argument.
      DrawInfo(required);
      UIStageSlider* slider = stageSlider.Get();
      // Move sends a focus event that makes stage i the cached one, but unlockRunning_ keeps the
      // panel on the required stage.
      if (slider) slider->Move(static_cast<int32_t>(i));
      co_await engine::WaitForSeconds(0.2f);
      slider = stageSlider.Get();
      UIItemStageInfo* card = slider && i < slider->itemList.size() ? slider->itemList[i].Get() : nullptr;
      if (card) card->StartUnlockProcess(nullptr);
      // The stage last played stays recorded; the unlock only saves.
      UserDataManager::SaveUserData();
      // Leaves the unlock its time before the next card: with the 0.2 s above each unlocked stage
      // takes about 1.55 s, so two take 3.1 s.
      co_await engine::WaitForSeconds(1.35f);
    }
  }
  // Cleared before OnDrag_End, whose focus event would otherwise be stored without drawing the
  // panel.
  unlockRunning_ = false;
  checkUnlockStageProcess.Reset();
  if (UIStageSlider* slider = stageSlider.Get()) {
    slider->OnDrag_End();
    if (isFocusRewardStage) {
      // The left side is searched first, and the right only if the left has no reward. This Move
      // replaces the target that OnDrag_End has just set.
      int32_t target = SearchRewardStage(true);
      if (target < 0) target = SearchRewardStage(false);
      if (target >= 0) slider->Move(target);
    }
  }
  isFocusRewardStage = false;
}

// Walks outward from the current card, which is itself not tested, and returns the closest stage
// with a claimable reward, or -1. From card 3 with rewards at 0, 2 and 5, left gives 2 and right
// gives 5.
int32_t PopupBattlefield::SearchRewardStage(bool isLeft) const {
  const UIStageSlider* slider = stageSlider.Get();
  const UserData* u = UserDataManager::userData();
  if (!slider || !u) return -1;
  const int32_t current = slider->currentItemIndex();
  // The smaller count keeps the result valid both for the stage list and for the carousel's cards.
  const auto count = std::min(static_cast<int32_t>(u->stageList.size()), slider->itemCount);
  const int32_t step = isLeft ? -1 : 1;
  for (int32_t i = current + step; i >= 0 && i < count; i += step) {
    const UserStageData* s = u->stageList[static_cast<size_t>(i)].get();
    if (s && s->isGetableReward()) return i;
  }
  return -1;
}

// Hides an arrow at its end of the row and shows a reward mark for each side that has one. With a
// single card last is 0, so both arrows go.
void PopupBattlefield::UpdateArrowButtons(int32_t index) {
  const int32_t last = stageSlider ? stageSlider->itemCount - 1 : 0;
  auto follow = [](ui::CanvasGroup* group, bool atEnd) {
    if (!group) return;
    // The raycast flag doubles as the record of whether the arrow is shown. A repeated call with
    // the same state therefore does not restart the fade, and a fading arrow takes no more taps.
    const bool active = group->blocksRaycasts();
    if (active && atEnd) {
      Tweens::Kill(group);
      UiTweens::Fade(group, 0.0f, 0.2f);
      group->SetBlocksRaycasts(false);
    } else if (!active && !atEnd) {
      Tweens::Kill(group);
      UiTweens::Fade(group, 1.0f, 0.2f);
      group->SetBlocksRaycasts(true);
    }
  };
  follow(nextStageGroup.Get(), index >= last);
  follow(prevStageGroup.Get(), index <= 0);
  SetShown(goRewardNotiLeft, SearchRewardStage(true) >= 0);
  SetShown(goRewardNotiRight, SearchRewardStage(false) >= 0);
}

void PopupBattlefield::OnClick_NextStage() {
  uibuild::PlaySfx("sfx_touch");
  if (UIStageSlider* s = stageSlider.Get()) s->Move(s->currentItemIndex() + 1);
  PopArrow(rtArrowNext.Get(), 1);
}

void PopupBattlefield::OnClick_PrevStage() {
  uibuild::PlaySfx("sfx_touch");
  if (UIStageSlider* s = stageSlider.Get()) s->Move(s->currentItemIndex() - 1);
  // The -1 matches the x scale of the previous arrow, which is mirrored.
  PopArrow(rtArrowPrev.Get(), -1);
}

void PopupBattlefield::OnPointerDown_NextStage() { GrowArrow(rtArrowNext.Get(), 1); }
void PopupBattlefield::OnPointerDown_PrevStage() { GrowArrow(rtArrowPrev.Get(), -1); }
void PopupBattlefield::OnPointerUp_NextStage() { PopArrow(rtArrowNext.Get(), 1); }
void PopupBattlefield::OnPointerUp_PrevStage() { PopArrow(rtArrowPrev.Get(), -1); }

void PopupBattlefield::OnClick_Start() {
  // The stage is null during a drag and until the first focus event after opening, so this check
  // covers those moments as well as locked stages.
  if (!cachedData || cachedData->isLock() || unlockRunning_) {
    uibuild::PlaySfx("sfx_ui_btn_disable2");
    StaticCanvasManager::ShowToast(1188);
    return;
  }
  HomeManager* home = HomeManager::instance();
  if (!home) {
    engine::Debug::LogError("PopupBattlefield.OnClick_Start: HomeManager is null");
    return;
  }
  // A second tap while the launch runs does nothing (the launcher's guard says why).
  if (home->isLaunching()) {
    home->GameStart(cachedData);
    return;
  }
  uibuild::PlaySfx("sfx_round_start");
  HapticWrapper::Haptic(HapticTypes::SoftImpact);
  home->GameStart(cachedData);
}

void PopupBattlefield::OnClick_LeftReward() {
  // Searched again at the tap, so the jump goes by the card that is current now.
  const int32_t i = SearchRewardStage(true);
  if (i >= 0 && stageSlider) stageSlider->Move(i);
}

void PopupBattlefield::OnClick_RightReward() {
  const int32_t i = SearchRewardStage(false);
  if (i >= 0 && stageSlider) stageSlider->Move(i);
}

// ---- the popup built by code ----

namespace {

// Returns the inner button, which the press effects scale, and hands out the outer node's canvas
// group, which the fades use. The sign of x chooses the label's direction; mirroring the button
// itself is left to the caller.
engine::GameObject* Arrow(engine::Transform* parent, const std::string& name, float x, ui::CanvasGroup** group) {
  engine::GameObject* root = uibuild::Node(name + "Group", parent, {90, 120}, {x, 0});
  *group = root->AddComponent<ui::CanvasGroup>();
  engine::GameObject* btn = uibuild::Node(name, root->transform(), {80, 110});
  uibuild::AddImage(btn, engine::Color(1, 0.85f, 0.3f, 1), true);
  // The previous arrow is the next one mirrored; its label is mirrored back so that it reads "<".
  ui::Text* label = uibuild::AddText(uibuild::Fill("txt", btn->transform()), 50);
  label->SetText(x < 0 ? "<" : ">");
  label->SetColor(engine::Color(0.3f, 0.2f, 0.05f, 1));  // dark on the yellow arrow
  if (x < 0) label->transform()->SetLocalScale({-1, 1, 1});
  return btn;
}

}  // namespace

// Makes only an inactive root with its canvas group; BuildContent adds everything visible.
PopupBattlefield* PopupBattlefield::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Fill("PopupBattlefield", parent);
  auto* p = root->AddComponent<PopupBattlefield>();
  p->canvasGroup = root->AddComponent<ui::CanvasGroup>();
  root->SetActive(false);
  return p;
}

void PopupBattlefield::BuildContent() {
  PopupBattlefield* p = this;
  engine::Transform* top = transform();
  BuildBackdrop(top, engine::Color(0.5f, 0.75f, 0.35f, 1), engine::Color(0.3f, 0.5f, 0.2f, 0.25f), engine::Color(0.7f, 0.9f, 0.55f, 1),
                p->imgStageBg, p->imgPattern, p->imgGra);

  // From the top: the info panel (title, description, then waves, level and difficulty), the
  // carousel with the arrows at its sides, the presets over the commander and deck, and Start.
  engine::GameObject* info = uibuild::Node("rtInfo", top, {680, 260}, {0, 470});
  p->rtInfo = uibuild::RectOf(info);
  p->imgTitleBg = collectionui::Img(info->transform(), "imgTitleBg", {460, 70}, {0, 90}, engine::Color(0.35f, 0.25f, 0.2f, 1));
  p->txtName = collectionui::Label(info->transform(), "txtName", {0, 90}, {440, 60}, 36);
  p->txtDesc = collectionui::Label(info->transform(), "txtDesc", {0, 0}, {620, 70}, 24);
  p->txtWave = collectionui::Label(info->transform(), "txtWave", {-220, -90}, {200, 40}, 26);
  engine::GameObject* level = uibuild::Node("levelGroup", info->transform(), {160, 60}, {0, -90});
  // The level prefix and the MAX label share one place, and DrawInfo shows one of the two.
  p->goLevelBadge = collectionui::Label(level->transform(), "goLevelBadge", {-50, 0}, {60, 40}, 24)->gameObject();
  p->goLevelBadge->GetComponent<ui::Text>()->SetText("Lv");
  p->goLevelBadgeMax = collectionui::Label(level->transform(), "goLevelBadgeMax", {-50, 0}, {70, 40}, 24)->gameObject();
  p->goLevelBadgeMax->GetComponent<ui::Text>()->SetText("MAX");
  p->goLevelBadgeMax->SetActive(false);
  p->txtLevel = collectionui::Label(level->transform(), "txtLevel", {20, 0}, {60, 40}, 30);
  p->txtDifficulty = collectionui::Label(info->transform(), "txtDifficulty", {220, -90}, {200, 40}, 26);

  // The carousel: one card per stage across the view; the focused card's picture at the centre.
  engine::GameObject* view = uibuild::Node("stageSlider", top, {720, 480}, {0, -10});
  uibuild::AddImage(view, engine::Color(0, 0, 0, 0), true);
  view->AddComponent<ui::RectMask2D>();
  auto* scroll = view->AddComponent<ui::ScrollRect>();
  scroll->SetHorizontal(true);
  scroll->SetVertical(false);
  scroll->SetMovementType(ui::ScrollRect::MovementType::Elastic);
  engine::GameObject* content = uibuild::Node("content", view->transform(), {720, 480});
  ui::RectTransform* contentRect = uibuild::RectOf(content);
  // Anchors and pivot on the left edge make the content grow to the right, so card n can stand at
  // n card widths. As the two anchors coincide, the size delta set in the slider's Init is the
  // real size.
  contentRect->SetAnchors({0, 0.5f}, {0, 0.5f});
  contentRect->SetPivot({0, 0.5f});
  contentRect->SetAnchoredPosition({0, 0});
  scroll->SetContent(contentRect);
  auto* slider = view->AddComponent<UIStageSlider>();
  slider->scrollRect = scroll;
  scroll->onValueChanged += engine::Delegate<engine::Vector2>::Bind(slider, &UIStageSlider::OnValueChanged);
  view->AddComponent<UIStageSliderDrag>()->slider = slider;
  // Cards are made from the stage table, at least one, before the player's own list is consulted;
  // Init hides those it does not need.
  const size_t cards = std::max<size_t>(1, DataManager::stageData() ? DataManager::stageData()->dataList().size() : 1);
  for (size_t i = 0; i < cards; ++i) {
    engine::GameObject* card = UIItemStageInfo::Build(content->transform());
    card->SetName("UIItemStageInfo" + std::to_string(i));
    slider->itemList.emplace_back(card->GetComponent<UIItemStageInfo>());
  }
  // There is no target to travel to yet; Move or a drag end enables it.
  slider->SetEnabled(false);
  p->stageSlider = slider;

  ui::CanvasGroup* next = nullptr;
  ui::CanvasGroup* prev = nullptr;
  engine::GameObject* nextBtn = Arrow(top, "btnNextStage", 310, &next);
  engine::GameObject* prevBtn = Arrow(top, "btnPrevStage", -310, &prev);
  uibuild::AddButton(nextBtn, engine::Delegate<>::Bind(p, &PopupBattlefield::OnClick_NextStage));
  uibuild::AddButton(prevBtn, engine::Delegate<>::Bind(p, &PopupBattlefield::OnClick_PrevStage));
  UIPointerPress::Bind(nextBtn, p, &PopupBattlefield::OnPointerDown_NextStage, &PopupBattlefield::OnPointerUp_NextStage);
  UIPointerPress::Bind(prevBtn, p, &PopupBattlefield::OnPointerDown_PrevStage, &PopupBattlefield::OnPointerUp_PrevStage);
  p->rtArrowNext = uibuild::RectOf(nextBtn);
  p->rtArrowPrev = uibuild::RectOf(prevBtn);
  // The mirror scale goes on the button and not on its group, which is why the label inside
  // carries a second -1.
  p->rtArrowPrev->SetLocalScale({-1, 1, 1});
  p->nextStageGroup = next;
  p->prevStageGroup = prev;
  engine::GameObject* left = uibuild::Node("goRewardNotiLeft", top, {60, 60}, {-310, 120});
  uibuild::AddImage(left, engine::Color(0.9f, 0.25f, 0.2f, 1), true);
  uibuild::AddButton(left, engine::Delegate<>::Bind(p, &PopupBattlefield::OnClick_LeftReward));
  uibuild::AddText(uibuild::Fill("txt", left->transform()), 30)->SetText("!");
  // Both reward marks start hidden, and UpdateArrowButtons decides on them at the first index
  // change.
  left->SetActive(false);
  p->goRewardNotiLeft = left;
  engine::GameObject* right = uibuild::Node("goRewardNotiRight", top, {60, 60}, {310, 120});
  uibuild::AddImage(right, engine::Color(0.9f, 0.25f, 0.2f, 1), true);
  uibuild::AddButton(right, engine::Delegate<>::Bind(p, &PopupBattlefield::OnClick_RightReward));
  uibuild::AddText(uibuild::Fill("txt", right->transform()), 30)->SetText("!");
  right->SetActive(false);
  p->goRewardNotiRight = right;

  p->BuildDeckRow(top, -390);

  collectionui::TextButton(top, "btnStart", {0, -585}, {300, 90}, "START",
                           engine::Delegate<>::Bind(p, &PopupBattlefield::OnClick_Start));
  collectionui::TextButton(top, "btnClose", {310, 590}, {80, 80}, "X",
                           engine::Delegate<>::Bind(p, &PopupBattlefield::OnClick_Close));
}
