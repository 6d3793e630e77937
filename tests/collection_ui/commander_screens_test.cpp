// The commander card, its level-up and unlock, the tier-up ceremony and the commander cells.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "collection_ui/collection_fixture.h"
#include "game/app/terminal_view.h"
#include "engine/log.h"
#include "game/collection_ui/ceremonies.h"
#include "game/collection_ui/commander_card.h"
#include "game/collection_ui/commander_cells.h"
#include "game/collection_ui/commander_widgets.h"
#include "game/data/data_manager.h"
#include "game/data/rows.h"
#include "game/data/text_format.h"
#include "game/player/user_entities.h"
#include "game/ui_kit/ui_item_button.h"

namespace {

// Drives the commander card and the popups around it by setting a commander's level and the
// player's wallet, calling the click handlers, and reading back texts, sounds, toasts and
// analytics events. A level-up starts on the card and, when it crosses into a new tier, moves on
// to the ceremony popup, which locks the back key until it ends. The card keeps its commander and
// callback in statics, so these are reset around each test. Most tests call handlers directly; the
// one over Home taps through the raycast instead.
class CommanderScreensTest : public CollectionTest {
 protected:
  void SetUp() override {
    CollectionTest::SetUp();
    PopupCommanderInfo::ResetStatics();
  }
  void TearDown() override {
    // The card's statics are reset while the app is still up, before the base fixture takes it
    // down.
    PopupCommanderInfo::ResetStatics();
    CollectionTest::TearDown();
  }
  PopupCommanderInfo* Card() { return host_->popupCommanderInfo.Get(); }
  PopupCommanderLevelUp* TierUp() { return host_->popupCommanderLevelUp.Get(); }
  static UserCommanderData* Commander(int32_t id) { return UserDataManager::GetUserCommanderData(id); }
  // Sets both currencies outright, so what a case starts with does not depend on what the previous
  // one spent.
  static void Wallet(int32_t coins, int32_t honor) {
    User()->SetCoin(coins);
    User()->honor = honor;
  }
  UIItemButton* Button() { return Card()->btnLevelup.Get(); }
  std::string ButtonTitle() { return Text(Button()->txtPriceTitle); }
  // The ceremony signals that it is running by turning this flag off, so the tests use it to tell
  // when the ceremony has ended.
  static bool BackKeyEnabled() { return CommandManager::instance()->isEnable; }
};

TEST_F(CommanderScreensTest, CheckUpgradeAvaliableTable) {
  User()->level = 1;
  struct Case {
    const char* name;
    int32_t id, level, coins, honor;
    bool ingame;
    bool button;
    std::string value;  // empty: not checked
    int32_t title;      // 0: not checked
  };
  UserCommanderData* c1 = Commander(1);
  c1->level = 5;
  // The honor needed depends on the level, so the level is set to 5 first. The expected texts in
  // the table below are built from this number.
  const int32_t req5 = c1->reqXp();
  const std::vector<Case> cases = {
      {"locked, condition not met", 7, 0, 0, 0, false, false, "-", 0},
      {"unlockable", 1, 0, 0, 0, false, true, "-", 1155},
      {"owned, honor short", 1, 5, 100000, 0, false, true,
       textfmt::Format("<color={0}>{1}</color> / {2}", "#d7483b", 0, req5), 1084},
      {"owned, honor payable", 1, 5, 100000, 100000, false, true,
       textfmt::Format("<color={0}>{1}</color> / {2}", "#d8bc81", 100000, req5), 1084},
      {"level 10: the next is a tier-up", 1, 10, 0, 0, false, true, "", 1399},
      {"level 20", 1, 20, 0, 0, false, true, "", 1399},
      {"level 19", 1, 19, 0, 0, false, true, "", 1084},
      {"top level", 1, 30, 0, 0, false, false, "-", 0},
      {"in battle", 1, 5, 0, 0, true, false, "", 0},
  };
  // Each pass writes level and wallet again before refreshing the card, since several cases share
  // commander 1 and would otherwise inherit each other's state.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UserCommanderData* cmd = Commander(c.id);
    cmd->level = c.level;
    Wallet(c.coins, c.honor);
    Card()->SetInfo(cmd);
    Card()->CheckUpgradeAvaliable(cmd, c.ingame);
    EXPECT_EQ(Button()->gameObject()->activeSelf(), c.button);
    if (!c.value.empty()) {
      EXPECT_EQ(Text(Card()->txtCommanderValue), c.value);
    }
    if (c.title) {
      EXPECT_EQ(ButtonTitle(), T(c.title));
    }
  }
  // The unlock price shows on the style-8 button.
  UserCommanderData* c2 = Commander(2);
  // Level 0 makes commander 2 an unlock case, and player level 3 makes its button available.
  c2->level = 0;
  User()->level = 3;
  Card()->SetInfo(c2);
  Card()->CheckUpgradeAvaliable(c2, false);
  EXPECT_TRUE(Button()->gameObject()->activeSelf());
  EXPECT_EQ(Button()->imgBg->sprite().name(), "UI/Button/ui_btn_08");
  // Position 0 means that the price text begins with 3; whatever follows the number is left open.
  EXPECT_EQ(Text(Button()->txtPriceValue).find("3"), 0u);
}

