/*
 * Finds objects in the active and persistent scenes, judges whether they show, lists them, and
 * plays taps and drags at their screen centres. Name and path lookups and the world list start
 * from Roots, while ListVisible starts from the root canvases and filters with IsVisible. A tap by
 * name runs Resolve, IsVisible, ScreenCenterOf and TapAt in that order, then compares what the
 * raycast hit with the wanted object. ListVisible and ScreenCenterOf settle pending layout before
 * they read rectangles. No state is kept between calls.
 */
#include "engine/ui/ui_query.h"

#include <algorithm>
#include <sstream>

#include "engine/anim/sprite_renderer.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/mask.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

namespace {

// The active scene comes first, so on equal names its objects are met before the persistent
// scene's. Either scene may be null.
std::vector<GameObject*> Roots() {
  std::vector<GameObject*> out;
  for (Scene* s : {SceneManager::GetActiveScene(), SceneManager::persistentScene()}) {
    if (!s) continue;
    for (GameObject* r : s->GetRootGameObjects())
      if (!r->IsDestroyPending()) out.push_back(r);
  }
  return out;
}

// Depth first, parent before children, inactive objects included. ListWorld relies on this order
// to break ties.
void Walk(GameObject* go, std::vector<GameObject*>& out) {
  if (go->IsDestroyPending()) return;
  out.push_back(go);
  for (GameObject* c : go->transform()->childObjects()) Walk(c, out);
}

// The objects a walk meets that are active in the hierarchy: an inactive object's subtree is
// left out whole, as nothing in it shows.
void WalkActive(GameObject* go, std::vector<GameObject*>& out) {
  if (go->IsDestroyPending() || !go->activeSelf()) return;
  out.push_back(go);
  for (GameObject* c : go->transform()->childObjects()) WalkActive(c, out);
}

// The objects of a walk with the name, in the walk's order; without includeInactive an inactive
// object's subtree is left out whole.
void CollectNamed(GameObject* go, const std::string& name, bool includeInactive, std::vector<GameObject*>& out) {
  if (go->IsDestroyPending() || (!includeInactive && !go->activeSelf())) return;
  if (go->name() == name) out.push_back(go);
  for (GameObject* c : go->transform()->childObjects()) CollectNamed(c, name, includeInactive, out);
}

// An object counts as under itself, so a hit on the widget's own graphic passes just like a hit on
// a label inside it. A null object is under nothing.
bool IsUnder(const GameObject* go, const GameObject* ancestor) {
  for (const GameObject* g = go; g; g = g->transform()->parent() ? g->transform()->parent()->gameObject() : nullptr)
    if (g == ancestor) return true;
  return false;
}

// The order decides when an object carries several of these: controls come before graphics, so a
// Button with an Image is a "Button". An empty result means no widget, and ListVisible skips the
// object.
std::string Kind(const GameObject* go) {
  if (go->GetComponent<Button>()) return "Button";
  if (go->GetComponent<Toggle>()) return "Toggle";
  if (go->GetComponent<Slider>()) return "Slider";
  if (go->GetComponent<InputField>()) return "InputField";
  if (go->GetComponent<Text>()) return "Text";
  if (go->GetComponent<Image>()) return "Image";
  if (go->GetComponent<RawImage>()) return "RawImage";
  return {};
}

}  // namespace

