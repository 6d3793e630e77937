#pragma once
// The season path: its popup (reward track and missions, whose cells are in season_path_cells.h;
// the level bar, the three-phase countdown and the gem quick completes), the premium pass offer and
// the town's season-path icon.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "game/data/enums.h"
#include "game/economy_ui/economy_rules.h"
#include "game/ui_kit/popup_base.h"

class CellPathMission;
class CellPathReward;
class RewardDataRow;
class UIItemContentDesc;
class SeasonEventScheduleData;
class ShopDataRow;
class UserSeasonEventPathData;

class UIItemPathProgress : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Text> txtXp;
  engine::Ref<engine::ui::Text> txtLevel;
  int32_t cachedLevel = 0;
  float cachedCurVal = 0;
  float cachedMaxVal = 0;
  int32_t levelUps = 0;  // LevelUp plays counted (for the screen and tests)

  void Set(bool isAnim);
  void UpdateInfo();
  void UpdateInfo(float value, float requirement, int32_t level);
  void LevelUp();

 private:
  engine::Routine CoAnim();
  engine::RoutineHandle process_;
};

class UIItemPremiumPassBtn : public engine::Behaviour {
 public:
  engine::GameObject* goPremiumPathArrow = nullptr;
  engine::GameObject* goPremiumPurchase = nullptr;
  engine::GameObject* goPremiumActive = nullptr;
  engine::GameObject* goEffectGroup = nullptr;
  engine::Ref<engine::ui::RectTransform> rtLineLight;
  engine::Ref<engine::ui::RectTransform> rtStartLight;
  engine::Ref<engine::ui::Text> txtPrice;
  float startPos = -250;
  float endPos = -250;
  float crossScale = 0.3f;
  float lineMoveDuration = 0.5f;
  float crossScaleDuration = 0.5f;
  int32_t shines = 0;  // shines started (for the screen and tests)

  void UpdateInfo(bool isPremium, bool showArrow);
  void SetPrice(const std::string& text);
  // Restarts the shine: the line light sweeps across, then the star light swells and shrinks.
  void Effect();
  bool shining() const { return shining_; }

 private:
  engine::Routine CoEffect();
  engine::RoutineHandle effectProcess_;
  bool shining_ = false;
};

// A tab button of the season path popup, with its badge.
class UIItemPathBtn : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::RectTransform> rtPivot;
  engine::Ref<engine::ui::Image> imgBg;
  engine::Ref<engine::ui::Image> imgFill;
  engine::GameObject* goNoti = nullptr;
  engine::Ref<engine::ui::Text> txtNotiCount;
  bool isOn = false;

  void On();
  void Off();
  void OnPress();
  void OnRelease();
  void SetNoti(int32_t count);
};

// The bubble pointing at the premium reward of the next milestone level.
class UIItemSeasonEventPathNextReward : public engine::Behaviour {
 public:
  static constexpr float defaultSize = 0.5f;
  static constexpr float chestSize = 0.25f;
  engine::GameObject* goSpeach = nullptr;
  engine::Ref<engine::ui::RectTransform> rtPivot;
  engine::Ref<engine::ui::Image> imgReward;
  engine::Ref<engine::ui::Text> txtName;
  const RewardDataRow* cachedData = nullptr;
  int32_t entrances = 0;  // entrances played (for the screen and tests)

  // Plays the entrance for a reward it does not show yet.
  void Show(const RewardDataRow* row);
  // Plays the exit when it shows a reward.
  void Hide();
  void SetRewardInfo(const RewardDataRow* row);
  void SetVisible(bool isShow);
};

// The divider under the current level on the reward track, with the level's gem quick complete;
// at the top level it shows its complete look instead. The gradations are its children.
class UIItemSeasonEventPathDivision : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::RectTransform> rtBody;
  engine::Ref<engine::ui::RectTransform> rtGradationPremium;
  engine::Ref<engine::ui::RectTransform> rtGradationNormal;
  engine::Ref<engine::ui::Text> txtPrice;
  engine::GameObject* goSkip = nullptr;
  engine::GameObject* goComplete = nullptr;

  // To the height on the track, over `duration` (in-out-cubic, real time) or at once.
  void SetPos(float height, float duration);
  void SetComplete(bool isComplete);
  void SetPrice(int32_t price);
};

class PopupSeasonEventPath : public PopupBase {
 public:
  enum class Menu : int32_t { Reward = 0, Mission = 1 };
  static constexpr float cellHeight = 220;
  static constexpr float offset = 110;
  // A mission cell's height and its place below the mission list's top.
  static constexpr float missionCellHeight = 84;
  static constexpr float MissionCellPos(int32_t i) { return -(static_cast<float>(i) + 0.5f) * missionCellHeight; }

