#pragma once
// Stage selection: the snapping carousel of stage cards and the popup around it, where the player
// picks a stage, sees its waves, level and difficulty against the current deck, switches the deck
// preset and starts the battle through the lobby's launcher. Opening it unlocks, one after the
// other, every locked stage whose required stage has been cleared.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/action.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_rect.h"
#include "game/lobby/entry_popup_frame.h"

class UIItemStageInfo;
class UserStageData;

namespace stageselect {
// The snap point of card i of n: i / (n - 1); a single card's only point is 0.
float SnapPoint(int32_t i, int32_t n);
// The index of the smallest |points[i] - f|, the lower index on a tie; 0 for no points.
int32_t FindNearest(float f, const std::vector<float>& points);
// Where a release lands: the position less 2 x velocity x deceleration rate / content width.
float ProjectRelease(float position, float velocityX, float decelerationRate, float contentWidth);
// The frame of the description reveal at character k of the description (UTF-16 length L): the
// text with its "</color>" end, a clear colour opened at k + 1 and closed there, and the faint
// colour opened at k - 1.
std::string RevealFrame(const std::string& description, int32_t k);
// The description's length in UTF-16 units (a bad UTF-8 byte counts as one).
int32_t Utf16Length(const std::string& text);
}  // namespace stageselect

class UIStageSlider : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::ScrollRect> scrollRect;
  std::vector<engine::Ref<UIItemStageInfo>> itemList;
  int32_t itemCount = 0;
  std::vector<float> itemPoints;
  float snapSensitivity = 50.0f;
  float targetPos = 0.0f;
  engine::Action<int32_t> onIndexChanged;
  std::function<void(UserStageData*)> onFocusEvent;

  int32_t currentItemIndex() const { return currentItemIndex_; }
  bool isInit() const { return init_; }

  void Init(int32_t startIndex);
  void OnValueChanged(engine::Vector2 position);
  void Move(int32_t index);
  static int32_t FindNearest(float f, const std::vector<float>& points) { return stageselect::FindNearest(f, points); }
  void OnDrag_Start();
  void OnDrag_End();
  void Refresh();
  UIItemStageInfo* GetCurrentItem() const;
  void UpdateCurrentPanel();
  void Update() override;

 private:
  UserStageData* StageAt(int32_t i) const;
  int32_t currentItemIndex_ = -1;
  bool init_ = false;
};

// Hands the carousel's drag begin and end to the slider (which is disabled at rest).
class UIStageSliderDrag : public engine::Behaviour,
                          public engine::ui::IBeginDragHandler,
                          public engine::ui::IEndDragHandler {
 public:
  engine::Ref<UIStageSlider> slider;
  void OnBeginDrag(engine::ui::PointerEventData& e) override;
  void OnEndDrag(engine::ui::PointerEventData& e) override;
};

class PopupBattlefield : public EntryPopupFrame {
 public:
  engine::Ref<engine::ui::RectTransform> rtInfo;
  engine::Ref<engine::ui::RectTransform> rtArrowNext;
  engine::Ref<engine::ui::RectTransform> rtArrowPrev;
  engine::Ref<engine::ui::Text> txtName;
  engine::Ref<engine::ui::Text> txtDesc;
  engine::Ref<engine::ui::Text> txtWave;
  engine::Ref<engine::ui::Text> txtLevel;
  engine::Ref<engine::ui::Text> txtDifficulty;
  engine::Ref<UIStageSlider> stageSlider;
  engine::Ref<engine::ui::Image> imgPattern;
  engine::Ref<engine::ui::Image> imgStageBg;
  engine::Ref<engine::ui::Image> imgTitleBg;
  engine::Ref<engine::ui::Image> imgGra;
  engine::Ref<engine::GameObject> goLevelBadge;
  engine::Ref<engine::GameObject> goLevelBadgeMax;
  engine::Ref<engine::ui::CanvasGroup> nextStageGroup;
  engine::Ref<engine::ui::CanvasGroup> prevStageGroup;
  engine::Ref<engine::GameObject> goRewardNotiLeft;
  engine::Ref<engine::GameObject> goRewardNotiRight;

  UserStageData* cachedData = nullptr;
  int32_t targetFocusStage = -1;
  bool isFocusRewardStage = false;
  engine::RoutineHandle descUpdate;
  engine::RoutineHandle checkUnlockStageProcess;

  // `mInit` (the frame's) tells that the carousel's events are wired.
  void Init() override;
  // The deck's slots, then the focused stage, whose difficulty depends on the deck.
  void SetDeck() override;
  void SetInfo(UserStageData* stage);
  void CheckUnlockStage();
  void StartStageDescUpdate();
  void UpdateArrowButtons(int32_t index);
  int32_t SearchRewardStage(bool isLeft) const;
  void SetFocus(int32_t index) { targetFocusStage = index; }
  void ShowRewardStage() { isFocusRewardStage = true; }
  void OnClick_NextStage();
  void OnClick_PrevStage();
  void OnPointerDown_NextStage();
  void OnPointerDown_PrevStage();
  void OnPointerUp_NextStage();
  void OnPointerUp_PrevStage();
  void OnClick_Start();
  void OnClick_LeftReward();
  void OnClick_RightReward();

  bool isUnlockRunning() const { return unlockRunning_; }

  // The popup's root and component; its widgets come at the first show (BuildContent).
  static PopupBattlefield* Build(engine::Transform* parent);

 protected:
  void BuildContent() override;

 private:
  // Draws the stage into the info panel (SetInfo without its guards).
  void DrawInfo(UserStageData* stage);
  engine::Routine CoCheckUnlockStageProcess();
  engine::Routine CoDescUpdate(std::string description);
  // The unlock routine runs (until it hands the focus back).
  bool unlockRunning_ = false;
};
