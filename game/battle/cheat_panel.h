#pragma once
// The developer cheat panel of the battle screen. Built only with the developer tools; in other
// builds the switches the battle's damage rule reads are constants false.
#include "engine/object.h"
#include "engine/ui/graphic.h"

#if BLOCKHOLD_DEV_TOOLS

class CheatPanel : public engine::Behaviour {
 public:
  // While on, the damage rule takes no HP from blocks of that team. They last for the app run.
  static inline bool bImmotalPlayer = false;
  static inline bool bImmotalEnemy = false;
  static inline bool bAutoMerge = false;
  bool bSpdUp = false;

  engine::Ref<engine::ui::CanvasGroup> canvasGroup;
  engine::Ref<engine::GameObject> goCheatPanel, goCheatGroup;
  engine::Ref<engine::ui::Text> txtToggle, txtImmotalPlayer, txtImmotalEnemy, txtAutoMerge;
  engine::Ref<engine::ui::Image> imgBtnToggle, imgBtnImmotalPlayer, imgBtnImmotalEnemy, imgBtnSpd, imgAutoMerge;

  void Awake() override;
  void UpdateInfo();
  void OnToggle_CheatPanel();
  void OnToggle_ImmotalPlayer();
  void OnToggle_ImmotalEnemy();
  void OnToggle_AutoMerge();
  void OnPress_SpdUp();
  void OnRelease_SpdUp();
  void OnClick_GetSilver();
  void OnClick_AllBlockLevelUp();
};

#else

class CheatPanel {
 public:
  static constexpr bool bImmotalPlayer = false;
  static constexpr bool bImmotalEnemy = false;
};

#endif
