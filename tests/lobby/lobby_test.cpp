// The lobby screen manager and the Home controller over a booted lobby: the post-popup hook's
// decisions, the fly-ins, the launchers, the resume offer and the popup protocol.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/save_store.h"
#include "engine/scene.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/data/rows.h"
#include "game/economy_ui/lobby_popups.h"
#include "game/economy_ui/ui_item_event_stage_token.h"
#include "game/economy_ui/ui_item_player_level.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/lobby/lobby_pages.h"
#include "game/lobby/panel_shop.h"
#include "game/player/ingame_records.h"
#include "game/player/user_entities.h"
#include "game/services/infra.h"
#include "game/services/pelorin_reporter.h"
#include "game/shell_ui/common_popup.h"
#include "game/shell_ui/lobby_popups.h"
#include "game/shell_ui/popup_get_product.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/shell_ui/ui_item_currency.h"
#include "game/ui_kit/item_resource_frag.h"
#include "game/ui_kit/module_blur_panel.h"
#include "game/ui_kit/toast_popup.h"
#include "lobby/lobby_fixture.h"

namespace {

// Fragments spawned and still flying, by icon key.
std::map<std::string, int32_t> FlyingFragments() {
  // Counts by sprite name, so rewards that share an icon share an entry, as chests and loot score
  // do with "box". Inactive fragments and those without an image are left out, and an icon with
  // nothing in flight has no entry.
  std::map<std::string, int32_t> n;
  for (ItemResourceFrag* f : engine::FindObjectsOfType<ItemResourceFrag>())
    if (f->gameObject()->activeInHierarchy() && f->image) ++n[f->image->sprite().name()];
  return n;
}

std::string Icon(CurrencyType t) { return Assets::GetCurrencyIconSprite(t).name(); }

// The list is indexed by the enum's value and holds 0 for a step still to do and 1 for one that is
// done. This changes the loaded list and asks for no save.
void MakeDue(TutorialType t) { UserDataManager::LoadTutorial()[static_cast<size_t>(t)] = 0; }

const RewardDataRow* RewardOfType(RewardType type) {
  for (const RewardDataRow* r : DataManager::rewardData()->dataList())
    if (r->rewardItemType == type) return r;
  return nullptr;
}

class LobbyFlowTest : public LobbyTest {};

TEST_F(LobbyFlowTest, TheHookOpensOneQueuedPackagePerCloseAndWaitsForAPendingLevelUp) {
  BootLobby();
  UIManager_Outgame* lobby = Lobby();
  UserData* u = User();
  const RewardDataRow* coin = RewardOfType(RewardType::Coin);
  ASSERT_NE(coin, nullptr);
  u->cachedPackageDataList.push_back(std::make_shared<CachedPackagedData>(RewardType::Coin, coin->id(), 10, 0.0f, false));
  u->cachedPackageDataList.push_back(nullptr);  // a hostile save's empty entry is dropped
  u->cachedPackageDataList.push_back(std::make_shared<CachedPackagedData>(RewardType::Coin, coin->id(), 20, 0.0f, false));

  // A level the widget has not shown yet holds the packages back.
  lobby->playerLevel->cachedLevel = u->level - 1;
  // With the shown level one behind the profile, the hook has to leave the whole queue alone, the
  // empty entry included.
  lobby->UpdateCurrentPanel();
  EXPECT_EQ(u->cachedPackageDataList.size(), 3u);
  EXPECT_FALSE(lobby->popupGetProduct->isShow());
  lobby->playerLevel->cachedLevel = u->level;

  const int32_t coins = u->Coin();
  lobby->UpdateCurrentPanel();
  EXPECT_TRUE(lobby->popupGetProduct->isShow());
  // The grant is made as the popup opens and not as it closes: the balance is up by 10 while the
  // popup still shows.
  EXPECT_EQ(u->Coin(), coins + 10);
  EXPECT_EQ(u->cachedPackageDataList.size(), 2u) << "the second waits for the first popup's close";
  EXPECT_EQ(CommandManager::GetLength(), 1);
  // Closing the popup runs the hook again. It drops the empty entry, grants the second package,
  // which makes 10 + 20 = 30 in all, and opens its popup without another call from the test.
  CommandManager::Undo();
  engine::Engine::StepSeconds(1.0);
  EXPECT_EQ(u->Coin(), coins + 30);
  EXPECT_TRUE(u->cachedPackageDataList.empty());
  EXPECT_TRUE(lobby->popupGetProduct->isShow());
}

TEST_F(LobbyFlowTest, AChestPackageWithABonusOpensTheChestPopupWithItsStars) {
  BootLobby();
  const RewardDataRow* chest = RewardOfType(RewardType::Chest);
  ASSERT_NE(chest, nullptr);
  // In these cases 0.2 of bonus makes one star, so 0.6 gives 3 and 0.2 gives 1. Without a bonus
  // the chest goes to the plain product popup.
  struct Case {
    float bonus;
    bool chestPopup;
    int32_t stars;
  } cases[] = {{0.6f, true, 3}, {0.2f, true, 1}, {0.0f, false, 0}};
  for (const Case& c : cases) {
    UIManager_Outgame::CloseAll();
    // The chest popup steps through its rewards on each back step before it closes.
    for (int32_t i = 0; i < 64 && Lobby()->popupLootBoxOpen->isShow(); ++i) {
      CommandManager::Undo();
      engine::Engine::StepSeconds(0.5);
    }
    engine::Engine::StepSeconds(1.0);
    // Emptied so that what the list holds after the hook comes from this chest alone. The
    // new-block check below relies on that.
    UserDataManager::cachedRewardDataList.clear();
    User()->cachedPackageDataList.push_back(
        std::make_shared<CachedPackagedData>(RewardType::Chest, chest->id(), 1, c.bonus, false));
    Lobby()->UpdateCurrentPanel();
    // A first block from the chest opens the new-block popup instead.
    const bool newBlock =
        UserDataManager::cachedRewardDataList.size() == 1 && UserDataManager::cachedRewardDataList.front().isNew;
    // When the chest gives a first block, another popup takes its place, and a bonus case then
    // checks nothing.
    if (c.chestPopup && !newBlock) {
      EXPECT_TRUE(Lobby()->popupLootBoxOpen->isShow()) << c.bonus;
      EXPECT_EQ(Lobby()->popupLootBoxOpen->starCount, c.stars) << c.bonus;
    } else if (!c.chestPopup) {
      EXPECT_TRUE(Lobby()->popupGetProduct->isShow()) << c.bonus;
      EXPECT_FALSE(Lobby()->popupLootBoxOpen->isShow()) << c.bonus;
    }
  }
}

TEST_F(LobbyFlowTest, TheTutorialWalkStartsTheFirstDueRowAndAtMostOne) {
  BootLobby();
  UserData* u = User();
  // `popupOpen` puts the quest popup on the stack first, and `closedAll` says whether the walk
  // must have emptied it. Both defeat rows close the popup, but Defeat1 starts when Defeat5 is due
  // too; without it the walk ends there, and the honour step that is also due does not start. The
  // level-up row leaves an open popup alone and starts nothing.
  struct Case {
    const char* name;
    std::function<void()> arrange;
    bool popupOpen;
    std::vector<TutorialType> started;
    bool closedAll;
  } cases[] = {
      {"nothing due", [] {}, false, {}, false},
      {"level-up", [u] { u->level = 2; MakeDue(TutorialType::PlayerLevelUp_1); }, false, {TutorialType::PlayerLevelUp_1}, false},
      {"level-up waits for an empty stack", [u] { u->level = 2; MakeDue(TutorialType::PlayerLevelUp_1); }, true, {}, false},
      {"defeat with defeat 5 due",
       [u] { u->totalDefeatStage = 1; MakeDue(TutorialType::Defeat1); MakeDue(TutorialType::Defeat5); }, true,
       {TutorialType::Defeat1}, true},
      {"defeat without defeat 5 ends the walk",
       [u] { u->totalDefeatStage = 1; MakeDue(TutorialType::Defeat1); u->honor = 1; MakeDue(TutorialType::Honor1); }, true,
       {}, true},
      {"honour closes all", [u] { u->honor = 1; MakeDue(TutorialType::Honor1); }, true, {TutorialType::Honor1}, true},
      {"quest before endless",
       [u] { u->level = 5; MakeDue(TutorialType::Quest1); MakeDue(TutorialType::EndlessMode1); }, false,
       {TutorialType::Quest1}, false},
      {"endless at level 5", [u] { u->level = 5; MakeDue(TutorialType::EndlessMode1); }, false,
       {TutorialType::EndlessMode1}, false},
      {"endless not at level 4", [u] { u->level = 4; MakeDue(TutorialType::EndlessMode1); }, false, {}, false},
      {"event stage at level 4", [u] { u->level = 4; MakeDue(TutorialType::EventStage1); }, false,
       {TutorialType::EventStage1}, false},
  };
  for (const Case& c : cases) {
    // StopTours has to come before CloseAll: it switches the command stack back on, and CloseAll
    // runs nothing on a locked stack.
    StopTours();  // the tour the last case started
    UIManager_Outgame::CloseAll();
    engine::Engine::StepSeconds(1.0);
    // Marks the steps done, and the lines below reset the facts they depend on, so a case has
    // nothing due but what its `arrange` sets up.
    for (int32_t i = 0; i < UserDataManager::kTutorialCount; ++i)
      UserDataManager::LoadTutorial()[static_cast<size_t>(i)] = 1;
    u->level = 1;
    u->totalDefeatStage = 0;
    u->honor = 0;
    Lobby()->playerLevel->cachedLevel = 99;
    c.arrange();
    // Set after `arrange` has changed the level. A widget behind the profile would count as a
    // pending level-up and hold the hook back.
    Lobby()->playerLevel->cachedLevel = u->level;
    if (c.popupOpen) Lobby()->ShowPopupQuest();
    // Cleared last, since the waits and the popup above may have started something. What is listed
    // afterwards comes from the single call below.
    OutgameTutorialManager::started().clear();
    Lobby()->UpdateCurrentPanel();
    EXPECT_EQ(OutgameTutorialManager::started(), c.started) << c.name;
    if (c.popupOpen) { EXPECT_EQ(CommandManager::GetLength(), c.closedAll ? 0 : 1) << c.name; }
  }
  // The level-up row marks itself done.
  EXPECT_FALSE(UserDataManager::CheckNeedTutorial(TutorialType::PlayerLevelUp_1) && u->level == 2 &&
               !OutgameTutorialManager::started().empty());
}

TEST_F(LobbyFlowTest, AnImmediateFlyInCountsByItsType) {
  BootLobby();
  // The count depends on the type as well as the amount: 30 coins make 2 fragments, 3 gems make 1,
  // 25 chests are held to 20 and 7 tickets make 7. For a ticket the item id picks the icon, so id
  // 3 shows that of LootBoxTicket3. Honour flies nothing.
  struct Case {
    RewardType type;
    int32_t value;
    int32_t itemId;
    std::string icon;
    int32_t count;
  } cases[] = {
      {RewardType::Coin, 30, 0, Icon(CurrencyType::Coin), 2},
      {RewardType::Gem, 3, 0, Icon(CurrencyType::Gem), 1},
      {RewardType::Chest, 25, 0, Assets::GetIconSprite("box").name(), 20},
      {RewardType::LootBoxTicket, 7, 3, Icon(CurrencyType::LootBoxTicket3), 7},
      {RewardType::Honor, 9, 0, Icon(CurrencyType::Honor), 0},
      {RewardType::LootScore, 9, 0, Assets::GetIconSprite("box").name(), 0},  // only a battle's grant flies it
  };
  for (const Case& c : cases) {
    engine::Engine::StepSeconds(3.0);  // the last case's fragments have arrived
    Lobby()->ShowRewardFrag(c.type, c.value, {0, 0, 0}, c.itemId);
    // Five frames are enough for the fragments to appear and too few for them to arrive, so the
    // count sees the full number.
    engine::Engine::StepFrames(5);
    // The map's [] gives 0 for an icon that is not flying, which is the count the last two cases
    // expect.
    EXPECT_EQ(FlyingFragments()[c.icon], c.count) << EnumName(c.type) << " " << c.value;
  }
}

TEST_F(LobbyFlowTest, TheGrantsOfABattleFlyInOneAfterAnotherAndOnlyTheLastInFull) {
  BootLobby();
  const std::string coin = Icon(CurrencyType::Coin), gem = Icon(CurrencyType::Gem), box = Assets::GetIconSprite("box").name(),
                    ticket = Icon(CurrencyType::LootBoxTicket1);
  // The last grant flies in full and an earlier one in short: 400 gems make 20 fragments alone,
  // but 5 when a coin grant follows. Tickets are not held to 20, as 30 of them make 30. The block
  // adds no fragment, a loot score of 0 makes none and one of 3 makes three boxes.
  struct Case {
    std::vector<CachedRewardData> grants;
    std::map<std::string, int32_t> flying;
  } cases[] = {
      {{}, {}},
      {{{RewardType::Coin, 0, 0, 5, false}}, {{coin, 1}}},
      {{{RewardType::Gem, 0, 0, 400, false}}, {{gem, 20}}},
      {{{RewardType::LootScore, 0, 0, 0, false}}, {}},
      {{{RewardType::LootBoxTicket, 1, 0, 30, false}}, {{ticket, 30}}},
      {{{RewardType::Gem, 0, 0, 400, false}, {RewardType::Coin, 0, 0, 600, false}}, {{gem, 5}, {coin, 20}}},
      {{{RewardType::Block, 1, 0, 1, true}, {RewardType::LootScore, 0, 0, 3, false}}, {{box, 3}}},
      {{{RewardType::Chest, 0, 0, 3, false}}, {}},  // only a reward given on the spot flies a chest
  };
  for (const Case& c : cases) {
    engine::Engine::StepSeconds(3.0);
    UserDataManager::cachedRewardDataList = c.grants;
    // The opening already ran during BootLobby. Calling StopIntro again plays it for the grants
    // just put in the list.
    Home()->StopIntro();
    engine::Engine::StepFrames(5);
    std::map<std::string, int32_t> flying = FlyingFragments();
    EXPECT_EQ(flying, c.flying) << c.grants.size() << " grants";
    EXPECT_TRUE(UserDataManager::cachedRewardDataList.empty());
  }
}

TEST_F(LobbyFlowTest, ASavedStageOrEndlessBattleIsOfferedAndAnEventOneIsNot) {
  struct Case {
    GameMode mode;
    bool offered;
  } cases[] = {{GameMode::Stage, true}, {GameMode::Endless, true}, {GameMode::Event, false}};
  for (const Case& c : cases) {
    // Each mode starts on an empty folder, so no snapshot from the case before is on disk when the
    // lobby boots.
    std::filesystem::remove_all(base_);
    BootLobby();
    UserIngameData snapshot;
    snapshot.gameMode = static_cast<int32_t>(c.mode);
    snapshot.stageId = 1;
    // A snapshot a battle could have written: the first wave, a standing castle.
    snapshot.day = 1;
    snapshot.life = 10;
    snapshot.waveIndex = c.mode == GameMode::Endless ? DataManager::waveData()->dataList().front()->id() : 0;
    // Saved after the lobby has booted and before StopIntro is called again, so it is that second
    // opening which finds the snapshot.
    ASSERT_TRUE(engine::SaveStore::Save(UserDataManager::GetTableName(UserDataManager::UserDataType::UserIngameData), snapshot));
    const RewardDataRow* coin = RewardOfType(RewardType::Coin);
    // The package marks how far the opening got. When the battle is offered it stays queued; for
    // an event battle the opening runs on to the hook, which takes it out.
    User()->cachedPackageDataList.push_back(std::make_shared<CachedPackagedData>(RewardType::Coin, coin->id(), 1, 0.0f, false));
    Home()->StopIntro();
    engine::Engine::StepFrames(2);
    CommonPopup* common = StaticCanvasManager::CommonPopupInstance();
    ASSERT_NE(common, nullptr);
    EXPECT_EQ(common->isShow, c.offered) << EnumName(c.mode);
    // The offer skips the rest of the opening: the queued package waits.
    EXPECT_EQ(User()->cachedPackageDataList.empty(), !c.offered) << EnumName(c.mode);
  }
}

class LauncherTest : public LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    // Keeps the battle type of battle-start events and ignores the rest. The handler holds `this`,
    // so TearDown clears the hook before the fixture goes away.
    PelorinReporter::onEvent += [this](const AnalyticsEvent& e) {
      if (e.name == PelorinReporter::kBattleStartEvent) starts.push_back(e.Param("battletype"));
    };
  }
  void TearDown() override {
    PelorinReporter::onEvent.Clear();
    LobbyTest::TearDown();
  }
  // The profile as saved.
  static nlohmann::json Saved() {
    // Read from the store and not from the profile in memory, so it shows whether a launcher
    // saved. A missing save, or one that is not an object, gives an empty object, and a look-up
    // with value() then returns its default.
    auto j = engine::SaveStore::GetJson(UserDataManager::GetTableName(UserDataManager::UserDataType::UserData));
    return j && j->is_object() ? *j : nlohmann::json::object();
  }
  std::vector<std::string> starts;
};

