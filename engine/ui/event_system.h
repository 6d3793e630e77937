#pragma once
// Pointer events: a raycast through every canvas finds the topmost graphic under the pointer; the
// event goes to the nearest object on it or above it that handles that event.
#include <functional>
#include <map>
#include <vector>

#include "engine/object.h"

namespace engine::ui {

class Graphic;

enum class PointerButton : int32_t { Left = 0, Right = 1, Middle = 2 };

struct PointerEventData {
  int32_t pointerId = -1;  // -1 the mouse, else a finger id
  PointerButton button = PointerButton::Left;
  Vector2 position{};
  Vector2 delta{};
  Vector2 pressPosition{};
  Vector2 scrollDelta{};
  Ref<GameObject> pointerCurrentRaycast;  // topmost object under the pointer
  Ref<GameObject> pointerPressRaycast;
  Ref<GameObject> rawPointerPress;
  Ref<GameObject> pointerPress;  // handler of the down (or the click handler)
  Ref<GameObject> pointerDrag;   // handler of the drag
  Ref<GameObject> pointerEnter;  // the object under the pointer whose chain heard the enter
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  int32_t clickCount = 0;
  bool used = false;
  void Use() { used = true; }
};

struct IPointerEnterHandler { virtual ~IPointerEnterHandler() = default; virtual void OnPointerEnter(PointerEventData&) = 0; };
struct IPointerExitHandler { virtual ~IPointerExitHandler() = default; virtual void OnPointerExit(PointerEventData&) = 0; };
struct IPointerDownHandler { virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(PointerEventData&) = 0; };
struct IPointerUpHandler { virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(PointerEventData&) = 0; };
struct IPointerClickHandler { virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(PointerEventData&) = 0; };
struct IInitializePotentialDragHandler {
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData&) = 0;
};
struct IBeginDragHandler { virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData&) = 0; };
struct IDragHandler { virtual ~IDragHandler() = default; virtual void OnDrag(PointerEventData&) = 0; };
struct IEndDragHandler { virtual ~IEndDragHandler() = default; virtual void OnEndDrag(PointerEventData&) = 0; };
struct IDropHandler { virtual ~IDropHandler() = default; virtual void OnDrop(PointerEventData&) = 0; };
struct IScrollHandler { virtual ~IScrollHandler() = default; virtual void OnScroll(PointerEventData&) = 0; };

// The first enabled handler of type H on the object, or none.
template <class H>
H* HandlerOn(GameObject* go) {
  if (!go || !go->activeInHierarchy()) return nullptr;
  for (auto& c : go->components()) {
    if (c->IsDestroyPending()) continue;
    if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->enabled()) continue;
    if (auto* h = dynamic_cast<H*>(c.get())) return h;
  }
  return nullptr;
}

// The object itself or the nearest parent that has a handler of type H.
template <class H>
GameObject* GetEventHandler(GameObject* go) {
  for (GameObject* g = go; g; g = g->transform()->parent() ? g->transform()->parent()->gameObject() : nullptr)
    if (HandlerOn<H>(g)) return g;
  return nullptr;
}

// Runs every enabled handler of type H on `go` (in component order); false when it has none.
template <class H, class F>
bool ExecuteOn(GameObject* go, F&& call) {
  if (!go || !go->activeInHierarchy()) return false;
  std::vector<Ref<Component>> targets;
  for (auto& c : go->components()) {
    if (c->IsDestroyPending()) continue;
    if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->enabled()) continue;
    if (dynamic_cast<H*>(c.get())) targets.emplace_back(c.get());
  }
  if (targets.empty()) return false;
  // A handler may switch off or destroy the others: each is checked again before its call.
  for (auto& ref : targets) {
    Component* c = ref.Get();
    if (!c || c->IsDestroyPending() || !go->activeInHierarchy()) continue;
    if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->enabled()) continue;
    call(*dynamic_cast<H*>(c));
  }
  return true;
}

// Runs the handler on the nearest object that has one; returns that object.
template <class H, class F>
GameObject* ExecuteHierarchy(GameObject* go, F&& call) {
  GameObject* target = GetEventHandler<H>(go);
  if (target) ExecuteOn<H>(target, call);
  return target;
}

struct RaycastResult {
  GameObject* gameObject = nullptr;
  Graphic* graphic = nullptr;
  int32_t canvasOrder = 0;
};

class EventSystem : public Behaviour {
 public:
  // The live event system, none when there is none.
  static EventSystem* current();
  // The live one, or a new persistent "[EventSystem]" object.
  static EventSystem* Ensure();

  // Every graphic under the screen point that takes raycasts, topmost first.
  static std::vector<RaycastResult> RaycastAll(Vector2 screenPoint);
  // The topmost, none when nothing takes the point.
  static GameObject* RaycastTop(Vector2 screenPoint);
  // Whether the graphic would take a raycast at the point (state, groups and masks).
  static bool IsRaycastable(const Graphic* g, Vector2 screenPoint);

  int32_t pixelDragThreshold() const { return dragThreshold_; }
  void SetPixelDragThreshold(int32_t px) { dragThreshold_ = px < 0 ? 0 : px; }
  // When false, no input is processed.
  bool sendNavigationEvents = true;

  // Direct pointer feed (tests and the query layer); runs at once, outside the frame loop.
  void PointerDown(int32_t pointerId, Vector2 position, PointerButton button = PointerButton::Left);
  void PointerMove(int32_t pointerId, Vector2 position);
  void PointerUp(int32_t pointerId, Vector2 position);
  void Scroll(Vector2 position, Vector2 delta);
  bool IsPointerDown(int32_t pointerId) const { return pointers_.count(pointerId) > 0; }
  // Whether a pointer (any, when -2) is over a graphic that takes raycasts.
  bool IsPointerOverGameObject(int32_t pointerId = -2) const;
  GameObject* currentSelectedGameObject() const { return selected_.Get(); }
  void SetSelectedGameObject(GameObject* go);

  // Per frame: reads touches (or the mouse when there are none) from engine::Input.
  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  // Enter and exit: when the object under a pressed pointer changes, every object that is above
  // the old one but not the new one hears the exit (innermost first), then every object above the
  // new one but not the old one hears the enter (outermost first). A release exits them all.
  void UpdateHover(PointerEventData& e, GameObject* over);
  void ProcessPress(PointerEventData& e);
  void ProcessMove(PointerEventData& e);
  void ProcessRelease(PointerEventData& e);
  std::map<int32_t, PointerEventData> pointers_;
  std::map<int32_t, Vector2> lastPositions_;
  Ref<GameObject> selected_;
  int32_t dragThreshold_ = 10;
  bool mouseWasDown_ = false;
};

}  // namespace engine::ui