TEST_F(CommanderScreensTest, LevelUpSpendsCoinsAndHonorAndRefusesCoinsFirst) {
  User()->level = 1;  // below the shop: the coin refusal is toast 1000
  UserCommanderData* c = Commander(1);
  // Both costs are read at level 5, before any click, because a successful level-up would change
  // what they return.
  c->level = 5;
  const int32_t reqCoin = c->reqCoin();
  const int32_t reqXp = c->reqXp();
  Card()->SetInfo(c);
  struct Case {
    int32_t coins, honor;
    int32_t toast;
  };
  // With both currencies short, the coin toast wins, which shows that coins are checked first. The
  // honor toast 1400 appears only once coins suffice.
  for (const Case k : {Case{0, 0, 1000}, Case{reqCoin, 0, 1400}, Case{0, reqXp, 1000}}) {
    SCOPED_TRACE(k.toast);
    Wallet(k.coins, k.honor);
    ClearToast();
    Card()->OnClick_LevelUp();
    EXPECT_EQ(c->level, 5);
    EXPECT_EQ(ToastText(), T(k.toast));
  }
  // One refusal sound for each of the three cases. The count is not cleared, so the refusal at the
  // top level further down brings it to 4.
  EXPECT_EQ(Sounds("sfx_select_impossible"), 3);
  // Different surpluses, 3 coins and 4 honor, must remain afterwards. A mix-up of the two costs or
  // currencies would leave other numbers.
  Wallet(reqCoin + 3, reqXp + 4);
  int32_t levelUps = 0;
  PopupCommanderInfo::onLevelUp = [&] { ++levelUps; };
  Card()->OnClick_LevelUp();
  EXPECT_EQ(c->level, 6);
  EXPECT_EQ(User()->Coin(), 3);
  EXPECT_EQ(User()->honor, 4);
  EXPECT_EQ(levelUps, 1);
  EXPECT_EQ(Sounds("sfx_get_score"), 1);
  // Calling back() on an empty vector is undefined, so the test stops here if no event came.
  ASSERT_FALSE(events_.empty());
  EXPECT_EQ(events_.back().Param("othertype"), "指挥官");
  EXPECT_EQ(events_.back().Param("bef"), "5");
  EXPECT_EQ(events_.back().Param("af"), "6");
  // At the top level only the sound.
  c->level = 30;
  Wallet(0, 0);
  ClearToast();
  Card()->OnClick_LevelUp();
  EXPECT_EQ(ToastText(), "");
  EXPECT_EQ(Sounds("sfx_select_impossible"), 4);
}

