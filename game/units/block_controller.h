#pragma once
// The view of one block: a square base tile with one to five unit figures standing on it, whose art
// and count tell the merge level (levels come in tiers of ConfigData::blockTierUnit, each tier with
// its own art; within a tier the figure count is the level's place in it), the attack-bonus marks,
// the shield sprite and the small motions: the squash and stretch of a drag, the pop when the block
// lands or levels up, the tints of the merge highlight and the figures' jump and wobble animations.
//
// Tints and the landing pop run on real time, so they keep full speed while a drag slows the game
// to a tenth; the figure animations run on scaled time.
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
#include "game/units/ability_bases.h"

class BlockHud;

namespace BlockSystem {

class BlockActor;

// The pulsing shield sprite shown while the block has a shield: its alpha swings between 0.2 and
// 0.4, falling at 1 per second and rising at 0.5 per second.
class BlockShieldEffect : public engine::Behaviour, public IPooledObject {
 public:
  bool isInPool() const override { return _isInPool; }
  void SetIsInPool(bool value) override { _isInPool = value; }
  // The sprite takes the colour; the object pops from scale 1 to 1.2 over 0.6 s.
  void SetColor(engine::Color color);
  void Update() override;

  engine::SpriteRenderer* spr = nullptr;
  // The alpha is falling.
  bool flag = false;

 private:
  bool _isInPool = false;
};

class BlockController : public engine::Behaviour, public IPooledObject {
 public:
  static constexpr const char* kTemplatePath = "Block/BlockBase";
  // Unit figures of the block view: one tier's worth.
  static constexpr int32_t kUnitCount = 3;
  // The stretch along the drag direction, the squash across it and the shift towards the pointer,
  // at full squeeze.
  static constexpr float SQUE_WIDTH = 1.7f;
  static constexpr float SQUE_HEIGHT = 0.6f;
  static constexpr float SQUE_MOVE = -0.5f;
  // The figures' rest scale and layout size.
  static constexpr float kUnitScale = 0.7f;
  static constexpr float kUnitSize = 0.185f;
  // The depth of a dragged block, in front of the board.
  static constexpr float kDragDepth = -2.0f;

  enum class DragState : int32_t { None = 0, RubberBand = 1, Follow = 2 };

  // Registers the block object template: the view, the block, its aura and its shooter.
  static void RegisterTemplate();
  // The pointer's world point through the battle camera.
  static engine::Vector3 PointerWorldPoint();

  bool isInPool() const override { return _isInPool; }
  void SetIsInPool(bool value) override { _isInPool = value; }
  void OnDisable() override;

  engine::Vector3 blockPosition() const { return transform()->position(); }
  // Draws the block's tier and figure count; id -1 takes the figure art of the block's own id, any
  // other id that of a shape it has taken on. A block without a record is left unchanged.
  void SetBlockShape(BlockActor* block, int32_t id);
  void SetUnitSprite(const engine::Sprite& sprite);
  void SetMaterial(const engine::MaterialPtr& material, bool all);
  // Every shown figure and the base tile tween to the colour on real time.
  void SetBlockColor(engine::Color color, float duration);
  // The landing pop: scale 0.8 springing back to 1 over 0.8 s on real time.
  void Impact();
  void InitState();
  void ResetState();
  void ResetAll();
  // Starts the drag routine (stopping a running one); the view follows the pointer once it has
  // been pulled 1 world unit away.
  void StartDrag();
  // Stops the drag routine, pops the view and hides the drag shadow.
  void StopDrag();
  DragState dragState() const { return dragState_; }
  // One frame of squeeze towards the point, as strong as the point is far (up to 1).
  void SqueezeBody(engine::Vector3 target);
  // Restarts the figures' animation; ignored while the view is inactive.
  void PlayUnitAnim(BlockUnitAnimType type, bool loop);
  bool IsPlayingUnitAnim() const { return playUnitAnim.IsRunning(); }

  engine::Transform* trnSqueezePivot = nullptr;
  engine::Transform* trnSpritePivot = nullptr;
  BlockHud* hud = nullptr;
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
  // The last unit animation started, and how many were started.
  BlockUnitAnimType lastUnitAnim = BlockUnitAnimType::RoundJump;
  int32_t unitAnimCount = 0;

 private:
  // Squeeze towards q with strength t (clamped to 0..1).
  void Squeeze(engine::Vector3 q, float t);
  void LayOutShownUnits();
  void PlayFigureAnim(engine::Transform* figure, BlockUnitAnimType type, bool loop);
  engine::Routine CoDrag();
  engine::Routine CoPlayUnitAnim(BlockUnitAnimType type, bool loop);

  bool _isInPool = false;
  engine::RoutineHandle _dragProcess;
  engine::RoutineHandle playUnitAnim;
  DragState dragState_ = DragState::None;
};

}  // namespace BlockSystem
