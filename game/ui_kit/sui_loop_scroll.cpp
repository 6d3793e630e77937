/*
 * Keeps a small set of cells showing a long list by re-binding them as the content moves. Init
 * builds the cells, SetData sizes the content for the items, and UpdateCells turns the content's
 * position into a first data position (TopData), gives each slot its data position
 * (DataIndexOfSlot) and places it (PlaceOf). Scroll events rebind only when the first position
 * changes, while UpdateAll forces it. SortData slides cells between places, handing some over
 * through a parking queue, and then settles with SetData and UpdateAll. The plain list makes one
 * cell per item and refits its content whenever a cell asks for it.
 */
#include "game/ui_kit/sui_loop_scroll.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/ui_kit/ui_build.h"

using engine::Ease;
using engine::Tweens;
using engine::ui::RectTransform;
using engine::ui::UiTweens;

namespace {

// Interfaces such as ISUIScrollItem do not derive from the component class, so each component is
// tried with a dynamic_cast and the first match wins. The pointer stays owned by the object and
// dies with it.
template <class I>
I* FindInterface(engine::GameObject* go) {
  if (!go) return nullptr;
  for (auto& c : go->components())
    if (auto* i = dynamic_cast<I*>(c.get())) return i;
  return nullptr;
}

// C# remainder: the sign of the dividend.
int32_t Mod(int32_t a, int32_t n) { return n == 0 ? 0 : a % n; }

}  // namespace

// ---- recycling list ----

float SUILoopScroll::AxisLength(const RectTransform* rt) const {
  if (!rt) return 0;
  const engine::Vector2 s = rt->rect().size();
  return mIsVertical ? s.y : s.x;
}

void SUILoopScroll::Init() {
  if (mIsInit) return;
  // Set before the checks, so a set-up that fails is not tried again; mCellCount then stays 0 and
  // the loops over slots do nothing.
  mIsInit = true;
  if (!cellTemplate) {
    engine::Debug::LogError("CellTemplate is null.");
    return;
  }
  mRect = uibuild::RectOf(this);
  mScrollRect = GetComponent<engine::ui::ScrollRect>();
  if (!mRect || !mScrollRect || !mScrollRect->content()) {
    engine::Debug::LogError("SUILoopScroll needs a rectangle and a scroll view with a content");
    return;
  }
  mContentRect = mScrollRect->content();
  mScrollRect->onValueChanged.Add(engine::Delegate<engine::Vector2>::Bind(this, &SUILoopScroll::OnScrollPosChanged));
  // Tells OnDestroy that there is a handler to remove; the early returns above leave it false.
  subscribed_ = true;

  RectTransform* content = mContentRect.Get();
  // The first cell serves as the probe for the template's interface and size, and the loop below
  // keeps it as slot 0.
  engine::GameObject* first = cellTemplate.Instantiate(content->transform());
  if (!first || !FindInterface<ISUIScrollItem>(first)) {
    engine::Debug::LogError("CellTemplate is not ISUIScrollItem.");
    if (first) engine::Object::DestroyImmediate(first);
    return;
  }
  mIsVertical = mScrollRect->vertical();
  // The content runs from the top (vertical) or the left (horizontal).
  if (mIsVertical) {
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
  } else {
    content->SetAnchors({0, 0}, {0, 1});
    content->SetPivot({0, 0.5f});
  }
  RectTransform* firstRt = uibuild::RectOf(first);
  // Measured before the loop gives the cell its own anchors and pivot.
  const engine::Vector2 cell = firstRt ? firstRt->rect().size() : engine::Vector2{};
  mCellSize = mIsVertical ? cell.y : cell.x;
  mCacheSpacing = mIsVertical ? spacing.y : spacing.x;
  mCachePadding = static_cast<float>(mIsVertical ? padding.top : padding.left);
  mCachePaddingBoth = static_cast<float>(mIsVertical ? padding.vertical() : padding.horizontal());
  mOriginRectSize = AxisLength(mRect.Get());
  if (isGrid && gridCount < 1) {
    engine::Debug::LogWarning("SUILoopScroll grid of " + std::to_string(gridCount) + " columns: 1 used");
    gridCount = 1;
  }
  if (isGrid) {
    const float across = mIsVertical ? spacing.x : spacing.y;
    mCacheGridCellOtherSize = across + (mIsVertical ? cell.x : cell.y);
    mCacheGridFirstCellOtherPos = -0.5f * (mCacheGridCellOtherSize * static_cast<float>(gridCount - 1) - across);
  }
  // Written as a negated test so that NaN fails too; the row count below divides by this length.
  if (!(mCellSize > 0)) {
    engine::Debug::LogError("CellTemplate has no length along the list.");
    engine::Object::DestroyImmediate(first);
    return;
  }
  // Two rows beyond the whole ones that fit cover those cut off at either edge. A view of 500 with
  // cells of 120 gives 4 + 2 = 6 rows, or 18 cells in a grid of 3.
  const double rows = std::floor(static_cast<double>(mOriginRectSize) / mCellSize) + 2;
  // The cap is applied while the number is still a double, so a tiny cell length cannot overflow
  // the cast.
  mCellCount = static_cast<int32_t>(std::min<double>(rows * Columns(), kMaxCells));
  for (int32_t i = 0; i < mCellCount; ++i) {
    engine::GameObject* go = i == 0 ? first : cellTemplate.Instantiate(content->transform());
    RectTransform* rt = uibuild::RectOf(go);
    ISUIScrollItem* item = FindInterface<ISUIScrollItem>(go);
    if (!rt || !item) {
      engine::Debug::LogError("CellTemplate is not ISUIScrollItem.");
      if (go) engine::Object::DestroyImmediate(go);
      // Keeps the count equal to the length of both cell lists, which the slot loops index without
      // a further check.
      mCellCount = i;
      break;
    }
    go->SetName(go->name() + std::to_string(i));
    go->transform()->SetLocalScale({1, 1, 1});
    if (mIsVertical) {
      rt->SetAnchors({0.5f, 1}, {0.5f, 1});
      rt->SetPivot({0.5f, 1});
    } else {
      rt->SetAnchors({0, 0.5f}, {0, 0.5f});
      rt->SetPivot({0, 0.5f});
    }
    // Both lists are indexed by slot. The Ref here shows whether the cell still exists, and must
    // be tested before the raw pointer in mCellList is used.
    mCellRectList.emplace_back(rt);
    mCellList.push_back(item);
  }
}

