/*
 * Declares the display widgets for a commander: the figure, the equipment button and the
 * next-level toggle. Each holds references to its parts and is driven from outside through its
 * setters, without keeping the commander data. The toggle alone remembers state, as isOn and
 * isMax.
 */
#pragma once
// The commander widgets of the card and the deck screens: the figure, the equipment button and the
// next-level toggles.
#include <cstdint>
#include <string>

#include "engine/anim/animator.h"
#include "engine/object.h"
#include "engine/ui/graphic.h"

class UserCommanderData;

class UIItemCommander : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::RectTransform> rtCommander;
  engine::Ref<engine::ui::Image> imgCommander;
  engine::Ref<engine::ui::Image> imgEquip;
  engine::Ref<engine::Animator> anim;

  void Set(UserCommanderData* data);
  // Changes the body sprite only; worn equipment needs a separate SetEquip call.
  void SetCommander(int32_t id, int32_t tier);
  void SetEquip(int32_t equipId);
  void SetMaterial(engine::MaterialPtr mat);
  void SetColor(engine::Color c);
  void PlayAnimLevelUp();
  void Impact();

  static engine::GameObject* Build(engine::Transform* parent, const std::string& name = "itemCommander");
};

class UIItemEquipmentBtn : public engine::Behaviour {
 public:
  // SetInfo chooses between these three parts: the lock, the worn item, or the empty slot.
  engine::Ref<engine::ui::Image> imgEquipment;
  engine::Ref<engine::GameObject> goEmptySlot;
  engine::Ref<engine::GameObject> goLock;
  void SetInfo(UserCommanderData* commander);
};

class UIItemNextLevelToggle : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> goNextLevel;
  engine::Ref<engine::GameObject> goMaxLevel;
  engine::Ref<engine::ui::Image> imgBg;
  engine::Ref<engine::ui::Text> txtToggle;
  bool isOn = false;
  // Independent of isOn: SetMaxLevel swaps the groups, while Toggle changes colour and caption.
  bool isMax = false;
  void Toggle(bool on);
  void SetMaxLevel(bool max);
};
