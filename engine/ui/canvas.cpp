/*
 * Turns screen size into canvas units, lists the root canvases in stacking order and combines
 * group settings along a branch of the hierarchy. Each canvas enters a shared registry in its
 * constructor and leaves it in its destructor; both the root listing and the layout wake-up read
 * that registry. Creating, destroying or rescaling a canvas calls TouchGeometry, which makes
 * cached rectangles stale. Canvases share the work of draining the layout queue: LateUpdate puts
 * itself to sleep when the queue is empty, and WakeForLayout has to clear that idle state when new
 * work is queued.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/scene.h"
#include "engine/ui/layout.h"

namespace engine::ui {

// A positive fixed scale wins, and a reference size without area gives 1. Otherwise the width and
// height ratios are blended as logarithms, so doubling and halving weigh the same. With a 720x1280
// reference on a 1440x1280 screen the logs are 1 and 0: match 0 gives 2, match 1 gives 1, and
// match 0.5 gives about 1.41.
float Canvas::scaleFactor() const {
  if (fixedScale_ > 0) return fixedScale_;
  if (referenceResolution_.x <= 0 || referenceResolution_.y <= 0) return 1.0f;
  const float lw = std::log2(Screen::width() / referenceResolution_.x);
  const float lh = std::log2(Screen::height() / referenceResolution_.y);
  return std::pow(2.0f, lw + (lh - lw) * match_);
}

bool Canvas::isRootCanvas() const {
  // The search starts at the parent, so the canvas does not find itself.
  Transform* p = transform() ? transform()->parent() : nullptr;
  return !p || !p->gameObject()->GetComponentInParent<Canvas>();
}

Canvas* Canvas::rootCanvas() const {
  // The dereferences in the loop hold because a canvas that is not a root has a parent with a
  // canvas on or above it. Each step moves strictly upward, so the loop ends.
  const Canvas* c = this;
  while (!c->isRootCanvas()) c = c->transform()->parent()->gameObject()->GetComponentInParent<Canvas>();
  return const_cast<Canvas*>(c);
}

Vector2 Canvas::canvasSize() const {
  const float s = scaleFactor();
  return {Screen::width() / s, Screen::height() / s};
}

RectTransform* Canvas::rectTransform() const { return AsRectTransform(transform()); }

void Canvas::LateUpdate() {
  LayoutRebuilder::RebuildPending();
  SetLateUpdateIdle(!LayoutRebuilder::HasPending());
}

namespace {
// Every canvas component alive, in creation order.
std::vector<Canvas*>& AllCanvases() {
  static std::vector<Canvas*> all;
  return all;
}

// Position in hierarchy order: scene (active first, then persistent), root index, sibling index
// at every level, then the component index on the object.
bool HierarchyPath(const Canvas* c, std::vector<int32_t>& path) {
  // The path is gathered from the component up to the scene and then reversed, so comparing two
  // vectors compares the outermost level first. Component 1 on child 2 of root 3 in the active
  // scene becomes {0, 3, 2, 1}. False means the root is being destroyed or is in neither scene.
  path.clear();
  const GameObject* go = c->gameObject();
  int32_t comp = 0;
  for (auto& k : go->components()) {
    if (k.get() == c) break;
    ++comp;
  }
  path.push_back(comp);
  const Transform* t = go->transform();
  while (const Transform* p = t->parent()) {
    path.push_back(t->GetSiblingIndex());
    t = p;
  }
  const GameObject* root = t->gameObject();
  if (root->IsDestroyPending()) return false;
  Scene* scenes[2] = {SceneManager::GetActiveScene(), SceneManager::persistentScene()};
  for (int32_t si = 0; si < 2; ++si) {
    if (!scenes[si]) continue;
    auto roots = scenes[si]->GetRootGameObjects();
    for (size_t ri = 0; ri < roots.size(); ++ri) {
      if (roots[ri] != root) continue;
      path.push_back(static_cast<int32_t>(ri));
      path.push_back(si);
      std::reverse(path.begin(), path.end());
      return true;
    }
  }
  return false;
}
}  // namespace

// A canvas decides the geometry of everything below it: every cached rectangle is computed again.
Canvas::Canvas() {
  AllCanvases().push_back(this);
  detail::TouchGeometry();
}

Canvas::~Canvas() {
  detail::TouchGeometry();
  auto& all = AllCanvases();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

std::vector<Canvas*> Canvas::RootCanvasesTopFirst() {
  struct Entry {
    std::vector<int32_t> path;
    Canvas* canvas;
  };
  // One path buffer is reused for every canvas and copied into the entry only when the canvas
  // qualifies.
  std::vector<Entry> live;
  std::vector<int32_t> path;
  for (Canvas* c : AllCanvases()) {
    GameObject* go = c->gameObject();
    if (!go || c->IsDestroyPending() || !c->enabled() || !go->activeInHierarchy() || !c->isRootCanvas()) continue;
    if (!HierarchyPath(c, path)) continue;
    live.push_back({path, c});
  }
  // Later in the hierarchy is on top; a higher sort order is on top.
  std::sort(live.begin(), live.end(), [](const Entry& a, const Entry& b) {
    // Both comparisons are reversed to put the topmost first: order 5 comes before order 0, and at
    // equal order path {0, 3, 0} comes before {0, 1, 0}.
    if (a.canvas->sortingOrder() != b.canvas->sortingOrder()) return a.canvas->sortingOrder() > b.canvas->sortingOrder();
    return a.path > b.path;
  });
  std::vector<Canvas*> out;
  out.reserve(live.size());
  for (auto& e : live) out.push_back(e.canvas);
  return out;
}

namespace {
// Visits groups from the object outward. A disabled group is skipped entirely, so its
// ignoreParentGroups has no effect. The stop flag is tested after the inner loop, so the other
// groups on the same object still count.
template <class F>
void WalkGroups(const GameObject* go, F&& visit) {
  for (const GameObject* g = go; g; g = g->transform()->parent() ? g->transform()->parent()->gameObject() : nullptr) {
    bool stop = false;
    for (CanvasGroup* cg : g->GetComponents<CanvasGroup>()) {
      if (!cg->enabled()) continue;
      visit(cg);
      if (cg->ignoreParentGroups()) stop = true;
    }
    if (stop) break;
  }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject* go) {
  float a = 1.0f;
  // An alpha of 0.5 under another 0.5 gives 0.25, or 0.5 when the inner group ignores its parents.
  WalkGroups(go, [&](CanvasGroup* cg) { a *= cg->alpha(); });
  return a;
}

bool CanvasGroup::EffectiveInteractable(const GameObject* go) {
  bool ok = true;
  WalkGroups(go, [&](CanvasGroup* cg) { ok = ok && cg->interactable(); });
  return ok;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const GameObject* go) {
  bool ok = true;
  WalkGroups(go, [&](CanvasGroup* cg) { ok = ok && cg->blocksRaycasts(); });
  return ok;
}

Canvas* CreateCanvas(std::string name, int32_t sortingOrder, Vector2 referenceResolution) {
  GameObject* go = CreateUIObject(std::move(name));
  Canvas* c = go->AddComponent<Canvas>();
  c->SetSortingOrder(sortingOrder);
  c->SetReferenceResolution(referenceResolution);
  return c;
}

void Canvas::WakeForLayout() {
  for (Canvas* c : AllCanvases()) c->SetLateUpdateIdle(false);
}

}  // namespace engine::ui