void SUILoopScroll::OnDestroy() {
  if (subscribed_ && mScrollRect)
    mScrollRect->onValueChanged.Remove(
        engine::Delegate<engine::Vector2>::Bind(this, &SUILoopScroll::OnScrollPosChanged));
}

float SUILoopScroll::pos() const {
  RectTransform* c = mContentRect.Get();
  if (!c) return 0;
  return mIsVertical ? c->anchoredPosition().y : c->anchoredPosition().x;
}

void SUILoopScroll::SetPos(float value) {
  // The cross axis is reset to 0.
  if (RectTransform* c = mContentRect.Get()) c->SetAnchoredPosition(mIsVertical ? engine::Vector2{0, value} : engine::Vector2{value, 0});
}

int32_t SUILoopScroll::TopData() const {
  RectTransform* c = mContentRect.Get();
  if (!c) return 0;
  const float step = mCellSize + mCacheSpacing;
  const float centre = isCenter ? (mOriginRectSize - mCellSize) / 2 : 0.0f;
  const float amount = mIsVertical ? c->anchoredPosition().y + centre - mCachePadding
                                   : -(c->anchoredPosition().x + centre + mCachePadding);
  if (!(step > 0) || !std::isfinite(amount)) return 0;
  // Truncation goes towards zero, so a pull of less than one row past the start still counts as
  // row 0. With a step of 110, an amount of 250 gives row 2, which is data position 6 in a grid of
  // 3, and -50 gives 0.
  const double rows = std::trunc(static_cast<double>(amount) / step);
  const double top = std::clamp(rows, -1e8, 1e8) * Columns();
  return static_cast<int32_t>(top);
}

