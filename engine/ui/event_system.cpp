/*
 * Turns touches and mouse input into press, move, drag, click, drop, scroll and hover calls on UI
 * handlers. Update reads the input and feeds the pointer methods, which keep one PointerEventData
 * per held pointer and pass it to the matching Process step. Those steps raycast for the topmost
 * graphic, then send each event to the nearest object at or above it with a suitable handler.
 * Handlers can destroy objects or change the event, so targets are held in Ref and read again
 * between calls. The current event system sleeps when no input is left, and the input hook set in
 * Awake wakes it.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/input.h"
#include "engine/input_feed.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/mask.h"

namespace engine::ui {

namespace {

Ref<EventSystem>& CurrentRef() {
  static Ref<EventSystem> r;
  return r;
}

// The raycast walks each canvas in reverse drawing order (last child first, an object's own
// graphics after its children), so the first graphic that takes the point is the topmost. A
// subtree whose screen bounds miss the point, or that sits under a mask whose rectangle misses
// it, is skipped whole. Cheap tests come first; EventSystem::IsRaycastable decides.
bool MaskMisses(const RectTransform* rt, const UiParts& p, Vector2 point) {
  // This tests the plain rectangle to prune children early. RectMask2D padding is applied later,
  // in InsideMasks.
  Mask* m = UiParts::First(p.masks);
  RectMask2D* m2 = UiParts::First(p.rectMasks);
  return ((m && m->enabled()) || (m2 && m2->enabled())) && !rt->ContainsScreenPoint(point);
}

bool DisabledCanvas(const UiParts& p) {
  Canvas* c = UiParts::First(p.canvases);
  return c && !c->enabled();
}

// Declared ahead because WalkTopFirst needs both, while WalkRect calls back into WalkTopFirst for
// children that may be plain transforms.
void CollectDrawOrder(GameObject* go, Vector2 point, std::vector<Graphic*>& out);
template <class Visit>
bool WalkRect(RectTransform* rt, Vector2 point, Visit& visit);

// Visits the graphics under the point, topmost first, until `visit` returns true.
template <class Visit>
bool WalkTopFirst(GameObject* go, Vector2 point, Visit& visit) {
  if (!go->activeSelf() || go->IsDestroyPending()) return false;
  auto* rt = AsRectTransform(go->transform());
  if (!rt) {
    // A plain transform: no cached parts; fall back to the drawing-order list of the subtree.
    std::vector<Graphic*> order;
    // The list has parents before children, so reading it backwards gives the topmost first, as
    // WalkRect does.
    CollectDrawOrder(go, point, order);
    for (auto it = order.rbegin(); it != order.rend(); ++it)
      if (visit(*it)) return true;
    return false;
  }
  return WalkRect(rt, point, visit);
}

template <class Visit>
bool WalkRect(RectTransform* rt, Vector2 point, Visit& visit) {
  GameObject* go = rt->gameObject();
  if (!go->activeSelf() || go->IsDestroyPending()) return false;
  const UiParts& p = rt->parts();
  if (DisabledCanvas(p)) return false;
  Rect bounds;
  // The subtree is pruned only when bounds were obtained; without them the walk goes on and the
  // individual tests decide.
  if (rt->SubtreeScreenBounds(bounds) && !bounds.Contains(point)) return false;
  if (!MaskMisses(rt, p, point)) {
    if (p.onlyRectChildren) {
      // Iterating over a copy keeps the loop independent of changes to the cached list during the
      // visits.
      const std::vector<RectTransform*> children = p.rectChildren;
      for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (WalkRect(*it, point, visit)) return true;
    } else {
      const std::vector<GameObject*> children = go->transform()->childObjects();
      for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (WalkTopFirst(*it, point, visit)) return true;
    }
  }
  // Reached even when the mask misses, since that test only prunes the children. The object's own
  // graphics are left to the visitor to accept or refuse.
  const std::vector<Graphic*> own = p.graphics;
  for (auto it = own.rbegin(); it != own.rend(); ++it)
    if (!(*it)->IsDestroyPending() && visit(*it)) return true;
  return false;
}

// Graphics in drawing order. A subtree under a mask that does not contain the point is skipped
// (everything in it is clipped there).
void CollectDrawOrder(GameObject* go, Vector2 point, std::vector<Graphic*>& out) {
  if (!go->activeInHierarchy() || go->IsDestroyPending()) return;
  if (Canvas* c = go->GetComponent<Canvas>(); c && !c->enabled()) return;
  // Added before the mask test, so the masking object's own graphics stay candidates while its
  // children are dropped.
  for (Graphic* g : go->GetComponents<Graphic>()) out.push_back(g);
  if (auto* rt = AsRectTransform(go->transform())) {
    Mask* m = go->GetComponent<Mask>();
    RectMask2D* m2 = go->GetComponent<RectMask2D>();
    if (((m && m->enabled()) || (m2 && m2->enabled())) && !rt->ContainsScreenPoint(point)) return;
  }
  for (GameObject* child : go->transform()->childObjects()) CollectDrawOrder(child, point, out);
}

bool InsideMasks(const GameObject* go, Vector2 p) {
  for (const GameObject* g = go; g; g = g->transform()->parent() ? g->transform()->parent()->gameObject() : nullptr) {
    auto* rt = AsRectTransform(g->transform());
    // A plain transform has no rectangle to clip with, but masks further up still apply, so the
    // walk continues.
    if (!rt) continue;
    if (Mask* m = g->GetComponent<Mask>(); m && m->enabled()) {
      if (!rt->ContainsScreenPoint(p)) return false;
    }
    if (RectMask2D* m = g->GetComponent<RectMask2D>(); m && m->enabled()) {
      Rect r = rt->screenRect();
      ScreenMap sm = rt->screenMap();
      // Padding is in canvas units and the rectangle in screen units, hence the scale. With x 100,
      // width 200, left padding 10, horizontal total 15 and scale 2, x becomes 120 and the width
      // 170.
      r.x += m->padding.left * sm.scale.x;
      r.width -= m->padding.horizontal() * sm.scale.x;
      r.y += m->padding.bottom * sm.scale.y;
      r.height -= m->padding.vertical() * sm.scale.y;
      if (!r.Contains(p)) return false;
    }
  }
  return true;
}

GameObject* ParentObject(GameObject* go) {
  Transform* p = go->transform()->parent();
  return p ? p->gameObject() : nullptr;
}

}  // namespace

EventSystem* EventSystem::current() {
  // One that is being destroyed counts as none, which lets Ensure or the next Awake put another in
  // its place.
  EventSystem* e = CurrentRef().Get();
  if (e && !e->IsDestroyPending()) return e;
  return nullptr;
}

EventSystem* EventSystem::Ensure() {
  // The order matters: the registered one is reused, then one found among existing objects is
  // adopted, and a new one is created only when both fail.
  if (EventSystem* e = current()) return e;
  if (EventSystem* found = FindObjectOfType<EventSystem>()) {
    CurrentRef() = found;
    return found;
  }
  GameObject* go = GameObject::Create("[EventSystem]");
  Object::DontDestroyOnLoad(go);
  EventSystem* e = go->AddComponent<EventSystem>();
  CurrentRef() = e;
  return e;
}

// Gives a full answer for direct callers too, so it repeats the mask and canvas checks that the
// walk uses for pruning. A graphic that is not maskable skips the mask test but still obeys its
// groups and the canvases above it.
bool EventSystem::IsRaycastable(const Graphic* g, Vector2 p) {
  if (!g || !g->isActiveAndEnabled() || !g->raycastTarget()) return false;
  if (!g->Raycast(p)) return false;
  if (!CanvasGroup::EffectiveBlocksRaycasts(g->gameObject())) return false;
  if (g->maskable() && !InsideMasks(g->gameObject(), p)) return false;
  for (GameObject* a = g->gameObject(); a; a = ParentObject(a))
    if (Canvas* c = a->GetComponent<Canvas>(); c && !c->enabled()) return false;
  return true;
}

namespace {
std::vector<RaycastResult> Raycast(Vector2 p, bool firstOnly) {
  // Queued layouts are applied first, or the hit test would use rectangles from before the latest
  // change.
  LayoutRebuilder::RebuildPending();
  std::vector<RaycastResult> out;
  for (Canvas* c : Canvas::RootCanvasesTopFirst()) {
    const int32_t order = c->sortingOrder();
    auto visit = [&](Graphic* g) {
      // Necessary conditions first (active, enabled, target, inside its rectangle).
      if (!g->raycastTarget() || !g->isActiveAndEnabled()) return false;
      if (!EventSystem::IsRaycastable(g, p)) return false;
      out.push_back(RaycastResult{g->gameObject(), g, order});
      // Returning true ends the walk, so firstOnly stops at the first accepted graphic, and the
      // remaining canvases are not searched either.
      return firstOnly;
    };
    if (WalkTopFirst(c->gameObject(), p, visit)) return out;
  }
  return out;
}
}  // namespace

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 p) { return Raycast(p, false); }

GameObject* EventSystem::RaycastTop(Vector2 p) {
  auto top = Raycast(p, true);
  return top.empty() ? nullptr : top.front().gameObject;
}

bool EventSystem::IsPointerOverGameObject(int32_t pointerId) const {
  if (pointerId == -2) {
    for (auto& [id, e] : pointers_)
      if (RaycastTop(e.position)) return true;
    // With no pointer held, the question is answered for the mouse position.
    if (pointers_.empty()) return RaycastTop(Vector2(Input::mousePosition())) != nullptr;
    return false;
  }
  auto it = pointers_.find(pointerId);
  // A held pointer uses its last position, and an idle mouse its present one. An unknown finger id
  // gets a point far off the screen so that nothing is hit.
  Vector2 pos = it != pointers_.end() ? it->second.position
                                      : (pointerId == -1 ? Vector2(Input::mousePosition()) : Vector2{-1e9f, -1e9f});
  return RaycastTop(pos) != nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* go) { selected_ = go; }

namespace {
// The object and its parents, innermost first.
std::vector<GameObject*> Chain(GameObject* go) {
  // A null object gives an empty chain, which is how UpdateHover(e, nullptr) exits everything.
  std::vector<GameObject*> out;
  for (GameObject* g = go; g; g = ParentObject(g)) out.push_back(g);
  return out;
}
}  // namespace

void EventSystem::UpdateHover(PointerEventData& e, GameObject* over) {
  GameObject* before = e.pointerEnter.Get();
  // Objects in both chains hear nothing. Moving from C in A > B > C to D in A > D sends exits to C
  // and B and an enter to D, while A stays entered.
  if (before == over) return;
  const std::vector<GameObject*> oldChain = Chain(before);
  const std::vector<GameObject*> newChain = Chain(over);
  auto holds = [](const std::vector<GameObject*>& chain, const GameObject* g) {
    return std::find(chain.begin(), chain.end(), g) != chain.end();
  };
  // Set before any call, so exit handlers already see the new object in pointerEnter.
  e.pointerEnter = over;
  // A handler may destroy objects of either chain: each is checked before its call.
  std::vector<Ref<GameObject>> exits;
  for (GameObject* g : oldChain)
    if (!holds(newChain, g)) exits.emplace_back(g);
  std::vector<Ref<GameObject>> enters;
  for (auto it = newChain.rbegin(); it != newChain.rend(); ++it)
    if (!holds(oldChain, *it)) enters.emplace_back(*it);
  for (auto& g : exits)
    if (GameObject* go = g.Get()) ExecuteOn<IPointerExitHandler>(go, [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
  for (auto& g : enters)
    if (GameObject* go = g.Get()) ExecuteOn<IPointerEnterHandler>(go, [&](IPointerEnterHandler& h) { h.OnPointerEnter(e); });
}

void EventSystem::ProcessPress(PointerEventData& e) {
  GameObject* over = RaycastTop(e.position);
  UpdateHover(e, over);
  e.pointerCurrentRaycast = over;
  e.pointerPressRaycast = over;
  e.pressPosition = e.position;
  e.eligibleForClick = true;
  e.delta = {};
  e.dragging = false;
  e.useDragThreshold = true;
  e.used = false;
  // A press on empty space clears the selection and has no press or drag target, yet the pointer
  // stays registered and its later moves still update hover.
  if (!over) {
    selected_.Reset();
    return;
  }
  // The down handler nearest the hit becomes the press target. When there is none, the nearest
  // click handler is used, so an object that handles only clicks can still be clicked.
  GameObject* press = ExecuteHierarchy<IPointerDownHandler>(over, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
  if (!press) press = GetEventHandler<IPointerClickHandler>(over);
  e.pointerPress = press;
  e.rawPointerPress = over;
  e.clickCount = 1;
  selected_ = press;
  // Looked up separately from the press target, so a button inside a draggable list can take the
  // press while the list takes the drag.
  GameObject* drag = GetEventHandler<IDragHandler>(over);
  e.pointerDrag = drag;
  // Runs after useDragThreshold was reset to true, so a handler can clear it here to make the drag
  // begin on the next processed move.
  if (drag) ExecuteOn<IInitializePotentialDragHandler>(drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(e); });
}

void EventSystem::ProcessMove(PointerEventData& e) {
  e.pointerCurrentRaycast = RaycastTop(e.position);
  UpdateHover(e, e.pointerCurrentRaycast.Get());
  GameObject* drag = e.pointerDrag.Get();
  if (!drag) return;
  if (!e.dragging) {
    const float threshold = static_cast<float>(dragThreshold_);
    // Squared lengths avoid a square root. With a threshold of 10, a move of (6, 8) from the press
    // point gives 100 >= 100 and starts the drag. The distance is measured from the press point,
    // so slow movement adds up.
    if (!e.useDragThreshold || (e.position - e.pressPosition).sqrMagnitude() >= threshold * threshold) {
      ExecuteOn<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
      e.dragging = true;
    }
  }
  // Read again because OnBeginDrag may have cleared, replaced or destroyed the drag target.
  drag = e.pointerDrag.Get();
  if (e.dragging && drag) {
    // A press on another object than the dragged one is cancelled by the drag.
    if (GameObject* press = e.pointerPress.Get(); press && press != drag) {
      ExecuteOn<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
      // Together with clearing pointerPress, this keeps the later release from sending a second up
      // or a click to the cancelled object.
      e.eligibleForClick = false;
      e.pointerPress.Reset();
      e.rawPointerPress.Reset();
    }
    ExecuteOn<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(e); });
  }
}

void EventSystem::ProcessRelease(PointerEventData& e) {
  GameObject* over = RaycastTop(e.position);
  e.pointerCurrentRaycast = over;
  // The order on release is up, then click or drop, then end of drag, then the exits. Drag state
  // is cleared only after the end-drag call, so drop and end-drag handlers still see it.
  if (GameObject* press = e.pointerPress.Get())
    ExecuteOn<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
  GameObject* clickTarget = over ? GetEventHandler<IPointerClickHandler>(over) : nullptr;
  // The press target is read again because the up handler may have destroyed it. A click needs the
  // pointer to be released over the same click handler that took the press; a drop is tried only
  // when no click is sent.
  if (GameObject* press = e.pointerPress.Get(); press && press == clickTarget && e.eligibleForClick)
    ExecuteOn<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
  else if (over && e.dragging)
    ExecuteHierarchy<IDropHandler>(over, [&](IDropHandler& h) { h.OnDrop(e); });
  if (GameObject* drag = e.pointerDrag.Get(); drag && e.dragging)
    ExecuteOn<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(e); });
  e.dragging = false;
  e.eligibleForClick = false;
  e.pointerPress.Reset();
  e.rawPointerPress.Reset();
  e.pointerDrag.Reset();
  UpdateHover(e, nullptr);
}

void EventSystem::PointerDown(int32_t id, Vector2 pos, PointerButton button) {
  // A second down for a held id first releases the old press at its last position, so its handlers
  // get their up before the entry is overwritten.
  if (pointers_.count(id)) PointerUp(id, pointers_[id].position);
  PointerEventData e;
  e.pointerId = id;
  e.button = button;
  e.position = pos;
  // Stored before the press is processed, so handlers that ask IsPointerDown already get true.
  pointers_[id] = e;
  SetUpdateIdle(false);  // the frame loop moves and releases a held pointer
  ProcessPress(pointers_[id]);
}

void EventSystem::PointerMove(int32_t id, Vector2 pos) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  PointerEventData& e = it->second;
  e.delta = pos - e.position;
  e.position = pos;
  // A pointer that stays still is skipped unless it is dragging; a running drag gets OnDrag on
  // every call, with a zero delta when nothing moved.
  if (e.delta.sqrMagnitude() > 0 || e.dragging) ProcessMove(e);
}

void EventSystem::PointerUp(int32_t id, Vector2 pos) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  // The last stretch of movement is delivered as a move first, so drag and hover reach the final
  // position before the release.
  if (pos != it->second.position) PointerMove(id, pos);
  // Handlers run by the move may have released this pointer, which would leave the earlier
  // iterator invalid.
  it = pointers_.find(id);
  if (it == pointers_.end()) return;
  // Handlers work on a copy after the entry is erased, so they see the pointer as up, and a nested
  // PointerUp for the same id does nothing.
  PointerEventData e = it->second;
  pointers_.erase(it);
  ProcessRelease(e);
}

void EventSystem::Scroll(Vector2 pos, Vector2 delta) {
  // Scrolling uses a temporary event, so it leaves held pointers, hover and selection alone.
  PointerEventData e;
  e.position = pos;
  e.scrollDelta = delta;
  GameObject* over = RaycastTop(pos);
  e.pointerCurrentRaycast = over;
  if (over) ExecuteHierarchy<IScrollHandler>(over, [&](IScrollHandler& h) { h.OnScroll(e); });
}

namespace {
// The frame up to which the driving event system stays awake: the one where the input fed last
// shows (what is fed during a frame shows in the next).
int32_t gAwakeUntil = 0;
}  // namespace

void EventSystem::Awake() {
  // The first live event system keeps its role; a later one takes over only when there is none.
  if (!current()) CurrentRef() = this;
  // The hook captures no instance and looks up current() when input arrives, so it keeps working
  // after the current system is replaced.
  inputfeed::SetHook([] {
    // Input fed in frame 100 sets this to 101. The Update of frame 100 therefore stays awake, and
    // the one in frame 101 may go idle once no pointer is held.
    gAwakeUntil = Time::frameCount() + 1;
    if (EventSystem* e = current()) e->SetUpdateIdle(false);
  });
}

void EventSystem::Update() {
  if (!sendNavigationEvents) return;
  if (current() != this && current()) return;  // one event system drives input
  const auto touches = Input::touches();
  if (!touches.empty()) {
    for (const Touch& t : touches) {
      switch (t.phase) {
        case TouchPhase::Began: PointerDown(t.fingerId, t.position); break;
        case TouchPhase::Moved:
          // A finger whose start was not seen is pressed here first, so the move has an entry to
          // act on. The end case below does the same, giving even a late-seen tap both a press and
          // a release.
          if (!IsPointerDown(t.fingerId)) PointerDown(t.fingerId, t.position);
          PointerMove(t.fingerId, t.position);
          break;
        case TouchPhase::Stationary: break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
          if (!IsPointerDown(t.fingerId)) PointerDown(t.fingerId, t.position);
          PointerUp(t.fingerId, t.position);
          break;
      }
    }
    // While there are touches, the mouse, the wheel and the idle check are all skipped.
    return;
  }
  const Vector2 mouse(Input::mousePosition());
  if (Input::GetMouseButtonDown(0)) PointerDown(-1, mouse);
  if (IsPointerDown(-1)) {
    PointerMove(-1, mouse);
    // The second test releases the pointer when the button is no longer held even if the up event
    // itself was missed. A down and up in one frame run through both steps in this single pass.
    if (Input::GetMouseButtonUp(0) || !Input::GetMouseButton(0)) PointerUp(-1, mouse);
  }
  Vector2 scroll = Input::mouseScrollDelta();
  if (scroll.sqrMagnitude() > 0) Scroll(mouse, scroll);
  // No touch, no pointer held and nothing fed still to show: nothing to do until input is fed.
  if (current() == this && pointers_.empty() && Time::frameCount() >= gAwakeUntil) SetUpdateIdle(true);
}

void EventSystem::OnDisable() {
  // Drop presses in flight so no handler waits for an up that never comes.
  std::vector<int32_t> ids;
  // The ids are copied first because PointerUp erases from the map, which would invalidate an
  // iterator over it.
  for (auto& [id, e] : pointers_) ids.push_back(id);
  for (int32_t id : ids) PointerUp(id, pointers_[id].position);
}

}  // namespace engine::ui