  engine::Ref<engine::ui::Text> txtEventTime;
  engine::Ref<engine::ui::Text> txtTitle;
  engine::Ref<engine::ui::Text> txtSubTitle;
  engine::Ref<engine::ui::Text> txtMissionDesc;
  engine::Ref<engine::ui::Text> txtNextReward;
  engine::GameObject* goRewardMenu = nullptr;
  engine::GameObject* goMissionMenu = nullptr;
  // The reward track's scroll view and its content (rows hang from the content's top).
  engine::Ref<engine::ui::ScrollRect> scrollRectReward;
  engine::Ref<UIItemSeasonEventPathDivision> division;
  engine::Ref<UIItemPathProgress> progress;
  engine::Ref<UIItemPremiumPassBtn> premiumBtn;
  engine::Ref<UIItemPathBtn> btnReward;
  engine::Ref<UIItemPathBtn> btnMission;
  engine::Ref<UIItemSeasonEventPathNextReward> nextReward;
  engine::Ref<UIItemContentDesc> contentDesc;
  std::vector<engine::Ref<CellPathReward>> rewardCells;
  std::vector<engine::Ref<CellPathMission>> missionCells;
  Menu currentMenu = Menu::Reward;
  economy_rules::SeasonPhase phase = economy_rules::SeasonPhase::NotStarted;
  int32_t nextRewardLevel = 0;
  // The reward row to focus at the next show; -1 none.
  int32_t cachedFocusIdx = -1;
  // The path level at which the track was last scrolled; -1 before the first.
  int32_t cachedPathLevel = -1;
  bool mInit = false;

  UserSeasonEventPathData* eventData() const;
  int32_t currentPathLevel() const;
  int32_t currentPathQuickCompletePrice() const;

  void Show(Callback completeEvent, float duration) override;
  void Hide(Callback completeEvent, float duration) override;
  void UpdateInfo();
  void UpdateXpProgress(bool isAnim);
  void UpdateMission(bool isAnim = false);
  // Redraws the rows; when the path level changed since the last move or a focus is asked for,
  // moves the divider under the level and scrolls the row `focusIdx` (or the next level's) into
  // the middle.
  void UpdateReward(bool isAnim, int32_t focusIdx);
  // The row to focus at the next show.
  void SetFocus(int32_t idx) { cachedFocusIdx = idx; }
  // A row's middle, in units below the track's top.
  static float GetRewardCellPos(int32_t level) { return static_cast<float>(level) * cellHeight + offset; }
  // The track's scroll position: how far the content is scrolled down, and the view's height.
  float RewardScrollPos() const;
  float RewardViewHeight() const;
  void OnValueChanged_RewardScroll(engine::Vector2 pos);
  void UpdateNextReward();
  void UpdateNextReward(float viewBottom);
  // The milestone the bubble points at, by the lower edge of the view.
  int32_t GetNextRewardId() const;
  int32_t GetNextRewardId(float viewBottom) const;
  void MissionCompleteCallback(engine::Vector3 pos);
  // The chest contents bubble at a world position.
  void ShowContent(engine::Vector3 pos, const RewardDataRow* row);
  void OnClick_NextReward();
  void OnClick_PremiumPath();
  void OnClick_RewardMenu();
  void OnClick_MissionMenu();
  void OnClick_Close();
  void OnClick_QuickComp();
  // One countdown step at the server clock (also what the routine runs once a second).
  void TickCountdown();
  // The popup's layout, made at its first show (later calls do nothing).
  void BuildContent();
  void Update() override;

 private:
  void ScrollRewardTo(float pos, bool isAnim);
  bool built_ = false;
  float lastScrollPos_ = 0;
  engine::Routine CoCountdown();
  engine::RoutineHandle process_;
};

class PopupPremiumPath : public PopupBase {
 public:
  static constexpr int32_t product_pass_id = 34;
  static inline std::function<void(const ShopDataRow*, std::function<void()>)> onPurchase;

  engine::Ref<engine::ui::Text> txtEventTime;
  engine::Ref<engine::ui::Text> txtBonusStep;
  engine::Ref<engine::ui::Text> txtValue;
  engine::Ref<UIItemPremiumPassBtn> premiumBtn;

  bool isAlreadyPremium() const;
  void Show(Callback completeEvent, float duration) override;
  void Hide(Callback completeEvent, float duration) override;
  void UpdateInfo();
  // Buys the pass; false when refused (already owned, no current path, event over).
  bool OnClick_Purchase();
  void OnClick_Close();
  void Awake() override;
  void BuildContent();
};

class UIItemSeasonPathIcon : public engine::Behaviour {
 public:
  engine::GameObject* goNoti = nullptr;
  engine::GameObject* goLight = nullptr;
  engine::Ref<engine::ui::Text> txtNotiCount;
  engine::Ref<engine::ui::Text> txtEventTime;
  engine::Ref<engine::ui::RectTransform> rtPivot;
  bool isShow = false;
  bool mInit = false;

  void SetInfo();
  void SetNoti(int32_t count);
  void OnClick();
  // The pivot grows from 0 to 1 over 0.3 s; the countdown restarts.
  void Show();
  // Animated: shrinks over 0.3 s, then deactivates; otherwise at once.
  void Hide(bool isAnim);
  // A season token landing on the icon: a bounce, while shown.
  void Impact();
  void Init();
  void Tick();
  void Update() override;

 private:
  bool ended_ = false;    // the path was ended from here
  bool checked_ = false;  // the current entry was checked for delivery
};

// The phase of a schedule entry at the server clock, with its seconds left.
economy_rules::SeasonPhase SeasonPhaseOf(const SeasonEventScheduleData* entry, int32_t* remain = nullptr);