int32_t SUILoopScroll::DataIndexOfSlot(int32_t k, int32_t top) const {
  const int32_t n = mCellCount;
  // Data position d lives in slot d % n, so a cell keeps its item until the item leaves the
  // window. With n = 5 and top = 7, slot 2 shows 7, slot 4 shows 9 and slot 0 wraps round to 10. A
  // top of -3 keeps its sign in the remainder, so slot k still gets position k.
  int32_t a = k - Mod(top, n);
  if (a < 0) a += n;
  return top + a;
}

engine::Vector2 SUILoopScroll::PlaceOf(int32_t d) const {
  const int32_t g = Columns();
  // In a grid of 3, position 7 is row 2, column 1. With padding 20 and a step of 110 that row
  // starts at 240, which a vertical list places at y = -240 because its content runs downwards.
  const int32_t row = isGrid ? d / g : d;
  const float main = mCachePadding + (mCellSize + mCacheSpacing) * static_cast<float>(row);
  const float cross = isGrid ? mCacheGridFirstCellOtherPos + mCacheGridCellOtherSize * static_cast<float>(Mod(d, g)) : 0;
  return mIsVertical ? engine::Vector2{cross, -main} : engine::Vector2{main, cross};
}

void SUILoopScroll::UpdateCells(bool force) {
  const int32_t top = TopData();
  // Cells are children of the content and move with it, so nothing needs doing until the first
  // position changes. New data can arrive with the same first position, which is why UpdateAll
  // passes force.
  if (top == mPrevTopData && !force) return;
  const int32_t count = static_cast<int32_t>(mDataList.size());
  for (int32_t k = 0; k < mCellCount; ++k) {
    RectTransform* rt = mCellRectList[static_cast<size_t>(k)].Get();
    if (!rt) continue;
    const int32_t d = DataIndexOfSlot(k, top);
    if (d >= 0 && d < count) {
      rt->SetAnchoredPosition(PlaceOf(d));
      mCellList[static_cast<size_t>(k)]->DisplayItem(mDataList[static_cast<size_t>(d)]);
    } else if (d < 0) {
      // Pulled past the start: the cell waits unbound above the first row.
      rt->SetAnchoredPosition(PlaceOf(d));
    } else if (mIsVertical) {
      // A slot past the last item goes where it would stand one round of cells earlier, above the
      // first shown row. With 6 cells, 10 items and top = 7, slot 4 works out as position 10 and
      // is placed at 4.
      rt->SetAnchoredPosition(PlaceOf(d - mCellCount));
    }
  }
  mPrevTopData = top;
}

float SUILoopScroll::ContentLength() const { return AxisLength(mContentRect.Get()); }

void SUILoopScroll::SetData(const std::vector<ScrollItem>* list) {
  Init();
  cachedChangeDictionary.clear();
  if (!list) {
    engine::Debug::LogError("List is null.");
    return;
  }
  mDataList = *list;
  const int32_t count = static_cast<int32_t>(mDataList.size());
  // Rounds up: 10 items in 3 columns make 9 / 3 + 1 = 4 rows. With cells of 100 and spacing 10,
  // those rows take 400 + 30 plus the padding.
  const int32_t rows = isGrid ? (count - 1) / Columns() + 1 : count;
  float length = mCellSize * static_cast<float>(rows) + mCachePaddingBoth + mCacheSpacing * static_cast<float>(rows - 1);
  // An empty list can come out at zero or below once the spacing is subtracted, so the content
  // keeps a length of at least 1.
  if (!(length > 0)) length = 1;
  if (RectTransform* c = mContentRect.Get())
    c->SetSizeWithCurrentAnchors(mIsVertical ? RectTransform::Axis::Vertical : RectTransform::Axis::Horizontal, length);
  for (int32_t i = 0; i < mCellCount; ++i)
    if (RectTransform* rt = mCellRectList[static_cast<size_t>(i)].Get()) rt->gameObject()->SetActive(i < count);
  // Worked out afresh on each call, so it replaces a value given through SetIsEnableDrag.
  isEnableDrag_ = !(cancelDragIfFits && length <= mOriginRectSize);
  if (mScrollRect) mScrollRect->SetEnabled(isEnableDrag_);
  // The list's own rectangle shrinks to one cell here, while mOriginRectSize keeps the length
  // measured in Init.
  if (isCenter && mRect)
    mRect->SetSizeWithCurrentAnchors(mIsVertical ? RectTransform::Axis::Vertical : RectTransform::Axis::Horizontal,
                                     mCellSize);
}

