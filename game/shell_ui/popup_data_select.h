#pragma once
// The choice between the device's profile and a cloud profile (the account bind), and its cards.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mesh_effect.h"
#include "game/ui_kit/popup_base.h"

class UserData;

// One save card: level, gems and coins, coloured as chosen or not.
class UIItemAccountData : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Image> imgTitle, imgBg, imgInnerBg, imgCheckMark;
  engine::Ref<engine::ui::Text> txtLevel, txtGem, txtCoin, txtTitle;
  engine::Ref<engine::ui::Shadow> checkMarkShadow;

  void SetInfo(int32_t level, int32_t gem, int32_t coin);
  void SetSelect(bool isSelect);

  // A card with every widget, under parent.
  static UIItemAccountData* Build(engine::Transform* parent, const std::string& name, engine::Vector2 pos);
};

class PopupDataSelect : public PopupBase {
 public:
  enum class SelectType : int32_t { None = 0, Current = 1, Target = 2 };

  engine::Ref<UIItemAccountData> itemCurrentData;
  engine::Ref<UIItemAccountData> itemTargetData;
  // Kept between openings of the popup.
  SelectType selectType = SelectType::None;
  std::function<void(bool)> onSelectCallback;

  // Locks the back key, fills both cards (the loaded profile and targetData) and marks the choice.
  void SetInfo(std::shared_ptr<UserData> targetData, std::function<void(bool)> selectCallback);
  void UpdateInfo();
  void OnClick_SelectCurrent();
  void OnClick_SelectTarget();
  // Nothing while no card is chosen; else unlocks the back key, hides the popup and tells the
  // callback whether the cloud profile was chosen.
  void OnClick_Confirm();

 private:
  void EnsureBuilt();
  std::shared_ptr<UserData> target_;
};
