#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/scene.h"
#include "engine/ui/layout.h"

namespace engine::ui {

float Canvas::scaleFactor() const {
  if (fixedScale_ > 0) return fixedScale_;
  if (referenceResolution_.x <= 0 || referenceResolution_.y <= 0) return 1.0f;
  const float lw = std::log2(Screen::width() / referenceResolution_.x);
  const float lh = std::log2(Screen::height() / referenceResolution_.y);
  return std::pow(2.0f, lw + (lh - lw) * match_);
}

bool Canvas::isRootCanvas() const {
  Transform* p = transform() ? transform()->parent() : nullptr;
  return !p || !p->gameObject()->GetComponentInParent<Canvas>();
}

Canvas* Canvas::rootCanvas() const {
  const Canvas* c = this;
  while (!c->isRootCanvas()) c = c->transform()->parent()->gameObject()->GetComponentInParent<Canvas>();
  return const_cast<Canvas*>(c);
}

Vector2 Canvas::canvasSize() const {
  const float s = scaleFactor();
  return {Screen::width() / s, Screen::height() / s};
}

RectTransform* Canvas::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

void Canvas::LateUpdate() { LayoutRebuilder::RebuildPending(); }

std::vector<Canvas*> Canvas::RootCanvasesTopFirst() {
  std::vector<Canvas*> all;
  // Hierarchy order: the active scene first, then the persistent scene.
  for (Scene* s : {SceneManager::GetActiveScene(), SceneManager::persistentScene()}) {
    if (!s) continue;
    for (GameObject* root : s->GetRootGameObjects()) {
      if (root->IsDestroyPending() || !root->activeInHierarchy()) continue;
      std::vector<Canvas*> found;
      root->GetComponentsInChildren<Canvas>(found, false);
      for (Canvas* c : found)
        if (c->enabled() && c->isRootCanvas() && !c->IsDestroyPending()) all.push_back(c);
    }
  }
  // Later in the hierarchy is on top; a higher sort order is on top.
  std::vector<std::pair<size_t, Canvas*>> ordered;
  for (size_t i = 0; i < all.size(); ++i) ordered.push_back({i, all[i]});
  std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
    if (a.second->sortingOrder() != b.second->sortingOrder())
      return a.second->sortingOrder() > b.second->sortingOrder();
    return a.first > b.first;
  });
  std::vector<Canvas*> out;
  for (auto& [i, c] : ordered) out.push_back(c);
  return out;
}

namespace {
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

}  // namespace engine::ui
