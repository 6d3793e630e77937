#pragma once
// The generic control kit: press-and-release buttons, a down/up button, a drag slider, an outline
// effect, a stack of panels, a selector, a fill bar, a tab and a toggle. The pointer controls react
// to press, release and click on their own rectangle; controls record their image's colour, sprite
// and text colour as they are at first use.
#include <array>
#include <functional>
#include <vector>

#include "engine/action.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/sprite.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mesh_effect.h"
#include "engine/ui/selectable.h"

// The shared pointer part of the pressable controls.
class SUIPressable : public engine::Behaviour,
                     public engine::ui::IPointerDownHandler,
                     public engine::ui::IPointerUpHandler,
                     public engine::ui::IPointerClickHandler {
 public:
  float scale = 0.95f;
  bool enableButton = true;
  float mSpeed = 0.08f;
  // Read by no code.
  bool playSound = true;

  void OnPointerDown(engine::ui::PointerEventData& e) override;
  void OnPointerUp(engine::ui::PointerEventData& e) override;
  void OnPointerClick(engine::ui::PointerEventData& e) override;

  // Looks up the own rectangle and image (and the image's colour) once.
  virtual void Init();
  // Grey image (0.5, 0.5, 0.5) or back to the colour it had at first use; nothing without one.
  void SetDim(bool isDim);

 protected:
  virtual void Press() {}
  virtual void Release() {}
  virtual void Click() {}
  virtual bool gated() const { return true; }
  bool mIsDown = false;
  engine::Tween mTweener;
  engine::Ref<engine::ui::RectTransform> mRectTrn;
  engine::Ref<engine::ui::Image> mImage;
  engine::Color mOriColor = engine::Color::white();
  bool mInit = false;
};

class SUIButton : public SUIPressable {
 public:
  engine::Action<> onClick;
  bool actionDown = false;
  engine::Ease ease = engine::Ease::OutElastic;

  SUIButton() { scale = 0.9f; }

 protected:
  void Press() override;
  void Release() override;
  void Click() override;
};

class SUIButtonDownUp : public SUIPressable {
 public:
  engine::Action<> onClickDown;
  engine::Action<> onClickUp;

 protected:
  void Press() override;
  void Release() override;
};

// Reports the slider's value once, when the finger lifts.
class SUIDragSlider : public engine::Behaviour, public engine::ui::IPointerUpHandler {
 public:
  engine::Action<float> onChangeValue;
  void OnPointerUp(engine::ui::PointerEventData& e) override;
};

// Draws the graphic four (or eight) times as a shadow around it, the graphic on top.
class SUIOutLine : public engine::ui::Shadow {
 public:
  enum class OUTLINE_STYLE : int32_t { Line4 = 4, Line8 = 8 };
  static constexpr std::array<float, 8> mLineX = {0, 1, 0, -1, 0.7071f, 0.7071f, -0.7071f, -0.7071f};
  static constexpr std::array<float, 8> mLineY = {1, 0, -1, 0, 0.7071f, -0.7071f, -0.7071f, 0.7071f};

  OUTLINE_STYLE lineStyle = OUTLINE_STYLE::Line4;

  void ModifyMesh(std::vector<engine::ui::UIVertex>& verts) override;
};

// A stack of full-screen panels: showing one hides the one below (or, for a dialog, tells it
// HideInfo and keeps it visible); hiding the top brings the one below back.
class SUIPanel : public engine::Behaviour {
 public:
  std::function<void()> OnShowCallback;
  std::function<void()> OnHideCallback;
  static inline bool ignoreBackPress = false;

  void Init();
  void Show();
  void ShowDialog();
  void Hide();
  virtual void BackPress();
  virtual void UpdateInfo() {}
  virtual void ShowInfo();
  virtual void HideInfo();

  engine::ui::RectTransform* rectTrn() const { return rectTrn_.Get(); }
  engine::GameObject* go() const { return go_.Get(); }
  bool isShow() const { return mIsShow; }
  bool isDialog() const { return mIsDialog; }
  // The panel below the top when this panel is the top, else the top.
  SUIPanel* prevPanel() const;

  static void BackPressForce();
  static void ResetStack();
  static SUIPanel* GetPanel(int32_t index);
  static int32_t stackCount();

  void OnDestroy() override;

 private:
  static std::vector<engine::Ref<SUIPanel>>& mPanelStack();
  engine::Ref<engine::ui::RectTransform> rectTrn_;
  engine::Ref<engine::GameObject> go_;
  bool mIsShow = false;
  bool mIsDialog = false;
};

class SUIPanelInfo : public engine::Behaviour {};

class SUISelector : public engine::Behaviour, public engine::ui::IPointerClickHandler {
 public:
  engine::Action<> onClick;
  engine::Ref<engine::ui::RectTransform> mRectTrn;
  void OnPointerClick(engine::ui::PointerEventData& e) override;
};

// A fill bar: the value (0..1) sizes the rectangle along the direction from its start side.
class SUISlider : public engine::Behaviour {
 public:
  enum Direction : int32_t { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

  float value() const { return mValue; }
  void SetValue(float v);
  int32_t direction() const { return mDirection; }
  void SetDirection(int32_t d);
  // Takes the rectangle's current width and height as the full size.
  void SetSize();

 private:
  engine::ui::RectTransform* Rect();
  int32_t mDirection = LeftToRight;
  float mValue = 1.0f;
  float mWidth = 0;
  float mHeight = 0;
  engine::Ref<engine::ui::RectTransform> rect_;
};

class SUITab : public SUIPressable {
 public:
  engine::Ref<engine::ui::Text> targetText;
  engine::Ref<engine::ui::Image> targetImage;
  engine::Sprite sprOn;
  engine::Color colorOn = engine::Color::white();
  engine::Action<> onClick;

  void Init() override;
  void Select();
  void Deselect();
  bool isOn() const { return mIsOn; }

 protected:
  void Press() override;
  void Release() override;
  void Click() override;
  bool gated() const override { return false; }

 private:
  engine::Sprite sprOff;
  engine::Color colorOff = engine::Color::white();
  bool mIsOn = false;
  bool tabInit_ = false;
};

class SUIToggle : public SUIPressable {
 public:
  engine::Ref<engine::GameObject> checkObj;
  engine::Ref<engine::ui::RectTransform> targetRectTrn;
  engine::Action<bool> onValueChange;

  // Sets the check and its mark without the event.
  void SetToggle(bool state);
  bool isOn() const { return mCurrentCheck; }

 protected:
  void Press() override;
  void Release() override;
  void Click() override;

 private:
  engine::ui::RectTransform* Target();
  bool mCurrentCheck = false;
};
