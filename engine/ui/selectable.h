/*
 * Declares the widgets a pointer can operate, built on one base that keeps the interactable flag,
 * the press flag and the colours. Inline setters that change the look store the value and refresh
 * at once: ApplyState for the tint, UpdateVisuals for a slider, ShowText for an input field.
 * Toggles, sliders and input fields each funnel their value setters into one private Set, whose
 * second argument says whether listeners are to be told. Linked graphics, groups and rectangles
 * sit in Ref members and are handed out as raw pointers.
 */
#pragma once
// Interactive widgets: buttons, toggles and groups, sliders and input fields.
#include <string>
#include <vector>

#include "engine/action.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor = Color(0.96f, 0.96f, 0.96f, 1);
  Color pressedColor = Color(0.78f, 0.78f, 0.78f, 1);
  Color selectedColor = Color(0.96f, 0.96f, 0.96f, 1);
  Color disabledColor = Color(0.78f, 0.78f, 0.78f, 0.5f);
  // FrameRenderer::Draw scales all four channels of the state's colour by this and caps each at 1:
  // a multiplier of 2 turns the default disabled colour (0.78, 0.78, 0.78, 0.5) into opaque white.
  float colorMultiplier = 1.0f;
};

enum class Transition : int32_t { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };

// Base of interactive widgets: interactable (and the canvas groups above), a target graphic
// tinted by state.
class Selectable : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
 public:
  enum class State : int32_t { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

  bool interactable() const { return interactable_; }
  void SetInteractable(bool v);
  // Own flag and every canvas group above.
  bool IsInteractable() const;
  Graphic* targetGraphic() const { return target_.Get(); }
  void SetTargetGraphic(Graphic* g) { target_ = g; ApplyState(); }
  // Null when the target is another kind of graphic, such as a Text, even though targetGraphic()
  // still returns it.
  Image* image() const { return dynamic_cast<Image*>(target_.Get()); }
  Transition transition() const { return transition_; }
  void SetTransition(Transition t) { transition_ = t; ApplyState(); }
  const ColorBlock& colors() const { return colors_; }
  void SetColors(const ColorBlock& c) { colors_ = c; ApplyState(); }
  State currentState() const;
  // The tint the target graphic shows in the current state.
  Color currentTint() const;

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void Awake() override;
  void OnEnable() override { ApplyState(); }
  // The release may never reach a disabled widget, so the press is dropped here; otherwise
  // OnEnable would apply the state with a stale press.
  void OnDisable() override { pressed_ = false; }

 protected:
  void ApplyState();
  bool pressed_ = false;

 private:
  bool interactable_ = true;
  Ref<Graphic> target_;
  Transition transition_ = Transition::ColorTint;
  ColorBlock colors_;
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  Action<> onClick;
  void OnPointerClick(PointerEventData& e) override;
  // Same as a click that passed the raycast (interactable is still checked).
  void Press();
};

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  Action<bool> onValueChanged;
  bool isOn() const { return isOn_; }
  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }
  Graphic* graphic() const { return graphic_.Get(); }
  void SetGraphic(Graphic* g);
  ToggleGroup* group() const { return group_.Get(); }
  void SetGroup(ToggleGroup* g);

  void OnPointerClick(PointerEventData& e) override;
  void OnDestroy() override;

 private:
  // Lets the group reach the private Set and isOn_, so a change to either has to be checked
  // against the group's code too.
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void ShowGraphic();
  bool isOn_ = false;
  Ref<Graphic> graphic_;
  Ref<ToggleGroup> group_;
};

// At most one toggle on (exactly one unless allowSwitchOff).
class ToggleGroup : public Behaviour {
 public:
  bool allowSwitchOff() const { return allowSwitchOff_; }
  // Changes the rule only: toggles already registered are not switched by this call.
  void SetAllowSwitchOff(bool a) { allowSwitchOff_ = a; }
  void RegisterToggle(Toggle* t);
  void UnregisterToggle(Toggle* t);
  void NotifyToggleOn(Toggle* t, bool sendCallback = true);
  bool AnyTogglesOn() const;
  // Returned by value, so a caller can switch toggles while looping over the result.
  std::vector<Toggle*> ActiveToggles() const;
  void SetAllTogglesOff(bool sendCallback = true);
  std::vector<Toggle*> toggles() const;

