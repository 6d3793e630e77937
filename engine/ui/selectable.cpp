/*
 * Implements the state and input handling of buttons, toggles, sliders and text fields. Pointer
 * events pass a left-button test, and those that start an action also need IsInteractable, which
 * includes the canvas groups around the object. Values change through a Set method, which compares
 * with the stored value, stores the new one, updates the visuals and calls listeners last, so a
 * listener sees finished state. Toggles also consult their group, which switches the others off.
 */
#include "engine/ui/selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rich_text.h"

namespace engine::ui {

// ---- Selectable ----

void Selectable::Awake() {
  if (!target_) target_ = gameObject()->GetComponent<Graphic>();
  ApplyState();
}

void Selectable::SetInteractable(bool v) {
  interactable_ = v;
  // A disabled control might miss the release, and would show as pressed once enabled again.
  if (!v) pressed_ = false;
  ApplyState();
}

bool Selectable::IsInteractable() const {
  return interactable_ && CanvasGroup::EffectiveInteractable(gameObject());
}

// Disabled wins over pressed. Highlighted and Selected are not produced here, so currentTint does
// not reach their colours.
Selectable::State Selectable::currentState() const {
  if (!IsInteractable()) return State::Disabled;
  if (pressed_) return State::Pressed;
  return State::Normal;
}

Color Selectable::currentTint() const {
  switch (currentState()) {
    case State::Disabled: return colors_.disabledColor;
    case State::Pressed: return colors_.pressedColor;
    case State::Highlighted: return colors_.highlightedColor;
    case State::Selected: return colors_.selectedColor;
    default: return colors_.normalColor;
  }
}

void Selectable::ApplyState() {
  // The tint is reported through currentTint; the target's own colour is left to its owner.
}

void Selectable::OnPointerDown(PointerEventData& e) {
  if (e.button != PointerButton::Left || !IsInteractable()) return;
  pressed_ = true;
  ApplyState();
}

void Selectable::OnPointerUp(PointerEventData& e) {
  // There is no IsInteractable test, so a control disabled during a press still lets go.
  if (e.button != PointerButton::Left) return;
  pressed_ = false;
  ApplyState();
}

// ---- Button ----

void Button::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  Press();
}

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

// ---- Toggle ----

void Toggle::SetGraphic(Graphic* g) {
  graphic_ = g;
  ShowGraphic();
}

// Leaves the old group before joining the new one. A toggle that is already on switches the new
// group's other toggles off, without callbacks; null just leaves.
void Toggle::SetGroup(ToggleGroup* g) {
  if (ToggleGroup* old = group_.Get()) old->UnregisterToggle(this);
  group_ = g;
  if (g) {
    g->RegisterToggle(this);
    if (isOn_) g->NotifyToggleOn(this, false);
  }
}

void Toggle::Set(bool on, bool notify) {
  if (isOn_ == on) return;
  ToggleGroup* g = group_.Get();
  // In a group that does not allow switching off, the last toggle on stays on.
  if (!on && g && !g->allowSwitchOff() && g->isActiveAndEnabled()) {
    bool anotherOn = false;
    for (Toggle* t : g->toggles())
      if (t != this && t->isOn()) anotherOn = true;
    if (!anotherOn) return;
  }
  // Set before the group is told, so listeners of the toggles being switched off already see this
  // one on. Their callbacks come before this toggle's own.
  isOn_ = on;
  if (on && g) g->NotifyToggleOn(this, notify);
  ShowGraphic();
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic_.Get()) g->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::OnDestroy() {
  if (ToggleGroup* g = group_.Get()) g->UnregisterToggle(this);
}

// ---- ToggleGroup ----

void ToggleGroup::RegisterToggle(Toggle* t) {
  for (auto& r : toggles_)
    if (r.Get() == t) return;
  toggles_.push_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
  // Also drops references whose toggle no longer exists.
  toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(), [t](const Ref<Toggle>& r) { return !r || r.Get() == t; }),
                 toggles_.end());
}

