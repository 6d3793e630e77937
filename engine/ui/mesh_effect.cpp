/*
 * Tells the graphic on the same object to rebuild its vertices when an effect changes, and makes a
 * shadow by doubling the vertex list.
 */
#include "engine/ui/mesh_effect.h"

#include "engine/ui/graphic.h"

namespace engine::ui {

Graphic* BaseMeshEffect::graphic() const { return GetComponent<Graphic>(); }

void BaseMeshEffect::Dirty() {
  if (Graphic* g = graphic()) g->SetVerticesDirty();
}

void Shadow::ApplyShadow(std::vector<UIVertex>& verts, Color color, size_t start, size_t end, float x,
                         float y) const {
  verts.reserve(verts.size() + (end - start));
  for (size_t i = start; i < end; ++i) verts.push_back(verts[i]);
  for (size_t i = start; i < end; ++i) {
    UIVertex& v = verts[i];
    v.position.x += x;
    v.position.y += y;
    Color c = color;
    // An effect alpha of 0.5 over a vertex alpha of 0.8 gives 0.4, so the shadow fades with its
    // graphic.
    if (useGraphicAlpha_) c.a = color.a * v.color.a;
    v.color = c;
  }
}

void Shadow::ModifyMesh(std::vector<UIVertex>& verts) {
  if (!isActiveAndEnabled()) return;
  ApplyShadow(verts, effectColor_, 0, verts.size(), effectDistance_.x, effectDistance_.y);
}

}  // namespace engine::ui
