/*
 * Implements touch controls and a stack of screens. For the pressable controls, a shared base
 * turns pointer events into Press, Release and Click, and each control adds its own scaling and
 * callbacks. The base remembers whether a press was accepted, so a release counts only after one.
 * Panels share one app-wide stack: showing a panel pushes it and covers the one below, hiding the
 * top one brings that one back. The slider draws its value by resizing its own rectangle.
 */
#include "game/ui_kit/sui_controls.h"

#include <algorithm>

#include "engine/log.h"
#include "game/ui_kit/ui_build.h"

using engine::Ease;
using engine::Tweens;

namespace {
const engine::Color kDim(0.5f, 0.5f, 0.5f, 1);

engine::Tween ScaleTo(engine::Transform* t, float s, float duration, bool realTime) {
  return Tweens::Scale(t, engine::Vector3{s, s, 1}, duration).SetUpdate(realTime);
}
}  // namespace

// ---- shared press handling ----

void SUIPressable::OnPointerDown(engine::ui::PointerEventData&) {
  if (gated() && !enableButton) return;
  mIsDown = true;
  Press();
}

void SUIPressable::OnPointerUp(engine::ui::PointerEventData&) {
  // A finger that lifts here after a refused press must not trigger a release.
  if (!mIsDown) return;
  mIsDown = false;
  if (gated() && !enableButton) return;
  Release();
}

// The click is not gated: enableButton holds back only the press and the release.
void SUIPressable::OnPointerClick(engine::ui::PointerEventData&) { Click(); }

void SUIPressable::Init() {
  if (mInit) return;
  mInit = true;
  mRectTrn = uibuild::RectOf(this);
  mImage = GetComponent<engine::ui::Image>();
  // The colour is captured once, before any dimming, so it stays the one to go back to.
  if (mImage) mOriColor = mImage->color();
}

void SUIPressable::SetDim(bool isDim) {
  Init();
  if (mImage) mImage->SetColor(isDim ? kDim : mOriColor);
}

// ---- SUIButton ----

void SUIButton::Press() {
  Init();
  // The callback fires on either press or click, depending on actionDown, so one full tap does not
  // invoke it twice.
  if (actionDown) onClick.Invoke();
  mTweener.Kill();
  if (mRectTrn) mTweener = ScaleTo(mRectTrn.Get(), scale, mSpeed, true);
}

void SUIButton::Release() {
  Init();
  mTweener.Kill();
  if (!mRectTrn) return;
  // A quick tap can end before the press tween has reached its scale; jumping there first gives
  // the rebound its full travel every time.
  mRectTrn->SetLocalScale({scale, scale, 1});
  mTweener = ScaleTo(mRectTrn.Get(), 1, 0.4f, true).SetEase(ease);
}

void SUIButton::Click() {
  if (!actionDown) onClick.Invoke();
}

// ---- SUIButtonDownUp ----

void SUIButtonDownUp::Press() {
  Init();
  onClickDown.Invoke();
  mTweener.Kill();
  if (mRectTrn) mTweener = ScaleTo(mRectTrn.Get(), scale, mSpeed, true);
}

void SUIButtonDownUp::Release() {
  Init();
  // The callback runs before the scale is restored, and the size then returns at once with no
  // tween.
  onClickUp.Invoke();
  mTweener.Kill();
  if (mRectTrn) mRectTrn->SetLocalScale({1, 1, 1});
}

// ---- SUIDragSlider ----

void SUIDragSlider::OnPointerUp(engine::ui::PointerEventData&) {
  // Reports the value once, when the finger lifts, and not during the drag.
  if (engine::ui::Slider* s = GetComponent<engine::ui::Slider>()) onChangeValue.Invoke(s->value());
}

// ---- SUIOutLine ----

void SUIOutLine::ModifyMesh(std::vector<engine::ui::UIVertex>& verts) {
  if (!isActiveAndEnabled()) return;
  const int32_t lines = static_cast<int32_t>(lineStyle);
  // The style's number is the count of passes. Room is made for the original vertices plus one set
  // per pass: 6 vertices and 4 passes reserve 30.
  verts.reserve(verts.size() * static_cast<size_t>(lines + 1));
  size_t start = 0, end = verts.size();
  const engine::Vector2 d = effectDistance();
  for (int32_t k = 0; k < lines; ++k) {
    ApplyShadow(verts, effectColor(), start, end, mLineX[static_cast<size_t>(k)] * d.x,
                mLineY[static_cast<size_t>(k)] * d.y);
    // The next pass works only on what this one appended, so earlier copies are not copied again
    // and the mesh grows by equal steps without doubling.
    start = end;
    end = verts.size();
  }
}