// Returns a fresh list, so a callback that registers or unregisters toggles does not disturb a
// loop over it.
std::vector<Toggle*> ToggleGroup::toggles() const {
  std::vector<Toggle*> out;
  for (auto& r : toggles_)
    if (Toggle* t = r.Get()) out.push_back(t);
  return out;
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool sendCallback) {
  for (Toggle* t : toggles()) {
    if (t == on || !t->isOn_) continue;
    t->isOn_ = false;
    t->ShowGraphic();
    if (sendCallback) t->onValueChanged.Invoke(false);
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  for (Toggle* t : toggles())
    if (t->isOn()) return true;
  return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (Toggle* t : toggles())
    if (t->isOn()) out.push_back(t);
  return out;
}

// Writes isOn_ directly because Toggle::Set would refuse to switch off the last toggle in a group
// that forbids it.
void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  for (Toggle* t : toggles()) {
    if (!t->isOn_) continue;
    t->isOn_ = false;
    t->ShowGraphic();
    if (sendCallback) t->onValueChanged.Invoke(false);
  }
}

// ---- Slider ----

float Slider::normalizedValue() const {
  if (std::fabs(max_ - min_) < 1e-6f) return 0.0f;
  // Works for a reversed range too: with min 10, max 0 and value 7, -3 / -10 gives 0.3.
  return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) { SetValue(min_ + (max_ - min_) * std::clamp(n, 0.0f, 1.0f)); }

