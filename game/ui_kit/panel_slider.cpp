/*
 * Routes drags between a page's list and the pager, and scrolls the pager to a page. A router
 * waits for the finger to show a direction, then feeds one scroll view and switches the other off
 * until the drag ends. Its shared start and end hooks tell the pager when to stop snapping and
 * when to choose a target. From then on Update closes the gap frame by frame, and each change of
 * the nearest page decides which pages are awake. The pager's Init must run before drags or Move
 * have an effect.
 */
#include "game/ui_kit/panel_slider.h"

#include <algorithm>
#include <cmath>

#include "engine/time.h"
#include "engine/tween/tween.h"
#include "game/ui_kit/panel_base.h"

namespace ui = engine::ui;

// ---- UIScrollDispenser ----

void UIScrollDispenser::SetScrollRect(ui::ScrollRect* horizontal, ui::ScrollRect* vertical) {
  horizontalScrollRect = horizontal;
  verticalScrollRect = vertical;
}

void UIScrollDispenser::SetViews(bool on) {
  if (ui::ScrollRect* h = horizontalScrollRect.Get()) h->SetEnabled(on);
  if (ui::ScrollRect* v = verticalScrollRect.Get()) v->SetEnabled(on);
}

void UIScrollDispenser::SetEnable(bool enable) {
  isEnable = enable;
  SetViews(enable);
}

// Such a list already gets the drag events directly, so forwarding them as well would make it
// handle each one twice.
bool UIScrollDispenser::VerticalIsHere() const {
  const ui::ScrollRect* v = verticalScrollRect.Get();
  return v && v->gameObject() == gameObject();
}

void UIScrollDispenser::OnBeginDrag(ui::PointerEventData& e) {
  direction = ScrollDirection::None;
  cachedTouchPos = e.position;
  // The previous drag may have left one view switched off; both must be on again before a
  // direction is chosen. A disabled router leaves them alone.
  if (isEnable) SetViews(true);
  if (ui::ScrollRect* v = verticalScrollRect.Get()) {
    // A scripted scroll of the list would fight the finger, so touching the list stops it.
    if (ui::RectTransform* content = v->content()) engine::Tweens::Kill(static_cast<engine::Transform*>(content));
  }
}

void UIScrollDispenser::OnDrag(ui::PointerEventData& e) {
  ui::ScrollRect* h = horizontalScrollRect.Get();
  ui::ScrollRect* v = verticalScrollRect.Get();
  switch (direction) {
    case ScrollDirection::None: {
      const float dx = std::fabs(e.position.x - cachedTouchPos.x);
      const float dy = std::fabs(e.position.y - cachedTouchPos.y);
      // The vertical test comes first and wins when both limits are passed in one event: a jump of
      // 30 across and 11 down scrolls the list. A movement of exactly 10 does not count yet.
      if (dy > MIN_DRAG_DISTANCE) {
        if (v && v->enabled() && !VerticalIsHere()) v->OnBeginDrag(e);
        if (h && h->enabled()) {
          // The pager's drag is closed before it is switched off, so it isn't left holding an
          // unfinished one.
          h->OnEndDrag(e);
          h->SetEnabled(false);
        }
        direction = ScrollDirection::Vertical;
      } else if (dx > MIN_DRAG_DISTANCE) {
        if (h && h->enabled()) h->OnBeginDrag(e);
        if (v && v->enabled()) {
          // A list on this same object has already begun its own drag through the event system, so
          // it has to be ended here before the pager takes over.
          v->OnEndDrag(e);
          v->SetEnabled(false);
        }
        direction = ScrollDirection::Horizontal;
        // Raised only once a drag turns out to be horizontal, so scrolling a list does not wake
        // the neighbouring pages.
        onDragStart.Invoke();
      }
      break;
    }
    case ScrollDirection::Horizontal:
      if (h && h->enabled()) h->OnDrag(e);
      break;
    case ScrollDirection::Vertical:
      if (v && v->enabled() && !VerticalIsHere()) v->OnDrag(e);
      break;
  }
}

void UIScrollDispenser::OnEndDrag(ui::PointerEventData& e) {
  ui::ScrollRect* h = horizontalScrollRect.Get();
  ui::ScrollRect* v = verticalScrollRect.Get();
  // Whichever view was switched off during the drag comes back before the end is passed on.
  if (isEnable) SetViews(true);
  if (h && h->enabled()) h->OnEndDrag(e);
  if (v && v->enabled() && !VerticalIsHere()) v->OnEndDrag(e);
  // Raised for vertical drags too; the pager then picks its nearest page as target and settles
  // there.
  onDragEnd.Invoke();
}