// Levels up from 10, 19 and 20 and checks that only the steps to 11 and 21 open the ceremony. The
// step to 20 stays an ordinary level-up with its usual sound.
TEST_F(CommanderScreensTest, TierUpCeremonyAtLevelsTenAndTwenty) {
  UserCommanderData* c = Commander(1);
  for (int32_t from : {10, 19, 20}) {
    SCOPED_TRACE(from);
    c->level = from;
    Wallet(100000000, 100000000);
    // The back stack and the sound log start empty on each pass, so the counts below belong to
    // this level-up alone.
    CommandManager::Clear();
    engine::AudioLog::Clear();
    CollectionPopups::ShowPopupCommanderInfo(c);
    Card()->OnClick_LevelUp();
    ASSERT_EQ(c->level, from + 1);
    // The first level of a new tier ends in 1: 11 % 10 and 21 % 10 give 1, while 20 % 10 gives 0.
    const bool tierUp = (from + 1) % 10 == 1;
    EXPECT_EQ(TierUp()->isShow(), tierUp);
    EXPECT_EQ(Sounds("sfx_get_score"), tierUp ? 0 : 1);
    if (!tierUp) continue;
    EXPECT_FALSE(BackKeyEnabled()) << "the ceremony holds the back key";
    const int32_t t = c->tier();
    EXPECT_EQ(Text(TierUp()->txtActiveLevel), textfmt::Format("Lv {0}  <color=#a5f142>▶  Lv {1}</color>", t - 1, t));
    TierUp()->OnClick_Close();
    EXPECT_TRUE(TierUp()->isShow()) << "no close while the ceremony runs";
    // Waits for the back key to be released instead of for a fixed time, with an upper limit so a
    // ceremony that never ends fails the test.
    ASSERT_TRUE(StepUntil([&] { return BackKeyEnabled(); }, 60 * 10));
    EXPECT_GE(Sounds("sfx_promote"), 1);
    // The first t of the five stars are lit: at tier 2, stars 0 and 1 are on and the rest off.
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(TierUp()->rtStarList[i]->gameObject()->activeSelf(), i < t) << i;
    PressBack();
    Settle(0.5);
    EXPECT_FALSE(TierUp()->isShow());
    // The card is still open under the ceremony, so it is closed before the next pass opens it
    // again.
    Card()->Hide(nullptr, 0.01f);
    Settle(0.2);
  }
}

// Ends the ceremony in three abnormal ways. Each time the back key must come back, or the player
// would be left with no way to go back.
TEST_F(CommanderScreensTest, AnInterruptedCeremonyGivesTheBackKeyBack) {
  Commander(1)->level = 11;
  PopupCommanderInfo::commanderData = Commander(1);
  // The popup closes (deactivated) mid-ceremony.
  CollectionPopups::ShowPopupCommanderLevelup();
  ASSERT_FALSE(BackKeyEnabled());
  // No frame runs between this and the next check, so the release must happen during the
  // deactivation itself.
  TierUp()->gameObject()->SetActive(false);
  EXPECT_TRUE(BackKeyEnabled());
  // The animation state is missing: the ceremony ends at once.
  TierUp()->gameObject()->SetActive(true);
  // The popup was switched off directly and not through Hide, so its show flag is put back by hand
  // before Show is called again.
  TierUp()->SetIsShow(false);
  TierUp()->anim->SetController(nullptr);
  TierUp()->Show(nullptr, 0.3f);
  Settle(0.2);
  EXPECT_TRUE(BackKeyEnabled());
  // The scene changes (the popup destroyed) mid-ceremony.
  TierUp()->anim->SetController(engine::AnimatorControllers::Get("CommanderTierUp"));
  TierUp()->SetIsShow(false);
  TierUp()->Show(nullptr, 0.3f);
  ASSERT_FALSE(BackKeyEnabled());
  // Destroys the popups' host and lets frames run so that the destruction takes effect. After
  // this, host_ and the popups reached through it must not be used.
  engine::Object::Destroy(host_->gameObject());
  engine::Engine::StepFrames(2);
  EXPECT_TRUE(BackKeyEnabled());
}

TEST_F(CommanderScreensTest, CashOrAdUnlockPricesAreRefused) {
  UserCommanderData* c = Commander(2);
  c->level = 0;
  User()->level = 3;
  Wallet(1000000, 0);
  // The price type is changed in the loaded table's own row, so the card sees it at the next
  // click.
  CommanderDataRow* row = DataManager::commanderData()->Get(2);
  for (CurrencyType t : {CurrencyType::Cash, CurrencyType::ViewAd, CurrencyType::AdAccelerate}) {
    SCOPED_TRACE(static_cast<int32_t>(t));
    row->commanderPriceType = t;
    Card()->SetInfo(c);
    // A fresh capture on each pass makes every currency type log its own refusal.
    engine::LogCapture log;
    Card()->OnClick_LevelUp();
    EXPECT_EQ(c->level, 0);
    EXPECT_EQ(User()->Coin(), 1000000);
    EXPECT_TRUE(log.Contains("unlock price"));
  }
  row->commanderPriceType = CurrencyType::Coin;
  Card()->OnClick_LevelUp();
  EXPECT_EQ(c->level, 1) << "a coin price unlocks";
  // The unlock takes exactly the row's price from the million coins, so the refused attempts
  // before it cost nothing.
  EXPECT_EQ(User()->Coin(), 1000000 - row->priceValue());
}