 private:
  std::vector<Ref<Toggle>> toggles_;
  bool allowSwitchOff_ = false;
};

class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
 public:
  enum class Direction : int32_t { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
  Action<float> onValueChanged;

  float minValue() const { return min_; }
  // Sends the current value through Set again so that it meets the new bound, with notify off
  // because no one moved the slider. When both bounds change, Set runs after each one, the first
  // time with the other bound still old.
  void SetMinValue(float v) { min_ = v; Set(value_, false); }
  float maxValue() const { return max_; }
  void SetMaxValue(float v) { max_ = v; Set(value_, false); }
  bool wholeNumbers() const { return whole_; }
  void SetWholeNumbers(bool w) { whole_ = w; Set(value_, false); }
  float value() const { return value_; }
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float normalizedValue() const;
  void SetNormalizedValue(float n);
  Direction direction() const { return direction_; }
  void SetDirection(Direction d) { direction_ = d; UpdateVisuals(); }
  RectTransform* fillRect() const { return fill_.Get(); }
  // Fill and handle are assigned separately, so UpdateVisuals also runs while one of them is still
  // unset and has to cope with that.
  void SetFillRect(RectTransform* r) { fill_ = r; UpdateVisuals(); }
  RectTransform* handleRect() const { return handle_.Get(); }
  void SetHandleRect(RectTransform* r) { handle_ = r; UpdateVisuals(); }

  void OnPointerDown(PointerEventData& e) override;
  // Turns the drag threshold off before the drag begins, so the handle follows small movements
  // from the start.
  void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
  void OnDrag(PointerEventData& e) override;

 private:
  void Set(float v, bool notify);
  void UpdateVisuals();
  void UpdateDrag(Vector2 screenPoint);
  float min_ = 0, max_ = 1, value_ = 0;
  bool whole_ = false;
  Direction direction_ = Direction::LeftToRight;
  Ref<RectTransform> fill_;
  Ref<RectTransform> handle_;
};

class InputField : public Selectable, public IPointerClickHandler {
 public:
  // The numbers skip 1, so code that casts an integer to this type must not assume a contiguous
  // range.
  enum class ContentType : int32_t { Standard = 0, IntegerNumber = 2, DecimalNumber = 3, Alphanumeric = 4 };
  Action<std::string> onValueChanged;
  Action<std::string> onEndEdit;
  Action<std::string> onSubmit;

  const std::string& text() const { return text_; }
  void SetText(std::string t) { Set(std::move(t), true); }
  void SetTextWithoutNotify(std::string t) { Set(std::move(t), false); }
  // 0 = no limit; counted in characters, not bytes.
  int32_t characterLimit() const { return limit_; }
  void SetCharacterLimit(int32_t l);
  ContentType contentType() const { return contentType_; }
  // Only stores the type: text already held is not passed through Filter here, unlike the slider's
  // setters, which run Set again.
  void SetContentType(ContentType c) { contentType_ = c; }
  Text* textComponent() const { return textComp_.Get(); }
  void SetTextComponent(Text* t) { textComp_ = t; ShowText(); }
  Graphic* placeholder() const { return placeholder_.Get(); }
  void SetPlaceholder(Graphic* g) { placeholder_ = g; ShowText(); }
  bool isFocused() const { return focused_; }
  void ActivateInputField();
  // Ends editing: onEndEdit runs with the text.
  void DeactivateInputField();
  // Typing as the keyboard delivers it: appends characters (backspace "\b" removes one), and a
  // line break submits.
  void ProcessTyped(const std::string& typed);

  void OnPointerClick(PointerEventData& e) override;
  void Update() override;

 private:
  void Set(std::string t, bool notify);
  void ShowText();
  std::string Filter(const std::string& t) const;
  std::string text_;
  int32_t limit_ = 0;
  ContentType contentType_ = ContentType::Standard;
  Ref<Text> textComp_;
  Ref<Graphic> placeholder_;
  bool focused_ = false;
};

}  // namespace engine::ui
