/*
 * Fills and drives three shop popups and passes each purchase on through static callbacks. In the
 * two item popups, SetInfo makes the widgets once, caches the row or slot it was given, and draws
 * the picture, reward and price button from it. The click handler later reads the same cached
 * pointer, tests the price again, pops a command, hides the popup and calls the callback, so
 * SetInfo has to run before a click can do anything. Each SetInfo overload clears the other's
 * cached pointer, which leaves one offer for the handler to act on. The gem-mine popup has no
 * offer to fill in: it counts earned ads in a static counter and buys its product when the ad rule
 * says enough were seen.
 */
#include "game/economy_ui/product_popups.h"

#include <cmath>

#include "engine/log.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/data/text_format.h"
#include "game/data/text_lookup.h"
#include "game/economy_ui/econ_build.h"
#include "game/economy_ui/econ_texts.h"
#include "game/economy_ui/economy_rules.h"
#include "game/economy_ui/shop_cells.h"
#include "game/framework/module_text.h"
#include "game/framework/numeric.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/purchase_manager.h"
#include "game/player/shop_records.h"
#include "game/player/user_data_manager.h"
#include "game/services/ad_wrapper.h"
#include "game/services/command_manager.h"
#include "game/services/pelorin_reporter.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/ui_kit/ui_build.h"
#include "game/ui_kit/ui_item_button.h"
#include "game/ui_kit/ui_item_xp_gauge.h"
#include "game/collection_ui/item_block.h"

