// The shared popup and the overlay's popup factories, driven by taps through the raycast and by
// the back key.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "game/data/config_data.h"
#include "game/data/text_format.h"
#include "game/economy_ui/ui_item_event_stage_token.h"
#include "game/lobby/home_manager.h"
#include "game/player/ingame_records.h"
#include "ui_kit/kit_fixture.h"

using engine::ui::TapOutcome;
using engine::ui::UiQuery;

namespace {

// Records the launches the continue popup asks for.
class RecordingHome : public HomeManager {
 public:
  std::vector<std::string> calls;
  void GameStart(UserStageData* stage) override { calls.push_back("stage " + std::to_string(stage ? stage->id : 0)); }
  void GameStartEndless() override { calls.push_back("endless"); }
};

int32_t FirstStage() { return DataManager::stageData()->dataList().front()->id(); }

// Counts the lobby hooks the popups call.
class RecordingLobby : public UIManager_Outgame {
 public:
  int uiState = 0, coinShop = 0;
  void UpdateUIState(int32_t) override { ++uiState; }
  void MoveCoinShop() override { ++coinShop; }
};

}  // namespace

TEST_F(KitTest, QuitPopupClosesWithoutQuittingExceptByItsFirstButton) {
  engine::Application::ClearQuit();
  struct Case {
    const char* how;
    std::function<void()> act;
    bool quits;
  } cases[] = {
      {"back key", [] { PressBack(); }, false},
      {"second button", [] { ASSERT_TRUE(TapButton(2).ok()); }, false},
      {"close button", [] { ASSERT_TRUE(TapPopup("rtBg/goBackBtn").ok()); }, false},
      {"backdrop", [] { ASSERT_TRUE(UiQuery::TapAt({20, 20}).ok()); }, false},
      {"first button", [] { ASSERT_TRUE(TapButton(1).ok()); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    StaticCanvasManager::ShowQuitPopup();
    Settle();
    EXPECT_TRUE(UiQuery::IsTextVisible(T(1231)));
    EXPECT_EQ(Label(popup()->button1.Get()), T(1064));
    EXPECT_EQ(Label(popup()->button2.Get()), T(1049));
    ASSERT_EQ(CommandManager::GetLength(), 1);
    c.act();
    Settle();
    EXPECT_EQ(engine::Application::quitRequested(), c.quits);
    if (c.quits) {
      engine::Application::ClearQuit();
      popup()->ClosePopup();
      CommandManager::Clear();
      Settle();
      continue;
    }
    EXPECT_FALSE(popup()->isOpen());
    EXPECT_EQ(CommandManager::GetLength(), 0);
  }
}

TEST_F(KitTest, BackKeyStackFollowsPopupsOpenedAndClosedInEveryOrder) {
  std::vector<std::string> log;
  CommandManager::Push([&log] { log.push_back("lobby popup"); });

  // A give-up confirmation over it: the back key closes it quietly and runs the "no" action only.
  StaticCanvasManager::ShowGiveupPopup([&log] { log.push_back("no"); }, [&log] { log.push_back("yes"); });
  Settle();
  EXPECT_EQ(CommandManager::GetLength(), 2);
  PressBack();
  Settle();
  EXPECT_EQ(log, (std::vector<std::string>{"no"}));
  EXPECT_EQ(CommandManager::GetLength(), 1);
  EXPECT_FALSE(popup()->isOpen());

  // Opened again and closed by its close button: the close action takes its own entry only.
  StaticCanvasManager::ShowGiveupPopup([&log] { log.push_back("no"); }, [&log] { log.push_back("yes"); });
  Settle();
  ASSERT_TRUE(TapPopup("rtBg/goBackBtn").ok());
  Settle();
  EXPECT_EQ(log, (std::vector<std::string>{"no", "no"}));
  EXPECT_EQ(CommandManager::GetLength(), 1);

  // Its yes button empties the whole stack before the yes action runs.
  size_t lengthAtYes = 99;
  StaticCanvasManager::ShowGiveupPopup([&log] { log.push_back("no"); },
                                       [&log, &lengthAtYes] {
                                         lengthAtYes = CommandManager::commandStack().size();
                                         log.push_back("yes");
                                       });
  Settle();
  ASSERT_TRUE(TapButton(1).ok());
  Settle();
  EXPECT_EQ(lengthAtYes, 0u);
  EXPECT_EQ(log.back(), "yes");
  EXPECT_FALSE(popup()->isOpen());

  // The quick completion's back key takes the close path, and its entry leaves the stack once: the
  // lobby popup below keeps its entry.
  Global::currentSceneType = SceneType::Home;
  auto* lobby = engine::GameObject::Create("Lobby")->AddComponent<RecordingLobby>();
  CommandManager::Push([&log] { log.push_back("lobby popup"); });
  StaticCanvasManager::ShowQuickCompleteUseGem(1298, 1299, 5, [&log] { log.push_back("completed"); });
  Settle();
  ASSERT_EQ(CommandManager::GetLength(), 2);
  PressBack();
  Settle();
  EXPECT_EQ(CommandManager::GetLength(), 1);
  EXPECT_EQ(lobby->uiState, 1);
  EXPECT_EQ(log.back(), "yes");
  PressBack();
  EXPECT_EQ(log.back(), "lobby popup");
  EXPECT_EQ(CommandManager::GetLength(), 0);
}

TEST_F(KitTest, OpeningTheSharedPopupTwiceReinitialisesWithoutReopening) {
  StaticCanvasManager::ShowQuitPopup();
  Settle();
  ASSERT_TRUE(popup()->isShow);
  const engine::Vector3 scale = popup()->rtBg->localScale();
  // A second factory while it shows: the object is set up again (one button now, the new
  // texts are not shown since the open does nothing), and a second entry is pushed.
  StaticCanvasManager::ShowCommonPopup("title", "content", engine::Sprite{}, "");
  EXPECT_FALSE(popup()->button2->gameObject()->activeSelf());
  EXPECT_EQ(Label(popup()->button1.Get()), T(1013));
  EXPECT_FALSE(UiQuery::IsTextVisible("content"));
  EXPECT_EQ(popup()->rtBg->localScale(), scale);
  EXPECT_EQ(CommandManager::GetLength(), 2);
  // One back step closes it; the stale entry then only runs a close of a closed popup.
  PressBack();
  Settle();
  EXPECT_FALSE(popup()->isOpen());
  PressBack();
  EXPECT_EQ(CommandManager::GetLength(), 0);
  EXPECT_FALSE(popup()->isOpen());
}

TEST_F(KitTest, ButtonsAndBodyFollowTheContent) {
  // Two buttons sit at -140 and +140; one is centred.
  StaticCanvasManager::ShowQuitPopup();
  Settle();
  EXPECT_FLOAT_EQ(popup()->button1->rtBtn->anchoredPosition().x, -140);
  EXPECT_FLOAT_EQ(popup()->button2->rtBtn->anchoredPosition().x, 140);
  PressBack();
  Settle();

  // Thirty lines count as ten for the body; the text scrolls once the open motion has run.
  std::string content;
  for (int i = 0; i < 30; ++i) content += (i ? "\n" : "") + std::string("line");
  CommonPopup* p = StaticCanvasManager::ShowCommonPopup("title", content, engine::Sprite{}, "ok");
  ASSERT_NE(p, nullptr);
  EXPECT_FLOAT_EQ(p->button1->rtBtn->anchoredPosition().x, 0);
  Frames(1);
  EXPECT_FLOAT_EQ(p->rtBg->rect().height, 10 * 40 + 385.0f);
  EXPECT_FALSE(p->scrollRect->enabled());
  engine::Engine::StepSeconds(0.35);
  EXPECT_TRUE(p->scrollRect->enabled());
  EXPECT_EQ(p->button1->txtCond->text(), "ok");
  PressBack();
  Settle();

  // A short text with a picture: the picture's height and 40 more are counted; no scrolling.
  p = StaticCanvasManager::ShowCommonPopup("title", "one line", engine::Sprite::Make("Pic", {200, 150}), "");
  engine::Engine::StepSeconds(0.35);
  EXPECT_FLOAT_EQ(p->rtBg->rect().height, 40 + 150 + 40 + 385.0f);
  EXPECT_FALSE(p->scrollRect->enabled());
}

TEST_F(KitTest, RestartPopupRestartsOnlyByItsButton) {
  StaticCanvasManager::ShowRestartPopup();
  Settle();
  EXPECT_FALSE(popup()->goBackBtn->activeSelf());  // forced
  EXPECT_TRUE(UiQuery::TapAt({20, 20}).ok());        // the backdrop takes the tap but does nothing
  Settle();
  EXPECT_TRUE(popup()->isOpen());
  PressBack();
  Settle();
  EXPECT_FALSE(popup()->isOpen());
  EXPECT_FALSE(StaticCanvasManager::ChangingNow());
  EXPECT_FALSE(engine::SaveStore::HasKey("UserData"));

  StaticCanvasManager::SetSceneChangeColor(engine::Color::white());
  StaticCanvasManager::ShowRestartPopup();
  Settle();
  ASSERT_TRUE(TapButton(1).ok());
  EXPECT_TRUE(engine::SaveStore::HasKey("UserData"));
  EXPECT_TRUE(StaticCanvasManager::ChangingNow());
  EXPECT_EQ(StaticCanvasManager::targetSceneType(), SceneType::Home);
  EXPECT_EQ(StaticCanvasManager::instance()->blackScreen->color().r, 0.0f);
  ASSERT_TRUE(SettleChange());
  EXPECT_EQ(Global::currentSceneType, SceneType::Loading);
}

TEST_F(KitTest, ContinuePopupDiscardsOrResumesTheSavedRun) {
  struct Case {
    GameMode mode;
    bool resume;
    bool repairStarts;
    std::string launch;
  } cases[] = {
      {GameMode::Endless, false, true, ""},
      {GameMode::Stage, false, false, ""},
      {GameMode::Endless, true, false, "endless"},
      {GameMode::Stage, true, false, "stage " + std::to_string(FirstStage())},
  };
  auto* home = engine::GameObject::Create("Home")->AddComponent<RecordingHome>();
  // Its lobby start runs its course first: after an earlier lobby visit in this process (no intro
  // due) it clears the back stack.
  Settle();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(EnumName(c.mode)) + (c.resume ? " resume" : " discard"));
    home->calls.clear();
    Global::isContinue = false;
    auto snapshot = std::make_shared<UserIngameData>();
    snapshot->gameMode = static_cast<int32_t>(c.mode);
    snapshot->stageId = FirstStage();
    snapshot->day = 7;
    snapshot->life = 10;  // a snapshot a battle could have written
    if (c.mode == GameMode::Endless) snapshot->waveIndex = DataManager::waveData()->dataList().at(0)->id();
    UserDataManager::SetIngameData(snapshot);
    ASSERT_TRUE(engine::SaveStore::Save("UserIngameData", *snapshot));
    user()->endlessModeTime = engine::DateTime::UnixEpoch();
    engine::SaveStore::DeleteKey("UserData");
    CommandManager::Push([] {});  // a lobby entry below

    StaticCanvasManager::ShowContinuePopup(c.mode);
    Settle();
    const std::string line = c.mode == GameMode::Endless ? textfmt::Format(T(1425), T(1259), 7) : std::string();
    if (!line.empty()) {
      EXPECT_TRUE(UiQuery::IsTextVisible(line));
    }
    ASSERT_TRUE(TapButton(c.resume ? 2 : 1).ok());
    Settle();
    EXPECT_EQ(CommandManager::GetLength(), 1);
    CommandManager::Clear();
    EXPECT_FALSE(popup()->isOpen());
    if (c.resume) {
      EXPECT_TRUE(Global::isContinue);
      EXPECT_EQ(home->calls, (std::vector<std::string>{c.launch}));
      EXPECT_TRUE(engine::SaveStore::HasKey("UserIngameData"));
      continue;
    }
    EXPECT_FALSE(engine::SaveStore::HasKey("UserIngameData"));
    EXPECT_EQ(user()->endlessModeTime > engine::DateTime::UnixEpoch(), c.repairStarts);
    EXPECT_EQ(engine::SaveStore::HasKey("UserData"), c.repairStarts);
  }
}

