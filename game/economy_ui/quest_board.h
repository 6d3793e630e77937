#pragma once
// The quest board: three quest slots (claim, reroll by ad, a 12-hour refill after a claim) and the
// quest-progress bar with its milestone rewards.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/graphic.h"
#include "game/data/enums.h"
#include "game/player/profile_enums.h"
#include "game/ui_kit/popup_base.h"
#include "game/ui_kit/build_once.h"

class UserQuestData;

class UIItemQuest : public engine::Behaviour {
 public:
  std::vector<engine::GameObject*> objGroups;  // 0 a quest, 1 the waiting scout
  engine::Ref<engine::ui::Text> txtQuestTitle;
  engine::Ref<engine::ui::Text> txtQuestDesc;
  engine::Ref<engine::ui::Text> txtQuestProgress;
  engine::Ref<engine::ui::Text> txtQuestReward1;
  engine::Ref<engine::ui::Text> txtQuestReward2;
  engine::Ref<engine::ui::Text> txtRewardTitle;
  engine::Ref<engine::ui::Text> txtRemainTime;
  engine::Ref<engine::ui::Image> imgLight;
  engine::GameObject* goClearGroup = nullptr;
  engine::GameObject* goLight = nullptr;
  UserQuestData* cachedData = nullptr;
  int32_t slotIndex = 0;

  void SetData(UserQuestData* data);
  void UpdateInfo();
  void Accept();
  void SetGroup(int32_t index);
  void SetLight();
  void LoadProcess();
  // Accepts a quest only once the slot's refill wait is over.
  void OnClick_Accept();
  void OnClick_Reward();
  void OnClick_Reset();

 private:
  engine::Routine CoLoad();
  engine::RoutineHandle loadProcess;
};

class UIItemQuestProgressReward : public engine::Behaviour {
 public:
  static inline std::function<void(int32_t)> onClickProgressReward;

  engine::Ref<engine::ui::RectTransform> rtBody;
  engine::Ref<engine::ui::RectTransform> rtReward;
  engine::Ref<engine::ui::Text> txtGoalValue;
  engine::Ref<engine::ui::Image> imgBg;
  engine::Ref<engine::ui::Image> imgIcon;
  engine::GameObject* goLight = nullptr;
  int32_t index = 0;
  QuestProgressRewardState state = QuestProgressRewardState::Default;

  // The reward's icon and its amount.
  void SetData(int32_t rewardId, int32_t amount);
  void SetState(QuestProgressRewardState s);
  void OnClick_Reward();
};

class PopupQuest : public PopupBase {
 public:
  std::vector<engine::Ref<UIItemQuest>> itemQuestList;
  std::vector<engine::Ref<UIItemQuestProgressReward>> itemProgressRewardList;
  engine::Ref<engine::ui::RectTransform> rtProgressFill;
  engine::Ref<engine::ui::RectTransform> rtProgressScoreIcon;
  engine::Ref<engine::ui::Text> progressText;
  // The milestone description bubble, its inner content and its text.
  engine::Ref<engine::ui::RectTransform> rtProgressRewardGroup;
  engine::Ref<engine::ui::RectTransform> rtProgressRewardContent;
  engine::Ref<engine::ui::Text> txtProgressRewardDesc;
  bool mInit = false;
  // The fill width the last redraw aims at.
  float fillWidth = 0;

  void Show(Callback completeEvent, float duration) override;
  void Hide(Callback completeEvent, float duration) override;
  void Init();
  void SetData() { UpdateInfo(0); }
  void UpdateInfo(float duration);
  void ProgressScoreIconImpact();
  void OnClickProgressReward(int32_t index);
  // The bubble pops in over milestone `index` with its reward's name, kept inside the bar by
  // shifting its content, and pops out 1.6 s later.
  void ShowProgressRewardDesc(int32_t index);
  void OnClick_Close();

  void Update() override;
  // The board's widgets, made at its first show; once.
  void BuildContent() { content_.Build(gameObject(), [this] { MakeContent(); }); }

 private:
  void MakeContent();
  uibuild::ContentOnce content_;
};
