#pragma once
// Vertex effects: components that change a graphic's vertices when its mesh is built. Nothing is
// drawn by the engine stand-in; a front end that builds meshes passes them through ModifyMesh.
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine::ui {

class Graphic;

struct UIVertex {
  Vector3 position{};
  Color color = Color::white();
  Vector2 uv0{};
};

class BaseMeshEffect : public Behaviour {
 public:
  // Changes the vertex list in place.
  virtual void ModifyMesh(std::vector<UIVertex>& verts) = 0;
  Graphic* graphic() const;
  void OnEnable() override { Dirty(); }
  void OnDisable() override { Dirty(); }

 protected:
  void Dirty();
};

// Draws the graphic once more, moved by the distance and tinted with the effect colour, below it.
class Shadow : public BaseMeshEffect {
 public:
  Color effectColor() const { return effectColor_; }
  void SetEffectColor(Color c) {
    effectColor_ = c;
    Dirty();
  }
  Vector2 effectDistance() const { return effectDistance_; }
  void SetEffectDistance(Vector2 d) {
    effectDistance_ = d;
    Dirty();
  }
  bool useGraphicAlpha() const { return useGraphicAlpha_; }
  void SetUseGraphicAlpha(bool u) {
    useGraphicAlpha_ = u;
    Dirty();
  }

  void ModifyMesh(std::vector<UIVertex>& verts) override;

 protected:
  // Appends a copy of verts[start, end) and turns the original range into the shadow: moved by
  // (x, y) and tinted, so the copy at the end draws on top.
  void ApplyShadow(std::vector<UIVertex>& verts, Color color, size_t start, size_t end, float x, float y) const;

 private:
  Color effectColor_ = Color(0, 0, 0, 0.5f);
  Vector2 effectDistance_{1, -1};
  bool useGraphicAlpha_ = true;
};

}  // namespace engine::ui
