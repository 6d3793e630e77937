#pragma once
// The screen overlay of one board tile: invisible except on land that can be bought while the
// battle is in tile-edit mode, it carries the range highlight of the block info panel and turns a
// tap on the tile into a call to the board.
#include <cstdint>

#include "engine/action.h"
#include "engine/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/battle/battle_view.h"
#include "game/data/enums.h"
#include "game/framework/object_pool.h"

class TileBase;
class HudObject;

class HudTile : public engine::Behaviour, public IPooledObject, public TileHud {
 public:
  static constexpr const char* kTemplatePath = "UI/HUD_Tile";

  engine::Ref<TileBase> targetTile;
  engine::Ref<HudObject> hud;
  engine::Ref<engine::ui::CanvasGroup> canvasGroup;
  engine::Ref<engine::ui::Image> imgRange;
  engine::Ref<engine::GameObject> goRange;

  bool isInPool() const override { return isInPool_; }
  void SetIsInPool(bool value) override { isInPool_ = value; }

  // Shows the overlay, binds it to the tile and makes it follow the tile.
  void SetInfo(TileBase* tile) override;
  // Alpha 1 on Available land in tile-edit mode, else 0; then re-placed over the tile.
  void UpdateInfo() override;
  // Red for attackers, green for coin and buff blocks.
  void ShowRange(BlockStatType type) override;
  void ShowRange(int32_t statType) { ShowRange(static_cast<BlockStatType>(statType)); }
  void HideRange() override;
  // The overlay's button.
  void OnClick_Tile();
  void OnClick() { OnClick_Tile(); }

  TileBase* tile() const { return targetTile.Get(); }
  float alpha() const;
  bool rangeShown() const { return goRange && goRange->activeSelf(); }

  static engine::GameObject* Build(engine::Transform* parent);

 private:
  bool isInPool_ = false;
};