TEST_F(KitTest, EventTokenPopupReadsTheRemainingAdViewsWhenItOpens) {
  const int32_t cap = ConfigData::eventStageTokenAdCountMax;
  int refreshed = 0;
  UIItemEventStageToken::refresh = [&refreshed] { ++refreshed; };

  user()->dailyEventStageTokenAdViewCount = cap - 1;
  user()->eventStageToken = ConfigData::eventStageTokenMaxCount - 1;
  StaticCanvasManager::ShowEventTokenChargePopup();
  Settle();
  UIItemButton* b = popup()->button1.Get();
  EXPECT_EQ(b->txtPriceValue->text(), "1/1");
  EXPECT_EQ(b->txtPriceValue->color(), UIItemButton::PayableColor());
  ASSERT_TRUE(TapButton(1).ok());
  ASSERT_EQ(ads.asked, (std::vector<AdType>{AdType::EventStageToken}));
  EXPECT_TRUE(CommandManager::instance()->isLoading);
  ads.Finish(false);  // not earned: nothing changes
  EXPECT_FALSE(CommandManager::instance()->isLoading);
  EXPECT_EQ(ToastText(), T(1044));
  EXPECT_EQ(user()->dailyEventStageTokenAdViewCount, cap - 1);
  EXPECT_TRUE(popup()->isShow);

  // The spinner blocks taps until it has faded.
  EXPECT_EQ(TapButton(1).outcome, TapOutcome::Blocked);
  Settle();
  ASSERT_TRUE(TapButton(1).ok());
  ads.Finish(true);
  EXPECT_EQ(user()->dailyEventStageTokenAdViewCount, cap);
  EXPECT_EQ(user()->eventStageToken, ConfigData::eventStageTokenMaxCount);
  EXPECT_EQ(user()->adViewCount, 1);
  EXPECT_TRUE(engine::SaveStore::HasKey("UserData"));
  EXPECT_EQ(refreshed, 1);
  EXPECT_FALSE(popup()->isShow);
  EXPECT_EQ(CommandManager::GetLength(), 0);
  Settle();

  // At the cap: 0/1 in red, and a press only shows the toast.
  StaticCanvasManager::ShowEventTokenChargePopup();
  Settle();
  EXPECT_EQ(b->txtPriceValue->text(), "0/1");
  EXPECT_EQ(b->txtPriceValue->color(), UIItemButton::NotPayableColor());
  ASSERT_TRUE(TapButton(1).ok());
  EXPECT_EQ(ads.asked.size(), 2u);
  EXPECT_EQ(ToastText(), T(1115));
}

