#pragma once
// A section button of the shop: its icon rises and lights up, its label fades in while selected.
#include <cstdint>
#include <string>

#include "engine/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

// The shop's sections.
enum class ShopType : int32_t { Gem = 0, Chest = 1, Daily = 2, EquipChest = 3, Coin = 4 };

class UIItemShopQuickBtn : public engine::Behaviour {
 public:
  ShopType shopType = ShopType::Gem;
  engine::Ref<engine::ui::Image> imgIcon;
  engine::Ref<engine::ui::Text> txtMenuName;
  bool isActive = false;

  // The icon name of a section ("coin_02" for any other value).
  static std::string GetShopName(ShopType type);
  // Selects or deselects; nothing when already in that state.
  void Toggle(bool on);
  void Awake() override;

  static UIItemShopQuickBtn* Build(engine::Transform* parent, const std::string& name, ShopType type);

 private:
  void Look(bool on, bool tween);
};
