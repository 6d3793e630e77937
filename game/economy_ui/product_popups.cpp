#include "game/economy_ui/product_popups.h"

#include <cmath>

#include "engine/log.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/data/text_format.h"
#include "game/economy_ui/econ_build.h"
#include "game/economy_ui/economy_rules.h"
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

namespace {

void PostPopupHook() {
  if (UIManager_Outgame* ui = UIManager_Outgame::instance()) ui->UpdateCurrentPanel();
}

void BuyThroughManager(const ShopDataRow* row) {
  if (PurchaseManager* m = PurchaseManager::Instance()) m->OnPurchase(row);
}

const ChestDataRow* ChestOf(const RewardDataRow* reward) {
  if (!reward || reward->rewardItemType != RewardType::Chest || !DataManager::chestData()) return nullptr;
  return DataManager::chestData()->Get(reward->itemId());
}

void SetText(const engine::Ref<engine::ui::Text>& t, const std::string& s) {
  if (t) t->SetText(s);
}

std::string PriceText(const ShopDataRow* row) {
  if (!row) return {};
  UserData* u = UserDataManager::userData();
  const CurrencyType p = row->productPriceType;
  switch (p) {
    case CurrencyType::Ad: return ModuleText::Get(1160);
    case CurrencyType::Cash: return "???";
    default:
      if (row->id() == 4 && u && u->GetShopAdInfo(4) && u->GetShopAdRemainTime(4) <= 0) return ModuleText::Get(1174);
      return textfmt::Format("{0} {1}", std::string(EnumName(p)), row->priceValue());
  }
}

}  // namespace

// ---- product popup ----

void PopupProductInfo::Awake() {
  if (!onClickPurchase) onClickPurchase = BuyThroughManager;
}

void PopupProductInfo::SetInfo(const ShopDataRow* row) {
  cachedShopData = row;
  cachedSaleData = nullptr;
  if (!row) return;
  SetText(txtName, ModuleText::Get(row->name()));
  SetText(txtPrice, PriceText(row));
  const RewardDataRow* reward = DataManager::rewardData() ? DataManager::rewardData()->Get(row->rewardId()) : nullptr;
  SetReward(reward, row->rewardValue());
}

void PopupProductInfo::SetInfo(UserSaleShopData* sale) {
  cachedShopData = nullptr;
  cachedSaleData = sale;
  if (!sale) return;
  const SaleShopDataRow* row = sale->infoData();
  SetText(txtName, sale->name());
  SetText(txtPrice, row ? textfmt::Format("{0} {1}", std::string(EnumName(row->productPriceType)), row->discountPrice())
                        : std::string());
  SetReward(sale->rewardData(), row ? row->rewardValue() : 0);
}

void PopupProductInfo::SetReward(const RewardDataRow* reward, int32_t rewardValue) {
  cachedRewardData = reward;
  for (auto& t : probList)
    if (t) t->gameObject()->SetActive(false);
  if (!reward) return;
  const RewardType type = reward->rewardItemType;
  if (type == RewardType::Coin || type == RewardType::Gem || type == RewardType::Block) {
    if (btnInfo) btnInfo->SetActive(false);
    bodyHeight = 740;
    SetText(txtReward, textfmt::Format("x{0}", rewardValue));
    return;
  }
  if (type != RewardType::Chest) return;
  const ChestDataRow* chest = ChestOf(reward);
  if (btnInfo) btnInfo->SetActive(true);
  if (!chest) return;
  const int32_t c = chest->coin();
  bodyHeight = c > 0 ? 740 : 675;
  SetText(txtReward, c > 0 ? textfmt::Format("x{0} ~ {1}", numeric::RoundToEven(static_cast<float>(c) * 0.9f),
                                             numeric::RoundToEven(static_cast<float>(c) * 1.1f))
                           : std::string());
  const bool blockChest = chest->probBlockToken() > 0;
  const int32_t f = blockChest ? chest->token() : chest->rewardCount();
  if (f <= 0) return;
  bodyHeight += 180;
  std::vector<std::pair<ChestReward, float>> rows;
  if (blockChest) {
    const std::array<bool, 5> counts{UserDataManager::CheckNotEnoughBlockXp() > 0,
                                     UserDataManager::CheckNotObtainedBlockRarity(RarityType::Common) > 0,
                                     UserDataManager::CheckNotObtainedBlockRarity(RarityType::Rare) > 0,
                                     UserDataManager::CheckNotObtainedBlockRarity(RarityType::Special) > 0,
                                     UserDataManager::CheckNotObtainedBlockRarity(RarityType::Legend) > 0};
    const auto rates = economy_rules::BlockChestRates(*chest, counts);
    for (size_t i = 0; i < rates.size(); ++i) rows.emplace_back(static_cast<ChestReward>(i), rates[i]);
  } else {
    const auto rates = economy_rules::EquipChestRates(*chest);
    for (size_t i = 0; i < rates.size(); ++i) rows.emplace_back(static_cast<ChestReward>(5 + i), rates[i]);
  }
  for (size_t i = 0; i < rows.size() && i < probList.size(); ++i) {
    if (!probList[i]) continue;
    probList[i]->gameObject()->SetActive(true);
    probList[i]->SetText(std::string(EnumName(rows[i].first)) + " " + economy_rules::RateText(rows[i].second));
  }
}