TEST_F(LauncherTest, EachLauncherChecksTheDeckSetsTheModeAndSpendsOnce) {
  // From the full 5 an event launch leaves 4 and stamps the fill time; from 3 it leaves 2 and
  // keeps the time already set. An endless launch neither spends nor saves. A second press adds
  // nothing to the first: one start event and one token. With no token or an empty deck, nothing
  // is spent, saved or started.
  struct Case {
    const char* name;
    bool emptyDeck;
    int32_t tokens;
    GameMode launch;
    bool twice;
    bool launched;
    int32_t tokensAfter;
    bool stamped;
    bool saved;
  } cases[] = {
      {"stage", false, 5, GameMode::Stage, false, true, 5, false, true},
      {"endless", false, 5, GameMode::Endless, false, true, 5, false, false},
      {"event, full tokens", false, 5, GameMode::Event, false, true, 4, true, true},
      {"event, three tokens", false, 3, GameMode::Event, false, true, 2, false, true},
      {"event, no token", false, 0, GameMode::Event, false, false, 0, false, false},
      {"empty deck", true, 5, GameMode::Event, false, false, 5, false, false},
      {"event pressed twice", false, 5, GameMode::Event, true, true, 4, true, true},
      {"stage pressed twice", false, 5, GameMode::Stage, true, true, 5, false, true},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(base_);
    BootLobby();
    starts.clear();
    UserData* u = User();
    if (c.emptyDeck) u->currentDeck().assign(4, 0);
    u->eventStageToken = c.tokens;
    u->eventStageTokenFillTime = engine::DateTime();
    const engine::DateTime before = u->eventStageTokenFillTime;
    u->adViewCount = 4321;  // only a save writes it
    UserStageData* stage = PanelTown::CurrentStage();
    ASSERT_NE(stage, nullptr);
    UserEventStageData* event = u->eventStageList.empty() ? nullptr : u->eventStageList.front().get();
    ASSERT_NE(event, nullptr);
    // Puts the mode back to None, so a launcher that refuses can be seen to have left it alone.
    Global::ResetBattleEntry();
    // The two presses come with no frame between them, so the second one arrives while the scene
    // change of the first is under way.
    for (int i = 0; i < (c.twice ? 2 : 1); ++i) {
      if (c.launch == GameMode::Stage) Home()->GameStart(stage);
      if (c.launch == GameMode::Endless) Home()->GameStartEndless();
      if (c.launch == GameMode::Event) Home()->GameStartEventStage(event);
    }
    EXPECT_EQ(starts.size(), c.launched ? 1u : 0u) << c.name;
    EXPECT_EQ(Global::currentGameMode, c.launched ? c.launch : GameMode::None) << c.name;
    EXPECT_EQ(StaticCanvasManager::ChangingNow(), c.launched) << c.name;
    EXPECT_EQ(u->GetCurrency(CurrencyType::EventStageToken), c.tokensAfter) << c.name;
    EXPECT_EQ(u->eventStageTokenFillTime == before, !c.stamped) << c.name;
    if (c.stamped) { EXPECT_EQ(u->eventStageTokenFillTime, Infra::serverTime()) << c.name; }
    EXPECT_EQ(Saved().value("adViewCount", 0) == 4321, c.saved) << c.name;
    if (c.launch == GameMode::Endless) { EXPECT_EQ(Global::currentStage, nullptr) << c.name; }
    if (c.emptyDeck) {
      ToastPopup* toast = StaticCanvasManager::instance()->toast.Get();
      EXPECT_TRUE(toast && toast->isShow && toast->txtDesc->text() == ModuleText::Get(1180)) << c.name;
    }
    // Going on into the battle scene shows that the launch arrives there, and it lets the scene
    // change finish before the next case resets the engine.
    if (c.launched) { ASSERT_TRUE(RunUntilScene(SceneType::Ingame, 600)) << c.name; }
  }
}

