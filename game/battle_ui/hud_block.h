#pragma once
// The bar over one block on the board: its merge level in digits, a max-level badge, and an HP bar
// shown once the block is damaged.
#include <cstdint>

#include "engine/object.h"
#include "engine/ui/graphic.h"
#include "game/battle/battle_view.h"
#include "game/framework/object_pool.h"

namespace BlockSystem {
class BlockActor;
}
class HudObject;

class HudBlock : public engine::Behaviour, public IPooledObject, public BlockHud {
 public:
  static constexpr const char* kTemplatePath = "UI/HUD_Block";
  static constexpr float fill_width = 60.0f;
  static constexpr float fill_height = 15.0f;

  engine::Ref<HudObject> hud;
  engine::Ref<engine::GameObject> goFill;
  engine::Ref<engine::GameObject> goMax;
  engine::Ref<engine::ui::RectTransform> rtFill;
  engine::Ref<engine::ui::RectTransform> rtLevel;
  engine::Ref<engine::ui::RectTransform> rtLevelNumber;
  engine::Ref<engine::ui::Image> imgNum1;
  engine::Ref<engine::ui::Image> imgNum10;
  engine::Ref<engine::ui::Image> imgLevelBg;
  engine::Ref<engine::ui::Image> imgFill;

  bool isInPool() const override { return isInPool_; }
  void SetIsInPool(bool value) override { isInPool_ = value; }

  // Stops the fill's tween and sets its size to 60 x 15.
  void Init();
  // Re-places the bar over its block.
  void UpdateInfo();
  // Full refresh from the block.
  void UpdateInfo(BlockSystem::BlockActor* block) override;
  // The level digits (capped at 99).
  void SetLevelText(int32_t level);

  // The block shown last (none before the first refresh).
  BlockSystem::BlockActor* block() const { return block_.Get(); }

  static engine::GameObject* Build(engine::Transform* parent);

 private:
  bool isInPool_ = false;
  int32_t shownLevel_ = -1;  // the level the digits show (none yet)
  engine::Ref<BlockSystem::BlockActor> block_;
};
