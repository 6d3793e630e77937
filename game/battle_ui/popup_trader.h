#pragma once
// The battle trader's popup: the trader's offer of artifacts as product cells; select one to read
// it, buy it with run silver, and replace the whole offer once per visit (by a rewarded ad, or
// free for a holder of the season pass while a season path event runs).
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/battle_ui/battle_ui_util.h"

class ArtifactDataRow;
class KeywordBehavior;
class KeywordProcessor;
class UIItemTooltip;
class UINumberText;

class ItemTraderProduct : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::RectTransform> rtBody;
  engine::Ref<engine::ui::RectTransform> rtPivot;
  engine::Ref<engine::ui::Text> txtTitle;
  engine::Ref<engine::ui::Text> txtPrice;
  engine::Ref<engine::ui::Text> stack;
  engine::Ref<engine::ui::Image> imgIcon;
  engine::Ref<engine::ui::Image> imgStackIcon;
  engine::Ref<engine::GameObject> goSelect;
  engine::Ref<engine::GameObject> goSoldOut;
  engine::Ref<engine::GameObject> goPrice;
  engine::Ref<engine::GameObject> stackGroup;
  std::function<void(ItemTraderProduct*)> onClickItem;

  ItemTraderProduct* SetTextTitle(int32_t textId);
  ItemTraderProduct* SetSpriteItem(const engine::Sprite& sprite);
  ItemTraderProduct* SetColorItem(engine::Color color);
  // Text 1174 for a price of 0 or less.
  ItemTraderProduct* SetTextPrice(int32_t price);
  ItemTraderProduct* SetTextStackAmount(const std::string& text);
  ItemTraderProduct* SetColorStackLayer(engine::Color color);
  // The highlight shows and the pivot moves to y -20 (0 without it).
  ItemTraderProduct* SetActiveHighlightBg(bool on);
  ItemTraderProduct* SetActivePriceLayer(bool on);
  ItemTraderProduct* SetActiveSoldOutLayer(bool on);
  ItemTraderProduct* SetActiveStackLayer(bool on);
  ItemTraderProduct* SetOnClickItem(std::function<void(ItemTraderProduct*)> action);
  engine::ui::RectTransform* RtBody() const { return rtBody.Get(); }
  void OnClick_Item();

  static engine::GameObject* Build(engine::Transform* parent, const std::string& name);
};

class PopupTrader : public engine::Behaviour {
 public:
  static inline const engine::Color itemColorNormal{1, 1, 1, 1};
  static inline const engine::Color itemColorSoldOut{1, 1, 1, 0.5f};
  static inline const engine::Color stackColorSelected{196 / 255.0f, 1.0f, 36 / 255.0f, 1.0f};
  static inline const engine::Color stackColorDeselected{227 / 255.0f, 153 / 255.0f, 56 / 255.0f, 1.0f};

  std::vector<engine::Ref<ItemTraderProduct>> itemTraderProduct;
  std::vector<const ArtifactDataRow*> productDataList;
  ItemTraderProduct* selectProduct = nullptr;
  engine::Ref<engine::GameObject> goInfoGroup;
  engine::Ref<engine::GameObject> goEmptyGroup;
  engine::Ref<engine::ui::Image> imgSelectArtifact;
  engine::Ref<engine::ui::Text> txtSelectArtifactDesc;
  engine::Ref<KeywordProcessor> effect;
  engine::Ref<engine::ui::Image> imgBtnPurchase;
  engine::Ref<engine::ui::Text> txtPurchase;
  engine::Ref<engine::ui::Image> imgBtnRefresh;
  engine::Ref<engine::GameObject> goDefaultRefresh;
  engine::Ref<engine::GameObject> goPremiumRefresh;
  std::vector<engine::Ref<engine::ui::Image>> imgPremiumRefreshList;
  engine::Ref<engine::GameObject> goTestRefresh;
  engine::Ref<UIItemTooltip> refreshTooltip;
  engine::Ref<UINumberText> silver;
  engine::Ref<engine::ui::CanvasGroup> canvasGroup;
  engine::Ref<engine::ui::RectTransform> rtDeco;
  engine::Ref<engine::ui::RectTransform> rtRibbon;
  bool mInit = false;
  engine::RoutineHandle showProcess;
  // Shown and taking taps (the board takes no touch meanwhile).
  bool isShow = false;

  KeywordBehavior* keyword() const;
  const ArtifactDataRow* SelectProductData() const;
  static bool isEventTime();
  static bool isPremiumUser();

  // A new offer: the rows of the ids (a missing id leaves an empty cell); reset empties the
  // sold-out list.
  virtual void SetData(const std::vector<int32_t>& artifactIds, bool reset);
  void Show();
  void Hide();
  void Init();
  void UpdateInfo();
  void UpdateProductList();
  void UpdateSelectArtifactInfo();
  void UpdateButton();
  void SelectProduct(ItemTraderProduct* cell);
  void SelectNone();
  void OnClick_Purchase();
  void OnClick_Refresh();
  void OnClick_Close();
  void OnClick_RefreshTest();

  static engine::GameObject* Build(engine::Transform* parent);

 private:
  engine::Routine CoShow();
  bool IsSoldOut(const ItemTraderProduct* cell) const;
  int32_t CellIndex(const ItemTraderProduct* cell) const;
};
