#pragma once
// The player level: the lobby's level widget (level, experience, a bar that animates every gain
// and wraps over level-ups, then opens the level-up popup), the level-up popup, the profile popup
// (which opens the level track).
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/ui_kit/popup_base.h"

class PlayerLevelDataRow;

class UIItemPlayerLevel : public engine::Behaviour {
 public:
  static constexpr float FILL_SIZE_MIN = 40;
  static constexpr float FILL_SIZE_MAX = 194;

  engine::Ref<engine::ui::CanvasGroup> canvasGroup;
  engine::Ref<engine::ui::RectTransform> rtFill;
  engine::Ref<engine::ui::RectTransform> rtIcon;
  engine::Ref<engine::ui::RectTransform> rtLevelGroup;
  engine::Ref<engine::ui::Text> txtLevel;
  engine::Ref<engine::ui::Text> txtExp;
  int32_t curLevel = 1;
  int32_t curExp = 0;
  int32_t curReqExp = 0;
  // The level of the row drawn by the last full refresh: a level-up is pending while it is
  // below the profile's level.
  int32_t cachedLevel = 0;
  bool isShow = true;
  bool mInit = false;
  bool isValueChangeEffect = false;
  // The fill width as drawn.
  float fillWidth = FILL_SIZE_MIN;

  const PlayerLevelDataRow* cachedData() const;
  bool isAnimating() const { return animating_; }

  void Show();
  void Hide();
  void UpdateInfo();
  void Init();
  void OnValueChangeExp(int32_t changeValue);
  void StartValueChangeProcess(int32_t changeValue);
  void OnClick_PlayerInfo();

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  static engine::GameObject* Build(engine::Transform* parent);

 private:
  void Draw(int32_t level, int32_t exp, int32_t req, float ratio);
  void OnLanded();
  engine::Routine CoValueChange(int32_t changeValue);
  engine::RoutineHandle valueChangeProcess;
  bool animating_ = false;
  bool subscribed_ = false;
};

class PopupPlayerLevelUp : public PopupBase {
 public:
  engine::Ref<engine::ui::CanvasGroup> canvasGroup;
  engine::Ref<engine::ui::Text> txtLevel;
  engine::Ref<engine::ui::Text> txtMerge;
  engine::Ref<engine::ui::Image> imgChest;
  int32_t level = 0;

  void SetInfo();
  void Show(Callback completeEvent, float duration) override;
  void Hide(Callback completeEvent, float duration) override;
  void OnClick_Ok();
  void BuildContent();
};

class PopupLevelProgress : public PopupBase {
 public:
  engine::Ref<engine::ui::Text> txtLevel;
  engine::Ref<engine::ui::Text> txtExp;
  engine::Ref<engine::ui::Text> txtBonusPercent;
  engine::Ref<engine::ui::Text> txtCurrencies;
  engine::Ref<engine::ui::Text> txtNextRewardDesc;
  engine::GameObject* goNextReward = nullptr;
  bool checkMaxLevel = false;
  float gauge = 0;

  void Show(Callback completeEvent, float duration) override;
  void UpdateInfo();
  void OnClick_Close();
  // Closes the profile and opens the level track.
  void OnClick_LevelTrack();
  void BuildContent();
};
