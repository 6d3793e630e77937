/*
 * Gives one button four looks by switching between face objects that Build makes once and keeps. A
 * face setter goes through SetGroup, then fills in that face's texts and icon; the price overloads
 * narrow down to the one taking a sprite and a string. The background's sprite and grey material
 * sit outside the faces and have their own setters. A template that lacks a part simply skips it.
 */
#include "game/ui_kit/ui_item_button.h"

#include "game/data/text_format.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/framework/my_util.h"
#include "game/ui_kit/ui_build.h"

// An idx outside 0 to 3 matches no face and leaves them all off. Because of the material reset, a
// caller that refills a grey button must ask for grey again.
void UIItemButton::SetGroup(int32_t idx) {
  for (int32_t i = 0; i < kFaceCount; ++i)
    if (objGroup[static_cast<size_t>(i)]) objGroup[static_cast<size_t>(i)]->SetActive(i == idx);
  if (imgBg) imgBg->SetMaterial(nullptr);
}

// The text colour is left alone, so a colour given through the other overload stays until a new
// one is set.
UIItemButton* UIItemButton::SetCond(const std::string& text) {
  SetGroup(0);
  if (txtCond) MyUtill::Set(txtCond.Get(), text);
  return this;
}

UIItemButton* UIItemButton::SetCond(const std::string& text, engine::Color color) {
  SetCond(text);
  if (txtCond) txtCond->SetColor(color);
  return this;
}

UIItemButton* UIItemButton::SetPrice(const engine::Sprite& icon, const std::string& price, const std::string& title,
                                     bool isPayable) {
  SetGroup(1);
  if (txtPriceTitle) MyUtill::Set(txtPriceTitle.Get(), title);
  if (txtPriceValue) {
    MyUtill::Set(txtPriceValue.Get(), price);
    // Written on every call, so a reused button does not keep the colour of its earlier price.
    txtPriceValue->SetColor(isPayable ? PayableColor() : NotPayableColor());
  }
  if (imgPriceIcon) MyUtill::SetSprite(imgPriceIcon.Get(), icon, true);
  return this;
}

UIItemButton* UIItemButton::SetPrice(CurrencyType type, const std::string& price, const std::string& title,
                                     bool isPayable) {
  return SetPrice(Assets::GetCurrencyIconSprite(type), price, title, isPayable);
}

UIItemButton* UIItemButton::SetPrice(CurrencyType type, int32_t price, const std::string& title, bool isPayable) {
  // Only exactly 0 is replaced: 250 becomes "250", and a negative price is printed with its sign.
  const std::string text = price == 0 ? ModuleText::Get(kFreePriceTextId) : std::to_string(price);
  return SetPrice(type, text, title, isPayable);
}

UIItemButton* UIItemButton::SetContent(const engine::Sprite& icon, const std::string& title, int32_t curVal,
                                       int32_t maxVal) {
  SetGroup(2);
  if (txtContent) MyUtill::Set(txtContent.Get(), title);
  // Current over maximum, so 3 and 10 give "3/10"; neither value is clamped.
  if (txtValue) MyUtill::Set(txtValue.Get(), textfmt::Format("{0}/{1}", curVal, maxVal));
  if (imgValueIcon) MyUtill::SetSprite(imgValueIcon.Get(), icon, false);
  return this;
}

UIItemButton* UIItemButton::SetAd(const std::string& title) {
  SetGroup(3);
  if (txtAd) MyUtill::Set(txtAd.Get(), title);
  return this;
}

UIItemButton* UIItemButton::SetBg(int32_t id) {
  // The id is padded to two digits, so 7 asks for "UI/Button/ui_btn_07".
  if (imgBg) imgBg->SetSprite(Assets::GetSprite(textfmt::Format("UI/Button/ui_btn_{0:D2}", id)));
  return this;
}

UIItemButton* UIItemButton::SetGray(bool isGray) {
  if (imgBg) imgBg->SetMaterial(isGray ? Assets::GetMaterial(MaterialType::GrayscaleUIImage) : nullptr);
  return this;
}

engine::GameObject* UIItemButton::Build(engine::Transform* parent, const std::string& name) {
  engine::GameObject* root = uibuild::Node(name, parent, {240, 90});
  auto* b = root->AddComponent<UIItemButton>();
  b->rtBtn = uibuild::RectOf(root);
  b->imgBg = uibuild::AddImage(root, engine::Color::white(), true);
  // Must come after AddImage: AddButton then finds the white background and reuses it instead of
  // adding a see-through one.
  uibuild::AddButton(root);

  engine::GameObject* cond = uibuild::Fill("objGroup0", root->transform());
  b->txtCond = uibuild::AddText(uibuild::Fill("txtCond", cond->transform()), 30);

  engine::GameObject* price = uibuild::Fill("objGroup1", root->transform());
  b->txtPriceTitle = uibuild::AddText(uibuild::Node("txtPriceTitle", price->transform(), {220, 36}, {0, 20}), 24);
  b->imgPriceIcon = uibuild::AddImage(uibuild::Node("imgPriceIcon", price->transform(), {36, 36}, {-50, -18}));
  b->txtPriceValue = uibuild::AddText(uibuild::Node("txtPriceValue", price->transform(), {120, 36}, {20, -18}), 26);

  engine::GameObject* content = uibuild::Fill("objGroup2", root->transform());
  b->txtContent = uibuild::AddText(uibuild::Node("txtContent", content->transform(), {220, 36}, {0, 20}), 24);
  b->imgValueIcon = uibuild::AddImage(uibuild::Node("imgValueIcon", content->transform(), {36, 36}, {-50, -18}));
  b->txtValue = uibuild::AddText(uibuild::Node("txtValue", content->transform(), {120, 36}, {20, -18}), 26);

  engine::GameObject* ad = uibuild::Fill("objGroup3", root->transform());
  b->txtAd = uibuild::AddText(uibuild::Fill("txtAd", ad->transform()), 28);
  b->txtAd->SetLineSpacing(1.2f);  // a title wrapped on two lines keeps them apart

  // The order here is the face index: the setters pass 0 for cond, 1 for price, 2 for content and
  // 3 for ad, so a reordering must change both.
  b->objGroup = {cond, price, content, ad};
  b->SetGroup(0);
  return root;
}
