// The daily and sale shop rolls, the special-offer locks and the purchase of shop products by
// every price kind, with the ad service over the local SDK.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "economy_fixture.h"
#include "engine/application.h"
#include "engine/log.h"
#include "game/framework/sound_manager.h"
#include "game/lobby/panel_shop.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/purchase_manager.h"
#include "game/services/command_manager.h"
#include "game/services/pelorin_reporter.h"
#include "game/services/pelorin_sdk_utils.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/ui_kit/toast_popup.h"

namespace {

using namespace fixture;

// Rolls and locks are tested straight on the user state through UserDataManager, with random draws
// scripted where the outcome hangs on them. Purchases go through PurchaseManager: OnPurchase may
// finish at once, after a short pause or after a video, so those tests step frames and watch the
// completion callback, which also runs when a purchase is refused. The fixture's user starts with
// 50 coins and 50 gems, and product ids, prices and rewards come from the economy tables, so a
// change there moves the expected numbers here. Slots are reached by reference into the shared
// user data, so writing to one changes what the managers see.
UserDailyShopData& DailySlot(UserData* u, size_t i) { return *u->dailyShopDataList[i]; }

// ---- daily shop ----

TEST_F(EconomyTest, ShopRollsWaitForLevelTwo) {
  // Called directly at the starting level, so the zero ids show that the level check sits inside
  // the rolls themselves and not in their callers.
  UserDataManager::UpdateDailyShopList();
  UserDataManager::UpdateSaleShopList();
  for (auto& s : u->dailyShopDataList) EXPECT_EQ(s->id, 0);
  for (auto& s : u->saleShopDataList) EXPECT_EQ(s->id, 0);
  // Reaching level 2 rolls both.
  u->SetXp(20);
  // No Update call follows SetXp, so the level-up itself has to run both rolls for the next checks
  // to hold.
  ASSERT_EQ(u->level, 2);
  EXPECT_NE(DailySlot(u, 0).id, 0);
  EXPECT_NE(u->saleShopDataList[0]->id, 0);
}

TEST_F(EconomyTest, DailyShopOffersDistinctExperiencePacksWhenNothingIsMissing) {
  u->level = 2;
  // With no block missing, the rows that sell a missing rarity have nothing to offer, and the
  // slots fall through to row 5, the experience pack.
  OwnEveryBlock();
  UserDataManager::UpdateDailyShopList();
  std::set<int32_t> blocks;
  for (auto& s : u->dailyShopDataList) {
    EXPECT_EQ(s->id, 5);
    EXPECT_EQ(s->count, 20);  // 100 rolled, x 0.1 x level 2
    EXPECT_FALSE(s->isSoldOut);
    EXPECT_FALSE(s->isEmpty());
    // A block offered twice would collapse in the set and leave fewer than four ids, so the
    // comparison after the loop also proves that the packs differ.
    blocks.insert(s->blockId);
  }
  EXPECT_EQ(blocks, (std::set<int32_t>{1, 2, 4, 28}));
  // An experience reward's id is 2000 plus the block id, so a pack for block 28 gives 2028.
  EXPECT_EQ(DailySlot(u, 0).rewardData()->id(), 2000 + DailySlot(u, 0).blockId);
}

TEST_F(EconomyTest, DailyShopFillsMissingRaritiesByChanceThenPacks) {
  u->level = 2;
  Block(2)->level = 1;  // blocks 1 and 2 owned; special 4 and legendary 28 missing
  // At a chance of 100 row 3 passes the scripted draw of 1.0, which leaves legendDraw alone to
  // decide whether row 4 appears.
  DataManager::dailyShopData()->Get(3)->SetProb(100.0f);
  // Two blocks are owned, so two packs at most can be filled. With row 4 in, the slots are 3, 4
  // and packs for blocks 1 and 2; without it three packs are rolled and the third has no block
  // left.
  struct Case {
    float legendDraw;
    std::vector<int32_t> rows;
  } cases[] = {
      {0.0f, {3, 4, 5, 5}},   // a chance of 0 passes only a draw of exactly 0
      {0.01f, {3, 5, 5, 5}},  // the last pack finds no third block to offer
  };
  for (const Case& c : cases) {
    // The first value is the draw for row 3 and the second the draw for row 4, so the order of the
    // script must follow the order of the rows.
    engine::Random::ScriptFloats({1.0f, c.legendDraw});
    UserDataManager::UpdateDailyShopList();
    engine::Random::ClearScript();
    std::vector<int32_t> rows;
    std::set<int32_t> packBlocks;
    for (auto& s : u->dailyShopDataList) {
      rows.push_back(s->id);
      // A pack that found no block keeps row id 5 but has block id 0, so it is left out of the
      // duplicate check.
      if (s->id == 5 && s->blockId > 0) {
        EXPECT_TRUE(packBlocks.insert(s->blockId).second);
      }
    }
    EXPECT_EQ(rows, c.rows) << c.legendDraw;
    EXPECT_EQ(packBlocks, (std::set<int32_t>{1, 2})) << c.legendDraw;
    // Slot 0 holds row 3, which sells a missing block and not experience: it names no pack block
    // and its count is not scaled.
    EXPECT_EQ(DailySlot(u, 0).blockId, 0);
    EXPECT_EQ(DailySlot(u, 0).count, 1);
  }
  // The pack left without a block has nothing to sell.
  EXPECT_TRUE(DailySlot(u, 3).isEmpty());
}

TEST_F(EconomyTest, ExperiencePackCountsScaleByLevelAndStopAtTheCap) {
  const DailyShopDataRow* pack = DataManager::dailyShopData()->Get(5);
  // Far from the cap the count is 100 x 0.1 x level, so level 3 gives 30. At a total of 1580 the
  // room left is the same for levels 2 and 5, yet the counts are 1 and 4, so the limit is applied
  // before the level scaling. At 1587 nothing is left to sell.
  struct Case {
    int32_t level, totalXp, count;
  } cases[] = {{3, 0, 30}, {1, 0, 10}, {2, 1580, 1}, {5, 1580, 4}, {4, 1587, 0}};
  for (const Case& c : cases) {
    Block(2)->level = c.level;
    Block(2)->totalXp = c.totalXp;
    UserDailyShopData slot;
    slot.SetInfo(pack, 2);
    EXPECT_EQ(slot.count, c.count) << c.level << " " << c.totalXp;
  }
  // Block id 0 names no block, so there is no level to scale by and the rolled 100 stands.
  UserDailyShopData unscaled;
  unscaled.SetInfo(pack, 0);
  EXPECT_EQ(unscaled.count, 100);
}

// ---- sale shop ----

TEST_F(EconomyTest, SaleShopRollsAmongItsCandidates) {
  u->level = 2;
  // Candidates: 1 (experience: block 1 can take it), 2 (a chest), 3 (a rare block is missing);
  // 4 names no new-block reward and 5 needs level 10.
  engine::Random::ScriptFloats({0.1f, 1.0f});
  // The draw of 0.1 picks the first candidate and 1.0 the last. A draw of 1.0 is the upper edge
  // and has to land on the last entry, not one past it.
  UserDataManager::UpdateSaleShopList();
  engine::Random::ClearScript();
  EXPECT_EQ(u->saleShopDataList[0]->id, 1);
  EXPECT_EQ(u->saleShopDataList[0]->blockId, 1);
  EXPECT_EQ(u->saleShopDataList[0]->rewardData()->id(), 2001);
  EXPECT_EQ(u->saleShopDataList[1]->id, 3);
  EXPECT_EQ(u->saleShopDataList[1]->rewardData()->id(), 1007);

  // At level 10 with nothing to learn or unlock: the chest and the coins remain.
  u->level = 10;
  OwnEveryBlock();
  // Owning the blocks removes row 3 and full experience removes row 1, while level 10 lets row 5
  // in. That leaves rows 2 and 5 for the draws of 0.4 and 0.9.
  for (int32_t id : UserDataManager::blockIdList) Block(id)->totalXp = ConfigData::blockXpMax;
  engine::Random::ScriptFloats({0.4f, 0.9f});
  UserDataManager::UpdateSaleShopList();
  engine::Random::ClearScript();
  EXPECT_EQ(u->saleShopDataList[0]->id, 2);
  EXPECT_EQ(u->saleShopDataList[1]->id, 5);

  // With no candidate at all the slots are emptied.
  for (int32_t id : {2, 5}) DataManager::saleShopData()->Get(id)->unlockConditionType = UnlockConditionType::Never;
  // The slots still hold rows 2 and 5 from the previous roll, so the zeros prove that a roll
  // without candidates clears old offers.
  UserDataManager::UpdateSaleShopList();
  for (auto& s : u->saleShopDataList) EXPECT_EQ(s->id, 0);
}

// ---- special offers ----

TEST_F(EconomyTest, SpecialOfferLocks) {
  auto locked = [](int32_t id) { return UserDataManager::GetSpeicalShopData(id)->isLock(); };
  // Raises the counter directly, without PurchaseManager, so the steps below exercise just the
  // chain and the buy limits.
  auto buy = [](int32_t id) { UserDataManager::AddPurchaseCount(id, 1); };
  // The chain: 15 and 19 after 14, 16 after 15, 18 after 16.
  EXPECT_FALSE(locked(14));
  for (int32_t id : {15, 16, 18, 19}) EXPECT_TRUE(locked(id)) << id;
  buy(14);
  EXPECT_TRUE(locked(14));  // its buy limit of 1 is reached
  EXPECT_FALSE(locked(15));
  EXPECT_FALSE(locked(19));
  // Buying 14 opens its direct followers alone; 16 waits for a purchase of 15, even though 15 is
  // now open.
  EXPECT_TRUE(locked(16));
  buy(15);
  EXPECT_FALSE(locked(16));
  EXPECT_TRUE(locked(18));
  buy(16);
  EXPECT_FALSE(locked(18));
  // A cooldown, an unlock condition, the pass.
  UserDataManager::RemoveSpeicalProductId(16);
  // Removing the id from the selection is what starts the cooldown, and the cooldown by itself is
  // enough to lock the offer.
  EXPECT_EQ(UserDataManager::GetSpeicalShopData(16)->cooldownDay, 1);
  EXPECT_TRUE(locked(16));
  EXPECT_TRUE(locked(21));
  u->level = 10;
  EXPECT_FALSE(locked(21));
  EXPECT_TRUE(locked(34));
  EXPECT_FALSE(locked(20));
  // A product without a purchase counter counts as never bought.
  UserDataManager::userPurchasedProductDataDic.erase(14);
  EXPECT_TRUE(locked(15));
}

TEST_F(EconomyTest, CommanderOffersLockOnceTheCommanderIsOwned) {
  auto locked = [] { return UserDataManager::GetSpeicalShopData(26)->isLock(); };
  EXPECT_TRUE(locked());  // the honor tutorial is still due
  UserDataManager::ClearTutorial(TutorialType::Honor1, false);
  EXPECT_FALSE(locked());
  // Level 1 makes commander 2 owned, so the offer that was open a moment ago locks again.
  UserDataManager::GetUserCommanderData(2)->level = 1;
  EXPECT_TRUE(locked());
  // Product 27 names commander 3, which this fixture does not have: nothing locks it.
  EXPECT_FALSE(UserDataManager::GetSpeicalShopData(27)->isLock());
}

// ---- purchases ----

// Records what the purchase shows in the lobby.
class RecordingLobby : public UIManager_Outgame {
 public:
  // Raised by the three popup overloads alike, so daily and sale grants count here too.
  int32_t popups = 0;
  int32_t refreshes = 0;
  // Set by the shop product overload alone; daily and sale popups leave the earlier value in
  // place.
  int32_t lastAmount = 0;
  void UpdateCurrentPanel() override { ++refreshes; }
  void ShowPopupGetProduct(const ShopDataRow*, int32_t amount) override {
    ++popups;
    lastAmount = amount;
  }
  void ShowPopupGetProduct(const UserDailyShopData*) override { ++popups; }
  void ShowPopupGetProduct(const UserSaleShopData*) override { ++popups; }
};

// The text is the same in the three languages, so tests can compare toasts without depending on
// the language in use.
TextDataRow ToastText(int32_t id) {
  TextDataRow r;
  r.SetId(id);
  r.SetChinese("toast " + std::to_string(id));
  r.SetEng("toast " + std::to_string(id));
  r.SetKr("toast " + std::to_string(id));
  return r;
}

class PurchaseTest : public EconomyTest {
 protected:
  // Order matters: the base fixture comes first, and the ad settings must be in place before
  // RenewBridge, because the bridge loads its first video there and a loaded video keeps the
  // settings it was loaded with.
  void SetUp() override {
    EconomyTest::SetUp();
    engine::Debug::SetSinkNone();
    SoundManager::InitializeOnStartup();
    StaticCanvasManager::InitializeOnStartup();
    PurchaseManager::Initialize();
    lobby = engine::GameObject::Create("UIManager_Outgame")->AddComponent<RecordingLobby>();
    Flp::FlpRewardVideoAd::SetSettings({Flp::FlpRewardVideoResult::Rewarded, 2.0});
    RenewBridge();
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    // The handler captures this fixture, so TearDown has to clear the event; otherwise a later
    // report would write into a destroyed vector.
    PelorinReporter::onEvent.Add([this](const AnalyticsEvent& e) { events.push_back(e); });
    Frames(1);
  }
  void TearDown() override {
    PelorinReporter::onEvent.Clear();
    // Reachability is global to the application, so a test that went offline must not leave the
    // next one without a network.
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    EconomyTest::TearDown();
  }
  // A test that expects another toast needs its text id added to this list, since Toast is
  // compared with the text made here.
  fixture::Tables Tables() override {
    fixture::Tables t = fixture::Economy();
    std::vector<TextDataRow> texts;
    for (int32_t id : {1000, 1004, 1044, 1115, 1181, 1303, 1400, 1478}) texts.push_back(ToastText(id));
    t.Put("TextData", texts);
    return t;
  }
  // Returns the text of a toast that is showing, or an empty string when none is, so comparing
  // with "" checks that no toast appeared.
  static std::string Toast() {
    StaticCanvasManager* m = StaticCanvasManager::instance();
    return m && m->toast && m->toast->isShow ? m->toast->txtDesc->text() : std::string();
  }
  // Takes the toast down at once (a tap on it).
  static void ClearToast() {
    if (StaticCanvasManager* m = StaticCanvasManager::instance()) m->toast->OnClick_Hide();
  }
  // Buys a product and runs frames until its purchase has ended.
  bool Buy(int32_t productId, double seconds = 5.0) {
    // The result says that the completion ran, not that anything was sold, so callers must check
    // balances or counters. The callback refers to these locals, so seconds has to outlast the
    // purchase.
    bool done = false;
    int32_t runs = 0;
    PurchaseManager::Instance()->OnPurchase(DataManager::shopData()->Get(productId), [&] {
      done = true;
      ++runs;
    });
    // The limit is in frames at 60 per second: the default 5.0 seconds allows 300.
    engine::Engine::StepUntil([&] { return done; }, static_cast<int32_t>(seconds * 60));
    // Two more frames give a second completion the chance to arrive before runs is checked.
    Frames(2);
    EXPECT_LE(runs, 1) << "complete ran twice for " << productId;
    return done;
  }
  RecordingLobby* lobby = nullptr;
  PelorinSdkUtils* bridge = nullptr;
  // A new SDK bridge whose rewarded-video module has loaded (or failed to load) its first video.
  void RenewBridge() {
    if (bridge) engine::Object::Destroy(bridge->gameObject());
    // Lets the old bridge's destruction go through before the statics are reset and a new bridge
    // takes its place.
    Frames(1);
    PelorinSdkUtils::ResetStatics();
    bridge = engine::GameObject::Create("PelorinSdkUtils")->AddComponent<PelorinSdkUtils>();
    // Set before the new bridge gets its first frame; the four frames that follow give the first
    // video time to load.
    bridge->Ads_RewardVideo = true;
    Frames(4);
  }
  std::vector<AnalyticsEvent> events;
};

TEST_F(PurchaseTest, EachCurrencyPriceIsSpentAfterAPause) {
  struct Case {
    const char* what;
    int32_t product;
    std::function<void()> fund;
    std::function<int64_t()> balance;
    int64_t spent;
    std::function<int64_t()> reward;
    int64_t gained;
  };
  const Case cases[] = {
      {"coins", 3, [&] { u->coin = 500; }, [&] { return u->coin; }, 100, [&] { return u->gem; }, 5},
      {"iron", 6, [&] { u->iron = 15; }, [&] { return u->iron; }, 10, [&] { return u->coin; }, 50},
      {"tickets", 7, [&] { u->lootBoxTicket1 = 2; }, [&] { return u->lootBoxTicket1; }, 1, [&] { return u->coin; }, 10},
  };
  for (const Case& c : cases) {
    c.fund();
    // Removes any earlier save, so finding the key afterwards proves that this very purchase saved
    // the user.
    engine::SaveStore::DeleteKey("UserData");
    // Read after funding and compared as differences, because the cases share one user: coins go
    // from 500 to 400 in the first, then to 450 and 460 as rewards of the next two.
    const int64_t balance = c.balance(), reward = c.reward();
    const int32_t popups = lobby->popups;
    bool done = false;
    PurchaseManager::Instance()->OnPurchase(DataManager::shopData()->Get(c.product), [&] { done = true; });
    EXPECT_TRUE(CommandManager::instance()->isLoading) << c.what;  // the spinner shows meanwhile
    Frames(6);                                                       // 0.1 s: not yet
    EXPECT_EQ(c.balance(), balance) << c.what;
    EXPECT_FALSE(done) << c.what;
    // Brings the total to about 0.3 seconds, so the pause must end somewhere between 0.1 and 0.3
    // seconds after the click.
    engine::Engine::StepSeconds(0.2);
    EXPECT_TRUE(done) << c.what;
    EXPECT_FALSE(CommandManager::instance()->isLoading) << c.what;
    EXPECT_EQ(balance - c.balance(), c.spent) << c.what;
    EXPECT_EQ(c.reward() - reward, c.gained) << c.what;
    EXPECT_EQ(lobby->popups, popups + 1) << c.what;
    EXPECT_TRUE(engine::SaveStore::HasKey("UserData")) << c.what;
    EXPECT_EQ(UserDataManager::GetPurchasedProductData(c.product)->count, 1) << c.what;
  }
}

TEST_F(PurchaseTest, APriceThatCannotBePaidChangesNothing) {
  engine::LogCapture logs;
  struct Case {
    int32_t product;
    const char* toast;
  } cases[] = {{3, "toast 1000"}, {6, "toast 1478"}, {7, ""}};
  for (const Case& c : cases) {
    logs.Clear();
    ClearToast();
    const int32_t coins = u->coin, gems = u->gem;
    EXPECT_TRUE(Buy(c.product)) << c.product;  // the completion still runs
    EXPECT_EQ(u->coin, coins);
    EXPECT_EQ(u->gem, gems);
    // Product 7 is refused without a toast, so the toast of the case before it has to be cleared
    // first or it would be read here.
    EXPECT_EQ(Toast(), c.toast) << c.product;
    EXPECT_TRUE(logs.Contains("sfx_select_impossible")) << c.product;
    EXPECT_EQ(UserDataManager::GetPurchasedProductData(c.product)->count, 0);
  }
  // Spent elsewhere during the pause: the grant step refuses.
  u->coin = 500;
  bool done = false;
  PurchaseManager::Instance()->OnPurchase(DataManager::shopData()->Get(3), [&] { done = true; });
  // The 500 coins pass the check at the click, then drop below the price of 100 during the pause.
  // The price has to be checked again when it is taken, or coins would end at -50.
  u->SetCoin(50);
  engine::Engine::StepSeconds(0.3);
  EXPECT_TRUE(done);
  EXPECT_EQ(u->coin, 50);
  EXPECT_EQ(u->gem, 50);
  EXPECT_EQ(lobby->popups, 0);
}

TEST_F(PurchaseTest, TheBigChestIsFreeOnItsTimer) {
  const int32_t gems = u->gem;
  ASSERT_TRUE(Buy(4));
  EXPECT_EQ(u->gem, gems);  // free
  EXPECT_EQ(u->coin, 50 + 1000);
  EXPECT_EQ(u->GetShopAdRemainTime(4), ConfigData::shopBigChestFreeRefreshTime);
  // While the timer runs the chest costs its price.
  ASSERT_TRUE(Buy(4));
  // The 50 gems do not cover the price of 150, so this attempt leaves both balances and the
  // purchase counter alone.
  EXPECT_EQ(Toast(), "toast 1004");
  EXPECT_EQ(u->coin, 1050);
  u->gem = 200;
  ASSERT_TRUE(Buy(4));
  EXPECT_EQ(u->gem, 50);
  EXPECT_EQ(u->coin, 2050);
  // The free chest and the paid one count, the refused attempt between them does not.
  EXPECT_EQ(UserDataManager::GetPurchasedProductData(4)->count, 2);
}

TEST_F(PurchaseTest, CashProductsNeedOnlyANetwork) {
  engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
  ASSERT_TRUE(Buy(11));
  EXPECT_EQ(Toast(), "toast 1181");
  EXPECT_EQ(u->gem, 50);
  engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
  engine::SaveStore::DeleteKey("UserData");
  bool done = false;
  PurchaseManager::Instance()->OnPurchase(DataManager::shopData()->Get(11), [&] { done = true; });
  // No frame is stepped after the click, so the grant, the popup and the save have to happen
  // inside OnPurchase: 50 gems plus 60 make 110.
  EXPECT_TRUE(done);  // at once, and the completion runs
  EXPECT_EQ(u->gem, 110);
  EXPECT_EQ(lobby->popups, 1);
  EXPECT_EQ(lobby->lastAmount, 60);
  EXPECT_TRUE(engine::SaveStore::HasKey("UserData"));
}

TEST_F(PurchaseTest, ASpecialOfferStartsItsCooldownAndRefreshesTheLobby) {
  u->selectSpecialProductIdList = {15, 18};
  ASSERT_TRUE(Buy(15));
  EXPECT_EQ(UserDataManager::GetSpeicalShopData(15)->cooldownDay, 1);
  // Only the bought offer leaves the selection; 18 stays.
  EXPECT_EQ(u->selectSpecialProductIdList, (std::vector<int32_t>{18}));
  // A package is queued in cachedPackageDataList and the lobby refreshed, in place of the product
  // popup that other purchases show.
  EXPECT_EQ(lobby->popups, 0);
  EXPECT_EQ(lobby->refreshes, 1);
  EXPECT_EQ(u->cachedPackageDataList.size(), 3u);  // package 2 queued
}

TEST_F(PurchaseTest, AnHonorPriceSellsNothing) {
  engine::LogCapture logs;
  u->honor = 5;
  ASSERT_TRUE(Buy(12));
  // The ordinary button sound plays and the completion runs, yet neither the honor nor the
  // purchase counter moves.
  EXPECT_TRUE(logs.Contains("sfx_select_btn"));
  EXPECT_EQ(u->honor, 5);
  EXPECT_EQ(u->coin, 50);
  EXPECT_EQ(UserDataManager::GetPurchasedProductData(12)->count, 0);
}

TEST_F(PurchaseTest, AnAdProductIsGrantedAfterAWatchedAd) {
  // Starts as true so that the check for false below shows that the click itself resets it.
  PanelShop::isCheckFreeChest = true;
  bool done = false;
  PurchaseManager::Instance()->OnPurchase(DataManager::shopData()->Get(1), [&] { done = true; });
  // The click is reported with the product's placement and ad count; the game clock stops.
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().name, "pelorin_game_button_click");
  EXPECT_EQ(events.back().Param("ad_position"), "物品_商店钻石广告");
  EXPECT_EQ(events.back().Param("param1"), "0");
  EXPECT_EQ(PelorinReporter::reportAdPosition(), "物品_商店钻石广告");
  // The type is the part of the placement before the underscore.
  EXPECT_EQ(PelorinReporter::reportAdPositionType(), "物品");
  EXPECT_FALSE(PanelShop::isCheckFreeChest);
  Frames(2);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
  EXPECT_TRUE(SoundManager::instance->isWatchAd());
  EXPECT_FALSE(done);
  // Outlasts the 2.0 seconds set for the video in SetUp. The video has to keep running while the
  // game clock stands at 0, or the purchase would not end.
  engine::Engine::StepSeconds(2.5);
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_FALSE(SoundManager::instance->isWatchAd());
  EXPECT_FALSE(CommandManager::instance()->isLoading);
  EXPECT_EQ(u->gem, 60);
  EXPECT_EQ(u->adViewCount, 1);
  const ShopAdInfo* info = u->GetShopAdInfo(1);
  EXPECT_EQ(info->count, 1);
  EXPECT_EQ(u->GetShopAdRemainTime(1), 600);
  EXPECT_EQ(lobby->popups, 1);