void SUILoopScroll::UpdateAll() {
  if (!mIsInit) {
    engine::Debug::LogError("Not Init.");
    return;
  }
  UpdateCells(true);
}

void SUILoopScroll::Move(int32_t cellDataIndex, bool isAnim, float duration, float addCellSize,
                         std::function<void()> completeCallback) {
  if (mScrollRect) mScrollRect->StopMovement();
  int32_t row = std::max(cellDataIndex, 0);
  if (isGrid) row /= Columns();
  const float step = mCellSize + mCacheSpacing;
  const float view = AxisLength(mRect.Get());
  // With cells of 100, spacing 10, a view of 500 and row 5, this is 550 - (200 - 10) = 360.
  float target = step * static_cast<float>(row) + addCellSize - ((view - mCellSize) / 2 - mCacheSpacing);
  target = std::min(target, ContentLength() - view);
  // Must follow the upper limit: content shorter than the view makes that limit negative, and the
  // list then rests at 0.
  target = std::max(target, 0.0f);
  RectTransform* c = mContentRect.Get();
  if (c) Tweens::Kill(static_cast<engine::Transform*>(c));
  if (c && isAnim) {
    // Horizontal content moves left, to negative x, as the list advances.
    const float goal = mIsVertical ? target : -target;
    // Copies of finish sit in both the update and the completion callback; sharing this flag lets
    // the caller's callback run only once.
    auto done = std::make_shared<bool>(false);
    auto finish = [done, completeCallback] {
      if (*done) return;
      *done = true;
      if (completeCallback) completeCallback();
    };
    engine::Ref<RectTransform> ref(c);
    const bool vertical = mIsVertical;
    engine::Tween tween = vertical ? UiTweens::AnchorPosY(c, goal, duration) : UiTweens::AnchorPosX(c, goal, duration);
    // The update ends its own tween by its target: a handle to itself held in its own callback
    // would keep the tween alive for ever.
    tween.SetEase(Ease::OutCubic)
        .OnUpdate([ref, goal, vertical, finish] {
          RectTransform* r = ref.Get();
          if (!r) return;
          const float now = vertical ? r->anchoredPosition().y : r->anchoredPosition().x;
          // Within 3 units the tween is cut short and the content set exactly on the goal, so the
          // callback can come before the full duration has passed.
          if (std::fabs(now - goal) > 3) return;
          Tweens::Kill(static_cast<engine::Transform*>(r));
          r->SetAnchoredPosition(vertical ? engine::Vector2{r->anchoredPosition().x, goal}
                                          : engine::Vector2{goal, r->anchoredPosition().y});
          finish();
        })
        .OnComplete(finish);
  } else {
    SetPos(mIsVertical ? target : -target);
    if (completeCallback) completeCallback();
  }
  UpdateAll();
}

ISUIScrollItem* SUILoopScroll::GetCell(int32_t index) const {
  // An empty Ref means the cell is gone, and its raw pointer must not be handed out.
  if (index < 0 || index >= mCellCount || !mCellRectList[static_cast<size_t>(index)]) return nullptr;
  return mCellList[static_cast<size_t>(index)];
}

RectTransform* SUILoopScroll::GetCellRect(int32_t index) const {
  if (index < 0 || index >= mCellCount) return nullptr;
  return mCellRectList[static_cast<size_t>(index)].Get();
}

engine::Vector3 SUILoopScroll::GetCellCenterPos(int32_t index) const {
  RectTransform* rt = GetCellRect(index);
  if (!rt) return {};
  // World units are taken as 100 canvas units each. A vertical cell of 200 with its pivot at the
  // top gives an offset of 0.5 * 2 = 1, so the centre lies 1 below the pivot. The pivot is 0.5
  // across the list, so that axis adds nothing.
  const engine::Vector2 off = (rt->pivot() - engine::Vector2{0.5f, 0.5f}) * (mCellSize / 100.0f);
  return rt->position() - engine::Vector3{off.x, off.y, 0};
}

