#pragma once
// The popups the battle screen opens over a running battle, each while battle time is stopped:
// the pause popup and three rewarded-ad offers, the merge boost (bless charges from a war
// goddess), the time rewind (a time goddess revives the blocks that died) and the start farmer (a
// farmer block on the board). Their tweens and waits run on real time.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/anim/animator.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/battle/battle_offers.h"
#include "game/battle_ui/battle_ui_util.h"
#include "game/ui_kit/popup_base.h"

class SUILoopScroll;
class TipPanel;

class PopupPause : public PopupBase {
 public:
  engine::Ref<engine::ui::RectTransform> rtTitle;
  engine::Ref<engine::ui::RectTransform> rtInfoGroup;
  engine::Ref<engine::ui::RectTransform> rtResume;
  engine::Ref<engine::ui::RectTransform> rtGiveUp;
  engine::Ref<engine::GameObject> goGiveUp;
  engine::Ref<engine::GameObject> goEmptyArtifact;
  engine::Ref<engine::ui::Text> txtStageGoal;
  engine::Ref<SUILoopScroll> scrollRect;
  engine::Ref<TipPanel> tipPanel;

  void Show(Callback completeEvent, float duration) override;
  void SetArtifactData();
  // The back key and the continue button: hides the popup and puts the pause entry back.
  void CloseAction();
  void OnClick_Tip();
  void OnClick_GiveUp();
  void OnClick_Continue();

  static engine::GameObject* Build(engine::Transform* parent);
};

// The parts of an ad offer that pop in one after another, and its placement.
struct AdOfferParts {
  // Each part at scale 0, then to 1 over the duration (out-back), 0.35 x duration apart.
  static void PopIn(const std::array<engine::ui::RectTransform*, 3>& parts, float duration);
  // Shrinks the parts to (0, 0, 1) over the duration (in-back).
  static void ShrinkAway(const std::array<engine::ui::RectTransform*, 3>& parts, float duration);
  // "{0}\n<size=25><color=#dddddd>{1}</color></size>"
  static std::string Description(const std::string& title, const std::string& detail);
};

// The ad offers' popups show what BattleOffers (game/battle/battle_offers.h) opens and pass their
// buttons' answers to it.
class PopupMergeBoost : public engine::Behaviour {
 public:

  engine::Ref<engine::ui::Text> txtDesc;
  engine::Ref<engine::ui::RectTransform> rtGoddess;
  engine::Ref<engine::ui::RectTransform> rtDesc;
  engine::Ref<engine::ui::RectTransform> rtBtn;
  engine::Ref<engine::Animator> animGoddess;
  engine::Ref<engine::ui::CanvasGroup> interfaceGroup;
  bool isGetReward = false;
  engine::RoutineHandle process;
  engine::RoutineHandle hideProcess;

  // The charges one showing grants: mergeBoostCount + the goddess statue's effect (truncated).
  static int32_t ChargeCount();

  void Show();
  void Hide();
  // The earned ad's answer: the rules grant the charges, once a showing.
  void WarBless();
  // The grant's thanks: the goddess's impact and its sounds, held while the rules close the offer.
  void Blessed();
  void OnClick_ViewAD();

  static engine::GameObject* Build(engine::Transform* parent);

 private:
  engine::Routine CoShow();
  engine::Routine CoHide();
};

class PopupTimeRewind : public engine::Behaviour {
 public:

  engine::Ref<engine::ui::Text> txtDesc;
  engine::Ref<engine::ui::RectTransform> rtGoddess;
  engine::Ref<engine::ui::RectTransform> rtDesc;
  engine::Ref<engine::ui::RectTransform> rtBtn;
  engine::Ref<engine::ui::Image> imgWhite;
  engine::Ref<engine::ui::Image> imgBg;
  engine::Ref<engine::Animator> animGoddess;
  engine::Ref<engine::ui::CanvasGroup> interfaceGroup;
  engine::RoutineHandle process;

  void Show();
  void Hide();
  // The earned rewind's flash (the rules bring the dead back meanwhile).
  void TimeRewind();
  void OnDisable() override;
  void OnClick_Close();
  void OnClick_ViewAD();

  static engine::GameObject* Build(engine::Transform* parent);

 private:
  engine::Routine CoAppear();
  engine::Routine CoDisappear();
  engine::Routine CoRewind();
  void StopParts();
};

class PopupStartFarmer : public engine::Behaviour {
 public:
  static constexpr int32_t farmer_block_id = BattleOffers::farmer_block_id;
  static constexpr int32_t farmer_level = BattleOffers::farmer_level;

  engine::Ref<engine::ui::RectTransform> rtContent;
  engine::Ref<engine::ui::RectTransform> rtDesc;
  engine::Ref<engine::ui::RectTransform> rtBtn;
  float showDuration = 0.5f;
  float hideDuration = 0.3f;
  engine::RoutineHandle showProcess;
  engine::RoutineHandle hideProcess;

  void Show();
  void Hide(std::function<void()> onComplete);
  void OnClick_Close();
  void OnClick_ViewAD();

  static engine::GameObject* Build(engine::Transform* parent);

 private:
  engine::Routine CoShow();
};