TEST_F(KitTest, QuestRefreshRunsItsActionOnlyForAnEarnedAd) {
  int refreshed = 0;
  StaticCanvasManager::ShowQuestRefreshPopup([&refreshed] { ++refreshed; });
  Settle();
  EXPECT_EQ(popup()->button1->txtPriceValue->text(), T(UIItemButton::kFreePriceTextId));
  ASSERT_TRUE(TapButton(1).ok());
  ads.Finish(false);
  EXPECT_EQ(refreshed, 0);
  EXPECT_EQ(ToastText(), T(1044));
  Settle();
  ASSERT_TRUE(TapButton(1).ok());
  EXPECT_EQ(ads.asked, (std::vector<AdType>{AdType::ResetQuest, AdType::ResetQuest}));
  ads.Finish(true);
  EXPECT_EQ(refreshed, 1);
  EXPECT_FALSE(popup()->isShow);
  EXPECT_EQ(CommandManager::GetLength(), 0);
}

TEST_F(KitTest, UnhandledKindsOpenNothing) {
  engine::LogCapture logs;
  StaticCanvasManager::ShowAllowNotiPopup(LocalNotiType::Tax);
  StaticCanvasManager::ShowFastStartPopup(StageReadyResult::Success, [] {});
  EXPECT_TRUE(logs.Contains("처리되지 않음 : Tax"));
  EXPECT_TRUE(logs.Contains("처리되지 않음 : Success"));
  EXPECT_FALSE(popup()->isShow);
  EXPECT_EQ(CommandManager::GetLength(), 0);

  // A handled kind turns its notification on and names it in the toast.
  Global::localNoti.fill(false);
  StaticCanvasManager::ShowAllowNotiPopup(LocalNotiType::Endless);
  Settle();
  ASSERT_TRUE(TapButton(1).ok());
  EXPECT_TRUE(Global::GetLocalNoti(LocalNotiType::Endless));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("LocalNoti5", 0), 1);
  EXPECT_EQ(ToastText(), textfmt::Format(T(1439), T(1345)));
}