// The reported position is ignored; TopData reads the content itself.
void SUILoopScroll::OnScrollPosChanged(engine::Vector2 /*position*/) { UpdateCells(false); }

bool SUILoopScroll::OnView(int32_t i) const {
  // True when slot i currently shows data position i, which lets SortData use one number for both.
  // With 6 cells and top = 2, slots 2 to 5 qualify, while slot 0 shows position 6 and does not.
  return i >= 0 && i < mCellCount && DataIndexOfSlot(i, mPrevTopData) == i;
}

void SUILoopScroll::Park(RectTransform* rt, const ScrollItem& item) {
  // Records which item the cell was showing, so that a new sort can restore it; a second parking
  // before the record is cleared logs and keeps the first item.
  if (cachedChangeDictionary.count(rt)) {
    engine::Debug::LogError("연속정보바뀜 x");
  } else {
    cachedChangeDictionary[rt] = item;
  }
  tweenPool.emplace_back(rt);
}

void SUILoopScroll::SortData(const std::vector<ScrollItem>& list, bool animated) {
  if (!mIsInit) {
    SetData(&list);
    UpdateAll();
    return;
  }
  // An inactive list ignores the call entirely, and its data stays in the old order.
  if (!gameObject()->activeInHierarchy()) return;
  // Ends the waits and the final SetData of an earlier sort, which would otherwise bring back its
  // older order.
  StopAllCoroutines();
  StartCoroutine(CoFinishSort(list, animated));

  // Cells parked by an unfinished earlier sort show their recorded item again.
  for (int32_t k = 0; k < mCellCount; ++k) {
    RectTransform* rt = mCellRectList[static_cast<size_t>(k)].Get();
    if (!rt) continue;
    auto it = cachedChangeDictionary.find(rt);
    if (it != cachedChangeDictionary.end()) mCellList[static_cast<size_t>(k)]->DisplayItem(it->second);
  }
  cachedChangeDictionary.clear();

  const std::vector<ScrollItem> old = mDataList;
  for (int32_t i = 0; i < static_cast<int32_t>(old.size()); ++i) {
    // Items are compared by pointer, not content, so an item listed twice resolves to its first
    // place both times.
    auto found = std::find(list.begin(), list.end(), old[static_cast<size_t>(i)]);
    if (found == list.end()) continue;  // an item missing from the new order has no place
    const int32_t j = static_cast<int32_t>(found - list.begin());
    // A cell staying in view slides to its new place, one leaving goes to the parking spot, and an
    // item coming into view waits for a parked cell. An item out of view before and after needs
    // nothing.
    const bool iOn = OnView(i), jOn = OnView(j);
    if (iOn) {
      RectTransform* rt = mCellRectList[static_cast<size_t>(i)].Get();
      if (!rt) continue;
      Tweens::Kill(static_cast<engine::Transform*>(rt));
      if (jOn) {
        if (animated)
          UiTweens::AnchorPos(rt, PlaceOf(j), tweenDuration).SetEase(Ease::InOutSine);
        else
          rt->SetAnchoredPosition(PlaceOf(j));
      } else {
        const ScrollItem item = old[static_cast<size_t>(i)];
        if (animated) {
          engine::Ref<SUILoopScroll> self(this);
          engine::Ref<RectTransform> ref(rt);
          // Leaving takes half the duration and the parked cell's return the other half, so the
          // exchange fits the time CoFinishSort waits. The callback holds Refs because the list or
          // the cell may be destroyed meanwhile.
          UiTweens::AnchorPos(rt, {0, kParkY}, halfTweenDuration())
              .SetEase(Ease::InOutSine)
              .OnComplete([self, ref, item] {
                if (self && ref) self->Park(ref.Get(), item);
              });
        } else {
          rt->SetAnchoredPosition({0, kParkY});
          Park(rt, item);
        }
      }
    } else if (jOn) {
      StartCoroutine(CoWaitParked(j, list[static_cast<size_t>(j)], animated));
    }
  }
}

