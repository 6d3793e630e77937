#pragma once
// The collection's lobby popups on one canvas, and their openers with the lobby's protocol: the
// popup shows over 0.3 s, a tap on its backdrop acts as the back key, and one close action goes on
// the back-key stack; closing hides it over 0.2 s and runs the lobby's post-popup hook. The lobby
// screen manager's ShowPopup* operations forward here.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/object.h"
#include "game/framework/scene_singleton.h"

class PopupBlockDetailInfo;
class PopupBlockLevelUp;
class PopupCommanderInfo;
class PopupCommanderLevelUp;
class PopupGetProduct;
class PopupKeyword;
class PopupEncyclopedia;
class PopupEquipmentList;
class PopupEquipmentChange;
class PopupEquipmentMerge;
class UserBlockData;
class UserCommanderData;
class UserCommanderEquipData;

class CollectionPopups : public SceneSingleton<CollectionPopups> {
 public:
  engine::Ref<PopupBlockDetailInfo> popupBlockDetailInfo;
  engine::Ref<PopupBlockLevelUp> popupBlockLevelUp;
  engine::Ref<PopupCommanderInfo> popupCommanderInfo;
  engine::Ref<PopupCommanderLevelUp> popupCommanderLevelUp;
  engine::Ref<PopupGetProduct> popupGetProduct;
  engine::Ref<PopupKeyword> popupKeyword;
  engine::Ref<PopupEncyclopedia> popupEncyclopedia;
  engine::Ref<PopupEquipmentList> popupEquipmentList;
  engine::Ref<PopupEquipmentChange> popupEquipmentChange;
  engine::Ref<PopupEquipmentMerge> popupEquipmentMerge;

  // The canvas with every popup, built hidden under the parent (the lobby's canvas or a scene root).
  static CollectionPopups* Build(engine::Transform* parent);
  // The host of the current scene, built on first use over a scene root of its own.
  static CollectionPopups* Ensure();

  static void ShowPopupBlockDetailInfo(UserBlockData* data);
  static void ShowPopupBlockLevelUp(UserBlockData* data);
  static void ShowPopupCommanderInfo(UserCommanderData* data);
  static void ShowPopupCommanderLevelup();
  // The unlocked commander, announced.
  static void ShowPopupGetProduct(const UserCommanderData* commander);
  // The keyword glossary for the given keyword ids (decimal texts).
  static void ShowPopupKeyword(const std::vector<std::string>& ids);
  static void ShowPopupEncyclopedia();
  static void ShowPopupEquipmentList();
  static void ShowPopupEquipmentChange(UserCommanderEquipData* equipment, UserCommanderData* commander, bool infoOnly);
  // The forge's composition result; its back-key entry is the card's Next.
  static void ShowPopupEquipmentMerge(UserCommanderEquipData* result);

  // Back-key entries.
  void CloseBlockDetailInfo();
  void CloseBlockLevelUp();
  void CloseCommanderInfo();
  void CloseCommanderLevelUp();
  void CloseGetProduct();
  void CloseKeyword();
  void CloseEquipmentList();
  void CloseEquipmentChange();

 private:
  // The tier-up popup opened over the event-stage popup (it hid the token counter, not the bar).
  bool tierUpOverEventStage_ = false;
};