TEST_F(KitTest, LackOfCurrencyClosesTheOpenPopupThenUnwindsToTheShop) {
  Global::currentSceneType = SceneType::Home;
  auto* lobby = engine::GameObject::Create("Lobby")->AddComponent<RecordingLobby>();
  user()->level = ConfigData::unlockLevelShop;
  std::vector<std::string> log;
  CommandManager::Push([&log] { log.push_back("lobby popup"); });
  StaticCanvasManager::ShowQuickCompleteUseGem(1298, 1299, 5, [] {});
  Settle();
  ASSERT_EQ(CommandManager::GetLength(), 2);

  StaticCanvasManager::MsgPurchaseFail(CurrencyType::Coin);
  EXPECT_EQ(lobby->uiState, 1);                  // the open popup closed through its close path
  EXPECT_EQ(CommandManager::GetLength(), 2);     // lobby entry + the new popup's own
  EXPECT_EQ(popup()->txtTitle->text(), textfmt::Format(T(1303), T(1176)));
  Settle();
  ASSERT_TRUE(TapButton(1).ok());
  EXPECT_EQ(CommandManager::GetLength(), 0);     // every back step taken
  EXPECT_EQ(log, (std::vector<std::string>{"lobby popup"}));
  EXPECT_EQ(lobby->coinShop, 0);
  engine::Engine::StepSeconds(0.25);  // the 0.2 s close motion, then 0.1 s of game time
  EXPECT_EQ(lobby->coinShop, 0);
  engine::Engine::StepSeconds(0.1);
  EXPECT_EQ(lobby->coinShop, 1);

  // Below the shop's unlock level only a toast shows; gems always toast.
  user()->level = ConfigData::unlockLevelShop - 1;
  StaticCanvasManager::MsgPurchaseFail(CurrencyType::Coin);
  EXPECT_EQ(ToastText(), T(1000));
  EXPECT_FALSE(popup()->isShow);
  StaticCanvasManager::MsgPurchaseFail(CurrencyType::Gem);
  EXPECT_EQ(ToastText(), T(1004));
}