void PopupProductInfo::OnClick_Info() {
  const ChestDataRow* chest = ChestOf(cachedRewardData);
  if (!chest) return;
  if (UIManager_Outgame* ui = UIManager_Outgame::instance()) ui->ShowPopupLootBoxDesc(chest->probBlockToken() > 0);
}

void PopupProductInfo::OnClick_Purchase() {
  if (const ShopDataRow* row = cachedShopData) {
    const bool chest = ChestOf(DataManager::rewardData() ? DataManager::rewardData()->Get(row->rewardId()) : nullptr) != nullptr;
    if (UserDataManager::CheckPayable(row)) {
      CommandManager::Pop();
      Hide(nullptr, 0.2f);
      if (chest) currentShopData = row;
      if (onClickPurchase) onClickPurchase(row);
    } else {
      uibuild::PlaySfx("sfx_select_impossible");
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
    if (onClickPurchaseSale) onClickPurchaseSale(sale);
  }
}

void PopupProductInfo::OnClick_Close() {
  CommandManager::Pop();
  Hide(PostPopupHook, 0.2f);
}

void PopupProductInfo::BuildContent() {
  econbuild::HideFrameClose(this);
  if (!rtBody) return;
  engine::Transform* body = rtBody->transform();
  txtName = econbuild::Label(body, "txtName", {500, 50}, {0, 250}, 32);
  txtReward = econbuild::Label(body, "txtReward", {500, 50}, {0, 170}, 28);
  for (int32_t i = 0; i < 5; ++i)
    probList.emplace_back(econbuild::Label(body, "prob" + std::to_string(i), {400, 40}, {0, 100.0f - 45.0f * i}, 22));
  btnInfo = econbuild::Button(body, "btnInfo", "?", {70, 70}, {230, 170},
                              engine::Delegate<>::Bind(this, &PopupProductInfo::OnClick_Info));
  engine::GameObject* buy = econbuild::Button(body, "btnPurchase", ModuleText::Get(1155), {260, 90}, {0, -260},
                                              engine::Delegate<>::Bind(this, &PopupProductInfo::OnClick_Purchase));
  txtPrice = econbuild::Label(buy->transform(), "txtPrice", {260, 30}, {0, -60}, 22);
  econbuild::Button(body, "btnClose", "X", {70, 70}, {255, 305},
                    engine::Delegate<>::Bind(this, &PopupProductInfo::OnClick_Close), engine::Color(0.55f, 0.25f, 0.2f, 1));
}

// ---- gem-mine package ----

void PopupGemMinePackage::Awake() {
  if (!onPurchase) onPurchase = BuyThroughManager;
}

void PopupGemMinePackage::Show(Callback completeEvent, float duration) {
  PopupBase::Show(std::move(completeEvent), duration);
  SetAdsBtn();
  PelorinReporter::ReportAd(PelorinReporter::kButtonShowEvent, "物品_宝石矿场礼包", "物品");
}

void PopupGemMinePackage::SetAdsBtn() { SetText(txtAds, textfmt::Format("免费{0}/{1}", adsCount, adsMax)); }

void PopupGemMinePackage::OnClick_Purchase() {
  PelorinReporter::ReportAd(PelorinReporter::kButtonClickEvent, "物品_宝石矿场礼包", "物品");
  PelorinReporter::SetReportAd("物品_宝石矿场礼包", "物品");
  StaticCanvasManager::SetLoading(true);
  engine::Ref<PopupGemMinePackage> self(this);
  AdWrapper::Inst()->ShowAd(AdType::GemMinePackage, [self](bool earned) {
    if (!PurchaseManager::AdAnswered(earned)) return;
    PurchaseManager::CountAdView();
    const economy_rules::GemMineStep step = economy_rules::GemMineAdEarned(adsCount, adsMax);
    adsCount = step.adsCount;
    PopupGemMinePackage* p = self.Get();
    if (!step.purchase) {
      if (p) p->SetAdsBtn();
      return;
    }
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

void PopupGemMinePackage::BuildContent() {
  econbuild::HideFrameClose(this);
  if (!rtBody) return;
  engine::Transform* body = rtBody->transform();
  engine::GameObject* ad = econbuild::Button(body, "btnAd", "", {260, 90}, {0, -200},
                                             engine::Delegate<>::Bind(this, &PopupGemMinePackage::OnClick_Purchase));
  txtAds = econbuild::ButtonText(ad);
  econbuild::Button(body, "btnClose", "X", {70, 70}, {255, 305},
                    engine::Delegate<>::Bind(this, &PopupGemMinePackage::OnClick_Close), engine::Color(0.55f, 0.25f, 0.2f, 1));
}

// ---- daily and sale item popup ----

void PopupDailyProductInfo::SetInfo(UserDailyShopData* slot) {
  cachedDailyData = slot;
  cachedSaleData = nullptr;
  if (!slot) return;
  SetText(txtName, slot->name());
  const DailyShopDataRow* row = slot->infoData();
  if (row) SetText(txtDesc, ModuleText::Get(row->desc()));
  if (row) SetText(txtPrice, textfmt::Format("{0} {1}", std::string(EnumName(row->productPriceType)), slot->price()));
}

void PopupDailyProductInfo::SetInfo(UserSaleShopData* slot) {
  cachedSaleData = slot;
  cachedDailyData = nullptr;
  if (!slot) return;
  SetText(txtName, slot->name());
  const SaleShopDataRow* row = slot->infoData();
  if (row) SetText(txtDesc, ModuleText::Get(row->desc()));
  if (row) SetText(txtPrice, textfmt::Format("{0} {1}", std::string(EnumName(row->productPriceType)), row->discountPrice()));
}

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
  CommandManager::Pop();
  Hide(nullptr, 0.2f);
  if (cachedSaleData) {
    if (onClickPurchaseSale) onClickPurchaseSale(cachedSaleData);
  } else if (onClickPurchase) {
    onClickPurchase(cachedDailyData);
  }
}

void PopupDailyProductInfo::OnClick_Close() {
  CommandManager::Pop();
  Hide(PostPopupHook, 0.2f);
}

void PopupDailyProductInfo::BuildContent() {
  econbuild::HideFrameClose(this);
  if (!rtBody) return;
  engine::Transform* body = rtBody->transform();
  txtName = econbuild::Label(body, "txtName", {500, 50}, {0, 250}, 32);
  txtDesc = econbuild::Label(body, "txtDesc", {500, 120}, {0, 120}, 24);
  engine::GameObject* buy = econbuild::Button(body, "btnPurchase", ModuleText::Get(1155), {260, 90}, {0, -260},
                                              engine::Delegate<>::Bind(this, &PopupDailyProductInfo::OnClick_Item));
  txtPrice = econbuild::Label(buy->transform(), "txtPrice", {260, 30}, {0, -60}, 22);
  econbuild::Button(body, "btnClose", "X", {70, 70}, {255, 305},
                    engine::Delegate<>::Bind(this, &PopupDailyProductInfo::OnClick_Close), engine::Color(0.55f, 0.25f, 0.2f, 1));
}
