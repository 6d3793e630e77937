#pragma once
// The lobby pager and the drag router between a page's vertical list and the pager.
//
// PanelSlider lays the tab pages side by side on one horizontal scroll view, snaps to the nearest
// page after a flick (or to a page asked for), tells the lobby which page is in front, and keeps
// only the focused page active at rest (the focused page and its neighbours while moving; the
// opening jump to the starting page wakes that page alone).
// UIScrollDispenser sits on a page's vertical list and hands each drag either to that list or to
// the pager, whichever direction the finger first moves more than 10 pixels.
#include <cstdint>
#include <vector>

#include "engine/action.h"
#include "engine/object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/scroll_rect.h"

class PanelBase;

enum class ScrollDirection : int32_t { None = 0, Horizontal = 1, Vertical = 2 };

class UIScrollDispenser : public engine::Behaviour,
                          public engine::ui::IBeginDragHandler,
                          public engine::ui::IDragHandler,
                          public engine::ui::IEndDragHandler {
 public:
  static constexpr float MIN_DRAG_DISTANCE = 10.0f;

  // Shared by every router: the pager that set itself up last hears every drag start and end.
  static inline engine::Action<> onDragStart;
  static inline engine::Action<> onDragEnd;

  engine::Ref<engine::ui::ScrollRect> horizontalScrollRect;
  engine::Ref<engine::ui::ScrollRect> verticalScrollRect;
  engine::Vector2 cachedTouchPos{};
  ScrollDirection direction = ScrollDirection::None;
  bool isEnable = true;

  void SetScrollRect(engine::ui::ScrollRect* horizontal, engine::ui::ScrollRect* vertical);
  // Stores the flag and turns both scroll views on or off.
  void SetEnable(bool enable);

  void OnBeginDrag(engine::ui::PointerEventData& e) override;
  void OnDrag(engine::ui::PointerEventData& e) override;
  void OnEndDrag(engine::ui::PointerEventData& e) override;

 private:
  // The vertical list hears the event system itself when it sits on this object.
  bool VerticalIsHere() const;
  void SetViews(bool on);
};

class PanelSlider : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::ScrollRect> scrollRect;
  std::vector<engine::Ref<PanelBase>> itemList;
  int32_t itemCount = 0;
  std::vector<float> itemPoints;
  float snapSensitivity = 50.0f;
  float targetPos = 0.0f;
  // A flick ended: the page nearest to where it will stop.
  engine::Action<int32_t> onIndexChanged;
  // The horizontal normalised position, whenever the pager moves.
  engine::Action<float> onValueChanged;

  int32_t currentItemIndex() const { return currentItemIndex_; }
  bool isSnapping() const { return snapping_; }
  bool isInit() const { return init_; }

  void Init(int32_t startIndex);
  void Move(int32_t index);
  void OnValueChanged(engine::Vector2 position);
  void OnDrag_Start();
  void OnDrag_End();
  void Refresh();
  // The index of the nearest value; the lower index on a tie; -1 for an empty list.
  static int32_t FindNearest(float f, const std::vector<float>& points);
  void ActiveOnlyFocusPanel();
  void ActiveWithSidePanel();
  // The focused page's UpdateActive.
  void UpdateCurrentPanel();
  PanelBase* GetCurrentPanel() const;

  void Update() override;
  void OnDestroy() override;

 private:
  int32_t currentItemIndex_ = -1;
  bool snapping_ = false;
  bool init_ = false;
  bool opening_ = false;
};