void Slider::Set(float v, bool notify) {
  // std::clamp needs its bounds in order, and min_ may be above max_.
  float lo = std::min(min_, max_), hi = std::max(min_, max_);
  float nv = std::clamp(v, lo, hi);
  if (whole_) nv = std::round(nv);
  // The comparison comes after rounding, so moving from 2.1 to 2.3 in whole steps sends no event.
  // Visuals are still refreshed, since the range or the rectangles may have changed.
  if (nv == value_) {
    UpdateVisuals();
    return;
  }
  value_ = nv;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

// Positions fill and handle through their anchors along the slide axis and keep the other axis as
// it was. At 0.25 from right to left, the fill spans 0.75 to 1 and the handle sits at 0.75.
void Slider::UpdateVisuals() {
  const float n = normalizedValue();
  const bool reverse = direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
  const int axis = (direction_ == Direction::BottomToTop || direction_ == Direction::TopToBottom) ? 1 : 0;
  if (RectTransform* f = fill_.Get()) {
    Vector2 mn = f->anchorMin(), mx = f->anchorMax();
    if (axis == 0) {
      if (reverse) { mn.x = 1 - n; mx.x = 1; } else { mn.x = 0; mx.x = n; }
    } else {
      if (reverse) { mn.y = 1 - n; mx.y = 1; } else { mn.y = 0; mx.y = n; }
    }
    f->SetAnchors(mn, mx);
  }
  if (RectTransform* h = handle_.Get()) {
    Vector2 mn = h->anchorMin(), mx = h->anchorMax();
    float p = reverse ? 1 - n : n;
    if (axis == 0) mn.x = mx.x = p; else mn.y = mx.y = p;
    h->SetAnchors(mn, mx);
  }
}

void Slider::UpdateDrag(Vector2 screen) {
  // Anchors are fractions of the parent, so the pointer is measured against the handle's parent to
  // bring the handle under it. The fill's parent and then the slider itself serve as fallbacks.
  RectTransform* area = nullptr;
  if (RectTransform* h = handle_.Get(); h && h->parent()) area = AsRectTransform(h->parent());
  if (!area) if (RectTransform* f = fill_.Get(); f && f->parent()) area = AsRectTransform(f->parent());
  if (!area) area = AsRectTransform(transform());
  if (!area) return;
  Rect r = area->screenRect();
  const int axis = (direction_ == Direction::BottomToTop || direction_ == Direction::TopToBottom) ? 1 : 0;
  float len = axis == 0 ? r.width : r.height;
  if (len <= 0) return;
  float t = axis == 0 ? (screen.x - r.x) / len : (screen.y - r.y) / len;
  t = std::clamp(t, 0.0f, 1.0f);
  // Mirrors the reversal in UpdateVisuals: a pointer a quarter of the way from the left means 0.75
  // when sliding right to left.
  if (direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom) t = 1 - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (e.button != PointerButton::Left || !IsInteractable()) return;
  UpdateDrag(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
  if (e.button != PointerButton::Left || !IsInteractable()) return;
  UpdateDrag(e.position);
}

// ---- InputField ----

void InputField::SetCharacterLimit(int32_t l) {
  limit_ = l < 0 ? 0 : l;
  // Filters the present text again, so a lower limit shortens it at once, without a callback.
  Set(text_, false);
}

// Keeps allowed characters up to the limit, counted in characters and not bytes; dropped ones do
// not count. For decimals "1.2.3" becomes "1.23", and '-' passes only while nothing has been kept
// before it.
std::string InputField::Filter(const std::string& t) const {
  std::string out;
  int32_t count = 0;
  size_t i = 0;
  while (i < t.size()) {
    char32_t c;
    size_t len = Utf8Next(t, i, c);
    bool keep = true;
    switch (contentType_) {
      case ContentType::IntegerNumber: keep = (c >= '0' && c <= '9') || (c == '-' && out.empty()); break;
      case ContentType::DecimalNumber:
        keep = (c >= '0' && c <= '9') || (c == '-' && out.empty()) || (c == '.' && out.find('.') == std::string::npos);
        break;
      case ContentType::Alphanumeric:
        keep = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        break;
      default: break;
    }
    if (keep) {
      if (limit_ > 0 && count >= limit_) break;
      out.append(t, i, len);
      ++count;
    }
    i += len;
  }
  return out;
}

void InputField::Set(std::string t, bool notify) {
  std::string f = Filter(t);
  if (f == text_) {
    ShowText();
    return;
  }
  text_ = std::move(f);
  ShowText();
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::ShowText() {
  if (Text* tc = textComp_.Get()) tc->SetText(text_);
  if (Graphic* p = placeholder_.Get()) p->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
  if (!IsInteractable()) return;
  focused_ = true;
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the callback, so a listener that deactivates the field again does not cause a
  // second onEndEdit.
  focused_ = false;
  onEndEdit.Invoke(text_);
}

// Applies the whole batch to a copy and stores it once, so several keys in one frame give at most
// one onValueChanged.
void InputField::ProcessTyped(const std::string& typed) {
  if (!focused_) return;
  std::string t = text_;
  for (size_t i = 0; i < typed.size(); ++i) {
    char c = typed[i];
    if (c == '\b') {
      // Remove the last whole character.
      while (!t.empty() && (static_cast<unsigned char>(t.back()) & 0xC0) == 0x80) t.pop_back();
      if (!t.empty()) t.pop_back();
    } else if (c == '\n' || c == '\r') {
      // The text is stored first so that onSubmit receives the filtered version. Anything typed
      // after Enter in the same batch is dropped.
      Set(t, true);
      onSubmit.Invoke(text_);
      DeactivateInputField();
      return;
    } else {
      t.push_back(c);
    }
  }
  Set(t, true);
}

void InputField::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  ActivateInputField();
}

void InputField::Update() {
  if (!focused_) return;
  std::string typed = Input::inputString();
  if (!typed.empty()) ProcessTyped(typed);
  // Escape comes after typing, so characters from the same frame are kept and the text is not
  // reverted. If Enter has already ended the edit, this does nothing.
  if (Input::GetKeyDown(KeyCode::Escape)) DeactivateInputField();
}

}  // namespace engine::ui