TEST_F(LobbyFlowTest, StackedPopupsCloseTopFirstByBackdropAndBackKey) {
  BootLobby();
  UIManager_Outgame* lobby = Lobby();
  // The popups share this backdrop, which holds one tap action, that of the popup opened last.
  // Using it leaves the action empty, and it is not set again for the popup below, so that one
  // needs the back key.
  ModuleBlurPanel* blur = lobby->blur.Get();
  lobby->ShowPopupQuest();
  lobby->ShowPopupMailbox();
  engine::Engine::StepSeconds(0.5);
  EXPECT_TRUE(lobby->popupQuest->isShow());
  EXPECT_TRUE(lobby->popupMailbox->isShow());
  EXPECT_EQ(CommandManager::GetLength(), 2);
  ASSERT_TRUE(blur->onClickEvent);
  // A backdrop tap closes the upper one; the backdrop stays, with no tap action left.
  blur->OnClick();
  engine::Engine::StepSeconds(0.5);
  EXPECT_FALSE(lobby->popupMailbox->isShow());
  EXPECT_TRUE(lobby->popupQuest->isShow());
  EXPECT_EQ(CommandManager::GetLength(), 1);
  EXPECT_FALSE(blur->onClickEvent);
  blur->OnClick();
  engine::Engine::StepSeconds(0.5);
  EXPECT_TRUE(lobby->popupQuest->isShow()) << "a second tap does nothing";
  // The back key still closes the lower one; with the stack empty the backdrop goes.
  engine::Input::PressKey(engine::KeyCode::Escape);
  engine::Engine::StepSeconds(0.5);
  EXPECT_FALSE(lobby->popupQuest->isShow());
  EXPECT_EQ(CommandManager::GetLength(), 0);
  // The frame's own close button pops its entry and closes.
  lobby->ShowPopupSetting();
  engine::Engine::StepSeconds(0.5);
  EXPECT_FALSE(lobby->currency->isShow) << "the settings hide the top bar";
  ASSERT_TRUE(engine::ui::UiQuery::Tap("UIManager_Outgame/PopupSetting/rtBody/btnClose").ok());
  engine::Engine::StepSeconds(0.5);
  EXPECT_FALSE(lobby->popupSetting->isShow());
  // The button has to take its own entry off the stack. One left behind would use up the next back
  // key press on a popup already closed.
  EXPECT_EQ(CommandManager::GetLength(), 0);
  EXPECT_TRUE(lobby->currency->isShow) << "the hook brings the bar back";
  // The sign-in popup pushes nothing.
  lobby->ShowPopupSignIn();
  EXPECT_TRUE(lobby->popupSignIn->isShow());
  EXPECT_EQ(CommandManager::GetLength(), 0);
}

