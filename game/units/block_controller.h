#pragma once
// The view of one block: a base tile with unit figures, the attack-bonus marks, the shield sprite
// and the small motions (landing pop, squeeze, tints). The block visuals' own work completes it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/sprite_renderer.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/sprite.h"
#include "engine/template.h"
#include "engine/tween/tween.h"
#include "game/framework/object_pool.h"
#include "game/units/ability_pieces.h"

class HudBlock;

namespace BlockSystem {

class BlockActor;

// The pulsing shield sprite shown while the block has a shield.
class BlockShieldEffect : public engine::Behaviour {
 public:
  // The sprite takes the colour; the object pops from scale 1 to 1.2 over 0.6 s.
  void SetColor(engine::Color color);
  void Update() override;

  engine::SpriteRenderer* spr = nullptr;
  bool flag = false;
};

class BlockController : public engine::Behaviour, public IPooledObject {
 public:
  static constexpr const char* kTemplatePath = "Block/BlockBase";
  static constexpr int32_t kUnitCount = 5;
  // Registers the block object template: the view, the block, its aura and its shooter.
  static void RegisterTemplate();

  bool isInPool() const override { return _isInPool; }
  void SetIsInPool(bool value) override { _isInPool = value; }
  void OnDisable() override;

  engine::Vector3 blockPosition() const { return transform()->position(); }
  // Draws the block's tier and figure count; id -1 takes the figure art of the block's own id.
  void SetBlockShape(BlockActor* block, int32_t id);
  void SetUnitSprite(const engine::Sprite& sprite);
  void SetMaterial(const engine::MaterialPtr& material, bool all);
  void SetBlockColor(engine::Color color, float duration);
  // The landing pop: scale 0.8 springing back to 1 over 0.8 s on real time.
  void Impact();
  void InitState();
  void ResetState();
  void ResetAll();
  // One frame of squeeze towards the point.
  void SqueezeBody(engine::Vector3 target);
  void PlayUnitAnim(BlockUnitAnimType type, bool loop);

  engine::Transform* trnSqueezePivot = nullptr;
  engine::Transform* trnSpritePivot = nullptr;
  HudBlock* hud = nullptr;
  std::vector<engine::SpriteRenderer*> sprUnitList;
  std::vector<engine::GameObject*> goUnitList;
  std::vector<engine::Transform*> trnUnitList;
  engine::SpriteRenderer* blockRenderer = nullptr;
  engine::SpriteRenderer* buffRenderer = nullptr;
  engine::GameObject* objBuffEffect = nullptr;
  engine::GameObject* objAtkUp = nullptr;
  engine::GameObject* objAtkDown = nullptr;
  // Template paths: the cleanse visual and the shield-break visual.
  std::string cleanse;
  BlockShieldEffect* shieldEffect = nullptr;
  std::string ShieldBreak;
  // The last unit animation asked for, and how often.
  BlockUnitAnimType lastUnitAnim = BlockUnitAnimType::RoundJump;
  int32_t unitAnimCount = 0;

 private:
  bool _isInPool = false;
};

}  // namespace BlockSystem
