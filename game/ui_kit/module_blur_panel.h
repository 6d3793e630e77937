#pragma once
// The blurred backdrop behind popups (dimmed black on low-end devices). Each transition starts
// from where the material stands, so quick on-off changes never jump; its tap catcher turns on
// once the transition has ended and a tap runs the action once.
#include <functional>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

class ModuleBlurPanel : public engine::Behaviour {
 public:
  static constexpr const char* kSizeX = "_SizeX";
  static constexpr const char* kSizeY = "_SizeY";
  static constexpr const char* kColor = "_Color";

  engine::Ref<engine::ui::Image> img;
  engine::Ref<engine::ui::Button> btn;
  engine::Color defaultColor = engine::Color::white();
  engine::Color dimColor = engine::Color(0.6f, 0.6f, 0.6f, 1);
  std::vector<engine::Sprite> blurSpriteList;
  std::function<void()> onClickEvent;
  float mSizeX = 0;
  float mSizeY = 0;
  float mDuration = 0.2f;
  engine::Color mColor = engine::Color::white();
  bool mInit = false;
  engine::RoutineHandle setBlurPanel;

  // Blur on or off with a tap action (null clears it), moved under `depth` when given.
  ModuleBlurPanel* SetBlurPanel(bool isBlur, std::function<void()> touchEvent, engine::Transform* depth = nullptr);
  ModuleBlurPanel* SetAction(std::function<void()> action);
  ModuleBlurPanel* SetDuration(float duration);
  ModuleBlurPanel* SetColor(engine::Color color);
  ModuleBlurPanel* SetSizeX(float x);
  ModuleBlurPanel* SetSizeY(float y);
  // Sprite 0: the full screen; sprite 1: the sides only.
  ModuleBlurPanel* SetDefault();
  ModuleBlurPanel* SetSideOnly();
  // The tap catcher: runs the action once and clears it.
  void OnClick();
  void Init();
  bool isLowQuality() const;
  float SizeX() const;
  float SizeY() const;

  // The template: a full-screen image "img" carrying a blur material, with the tap catcher "btn".
  static engine::GameObject* Build(engine::Transform* parent);

 private:
  engine::Routine CoLowQuality(bool isBlur);
  engine::Routine CoBlur(bool isBlur);
  void SetCatcher(bool on);
};
