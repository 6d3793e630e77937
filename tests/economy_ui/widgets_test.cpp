// The smaller economy widgets in the booted lobby: the chest-gained pump and the gained-chest row,
// the wagon's chest details and the contents tooltip, the sale and daily cells' greying, the
// package cell's texts, the shop's section buttons and the citizen's idle sway.
#include <gtest/gtest.h>

#include <functional>

#include "econ_fixture.h"
#include "engine/input.h"
#include "game/data/text_format.h"
#include "game/economy_ui/econ_build.h"
#include "game/economy_ui/econ_texts.h"
#include "game/economy_ui/shop_cells.h"
#include "game/economy_ui/shop_quick_btn.h"
#include "game/economy_ui/ui_item_content_desc.h"
#include "game/economy_ui/ui_item_loot_box_gain_effect.h"
#include "game/framework/module_text.h"
#include "game/lobby/ui_menu_group.h"
#include "game/player/shop_records.h"
#include "game/services/infra.h"
#include "game/ui_kit/ui_build.h"

namespace {

// Like the shop cell tests, these run in a booted lobby at a pinned server time. Widgets that the
// lobby owns are reached through Lobby(), and the others are built under its transform. Animations
// advance only through explicit engine steps, so the step lengths below are chosen around each
// animation's duration.
class WidgetsTest : public EconLobbyTest {
 protected:
  void SetUp() override {
    EconLobbyTest::SetUp();
    BootLobby();
    u = User();
    Infra::SetServerTime(engine::DateTime::FromParts(2026, 6, 1, 10));
  }
  void TearDown() override {
    // The queue and the start handler are static. Chest ids left over would pop in the next test,
    // and the handler set by the wagon detail test captures a local of that test.
    UIItemLootBoxGainEffect::gainChestIdQ.clear();
    PopupLootBoxDetailInfo::onStartTrade = nullptr;
    EconLobbyTest::TearDown();
  }
  // Greying is recognised by identity with the shared grayscale material. A null image or one
  // without a material counts as not grey.
  static bool Grey(const engine::ui::Image* img) {
    return img && img->material() && img->material() == Assets::GetMaterial(MaterialType::GrayscaleUIImage);
  }
  UserData* u = nullptr;
};

TEST_F(WidgetsTest, ThreeGainedChestsPopAtTheLootIconHalfASecondApart) {
  UIItemLootBoxGainEffect* pump = Lobby()->lootboxGain.Get();
  ASSERT_NE(pump, nullptr);
  // Started before anything is queued, the pump must not stay running, or the later start could
  // not be told apart from this one.
  pump->StartProcess(nullptr);
  EXPECT_FALSE(pump->pumpRunning()) << "an empty queue starts nothing";
  for (int32_t id : {1, 2, 3}) UIItemLootBoxGainEffect::gainChestIdQ.push_back(id);
  // The lobby starts the pump when a loot-score fly-in reaches the loot tab's icon.
  Lobby()->ShowLootboxGain(Lobby()->menuGroup->GetMenuIconPivot(MenuType::Loot));
  // The first chest pops at once and the others follow every 0.5 s, so looking at 0.1, 0.6 and 1.1
  // s finds one, two and three pops.
  engine::Engine::StepSeconds(0.1);
  EXPECT_EQ(pump->shownCount, 1);
  EXPECT_EQ(pump->lastChestId, 1);
  engine::Engine::StepSeconds(0.5);
  EXPECT_EQ(pump->shownCount, 2);
  engine::Engine::StepSeconds(0.5);
  EXPECT_EQ(pump->shownCount, 3);
  EXPECT_EQ(pump->lastChestId, 3);
  EXPECT_TRUE(UIItemLootBoxGainEffect::gainChestIdQ.empty());
  // The pump still waits out the interval after its third pop before it finds the queue empty. The
  // picture fades on its own longer schedule, so the end of the pump and the hiding of the widget
  // are checked separately.
  engine::Engine::StepSeconds(0.6);
  EXPECT_FALSE(pump->pumpRunning()) << "the pump ends when the queue runs dry";
  engine::Engine::StepSeconds(2.5);
  EXPECT_FALSE(pump->gameObject()->activeSelf()) << "the last pop hides the widget when it has faded";
  // A chest gained later pops at the next start.
  UIItemLootBoxGainEffect::gainChestIdQ.push_back(4);
  pump->StartProcess(nullptr);
  engine::Engine::StepSeconds(0.1);
  // A new start does not reset the count: it goes on from 3 to 4, and the hidden widget can be
  // used again.
  EXPECT_EQ(pump->shownCount, 4);
}

TEST_F(WidgetsTest, TheGainedChestRowCentresTheIconsInUseAndKeepsTheRest) {
  // Slots lie symmetrically around 0, at (k - (inUse - 1) / 2) times a spacing that shrinks as the
  // row fills. Two icons are 178 apart, giving -89 and 89; three are 156 apart, so the last is at
  // 156; six and eight are 90 apart, giving -2.5 * 90 = -225 and -3.5 * 90 = -315.
  struct Case {
    int32_t inUse, k;
    float x;
  } cases[] = {{1, 0, 0}, {2, 0, -89}, {2, 1, 89}, {3, 2, 156}, {6, 0, -225}, {8, 0, -315}, {8, 7, 315}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(ItemRewardChestGroup::SlotX(c.k, c.inUse), c.x) << c.inUse << " " << c.k;
  // The row is built with two icons, so the first two chests fill it. The third call must leave
  // chest 6 in the second icon instead of overwriting it.
  ItemRewardChestGroup* row = ItemRewardChestGroup::Build(Lobby()->transform(), 2);
  row->Show(5);
  row->Show(6);
  row->Show(7);  // every icon in use: none takes it
  EXPECT_TRUE(row->rewardList[0]->isShow);
  EXPECT_TRUE(row->rewardList[1]->isShow);
  EXPECT_EQ(row->rewardList[1]->imgChest->spriteName(), Assets::GetChestSprite(6).name());
  // The step outlasts the 0.5 s fade, so position and alpha are read at their final values. With
  // two icons in use the first rests at the -89 from the table above.
  engine::Engine::StepSeconds(0.6);
  EXPECT_FLOAT_EQ(row->rewardList[0]->rtBody->anchoredPosition().x, -89);
  EXPECT_FLOAT_EQ(row->rewardList[1]->imgChest->color().a, 1) << "faded in over 0.5 s";
}

TEST_F(WidgetsTest, TheWagonDetailShowsItsChestRatesStarsAndTheFreeTraders) {
  auto trade = std::make_shared<UserTradeData>();
  trade->id = 1;
  trade->star = 2;
  u->tradeList.push_back(trade);
  PopupLootBoxDetailInfo* p = Lobby()->popupLootboxDetailInfo.Get();
  CellLootBox* cell = CellLootBox::Build(Lobby()->transform(), "cellWagon")->GetComponent<CellLootBox>();
  // The cell must hold a trade before its info button is pressed, because the popup shows the
  // trade of the cell that opened it.
  cell->DisplayItem(trade.get());
  cell->OnClick_LootBoxInfo();
  ASSERT_TRUE(p->isShow());
  const ChestDataRow* chest = trade->chestData();
  ASSERT_NE(chest, nullptr);
  const auto s = economy_rules::WagonChestSummary(chest->coin(), chest->token(), 2);
  EXPECT_EQ(p->txtRewardCoinValue->text(), textfmt::Format("x{0} ~ {1}", s.coinMin, s.coinMax));
  EXPECT_EQ(p->txtRewardCount->text(), textfmt::Format("x{0}", s.tokens));
  EXPECT_EQ(p->txtLootBoxName->text(), trade->name());
  ASSERT_EQ(p->imgStarList.size(), 3u);
  // With 2 stars, indexes 0 and 1 are lit and index 2 is not. The green channel tells the two
  // colours apart: 177 for lit, 142 for unlit.
  EXPECT_FLOAT_EQ(p->imgStarList[1]->color().g, 177 / 255.0f);
  EXPECT_FLOAT_EQ(p->imgStarList[2]->color().g, 142 / 255.0f);
  ASSERT_EQ(p->probList.size(), 5u);
  for (auto& row : p->probList) EXPECT_NE(row->txtValue->text().find('%'), std::string::npos);
  EXPECT_EQ(p->txtStartPrice->text(), textfmt::Format("{0}/1", u->currentTradeCount()));

  // Every trader away: the free count reads 0 in red.
  std::vector<std::shared_ptr<UserTradeData>> busy;
  // The free count is read once, before the loop adds trips. Each added trip takes a trader away,
  // so reading it again in the condition would end the loop too early when several are free.
  for (int32_t i = u->currentTradeCount(); i > 0; --i) {
    auto t = std::make_shared<UserTradeData>();
    t->id = 1;
    t->isTradeProcess = true;
    t->tradeCompleteTime = Infra::serverTime().AddSeconds(600);
    u->tradeList.push_back(t);
    busy.push_back(t);
  }
  // The popup is filled again because its text was written before the extra trips were added.
  p->SetInfo(trade.get());
  // The colour tag wraps only the free count, so the total after the slash keeps its normal
  // colour.
  EXPECT_EQ(p->txtStartPrice->text(), "<color=#FF4E63FF>0</color>/1");

  // Its start raises the loot tab's handler, takes its own entry and closes.
  UserTradeData* started = nullptr;
  PopupLootBoxDetailInfo::onStartTrade = [&started](UserTradeData* t) { started = t; };
  // The length is taken while the popup is open, so its own entry is included and exactly one must
  // be gone after the start.
  const int32_t entries = CommandManager::GetLength();
  p->OnClick_Open();
  EXPECT_EQ(started, trade.get());
  EXPECT_EQ(CommandManager::GetLength(), entries - 1);
  EXPECT_FALSE(p->isShow());
}

// The contents list names its buckets as the player reads them, not by picture keys.
TEST_F(WidgetsTest, TheContentsListNamesItsBucketsInThePlayersLanguage) {
  PopupLootBoxDesc* desc = Lobby()->popupLootboxDesc.Get();
  ASSERT_NE(desc, nullptr);
  // A missing object or text component yields a readable marker, so the comparison fails with a
  // message instead of dereferencing null.
  const auto text = [](engine::GameObject* go) {
    engine::ui::Text* t = go ? go->GetComponent<engine::ui::Text>() : nullptr;
    return t ? t->text() : std::string("(no text)");
  };
  // The order matters, since entries are compared by index: tokens first, then the four rarities
  // from common to legend.
  const std::vector<std::string> block = {
      ModuleText::Get(econtext::kBlockTokens), ModuleText::GetRarityText(RarityType::Common),
      ModuleText::GetRarityText(RarityType::Rare), ModuleText::GetRarityText(RarityType::Special),
      ModuleText::GetRarityText(RarityType::Legend)};
  ASSERT_EQ(desc->goBlockContentList.size(), block.size());
  for (size_t i = 0; i < block.size(); ++i) EXPECT_EQ(text(desc->goBlockContentList[i]), block[i]) << i;
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(desc->goEquipContentList.empty());
  // Tiers are numbered from 1 while the index starts at 0, so the first entry ends in 1.
  for (size_t i = 0; i < desc->goEquipContentList.size(); ++i)
    EXPECT_EQ(text(desc->goEquipContentList[i]), textfmt::Format("{0} {1}", ModuleText::Get(1457), i + 1)) << i;
}

TEST_F(WidgetsTest, TheContentsListAndTooltipShowTheChestKindAndCloseOnTheFirstPress) {
  // The false argument selects the equipment contents: the block entries are switched off and the
  // equipment entries on.
  Lobby()->ShowPopupLootBoxDesc(false);
  PopupLootBoxDesc* desc = Lobby()->popupLootboxDesc.Get();
  EXPECT_EQ(desc->txtTitle->text(), ModuleText::Get(1445));
  EXPECT_FALSE(desc->goBlockContentList[0]->activeSelf());
  EXPECT_TRUE(desc->goEquipContentList[0]->activeSelf());
  desc->OnClick_Close();

  UIItemContentDesc* tip = UIItemContentDesc::Build(Lobby()->transform());
  const RewardDataRow* plain = DataManager::rewardData()->Get(1);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(plain->rewardItemType, RewardType::Chest);
  // The tooltip has just been built, so a title that is still empty shows that the call returned
  // without writing a chest name.
  tip->SetInfo(plain);
  EXPECT_EQ(tip->txtTitle->text(), "") << "a row that is not a chest changes nothing";
  // Both chests hide the block rates and differ in the coin group, whose presence makes the box 65
  // taller: 200 without it and 265 with it. The width stays at 320.
  struct Case {
    int32_t chestId;
    float height;
    bool coin, block;
    std::string firstRate;
  } cases[] = {{6, 200, false, false, "0%"}, {10, 265, true, false, "85%"}};
  for (const Case& c : cases) {
    const RewardDataRow* row = nullptr;
    // The search does not stop at a match, so if several reward rows give the same chest, the last
    // one is used.
    for (const RewardDataRow* r : DataManager::rewardData()->dataList())
      if (r && r->rewardItemType == RewardType::Chest && r->itemId() == c.chestId) row = r;
    ASSERT_NE(row, nullptr) << c.chestId;
    // One tooltip serves both cases, so the second round also checks that it reopens after closing
    // and that the values of chest 6 are replaced by those of chest 10.
    tip->Show({0, 0, 0}, row);
    EXPECT_TRUE(tip->isOpen());
    EXPECT_FLOAT_EQ(tip->rtBox->sizeDelta().x, 320);
    EXPECT_FLOAT_EQ(tip->rtBox->sizeDelta().y, c.height) << c.chestId;
    EXPECT_EQ(tip->goCoinGroup->activeSelf(), c.coin);
    EXPECT_EQ(tip->goProbContainerBlock->activeSelf(), c.block);
    EXPECT_EQ(tip->probListEquip[0]->txtValue->text(), c.firstRate) << c.chestId;
    // Time passes without a press first, to show that the tooltip does not close by itself.
    engine::Engine::StepSeconds(0.3);
    EXPECT_TRUE(tip->isOpen());
    // The button is held for one frame of 1/60 s so that an update sees it down, then released.
    // The following 0.3 s gives the closing time to finish.
    engine::Input::SetMouseButton(0, true);
    engine::Engine::StepSeconds(1.0 / 60);
    engine::Input::SetMouseButton(0, false);
    engine::Engine::StepSeconds(0.3);
    EXPECT_FALSE(tip->isOpen()) << "the first press anywhere closes it";
  }
}

TEST_F(WidgetsTest, SoldOutDailyAndSaleCellsGreyTheirPictures) {
  auto owned = std::make_shared<UserDailyShopData>();
  // The second argument is the offered block's id, and 0 means none. Row 1 is a plain product and
  // needs no block.
  owned->SetInfo(DataManager::dailyShopData()->Get(1), 0);
  UserDailyShopData* slot = owned.get();
  ASSERT_EQ(slot->id, 1);
  UIItemShopProductDaily* daily =
      UIItemShopProductDaily::Build(Lobby()->transform(), "cellDaily")->GetComponent<UIItemShopProductDaily>();
  slot->isSoldOut = false;
  daily->SetInfo(slot);
  EXPECT_FALSE(Grey(daily->imgProduct.Get()));
  // Only the flag changes and UpdateInfo gets no argument, so the cell must read it from the slot
  // that SetInfo gave it. The slot therefore has to outlive its use by the cell.
  slot->isSoldOut = true;
  daily->UpdateInfo();
  EXPECT_EQ(daily->background, "UI/BG/ui_daily_bg_soldout");
  EXPECT_TRUE(Grey(daily->imgProduct.Get()));
  slot->isSoldOut = false;
  daily->UpdateInfo();
  EXPECT_FALSE(Grey(daily->imgProduct.Get())) << "available again: the material is cleared";

  ASSERT_FALSE(u->saleShopDataList.empty());
  UserSaleShopData* sale = u->saleShopDataList.front().get();
  ASSERT_NE(sale, nullptr);
  UIItemShopProductSale* cell = UIItemShopProductSale::Build(Lobby()->transform(), "cellSale")->GetComponent<UIItemShopProductSale>();
  // Sold out comes first, so that the second SetInfo has something to undo: the grey on the
  // product and the listed pictures, and the title's red channel, which goes from 94 back to 32.
  sale->isSoldOut = true;
  cell->SetInfo(sale);
  EXPECT_TRUE(Grey(cell->imgProduct.Get()));
  for (auto& img : cell->imgList) EXPECT_TRUE(Grey(img.Get()));
  EXPECT_FLOAT_EQ(cell->txtTitle->color().r, 94 / 255.0f);
  sale->isSoldOut = false;
  cell->SetInfo(sale);
  EXPECT_FALSE(Grey(cell->imgProduct.Get()));
  for (auto& img : cell->imgList) EXPECT_FALSE(Grey(img.Get()));
  EXPECT_FLOAT_EQ(cell->txtTitle->color().r, 32 / 255.0f);
}

TEST_F(WidgetsTest, APackageCellWritesItsContentsByItsRewardsItem) {
  // The table of texts by item id.
  struct Case {
    int32_t item;
    bool filled;
    int32_t chestText, chestTimes, blockId, commanderId;
    std::array<std::string, 4> rewards;
    std::string chestCount;
  } cases[] = {
      {1, true, 5003, 0, 0, 0, {"500", "100", "", ""}, "1"},
      {3, true, 5003, 4, 0, 0, {"", "300", "", ""}, "4"},
      {4, true, 0, 0, 0, 0, {"", "", "150", ""}, ""},
      {9, true, 0, 0, 21, 0, {"", "", "", ""}, ""},
      {11, true, 0, 0, 0, 2, {"", "", "", "2000"}, ""},
      {19, true, 0, 0, 0, 7, {"", "", "", "1000"}, ""},
      {16, true, 5007, 3, 0, 0, {"", "50", "", ""}, "3"},
      {18, true, 0, 0, 38, 0, {"", "", "", ""}, ""},
      {17, false, 0, 0, 0, 0, {"", "", "", ""}, ""},
      {20, false, 0, 0, 0, 0, {"", "", "", ""}, ""},
  };
  for (const Case& c : cases) {
    const economy_rules::PackageContents p = economy_rules::PackageContentsOf(c.item);
    EXPECT_EQ(p.filled, c.filled) << c.item;
    EXPECT_EQ(p.chestText, c.chestText) << c.item;
    EXPECT_EQ(p.chestTimes, c.chestTimes) << c.item;
    EXPECT_EQ(p.blockId, c.blockId) << c.item;
    EXPECT_EQ(p.commanderId, c.commanderId) << c.item;
    EXPECT_EQ(p.rewards, c.rewards) << c.item;
    EXPECT_EQ(p.chestCount, c.chestCount) << c.item;
  }
  EXPECT_EQ(economy_rules::PackageContentsOf(4).valueText, 1217);
  EXPECT_EQ(economy_rules::PackageContentsOf(1).valueCount, 5);

  // A cell filled with a package row whose reward is a chest.
  const ShopDataRow* package = nullptr;
  // The row is searched for by its contents instead of a fixed id, so the table may be rearranged.
  // Null rows and rows without a reward are passed over, row 17 is excluded, and the last match
  // wins.
  for (const ShopDataRow* r : DataManager::shopData()->dataList()) {
    const RewardDataRow* reward = r ? DataManager::rewardData()->Get(r->rewardId()) : nullptr;
    if (reward && economy_rules::PackageContentsOf(reward->itemId()).chestText > 0 && r->id() != 17) package = r;
  }
  // Whether such a row exists depends on the data tables, so its absence skips the cell's part.
  // The table of contents above has been checked by then.
  if (!package) GTEST_SKIP() << "no package row names a chest item";
  UIItemShopProductSpecial* cell =
      UIItemShopProductSpecial::Build(Lobby()->transform(), "cellPackage")->GetComponent<UIItemShopProductSpecial>();
  cell->SetInfo(package);
  const auto p = economy_rules::PackageContentsOf(DataManager::rewardData()->Get(package->rewardId())->itemId());
  EXPECT_EQ(cell->txtChestCount->text(), p.chestCount);
  // The chest text has to contain the chest's name, not equal it, so the cell may write more
  // around it.
  EXPECT_NE(cell->txtChest->text().find(ModuleText::Get(p.chestText)), std::string::npos);
  EXPECT_EQ(cell->txtPrice->text(), "???");
}

TEST_F(WidgetsTest, AShopSectionButtonLightsUpOnceWhenSelected) {
  // The cast value 9 has no picture name of its own in this list and gets "coin_02", the same as
  // Coin.
  const std::pair<ShopType, const char*> names[] = {{ShopType::Gem, "emerald_01"}, {ShopType::Chest, "chest"},
                                                    {ShopType::Daily, "merchant"},  {ShopType::EquipChest, "special"},
                                                    {ShopType::Coin, "coin_02"},    {static_cast<ShopType>(9), "coin_02"}};
  for (const auto& [type, name] : names) EXPECT_EQ(UIItemShopQuickBtn::GetShopName(type), name);
  UIItemShopQuickBtn* b = UIItemShopQuickBtn::Build(Lobby()->transform(), "quickChest", ShopType::Chest);
  EXPECT_FLOAT_EQ(b->imgIcon->transform()->localScale().x, 0.57f);
  b->Toggle(true);
  EXPECT_TRUE(b->isActive);
  // The flag and the lit sprite change at once, before any engine step. The icon's rise and the
  // label's fade need time and are read only after 0.3 s.
  EXPECT_EQ(b->imgIcon->sprite().name(), Assets::GetSprite("UI/Icon/ui_icon_chest_on").name());
  engine::Engine::StepSeconds(0.3);
  EXPECT_FLOAT_EQ(uibuild::RectOf(b->imgIcon.Get())->anchoredPosition().y, 20);
  EXPECT_FLOAT_EQ(b->txtMenuName->alpha(), 1);
  // Switching off has to bring the icon from 20 back to 0 and the label to full transparency, so a
  // button can be selected again from the same start.
  b->Toggle(false);
  engine::Engine::StepSeconds(0.3);
  EXPECT_FLOAT_EQ(uibuild::RectOf(b->imgIcon.Get())->anchoredPosition().y, 0);
  EXPECT_FLOAT_EQ(b->txtMenuName->alpha(), 0);
}

TEST_F(WidgetsTest, TheCitizenSwaysEachWayInTurnUntilTheGiftIsAccepted) {
  AdWrapper::SetInst(&ads);
  PopupDailyReward* gift = Lobby()->popupDailyReward.Get();
  // Duration and direction are set before the popup is shown, because showing it starts the idle
  // sway. The short 0.4 s puts the second sway within reach of the steps below, and false fixes
  // which way the first one goes.
  gift->fAnimDuration = 0.4f;
  gift->movementSet = false;
  Lobby()->ShowPopupDailyReward();
  ASSERT_TRUE(gift->idleRunning());
  engine::Engine::StepSeconds(0.1);
  EXPECT_EQ(gift->swings, 1);
  EXPECT_TRUE(gift->movementSet) << "the next sway goes the other way";
  // This makes 0.5 s in all, just past the 0.4 s of the first sway, so the second has begun and
  // the direction flag has flipped back.
  engine::Engine::StepSeconds(0.4);
  EXPECT_EQ(gift->swings, 2);
  EXPECT_FALSE(gift->movementSet);
  engine::Engine::StepSeconds(0.3);
  // The second sway runs from about 0.4 to 0.8 s, so it is at its end here. Euler angles read back
  // between 0 and 360, which turns -7 into 353; the tolerance allows for frame timing.
  EXPECT_NEAR(gift->rtNpcBody->localEulerAngles().z, 360.0f - 7.0f, 1.5f) << "swayed to -7 degrees";
  // The ad double reports the ad as earned, which lets the accept go through and stop the sway.
  ads.answers = {true};
  gift->OnClick_Accept();
  EXPECT_TRUE(gift->isAccepted);
  EXPECT_FALSE(gift->idleRunning());
  // One second would fit two more sways of 0.4 s, so an unchanged count shows that the loop has
  // really stopped.
  const int32_t swings = gift->swings;
  engine::Engine::StepSeconds(1.0);
  EXPECT_EQ(gift->swings, swings);
  EXPECT_TRUE(gift->rtRewardCalimNpcBody->gameObject()->activeSelf());
  gift->OnClick_Hide();
}

}  // namespace

namespace {

TEST_F(WidgetsTest, ATravellingWagonsTraderPlaysItsStatesOverScrollingStrips) {
  // Draws 0 and 1 each have a state of their own and the five from 2 to 6 share the default, so an
  // even draw over these seven would pick the default five times out of seven.
  EXPECT_STREQ(economy_rules::TraderStateForDraw(0), "Trader_Brattle");
  EXPECT_STREQ(economy_rules::TraderStateForDraw(1), "Trader_Whip");
  for (int32_t d = 2; d <= 6; ++d) EXPECT_STREQ(economy_rules::TraderStateForDraw(d), "Trader_Default");
  // The step is added first, and a result above 0 jumps back by one width: -10 + 2.5 = -7.5 stays,
  // while -1 + 2.5 = 1.5 becomes -221.5. Keeping the 1.5 overshoot, instead of restarting at
  // exactly -223, keeps the scrolling even across the jump.
  struct Case {
    float x, step, width, expected;
  } cases[] = {{-10, 2.5f, 223, -7.5f}, {-1, 2.5f, 223, 1.5f - 223}, {0, 0.75f, 526, 0.75f - 526}, {-526, 0.75f, 526, -525.25f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(economy_rules::ScrollStrip(c.x, c.step, c.width), c.expected) << c.x;

  auto trade = std::make_shared<UserTradeData>();
  trade->id = 1;
  trade->isTradeProcess = true;
  trade->tradeCompleteTime = Infra::serverTime().AddSeconds(3600);
  u->tradeList.push_back(trade);
  CellLootBox* cell = CellLootBox::Build(Lobby()->transform(), "cellTravel")->GetComponent<CellLootBox>();
  // The sky's place is read before the trip is displayed, so the comparison after a few frames
  // shows movement caused by the travelling state.
  const float sky0 = cell->rtSky->anchoredPosition().x;
  cell->DisplayItem(trade.get());
  EXPECT_EQ(cell->traderState, "Trader_Default");
  EXPECT_FLOAT_EQ(cell->backgroundSpeed, 2.5f);
  engine::Engine::StepFrames(4);
  EXPECT_NE(cell->rtSky->anchoredPosition().x, sky0);
  // The bounds are checked after each single frame, because a strip that is past 0 for just one
  // frame would go unnoticed if only the final position were read.
  for (int32_t f = 0; f < 600; ++f) {
    engine::Engine::StepFrames(1);
    const float sky = cell->rtSky->anchoredPosition().x, ground = cell->rtGround->anchoredPosition().x;
    ASSERT_LE(sky, 0.0f) << "a strip past 0 jumps back";
    ASSERT_GT(sky, -CellLootBox::WIDTH_SKY * 2);
    ASSERT_LE(ground, 0.0f);
  }
  EXPECT_NE(cell->traderState, "") << "a state is drawn after each play";
}

}  // namespace

namespace {

TEST_F(WidgetsTest, TheBuyAgainButtonPopsInOnlyWhenPayableAndNoTicketStandsIn) {
  PopupLootBoxOpen* p = Lobby()->popupLootBoxOpen.Get();
  // The popup only points at the table's row. It belongs to the lobby, so the pointer is cleared
  // and the popup hidden again at the end.
  p->shopData = DataManager::shopData()->Get(3);
  ASSERT_NE(p->shopData, nullptr);
  p->BuildContent();  // its opener lays it out; here its buttons are driven directly
  p->gameObject()->SetActive(true);
  // The button is hidden by hand first, so that any later appearance must come from
  // SetButtonsUtill.
  p->itemButton2->SetActive(false);
  p->SetButtonsUtill(60, false);
  // This wait is longer than the 0.14 s delay, so a button that is still hidden was refused and is
  // not merely late.
  engine::Engine::StepSeconds(0.3);
  EXPECT_FALSE(p->itemButton2->activeSelf()) << "not payable: nothing shows";
  p->SetButtonsUtill(60, true);
  engine::Engine::StepSeconds(0.05);
  EXPECT_FALSE(p->itemButton2->activeSelf()) << "it waits 0.14 s";
  // Together with the 0.05 s before it, this passes the delay and leaves time for the button to
  // pop in.
  engine::Engine::StepSeconds(0.5);
  EXPECT_TRUE(p->itemButton2->activeSelf());
  EXPECT_NE(econbuild::ButtonText(p->itemButton2)->text().find("60"), std::string::npos);
  // Both outputs start at values that the call must not return, so None and 0 prove that it writes
  // them even when its result is false.
  int32_t count = -1;
  CurrencyType ticket = CurrencyType::Coin;
  EXPECT_FALSE(p->TicketAvaliable(count, ticket)) << "no product has a ticket that stands in";
  EXPECT_EQ(ticket, CurrencyType::None);
  EXPECT_EQ(count, 0);
  p->shopData = nullptr;
  p->gameObject()->SetActive(false);
}

}  // namespace

namespace {

TEST_F(WidgetsTest, TheLootScoreBarFillsOnePointOverATenthOfASecondWhenAnimated) {
  // The parent's width of 400 is the full length of the bar, so the fill is 400 * value / goal: 5
  // of 10 gives 200 and 6 of 10 gives 240. The component is put together by hand, so its fill and
  // text must be assigned before Set is called.
  engine::GameObject* go = uibuild::Node("UIItemLootBoxProgress", Lobby()->transform(), {400, 30});
  auto* bar = go->AddComponent<UIItemLootBoxProgress>();
  bar->rtFill = uibuild::RectOf(uibuild::Node("rtFill", go->transform(), {0, 30}));
  bar->txtValue = econbuild::Label(go->transform(), "txtValue", {200, 30}, {0, 0}, 18);
  bar->Set(5, 10, false);
  EXPECT_FLOAT_EQ(bar->rtFill->sizeDelta().x, 200);
  EXPECT_EQ(bar->txtValue->text(), "5 / 10");
  // The animated form starts at (6 - 1) / 10 * 400 = 200 and grows to 240. The 0.2 s step below is
  // twice the animation's tenth of a second.
  bar->Set(6, 10, true);
  EXPECT_FLOAT_EQ(bar->rtFill->sizeDelta().x, 200) << "it starts at the width of one point less";
  engine::Engine::StepSeconds(0.2);
  EXPECT_FLOAT_EQ(bar->rtFill->sizeDelta().x, 240);
  // A goal of 0 has to be caught before the division, or the width would not be a usable number.
  bar->Set(3, 0, false);
  EXPECT_FLOAT_EQ(bar->rtFill->sizeDelta().x, 0) << "no goal: an empty bar";
  // Unclamped, 30 of 10 would give a width of 1200 and run out of the background.
  bar->Set(30, 10, false);
  EXPECT_FLOAT_EQ(bar->rtFill->sizeDelta().x, 400) << "clamped to the background";
}

}  // namespace

namespace {

// A drop-rate row by bucket: the token and rarity icons at their scales, or the equipment tier's
// badge; the share up to two decimals.
TEST_F(WidgetsTest, ADropRateRowShowsItsBucketsIconOrTierBadgeAndItsShare) {
  UIItemRewardProb* row = UIItemRewardProb::Build(Lobby()->transform(), "probRow", {300, 28}, {0, 0}, 16);
  // One row is reused for all cases, so each must undo the one before. The token's 0.5 scale has
  // to return to 1 for the rarities, and the icon has to give way to the badge for the equipment
  // tiers. The scale is compared only where an icon shows.
  struct Case {
    ChestReward type;
    std::string icon;  // empty: the tier badge shows instead
    float scale;
    std::string tier;
  } cases[] = {
      {ChestReward::Token, "UI/Icon/ui_icon_bp", 0.5f, ""},
      {ChestReward::CommonBlock, "UI/Icon/ui_icon_rarity_common", 1, ""},
      {ChestReward::LegendBlock, "UI/Icon/ui_icon_rarity_legend", 1, ""},
      {ChestReward::EquipTier1, "", 1, "1"},
      {ChestReward::EquipTier4, "", 1, "4"},
  };
  for (const Case& c : cases) {
    // The share is a fraction: 0.125 * 100 is printed as 12.5%, without a trailing zero.
    row->SetInfo(c.type, 0.125f);
    const bool icon = !c.icon.empty();
    EXPECT_EQ(row->goIcon->activeSelf(), icon) << c.icon << c.tier;
    EXPECT_EQ(row->goTier->activeSelf(), !icon) << c.icon << c.tier;
    if (icon) {
      EXPECT_EQ(row->imgIcon->sprite().name(), c.icon);
      EXPECT_FLOAT_EQ(row->imgIcon->transform()->localScale().x, c.scale) << c.icon;
    } else {
      EXPECT_EQ(row->txtTier->text(), c.tier);
    }
    EXPECT_EQ(row->txtValue->text(), "12.5%");
  }
  // The picture form prints the rate as given.
  row->SetInfo(Assets::GetIconSprite("box"), "3%");
  EXPECT_TRUE(row->goIcon->activeSelf());
  EXPECT_FALSE(row->goTier->activeSelf());
  EXPECT_EQ(row->imgIcon->sprite().name(), "UI/Icon/ui_icon_box");
  EXPECT_EQ(row->txtValue->text(), "3%");
}

// A daily cell shows one icon group: the lock, the product's picture, the block card or the empty
// look.
TEST_F(WidgetsTest, ADailyCellShowsOneIconGroupByItsSlot) {
  const auto* table = DataManager::dailyShopData();
  ASSERT_NE(table, nullptr);
  auto product = std::make_shared<UserDailyShopData>();
  product->SetInfo(table->Get(1), 0);
  ASSERT_FALSE(u->blockList.empty());
  auto block = std::make_shared<UserDailyShopData>();
  // A block offer needs the id of a block, here one the user owns. The same row with id 0, as
  // below, offers nothing and must fall back to the empty look.
  block->SetInfo(table->Get(5), u->blockList.front()->id);
  auto emptyBlock = std::make_shared<UserDailyShopData>();
  emptyBlock->SetInfo(table->Get(5), 0);
  // The group number is the index in goIconGroups: 0 is the lock, 1 the product picture, 2 the
  // block card and 3 the empty look. A null slot and a block offer without a block both lead to 3.
  struct Case {
    const char* name;
    UserDailyShopData* slot;
    bool lock;
    int32_t group;
  } cases[] = {
      {"locked", product.get(), true, 0}, {"product", product.get(), false, 1},
      {"block offer", block.get(), false, 2}, {"no slot", nullptr, false, 3},
      {"empty block offer", emptyBlock.get(), false, 3},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh cell, so a group left active by an earlier case cannot affect the
    // result.
    UIItemShopProductDaily* cell =
        UIItemShopProductDaily::Build(Lobby()->transform(), std::string("cell ") + c.name)->GetComponent<UIItemShopProductDaily>();
    ASSERT_EQ(cell->goIconGroups.size(), 4u);
    cell->SetInfo(c.slot);
    // The lock is applied after SetInfo because it has to replace the product group that the slot
    // has just switched on.
    if (c.lock) cell->SetLock(7);
    // All four groups are compared, so the test also fails when the right group shows together
    // with another one.
    for (size_t i = 0; i < cell->goIconGroups.size(); ++i)
      EXPECT_EQ(cell->goIconGroups[i]->activeSelf(), static_cast<int32_t>(i) == c.group) << c.name << " group " << i;
  }
}

// A sign-in day's picture and scale follow its reward's type.
TEST_F(WidgetsTest, ASignInDayShowsItsRewardsPictureAtItsTypesScale) {
  const auto* rewards = DataManager::rewardData();
  // The first reward row of the wanted type stands for that type. A type without a row gives null,
  // which the assertion in the loop reports by number.
  auto rowOf = [rewards](RewardType t) {
    return FirstWhere<RewardDataRow>(rewards, [t](const RewardDataRow& r) { return r.rewardItemType == t; });
  };
  // The tile is a bare node with just its icon assigned, which is enough for SetRewardIcon.
  engine::GameObject* go = uibuild::Node("signInDay", Lobby()->transform());
  auto* tile = go->AddComponent<SignInRewardItem>();
  tile->rewardIcon = uibuild::AddImage(uibuild::Node("rewardIcon", go->transform()));
  // The expected picture is a function because the chest's depends on the item id of the row that
  // was found. Coin and gem have a fixed picture whatever the row holds.
  struct Case {
    RewardType type;
    std::function<engine::Sprite(const RewardDataRow&)> sprite;
    float scale;
  } cases[] = {
      {RewardType::Coin, [](const RewardDataRow&) { return Assets::GetShopItemCoinSprite(1); }, 1},
      {RewardType::Gem, [](const RewardDataRow&) { return Assets::GetShopItemSprite(1); }, 0.8f},
      {RewardType::Chest, [](const RewardDataRow& r) { return Assets::GetChestSprite(r.itemId()); }, 0.4f},
  };
  for (const Case& c : cases) {
    const RewardDataRow* r = rowOf(c.type);
    ASSERT_NE(r, nullptr) << static_cast<int>(c.type);
    tile->SetRewardIcon(r);
    EXPECT_EQ(tile->rewardIcon->sprite().name(), c.sprite(*r).name()) << static_cast<int>(c.type);
    EXPECT_FLOAT_EQ(tile->rewardIcon->transform()->localScale().x, c.scale) << static_cast<int>(c.type);
  }
}

}  // namespace

namespace {

// The loot-score bar's tooltip: a tap on its sign pops the bubble that tells what the score does;
// the next press closes it.
TEST_F(WidgetsTest, TheLootScoreTooltipTellsWhatTheScoreDoesAndClosesOnTheNextPress) {
  // The taps go through the interface by object name, so the tab must be opened first to make the
  // sign reachable. The second that follows lets the tab settle.
  ASSERT_TRUE(engine::ui::UiQuery::Tap("tabLoot").ok());
  engine::Engine::StepSeconds(1.0);
  ASSERT_TRUE(engine::ui::UiQuery::Tap("btnLootScoreInfo").ok());
  engine::Engine::StepSeconds(0.4);
  // The bubble is a sibling of the sign, not its child, so it is looked up from their common
  // parent.
  engine::GameObject* box = engine::ui::UiQuery::FindByName("btnLootScoreInfo")->transform()->parent()->Find("goTalkBox")->gameObject();
  EXPECT_TRUE(engine::ui::UiQuery::IsVisible(box));
  EXPECT_EQ(engine::ui::UiQuery::TextOf(box->transform()->Find("txtDesc")->gameObject()), ModuleText::Get(econtext::kLootScoreTip));
  // The press is raw mouse input held for one frame and not a tap on a named object, since any
  // next press has to close the bubble.
  engine::Input::SetMouseButton(0, true);
  engine::Engine::StepSeconds(1.0 / 60);
  engine::Input::SetMouseButton(0, false);
  engine::Engine::StepSeconds(0.4);
  EXPECT_FALSE(engine::ui::UiQuery::IsVisible(box));
}

}  // namespace