namespace {

// Given to Hide as its completion callback by the close buttons and by the gem-mine purchase, so
// the panel behind is updated once the popup has finished hiding. The other two popups hide with
// nullptr when something is bought.
void PostPopupHook() {
  if (UIManager_Outgame* ui = UIManager_Outgame::instance()) ui->UpdateCurrentPanel();
}

// The fallback buyer that Awake installs for fixed products and for the gem-mine package. With no
// purchase manager the request is dropped.
void BuyThroughManager(const ShopDataRow* row) {
  if (PurchaseManager* m = PurchaseManager::Instance()) m->OnPurchase(row);
}

// Null covers a missing reward, a reward that isn't a chest, and a chest table that isn't there,
// so callers can use the result directly as an "is this a chest" test.
const ChestDataRow* ChestOf(const RewardDataRow* reward) {
  if (!reward || reward->rewardItemType != RewardType::Chest || !DataManager::chestData()) return nullptr;
  return DataManager::chestData()->Get(reward->itemId());
}

void SetText(const engine::Ref<engine::ui::Text>& t, const std::string& s) {
  if (t) t->SetText(s);
}

// The ticket that stands in for a product's price and how many the player holds.
struct Ticket {
  CurrencyType type = CurrencyType::None;
  int32_t held = 0;
  // A product can have a ticket type while the player holds none; it then keeps its normal price
  // button.
  bool applies() const { return type != CurrencyType::None && held > 0; }
};
// Without a row or user data the default Ticket comes back, and its applies() is false, so callers
// need no check of their own.
Ticket TicketOf(const ShopDataRow* row) {
  Ticket t;
  const UserData* u = UserDataManager::userData();
  if (!row || !u) return t;
  t.type = ConfigData::GetCurrencyTypeByProductType(row->id());
  t.held = t.type == CurrencyType::None ? 0 : u->GetCurrency(t.type);
  return t;
}

// True when the product has an ad record and its waiting time has run out. A product with no
// record counts as not ready. This is used for ad-priced products and also for product 4, whose
// price drops to 0 while it is ready.
bool Ready(const ShopDataRow* row) {
  UserData* u = UserDataManager::userData();
  return row && u && u->GetShopAdInfo(row->id()) && u->GetShopAdRemainTime(row->id()) <= 0;
}

void SetActive(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

}  // namespace

// ---- product popup ----

void PopupProductInfo::Awake() {
  // Fills the callback only when it is empty, so a handler that a screen installed earlier stays.
  // The callback is static, so it is shared by every instance of this popup.
  if (!onClickPurchase) onClickPurchase = BuyThroughManager;
}

// The row is cached before the null test, so a null row leaves the popup with no offer and
// OnClick_Purchase does nothing, while the widgets keep what they last showed.
void PopupProductInfo::SetInfo(const ShopDataRow* row) {
  // Made at the first opening (which sets the product first), while the popup is still inactive.
  BuildContent();
  cachedShopData = row;
  cachedSaleData = nullptr;
  if (!row) return;
  const int32_t id = row->id();
  SetText(txtName, ModuleText::Get(row->name()));
  if (imgProduct) imgProduct->SetSprite(Assets::GetShopItemSprite(id));
  const std::string title = ModuleText::Get(1155);
  const Ticket ticket = TicketOf(row);
  if (UIItemButton* b = btnOpen.Get()) {
    // Passes true for payable because it is called only after ticket.applies() has shown that at
    // least one ticket is held. The text is made from the number held, not from the product's
    // price. It captures locals by reference, so it must not outlive this call.
    auto ticketPrice = [&] {
      b->SetPrice(Assets::GetCurrencyIconSprite(ticket.type), economy_rules::TicketPriceText(ticket.held), title, true)->SetBg(0);
    };
    switch (row->productPriceType) {
      // The order matters: a ready ad comes before a ticket, so tickets aren't offered while the
      // ad can be watched. With the ad still waiting and 2 tickets held, the ticket price shows;
      // with 0 held, the ad button shows gray.
      case CurrencyType::Ad:
        if (Ready(row)) {
          b->SetAd(ModuleText::Get(1160))->SetBg(17);
          // The shown event is sent on each SetInfo that finds the ad ready, with the product's ad
          // count as text.
          const auto place = ConfigData::GetShopReportInfo(id);
          UserData* u = UserDataManager::userData();
          const ShopAdInfo* info = u ? u->GetShopAdInfo(id) : nullptr;
          PelorinReporter::ReportAd(PelorinReporter::kButtonShowEvent, place[0], place[1],
                                    std::to_string(info ? info->count : 0));
        } else if (ticket.applies()) {
          ticketPrice();
        } else {
          b->SetAd(ModuleText::Get(1160))->SetBg(17)->SetGray(true);
        }
        break;
      case CurrencyType::Cash: b->SetCond("???")->SetBg(0); break;
      default:
        // Product 4 shows its own currency with price 0 while it is ready, and this is tested
        // before tickets. Once it is waiting again it follows the same path as the other products:
        // ticket first, then the full price.
        if (id == 4 && Ready(row))
          b->SetPrice(row->productPriceType, 0, title, UserDataManager::CheckPayable(row))->SetBg(0);
        else if (ticket.applies())
          ticketPrice();
        else
          b->SetPrice(row->productPriceType, row->priceValue(), title, UserDataManager::CheckPayable(row))->SetBg(0);
        break;
    }
  }
  // The badge needs both a first purchase and a product listed for the bonus. It repeats the
  // product's own reward value, so a coin product worth 500 shows "x500" with "+500" on the badge.
  const bool bonus = UserDataManager::CheckFirstPurchase(id) && ConfigData::firstPurchaseBonusProductIdSet.count(id) > 0;
  SetActive(goFirstBonus, bonus);
  if (bonus) SetText(txtFirstBonus, textfmt::Format("+{0}", row->rewardValue()));
  SetReward(DataManager::rewardData() ? DataManager::rewardData()->Get(row->rewardId()) : nullptr, row->rewardValue());
}

// Clearing cachedShopData is what routes a later click to the sale, since OnClick_Purchase looks
// at the shop product first. The first-purchase badge is hidden because a shop product may have
// left it on.
void PopupProductInfo::SetInfo(UserSaleShopData* sale) {
  BuildContent();
  cachedShopData = nullptr;
  cachedSaleData = sale;
  SetActive(goFirstBonus, false);
  if (!sale) return;
  const SaleShopDataRow* row = sale->infoData();
  const RewardDataRow* reward = sale->rewardData();
  SetText(txtName, sale->name());
  if (imgProduct) imgProduct->SetSprite(Assets::GetRewardItemSprite(reward ? reward->id() : 0));
  const int32_t price = row ? row->discountPrice() : 0;
  const CurrencyType type = row ? row->productPriceType : CurrencyType::Gem;
  const UserData* u = UserDataManager::userData();
  if (UIItemButton* b = btnOpen.Get())
    b->SetPrice(type, price, ModuleText::Get(1155), u && u->IsPayable(CurrencyType::Gem, price))->SetBg(0);
  SetReward(reward, row ? row->rewardValue() : 0);
}

void PopupProductInfo::SetItemProb(UIItemRewardProb* item, float rate, ChestReward type) {
  if (item) item->SetInfo(type, rate);
}

// Chooses the layout from the reward type. Coins, gems and block tokens get an exact amount and a
// fixed height; a chest gets a coin range, a drop-rate list and a height that depends on which of
// these it has. The icon chosen first also serves the chest, where it falls through to the coin
// picture beside the coin range.
void PopupProductInfo::SetReward(const RewardDataRow* reward, int32_t rewardValue) {
  cachedRewardData = reward;
  if (!reward) return;
  const RewardType type = reward->rewardItemType;
  if (imgRewardIcon)
    imgRewardIcon->SetSprite(type == RewardType::Block ? Assets::GetIconSprite("bp")
                             : type == RewardType::Gem ? Assets::GetCurrencyIconSprite(CurrencyType::Gem)
                                                       : Assets::GetCurrencyIconSprite(CurrencyType::Coin));
  // Width stays 580 and only the height changes. The height is kept in bodyHeight even when there
  // is no body to resize.
  auto size = [this](float height) {
    bodyHeight = height;
    if (engine::ui::RectTransform* body = rtBody.Get()) body->SetSizeDelta({580, height});
  };
  // Set for both layouts because the popup is reused: without it, a chest opened after a gem
  // product would keep the 1.5 scale.
  auto pictureScale = [this](float k) {
    if (imgProduct) imgProduct->transform()->SetLocalScale({k, k, 1});
  };
  if (type == RewardType::Coin || type == RewardType::Gem || type == RewardType::Block) {
    SetActive(btnInfo, false);
    pictureScale(1.5f);
    SetActive(goCoinGroup, true);
    SetActive(goProbGroup, false);
    size(740);
    SetText(txtRewardCoinValue, textfmt::Format("x{0}", rewardValue));
    return;
  }
  if (type != RewardType::Chest) return;
  const ChestDataRow* chest = ChestOf(reward);
  SetActive(btnInfo, true);
  pictureScale(0.9f);
  SetActive(goProbGroup, true);
  if (!chest) return;
  const int32_t c = chest->coin();
  SetActive(goCoinGroup, c > 0);
  // The range is 90% to 110% of the chest's coin value, each end rounded to a whole number. A
  // value of 1000 shows "x900 ~ 1100".
  if (c > 0)
    SetText(txtRewardCoinValue, textfmt::Format("x{0} ~ {1}", numeric::RoundToEven(static_cast<float>(c) * 0.9f),
                                                numeric::RoundToEven(static_cast<float>(c) * 1.1f)));
  // The body is 740 high with the coin line and 675 without it, and the rate list adds 180. A
  // chest with coins and rates is therefore 920 high, and one with rates alone is 855.
  float height = c > 0 ? 740 : 675;
  // A positive block-token chance makes it a block chest, which shows its token count; otherwise
  // it is treated as an equipment chest and shows its reward count. The same flag selects the
  // icon, the container and the rate list, so these have to change together.
  const bool blockChest = chest->probBlockToken() > 0;
  const int32_t f = blockChest ? chest->token() : chest->rewardCount();
  SetActive(goProbGroup, f > 0);
  if (f > 0) {
    SetActive(goProbContainerBlock, blockChest);
    SetActive(goProbContainerEquip, !blockChest);
    SetText(txtRewardCount, textfmt::Format("x{0}", f));
    if (imgItemIcon) imgItemIcon->SetSprite(Assets::GetIconSprite(blockChest ? "item" : "equipment"));
    UIItemRewardProb::ShowChestRates(*chest, blockChest, probListBlock, probListEquip);
    height += 180;
  }
  size(height);
}

// Uses the same block-token test as SetReward, so the description that opens matches the rate list
// on screen. A reward that isn't a chest is ignored.
void PopupProductInfo::OnClick_Info() {
  const ChestDataRow* chest = ChestOf(cachedRewardData);
  if (!chest) return;
  if (UIManager_Outgame* ui = UIManager_Outgame::instance()) ui->ShowPopupLootBoxDesc(chest->probBlockToken() > 0);
}

void PopupProductInfo::OnClick_Purchase() {
  if (const ShopDataRow* row = cachedShopData) {
    const bool chest = ChestOf(DataManager::rewardData() ? DataManager::rewardData()->Get(row->rewardId()) : nullptr) != nullptr;
    // Payability is tested again here instead of relying on the flag given to the button, because
    // the balance may have changed since SetInfo.
    if (UserDataManager::CheckPayable(row)) {
      // Every path that hides one of these popups pops one command just before Hide; a new closing
      // path needs the same pair.
      CommandManager::Pop();
      Hide(nullptr, 0.2f);
      // Set before the callback, so that whatever the purchase opens already finds the chest
      // product here. Other products leave the earlier value alone.
      if (chest) currentShopData = row;
      if (onClickPurchase) onClickPurchase(row);
    } else {
      uibuild::PlaySfx("sfx_select_impossible");
      // An ad-priced product gets its own toast, since no currency is short. The popup stays open
      // after a refusal.
      if (row->productPriceType == CurrencyType::Ad)
        StaticCanvasManager::ShowToast(1182);
      else
        StaticCanvasManager::MsgPurchaseFail(row->productPriceType);
      if (chest) currentShopData = row;
    }
    return;
  }
  if (UserSaleShopData* sale = cachedSaleData) {
    const SaleShopDataRow* row = sale->infoData();
    UserData* u = UserDataManager::userData();
    const int32_t price = row ? row->discountPrice() : 0;
    if (!u || !u->IsPayable(CurrencyType::Gem, price)) {
      uibuild::PlaySfx("sfx_select_impossible");
      StaticCanvasManager::MsgPurchaseFail(CurrencyType::Gem);
      return;
    }
    CommandManager::Pop();
    Hide(nullptr, 0.2f);
    // Awake gives this callback no default, unlike onClickPurchase, so a screen has to set it for
    // sale offers to be bought.
    if (onClickPurchaseSale) onClickPurchaseSale(sale);
  }
}

void PopupProductInfo::OnClick_Close() {
  CommandManager::Pop();
  Hide(PostPopupHook, 0.2f);
}

// Runs once, through content_. Without rtBody it stops early and the widget references stay empty,
// which is why the filling code tests them before use. The frame's close button and title are
// hidden because the popup makes its own below.
void PopupProductInfo::MakeContent() {
  econbuild::HideFrameClose(this);
  if (!rtBody) return;
  engine::Transform* body = rtBody->transform();
  econbuild::HideTitle(body);
  txtName = econbuild::Label(body, "txtName", {460, 50}, {0, 300}, 32);
  imgProduct = uibuild::AddImage(uibuild::Node("imgProduct", body, {140, 140}, {0, 200}));
  goFirstBonus = uibuild::Node("goFirstBonus", body, {120, 40}, {160, 250});
  uibuild::AddImage(goFirstBonus, engine::Color(0.85f, 0.3f, 0.3f, 1));
  txtFirstBonus = econbuild::Label(goFirstBonus->transform(), "txtFirstBonus", {120, 40}, {0, 0}, 22);
  goFirstBonus->SetActive(false);
  goCoinGroup = uibuild::Node("goCoinGroup", body, {400, 44}, {0, 110});
  imgRewardIcon = uibuild::AddImage(uibuild::Node("imgRewardIcon", goCoinGroup->transform(), {40, 40}, {-120, 0}));
  txtRewardCoinValue = econbuild::Label(goCoinGroup->transform(), "txtRewardCoinValue", {300, 44}, {30, 0}, 28);
  btnInfo = econbuild::Button(body, "btnInfo", "?", {70, 70}, {230, 200},
                              engine::Delegate<>::Bind(this, &PopupProductInfo::OnClick_Info));
  goProbGroup = uibuild::Node("goProbGroup", body, {480, 260}, {0, -50});
  engine::Transform* probs = goProbGroup->transform();
  imgItemIcon = uibuild::AddImage(uibuild::Node("imgItemIcon", probs, {36, 36}, {-60, 110}));
  txtRewardCount = econbuild::Label(probs, "txtRewardCount", {200, 36}, {40, 110}, 24);
  // Both containers sit at the same place, as SetReward shows only one of them at a time.
  goProbContainerBlock = uibuild::Node("goProbContainerBlock", probs, {440, 210}, {0, -20});
  goProbContainerEquip = uibuild::Node("goProbContainerEquip", probs, {440, 210}, {0, -20});
  // Rows are 38 high and 40 apart, at y 80, 40, 0, -40 and -80. Their order in the list has to
  // stay Token to LegendBlock, because the rates are filled in through the list.
  for (int32_t i = 0; i < 5; ++i)
    probListBlock.emplace_back(UIItemRewardProb::Build(goProbContainerBlock->transform(), "prob" + std::to_string(i),
                                                       {400, 38}, {0, 80.0f - 40.0f * i}, 20));
  for (int32_t i = 0; i < 4; ++i)
    probListEquip.emplace_back(UIItemRewardProb::Build(goProbContainerEquip->transform(), "prob" + std::to_string(i),
                                                       {400, 38}, {0, 80.0f - 40.0f * i}, 20));
  engine::GameObject* buy = UIItemButton::Build(body, "btnPurchase");
  // Anchored to the bottom edge, so the button stays 80 above it while SetReward changes the body
  // height between 675 and 920.
  uibuild::RectOf(buy)->SetAnchors({0.5f, 0}, {0.5f, 0});
  uibuild::RectOf(buy)->SetAnchoredPosition({0, 80});
  btnOpen = buy->GetComponent<UIItemButton>();
  if (engine::ui::Button* b = btnOpen->button()) b->onClick += engine::Delegate<>::Bind(this, &PopupProductInfo::OnClick_Purchase);
  engine::GameObject* close = econbuild::Button(body, "btnClose", "X", {70, 70}, {0, 0},
                                                engine::Delegate<>::Bind(this, &PopupProductInfo::OnClick_Close),
                                                engine::Color(0.55f, 0.25f, 0.2f, 1));
  // Anchored to the top right corner for the same reason: the corner moves when the body is
  // resized.
  uibuild::RectOf(close)->SetAnchors({1, 1}, {1, 1});
  uibuild::RectOf(close)->SetAnchoredPosition({-45, -45});
}

// ---- gem-mine package ----

void PopupGemMinePackage::Awake() {
  if (!onPurchase) onPurchase = BuyThroughManager;
}

// The label is refreshed on each opening because the ad count is static and outlives the popup, so
// progress made earlier in this run is shown.
void PopupGemMinePackage::Show(Callback completeEvent, float duration) {
  PopupBase::Show(std::move(completeEvent), duration);
  SetAdsBtn();
  PelorinReporter::ReportAd(PelorinReporter::kButtonShowEvent, "物品_宝石矿场礼包", "物品");
}

void PopupGemMinePackage::SetAdsBtn() { SetText(txtAds, textfmt::Format(ModuleText::Get(econtext::kFreeAds), adsCount, adsMax)); }

void PopupGemMinePackage::OnClick_Purchase() {
  PelorinReporter::ReportAd(PelorinReporter::kButtonClickEvent, "物品_宝石矿场礼包", "物品");
  PelorinReporter::SetReportAd("物品_宝石矿场礼包", "物品");
  StaticCanvasManager::SetLoading(true);
  // The ad may end after the popup has gone, so the callback holds a Ref and tests it before
  // touching the popup. Capturing a bare this would leave a dangling pointer in that case.
  engine::Ref<PopupGemMinePackage> self(this);
  AdWrapper::Inst()->ShowAd(AdType::GemMinePackage, [self](bool earned) {
    // An ad that wasn't answered as earned ends here, so neither the view count nor the package
    // progress moves.
    if (!PurchaseManager::AdAnswered(earned)) return;
    PurchaseManager::CountAdView();
    const economy_rules::GemMineStep step = economy_rules::GemMineAdEarned(adsCount, adsMax);
    // Stored before the popup is looked at, so an earned ad counts even when the popup no longer
    // exists.
    adsCount = step.adsCount;
    PopupGemMinePackage* p = self.Get();
    if (!step.purchase) {
      if (p) p->SetAdsBtn();
      return;
    }
    // Only the hiding depends on the popup. The purchase below stands outside this test, so the
    // last ad still buys the package when the popup is gone.
    if (p) {
      CommandManager::Pop();
      p->Hide(PostPopupHook, 0.2f);
    }
    const ShopDataRow* row = DataManager::shopData() ? DataManager::shopData()->Get(17) : nullptr;
    if (onPurchase && row) onPurchase(row);
  });
}

void PopupGemMinePackage::OnClick_Close() {
  CommandManager::Pop();
  Hide(PostPopupHook, 0.2f);
}

// There is no build-once guard here, unlike in the other two popups, so a second call would make
// the widgets again.
void PopupGemMinePackage::BuildContent() {
  econbuild::HideFrameClose(this);
  if (!rtBody) return;
  engine::Transform* body = rtBody->transform();
  econbuild::BindTitle(body, econtext::kGemMineTitle);
  engine::GameObject* ad = econbuild::Button(body, "btnAd", "", {260, 90}, {0, -200},
                                             engine::Delegate<>::Bind(this, &PopupGemMinePackage::OnClick_Purchase));
  txtAds = econbuild::ButtonText(ad);
  econbuild::Button(body, "btnClose", "X", {70, 70}, {255, 305},
                    engine::Delegate<>::Bind(this, &PopupGemMinePackage::OnClick_Close), engine::Color(0.55f, 0.25f, 0.2f, 1));
}

// ---- daily and sale item popup ----

void PopupDailyProductInfo::SetIconGroup(int32_t i) {
  // An index outside the list hides every group. With the two groups made in MakeContent, 1 hides
  // the product picture and shows the block card.
  for (size_t k = 0; k < goIconGroups.size(); ++k) SetActive(goIconGroups[k], static_cast<int32_t>(k) == i);
}

namespace {
// The block offer's card and gauge; the description takes the block's name.
std::string ShowOfferBlock(ItemBlock* card, UIItemXpGauge* gauge, int32_t blockId, int32_t descText) {
  // A block the player doesn't own has no user data; its card then shows level 1 and its gauge 0
  // of 0.
  const UserBlockData* b = UserDataManager::GetUserBlockData(blockId);
  if (card) {
    card->Set(b ? b->id : blockId, b ? b->level : 1);
    card->SetMaterial(nullptr, true);
  }
  if (gauge) gauge->Set(b ? b->xp : 0, b ? b->reqXp() : 0, false);
  const BlockInfoDataRow* info = DataManager::blockInfoData() ? DataManager::blockInfoData()->Get(blockId) : nullptr;
  // A block with no info row puts an empty name into the description instead of failing.
  return textfmt::Format(ModuleText::Get(descText), info ? ModuleText::Get(info->name()) : std::string());
}
}  // namespace

// cachedSaleData has to be cleared because OnClick_Item prefers a sale; a leftover one would be
// bought in place of this slot.
void PopupDailyProductInfo::SetInfo(UserDailyShopData* slot) {
  BuildContent();
  cachedDailyData = slot;
  cachedSaleData = nullptr;
  if (!slot) return;
  SetText(txtName, slot->name());
  const DailyShopDataRow* row = slot->infoData();
  if (!row) return;
  // Slot 5 is the one that offers a block, so it shows the block card, gauge and count. The other
  // slots show a plain picture.
  if (slot->id == 5) {
    SetIconGroup(1);
    SetText(txtDesc, ShowOfferBlock(itemBlock.Get(), itemXpGauge.Get(), slot->blockId, row->desc()));
    SetText(txtCount, textfmt::Format("x{0}", slot->count));
  } else {
    SetIconGroup(0);
    SetText(txtDesc, ModuleText::Get(row->desc()));
    if (imgProduct) imgProduct->SetSprite(Assets::GetDailyShopItemSprite(slot->id));
  }
  const UserData* u = UserDataManager::userData();
  if (UIItemButton* b = itemButton.Get())
    b->SetPrice(row->productPriceType, slot->price(), ModuleText::Get(1155),
                u && u->IsPayable(row->productPriceType, slot->price()))
        ->SetBg(0);
}

void PopupDailyProductInfo::SetInfo(UserSaleShopData* slot) {
  BuildContent();
  cachedSaleData = slot;
  cachedDailyData = nullptr;
  if (!slot) return;
  SetText(txtName, slot->name());
  const SaleShopDataRow* row = slot->infoData();
  if (!row) return;
  const RewardDataRow* reward = slot->rewardData();
  // A sale is treated as a block offer by its reward type, not by a slot number as in the daily
  // overload.
  if (reward && reward->rewardItemType == RewardType::Block) {
    SetIconGroup(1);
    SetText(txtCount, textfmt::Format("x{0}", row->rewardValue()));
    SetText(txtDesc, ShowOfferBlock(itemBlock.Get(), itemXpGauge.Get(), reward->itemId(), row->desc()));
  } else {
    SetIconGroup(0);
    SetText(txtDesc, ModuleText::Get(row->desc()));
    if (engine::ui::Image* img = imgProduct.Get()) {
      img->SetSprite(Assets::GetRewardItemSprite(reward ? reward->id() : 0));
      // Rewards listed as chests are drawn at 0.6 and the rest at 1.1, which includes a sale with
      // no reward row.
      const float k = reward && ConfigData::rewardChestIdSet.count(reward->id()) ? 0.6f : 1.1f;
      img->transform()->SetLocalScale({k, k, 1});
    }
  }
  const UserData* u = UserDataManager::userData();
  if (UIItemButton* b = itemButton.Get())
    b->SetPrice(row->productPriceType, row->discountPrice(), ModuleText::Get(1155),
                u && u->IsPayable(row->productPriceType, row->discountPrice()))
        ->SetBg(0);
}

// Takes currency and price from the cached sale if it has a row, otherwise from the daily slot.
// When neither has one, the click does nothing. The price comes from the same calls that SetInfo
// used for the button, so the amount tested is the amount shown.
void PopupDailyProductInfo::OnClick_Item() {
  CurrencyType type = CurrencyType::None;
  int32_t price = 0;
  if (cachedSaleData && cachedSaleData->infoData()) {
    type = cachedSaleData->infoData()->productPriceType;
    price = cachedSaleData->infoData()->discountPrice();
  } else if (cachedDailyData && cachedDailyData->infoData()) {
    type = cachedDailyData->infoData()->productPriceType;
    price = cachedDailyData->price();
  } else {
    return;
  }
  UserData* u = UserDataManager::userData();
  if (!u || !u->IsPayable(type, price)) {
    uibuild::PlaySfx("sfx_select_impossible");
    StaticCanvasManager::MsgPurchaseFail(type);
    return;
  }
  // The popup is hidden before the callback runs, so anything the purchase opens doesn't have to
  // wait for this one to be closed.
  CommandManager::Pop();
  Hide(nullptr, 0.2f);
  if (cachedSaleData) {
    if (onClickPurchaseSale) onClickPurchaseSale(cachedSaleData);
  } else if (onClickPurchase) {
    // The slot can't be null here: with no sale cached, the price above could only have come from
    // it.
    onClickPurchase(cachedDailyData);
  }
}

void PopupDailyProductInfo::OnClick_Close() {
  CommandManager::Pop();
  Hide(PostPopupHook, 0.2f);
}

void PopupDailyProductInfo::MakeContent() {
  econbuild::HideFrameClose(this);
  if (!rtBody) return;
  engine::Transform* body = rtBody->transform();
  econbuild::HideTitle(body);
  txtName = econbuild::Label(body, "txtName", {500, 50}, {0, 280}, 32);
  engine::GameObject* picture = uibuild::Node("goIconProduct", body, {200, 200}, {0, 150});
  imgProduct = uibuild::AddImage(uibuild::Node("imgProduct", picture->transform(), {140, 140}));
  engine::GameObject* block = uibuild::Node("goIconBlock", body, {200, 220}, {0, 150});
  engine::GameObject* card = ItemBlock::Build(block->transform());
  uibuild::RectOf(card)->SetAnchoredPosition({0, 20});
  itemBlock = card->GetComponent<ItemBlock>();
  engine::GameObject* gauge = UIItemXpGauge::Build(block->transform());
  uibuild::RectOf(gauge)->SetAnchoredPosition({0, -70});
  itemXpGauge = gauge->GetComponent<UIItemXpGauge>();
  txtCount = econbuild::Label(block->transform(), "txtCount", {100, 36}, {90, 80}, 24);
  // The order is the index SetIconGroup takes: 0 for the picture, 1 for the block card. Both sit
  // at the same place, so one must be hidden, and the picture is shown first.
  goIconGroups = {picture, block};
  SetIconGroup(0);
  txtDesc = econbuild::Label(body, "txtDesc", {500, 120}, {0, -20}, 24);
  engine::GameObject* buy = UIItemButton::Build(body, "btnPurchase");
  uibuild::RectOf(buy)->SetAnchoredPosition({0, -230});
  itemButton = buy->GetComponent<UIItemButton>();
  if (engine::ui::Button* b = itemButton->button()) b->onClick += engine::Delegate<>::Bind(this, &PopupDailyProductInfo::OnClick_Item);
  econbuild::Button(body, "btnClose", "X", {70, 70}, {255, 305},
                    engine::Delegate<>::Bind(this, &PopupDailyProductInfo::OnClick_Close), engine::Color(0.55f, 0.25f, 0.2f, 1));
}