std::string_view TapOutcomeName(TapOutcome o) {
  switch (o) {
    case TapOutcome::Hit: return "Hit";
    case TapOutcome::Blocked: return "Blocked";
    case TapOutcome::Missed: return "Missed";
    case TapOutcome::NotFound: return "NotFound";
    case TapOutcome::NotVisible: return "NotVisible";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return {};
}

GameObject* UiQuery::Find(const std::string& path) {
  if (path.empty()) return nullptr;
  size_t slash = path.find('/');
  // Without a slash the count is npos, so the whole path becomes the root's name.
  std::string first = path.substr(0, slash);
  for (GameObject* r : Roots()) {
    if (r->name() != first) continue;
    if (slash == std::string::npos) return r;
    // A root that lacks the rest of the path does not end the search, as a later root may share
    // its name.
    if (Transform* t = r->transform()->Find(path.substr(slash + 1))) return t->gameObject();
  }
  return nullptr;
}

std::vector<GameObject*> UiQuery::FindAllByName(const std::string& name, bool includeInactive) {
  std::vector<GameObject*> out;
  for (GameObject* r : Roots()) CollectNamed(r, name, includeInactive, out);
  return out;
}

// Falls back in three steps: a visible match, then one that is merely active, then the first of
// all. With an inactive "BtnOk" ahead of a visible one, the visible one is returned.
GameObject* UiQuery::FindByName(const std::string& name) {
  auto all = FindAllByName(name, true);
  for (GameObject* g : all)
    if (IsVisible(g)) return g;
  for (GameObject* g : all)
    if (g->activeInHierarchy()) return g;
  return all.empty() ? nullptr : all.front();
}

GameObject* UiQuery::Resolve(const std::string& s) {
  return s.find('/') != std::string::npos ? Find(s) : FindByName(s);
}

std::string UiQuery::PathOf(const GameObject* go) {
  // TapAt counts on this: a tap that hits nothing gets an empty path.
  if (!go) return {};
  std::string path = go->name();
  for (Transform* p = go->transform()->parent(); p; p = p->parent()) path = p->gameObject()->name() + "/" + path;
  return path;
}

bool UiQuery::IsVisible(const GameObject* go) {
  if (!go || go->IsDestroyPending() || !go->activeInHierarchy()) return false;
  Canvas* c = go->GetComponentInParent<Canvas>();
  if (!c || !c->isActiveAndEnabled()) return false;
  // The nearest canvas was checked above, but a disabled canvas further up hides this object as
  // well, so the whole chain is walked.
  for (const GameObject* a = go; a; a = a->transform()->parent() ? a->transform()->parent()->gameObject() : nullptr)
    if (Canvas* cc = a->GetComponent<Canvas>(); cc && !cc->enabled()) return false;
  if (CanvasGroup::EffectiveAlpha(go) <= 0.0f) return false;
  // Wholly clipped away by a mask above (a list row scrolled out of its view).
  if (auto* own = AsRectTransform(go->transform())) {
    Rect r = own->screenRect();
    for (Transform* p = go->transform()->parent(); p; p = p->parent()) {
      GameObject* pg = p->gameObject();
      auto* prt = AsRectTransform(p);
      if (!prt) continue;
      Mask* m = pg->GetComponent<Mask>();
      RectMask2D* m2 = pg->GetComponent<RectMask2D>();
      if (!((m && m->enabled()) || (m2 && m2->enabled()))) continue;
      Rect c = prt->screenRect();
      // The comparisons are strict, so rectangles that only touch do not overlap: a row from y 0
      // to 50 below a view starting at y 50 fails on 50 < 50 and counts as hidden.
      bool overlap = r.x < c.xMax() && c.x < r.xMax() && r.y < c.yMax() && c.y < r.yMax();
      if (!overlap) return false;
    }
  }
  if (Graphic* g = go->GetComponent<Graphic>(); g && !g->IsVisible()) {
    // A widget whose own graphic is hidden still counts when it carries a control.
    if (!go->GetComponent<Selectable>()) return false;
  }
  return true;
}

std::string UiQuery::TextOf(const GameObject* go) {
  if (!go) return {};
  // A text on the object itself decides alone, even when it is empty; texts below are joined only
  // when there is none.
  if (Text* t = go->GetComponent<Text>()) return t->visibleText();
  std::vector<Text*> texts;
  go->GetComponentsInChildren<Text>(texts, false);
  std::string out;
  for (Text* t : texts) {
    if (!t->IsVisible()) continue;
    std::string v = t->visibleText();
    if (v.empty()) continue;
    if (!out.empty()) out += " ";
    out += v;
  }
  return out;
}

std::vector<VisibleWidget> UiQuery::ListVisible() {
  LayoutRebuilder::RebuildPending();
  std::vector<VisibleWidget> out;
  auto canvases = Canvas::RootCanvasesTopFirst();
  // The canvases come topmost first, so they are walked in reverse to list back to front.
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    std::vector<GameObject*> all;
    WalkActive((*it)->gameObject(), all);
    for (GameObject* g : all) {
      std::string kind = Kind(g);
      if (kind.empty() || !IsVisible(g)) continue;
      VisibleWidget w;
      w.path = PathOf(g);
      w.name = g->name();
      w.object = g;
      w.kind = kind;
      if (kind == "Text")
        w.text = g->GetComponent<Text>()->visibleText();
      else if (kind == "Button" || kind == "Toggle" || kind == "InputField")
        w.text = TextOf(g);
      if (Image* img = g->GetComponent<Image>()) w.sprite = img->spriteName();
      if (auto* rt = AsRectTransform(g->transform())) w.screenRect = rt->screenRect();
      if (Selectable* s = g->GetComponent<Selectable>()) w.interactable = s->IsInteractable();
      out.push_back(std::move(w));
    }
  }
  return out;
}

