#pragma once
// UI effects: a wrapper that sets colour, gradient, position, gravity and scale on a group of
// images, particle systems and transforms; the used-ability banner; the pop-and-rise label; an
// invisible touch catcher; and the lens-flare decoration.
#include <vector>

#include "engine/anim/particle.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mesh_effect.h"
#include "game/data/enums.h"

class LensFlareLayer;

class UIEffect : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::ui::Image>> _images;
  std::vector<engine::Ref<engine::ParticleSystem>> _particles;
  std::vector<engine::Ref<engine::Transform>> _scales;

  void SetColor(engine::Color color);
  void SetImageColor(engine::Color color);
  void SetParticleColor(engine::Color color);
  void SetColorOverLifetime(const engine::Gradient& gradient);
  void SetParticleLocalPosition(engine::Vector3 position);
  void SetParticleGravityModifier(float modifier);
  void SetScale(engine::Vector3 scale);
};

// The battle screen's banner of a used ability: the icon pops in on the block's colour, rises 50
// units and fades out (1.5 s in all).
class UIEffectUseAbility : public engine::Behaviour {
 public:
  static constexpr float duration = 1.5f;

  engine::Ref<engine::ui::CanvasGroup> canvasGroup;
  engine::Ref<engine::ui::RectTransform> rtBody;
  engine::Ref<engine::ui::Image> imgIcon;
  engine::Ref<engine::ui::Image> imgBg;
  engine::Ref<engine::ui::Shadow> shadow;

  void Show(engine::Vector2 position, const engine::Sprite& icon, BlockType type, float size);

  static engine::GameObject* Build(engine::Transform* parent);
};

// A label that pops (0.8 to 1) while rising 50 units, then shrinks away; real time.
class ImageTween : public engine::Behaviour {
 public:
  bool _autoPlay = true;
  engine::Ref<engine::ui::Image> _image;
  engine::RoutineHandle play;

  engine::ui::Image* image() const { return _image.Get(); }
  engine::ui::RectTransform* rectTransform() const;
  void Play();
  void OnEnable() override;

 private:
  engine::Routine CoPlay();
  mutable engine::Ref<engine::ui::RectTransform> rect_;
};

// An invisible graphic that catches touches over its rectangle and draws nothing.
class RectTransformRaycaster : public engine::ui::Graphic {
 public:
  RectTransformRaycaster() { SetColor(engine::Color::clear()); }
  void SetAllDirty() override {}
  void SetVerticesDirty() override {}
  void SetMaterialDirty() override {}
};

// A lens flare whose layers move against its own position every frame.
class UILensFlare : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::RectTransform> rtBody;
  std::vector<engine::Ref<LensFlareLayer>> layers;
  engine::Ref<engine::ui::CanvasGroup> canvasGroup;
  engine::Vector2 offset{};

  void SetOffset(engine::Vector2 value) { offset = value; }
  void SetPos(engine::Vector2 position);
  void SetZoom(float scale);
  void Update() override;
};