engine::Routine SUILoopScroll::CoWaitParked(int32_t j, ScrollItem item, bool animated) {
  while (true) {
    while (!tweenPool.empty() && !tweenPool.front()) tweenPool.pop_front();
    if (!tweenPool.empty()) break;
    // Without animation there is no point in waiting: CoFinishSort rebinds all cells on the next
    // frame.
    if (!animated) co_return;
    co_await engine::NextFrame{};
  }
  RectTransform* rt = tweenPool.front().Get();
  tweenPool.pop_front();
  // The queue holds only rectangles, so the slot is looked up to reach the cell's item interface.
  for (int32_t k = 0; k < mCellCount; ++k)
    if (mCellRectList[static_cast<size_t>(k)].Get() == rt) mCellList[static_cast<size_t>(k)]->DisplayItem(item);
  Tweens::Kill(static_cast<engine::Transform*>(rt));
  if (animated)
    UiTweens::AnchorPos(rt, PlaceOf(j), halfTweenDuration());
  else
    rt->SetAnchoredPosition(PlaceOf(j));
}

engine::Routine SUILoopScroll::CoFinishSort(std::vector<ScrollItem> list, bool animated) {
  if (animated)
    co_await engine::WaitForSeconds(tweenDuration);
  else
    co_await engine::NextFrame{};
  // Takes over the new order for good and puts each cell back on the place its slot stands for,
  // whatever the slides left behind. The list is a by-value parameter, so it outlives the caller's
  // copy during the wait.
  SetData(&list);
  UpdateAll();
}

// ---- plain list ----

void UINonLoopScroll::Init(const std::vector<ScrollItem>& list) {
  RectTransform* parent = content ? content.Get() : uibuild::RectOf(this);
  // Made even for an empty list, to check the template; it becomes the first cell, or is destroyed
  // below when there are no items.
  engine::GameObject* probe = cellTemplate ? cellTemplate.Instantiate(parent) : nullptr;
  if (!probe || !FindInterface<INonLoopItem>(probe)) {
    engine::Debug::LogError("Cell Template을 초기화할 수 없습니다");
    if (probe) engine::Object::DestroyImmediate(probe);
    return;
  }
  engine::Ref<UINonLoopScroll> self(this);
  for (size_t i = 0; i < list.size(); ++i) {
    engine::GameObject* go = i == 0 ? probe : cellTemplate.Instantiate(parent);
    INonLoopItem* cell = FindInterface<INonLoopItem>(go);
    if (!cell) {
      if (go) engine::Object::DestroyImmediate(go);
      continue;
    }
    // The cell may keep this action longer than the list lives, so it goes through a Ref and does
    // nothing once the list is gone.
    cell->Init(list[i], [self] {
      if (UINonLoopScroll* s = self.Get()) s->UpdateLayoutGroup();
    });
    itemList.push_back(cell);
    // Pushed together with itemList, as FitContentSize uses this entry to tell whether the raw
    // cell pointer is still usable.
    cellObjects_.emplace_back(go);
  }
  if (list.empty()) engine::Object::DestroyImmediate(probe);
  FitContentSize();
}

void UINonLoopScroll::FitContentSize() {
  float height = 0;
  bool any = false;
  for (size_t i = 0; i < itemList.size(); ++i) {
    if (!cellObjects_[i]) continue;
    RectTransform* body = itemList[i]->getRtBody();
    height += (body ? body->rect().height : 0.0f) + space;
    any = true;
  }
  // Spacing was added after each cell, so the last one is taken off: three cells of 100 with space
  // 10 give 330 - 10 = 320.
  if (any) height -= space;
  height = std::max(height, 0.0f);
  RectTransform* c = content.Get();
  if (!c) return;
  const auto& pad = verticalLayoutGroup ? verticalLayoutGroup->padding() : engine::ui::RectOffset{};
  c->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, height + static_cast<float>(pad.top + pad.bottom));
}

void UINonLoopScroll::UpdateLayoutGroup() {
  // The order matters: pending rebuilds settle the cells' own sizes, the group then lays them out,
  // and only then are the heights summed.
  engine::ui::LayoutRebuilder::RebuildPending();
  if (verticalLayoutGroup) verticalLayoutGroup->SetLayout();
  FitContentSize();
}
