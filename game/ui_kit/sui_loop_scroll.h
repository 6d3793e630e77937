#pragma once
// Scroll lists. SUILoopScroll makes a fixed number of cells once (the view's length in cells plus
// two, times the grid's columns) and re-binds them to data items as the list scrolls, so a list of
// any length costs a handful of cells. UINonLoopScroll is a plain vertical list with one cell per
// item, sized to the sum of its cells' heights. Both run on game time.
//
// Cells are templates whose object carries an ISUIScrollItem (INonLoopItem for the plain list).
// A recycling list's cells are anchored at the content's top centre (vertical) or middle left
// (horizontal) with their pivot on that edge; the list sets this when it makes them.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/template.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

// Marker of a data item a recycling list can show.
class ISUIScrollData {
 public:
  virtual ~ISUIScrollData() = default;
};
using ScrollItem = std::shared_ptr<ISUIScrollData>;

// An item with no content.
class NullScrollData : public ISUIScrollData {};

// A cell component of a recycling list: binds the cell to one item each time it is reused.
class ISUIScrollItem {
 public:
  virtual ~ISUIScrollItem() = default;
  virtual void DisplayItem(const ScrollItem& data) = 0;
};

// A cell of the plain list: its body (read for its height) and its set-up with the item and the
// re-layout action it runs when its own height changes.
class INonLoopItem {
 public:
  virtual ~INonLoopItem() = default;
  virtual engine::ui::RectTransform* getRtBody() = 0;
  virtual void Init(const ScrollItem& data, std::function<void()> relayout) = 0;
};

class SUILoopScroll : public engine::Behaviour {
 public:
  static constexpr float kParkY = -1100.0f;
  static constexpr int32_t kMaxCells = 1000;

  // Editor-authored settings.
  engine::Template cellTemplate;
  engine::ui::RectOffset padding{};
  engine::Vector2 spacing{};
  bool cancelDragIfFits = false;
  bool isGrid = false;
  int32_t gridCount = 1;
  bool isCenter = false;
  float tweenDuration = 0.5f;

  float halfTweenDuration() const { return tweenDuration * 0.5f; }
  engine::ui::RectTransform* rect() const { return mRect.Get(); }
  engine::ui::ScrollRect* scrollRect() const { return mScrollRect.Get(); }
  engine::ui::RectTransform* Content() const { return mContentRect.Get(); }
  bool isEnableDrag() const { return isEnableDrag_; }
  void SetIsEnableDrag(bool v) { isEnableDrag_ = v; }
  // The content's anchored y (vertical) or x (horizontal).
  float pos() const;
  void SetPos(float value);

  // One-time set-up (also run by the first SetData or SortData).
  void Init();
  // Copies the items in, sizes the content, shows one cell per item up to the cell count; callers
  // follow it with UpdateAll. A null list logs and keeps the old items.
  void SetData(const std::vector<ScrollItem>* list);
  void SetData(const std::vector<ScrollItem>& list) { SetData(&list); }
  template <class T>
  void SetData(const std::vector<std::shared_ptr<T>>& list) {
    std::vector<ScrollItem> items(list.begin(), list.end());
    SetData(&items);
  }
  // Redisplays every cell from the current data.
  void UpdateAll();
  // The same items in a new order, with cells sliding to their new rows.
  void SortData(const std::vector<ScrollItem>& list, bool animated);
  // Scrolls so that the item stands in the middle of the view; the callback runs once.
  void Move(int32_t cellDataIndex, bool isAnim, float duration, float addCellSize = 0,
            std::function<void()> completeCallback = nullptr);
  // A cell slot (not a data position); null for a slot out of range.
  ISUIScrollItem* GetCell(int32_t index) const;
  engine::ui::RectTransform* GetCellRect(int32_t index) const;
  // World position of the slot's centre.
  engine::Vector3 GetCellCenterPos(int32_t index) const;
  void OnScrollPosChanged(engine::Vector2 position);

  // Geometry, as the list uses it.
  int32_t cellCount() const { return mCellCount; }
  float cellSize() const { return mCellSize; }
  bool isInit() const { return mIsInit; }
  const std::vector<ScrollItem>& dataList() const { return mDataList; }
  // The data position slot k shows at the given first shown position.
  int32_t DataIndexOfSlot(int32_t k, int32_t top) const;
  // First shown data position of the content's current position.
  int32_t TopData() const;
  // Anchored position of a data position.
  engine::Vector2 PlaceOf(int32_t dataIndex) const;
  float ContentLength() const;

  void OnDestroy() override;

 private:
  void UpdateCells(bool force);
  bool OnView(int32_t i) const;
  void Park(engine::ui::RectTransform* rt, const ScrollItem& item);
  engine::Routine CoFinishSort(std::vector<ScrollItem> list, bool animated);
  engine::Routine CoWaitParked(int32_t j, ScrollItem item, bool animated);
  float AxisLength(const engine::ui::RectTransform* rt) const;
  int32_t Columns() const { return isGrid ? gridCount : 1; }

  bool mIsInit = false;
  bool mIsVertical = true;
  engine::Ref<engine::ui::RectTransform> mRect;
  engine::Ref<engine::ui::ScrollRect> mScrollRect;
  engine::Ref<engine::ui::RectTransform> mContentRect;
  float mCellSize = 0;
  int32_t mCellCount = 0;
  float mCacheSpacing = 0;
  float mCachePadding = 0;
  float mCachePaddingBoth = 0;
  float mCacheGridCellOtherSize = 0;
  float mCacheGridFirstCellOtherPos = 0;
  int32_t mPrevTopData = 0;
  float mOriginRectSize = 0;
  std::vector<ISUIScrollItem*> mCellList;
  std::vector<engine::Ref<engine::ui::RectTransform>> mCellRectList;
  std::vector<ScrollItem> mDataList;
  std::deque<engine::Ref<engine::ui::RectTransform>> tweenPool;
  std::map<const engine::ui::RectTransform*, ScrollItem> cachedChangeDictionary;
  bool isEnableDrag_ = true;
  bool subscribed_ = false;
};

class UINonLoopScroll : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::VerticalLayoutGroup> verticalLayoutGroup;
  engine::Template cellTemplate;
  engine::Ref<engine::ui::RectTransform> content;
  float space = 0;
  std::vector<INonLoopItem*> itemList;

  // One cell per item, in order, each given the item and UpdateLayoutGroup as its re-layout action.
  void Init(const std::vector<ScrollItem>& list);
  void FitContentSize();
  void UpdateLayoutGroup();

 private:
  std::vector<engine::Ref<engine::GameObject>> cellObjects_;  // parallel to itemList
};