  // The cooldown runs: refused silently.
  engine::LogCapture logs;
  ASSERT_TRUE(Buy(1));
  EXPECT_EQ(Toast(), "");
  EXPECT_TRUE(logs.Contains("sfx_select_impossible"));
  EXPECT_EQ(u->gem, 60);
}

TEST_F(PurchaseTest, AnAdNotWatchedOrNotAvailableGrantsNothing) {
  struct Case {
    const char* what;
    Flp::FlpRewardVideoResult result;
    engine::NetworkReachability network;
  } cases[] = {{"skipped", Flp::FlpRewardVideoResult::Skipped, engine::NetworkReachability::ReachableViaLocalAreaNetwork},
               {"video error", Flp::FlpRewardVideoResult::VideoError, engine::NetworkReachability::ReachableViaLocalAreaNetwork},
               {"no video loaded", Flp::FlpRewardVideoResult::NoFill, engine::NetworkReachability::ReachableViaLocalAreaNetwork},
               {"offline", Flp::FlpRewardVideoResult::Rewarded, engine::NetworkReachability::NotReachable}};
  for (const Case& c : cases) {
    engine::LogCapture logs;
    ClearToast();
    Flp::FlpRewardVideoAd::SetSettings({c.result, 1.0});
    // A video already loaded stays loaded: the new setting reaches the next load.
    RenewBridge();
    // Set after RenewBridge, so the offline case still loads its video while connected and tests
    // the network alone. That case stays last: one placed after it would renew the bridge offline.
    engine::Application::SetInternetReachability(c.network);
    ASSERT_TRUE(Buy(1)) << c.what;
    EXPECT_EQ(Toast(), "toast 1044") << c.what;
    EXPECT_TRUE(logs.Contains("sfx_ui_btn_disable2")) << c.what;
    EXPECT_EQ(u->gem, 50) << c.what;
    EXPECT_EQ(u->adViewCount, 0) << c.what;
    EXPECT_LE(u->GetShopAdRemainTime(1), 0) << c.what;  // no cooldown
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f) << c.what;
    EXPECT_FALSE(CommandManager::instance()->isLoading) << c.what;
  }
}