TEST_F(CommanderScreensTest, ZeroBonusPrintsNoDigitsAndPreviewsRedraw) {
  UserCommanderData* c = Commander(1);
  c->level = 1;
  Wallet(0, 0);
  CollectionPopups::ShowPopupCommanderInfo(c);
  EXPECT_EQ(Text(Card()->txtBlockBonus), "+%");
  const std::string activeBefore = Text(Card()->txtActiveName);
  Card()->OnClick_ToggleSkill();
  EXPECT_TRUE(Card()->nextLevelToggleSkill->isOn);
  EXPECT_EQ(Text(Card()->nextLevelToggleSkill->txtToggle), T(1027));
  // Compared with the name read before the toggle, because only the change matters here and not
  // the wording of the next tier's skill.
  EXPECT_NE(Text(Card()->txtActiveName), activeBefore) << "the next tier's skill";
  Card()->SetInfo(c);
  EXPECT_FALSE(Card()->isNextLevelSkill) << "previews are off on every SetInfo";
}

TEST_F(CommanderScreensTest, CellsRepairTheCurrentCommanderAndRefuseEmpty) {
  // 0 stands for no current commander. Displaying commander 1 must repair it to 1 and select that
  // commander.
  User()->currentCommander = 0;
  auto* cell = CellCommander::Build(host_->transform())->GetComponent<CellCommander>();
  cell->DisplayItem(Commander(1));
  EXPECT_EQ(User()->currentCommander, 1);
  EXPECT_EQ(CellCommander::selected, Commander(1));
  EXPECT_EQ(cell->state, CellCommanderUIState::selected);
  // A default-built entry plays the empty cell. Tapping it must give toast 1410.
  UserCommanderData empty;
  cell->DisplayItem(&empty);
  ClearToast();
  cell->OnClick_Select();
  EXPECT_EQ(ToastText(), T(1410));
  // These statics would otherwise keep pointing at this test's player data after the test ends.
  CellCommander::selected = nullptr;
  CellCommander::equippedCommander = nullptr;
}

TEST_F(CommanderScreensTest, CardOverHomeShowsItsTextsAndButtons) {
  UserCommanderData* c = Commander(1);
  c->level = 3;
  CollectionPopups::ShowPopupCommanderInfo(c);
  Settle(0.5);
  EXPECT_TRUE(Visible(T(c->infoData()->name())));
  EXPECT_TRUE(Visible("Lv 3"));
  EXPECT_TRUE(Visible(T(1084)));
  EXPECT_TRUE(Visible(T(1370)));
  // Goes through the raycast by full path, so it also fails if something covers the close button,
  // which a direct handler call would not notice.
  EXPECT_TRUE(Tap("UIManager_Outgame/CollectionPopups/popupCommanderInfo/rtBody/btnClose"));
  Settle(0.5);
  EXPECT_FALSE(Card()->isShow());
  // Closing by the button must also take the card's entry off the back stack, or the next back
  // press would act on a closed popup.
  EXPECT_EQ(CommandManager::GetLength(), 0);
}

}  // namespace

namespace {

// `look` says what the commander card's symbol-only and two-state buttons do.
TEST_F(CommanderScreensTest, TheTerminalNamesTheCardsEquipmentAndPreviewButtons) {
  UserCommanderData* c = Commander(1);
  c->level = 1;
  CollectionPopups::ShowPopupCommanderInfo(c);
  std::ostringstream out;
  // The view prints into the string stream, so the whole screen description can be searched as
  // text.
  TerminalView view(out);
  view.Execute("look");
  const std::string screen = out.str();
  for (const char* says : {"[itemEquipmentBtn] the commander's equipment", "[togglePossession] stats: now or at the next level",
                           "[toggleSkill] skills: now or at the next tier"})
    EXPECT_NE(screen.find(says), std::string::npos) << says << "\n" << screen;
}

}  // namespace
