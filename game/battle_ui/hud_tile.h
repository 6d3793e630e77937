#pragma once
// The screen overlay of one board tile: the buy marker and the range highlight.
#include <cstdint>

#include "engine/action.h"
#include "engine/object.h"

class TileBase;

class HudTile : public engine::Behaviour {
 public:
  // Raised with the overlay's tile when the overlay is tapped; the board installs its handler.
  static inline engine::Action<TileBase*> OnClickTileCallback;

  // Binds the overlay to the tile and shows it.
  virtual void SetInfo(TileBase* tile);
  // Visible only while the tile is Available and the battle is in tile edit mode.
  virtual void UpdateInfo();
  // Red for kind 0 (attack blocks), green for any other kind.
  virtual void ShowRange(int32_t kind);
  virtual void HideRange();
  // The tap on the overlay.
  void OnClick();

  TileBase* tile() const { return tile_.Get(); }
  float alpha() const { return alpha_; }
  bool rangeShown() const { return rangeShown_; }
  int32_t rangeKind() const { return rangeKind_; }

 private:
  engine::Ref<TileBase> tile_;
  float alpha_ = 0.0f;
  bool rangeShown_ = false;
  int32_t rangeKind_ = 0;
};
