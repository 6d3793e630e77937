#pragma once
// The equipment forge. Declared here with what the equipment screens touch.
#include <functional>

#include "engine/object.h"

class UIItemEquipment;
class UIItemEquipmentSlot;

class PanelForge : public engine::Behaviour {
 public:
  // The forge is open (the change popup then shows no buttons and no compare card).
  static inline bool isForgeOpen = false;
  // A forge list cell or composition slot tapped while the forge selects.
  static inline std::function<void(UIItemEquipment*)> onEquipmentClick;
  static inline std::function<void(UIItemEquipmentSlot*)> onEquipmentSlotClick;
};