// ---- SUIPanel ----

std::vector<engine::Ref<SUIPanel>>& SUIPanel::mPanelStack() {
  // Entries are references that read as null once their panel is destroyed, so readers must test
  // them.
  static std::vector<engine::Ref<SUIPanel>> stack;
  return stack;
}

void SUIPanel::Init() {
  if (!rectTrn_) rectTrn_ = uibuild::RectOf(this);
  if (!go_) go_ = gameObject();
}

void SUIPanel::Show() {
  if (mIsShow) return;
  mIsShow = true;
  auto& stack = mPanelStack();
  // Pushed before the panel below is looked up, which is why that one sits at size minus 2.
  stack.emplace_back(this);
  Init();
  if (stack.size() > 1) {
    if (SUIPanel* below = stack[stack.size() - 2].Get()) {
      // Under a dialog the panel below stays visible and only gets its hide callback; under a full
      // panel it is deactivated.
      if (mIsDialog)
        below->HideInfo();
      else
        below->gameObject()->SetActive(false);
    }
  }
  gameObject()->SetActive(true);
  UpdateInfo();
}

void SUIPanel::ShowDialog() {
  mIsDialog = true;
  Show();
}

// For the top panel this is the one beneath it, or null if there is none. For a panel that isn't
// on top it is the current top.
SUIPanel* SUIPanel::prevPanel() const {
  auto& stack = mPanelStack();
  if (stack.empty()) return nullptr;
  if (stack.back().Get() == this) return stack.size() > 1 ? stack[stack.size() - 2].Get() : nullptr;
  return stack.back().Get();
}

void SUIPanel::Hide() {
  if (!mIsShow) return;
  mIsShow = false;
  auto& stack = mPanelStack();
  // A panel hidden out of order, or after the stack was reset, leaves only its own entry.
  if (stack.empty() || stack.back().Get() != this) {
    // Only its own entry goes, and no other panel is woken, since another one is still in front or
    // the stack is empty.
    auto it = std::find_if(stack.begin(), stack.end(), [this](const engine::Ref<SUIPanel>& r) { return r.Get() == this; });
    if (it != stack.end()) stack.erase(it);
    gameObject()->SetActive(false);
    HideInfo();
    return;
  }
  if (stack.size() > 1) {
    // Must be read before the pop, while this panel is still the top entry.
    SUIPanel* prev = prevPanel();
    if (prev) prev->gameObject()->SetActive(true);
    gameObject()->SetActive(false);
    HideInfo();
    // Popped before the previous panel's callback runs, so that callback already sees its own
    // panel on top.
    stack.pop_back();
    if (prev) prev->ShowInfo();
    return;
  }
  gameObject()->SetActive(false);
  HideInfo();
  stack.pop_back();
}

void SUIPanel::BackPress() {
  if (!ignoreBackPress) Hide();
}

void SUIPanel::ShowInfo() {
  if (OnShowCallback) OnShowCallback();
}

void SUIPanel::HideInfo() {
  if (OnHideCallback) OnHideCallback();
}

// Sends a back press to the topmost living panel, first dropping destroyed entries above it. If
// that panel ignores back presses, the press ends there and is not passed further down.
void SUIPanel::BackPressForce() {
  auto& stack = mPanelStack();
  while (!stack.empty() && !stack.back()) stack.pop_back();
  if (!stack.empty()) stack.back()->BackPress();
}

void SUIPanel::ResetStack() { mPanelStack().clear(); }

SUIPanel* SUIPanel::GetPanel(int32_t index) {
  auto& stack = mPanelStack();
  if (index < 0 || index >= static_cast<int32_t>(stack.size())) return nullptr;
  return stack[static_cast<size_t>(index)].Get();
}

int32_t SUIPanel::stackCount() { return static_cast<int32_t>(mPanelStack().size()); }

void SUIPanel::OnDestroy() {
  auto& stack = mPanelStack();
  // Dead entries are cleared out along with this panel's own.
  std::erase_if(stack, [this](const engine::Ref<SUIPanel>& r) { return !r || r.Get() == this; });
}

// ---- SUISelector ----

void SUISelector::OnPointerClick(engine::ui::PointerEventData&) { onClick.Invoke(); }

// ---- SUISlider ----

engine::ui::RectTransform* SUISlider::Rect() {
  if (!rect_) rect_ = uibuild::RectOf(this);
  return rect_.Get();
}

