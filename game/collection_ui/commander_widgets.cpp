/*
 * Fills and animates three small widgets: the commander figure with its equipment, the equipment
 * button, and the next-level toggle. Callers push data in through the setters; nothing here
 * listens for changes, so a widget shows old data until it is set again. UIItemCommander::Set
 * combines SetCommander and SetEquip, which can also be called alone.
 */
#include "game/collection_ui/commander_widgets.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/tween/tween.h"
#include "engine/ui/selectable.h"
#include "game/collection_ui/collection_util.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/framework/my_util.h"
#include "game/player/user_entities.h"

using engine::Tweens;
namespace ui = engine::ui;
using collectionui::ImpactScale;
using collectionui::Rgba;
using collectionui::SetShown;

// ---- UIItemCommander ----

void UIItemCommander::Set(UserCommanderData* data) {
  // Null data leaves the previous figure on screen instead of clearing it.
  if (!data) return;
  SetCommander(data->id, data->tier());
  if (ui::RectTransform* rt = rtCommander.Get()) {
    // Tweens on the figure are stopped first, since one still running would go on changing the
    // scale after the reset to 1.
    Tweens::Kill(static_cast<engine::Transform*>(rt));
    rt->SetLocalScale({1, 1, 1});
  }
  SetEquip(data->equip);
}

void UIItemCommander::SetCommander(int32_t id, int32_t tier) {
  if (imgCommander) {
    MyUtill::SetSprite(imgCommander.Get(), Assets::GetCommanderUnitSprite(id, tier), true);
    MyUtill::SetPivot(imgCommander.Get());
  }
}

void UIItemCommander::SetEquip(int32_t equipId) {
  if (!imgEquip) return;
  // An id of 0 or less means nothing is worn: the image is hidden and keeps its old sprite.
  imgEquip->gameObject()->SetActive(equipId > 0);
  if (equipId > 0) MyUtill::SetSprite(imgEquip.Get(), Assets::GetCommanderEquipSprite(equipId), true);
}

void UIItemCommander::SetMaterial(engine::MaterialPtr mat) {
  if (imgCommander) imgCommander->SetMaterial(mat);
  if (imgEquip) imgEquip->SetMaterial(mat);
}

void UIItemCommander::SetColor(engine::Color c) {
  if (imgCommander) imgCommander->SetColor(c);
  if (imgEquip) imgEquip->SetColor(c);
}

void UIItemCommander::PlayAnimLevelUp() {
  if (anim) anim->Play("ItemCommander_Jump", 0, 0.0f);
}

void UIItemCommander::Impact() { ImpactScale(rtCommander.Get(), {1.15f, 0.85f, 1.0f}); }

engine::GameObject* UIItemCommander::Build(engine::Transform* parent, const std::string& name) {
  engine::GameObject* root = uibuild::Node(name, parent, {220, 220});
  auto* item = root->AddComponent<UIItemCommander>();
  engine::GameObject* body = uibuild::Node("rtCommander", root->transform(), {220, 220});
  item->rtCommander = uibuild::RectOf(body);
  item->imgCommander = uibuild::AddImage(body);
  item->imgEquip = collectionui::Img(body->transform(), "imgEquip", {80, 80}, {70, -60});
  item->anim = root->AddComponent<engine::Animator>();
  item->anim->SetController(engine::AnimatorControllers::Get("ItemCommander"));
  return root;
}

// ---- UIItemEquipmentBtn, UIItemNextLevelToggle ----

void UIItemEquipmentBtn::SetInfo(UserCommanderData* commander) {
  // Null data and level 0 both count as locked. The early return keeps the worn and empty states
  // from showing beside the lock.
  if (!commander || commander->level == 0) {
    SetShown(goLock, true);
    SetShown(imgEquipment, false);
    SetShown(goEmptySlot, false);
    return;
  }
  SetShown(goLock, false);
  const bool worn = commander->equip > 0;
  if (worn && imgEquipment) imgEquipment->SetSprite(Assets::GetCommanderEquipSprite(commander->equip));
  SetShown(imgEquipment, worn);
  // Worn and empty are opposites, so an unlocked button shows one or the other.
  SetShown(goEmptySlot, !worn);
}

void UIItemNextLevelToggle::Toggle(bool on) {
  isOn = on;
  if (imgBg) imgBg->SetColor(on ? Rgba(225, 95, 16) : Rgba(86, 54, 39));
  if (txtToggle) txtToggle->SetText(ModuleText::Get(on ? 1027 : 1028));
}

void UIItemNextLevelToggle::SetMaxLevel(bool max) {
  isMax = max;
  // The two groups swap on the flag alone; isOn and the toggle's colour are left as they were.
  SetShown(goNextLevel, !max);
  SetShown(goMaxLevel, max);
}
