/*
 * Builds and fills the cells of the trade and shop screens: drop-rate rows, a loot-score bar,
 * trade wagons, and the fixed, daily, sale and package offers. A cell is built once as a node tree
 * with its buttons bound, then given a table row or a save record, which it caches as a pointer
 * and redraws from. State, price face and most wording come from economy_rules, and the code here
 * turns those answers into visible groups, labels, sprites and materials. Clicks mostly leave
 * through callbacks with the cached record. Countdown coroutines reread that record every second,
 * and a running one is stopped before its successor starts.
 */
#include "game/economy_ui/shop_cells.h"

#include <algorithm>

#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"

#include "game/collection_ui/item_block.h"
#include "game/ui_kit/ui_item_xp_gauge.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/data/text_format.h"
#include "game/data/text_lookup.h"
#include "game/economy_ui/econ_build.h"
#include "game/economy_ui/econ_texts.h"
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
#include "game/ui_kit/ui_item_tooltip.h"

namespace {

// Tolerates a missing label, so one fill routine can serve cells that lack some of the texts.
void SetText(const engine::Ref<engine::ui::Text>& t, const std::string& s) {
  if (t) t->SetText(s);
}
void SetActive(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
// The position in `groups` is the state number, so the order in which Build fills the vector
// matters. An index outside the vector, such as -1, hides every group.
void ShowGroup(const std::vector<engine::GameObject*>& groups, int32_t i) {
  for (size_t k = 0; k < groups.size(); ++k) SetActive(groups[k], static_cast<int32_t>(k) == i);
}
// A block offer's card and gauge: the player's block at its level, material cleared.
void ShowBlock(ItemBlock* card, engine::GameObject* gauge, int32_t blockId) {
  // Without a record for the block, the card falls back to the passed id at level 1 and the gauge
  // to 0 of 0.
  const UserBlockData* b = UserDataManager::GetUserBlockData(blockId);
  if (card) {
    // The material is cleared after the card is set, so a card greyed by an earlier sold-out state
    // returns to normal. Callers that want it grey must apply that after this call.
    card->Set(b ? b->id : blockId, b ? b->level : 1);
    card->SetMaterial(nullptr, true);
  }
  if (UIItemXpGauge* g = gauge ? gauge->GetComponent<UIItemXpGauge>() : nullptr) g->Set(b ? b->xp : 0, b ? b->reqXp() : 0, false);
}
// The face of a sale entry, on the sale cell and on the package cell: the discount, the two prices,
// and the block card (icon group 1) or the reward's picture (group 0) at `chestScale` for a chest.
struct SaleFace {
  // Both callers fill this struct by position in a brace list. The first four members share one
  // type, so swapping two of them here without changing the callers would still compile and put
  // the texts in the wrong labels.
  engine::ui::Text* value;
  engine::ui::Text* before;
  engine::ui::Text* after;
  engine::ui::Text* bpCount;
  ItemBlock* card;
  engine::GameObject* gauge;
  engine::ui::Image* picture;
  // Held by reference, so the face must not outlive the cell's own vector. Both callers pass it as
  // a temporary that lasts for the one call.
  const std::vector<engine::GameObject*>& groups;
};
// What counts as a chest is left to the caller: the sale cell looks the reward id up in a
// configured set and passes 0.6, while the package cell tests the reward type and passes 0.7.
void ShowSaleFace(const UserSaleShopData& sale, const SaleFace& f, const std::function<bool(const RewardDataRow&)>& isChest,
                  float chestScale) {
  const SaleShopDataRow* row = sale.infoData();
  // With no table row the three price labels keep their former text, and a block offer's count
  // below becomes "x0".
  if (row) {
    SetText(f.value, textfmt::Format(ModuleText::Get(1258), economy_rules::SaleDiscountPercent(row->discountWeight())));
    SetText(f.before, std::to_string(row->priceValue()));
    SetText(f.after, std::to_string(row->discountPrice()));
  }
  const RewardDataRow* reward = sale.rewardData();
  // A block reward is drawn wholly by the card group, so the routine returns before the picture is
  // touched.
  if (reward && reward->rewardItemType == RewardType::Block) {
    ShowGroup(f.groups, 1);
    SetText(f.bpCount, textfmt::Format("x{0}", row ? row->rewardValue() : 0));
    ShowBlock(f.card, f.gauge, reward->itemId());
    return;
  }
  // Anything that is not a block lands here, a sale without reward data included; that one asks
  // for the sprite of id 0.
  ShowGroup(f.groups, 0);
  if (!f.picture) return;
  f.picture->SetSprite(Assets::GetRewardItemSprite(reward ? reward->id() : 0));
  // The scale is written in both cases because a cell can be refilled: a picture shrunk to 0.6 for
  // a chest must go back to 1.1 for the next ordinary reward.
  const float k = reward && isChest(*reward) ? chestScale : 1.1f;
  f.picture->transform()->SetLocalScale({k, k, 1});
}
// The block card and its gauge in a cell's block icon group.
void BuildBlockGroup(engine::GameObject* group, engine::Ref<ItemBlock>& card, engine::GameObject*& gauge, float y) {
  // Card and gauge sit 60 units apart around `y`: with y = 0 the card is at 15 and the gauge at
  // -45. Both are handed back through the reference parameters, because the cells later grey the
  // card and hide the gauge separately.
  engine::GameObject* blockGo = ItemBlock::Build(group->transform());
  if (engine::ui::RectTransform* rt = uibuild::RectOf(blockGo)) rt->SetAnchoredPosition({0, y + 15});
  card = blockGo->GetComponent<ItemBlock>();
  gauge = UIItemXpGauge::Build(group->transform());
  if (engine::ui::RectTransform* rt = uibuild::RectOf(gauge)) rt->SetAnchoredPosition({0, y - 45});
}
// The wagon's show event, click event and ad report all use this same pair of strings, so the
// three records can be matched with each other.
const std::string kTradeAd = "物品_战利品加速广告";
const std::string kItem = "物品";

}  // namespace

// ---- drop-rate row and loot-score bar ----

void UIItemRewardProb::SetInfo(ChestReward t, float rate) {
  // Reward values below EquipTier1 are drawn as icon plus name, and those from EquipTier1 up as a
  // bare tier number. The two node groups exclude each other, so both are switched on every call.
  type = t;
  const int32_t v = static_cast<int32_t>(t);
  const bool tier = t >= ChestReward::EquipTier1;
  SetActive(goIcon, !tier);
  SetActive(goTier, tier);
  if (tier) {
    // ShowChestRates numbers the equipment rows from 5, so value 5 prints as tier 1 and value 7 as
    // tier 3.
    SetText(txtTier, std::to_string(v - 4));
  } else if (engine::ui::Image* icon = imgIcon.Get()) {
    const bool token = t == ChestReward::Token;
    icon->SetSprite(token ? Assets::GetIconSprite("bp") : Assets::GetBlockRarityIcon(t));
    // The new sprite brings its own dimensions, so the size is reset after the swap. The scale is
    // then written for either case, halving the token icon and restoring 1.0 for a rarity icon in
    // a reused row.
    icon->SetNativeSize();
    const float k = token ? 0.5f : 1.0f;
    icon->transform()->SetLocalScale({k, k, 1});
  }
  // Rarity names start one place later than rarities themselves: reward value 1 reads the name of
  // rarity 0. The token has no rarity and takes its own text.
  if (!tier) SetText(txtName, t == ChestReward::Token ? ModuleText::Get(econtext::kBlockTokens)
                                                      : ModuleText::GetRarityText(static_cast<RarityType>(v - 1)));
  SetText(txtValue, economy_rules::RateText(rate));
}

// Variant for a caller that already has the picture and the finished rate text. The name is
// blanked, since the row may still carry one from the other overload.
void UIItemRewardProb::SetInfo(const engine::Sprite& icon, const std::string& rate) {
  SetActive(goIcon, true);
  SetActive(goTier, false);
  if (engine::ui::Image* img = imgIcon.Get()) {
    img->SetSprite(icon);
    img->SetNativeSize();
  }
  SetText(txtName, std::string());
  SetText(txtValue, rate);
}

std::array<float, 5> UIItemRewardProb::PlayerBlockRates(const ChestDataRow& chest) {
  // The order of these flags is the order of the reward values, because ShowChestRates turns the
  // array index straight back into a ChestReward. A flag is true while its check reports more than
  // zero, so the same chest can show other rates as the player's collection grows.
  const std::array<bool, 5> counts{UserDataManager::CheckNotEnoughBlockXp() > 0,
                                   UserDataManager::CheckNotObtainedBlockRarity(RarityType::Common) > 0,
                                   UserDataManager::CheckNotObtainedBlockRarity(RarityType::Rare) > 0,
                                   UserDataManager::CheckNotObtainedBlockRarity(RarityType::Special) > 0,
                                   UserDataManager::CheckNotObtainedBlockRarity(RarityType::Legend) > 0};
  return economy_rules::BlockChestRates(chest, counts);
}

void UIItemRewardProb::ShowChestRates(const ChestDataRow& chest, bool blockChest,
                                      const std::vector<engine::Ref<UIItemRewardProb>>& blockRows,
                                      const std::vector<engine::Ref<UIItemRewardProb>>& equipRows) {
  // A block chest fills only `blockRows` and an equipment chest only `equipRows`; the other list
  // is left as it is, so hiding it is the caller's task.
  if (blockChest) {
    const auto rates = PlayerBlockRates(chest);
    // Bounded by both lengths and tolerant of null entries, so a popup with fewer rows shows the
    // leading rates and drops the rest.
    for (size_t i = 0; i < rates.size() && i < blockRows.size(); ++i)
      if (blockRows[i]) blockRows[i]->SetInfo(static_cast<ChestReward>(i), rates[i]);
    return;
  }
  // Equipment rates do not depend on the player's save, unlike the block rates above.
  const auto rates = economy_rules::EquipChestRates(chest);
  for (size_t i = 0; i < rates.size() && i < equipRows.size(); ++i)
    if (equipRows[i]) equipRows[i]->SetInfo(static_cast<ChestReward>(5 + i), rates[i]);
}

UIItemRewardProb* UIItemRewardProb::Build(engine::Transform* parent, const std::string& name, engine::Vector2 size,
                                          engine::Vector2 pos, int32_t font) {
  engine::GameObject* row = uibuild::Node(name, parent, size, pos);
  auto* prob = row->AddComponent<UIItemRewardProb>();
  // The row is split in half, icon or tier on the left and rate on the right. For a size of 200 by
  // 40 the left half is 100 wide: the square icon takes its first 40 units, centred at -30, and
  // the name takes the other 60, centred at 20.
  const float h = size.y;
  prob->goIcon = uibuild::Node("goIcon", row->transform(), {size.x / 2, h}, {-size.x / 4, 0});
  prob->imgIcon = uibuild::AddImage(uibuild::Node("imgIcon", prob->goIcon->transform(), {h, h}, {-size.x / 4 + h / 2, 0}));
  prob->txtName = econbuild::Label(prob->goIcon->transform(), "txtName", {size.x / 2 - h, h}, {h / 2, 0}, font);
  prob->goTier = uibuild::Node("goTier", row->transform(), {h * 1.6f, h}, {-size.x / 4, 0});
  uibuild::AddImage(prob->goTier, engine::Color(0.45f, 0.35f, 0.2f, 1));
  prob->txtTier = econbuild::Label(prob->goTier->transform(), "txtTier", {h * 1.6f, h}, {0, 0}, font);
  // Icon mode is the starting look; SetInfo switches to the tier box when needed.
  prob->goTier->SetActive(false);
  prob->txtValue = econbuild::Label(row->transform(), "txtValue", {size.x / 2, h}, {size.x / 4, 0}, font);
  return prob;
}

float UIItemLootBoxProgress::GetAlpha(int32_t curVal, int32_t maxVal) {
  // A maximum of zero or less gives 0 instead of a division by zero. The result is not limited
  // above: 30 of 20 gives 1.5, and Set does the clamping.
  return maxVal <= 0 ? 0.0f : static_cast<float>(curVal) / static_cast<float>(maxVal);
}

void UIItemLootBoxProgress::Set(int32_t curVal, int32_t maxVal, bool isAnim) {
  // A talk box left open from the earlier value is closed before the new score is shown.
  if (UIItemTooltip* t = tooltip.Get()) t->SetTalkBox(false);
  SetText(txtValue, textfmt::Format("{0} / {1}", curVal, maxVal));
  // Clamped at both ends, so a score past the maximum fills the bar exactly and the start value
  // `curVal - 1` is harmless at zero. With a width of 200 and a maximum of 20, a score of 5 gives
  // 50 and its animated start gives 40.
  auto widthOf = [this, maxVal](int32_t v) { return std::clamp(width * GetAlpha(v, maxVal), 0.0f, width); };
  // Stored before the null check, so the target width is known even when there is no bar to
  // resize.
  fillWidth = widthOf(curVal);
  engine::ui::RectTransform* f = rtFill.Get();
  if (!f) return;
  // A tween still running from an earlier call would go on writing the size over the value set
  // below, so it is ended first, in the unanimated case too.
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
  // Zero means that finishing costs nothing, and it is also the answer for an empty cell or a
  // wagon that is not travelling. Callers that charge or complete must therefore check
  // `cachedData` themselves.
  if (!cachedData || !cachedData->isTradeProcess) return 0;
  return economy_rules::TraderTargetPrice(true, cachedData->currentRemainTime());
}

int32_t CellLootBox::dailyAdAccelerateTradeRemainCount() const {
  // This can drop below zero if the saved count exceeds the configured maximum, so the display
  // clamps it and the click handler tests for <= 0. Without user data the full allowance is
  // returned.
  const UserData* u = UserDataManager::userData();
  return ConfigData::dailyAdAccelerateTradeMaxCount - (u ? u->dailyAdAccelerateTradeCount : 0);
}

void CellLootBox::DisplayItem(UserTradeData* data) {
  cachedData = data;
  const UserData* u = UserDataManager::userData();
  // The label is the wagon's 1-based place in the player's trade list, so the third entry shows
  // "3". It stays 0 when the record is not found there.
  int32_t position = 0;
  if (u)
    for (size_t i = 0; i < u->tradeList.size(); ++i)
      if (u->tradeList[i].get() == data) position = static_cast<int32_t>(i) + 1;
  SetText(txtNum, std::to_string(position));
  UpdateInfo();
}

void CellLootBox::DisplayItem(const ScrollItem& data) {
  // Entry point for the scroll list. An item of another type fails the cast and is drawn like a
  // missing wagon, in state 0.
  auto* item = dynamic_cast<const UserTradeDataItem*>(data.get());
  DisplayItem(item ? item->trade : nullptr);
}

void CellLootBox::UpdateInfo() {
  UserTradeData* t = cachedData;
  // The state doubles as the index into `objGroups`: 0 is empty, 1 waits to be started, 2 is
  // travelling and 3 can be opened. A cell without a wagon is state 0.
  state = t ? economy_rules::WagonSlotState(t->id, t->isTradeProcess, t->currentRemainTime()) : 0;
  for (size_t i = 0; i < objGroups.size(); ++i) SetActive(objGroups[i], static_cast<int32_t>(i) == state);
  if (state == 2) {
    const int32_t price = targetPrice();
    const int32_t left = dailyAdAccelerateTradeRemainCount();
    // A free finish shows a fixed text; otherwise the label gives the ads left today against the
    // one needed, for example "2/1" with two left and "0/1" once they are used up.
    SetText(txtTransportPrice, price == 0 ? ModuleText::Get(1174) : textfmt::Format("{0}/{1}", std::max(0, left), 1));
    SetText(txtTransportTitle, ModuleText::Get(price <= 1 ? 1085 : 50155));
    // Sent on each redraw of a travelling wagon while an ad could really be watched, so calling
    // UpdateInfo more often also raises the number of show events.
    if (price > 0 && left > 0) PelorinReporter::ReportAd(PelorinReporter::kButtonShowEvent, kTradeAd, kItem);
    // The cell may have been given another wagon or redrawn mid-trip, so the old countdown is
    // stopped first; otherwise two loops would write the same label and both report the arrival.
    StopCoroutine(tradeProcess);
    tradeProcess = StartCoroutine(CoCountdown());
  }
  // Only a wagon waiting to start shows its contents and start price, so the other states end
  // here.
  if (state != 1 || !t) return;
  SetText(txtLootBoxName, t->name());
  const ChestDataRow* chest = t->chestData();
  // A wagon without chest data is summed up from zero coins and zero tokens, while the star value
  // is still passed on.
  const economy_rules::WagonSummary s =
      economy_rules::WagonChestSummary(chest ? chest->coin() : 0, chest ? chest->token() : 0, t->star);
  SetText(txtLootBoxReward1, textfmt::Format("{0} ~ {1}", s.coinMin, s.coinMax));
  SetText(txtLootBoxReward2, textfmt::Format("x{0}", s.tokens));
  const UserData* user = UserDataManager::userData();
  // Number of trades the player can still start, shown against the one this start uses: 2 reads
  // "2/1", while 0 is printed in red. The button itself is not disabled here.
  const int32_t free = std::max(0, user ? user->currentTradeCount() : 0);
  SetText(txtStartPrice, free > 0 ? textfmt::Format("{0}/1", free) : textfmt::Format("<color=#FF4E63FF>{0}</color>/1", free));
}

engine::Routine CellLootBox::CoTraderAnim() {
  // Each state plays through before the next is drawn; a state the animator lacks lasts 1 s.
  auto playThrough = [this](const char* name) -> float {
    // Recorded before the animator is looked at, so `traderState` names the current state even in
    // a cell without an animator.
    traderState = name;
    engine::Animator* a = animTrader.Get();
    const int32_t hash = engine::Animator::StringToHash(name);
    if (!a || !a->HasState(0, hash)) return 1.0f;
    a->Play(hash, 0, 0.0f);
    const engine::AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
    // The wait is the clip length divided by its playback speed: a 1 s clip at speed 2 waits 0.5
    // s. The floor of 0.01 avoids dividing by zero and limits the wait to a hundred times the
    // length.
    return info.length > 0 ? info.length / std::max(0.01f, info.speed) : 1.0f;
  };
  float length = playThrough("Trader_Default");
  // Scrolling is started once here and then runs on its own, unaffected by the states drawn later.
  StartBackground(2.5f);
  co_await engine::WaitForSeconds(length);
  while (true) {
    // No memory of the last state is kept, so the same one can be drawn twice in a row; it then
    // replays from its beginning.
    length = playThrough(economy_rules::TraderStateForDraw(traderRandom_.Next(0, 7)));
    co_await engine::WaitForSeconds(length);
  }
}

void CellLootBox::StartBackground(float speed) {
  // Only one scroll loop may run. Two would each add their step every frame and the scenery would
  // move at their combined speed.
  StopCoroutine(backgroundProcess);
  backgroundSpeed = speed;
  backgroundProcess = StartCoroutine(CoBackground(speed));
}

engine::Routine CellLootBox::CoBackground(float speed) {
  // A fixed step per frame, whatever the time scale.
  while (true) {
    if (engine::ui::RectTransform* sky = rtSky.Get()) {
      const engine::Vector2 p = sky->anchoredPosition();
      // The sky takes 0.3 of the ground's step, which gives the impression of distance: at speed
      // 2.5 it moves 0.75 per frame against 2.5. Only x changes, so the height set in Build stays.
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
  // Started from UpdateInfo whenever the wagon is travelling. The previous trader animation is
  // ended first, so that two loops do not drive the same animator.
  StopCoroutine(traderAnimProcess);
  traderAnimProcess = StartCoroutine(CoTraderAnim());
  // The cached wagon is read anew on every pass, so the loop ends when the cell is emptied and
  // follows the new record if it is given another wagon.
  while (cachedData) {
    const int32_t r = cachedData->currentRemainTime();
    if (r <= 0) {
      // The cell is redrawn before the owner is told, so `onEndTrade` runs when the cell has
      // already left its travelling look.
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
  // The cell does not alter the wagon itself. Starting the trip belongs to the owner, who must
  // have the cell redrawn afterwards for the change to appear.
  if (onStartTrade) onStartTrade(cachedData);
}

void CellLootBox::OnClick_OpenChest() {
  uibuild::PlaySfx("sfx_select_btn");
  if (onOpenChest) onOpenChest(cachedData);
}

void CellLootBox::TraderBoostProcess() {
  // Shared last step of the free, ad and gem routes. The owner completes the wagon first and only
  // then hears that a trade has ended, so the second callback can rely on the result of the first.
  if (onQuickComplete) onQuickComplete(cachedData);
  if (onEndTrade) onEndTrade();
}

void CellLootBox::OnClick_QuickComplete() {
  if (!cachedData) return;
  // A price of zero finishes at once with no ad. Otherwise this button leads to an ad only; paying
  // with gems goes through GemBoost.
  if (targetPrice() == 0) {
    TraderBoostProcess();
    return;
  }
  // With the daily allowance used up the click ends before anything is reported or the loading
  // screen goes up.
  if (dailyAdAccelerateTradeRemainCount() <= 0) return;
  PelorinReporter::ReportAd(PelorinReporter::kButtonClickEvent, kTradeAd, kItem);
  PelorinReporter::SetReportAd(kTradeAd, kItem);
  StaticCanvasManager::SetLoading(true);
  // The ad answers later, when the cell may already be destroyed, so the callback holds a Ref that
  // it can test instead of a bare `this`.
  engine::Ref<CellLootBox> self(this);
  AdWrapper::Inst()->ShowAd(AdType::AdAccelerateTrade, [self](bool earned) {
    // An unrewarded ad stops here, before the wagon, the daily count or the save is touched.
    if (!PurchaseManager::AdAnswered(earned)) return;
    UserData* u = UserDataManager::userData();
    CellLootBox* c = self.Get();
    // User, cell and wagon are all checked again, because any of them may have gone while the ad
    // was playing.
    if (!u || !c || !c->cachedData) return;
    PurchaseManager::CountAdView();
    // One ad takes 3600 seconds off the trip by moving its end an hour earlier. With 90 minutes
    // left the wagon still needs 30; with 40 minutes left it has arrived, which the check below
    // picks up.
    c->cachedData->tradeCompleteTime = c->cachedData->tradeCompleteTime.AddSeconds(-3600);
    // The addition stops at the type's limit instead of wrapping round to a negative count, which
    // would hand out extra ads.
    u->dailyAdAccelerateTradeCount = numeric::SaturatingAdd(u->dailyAdAccelerateTradeCount, 1);
    // Shorter trip and higher count are saved together, before any callback or redraw runs.
    UserDataManager::SaveUserData();
    // An arrived wagon goes through the common completion step. Otherwise the whole panel is
    // refreshed, since the daily count just changed is shared by all wagons.
    if (c->cachedData->currentRemainTime() <= 0)
      c->TraderBoostProcess();
    else if (UIManager_Outgame* ui = UIManager_Outgame::instance())
      ui->UpdateCurrentPanel();
  });
}

bool CellLootBox::GemBoost() {
  UserData* u = UserDataManager::userData();
  // Read before the null check, which is fine because targetPrice answers 0 for a cell without a
  // wagon.
  const int32_t price = targetPrice();
  if (!u || !cachedData) return false;
  // A refusal changes nothing: the player hears the error sound, sees the message for missing
  // gems, and the caller gets false.
  if (!u->IsPayable(CurrencyType::Gem, price)) {
    uibuild::PlaySfx("sfx_select_impossible");
    StaticCanvasManager::MsgPurchaseFail(CurrencyType::Gem);
    return false;
  }
  // Payment comes before completion, so the owner's callbacks already see the reduced balance.
  // True is returned only once both have happened.
  u->UseCurrency(CurrencyType::Gem, price);
  TraderBoostProcess();
  return true;
}

engine::GameObject* CellLootBox::Build(engine::Transform* parent, const std::string& name) {
  engine::GameObject* go = uibuild::Node(name, parent, {640, 160});
  uibuild::AddImage(go, engine::Color(0.45f, 0.35f, 0.25f, 1));
  auto* c = go->AddComponent<CellLootBox>();
  c->txtNum = econbuild::Label(go->transform(), "txtNum", {40, 40}, {-290, 55}, 22);
  // The four groups must be created in the order of the wagon states, because UpdateInfo shows the
  // one whose index equals `state`.
  for (int32_t i = 0; i < 4; ++i) c->objGroups.push_back(uibuild::Fill("group" + std::to_string(i), go->transform()));
  econbuild::Label(c->objGroups[0]->transform(), "txtEmpty", {300, 40}, {0, 0}, 24, "-");
  engine::Transform* wait = c->objGroups[1]->transform();
  c->txtLootBoxName = econbuild::Label(wait, "txtLootBoxName", {300, 36}, {-120, 40}, 24);
  c->txtLootBoxReward1 = econbuild::Label(wait, "txtLootBoxReward1", {200, 30}, {-120, 0}, 20);
  c->txtLootBoxReward2 = econbuild::Label(wait, "txtLootBoxReward2", {200, 30}, {-120, -35}, 20);
  // The button's name is prefixed with the cell's own, so buttons in differently named cells can
  // be told apart.
  engine::GameObject* start = econbuild::Button(wait, name + "Start", ModuleText::Get(1158), {180, 70}, {200, 0},
                                                engine::Delegate<>::Bind(c, &CellLootBox::OnClick_StartTrade));
  c->txtStartPrice = econbuild::Label(start->transform(), "txtStartPrice", {180, 30}, {0, -50}, 20);
  // The chest's info control: the wagon's detail popup.
  econbuild::Button(wait, "btnLootBoxInfo", "?", {50, 50}, {60, 40},
                    engine::Delegate<>::Bind(c, &CellLootBox::OnClick_LootBoxInfo));
  engine::Transform* travel = c->objGroups[2]->transform();
  // Both strips are built wider than the width handed to ScrollStrip, the sky twice and the ground
  // three times, so there is still picture beside the visible part as they shift.
  c->rtSky = uibuild::RectOf(uibuild::Node("rtSky", travel, {WIDTH_SKY * 2, 60}, {0, 50}));
  c->rtGround = uibuild::RectOf(uibuild::Node("rtGround", travel, {WIDTH_GROUND * 3, 30}, {0, -60}));
  engine::GameObject* trader = uibuild::Node("animTrader", travel, {120, 120}, {-200, 0});
  auto* animator = trader->AddComponent<engine::Animator>();
  auto controller = std::make_shared<engine::AnimatorController>("CellLootBoxTrader");
  // These names must match the ones CoTraderAnim plays. A name that is missing here would not
  // animate and would just hold for the default second.
  for (const char* state : {"Trader_Default", "Trader_Brattle", "Trader_Whip", "Trader_Boost"}) controller->AddState(state, 1.0f);
  animator->SetController(controller);
  c->animTrader = animator;
  c->txtTransportTime = econbuild::Label(travel, "txtTransportTime", {300, 40}, {-100, 0}, 24);
  engine::GameObject* speed = econbuild::Button(travel, name + "SpeedUp", "", {180, 70}, {200, 0},
                                                engine::Delegate<>::Bind(c, &CellLootBox::OnClick_QuickComplete));
  // The button is created with an empty caption, and that caption becomes the price label. It is
  // moved down to -14 so the title fits above it at 16.
  c->txtTransportPrice = econbuild::ButtonText(speed);
  if (engine::ui::RectTransform* price = c->txtTransportPrice ? uibuild::RectOf(c->txtTransportPrice->gameObject()) : nullptr)
    price->SetAnchoredPosition({0, -14});
  c->txtTransportTitle = econbuild::Label(speed->transform(), "txtTransportTitle", {180, 30}, {0, 16}, 20);
  if (c->txtTransportTitle) c->txtTransportTitle->transform()->SetAsFirstSibling();  // read before the price
  econbuild::Button(c->objGroups[3]->transform(), name + "Open", ModuleText::Get(1013), {180, 70}, {200, 0},
                    engine::Delegate<>::Bind(c, &CellLootBox::OnClick_OpenChest));
  return go;
}

// ---- fixed product ----

void UIItemShopProduct::Init() {
  // Uses the product id stored by Build. Without a shop table the row is null, and UpdateInfo then
  // leaves the cell as built.
  SetInfo(DataManager::shopData() ? DataManager::shopData()->Get(targetProduct) : nullptr);
}

void UIItemShopProduct::SetInfo(const ShopDataRow* row) {
  cachedData = row;
  UpdateInfo();
}

void UIItemShopProduct::UpdateInfo() {
  // A null row keeps the earlier texts instead of blanking them.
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
  // Ready needs both an ad record for the product and a finished wait. A product without a record
  // is never ready, and its ad count is passed on as 0.
  const bool ready = info && u->GetShopAdRemainTime(id) <= 0;
  const CurrencyType ticket = ConfigData::GetCurrencyTypeByProductType(id);
  // Products tied to no ticket currency report zero tickets; for the others the player's balance
  // goes into the choice of face.
  const int32_t tickets = ticket == CurrencyType::None ? 0 : u->GetCurrency(ticket);
  // The rule makes the whole decision in one place: price group, text, icon, badge, button and
  // timers. The result is kept in the member `face`, and the lines below only carry it out.
  face = economy_rules::ShopProductFace(id, row->productPriceType, row->priceValue(), info ? info->count : 0,
                                        row->buyLimit(), ready, ModuleText::Get(1174), ModuleText::Get(econtext::kSoldOut),
                                        ticket, tickets);
  SetActive(goNoti, face.showBadge);
  if (face.showBadge) SetText(txtNoti, std::to_string(face.badge));
  if (txtRemainCount) txtRemainCount->gameObject()->SetActive(row->productPriceType == CurrencyType::Ad);
  // Hidden before the early return below, so no old timer text stays visible; it is shown again
  // further down if the face asks for it.
  if (txtFreeTime) txtFreeTime->gameObject()->SetActive(false);
  // A negative face means there is no price group to show, so group, price, button and timer are
  // left alone. Badge and count visibility have been updated by then.
  if (face.face < 0) return;
  SetGroup(face.face);
  SetText(txtPrice, face.priceText);
  // The icon is a child of price group 0, so setting it for any other face would not be seen.
  if (imgPriceIcon && face.face == 0) imgPriceIcon->SetSprite(Assets::GetCurrencyIconSprite(face.icon));
  if (face.showRemainCount)
    SetText(txtRemainCount, textfmt::Format(ModuleText::Get(econtext::kFreeToday), face.remainCount, row->buyLimit()));
  // The button is the component on the cell's own node, so disabling it blocks the whole cell, not
  // just the price area.
  if (engine::ui::Button* btn = GetComponent<engine::ui::Button>()) btn->SetInteractable(face.buttonEnabled);
  if (txtFreeTime) txtFreeTime->gameObject()->SetActive(face.freeTimer);
  // The old timer is stopped even if no new one follows, otherwise it would keep writing to a cell
  // that now shows another face.
  StopCoroutine(timeProcess);
  if (face.countdown || face.freeTimer) timeProcess = StartCoroutine(CoTime(face.freeTimer));
}

engine::Routine UIItemShopProduct::CoTime(bool freeTimer) {
  // Ticks once a second and writes to one of two labels: the "free in" line under the price, or
  // the wait time inside price group 3.
  while (cachedData) {
    UserData* u = UserDataManager::userData();
    const int32_t r = u ? u->GetShopAdRemainTime(cachedData->id()) : 0;
    if (r <= 0) {
      // This leads to UpdatePrice, which stops `timeProcess`, that is, this very routine. Nothing
      // but the return may follow.
      UpdateInfo();
      co_return;
    }
    if (freeTimer)
      SetText(txtFreeTime, textfmt::Format(ModuleText::Get(econtext::kFreeIn), MyUtill::GetTimeStr(r)));
    else
      SetText(txtRemainTime, MyUtill::GetTimeStr(r));
    co_await engine::WaitForSeconds(1.0f);
  }
}

void UIItemShopProduct::OnClick_Item() {
  // Buying is left to the owner. Nothing is sent for a cell that has no row yet.
  if (onClickItem && cachedData) onClickItem(cachedData);
}

engine::GameObject* UIItemShopProduct::Build(engine::Transform* parent, const std::string& name, int32_t product) {
  engine::GameObject* go = uibuild::Node(name, parent, {200, 260});
  uibuild::AddImage(go, engine::Color(0.6f, 0.5f, 0.45f, 1), true);
  auto* c = go->AddComponent<UIItemShopProduct>();
  uibuild::AddButton(go, engine::Delegate<>::Bind(c, &UIItemShopProduct::OnClick_Item));
  // Must be set before Init is called, which looks the row up by this id.
  c->targetProduct = product;
  c->txtName = econbuild::Label(go->transform(), "txtName", {190, 36}, {0, 100}, 22);
  c->txtValue = econbuild::Label(go->transform(), "txtValue", {190, 36}, {0, 40}, 22);
  // The four price groups lie on the same spot and SetGroup shows one at a time. `txtPrice` is a
  // child of the cell instead, so it can be used with each of them.
  for (int32_t i = 0; i < 4; ++i)
    c->goPriceGroups.push_back(uibuild::Node("priceGroup" + std::to_string(i), go->transform(), {190, 50}, {0, -90}));
  c->txtPrice = econbuild::Label(go->transform(), "txtPrice", {190, 40}, {0, -90}, 22);
  c->txtRemainTime = econbuild::Label(c->goPriceGroups[3]->transform(), "txtRemainTime", {190, 40}, {0, 0}, 20);
  c->txtRemainCount = econbuild::Label(go->transform(), "txtRemainCount", {190, 30}, {0, -40}, 14);
  c->txtFreeTime = econbuild::Label(go->transform(), "txtFreeTime", {190, 30}, {0, -125}, 14);
  c->imgPriceIcon = uibuild::AddImage(uibuild::Node("imgPriceIcon", c->goPriceGroups[0]->transform(), {32, 32}, {-60, 0}));
  c->goNoti = uibuild::Node("goNoti", go->transform(), {34, 34}, {85, 115});
  uibuild::AddImage(c->goNoti, engine::Color(0.9f, 0.2f, 0.2f, 1));
  c->txtNoti = econbuild::Label(c->goNoti->transform(), "txtNoti", {34, 34}, {0, 0}, 18);
  c->goNoti->SetActive(false);
  return go;
}

// ---- daily shop ----

void UIItemShopProductDaily::SetInfo(UserDailyShopData* slot) {
  // A cell that was locked earlier must drop the lock before the redraw, because the lock flag
  // decides the look ahead of the slot's contents.
  isLock = false;
  cachedData = slot;
  UpdateInfo();
}

void UIItemShopProductDaily::SetLock(int32_t unlockLevel) {
  // Only the flag is changed and `cachedData` stays as it was. The required level is written after
  // the redraw has made its label visible.
  isLock = true;
  UpdateInfo();
  SetText(txtUnlockCond, std::to_string(unlockLevel));
}

void UIItemShopProductDaily::SetIconGroup(int32_t i) { ShowGroup(goIconGroups, i); }

void UIItemShopProductDaily::UpdateInfo() {
  UserDailyShopData* s = cachedData;
  // An empty cell is described to the rule by zeros, so a null slot can be passed without being
  // read.
  state = economy_rules::DailyShopCellState(isLock, s != nullptr, s ? s->id : 0, s ? s->blockId : 0, s && s->isSoldOut);
  // Past the check on this flag the slot is used without a null test, so the rule must report
  // Available or SoldOut only for an existing slot.
  const bool shown = state == economy_rules::DailyCellState::Available || state == economy_rules::DailyCellState::SoldOut;
  if (txtUnlockCond) txtUnlockCond->gameObject()->SetActive(isLock);
  // The key is remembered as well as applied, so `background` tells the current look even in a
  // cell without the image.
  auto setBackground = [this](const std::string& key) {
    background = key;
    if (imgBg) imgBg->SetSprite(Assets::GetSprite(key));
  };
  if (!shown) {
    // Index 0 is the lock and 3 the empty slot. Both share one background and show neither name,
    // price nor sold-out mark.
    SetIconGroup(isLock ? 0 : 3);
    setBackground("UI/BG/ui_daily_bg_locked");
    if (txtName) txtName->gameObject()->SetActive(false);
    SetActive(goPriceGroup, false);
    SetActive(goSoldOut, false);
    return;
  }
  if (txtName) txtName->gameObject()->SetActive(true);
  SetText(txtName, s->name());
  SetActive(goSoldOut, state == economy_rules::DailyCellState::SoldOut);
  // For ordinary items the background number follows from the item id: id 2 gives 1. A block
  // offer, id 5, replaces it below with the block's own rarity, or 0 if that is unknown.
  int32_t rarity = s->id - 1;
  // The item's picture; a block offer shows the block's card instead.
  if (imgProduct) {
    imgProduct->gameObject()->SetActive(s->id != 5);
    if (s->id != 5) imgProduct->SetSprite(Assets::GetDailyShopItemSprite(s->id));
  }
  if (s->id == 5) {
    SetIconGroup(2);
    // This resets the card's material, so it has to come before the greying of a sold-out offer
    // further down.
    ShowBlock(itemBlock.Get(), xpGague, s->blockId);
    const UserBlockData* b = UserDataManager::GetUserBlockData(s->blockId);
    const BlockInfoDataRow* info = b ? b->infoData() : nullptr;
    rarity = info ? static_cast<int32_t>(info->blockRarityType) : 0;
    SetText(txtValue, textfmt::Format("x{0}", s->count));
  } else {
    SetIconGroup(1);
    if (imgProduct) imgProduct->SetSprite(Assets::GetDailyShopItemSprite(s->id));
  }
  const bool available = state == economy_rules::DailyCellState::Available;
  SetActive(goPriceGroup, available);
  // The gauge is a separate node and does not turn grey with the card, so it is hidden once the
  // offer is sold.
  SetActive(xpGague, available);
  if (available) {
    const DailyShopDataRow* row = s->infoData();
    if (imgPriceIcon) imgPriceIcon->SetSprite(Assets::GetCurrencyIconSprite(row ? row->productPriceType : CurrencyType::None));
    SetText(txtPrice, std::to_string(s->price()));
    // With rarity 3 the key becomes "UI/BG/ui_daily_bg_03". The leading zero is part of the
    // pattern, so only single-digit values give names of this form.
    setBackground(textfmt::Format("UI/BG/ui_daily_bg_0{0}", rarity));
    // Undoes the grey material that an earlier sold-out state may have left on this cell.
    if (imgProduct) imgProduct->SetMaterial(nullptr);
    if (itemBlock) itemBlock->SetMaterial(nullptr, true);
  } else {
    setBackground("UI/BG/ui_daily_bg_soldout");
    const engine::MaterialPtr grey = Assets::GetMaterial(MaterialType::GrayscaleUIImage);
    if (imgProduct) imgProduct->SetMaterial(grey);
    if (itemBlock) itemBlock->SetMaterial(grey, true);
  }
}

void UIItemShopProductDaily::OnClick_Item() {
  // The slot is passed as it is, and may be null, locked or sold out, so the callback has to check
  // it before use.
  if (onClickItem) onClickItem(cachedData);
}

engine::GameObject* UIItemShopProductDaily::Build(engine::Transform* parent, const std::string& name) {
  engine::GameObject* go = uibuild::Node(name, parent, {200, 240});
  auto* c = go->AddComponent<UIItemShopProductDaily>();
  c->imgBg = uibuild::AddImage(go, engine::Color(0.5f, 0.55f, 0.45f, 1), true);
  uibuild::AddButton(go, engine::Delegate<>::Bind(c, &UIItemShopProductDaily::OnClick_Item));
  c->txtName = econbuild::Label(go->transform(), "txtName", {190, 36}, {0, 90}, 20);
  // The icon groups: the lock, the product picture, the block card, the empty slot.
  engine::GameObject* lock = uibuild::Node("goIconLock", go->transform(), {190, 120}, {0, 20});
  uibuild::AddImage(uibuild::Node("imgLock", lock->transform(), {60, 60}, {0, 25}));
  c->txtUnlockCond = econbuild::Label(lock->transform(), "txtUnlockCond", {190, 36}, {0, -30}, 26);
  engine::GameObject* picture = uibuild::Node("goIconProduct", go->transform(), {190, 120}, {0, 20});
  c->imgProduct = uibuild::AddImage(uibuild::Node("imgProduct", picture->transform(), {100, 100}, {0, 10}));
  engine::GameObject* block = uibuild::Node("goIconBlock", go->transform(), {190, 140}, {0, 20});
  BuildBlockGroup(block, c->itemBlock, c->xpGague, 0);
  // The count label lives inside the block group, so a quantity is seen for block offers only.
  c->txtValue = econbuild::Label(block->transform(), "txtValue", {190, 30}, {0, -20}, 20);
  engine::GameObject* empty = uibuild::Node("goIconEmpty", go->transform(), {190, 120}, {0, 20});
  econbuild::Label(empty->transform(), "txtEmpty", {190, 36}, {0, 0}, 26, "-");
  // This order is fixed by UpdateInfo, which selects lock, picture, block and empty as 0 to 3.
  c->goIconGroups = {lock, picture, block, empty};
  c->goPriceGroup = uibuild::Node("goPriceGroup", go->transform(), {190, 40}, {0, -90});
  c->imgPriceIcon = uibuild::AddImage(uibuild::Node("imgPriceIcon", c->goPriceGroup->transform(), {32, 32}, {-50, 0}));
  c->txtPrice = econbuild::Label(c->goPriceGroup->transform(), "txtPrice", {120, 36}, {15, 0}, 20);
  // Placed on the same spot as the price group; UpdateInfo shows at most one of the two.
  c->goSoldOut = econbuild::TextLabel(go->transform(), "goSoldOut", {190, 36}, {0, -90}, 22, econtext::kSoldOut)->gameObject();
  c->goSoldOut->SetActive(false);
  c->SetIconGroup(3);
  return go;
}

// ---- sale offer ----

void UIItemShopProductSale::SetInfo(UserSaleShopData* sale) {
  // The cell is made visible even for a null sale, but then returns with its earlier contents in
  // place.
  cachedData = sale;
  gameObject()->SetActive(true);
  if (!sale) return;
  SetText(txtTitle, sale->name());
  ShowSaleFace(*sale,
               {txtValue.Get(), txtBeforePrice.Get(), txtAfterPrice.Get(), txtBpCount.Get(), itemBlock.Get(), xpGague,
                imgProduct.Get(), goIconGroups},
               [](const RewardDataRow& r) { return ConfigData::rewardChestIdSet.count(r.id()) > 0; }, 0.6f);
  const bool available = !sale->isSoldOut;
  SetActive(goSoldOut, !available);
  SetActive(goPriceGroup, available);
  // ShowSaleFace fills the gauge but does not set its visibility, so it is decided here from the
  // sold-out flag.
  SetActive(xpGague, available);
  SetActive(goTwinkle, available);
  if (txtTitle)
    txtTitle->SetColor(available ? engine::Color(32 / 255.0f, 55 / 255.0f, 101 / 255.0f, 1)
                                 : engine::Color(94 / 255.0f, 94 / 255.0f, 94 / 255.0f, 1));
  // A null material puts the images back to their normal look, which matters when a sold-out cell
  // is filled again.
  const engine::MaterialPtr material = available ? nullptr : Assets::GetMaterial(MaterialType::GrayscaleUIImage);
  if (imgProduct) imgProduct->SetMaterial(material);
  // Only the grey case needs handling, since ShowBlock has already cleared the card's material for
  // an available block offer.
  if (!available && itemBlock) itemBlock->SetMaterial(material, true);
  for (auto& img : imgList)
    if (img) img->SetMaterial(material);
}

void UIItemShopProductSale::SetIconGroup(int32_t i) { ShowGroup(goIconGroups, i); }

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
  c->goSoldOut = econbuild::TextLabel(go->transform(), "goSoldOut", {200, 36}, {0, -40}, 22, econtext::kSoldOut)->gameObject();
  c->goSoldOut->SetActive(false);
  c->goPriceGroup = uibuild::Node("goPriceGroup", go->transform(), {290, 36}, {0, -90});
  // The two price labels are moved under the price group so that hiding that group on a sold-out
  // offer hides both of them.
  c->txtBeforePrice->transform()->SetParent(c->goPriceGroup->transform(), false);
  c->txtAfterPrice->transform()->SetParent(c->goPriceGroup->transform(), false);
  engine::GameObject* picture = uibuild::Node("goIconProduct", go->transform(), {200, 110}, {0, -20});
  c->imgProduct = uibuild::AddImage(uibuild::Node("imgProduct", picture->transform(), {100, 100}, {0, 0}));
  engine::GameObject* block = uibuild::Node("goIconBlock", go->transform(), {200, 130}, {0, -20});
  BuildBlockGroup(block, c->itemBlock, c->xpGague, 0);
  c->txtBpCount = econbuild::Label(block->transform(), "txtBpCount", {100, 30}, {70, 40}, 20);
  // ShowSaleFace expects the picture at 0 and the block card at 1.
  c->goIconGroups = {picture, block};
  // The cell's own background is listed so that it turns grey together with the product.
  c->imgList.emplace_back(go->GetComponent<engine::ui::Image>());
  c->SetIconGroup(0);
  return go;
}

// ---- package ----

void UIItemShopProductSpecial::Awake() {
  // The default of buying directly is installed only if nobody has set a callback yet, so an
  // owner's handler assigned before Awake is kept.
  if (!onClickItem)
    onClickItem = [](const ShopDataRow* row) {
      if (PurchaseManager* m = PurchaseManager::Instance()) m->OnPurchase(row);
    };
}

void UIItemShopProductSpecial::SetInfo(const ShopDataRow* row) {
  cachedPackageData = row;
  // A cell shows either a package row or a sale, so each SetInfo overload clears the other one's
  // pointer.
  cachedSaleData = nullptr;
  gameObject()->SetActive(true);
  // Cleared first, so a null row or a package without an entry in the table below does not keep
  // the former animation name.
  animationState.clear();
  if (!row) return;
  SetText(txtTitle, ModuleText::Get(row->name()));
  SetText(txtPrice, "???");
  // Packages with an interval of at least 1 get a countdown. For the rest a timer left over from
  // the previous row must be stopped.
  if (row->interval() >= 1)
    StartTimeProcess();
  else
    StopCoroutine(timeProcess);
  // The contents depend on the item id of the row's reward, not on the row's own id. A missing
  // table or reward gives 0, which the range check below turns away.
  const RewardDataRow* reward = DataManager::rewardData() ? DataManager::rewardData()->Get(row->rewardId()) : nullptr;
  const int32_t item = reward ? reward->itemId() : 0;
  // Indexed directly by item id, from 0 to 19. Several ids share one animation, and the empty
  // strings at 0 and 17 fill places that are never reached.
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
  // Keeps the lookup inside the table and skips the gap at 17. Adding an item means extending both
  // the table and this range.
  if (item < 1 || item > 19 || item == 17) return;
  animationState = kStates[item];
  const economy_rules::PackageContents c = economy_rules::PackageContentsOf(item);
  // With a count the text serves as a template for the number; with zero it is shown as it stands.
  // The chest line below works alike, giving "name x3" for three times.
  SetText(txtValue, c.valueCount > 0 ? textfmt::Format(ModuleText::Get(c.valueText), c.valueCount) : ModuleText::Get(c.valueText));
  if (c.chestText > 0)
    SetText(txtChest, c.chestTimes > 0 ? textfmt::Format("{0} x{1}", ModuleText::Get(c.chestText), c.chestTimes)
                                       : ModuleText::Get(c.chestText));
  // Maps reward positions to labels, so `c.rewards` may hold at most four entries. An empty string
  // leaves its label unchanged.
  const engine::Ref<engine::ui::Text>* rewards[] = {&txtReward1, &txtReward2, &txtReward3, &txtReward4};
  for (size_t i = 0; i < c.rewards.size(); ++i)
    if (!c.rewards[i].empty()) SetText(*rewards[i], c.rewards[i]);
  if (!c.chestCount.empty()) SetText(txtChestCount, c.chestCount);
  // Visibility is set for both outcomes, so pictures from an earlier block or commander package
  // disappear when the new one has none.
  for (auto& img : imgBlocks)
    if (img) img->gameObject()->SetActive(c.blockId > 0);
  if (engine::ui::Image* img = imgCommander.Get()) img->gameObject()->SetActive(c.commanderId > 0);
  if (c.blockId > 0)
    for (size_t tier = 0; tier < imgBlocks.size(); ++tier)
      if (engine::ui::Image* img = imgBlocks[tier].Get()) {
        // All images show the same block, and the position in the list is passed as the tier: the
        // four made in Build show tiers 0 to 3.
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
  // Switching to a sale drops the package row, which also makes OnClick_Item return without doing
  // anything.
  cachedSaleData = sale;
  cachedPackageData = nullptr;
  gameObject()->SetActive(true);
  animationState = "PackageProduct_Sale";
  if (!sale) return;
  SetText(txtTitle, sale->name());
  ShowSaleFace(*sale,
               {txtValue.Get(), txtBeforePrice.Get(), txtAfterPrice.Get(), txtBpCount.Get(), itemBlock.Get(), xpGague,
                imgProduct.Get(), goIconGroups},
               [](const RewardDataRow& r) { return r.rewardItemType == RewardType::Chest; }, 0.7f);
}

void UIItemShopProductSpecial::SetIconGroup(int32_t i) { ShowGroup(goIconGroups, i); }

void UIItemShopProductSpecial::StartTimeProcess() {
  StopCoroutine(timeProcess);
  // The end time is worked out once from the server clock when the timer starts, and the coroutine
  // then measures against that fixed target.
  timeProcess = StartCoroutine(CoCountdown(economy_rules::PackageCountdownTarget(Infra::serverTime())));
}

engine::Routine UIItemShopProductSpecial::CoCountdown(engine::DateTime target) {
  while (true) {
    const std::string text = economy_rules::PackageCountdownText(Infra::serverTime(), target);
    SetText(txtRemainTime, text);
    // The text is also the stop signal. "END" is shown first and then ends the loop, so a change
    // of that word in the rule must be repeated here.
    if (text == "END") co_return;
    co_await engine::WaitForSeconds(1.0f);
  }
}

void UIItemShopProductSpecial::OnClick_Item() {
  if (!cachedPackageData) return;
  // This product opens its own popup instead of going to the purchase callback. The 17 is the shop
  // row's id and is unrelated to the item id 17 skipped in SetInfo.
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
  // Four images in a row, 70 units apart: -270, -200, -130 and -60.
  for (int32_t i = 0; i < 4; ++i)
    c->imgBlocks.emplace_back(
        uibuild::AddImage(uibuild::Node("imgBlock" + std::to_string(i), go->transform(), {60, 60}, {-270.0f + 70.0f * i, -90})));
  c->imgCommander = uibuild::AddImage(uibuild::Node("imgCommander", go->transform(), {100, 100}, {0, -60}));
  engine::GameObject* picture = uibuild::Node("goIconProduct", go->transform(), {140, 140}, {-230, 0});
  c->imgProduct = uibuild::AddImage(uibuild::Node("imgProduct", picture->transform(), {100, 100}, {0, 0}));
  engine::GameObject* block = uibuild::Node("goIconBlock", go->transform(), {140, 160}, {-230, 0});
  BuildBlockGroup(block, c->itemBlock, c->xpGague, 0);
  c->txtBpCount = econbuild::Label(block->transform(), "txtBpCount", {100, 30}, {50, 50}, 20);
  c->goIconGroups = {picture, block};
  // Filled by a sale entry only; a package row shows its own figures.
  for (engine::GameObject* g : c->goIconGroups) g->SetActive(false);
  return go;
}