void SUISlider::SetSize() {
  if (engine::ui::RectTransform* rt = Rect()) {
    mWidth = rt->rect().width;
    mHeight = rt->rect().height;
  }
}

void SUISlider::SetValue(float v) {
  // The rectangle is the bar itself, so its full size has to be measured before a value first
  // shrinks it.
  if (mWidth == 0) SetSize();
  // Clamping does not catch NaN, as comparisons with it are false, so it is turned into 0
  // beforehand.
  mValue = std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f);
  engine::ui::RectTransform* rt = Rect();
  if (!rt) return;
  if (mDirection == LeftToRight || mDirection == RightToLeft)
    rt->SetSizeWithCurrentAnchors(engine::ui::RectTransform::Axis::Horizontal, mValue * mWidth);
  else
    rt->SetSizeWithCurrentAnchors(engine::ui::RectTransform::Axis::Vertical, mValue * mHeight);
}

void SUISlider::SetDirection(int32_t d) {
  if (d < LeftToRight || d > TopToBottom) {
    engine::Debug::LogWarning("SUISlider unknown direction " + std::to_string(d));
    return;
  }
  if (d == mDirection) return;
  const float keep = mValue;
  mDirection = d;
  // The bar is stretched to full along the new axis before its pivot moves, because the shift
  // below is worked out from the full size.
  SetValue(1);
  if (engine::ui::RectTransform* rt = Rect()) {
    const engine::Vector2 old = rt->pivot();
    engine::Vector2 pivot = old;
    switch (d) {
      case LeftToRight: pivot.x = 0; break;
      case RightToLeft: pivot.x = 1; break;
      case BottomToTop: pivot.y = 0; break;
      default: pivot.y = 1; break;
    }
    const engine::Vector2 full{mWidth, mHeight};
    rt->SetPivot(pivot);
    // Changing the pivot alone would make the rectangle jump, so its position moves by the same
    // share of its size. For a bar 200 wide going from pivot x 0.5 to 0, the shift is -100 and the
    // edges stay in place.
    const engine::Vector2 shift{full.x * (pivot.x - old.x), full.y * (pivot.y - old.y)};
    rt->SetAnchoredPosition(rt->anchoredPosition() + shift);
  }
  SetValue(keep);
}

// ---- SUITab ----

void SUITab::Init() {
  SUIPressable::Init();
  if (tabInit_) return;
  tabInit_ = true;
  // The off look is whatever the tab shows at this moment, so it has to be recorded before Select
  // first replaces it.
  if (targetImage) sprOff = targetImage->sprite();
  if (targetText) colorOff = targetText->color();
}

void SUITab::Select() {
  Init();
  mIsOn = true;
  if (targetImage) targetImage->SetSprite(sprOn);
  if (targetText) targetText->SetColor(colorOn);
}

void SUITab::Deselect() {
  Init();
  mIsOn = false;
  if (targetImage) targetImage->SetSprite(sprOff);
  if (targetText) targetText->SetColor(colorOff);
}

void SUITab::Press() {
  Init();
  mTweener.Kill();
  // Unlike the buttons, the tab scales on game time, so its press animation follows the time
  // scale.
  if (mRectTrn) mTweener = ScaleTo(mRectTrn.Get(), scale, mSpeed, false);
}

void SUITab::Release() {
  Init();
  mTweener.Kill();
  if (mRectTrn) mRectTrn->SetLocalScale({1, 1, 1});
}

void SUITab::Click() {
  // A tab that is already on ignores clicks. The click does not select the tab itself; that is up
  // to the listener.
  if (!mIsOn) onClick.Invoke();
}

// ---- SUIToggle ----

engine::ui::RectTransform* SUIToggle::Target() {
  if (!targetRectTrn) targetRectTrn = uibuild::RectOf(this);
  return targetRectTrn.Get();
}


// Sets the state without raising onValueChange, so code can initialise a toggle without triggering
// its listeners.
void SUIToggle::SetToggle(bool state) {
  mCurrentCheck = state;
  if (checkObj) checkObj->SetActive(state);
}

void SUIToggle::Press() {
  Init();
  mTweener.Kill();
  if (engine::ui::RectTransform* t = Target()) mTweener = ScaleTo(t, scale, mSpeed, true);
}

void SUIToggle::Release() {
  mTweener.Kill();
  if (engine::ui::RectTransform* t = Target()) t->SetLocalScale({1, 1, 1});
}

void SUIToggle::Click() {
  // The state flips first, so listeners receive the new value.
  SetToggle(!mCurrentCheck);
  onValueChange.Invoke(mCurrentCheck);
}