TEST_F(KitTest, QuickCompletionPaysInGemsOnlyInTheLobby) {
  int done = 0;
  StaticCanvasManager::ShowQuickCompleteUseGem(1298, 1299, 5, [&done] { ++done; });
  EXPECT_FALSE(popup()->isShow);  // not in the lobby

  Global::currentSceneType = SceneType::Home;
  engine::GameObject::Create("Lobby")->AddComponent<RecordingLobby>();
  user()->SetGem(3);
  StaticCanvasManager::ShowQuickCompleteUseGem(1298, 1299, 5, [&done] { ++done; });
  Settle();
  EXPECT_EQ(popup()->button1->txtPriceValue->color(), UIItemButton::NotPayableColor());
  ASSERT_TRUE(TapButton(1).ok());
  EXPECT_EQ(done, 0);
  EXPECT_EQ(ToastText(), T(1004));
  user()->SetGem(8);
  ASSERT_TRUE(TapButton(1).ok());
  EXPECT_EQ(done, 1);
  EXPECT_EQ(user()->Gem(), 3);
  EXPECT_FALSE(popup()->isShow);
}

// The table keeps an English line break as backslash and n: a body formatted from it shows a real
// line break, never the two characters.
TEST_F(KitTest, FormattedBodiesBreakTheirLinesInEnglish) {
  ModuleText::ChangeCountry(Country::US);
  struct Case {
    const char* popup;
    std::function<void()> open;
  } cases[] = {
      {"fast start", [] { StaticCanvasManager::ShowFastStartPopup(StageReadyResult::Tile, [] {}); }},
      {"disassemble", [] { StaticCanvasManager::ShowDisassemblePopup(3, "iron", true, [] {}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.popup);
    c.open();
    Settle();
    ASSERT_TRUE(popup()->isShow);
    const std::string body = popup()->txtContent->text();
    EXPECT_EQ(body.find("\\n"), std::string::npos) << body;
    EXPECT_NE(body.find('\n'), std::string::npos) << body;
    PressBack();
    Settle();
  }
  ModuleText::ChangeCountry(Country::SC);
}