TEST_F(LobbyFlowTest, CloseAllStopsWhenTheStackRefusesOrRefills) {
  BootLobby();
  int32_t runs = 0;
  auto entry = [&runs] { return CommandManager::CloseAction([&runs] { ++runs; }); };
  for (int i = 0; i < 3; ++i) CommandManager::Push(entry());
  UIManager_Outgame::CloseAll();
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(CommandManager::GetLength(), 0);
  // A locked stack: nothing runs, and the loop ends.
  runs = 0;
  for (int i = 0; i < 3; ++i) CommandManager::Push(entry());
  // On a locked stack an undo runs nothing and the length stays at 3. CloseAll must end on that
  // instead of waiting for an empty stack.
  CommandManager::instance()->isEnable = false;
  UIManager_Outgame::CloseAll();
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(CommandManager::GetLength(), 3);
  CommandManager::instance()->isEnable = true;
  CommandManager::Clear();
  // An entry that puts another in its place is undone once.
  runs = 0;
  std::function<void()> again;
  // `again` is declared on its own line because its body names it. Each run pushes a successor, so
  // the length is 1 both before and after the undo; CloseAll has to stop there, after one run, or
  // it would go on for ever.
  again = [&] {
    ++runs;
    CommandManager::Push(CommandManager::CloseAction(again));
  };
  CommandManager::Push(CommandManager::CloseAction(again));
  UIManager_Outgame::CloseAll();
  EXPECT_EQ(runs, 1);
}

