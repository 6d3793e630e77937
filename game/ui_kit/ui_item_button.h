#pragma once
// A multi-face button: a label face (0), a price face (1), a content face (2) and a watch-ad
// face (3) on one background. Every setter but SetGroup returns the button so calls chain; each
// face setter shows its face first (and clears a grey background), so SetGray comes after it.
#include <array>
#include <string>

#include "engine/object.h"
#include "engine/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/data/enums.h"

class UIItemButton : public engine::Behaviour {
 public:
  static constexpr const char* kTemplatePath = "UI/Common/UIItemButton";
  static constexpr int32_t kFaceCount = 4;
  static constexpr int32_t kFreePriceTextId = 1174;

  engine::Ref<engine::ui::RectTransform> rtBtn;
  std::array<engine::Ref<engine::GameObject>, kFaceCount> objGroup;
  engine::Ref<engine::ui::Text> txtCond;
  engine::Ref<engine::ui::Text> txtPriceTitle;
  engine::Ref<engine::ui::Text> txtPriceValue;
  engine::Ref<engine::ui::Text> txtContent;
  engine::Ref<engine::ui::Text> txtValue;
  engine::Ref<engine::ui::Text> txtAd;
  engine::Ref<engine::ui::Image> imgBg;
  engine::Ref<engine::ui::Image> imgPriceIcon;
  engine::Ref<engine::ui::Image> imgValueIcon;

  static engine::Color PayableColor() { return engine::Color::white(); }
  static engine::Color NotPayableColor() { return engine::Color(255 / 255.0f, 78 / 255.0f, 99 / 255.0f, 1); }

  UIItemButton* SetCond(const std::string& text);
  UIItemButton* SetCond(const std::string& text, engine::Color color);
  UIItemButton* SetPrice(const engine::Sprite& icon, const std::string& price, const std::string& title, bool isPayable);
  UIItemButton* SetPrice(CurrencyType type, const std::string& price, const std::string& title, bool isPayable);
  // A price of 0 shows the free-price text (text 1174).
  UIItemButton* SetPrice(CurrencyType type, int32_t price, const std::string& title, bool isPayable);
  UIItemButton* SetContent(const engine::Sprite& icon, const std::string& title, int32_t curVal, int32_t maxVal);
  UIItemButton* SetAd(const std::string& title);
  // Background "UI/Button/ui_btn_{0:D2}"; the material is left as it is.
  UIItemButton* SetBg(int32_t id);
  UIItemButton* SetGray(bool isGray);
  // Face idx on, every other off; the background's material is cleared.
  void SetGroup(int32_t idx);

  // The engine button on the background (what a tap reaches).
  engine::ui::Button* button() const { return GetComponent<engine::ui::Button>(); }

  // The template: background "imgBg" with the faces "objGroup0" .. "objGroup3".
  static engine::GameObject* Build(engine::Transform* parent, const std::string& name = "UIItemButton");
};
