#pragma once
// The cells of the season path popup: a reward row with a normal and a premium button per level,
// and a mission with its progress, claim and gem quick complete.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/data/enums.h"
#include "game/framework/assets.h"

class RewardDataRow;
class SeasonEventPathDataRow;
class UserSeasonEventMissionData;

class UIItemPathRewardBtn : public engine::Behaviour {
 public:
  enum class State : int32_t { Lock = 0, Rewardable = 1, Rewarded = 2 };
  // The look of one state.
  struct StatePreset {
    engine::Color bg = engine::Color::white();
    engine::Color inner = engine::Color::white();
    engine::Color reward = engine::Color::white();
    engine::Color light = engine::Color::white();
    bool activeInner = false;
    bool activeLight = false;
  };

  engine::Ref<engine::ui::RectTransform> rtBody;
  engine::Ref<engine::ui::RectTransform> rtReward;  // the picture's part that pulses
  engine::Ref<engine::ui::Image> imgReward;
  engine::Ref<engine::ui::Image> imgBg;
  engine::Ref<engine::ui::Image> imgBgInner;
  engine::Ref<engine::ui::Image> imgGradation;
  engine::Ref<engine::ui::Text> txtValue;
  engine::Ref<engine::ui::Text> txtName;  // the reward's name, for a reader of the screen
  engine::GameObject* goLock = nullptr;
  engine::GameObject* goCheck = nullptr;
  engine::GameObject* goLight = nullptr;
  bool isPremiumReward = false;
  // One preset per state, by the state's value.
  std::vector<StatePreset> statePresetList;
  State state = State::Lock;
  bool pulsing = false;

  void SetRewardInfo(int32_t rewardId, int32_t value);
  void SetRewardInfo(const RewardDataRow* row, int32_t value);
  void SetState(State s);
  void SetPreset(const StatePreset& preset);

  // The looks of the three states on a normal or a premium button.
  static std::vector<StatePreset> DefaultPresets(bool premium);
};

class CellPathReward : public engine::Behaviour {
 public:
  static inline std::function<void()> onUpdatePath;
  static inline std::function<void(engine::Vector3, const RewardDataRow*)> onClickReward;

  engine::Ref<UIItemPathRewardBtn> rewardPremium;
  engine::Ref<UIItemPathRewardBtn> rewardNormal;
  engine::Ref<engine::ui::RectTransform> rtBody;
  engine::Ref<engine::ui::Image> imgLevelIcon;
  engine::Ref<engine::ui::Text> txtLevel;
  const SeasonEventPathDataRow* cachedData = nullptr;

  int32_t level() const;
  void DisplayItem(const SeasonEventPathDataRow* data);
  void UpdateInfo();
  bool CheckUnlock() const;
  bool CheckRewardable(SeasonEventUserType type) const;
  // The claim of one track; false when refused (toast 1486 or 1487) or when it did not go ahead.
  bool GetReward(SeasonEventUserType type);
  // What a reward holds, at a world position: the equipment or commander popup, or the chest's
  // contents bubble.
  void ShowContent(engine::Vector3 pos, int32_t rewardId);
  void OnClick_GetRewardNormal() { GetReward(SeasonEventUserType::Normal); }
  void OnClick_GetRewardPremium() { GetReward(SeasonEventUserType::Premium); }
};

class CellPathMission : public engine::Behaviour {
 public:
  // A mission's style: entry 0 for premium missions, 1 for the others.
  struct DecoInfo {
    engine::Color bg = engine::Color::white();
    engine::Color titleBg = engine::Color::white();
    engine::Color reward = engine::Color::white();
    engine::Color descText = engine::Color::white();
    MaterialType ribbon = MaterialType::Default;
    bool activeLight = false;
  };
  static inline std::function<void(engine::Vector3)> onMissionComplete;

  engine::Ref<engine::ui::RectTransform> rtBody;
  engine::Ref<engine::ui::RectTransform> rtFill;
  engine::Ref<engine::ui::RectTransform> rtFillBg;
  engine::Ref<engine::ui::Text> txtRate;
  engine::Ref<engine::ui::Text> txtTitle;
  engine::Ref<engine::ui::Text> txtDesc;
  engine::Ref<engine::ui::Text> txtRewardValue;
  engine::Ref<engine::ui::Text> txtRewardValue2;
  engine::Ref<engine::ui::Image> imgBg;
  engine::Ref<engine::ui::Image> imgRewardBg;
  engine::Ref<engine::ui::Image> imgProgressBg;
  engine::Ref<engine::ui::Image> imgRibbon;
  engine::Ref<engine::ui::Image> imgProgressCover;
  engine::Ref<engine::ui::Image> imgLight;
  engine::GameObject* goLock = nullptr;
  engine::GameObject* goReward = nullptr;
  engine::GameObject* goItems = nullptr;
  engine::GameObject* goClear = nullptr;
  std::vector<DecoInfo> decoInfoList;
  UserSeasonEventMissionData* cachedData = nullptr;
  // The style applied by the last binding (0 premium, 1 normal).
  int32_t style = 1;

  void DisplayItem(UserSeasonEventMissionData* data);
  void UpdateInfo();
  void SetProgress(int32_t current, int32_t goal);
  // The flash: the light shows in orange and fades out (real time).
  void SetLight();
  // Takes the mission's reward; false (and no token flies) when it was already taken.
  bool Complete();
  void OnClick_Clear();
  // Opens the gem quick complete; refused, spending nothing, on a locked or rewarded mission.
  bool OnClick_QuickComp();

  // The two styles of the popup.
  static std::vector<DecoInfo> DefaultDecoInfo();
};