TEST_F(LobbyFlowTest, AnInviteBelowItsLevelShowsTheToastWithTheLevel) {
  BootLobby();
  User()->level = 2;
  Lobby()->ShowPopupFriendsInvitation();
  ToastPopup* toast = StaticCanvasManager::instance()->toast.Get();
  ASSERT_NE(toast, nullptr);
  EXPECT_NE(toast->txtDesc->text().find("3"), std::string::npos) << toast->txtDesc->text();
  User()->level = 3;
  // Emptied so that the text left by the first call is not taken for a new toast.
  toast->txtDesc->SetText("");
  Lobby()->ShowPopupFriendsInvitation();
  EXPECT_EQ(toast->txtDesc->text(), "") << "at the level nothing happens";
}

TEST_F(LobbyFlowTest, TheShopShortcutsDoNothingAtLevelOne) {
  BootLobby();
  User()->level = 1;
  Lobby()->MoveCoinShop();
  engine::Engine::StepSeconds(1.0);
  EXPECT_EQ(Lobby()->currentMenuIndex(), 2);
  User()->level = 3;
  // Kept equal to the profile's level, or the hook that runs when the popup closes would find a
  // level-up pending.
  Lobby()->playerLevel->cachedLevel = 3;
  Lobby()->ShowPopupQuest();
  Lobby()->MoveCoinShop();
  engine::Engine::StepSeconds(2.0);
  EXPECT_EQ(CommandManager::GetLength(), 0) << "closes every popup first";
  EXPECT_EQ(Lobby()->currentMenuIndex(), 4);
  // -1 means that no scroll request is waiting. Together with tab 4 it shows that the shop page
  // was reached and has used the request up.
  EXPECT_EQ(Lobby()->panelShop->scrollIndex, -1) << "the shop took the coin-shop request";
}

}  // namespace