// ---- PanelSlider ----

void PanelSlider::Init(int32_t startIndex) {
  // The routers' hooks are set, not added to: the pager set up last hears them.
  UIScrollDispenser::onDragStart.Clear();
  UIScrollDispenser::onDragEnd.Clear();
  UIScrollDispenser::onDragStart += engine::Delegate<>::Bind(this, &PanelSlider::OnDrag_Start);
  UIScrollDispenser::onDragEnd += engine::Delegate<>::Bind(this, &PanelSlider::OnDrag_End);
  ui::ScrollRect* scroll = scrollRect.Get();
  PanelBase::mainScrollRect = scroll;
  // Snap points are spread evenly over the normalised range 0 to 1, first page at 0 and last at 1:
  // five pages get 0, 0.25, 0.5, 0.75 and 1. The first page's size is used for all of them.
  itemCount = static_cast<int32_t>(itemList.size());
  itemPoints.assign(static_cast<size_t>(itemCount), 0.0f);
  ui::RectTransform* first = itemCount > 0 && itemList[0] ? itemList[0]->rtBody.Get() : nullptr;
  const engine::Vector2 page = first ? first->size() : engine::Vector2{};
  ui::RectTransform* content = scroll ? scroll->content() : nullptr;
  if (content) content->SetSizeDelta({page.x * static_cast<float>(itemCount), page.y});
  const float step = itemCount > 0 ? page.x * static_cast<float>(itemCount) / static_cast<float>(itemCount) : 0.0f;
  for (int32_t i = 0; i < itemCount; ++i) {
    PanelBase* p = itemList[static_cast<size_t>(i)].Get();
    if (p && p->rtBody) p->rtBody->SetAnchoredPosition({step * static_cast<float>(i), 0});
    if (p) p->SetIndex(i);
    // One page has no distance to travel: its only snap point is the start.
    itemPoints[static_cast<size_t>(i)] = itemCount > 1 ? static_cast<float>(i) / static_cast<float>(itemCount - 1) : 0.0f;
  }
  init_ = true;
  if (itemCount == 0 || !scroll) return;
  const int32_t start = std::clamp(startIndex, 0, itemCount - 1);
  // The opening jump shows the starting page alone: nothing moves, so its neighbours wake when a
  // drag or a move first starts.
  opening_ = true;
  scroll->SetHorizontalNormalizedPosition(itemPoints[static_cast<size_t>(start)]);
  // Read back from the view, so the target is the position the view really took.
  targetPos = scroll->horizontalNormalizedPosition();
  // Called directly so that the starting page wakes even if the view reports no change. If the
  // view has already reported it, Refresh finds the same index and stops.
  OnValueChanged(scroll->normalizedPosition());
  opening_ = false;
}

void PanelSlider::OnValueChanged(engine::Vector2 position) {
  onValueChanged.Invoke(position.x);
  Refresh();
}

void PanelSlider::Refresh() {
  ui::ScrollRect* scroll = scrollRect.Get();
  if (!scroll || itemPoints.empty()) return;
  const int32_t nearest = FindNearest(scroll->horizontalNormalizedPosition(), itemPoints);
  // Pages are switched only when the nearest one changes, not on every pixel of movement. The
  // index starts at -1, so the first refresh always counts as a change.
  if (nearest < 0 || nearest == currentItemIndex_) return;
  currentItemIndex_ = nearest;
  if (opening_)
    ActiveOnlyFocusPanel();
  else
    ActiveWithSidePanel();
  // Runs after activation, so the page has been through Init before it is asked to update.
  if (PanelBase* p = GetCurrentPanel()) p->UpdateInfo();
}

int32_t PanelSlider::FindNearest(float f, const std::vector<float>& points) {
  int32_t best = -1;
  float bestGap = 0.0f;
  for (size_t i = 0; i < points.size(); ++i) {
    const float gap = std::fabs(points[i] - f);
    if (best < 0 || gap < bestGap) {
      best = static_cast<int32_t>(i);
      bestGap = gap;
    }
  }
  return best;
}

