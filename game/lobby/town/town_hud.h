#pragma once
// The town page's world-anchored elements: one per building (its touch surface, collect bubble,
// build progress, clock and selection cursor) and the reward bubble a citizen carries.
#include <cstdint>
#include <functional>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/data/enums.h"
#include "game/framework/assets.h"
#include "game/ui_kit/hud_object.h"

class UserBuildingData;
class TownBuilding;
class TownCitizen;
class UIItemBuildProgress;
class ItemClock;

class HudBuilding : public HudObject, public engine::ui::IPointerUpHandler, public engine::ui::IPointerDownHandler {
 public:
  static inline std::function<void(UserBuildingData*)> onClickBuilding;
  static inline std::function<void(BuildingType, engine::Vector3)> onClickSpeech;

  engine::Ref<UIItemBuildProgress> buildProgress;
  engine::Ref<engine::GameObject> goSpeech, goCursor;
  engine::Ref<engine::ui::Image> imgIcon;
  engine::Ref<engine::ui::RectTransform> rtSpeechPivot;
  engine::Ref<engine::ui::Text> txtName;  // the building's name and level on the touch surface
  engine::Ref<ItemClock> itemClock;
  UserBuildingData* cachedData = nullptr;
  engine::Ref<TownBuilding> targetBuilding;
  // The state last handed to the building.
  BuildingState state = BuildingState::None;

  void SetInfo(UserBuildingData* data, TownBuilding* building);
  void UpdateInfo();
  void UpdateSpeech();
  void ShowSpeech(bool on);
  void CheckSelect(bool on);
  void BuildProcess(int32_t maxTime);
  void OnClick_Speech();
  void OnClick();

  void OnPointerUp(engine::ui::PointerEventData&) override;
  void OnPointerDown(engine::ui::PointerEventData&) override;
  void LateUpdate() override { UpdateUiLocalPosFromTargetPos(); }
  // The collect bubble is checked again once a second, so it shows while the page is watched.
  void Update() override;

 private:
  engine::Routine CoBuildProcess(int32_t maxTime);
  void UpdateLabel();
  engine::RoutineHandle buildHandle_;
  float speechCheck_ = 0.0f;
};

class HudCitizen : public HudObject {
 public:
  static inline std::function<void(CurrencyType, int32_t, engine::Vector3)> onClickSpeach;

  int32_t rewardValue = 0;
  CurrencyType rewardType = CurrencyType::None;
  engine::Ref<TownCitizen> targetCitizen;
  engine::Ref<engine::ui::Image> imgIcon;
  engine::Ref<engine::ui::RectTransform> rtSpeechPivot;

  void Show(TownCitizen* target, int32_t reward, CurrencyType type);
  void Hide();
  bool isShowing() const;
  void OnClick_Speech();
  void LateUpdate() override { UpdateUiLocalPosFromTargetPos(); }
};