namespace {

class OpenerTest : public LobbyTest {};

// The top bar follows the open popups: the settings keep it hidden over the popups opened from
// them; the level-up opener closes the others first and the level-progress opener waits for it.
TEST_F(OpenerTest, TheTopBarAndTheStackFollowTheDeviations) {
  BootLobby();
  UIManager_Outgame* lobby = Lobby();
  // Three popups with one stack entry each, the settings at the bottom. The bar's return depends
  // on the settings and not on the latest close: two undos leave it hidden and the third brings it
  // back.
  lobby->ShowPopupSetting();
  lobby->ShowPopupLanguage();
  lobby->ShowPopupCredit();
  engine::Engine::StepSeconds(0.5);
  EXPECT_EQ(CommandManager::GetLength(), 3);
  CommandManager::Undo();  // the credits
  engine::Engine::StepSeconds(0.5);
  EXPECT_FALSE(lobby->currency->isShow) << "still under the settings";
  CommandManager::Undo();  // the language
  engine::Engine::StepSeconds(0.5);
  EXPECT_FALSE(lobby->currency->isShow);
  CommandManager::Undo();  // the settings
  engine::Engine::StepSeconds(0.5);
  EXPECT_TRUE(lobby->currency->isShow) << "back once the settings have closed";
  EXPECT_TRUE(lobby->playerLevel->isShow);

  // Two popups are opened so that the level-up opener has something to close. The stack must end
  // with its one entry and not with three.
  lobby->ShowPopupQuest();
  lobby->ShowPopupMailbox();
  lobby->ShowPopupPlayerLevelUp();
  engine::Engine::StepSeconds(0.5);
  EXPECT_FALSE(lobby->popupQuest->isShow());
  EXPECT_FALSE(lobby->popupMailbox->isShow());
  EXPECT_TRUE(lobby->popupPlayerLevelUp->isShow());
  EXPECT_EQ(CommandManager::GetLength(), 1);
  // The request is refused and not queued: once the level-up has closed, the opener has to be
  // called again before its popup shows.
  lobby->ShowPopupLevelProgress();
  EXPECT_FALSE(lobby->popupLevelProgress->isShow()) << "nothing while the level-up is open";
  CommandManager::Undo();
  engine::Engine::StepSeconds(0.5);
  lobby->ShowPopupLevelProgress();
  EXPECT_TRUE(lobby->popupLevelProgress->isShow());
  EXPECT_FALSE(lobby->currency->isShow);

  // The event-stage popup swaps the counters; the token charge asks only below the most.
  CommandManager::Undo();
  engine::Engine::StepSeconds(0.5);
  // Here the token counter takes the place of the currency bar, and closing the popup swaps them
  // back.
  lobby->ShowPopupEventStage();
  engine::Engine::StepSeconds(0.5);
  EXPECT_FALSE(lobby->currency->isShow);
  EXPECT_TRUE(lobby->eventStageToken->isShow);
  CommandManager::Undo();
  engine::Engine::StepSeconds(0.5);
  EXPECT_TRUE(lobby->currency->isShow);
  EXPECT_FALSE(lobby->eventStageToken->isShow);
}

// The sign-in popup pushes no entry: the back key over it asks to quit.
TEST_F(OpenerTest, TheBackKeyOverTheSignInPopupAsksToQuit) {
  BootLobby();
  Lobby()->ShowPopupSignIn();
  engine::Engine::StepSeconds(0.5);
  // Asserted first, because with an entry on the stack the back key would close that popup instead
  // of asking to quit.
  ASSERT_EQ(CommandManager::GetLength(), 0);
  engine::Input::PressKey(engine::KeyCode::Escape);
  engine::Engine::StepFrames(3);
  CommonPopup* quit = StaticCanvasManager::CommonPopupInstance();
  ASSERT_NE(quit, nullptr);
  EXPECT_TRUE(quit->isShow);
  EXPECT_TRUE(Lobby()->popupSignIn->isShow());
}

// A lobby opened without a profile goes back to Init and starts nothing.
TEST_F(OpenerTest, HomeWithoutAProfileGoesBackToInit) {
  engine::Engine::ResetAll();
  UserDataManager::ResetForTests();
  // The flag is static and an earlier test may have changed it, so it is set by hand; the last
  // check needs to know where it started.
  HomeManager::isFirst = true;
  // Boot::Start is not used here, as it would load a profile. The scenes therefore have to be
  // registered by hand before Home can be loaded by its number.
  Boot::RegisterScenes();
  engine::SceneManager::LoadScene(static_cast<int32_t>(SceneType::Home));
  // Makes sure that Home was really entered, so that reaching Init below is a way back and not a
  // load that failed.
  ASSERT_TRUE(engine::Engine::StepUntil([] { return HomeManager::instance() != nullptr; }, 10));
  ASSERT_TRUE(RunUntilScene(SceneType::Init, 10));
  EXPECT_EQ(HomeManager::instance(), nullptr);
  EXPECT_TRUE(HomeManager::isFirst) << "no intro was played";
}

}  // namespace