TEST_F(PurchaseTest, DailyAndSaleSlotsAreGrantedOnce) {
  u->level = 2;
  UserDailyShopData& slot = DailySlot(u, 0);
  // Block 1 is at level 1, so the pack holds 100 x 0.1 x 1 = 10 experience.
  slot.SetInfo(DataManager::dailyShopData()->Get(5), 1);
  ASSERT_EQ(slot.count, 10);
  EXPECT_TRUE(PurchaseManager::Instance()->GetReward(&slot));
  EXPECT_TRUE(slot.isSoldOut);
  EXPECT_EQ(Block(1)->xp, 10);
  EXPECT_FALSE(PurchaseManager::Instance()->GetReward(&slot));  // sold out
  EXPECT_EQ(Block(1)->xp, 10);
  // An experience pack left without a block sells nothing.
  UserDailyShopData& empty = DailySlot(u, 1);
  // Without a block the count stays above zero, so it is the missing block that makes the slot
  // empty.
  empty.SetInfo(DataManager::dailyShopData()->Get(5), 0);
  EXPECT_TRUE(empty.isEmpty());
  EXPECT_FALSE(PurchaseManager::Instance()->GetReward(&empty));
  // A refused grant must not mark the slot as sold.
  EXPECT_FALSE(empty.isSoldOut);

  UserSaleShopData& sale = *u->saleShopDataList[0];
  sale.SetInfo(DataManager::saleShopData()->Get(1), 1);
  EXPECT_TRUE(PurchaseManager::Instance()->GetReward(&sale));
  // The 10 from the daily pack plus 50; unlike the daily pack, the sale row's amount is not scaled
  // by level.
  EXPECT_EQ(Block(1)->xp, 60);  // the sale row's 50
  EXPECT_FALSE(PurchaseManager::Instance()->GetReward(&sale));
  // One popup for the daily grant and one for the sale grant; the three refusals show none.
  EXPECT_EQ(lobby->popups, 2);
}

}  // namespace
