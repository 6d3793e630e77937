/*
 * Gives a shop section button its selected and unselected looks. Build wires the type, icon and
 * label while the object is inactive, so Awake finds them set when it draws the unselected look.
 * Toggle then tracks the state and redraws only when it changes.
 */
#include "game/economy_ui/shop_quick_btn.h"

#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/economy_ui/econ_build.h"
#include "game/framework/assets.h"

using engine::Ease;
using engine::Tweens;
using engine::ui::UiTweens;

std::string UIItemShopQuickBtn::GetShopName(ShopType type) {
  switch (type) {
    case ShopType::Gem: return "emerald_01";
    case ShopType::Chest: return "chest";
    case ShopType::Daily: return "merchant";
    case ShopType::EquipChest: return "special";
    default: return "coin_02";
  }
}

void UIItemShopQuickBtn::Look(bool on, bool) {
  engine::ui::Image* icon = imgIcon.Get();
  engine::ui::Text* label = txtMenuName.Get();
  // Ends tweens still running from the last switch, so a quick reselect doesn't leave two of them
  // pulling the icon or label opposite ways.
  if (icon) Tweens::Kill(icon->transform());
  if (label) Tweens::Kill(label);
  const std::string name = GetShopName(shopType);
  if (icon) {
    if (engine::ui::RectTransform* rt = dynamic_cast<engine::ui::RectTransform*>(icon->transform()))
      UiTweens::AnchorPosY(rt, on ? 20.0f : 0.0f, 0.2f).SetEase(on ? Ease::OutBack : Ease::OutSine);
    icon->SetSprite(Assets::GetSprite("UI/Icon/ui_icon_" + name + (on ? "_on" : "")));
    const float k = shopType == ShopType::Chest ? 0.57f : 1.0f;
    icon->transform()->SetLocalScale({k, k, 1});
  }
  if (label) UiTweens::Fade(label, on ? 1.0f : 0.0f, 0.2f).SetEase(on ? Ease::InSine : Ease::OutSine);
}

void UIItemShopQuickBtn::Awake() { Look(false, true); }

void UIItemShopQuickBtn::Toggle(bool on) {
  // isActive starts false and Awake has already drawn that look, so Toggle(false) on a new button
  // changes nothing.
  if (isActive == on) return;
  isActive = on;
  Look(on, true);
}

UIItemShopQuickBtn* UIItemShopQuickBtn::Build(engine::Transform* parent, const std::string& name, ShopType type) {
  engine::GameObject* go = uibuild::Node(name, parent, {110, 110});
  go->SetActive(false);
  auto* b = go->AddComponent<UIItemShopQuickBtn>();
  b->shopType = type;
  b->imgIcon = uibuild::AddImage(uibuild::Node("imgIcon", go->transform(), {80, 80}));
  b->txtMenuName = econbuild::Label(go->transform(), "txtMenuName", {110, 30}, {0, -45}, 18);
  go->SetActive(true);
  return b;
}
