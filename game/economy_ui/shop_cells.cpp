#include "game/economy_ui/shop_cells.h"

#include <algorithm>

#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"

#include "game/collection_ui/item_block.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/data/text_format.h"
#include "game/economy_ui/econ_build.h"
#include "game/framework/module_text.h"
#include "game/framework/my_util.h"
#include "game/framework/numeric.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/purchase_manager.h"
#include "game/player/shop_records.h"
#include "game/player/user_data_manager.h"
#include "game/services/ad_wrapper.h"
#include "game/services/infra.h"
#include "game/services/pelorin_reporter.h"
#include "game/shell_ui/static_canvas_manager.h"

namespace {

void SetText(const engine::Ref<engine::ui::Text>& t, const std::string& s) {
  if (t) t->SetText(s);
}
void SetActive(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
const std::string kTradeAd = "物品_战利品加速广告";
const std::string kItem = "物品";

}  // namespace

// ---- drop-rate row and loot-score bar ----

void UIItemRewardProb::SetInfo(ChestReward t, float rate) {
  type = t;
  const int32_t v = static_cast<int32_t>(t);
  SetText(txtTier, v >= 5 ? std::to_string(v - 4) : std::string(EnumName(t)));
  SetText(txtValue, economy_rules::RateText(rate));
}

float UIItemLootBoxProgress::GetAlpha(int32_t curVal, int32_t maxVal) {
  return maxVal <= 0 ? 0.0f : static_cast<float>(curVal) / static_cast<float>(maxVal);
}

void UIItemLootBoxProgress::Set(int32_t curVal, int32_t maxVal, bool isAnim) {
  SetText(txtValue, textfmt::Format("{0} / {1}", curVal, maxVal));
  auto widthOf = [this, maxVal](int32_t v) { return std::clamp(width * GetAlpha(v, maxVal), 0.0f, width); };
  fillWidth = widthOf(curVal);
  engine::ui::RectTransform* f = rtFill.Get();
  if (!f) return;
  engine::Tweens::Kill(static_cast<engine::Transform*>(f));
  if (!isAnim) {
    f->SetSizeDelta({fillWidth, f->sizeDelta().y});
    return;
  }
  // Animated: from the width of one point less to the new width over 0.1 s.
  f->SetSizeDelta({widthOf(curVal - 1), f->sizeDelta().y});
  engine::ui::UiTweens::SizeDelta(f, {fillWidth, f->sizeDelta().y}, 0.1f).SetEase(engine::Ease::Linear);
}

// ---- trade wagon ----

int32_t CellLootBox::targetPrice() const {
  if (!cachedData || !cachedData->isTradeProcess) return 0;
  return economy_rules::TraderTargetPrice(true, cachedData->currentRemainTime());
}

int32_t CellLootBox::dailyAdAccelerateTradeRemainCount() const {
  const UserData* u = UserDataManager::userData();
  return ConfigData::dailyAdAccelerateTradeMaxCount - (u ? u->dailyAdAccelerateTradeCount : 0);
}

void CellLootBox::DisplayItem(UserTradeData* data) {
  cachedData = data;
  const UserData* u = UserDataManager::userData();
  int32_t position = 0;
  if (u)
    for (size_t i = 0; i < u->tradeList.size(); ++i)
      if (u->tradeList[i].get() == data) position = static_cast<int32_t>(i) + 1;
  SetText(txtNum, std::to_string(position));
  UpdateInfo();
}

void CellLootBox::DisplayItem(const ScrollItem& data) {
  auto* item = dynamic_cast<const UserTradeDataItem*>(data.get());
  DisplayItem(item ? item->trade : nullptr);
}

void CellLootBox::UpdateInfo() {
  UserTradeData* t = cachedData;
  state = t ? economy_rules::WagonSlotState(t->id, t->isTradeProcess, t->currentRemainTime()) : 0;
  for (size_t i = 0; i < objGroups.size(); ++i) SetActive(objGroups[i], static_cast<int32_t>(i) == state);
  if (state == 2) {
    const int32_t price = targetPrice();
    const int32_t left = dailyAdAccelerateTradeRemainCount();
    SetText(txtTransportPrice, price == 0 ? ModuleText::Get(1174) : textfmt::Format("{0}/{1}", std::max(0, left), 1));
    if (price > 0 && left > 0) PelorinReporter::ReportAd(PelorinReporter::kButtonShowEvent, kTradeAd, kItem);
    StopCoroutine(tradeProcess);
    tradeProcess = StartCoroutine(CoCountdown());
  }
  if (state != 1 || !t) return;
  SetText(txtLootBoxName, t->name());
  const ChestDataRow* chest = t->chestData();
  const economy_rules::WagonSummary s =
      economy_rules::WagonChestSummary(chest ? chest->coin() : 0, chest ? chest->token() : 0, t->star);
  SetText(txtLootBoxReward1, textfmt::Format("{0} ~ {1}", s.coinMin, s.coinMax));
  SetText(txtLootBoxReward2, textfmt::Format("x{0}", s.tokens));
}

engine::Routine CellLootBox::CoTraderAnim() {
  // Each state plays through before the next is drawn; a state the animator lacks lasts 1 s.
  auto playThrough = [this](const char* name) -> float {
    traderState = name;
    engine::Animator* a = animTrader.Get();
    const int32_t hash = engine::Animator::StringToHash(name);
    if (!a || !a->HasState(0, hash)) return 1.0f;
    a->Play(hash, 0, 0.0f);
    const engine::AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
    return info.length > 0 ? info.length / std::max(0.01f, info.speed) : 1.0f;
  };
  float length = playThrough("Trader_Default");
  StartBackground(2.5f);
  co_await engine::WaitForSeconds(length);
  while (true) {
    length = playThrough(economy_rules::TraderStateForDraw(traderRandom_.Next(0, 7)));
    co_await engine::WaitForSeconds(length);
  }
}

void CellLootBox::StartBackground(float speed) {
  StopCoroutine(backgroundProcess);
  backgroundSpeed = speed;
  backgroundProcess = StartCoroutine(CoBackground(speed));
}

engine::Routine CellLootBox::CoBackground(float speed) {
  // A fixed step per frame, whatever the time scale.
  while (true) {
    if (engine::ui::RectTransform* sky = rtSky.Get()) {
      const engine::Vector2 p = sky->anchoredPosition();
      sky->SetAnchoredPosition({economy_rules::ScrollStrip(p.x, 0.3f * speed, WIDTH_SKY), p.y});
    }
    if (engine::ui::RectTransform* ground = rtGround.Get()) {
      const engine::Vector2 p = ground->anchoredPosition();
      ground->SetAnchoredPosition({economy_rules::ScrollStrip(p.x, speed, WIDTH_GROUND), p.y});
    }
    co_await engine::NextFrame{};
  }
}

engine::Routine CellLootBox::CoCountdown() {
  StopCoroutine(traderAnimProcess);
  traderAnimProcess = StartCoroutine(CoTraderAnim());
  while (cachedData) {
    const int32_t r = cachedData->currentRemainTime();
    if (r <= 0) {
      UpdateInfo();
      if (onEndTrade) onEndTrade();
      co_return;
    }
    SetText(txtTransportTime, MyUtill::GetTimeStr(r));
    co_await engine::WaitForSeconds(1.0f);
  }
}

void CellLootBox::OnClick_LootBoxInfo() {
  uibuild::PlaySfx("sfx_touch");
  if (UIManager_Outgame* ui = UIManager_Outgame::instance()) ui->ShowPopupLootBoxDetailInfo(cachedData);
}

void CellLootBox::OnClick_StartTrade() {
  uibuild::PlaySfx("sfx_select_btn");
  uibuild::PlaySfx("sfx_carriage_start");
  if (onStartTrade) onStartTrade(cachedData);
}

void CellLootBox::OnClick_OpenChest() {
  uibuild::PlaySfx("sfx_select_btn");
  if (onOpenChest) onOpenChest(cachedData);
}

void CellLootBox::TraderBoostProcess() {
  if (onQuickComplete) onQuickComplete(cachedData);
  if (onEndTrade) onEndTrade();
}

void CellLootBox::OnClick_QuickComplete() {
  if (!cachedData) return;
  if (targetPrice() == 0) {
    TraderBoostProcess();
    return;
  }
  if (dailyAdAccelerateTradeRemainCount() <= 0) return;
  PelorinReporter::ReportAd(PelorinReporter::kButtonClickEvent, kTradeAd, kItem);
  PelorinReporter::SetReportAd(kTradeAd, kItem);
  StaticCanvasManager::SetLoading(true);
  engine::Ref<CellLootBox> self(this);
  AdWrapper::Inst()->ShowAd(AdType::AdAccelerateTrade, [self](bool earned) {
    if (!PurchaseManager::AdAnswered(earned)) return;
    UserData* u = UserDataManager::userData();
    CellLootBox* c = self.Get();
    if (!u || !c || !c->cachedData) return;
    PurchaseManager::CountAdView();
    c->cachedData->tradeCompleteTime = c->cachedData->tradeCompleteTime.AddSeconds(-3600);
    u->dailyAdAccelerateTradeCount = numeric::SaturatingAdd(u->dailyAdAccelerateTradeCount, 1);
    UserDataManager::SaveUserData();
    if (c->cachedData->currentRemainTime() <= 0)
      c->TraderBoostProcess();
    else if (UIManager_Outgame* ui = UIManager_Outgame::instance())
      ui->UpdateCurrentPanel();
  });
}

bool CellLootBox::GemBoost() {
  UserData* u = UserDataManager::userData();
  const int32_t price = targetPrice();
  if (!u || !cachedData) return false;
  if (!u->IsPayable(CurrencyType::Gem, price)) {
    uibuild::PlaySfx("sfx_select_impossible");
    StaticCanvasManager::MsgPurchaseFail(CurrencyType::Gem);
    return false;
  }
  u->UseCurrency(CurrencyType::Gem, price);
  TraderBoostProcess();
  return true;
}

engine::GameObject* CellLootBox::Build(engine::Transform* parent, const std::string& name) {
  engine::GameObject* go = uibuild::Node(name, parent, {640, 160});
  uibuild::AddImage(go, engine::Color(0.45f, 0.35f, 0.25f, 1));
  auto* c = go->AddComponent<CellLootBox>();
  c->txtNum = econbuild::Label(go->transform(), "txtNum", {40, 40}, {-290, 55}, 22);
  for (int32_t i = 0; i < 4; ++i) c->objGroups.push_back(uibuild::Fill("group" + std::to_string(i), go->transform()));
  econbuild::Label(c->objGroups[0]->transform(), "txtEmpty", {300, 40}, {0, 0}, 24, "-");
  engine::Transform* wait = c->objGroups[1]->transform();
  c->txtLootBoxName = econbuild::Label(wait, "txtLootBoxName", {300, 36}, {-120, 40}, 24);
  c->txtLootBoxReward1 = econbuild::Label(wait, "txtLootBoxReward1", {200, 30}, {-120, 0}, 20);
  c->txtLootBoxReward2 = econbuild::Label(wait, "txtLootBoxReward2", {200, 30}, {-120, -35}, 20);
  econbuild::Button(wait, name + "Start", ModuleText::Get(1158), {180, 70}, {200, 0},
                    engine::Delegate<>::Bind(c, &CellLootBox::OnClick_StartTrade));
  engine::Transform* travel = c->objGroups[2]->transform();
  c->rtSky = uibuild::RectOf(uibuild::Node("rtSky", travel, {WIDTH_SKY * 2, 60}, {0, 50}));
  c->rtGround = uibuild::RectOf(uibuild::Node("rtGround", travel, {WIDTH_GROUND * 3, 30}, {0, -60}));
  engine::GameObject* trader = uibuild::Node("animTrader", travel, {120, 120}, {-200, 0});
  auto* animator = trader->AddComponent<engine::Animator>();
  auto controller = std::make_shared<engine::AnimatorController>("CellLootBoxTrader");
  for (const char* state : {"Trader_Default", "Trader_Brattle", "Trader_Whip", "Trader_Boost"}) controller->AddState(state, 1.0f);
  animator->SetController(controller);
  c->animTrader = animator;
  c->txtTransportTime = econbuild::Label(travel, "txtTransportTime", {300, 40}, {-100, 0}, 24);
  engine::GameObject* speed = econbuild::Button(travel, name + "SpeedUp", "", {180, 70}, {200, 0},
                                                engine::Delegate<>::Bind(c, &CellLootBox::OnClick_QuickComplete));
  c->txtTransportPrice = econbuild::ButtonText(speed);
  econbuild::Button(c->objGroups[3]->transform(), name + "Open", ModuleText::Get(1013), {180, 70}, {200, 0},
                    engine::Delegate<>::Bind(c, &CellLootBox::OnClick_OpenChest));
  return go;
}

// ---- fixed product ----

void UIItemShopProduct::Init() {
  SetInfo(DataManager::shopData() ? DataManager::shopData()->Get(targetProduct) : nullptr);
}

void UIItemShopProduct::SetInfo(const ShopDataRow* row) {
  cachedData = row;
  UpdateInfo();
}

void UIItemShopProduct::UpdateInfo() {
  if (!cachedData) return;
  SetText(txtName, ModuleText::Get(cachedData->name()));
  SetText(txtValue, textfmt::Format("x{0}", cachedData->rewardValue()));
  UpdatePrice();
}

void UIItemShopProduct::SetGroup(int32_t index) {
  for (size_t i = 0; i < goPriceGroups.size(); ++i) SetActive(goPriceGroups[i], static_cast<int32_t>(i) == index);
}

void UIItemShopProduct::UpdatePrice() {
  const ShopDataRow* row = cachedData;
  UserData* u = UserDataManager::userData();
  if (!row || !u) return;
  const int32_t id = row->id();
  const ShopAdInfo* info = u->GetShopAdInfo(id);
  const bool ready = info && u->GetShopAdRemainTime(id) <= 0;
  face = economy_rules::ShopProductFace(id, row->productPriceType, row->priceValue(), info ? info->count : 0,
                                        row->buyLimit(), ready, ModuleText::Get(1174));
  if (face.face < 0) return;
  SetGroup(face.face);
  SetText(txtPrice, face.priceText);
  if (txtRemainCount) {
    txtRemainCount->gameObject()->SetActive(face.showRemainCount);
    txtRemainCount->SetText(textfmt::Format("今日剩余免费次数：{0}/{1}", face.remainCount, row->buyLimit()));
  }
  if (engine::GameObject* b = goPriceGroups.empty() ? nullptr : gameObject())
    if (engine::ui::Button* btn = b->GetComponent<engine::ui::Button>()) btn->SetInteractable(face.buttonEnabled);
  if (txtFreeTime) txtFreeTime->gameObject()->SetActive(face.freeTimer);
  StopCoroutine(timeProcess);
  if (face.countdown || face.freeTimer) timeProcess = StartCoroutine(CoTime(face.freeTimer));
}

engine::Routine UIItemShopProduct::CoTime(bool freeTimer) {
  while (cachedData) {
    UserData* u = UserDataManager::userData();
    const int32_t r = u ? u->GetShopAdRemainTime(cachedData->id()) : 0;
    if (r <= 0) {
      UpdateInfo();
      co_return;
    }
    if (freeTimer)
      SetText(txtFreeTime, MyUtill::GetTimeStr(r) + "后免费开启");
    else
      SetText(txtRemainTime, MyUtill::GetTimeStr(r));
    co_await engine::WaitForSeconds(1.0f);
  }
}

void UIItemShopProduct::OnClick_Item() {
  if (onClickItem && cachedData) onClickItem(cachedData);
}

engine::GameObject* UIItemShopProduct::Build(engine::Transform* parent, const std::string& name, int32_t product) {
  engine::GameObject* go = uibuild::Node(name, parent, {200, 260});
  uibuild::AddImage(go, engine::Color(0.6f, 0.5f, 0.45f, 1), true);
  auto* c = go->AddComponent<UIItemShopProduct>();
  uibuild::AddButton(go, engine::Delegate<>::Bind(c, &UIItemShopProduct::OnClick_Item));
  c->targetProduct = product;
  c->txtName = econbuild::Label(go->transform(), "txtName", {190, 36}, {0, 100}, 22);
  c->txtValue = econbuild::Label(go->transform(), "txtValue", {190, 36}, {0, 40}, 22);
  for (int32_t i = 0; i < 4; ++i)
    c->goPriceGroups.push_back(uibuild::Node("priceGroup" + std::to_string(i), go->transform(), {190, 50}, {0, -90}));
  c->txtPrice = econbuild::Label(go->transform(), "txtPrice", {190, 40}, {0, -90}, 22);
  c->txtRemainTime = econbuild::Label(c->goPriceGroups[3]->transform(), "txtRemainTime", {190, 40}, {0, 0}, 20);
  c->txtRemainCount = econbuild::Label(go->transform(), "txtRemainCount", {190, 30}, {0, -40}, 14);
  c->txtFreeTime = econbuild::Label(go->transform(), "txtFreeTime", {190, 30}, {0, -125}, 14);
  return go;
}

// ---- daily shop ----

void UIItemShopProductDaily::SetInfo(UserDailyShopData* slot) {
  isLock = false;
  cachedData = slot;
  UpdateInfo();
}

void UIItemShopProductDaily::SetLock(int32_t unlockLevel) {
  isLock = true;
  UpdateInfo();
  SetText(txtUnlockCond, std::to_string(unlockLevel));
}

void UIItemShopProductDaily::UpdateInfo() {
  UserDailyShopData* s = cachedData;
  state = economy_rules::DailyShopCellState(isLock, s != nullptr, s ? s->id : 0, s ? s->blockId : 0, s && s->isSoldOut);
  const bool shown = state == economy_rules::DailyCellState::Available || state == economy_rules::DailyCellState::SoldOut;
  if (txtUnlockCond) txtUnlockCond->gameObject()->SetActive(isLock);
  if (!shown) {
    background = "UI/BG/ui_daily_bg_locked";
    SetText(txtName, std::string());
    SetText(txtPrice, std::string());
    SetActive(goSoldOut, false);
    return;
  }
  SetText(txtName, s->name());
  SetActive(goSoldOut, state == economy_rules::DailyCellState::SoldOut);
  int32_t rarity = s->id - 1;
  if (s->id == 5) {
    const UserBlockData* b = UserDataManager::GetUserBlockData(s->blockId);
    const BlockInfoDataRow* info = b ? b->infoData() : nullptr;
    rarity = info ? static_cast<int32_t>(info->blockRarityType) : 0;
    SetText(txtValue, textfmt::Format("x{0}", s->count));
  }
  const bool available = state == economy_rules::DailyCellState::Available;
  SetActive(goPriceGroup, available);
  SetActive(xpGague, available);
  if (available) {
    const DailyShopDataRow* row = s->infoData();
    SetText(txtPrice, textfmt::Format("{0} {1}", row ? std::string(EnumName(row->productPriceType)) : std::string(), s->price()));
    background = textfmt::Format("UI/BG/ui_daily_bg_0{0}", rarity);
    if (imgProduct) imgProduct->SetMaterial(nullptr);
    if (itemBlock) itemBlock->SetMaterial(nullptr, true);
  } else {
    SetText(txtPrice, std::string());
    background = "UI/BG/ui_daily_bg_soldout";
    const engine::MaterialPtr grey = Assets::GetMaterial(MaterialType::GrayscaleUIImage);
    if (imgProduct) imgProduct->SetMaterial(grey);
    if (itemBlock) itemBlock->SetMaterial(grey, true);
  }
}

void UIItemShopProductDaily::OnClick_Item() {
  if (onClickItem) onClickItem(cachedData);
}

engine::GameObject* UIItemShopProductDaily::Build(engine::Transform* parent, const std::string& name) {
  engine::GameObject* go = uibuild::Node(name, parent, {200, 240});
  auto* c = go->AddComponent<UIItemShopProductDaily>();
  c->imgBg = uibuild::AddImage(go, engine::Color(0.5f, 0.55f, 0.45f, 1), true);
  uibuild::AddButton(go, engine::Delegate<>::Bind(c, &UIItemShopProductDaily::OnClick_Item));
  c->txtName = econbuild::Label(go->transform(), "txtName", {190, 36}, {0, 90}, 20);
  c->txtValue = econbuild::Label(go->transform(), "txtValue", {190, 30}, {0, 30}, 20);
  c->txtPrice = econbuild::Label(go->transform(), "txtPrice", {190, 36}, {0, -90}, 20);
  c->txtUnlockCond = econbuild::Label(go->transform(), "txtUnlockCond", {190, 36}, {0, 0}, 26);
  c->goSoldOut = econbuild::Label(go->transform(), "goSoldOut", {190, 36}, {0, -40}, 22, "售罄")->gameObject();
  c->goSoldOut->SetActive(false);
  c->imgProduct = uibuild::AddImage(uibuild::Node("imgProduct", go->transform(), {100, 100}, {0, 30}));
  return go;
}

// ---- sale offer ----

void UIItemShopProductSale::SetInfo(UserSaleShopData* sale) {
  cachedData = sale;
  gameObject()->SetActive(true);
  if (!sale) return;
  const SaleShopDataRow* row = sale->infoData();
  SetText(txtTitle, sale->name());
  if (row) {
    SetText(txtValue, textfmt::Format(ModuleText::Get(1258), economy_rules::SaleDiscountPercent(row->discountWeight())));
    SetText(txtBeforePrice, std::to_string(row->priceValue()));
    SetText(txtAfterPrice, std::to_string(row->discountPrice()));
  }
  const bool available = !sale->isSoldOut;
  SetActive(goSoldOut, !available);
  SetActive(goPriceGroup, available);
  SetActive(xpGague, available);
  SetActive(goTwinkle, available);
  if (txtTitle)
    txtTitle->SetColor(available ? engine::Color(32 / 255.0f, 55 / 255.0f, 101 / 255.0f, 1)
                                 : engine::Color(94 / 255.0f, 94 / 255.0f, 94 / 255.0f, 1));
  const engine::MaterialPtr material = available ? nullptr : Assets::GetMaterial(MaterialType::GrayscaleUIImage);
  if (imgProduct) imgProduct->SetMaterial(material);
  if (!available && itemBlock) itemBlock->SetMaterial(material, true);
  for (auto& img : imgList)
    if (img) img->SetMaterial(material);
}

void UIItemShopProductSale::OnClick_Item() {
  if (onClickItem) onClickItem(cachedData);
}

engine::GameObject* UIItemShopProductSale::Build(engine::Transform* parent, const std::string& name) {
  engine::GameObject* go = uibuild::Node(name, parent, {300, 240});
  uibuild::AddImage(go, engine::Color(0.55f, 0.45f, 0.6f, 1), true);
  auto* c = go->AddComponent<UIItemShopProductSale>();
  uibuild::AddButton(go, engine::Delegate<>::Bind(c, &UIItemShopProductSale::OnClick_Item));
  c->txtTitle = econbuild::Label(go->transform(), "txtTitle", {290, 36}, {0, 90}, 22);
  c->txtValue = econbuild::Label(go->transform(), "txtValue", {290, 30}, {0, 40}, 20);
  c->txtBeforePrice = econbuild::Label(go->transform(), "txtBeforePrice", {140, 30}, {-70, -90}, 20);
  c->txtAfterPrice = econbuild::Label(go->transform(), "txtAfterPrice", {140, 30}, {70, -90}, 20);
  c->goSoldOut = econbuild::Label(go->transform(), "goSoldOut", {200, 36}, {0, -40}, 22, "售罄")->gameObject();
  c->goSoldOut->SetActive(false);
  c->imgProduct = uibuild::AddImage(uibuild::Node("imgProduct", go->transform(), {100, 100}, {0, 0}));
  c->imgList.emplace_back(go->GetComponent<engine::ui::Image>());
  return go;
}

// ---- package ----

void UIItemShopProductSpecial::Awake() {
  if (!onClickItem)
    onClickItem = [](const ShopDataRow* row) {
      if (PurchaseManager* m = PurchaseManager::Instance()) m->OnPurchase(row);
    };
}

void UIItemShopProductSpecial::SetInfo(const ShopDataRow* row) {
  cachedPackageData = row;
  cachedSaleData = nullptr;
  gameObject()->SetActive(true);
  animationState.clear();
  if (!row) return;
  SetText(txtTitle, ModuleText::Get(row->name()));
  SetText(txtPrice, "???");
  if (row->interval() >= 1)
    StartTimeProcess();
  else
    StopCoroutine(timeProcess);
  const RewardDataRow* reward = DataManager::rewardData() ? DataManager::rewardData()->Get(row->rewardId()) : nullptr;
  const int32_t item = reward ? reward->itemId() : 0;
  static const char* kStates[] = {"",
                                  "PackageProduct_StarterPack",
                                  "PackageProduct_SpecialPack",
                                  "PackageProduct_SpecialPack",
                                  "PackageProduct_GemMine",
                                  "PackageProduct_Bizarre",
                                  "PackageProduct_Coffer",
                                  "PackageProduct_Block",
                                  "PackageProduct_Block",
                                  "PackageProduct_Block",
                                  "PackageProduct_Block",
                                  "PackageProduct_Commander",
                                  "PackageProduct_Commander",
                                  "PackageProduct_Commander",
                                  "PackageProduct_Commander",
                                  "PackageProduct_Honor",
                                  "PackageProduct_Equipment",
                                  "",
                                  "PackageProduct_Block",
                                  "PackageProduct_Commander"};
  if (item < 1 || item > 19 || item == 17) return;
  animationState = kStates[item];
  const economy_rules::PackageContents c = economy_rules::PackageContentsOf(item);
  SetText(txtValue, c.valueCount > 0 ? textfmt::Format(ModuleText::Get(c.valueText), c.valueCount) : ModuleText::Get(c.valueText));
  if (c.chestText > 0)
    SetText(txtChest, c.chestTimes > 0 ? textfmt::Format("{0} x{1}", ModuleText::Get(c.chestText), c.chestTimes)
                                       : ModuleText::Get(c.chestText));
  const engine::Ref<engine::ui::Text>* rewards[] = {&txtReward1, &txtReward2, &txtReward3, &txtReward4};
  for (size_t i = 0; i < c.rewards.size(); ++i)
    if (!c.rewards[i].empty()) SetText(*rewards[i], c.rewards[i]);
  if (!c.chestCount.empty()) SetText(txtChestCount, c.chestCount);
  if (c.blockId > 0)
    for (size_t tier = 0; tier < imgBlocks.size(); ++tier)
      if (engine::ui::Image* img = imgBlocks[tier].Get()) {
        img->SetSprite(Assets::GetBlockUnitSprite(c.blockId, static_cast<int32_t>(tier)));
        img->SetNativeSize();
      }
  if (c.commanderId > 0)
    if (engine::ui::Image* img = imgCommander.Get()) {
      img->SetSprite(Assets::GetCommanderUnitSprite(c.commanderId, 1));
      img->SetNativeSize();
    }
}

void UIItemShopProductSpecial::SetInfo(UserSaleShopData* sale) {
  cachedSaleData = sale;
  cachedPackageData = nullptr;
  gameObject()->SetActive(true);
  animationState = "PackageProduct_Sale";
  if (!sale) return;
  SetText(txtTitle, sale->name());
  if (const SaleShopDataRow* row = sale->infoData()) {
    SetText(txtValue, textfmt::Format(ModuleText::Get(1258), economy_rules::SaleDiscountPercent(row->discountWeight())));
    SetText(txtBeforePrice, std::to_string(row->priceValue()));
    SetText(txtAfterPrice, std::to_string(row->discountPrice()));
  }
}

void UIItemShopProductSpecial::StartTimeProcess() {
  StopCoroutine(timeProcess);
  timeProcess = StartCoroutine(CoCountdown(economy_rules::PackageCountdownTarget(Infra::serverTime())));
}

engine::Routine UIItemShopProductSpecial::CoCountdown(engine::DateTime target) {
  while (true) {
    const std::string text = economy_rules::PackageCountdownText(Infra::serverTime(), target);
    SetText(txtRemainTime, text);
    if (text == "END") co_return;
    co_await engine::WaitForSeconds(1.0f);
  }
}

void UIItemShopProductSpecial::OnClick_Item() {
  if (!cachedPackageData) return;
  if (cachedPackageData->id() == 17) {
    if (UIManager_Outgame* ui = UIManager_Outgame::instance()) ui->ShowPopupGemMinePackage();
    return;
  }
  if (onClickItem) onClickItem(cachedPackageData);
}

engine::GameObject* UIItemShopProductSpecial::Build(engine::Transform* parent, const std::string& name) {
  engine::GameObject* go = uibuild::Node(name, parent, {640, 220});
  uibuild::AddImage(go, engine::Color(0.6f, 0.45f, 0.3f, 1), true);
  auto* c = go->AddComponent<UIItemShopProductSpecial>();
  uibuild::AddButton(go, engine::Delegate<>::Bind(c, &UIItemShopProductSpecial::OnClick_Item));
  c->txtTitle = econbuild::Label(go->transform(), "txtTitle", {400, 36}, {-100, 80}, 24);
  c->txtValue = econbuild::Label(go->transform(), "txtValue", {400, 30}, {-100, 30}, 20);
  c->txtPrice = econbuild::Label(go->transform(), "txtPrice", {160, 40}, {220, -70}, 24);
  c->txtRemainTime = econbuild::Label(go->transform(), "txtRemainTime", {200, 30}, {200, 80}, 18);
  c->txtChest = econbuild::Label(go->transform(), "txtChest", {300, 30}, {-150, -10}, 18);
  c->txtChestCount = econbuild::Label(go->transform(), "txtChestCount", {60, 30}, {40, -10}, 18);
  c->txtReward1 = econbuild::Label(go->transform(), "txtReward1", {120, 30}, {-250, -50}, 18);
  c->txtReward2 = econbuild::Label(go->transform(), "txtReward2", {120, 30}, {-130, -50}, 18);
  c->txtReward3 = econbuild::Label(go->transform(), "txtReward3", {120, 30}, {-10, -50}, 18);
  c->txtReward4 = econbuild::Label(go->transform(), "txtReward4", {120, 30}, {110, -50}, 18);
  c->txtBeforePrice = econbuild::Label(go->transform(), "txtBeforePrice", {120, 30}, {160, -30}, 18);
  c->txtAfterPrice = econbuild::Label(go->transform(), "txtAfterPrice", {120, 30}, {280, -30}, 18);
  for (int32_t i = 0; i < 4; ++i)
    c->imgBlocks.emplace_back(
        uibuild::AddImage(uibuild::Node("imgBlock" + std::to_string(i), go->transform(), {60, 60}, {-270.0f + 70.0f * i, -90})));
  c->imgCommander = uibuild::AddImage(uibuild::Node("imgCommander", go->transform(), {100, 100}, {0, -60}));
  return go;
}