std::vector<WorldObject> UiQuery::ListWorld(bool includeHidden) {
  std::vector<GameObject*> all;
  for (GameObject* r : Roots()) Walk(r, all);
  std::vector<WorldObject> out;
  for (GameObject* g : all) {
    SpriteRenderer* sr = g->GetComponent<SpriteRenderer>();
    if (!sr) continue;
    const bool active = sr->isActiveAndEnabled();
    if (!active && !includeHidden) continue;
    WorldObject w;
    w.path = PathOf(g);
    w.name = g->name();
    w.position = g->transform()->position();
    w.scale = g->transform()->lossyScale();
    w.sprite = sr->sprite().name();
    w.color = sr->color();
    w.active = active;
    w.sortingLayer = sr->sortingLayerName();
    w.sortingOrder = sr->sortingOrder();
    out.push_back(std::move(w));
  }
  // The sort is stable, so equal orders keep the walk's order: A, B, C with orders 1, 0, 1 come
  // out as B, A, C.
  std::stable_sort(out.begin(), out.end(),
                   [](const WorldObject& a, const WorldObject& b) { return a.sortingOrder < b.sortingOrder; });
  return out;
}

std::vector<std::string> UiQuery::VisibleTexts() {
  std::vector<std::string> out;
  for (const VisibleWidget& w : ListVisible())
    if (w.kind == "Text" && !w.text.empty()) out.push_back(w.text);
  return out;
}

// An empty fragment matches as soon as one non-empty text is listed.
bool UiQuery::IsTextVisible(const std::string& fragment) {
  for (const std::string& t : VisibleTexts())
    if (t.find(fragment) != std::string::npos) return true;
  return false;
}

std::optional<Vector2> UiQuery::ScreenCenterOf(const GameObject* go) {
  if (!go) return std::nullopt;
  auto* rt = AsRectTransform(go->transform());
  if (!rt) return std::nullopt;
  LayoutRebuilder::RebuildPending();
  return rt->screenCenter();
}

TapResult UiQuery::TapAt(Vector2 p) {
  TapResult r;
  EventSystem* es = EventSystem::Ensure();
  // The hit and its path are recorded before the press is sent, because the handlers may move,
  // hide or destroy the object. The events are sent even when nothing was hit.
  GameObject* top = EventSystem::RaycastTop(p);
  r.hit = top;
  r.hitPath = PathOf(top);
  r.outcome = top ? TapOutcome::Hit : TapOutcome::Missed;
  const int32_t id = 0;
  es->PointerDown(id, p);
  es->PointerUp(id, p);
  return r;
}

TapResult UiQuery::Tap(GameObject* go) {
  TapResult r;
  // The default outcome is NotFound, which is what a failed Resolve ends up as.
  if (!go) return r;
  if (!IsVisible(go)) {
    r.outcome = TapOutcome::NotVisible;
    return r;
  }
  auto c = ScreenCenterOf(go);
  if (!c) {
    r.outcome = TapOutcome::NotFound;
    return r;
  }
  r = TapAt(*c);
  // TapAt reports Hit for whatever the raycast found. If a popup lies in front, the popup has
  // received the tap and the result becomes Blocked.
  if (r.outcome == TapOutcome::Hit && !IsUnder(r.hit.Get(), go)) r.outcome = TapOutcome::Blocked;
  return r;
}

TapResult UiQuery::Tap(const std::string& s) { return Tap(Resolve(s)); }

void UiQuery::DragPoints(Vector2 from, Vector2 to, int32_t frames) {
  EventSystem* es = EventSystem::Ensure();
  const int32_t id = 0;
  // Keeps the division below from dividing by zero and guarantees one move that lands on the end
  // point.
  if (frames < 1) frames = 1;
  es->PointerDown(id, from);
  Engine::Step(Engine::kFixedFrame);
  for (int32_t i = 1; i <= frames; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(frames);
    // The event system is fetched anew each time because a stepped frame may replace or remove it.
    // From x 100 to 300 in 4 frames the pointer visits 150, 200, 250 and 300.
    if (EventSystem* cur = EventSystem::current()) cur->PointerMove(id, from + (to - from) * t);
    Engine::Step(Engine::kFixedFrame);
  }
  if (EventSystem* cur = EventSystem::current()) cur->PointerUp(id, to);
}

// Unlike Tap, this checks neither visibility nor what lies in front. Both centres are read before
// the press, so a target that moves during the drag is not followed.
bool UiQuery::Drag(GameObject* from, GameObject* to, int32_t frames) {
  auto a = ScreenCenterOf(from);
  auto b = ScreenCenterOf(to);
  if (!a || !b) return false;
  DragPoints(*a, *b, frames);
  return true;
}

bool UiQuery::Drag(const std::string& from, const std::string& to, int32_t frames) {
  return Drag(Resolve(from), Resolve(to), frames);
}

}  // namespace engine::ui