// Snapping stops first, otherwise Update would keep pulling the view away from the finger.
void PanelSlider::OnDrag_Start() {
  snapping_ = false;
  ActiveWithSidePanel();
}

void PanelSlider::OnDrag_End() {
  snapping_ = true;
  ui::ScrollRect* scroll = scrollRect.Get();
  if (!init_ || !scroll || itemPoints.empty()) return;
  ui::RectTransform* content = scroll->content();
  const float width = content ? content->size().x : 0.0f;
  float predicted = scroll->horizontalNormalizedPosition();
  // Looks ahead along the flick. Content moving left has negative velocity while the position
  // grows, hence the minus. With a width of 5400, velocity -2000 and deceleration rate 0.135, the
  // position gains 540 / 5400 = 0.1; from 0.1 on five pages that predicts 0.2, so page 1 is chosen
  // where the bare position would give page 0.
  if (width > 0) predicted -= 2.0f * (scroll->velocity().x * scroll->decelerationRate()) / width;
  const int32_t index = FindNearest(predicted, itemPoints);
  // The index cannot be -1 here, because an empty point list has already returned.
  targetPos = itemPoints[static_cast<size_t>(index)];
  onIndexChanged.Invoke(index);
}

// Starts a glide to a page, with an index out of range pulled to the first or last one. It does
// not raise onIndexChanged; that is left to drags.
void PanelSlider::Move(int32_t index) {
  if (!init_ || itemPoints.empty()) return;
  const int32_t to = std::clamp(index, 0, itemCount - 1);
  // At rest on that page already: nothing moves, so no neighbour comes into view.
  const ui::ScrollRect* scroll = scrollRect.Get();
  const bool resting = !snapping_ && to == currentItemIndex_ && scroll &&
                       std::fabs(itemPoints[static_cast<size_t>(to)] - scroll->horizontalNormalizedPosition()) < 0.001f;
  targetPos = itemPoints[static_cast<size_t>(to)];
  // Set even when already at rest: the next Update then finds no gap, ends the snap and leaves
  // just the focused page active.
  snapping_ = true;
  if (!resting) ActiveWithSidePanel();
}

void PanelSlider::ActiveOnlyFocusPanel() {
  for (const auto& ref : itemList)
    if (PanelBase* p = ref.Get()) p->ActivePanel(p->index == currentItemIndex_);
}

void PanelSlider::ActiveWithSidePanel() {
  for (const auto& ref : itemList)
    if (PanelBase* p = ref.Get()) p->ActivePanel(std::abs(p->index - currentItemIndex_) <= 1);
}

void PanelSlider::UpdateCurrentPanel() {
  if (PanelBase* p = GetCurrentPanel()) p->UpdateActive();
}

PanelBase* PanelSlider::GetCurrentPanel() const {
  if (currentItemIndex_ < 0 || currentItemIndex_ >= static_cast<int32_t>(itemList.size())) return nullptr;
  return itemList[static_cast<size_t>(currentItemIndex_)].Get();
}

void PanelSlider::Update() {
  ui::ScrollRect* scroll = scrollRect.Get();
  if (!snapping_ || !scroll) return;
  const float now = scroll->horizontalNormalizedPosition();
  const float gap = targetPos - now;
  if (std::fabs(gap) < 0.001f) {
    snapping_ = false;
    ActiveOnlyFocusPanel();
    return;
  }
  // Moves by a share of the remaining gap, so the glide slows as it nears the page. With
  // elasticity 0.1, sensitivity 50 and a frame of 0.02 s the share is 0.1. The cap at 1 makes a
  // very long frame land on the target and not beyond it.
  const float f = std::clamp(scroll->elasticity() * snapSensitivity * engine::Time::deltaTime(), 0.0f, 1.0f);
  scroll->SetHorizontalNormalizedPosition(now + gap * f);
  // The view reports the move through its value-changed event when it is wired; without it the
  // pager refreshes here.
  if (scroll->onValueChanged.empty()) OnValueChanged(scroll->normalizedPosition());
}

void PanelSlider::OnDestroy() {
  // The hooks are static and outlive this pager; left in place they would call into a destroyed
  // object.
  UIScrollDispenser::onDragStart -= engine::Delegate<>::Bind(this, &PanelSlider::OnDrag_Start);
  UIScrollDispenser::onDragEnd -= engine::Delegate<>::Bind(this, &PanelSlider::OnDrag_End);
}
