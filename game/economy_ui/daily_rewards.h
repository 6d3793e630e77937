#pragma once
// The daily rewards: the seven-day sign-in calendar with its badge, the citizen's daily gem gift
// for a rewarded ad, and the tax office's idle-coin collection with its ad multiplier.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/ui_kit/popup_base.h"
#include "game/ui_kit/build_once.h"

class DailyRewardRow;
class RewardDataRow;
class UserSignInData;

// One day tile of the calendar.
class SignInRewardItem : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Text> dayText;
  engine::Ref<engine::ui::Image> rewardIcon;
  engine::Ref<engine::ui::Text> rewardName;
  engine::Ref<engine::ui::Text> rewardDescription;
  engine::Ref<engine::ui::Image> dayBG;
  engine::GameObject* selected = nullptr;
  engine::GameObject* got = nullptr;
  engine::GameObject* streamer = nullptr;
  engine::Color dayBGDefaultColor = engine::Color(0.85f, 0.8f, 0.7f, 1);
  engine::Color dayBGSelectedColor = engine::Color(0xEE / 255.0f, 0x8E / 255.0f, 0x44 / 255.0f, 1);

  void SetData(const DailyRewardRow* data, int32_t currentDay, bool isCurrentGot);
  // The reward's picture and its scale, by the reward's type.
  void SetRewardIcon(const RewardDataRow* reward);
};

// The sign-in button's badge.
class UIItemSignInIcon : public engine::Behaviour {
 public:
  engine::GameObject* goNoti = nullptr;
  engine::Ref<engine::ui::Text> txtNoti;
  void SetInfo();
};

class PopupSignIn : public PopupBase {
 public:
  UserSignInData* userSignInData = nullptr;
  std::vector<const DailyRewardRow*> currentDatas;
  const DailyRewardRow* currentData = nullptr;
  engine::GameObject* rewardPanel1 = nullptr;
  engine::GameObject* rewardPanel2 = nullptr;
  engine::GameObject* getButton1 = nullptr;
  engine::GameObject* adGetButton = nullptr;
  engine::GameObject* getButton2 = nullptr;
  std::vector<engine::Ref<SignInRewardItem>> tiles;

  void SetData(UserSignInData* data);
  void SetRewardPanel();
  void SetButton();
  void GetReward(const DailyRewardRow* row, int32_t multiplier);
  void OnClick_Get();
  void OnClick_AdGet();
  void OnClick_Close();
  // The popup's widgets, made at its first SetData; once.
  void BuildContent() { content_.Build(gameObject(), [this] { MakeContent(); }); }

 private:
  void MakeContent();
  uibuild::ContentOnce content_;
};

class PopupDailyReward : public PopupBase {
 public:
  static inline std::function<void(bool)> CheckAcceptEvent;

  engine::GameObject* goBtnNo = nullptr;
  engine::GameObject* goBtnAccept = nullptr;
  engine::GameObject* goBtnConfirm = nullptr;
  engine::GameObject* goIdle = nullptr;
  engine::GameObject* goRewardClaim = nullptr;
  engine::GameObject* goRewardGroup = nullptr;
  engine::Ref<engine::ui::Text> txtRewardQuantity;
  engine::Ref<engine::ui::Text> txtClamiedRewardQuantity;
  engine::Ref<engine::ui::Text> content;
  engine::Ref<engine::ui::RectTransform> rtNpcBody;
  engine::Ref<engine::ui::RectTransform> rtRewardCalimNpcBody;
  // Seconds of one idle sway (a scene setting).
  float fAnimDuration = 0.8f;
  int32_t itemQuantity = 0;
  // Which way the next sway goes; kept across openings.
  bool movementSet = false;
  bool isAccepted = false;
  int32_t swings = 0;  // sways started (for the screen and tests)

  void Show(Callback completeEvent, float duration) override;
  void Hide(Callback completeEvent, float duration) override;
  void ShowRewardText();
  // Shows the popup over 0.3 s.
  void OnClick_Show();
  void OnClick_Hide();
  void OnClick_Accept();
  void Accept();
  // Stops the citizen's idle sway.
  void StopAnim();
  bool idleRunning() const { return idle_; }
  void BuildContent();

 private:
  engine::Routine CoIdle();
  engine::RoutineHandle idleProcess;
  bool idle_ = false;
};

class PopupIdleRewardBonus : public PopupBase {
 public:
  std::function<void()> onClickOk;
  engine::Ref<engine::ui::Text> txtDesc;
  engine::Ref<engine::ui::Text> txtReward;
  engine::GameObject* itemBtnOk = nullptr;
  engine::GameObject* goGetButton = nullptr;
  bool isShowAd = false;
  int32_t reward = 0;

  void SetInfo(int32_t rewardCoin, std::function<void()> okCallback);
  void Show(Callback completeEvent, float duration) override;
  void Hide(Callback completeEvent, float duration) override;
  // The back-stack action: ignored while a show or ad sequence runs (the popup keeps its entry).
  void Close();
  void OnClick_Ok();
  void OnClick_ShowAd();
  bool sequenceRunning() const { return sequence_; }
  void BuildContent();

 private:
  engine::Routine CoSequence(float seconds);
  engine::RoutineHandle cachedProcess;
  bool sequence_ = false;
};
