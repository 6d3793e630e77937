// Stage selection over a booted lobby: the stage card's layout, shape and tap precedence, the
// carousel's snap and fling maths, the unlock routine, the start refusals and the description
// reveal.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/ui_query.h"
#include "game/collection_ui/block_cells.h"
#include "game/collection_ui/collection_popups.h"
#include "game/collection_ui/commander_card.h"
#include "game/data/config_data.h"
#include "game/data/rows.h"
#include "game/data/text_format.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/lobby/entry_popups.h"
#include "game/lobby/stage_card.h"
#include "game/lobby/stage_selection.h"
#include "game/player/user_entities.h"
#include "game/services/pelorin_reporter.h"
#include "game/shell_ui/popup_get_product.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/ui_kit/toast_popup.h"
#include "lobby/lobby_fixture.h"

namespace {

// Drives the stage selection popup in a booted lobby and checks the pure carousel and reveal
// functions and the card layout without one. Fixture tests set levels, unlock rows or decks first,
// then open the popup and step engine time so that routines and movement can finish before
// anything is read. Stage data flows into the cards and the info panel, while the carousel decides
// which stage the panel focuses. Refusals are seen through the shared toast's text, which has to
// be blanked before an action if an earlier message could be mistaken for its answer. Launches are
// seen through the analytics event.
std::string ToastText() {
  ToastPopup* toast = StaticCanvasManager::instance() ? StaticCanvasManager::instance()->toast.Get() : nullptr;
  return toast && toast->isShow && toast->txtDesc ? toast->txtDesc->text() : std::string();
}

// Blanks the label but leaves the toast showing, so a later empty ToastText() means that no new
// message was written. Unlike ToastText() it does not check the canvas manager for null, so call
// it only once the lobby is booted.
void ClearToast() {
  if (ToastPopup* toast = StaticCanvasManager::instance()->toast.Get(); toast && toast->txtDesc) toast->txtDesc->SetText("");
}

// Shared access to the popup, its carousel and the user's stages. The helpers look their objects
// up on each call and own nothing.
class StageSelectionTest : public LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    // The handler captures this fixture, so it must not outlive the test.
    PelorinReporter::onEvent += [this](const AnalyticsEvent& e) {
      if (e.name == PelorinReporter::kBattleStartEvent) starts.push_back(e.Param("battletype"));
    };
  }
  void TearDown() override {
    // Clear() drops the handler that holds this fixture before the base class tears down, so a
    // late event cannot reach a dead object.
    PelorinReporter::onEvent.Clear();
    LobbyTest::TearDown();
  }
  // One battle type for each battle start event, in order, so its length also counts the launches.
  std::vector<std::string> starts;
  PopupBattlefield* Popup() { return Lobby()->popupBattlefield.Get(); }
  UIStageSlider* Slider() { return Popup()->stageSlider.Get(); }
  UIItemStageInfo* Card(size_t i) { return Slider()->itemList[i].Get(); }
  // Takes an index from 0, while stage ids and lastPlayStageId count from 1: Stage(3) is the stage
  // with id 4.
  UserStageData* Stage(size_t i) { return User()->stageList[i].get(); }
  // Opens the popup and lets the unlock routine finish and the carousel settle.
  void Open(double settle = 3.0) {
    Lobby()->ShowPopupBattlefield();
    engine::Engine::StepSeconds(settle);
  }
  // Level 0 means locked. Stages before `first` keep their level, so set those separately, and do
  // it before Open() because the unlock routine runs on opening.
  void LockFrom(size_t first) {
    for (size_t i = first; i < User()->stageList.size(); ++i) Stage(i)->level = 0;
  }
};

TEST(StageSelectionMaths, SnapPointsNearestTiesAndTheReleaseProjection) {
  // Card i of n sits at i / (n - 1), so 2 of 5 gives 0.5. With one card that would be 0 / 0, hence
  // the special case and the NaN check.
  EXPECT_EQ(stageselect::SnapPoint(0, 1), 0.0f) << "a single card snaps to the start";
  EXPECT_FALSE(std::isnan(stageselect::SnapPoint(0, 1)));
  EXPECT_EQ(stageselect::SnapPoint(0, 5), 0.0f);
  EXPECT_EQ(stageselect::SnapPoint(2, 5), 0.5f);
  EXPECT_EQ(stageselect::SnapPoint(4, 5), 1.0f);

  const std::vector<float> points{0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
  // Positions outside 0 to 1 fall to the end cards. 0.125 and 0.375 lie exactly halfway between
  // two points, and both are exact in binary, so they prove that a tie goes to the lower index.
  struct Case {
    float at;
    int32_t nearest;
  } cases[] = {{-0.3f, 0}, {0.1f, 0}, {0.125f, 0}, {0.13f, 1}, {0.375f, 1}, {0.9f, 4}, {1.7f, 4}};
  for (const Case& c : cases) EXPECT_EQ(stageselect::FindNearest(c.at, points), c.nearest) << c.at;
  EXPECT_EQ(stageselect::FindNearest(0.5f, {}), 0) << "no points";

  // A fast leftward fling from card 1 lands three cards on: the release is projected past the
  // finger by twice the velocity times the deceleration rate over the content width.
  const float p = stageselect::ProjectRelease(0.25f, -6000.0f, 0.135f, 2160.0f);
  // Worked through: 2 * 6000 * 0.135 / 2160 = 0.75, so the release at 0.25 projects to 1.0, which
  // is card 4. A negative velocity moves the position forward.
  EXPECT_NEAR(p, 0.25f + 2.0f * 6000.0f * 0.135f / 2160.0f, 1e-6f);
  EXPECT_EQ(stageselect::FindNearest(p, points), 4);
  // A zero width would be a division by zero, so the position comes back unchanged.
  EXPECT_EQ(stageselect::ProjectRelease(0.4f, 100.0f, 0.135f, 0.0f), 0.4f) << "no content, no projection";
}

TEST(StageSelectionMaths, TheRevealInsertsItsColourTagsAroundTheCharacter) {
  // The last two hex digits are the alpha: 55 is about a third, 00 is fully transparent.
  const std::string faint = "<color=#634E3F55>", clear = "<color=#634E3F00>", end = "</color>";
  // The faint window covers the character at the position and the one before it. At 3 that is
  // "cd": "ab" is already plain, and "ef" stays in the string but transparent.
  EXPECT_EQ(stageselect::RevealFrame("abcdef", 3), "ab" + faint + "cd" + end + clear + "ef" + end);
  // At 0 there is no character before the position, so the window holds only "a".
  EXPECT_EQ(stageselect::RevealFrame("abcdef", 0), faint + "a" + end + clear + "bcdef" + end);
  EXPECT_EQ(stageselect::RevealFrame("abc", 5), "abc" + faint + end + clear + end) << "clamped at the length";
  // Positions count UTF-16 units: a three-byte character is one, a four-byte one two.
  EXPECT_EQ(stageselect::Utf16Length("方块"), 2);
  // One unit for "a" and a surrogate pair for the four-byte character make 3.
  EXPECT_EQ(stageselect::Utf16Length("a\xF0\x9F\x98\x80"), 3);
  // Cutting by bytes would split these three-byte characters. By units, position 2 leaves one
  // character plain, two faint and one hidden.
  EXPECT_EQ(stageselect::RevealFrame("方块要塞", 2), "方" + faint + "块要" + end + clear + "塞" + end);
  EXPECT_EQ(stageselect::RevealFrame("", 0), faint + end + clear + end);
}

TEST(StageCardLayout, BlockPlacesForOneToFourBlocks) {
  using V = engine::Vector2;
  // Indexed by block count minus one. Each row is symmetric about x = 0, and with three or four
  // blocks the inner ones sit 15 lower than the outer ones.
  const std::vector<std::vector<V>> expected{
      {{0, -45}}, {{-60, -45}, {60, -45}}, {{-90, -45}, {0, -60}, {90, -45}}, {{-135, -45}, {-45, -60}, {45, -60}, {135, -45}}};
  for (int32_t n = 1; n <= 4; ++n) {
    const auto places = UIItemStageInfo::BlockPositions(n);
    for (int32_t i = 0; i < n; ++i) {
      EXPECT_EQ(places[static_cast<size_t>(i)].x, expected[static_cast<size_t>(n - 1)][static_cast<size_t>(i)].x) << n << "/" << i;
      EXPECT_EQ(places[static_cast<size_t>(i)].y, expected[static_cast<size_t>(n - 1)][static_cast<size_t>(i)].y) << n << "/" << i;
    }
  }
}

TEST_F(StageSelectionTest, TheCardPlacesItsEnemyBlocksAndShapesByDistance) {
  BootLobby();
  Open();
  UIItemStageInfo* card = Card(0);
  const auto& decks = Stage(0)->infoData()->decks();
  int32_t enemies = 0;
  // A deck id of 0 or less is an empty slot and gets no block on the card.
  for (int32_t id : decks) enemies += id > 0 ? 1 : 0;
  EXPECT_EQ(card->blockCount, enemies);
  const auto places = UIItemStageInfo::BlockPositions(card->blockCount);
  for (int32_t i = 0; i < card->blockCount; ++i)
    EXPECT_EQ(card->rtBlockList[static_cast<size_t>(i)]->anchoredPosition().x, places[static_cast<size_t>(i)].x) << i;

  // SetShape: scale and colour by alpha, unlocked and locked.
  struct Case {
    bool locked;
    float alpha, scale, grey;
  } cases[] = {{false, 0.0f, 1.0f, 1.0f}, {false, 0.5f, 0.8f, 0.75f}, {false, 1.0f, 0.6f, 0.5f},
               {true, 0.0f, 1.0f, 0.3f},  {true, 0.5f, 0.8f, 0.3f},   {true, 1.0f, 0.6f, 0.3f}};
  UserStageData* stage = Stage(1);
  UIItemStageInfo* other = Card(1);
  for (const Case& c : cases) {
    stage->level = c.locked ? 0 : 1;
    // SetInfo() comes after the level change and before SetShape(), so the card has the new lock
    // state when it is coloured.
    other->SetInfo(stage);
    other->SetShape(c.alpha);
    EXPECT_NEAR(other->rtPivot->localScale().x, c.scale, 1e-5f) << c.locked << " " << c.alpha;
    EXPECT_NEAR(other->imgStage->color().r, c.grey, 1e-5f) << c.locked << " " << c.alpha;
    EXPECT_NEAR(other->imgGround->color().g, c.grey, 1e-5f);
    EXPECT_NEAR(other->getRewardGroup->alpha(), 1.0f - c.alpha, 1e-5f);
  }
}

TEST_F(StageSelectionTest, TheRewardBadgeHidesFromAQuarterAndComesBackCloser) {
  BootLobby();
  UserStageData* stage = Stage(0);
  // Level 3 with reward index 0 gives the stage a reward to claim, which the badge needs in order
  // to show.
  stage->level = 3;
  stage->rewardIndex = 0;
  ASSERT_NE(stage->currentRewardData(), nullptr);
  Open();
  UIItemStageInfo* card = Card(0);
  UIItemStageReward* badge = card->itemStageReward.Get();
  card->SetShape(0.0f);
  EXPECT_TRUE(badge->isVisible());
  // The limit itself already hides: 0.25 is out, 0.2 is in. Hiding takes a moment, hence the step
  // before the checks, while showing again is checked with no step.
  card->SetShape(0.25f);
  engine::Engine::StepSeconds(0.3);
  EXPECT_FALSE(badge->isVisible());
  EXPECT_FALSE(badge->goReward->activeSelf());
  card->SetShape(0.2f);
  EXPECT_TRUE(badge->isVisible());
  EXPECT_TRUE(badge->goReward->activeSelf());
  EXPECT_TRUE(badge->goLight->activeSelf()) << "claimable: it glows";
}

TEST_F(StageSelectionTest, ATapClaimsFirstThenExplainsALockThenMakesTheBlocksJump) {
  BootLobby();
  LockFrom(2);
  Stage(0)->level = 3;
  Stage(0)->rewardIndex = 0;
  Stage(1)->level = 1;
  Open();
  // Claimable: the claim, with the row and count read before it.
  UIItemStageInfo* card = Card(0);
  const RewardDataRow* row = Stage(0)->currentRewardData();
  // Claiming advances rewardIndex, so reading the row or the count after the tap would give the
  // next reward's.
  const int32_t count = Stage(0)->currentRewardCount();
  ASSERT_NE(row, nullptr);
  card->OnClick_Stage();
  PopupGetProduct* product = Lobby()->popupGetProduct.Get();
  EXPECT_TRUE(product->isShow());
  EXPECT_NE(product->txtRewardValue->text().find(std::to_string(count)), std::string::npos)
      << product->txtRewardValue->text() << " / " << count;
  EXPECT_EQ(Stage(0)->rewardIndex, 1) << "the claim moved the reward on";
  // Takes the product popup off the command stack, as the back key would, and the step lets it go
  // before the next card is tapped.
  CommandManager::Undo();
  engine::Engine::StepSeconds(0.5);

  // Locked: the unlock condition as a toast.
  ClearToast();
  Card(2)->OnClick_Stage();
  EXPECT_EQ(ToastText(), ConfigData::GetStageCondDesc(*Stage(2)->infoData()));

  // Unlocked, nothing to claim: the blocks jump.
  ClearToast();
  UIItemStageInfo* plain = Card(1);
  plain->OnClick_Stage();
  EXPECT_EQ(ToastText(), "");
  for (int32_t i = 0; i < plain->blockCount; ++i) EXPECT_TRUE(plain->jumpProcess[static_cast<size_t>(i)].IsRunning()) << i;

  // The badge with nothing to claim: toast 1253 with the level and name.
  plain->OnClick_Reward();
  EXPECT_EQ(ToastText(), textfmt::Format(ModuleText::Get(1253), 1, ModuleText::Get(Stage(1)->infoData()->name())));
}

TEST_F(StageSelectionTest, AnUnrevealedStageOnlyAnswersWithASound) {
  BootLobby();
  // Edits the loaded table row itself, before Open(), so that the card is filled from the changed
  // unlock type.
  auto* row = const_cast<StageDataRow*>(Stage(3)->infoData());
  row->stageUnlockType = StageUnlockType::Never;
  Open();
  UIItemStageInfo* card = Card(3);
  EXPECT_TRUE(card->isUnknown());
  EXPECT_TRUE(card->goUnknown->activeSelf());
  EXPECT_FALSE(card->goLock->activeSelf()) << "the unrevealed mark instead of the lock";
  ClearToast();
  card->OnClick_Stage();
  EXPECT_EQ(ToastText(), "");
  EXPECT_FALSE(Lobby()->popupGetProduct->isShow());
}

TEST_F(StageSelectionTest, TheStartIndexFollowsTheLastStageAndAFocusRequest) {
  BootLobby();
  // With every stage unlocked the unlock routine has nothing to do and cannot move the carousel
  // away from the start card.
  for (auto& s : User()->stageList) s->level = 1;
  // lastPlay is a stage id from 1, focus a card index from 0, and -1 means no request. Last stage
  // 4 opens card 3, no last stage opens card 0, focus 99 is held to the last card, 9, and focus 6
  // wins over last stage 3.
  struct Case {
    int32_t lastPlay, focus, expected;
  } cases[] = {{0, -1, 0}, {4, -1, 3}, {0, 99, 9}, {3, 6, 6}};
  for (const Case& c : cases) {
    User()->lastPlayStageId = c.lastPlay;
    if (c.focus >= 0)
      Lobby()->ShowPopupBattlefieldFocus(c.focus);
    else
      Lobby()->ShowPopupBattlefield();
    engine::Engine::StepSeconds(3.0);
    EXPECT_EQ(Slider()->currentItemIndex(), c.expected) << c.lastPlay << " " << c.focus;
    ASSERT_NE(Popup()->cachedData, nullptr);
    EXPECT_EQ(Popup()->cachedData->id, c.expected + 1);
    EXPECT_EQ(Popup()->targetFocusStage, -1) << "the request is spent";
    Popup()->OnClick_Close();
    engine::Engine::StepSeconds(0.5);
  }
}

TEST_F(StageSelectionTest, ArrowsFadeAtTheEndsAndStepFromTheCurrentCard) {
  BootLobby();
  for (auto& s : User()->stageList) s->level = 1;
  User()->lastPlayStageId = 1;
  Open();
  EXPECT_FALSE(Popup()->prevStageGroup->blocksRaycasts());
  EXPECT_TRUE(Popup()->nextStageGroup->blocksRaycasts());
  // Both taps step from the current card, which changes only when the carousel passes the
  // midpoint. Each therefore aims at card 1, and the second does not add another step.
  Popup()->OnClick_NextStage();
  Popup()->OnClick_NextStage();
  engine::Engine::StepSeconds(2.0);
  EXPECT_EQ(Slider()->currentItemIndex(), 1) << "two quick taps before the midpoint move one card";
  EXPECT_TRUE(Popup()->prevStageGroup->blocksRaycasts());
  // Move() takes a card index, not a number of steps.
  Slider()->Move(9);
  engine::Engine::StepSeconds(3.0);
  EXPECT_EQ(Slider()->currentItemIndex(), 9);
  EXPECT_FALSE(Popup()->nextStageGroup->blocksRaycasts());
  EXPECT_EQ(Popup()->cachedData, Stage(9));
}

TEST_F(StageSelectionTest, AOneStageCarouselSnapsToZero) {
  BootLobby();
  // Shrinks the list before opening, since the snap points are built from the number of stages.
  User()->stageList.resize(1);
  Open();
  ASSERT_EQ(Slider()->itemPoints.size(), 1u);
  EXPECT_EQ(Slider()->itemPoints[0], 0.0f);
  EXPECT_EQ(Slider()->currentItemIndex(), 0);
  // Ending a drag searches the snap points and Move(3) asks for a card that has no stage. Both
  // must still end at the single point, 0.
  Slider()->OnDrag_End();
  Slider()->Move(3);
  engine::Engine::StepSeconds(1.0);
  EXPECT_EQ(Slider()->targetPos, 0.0f);
  EXPECT_EQ(Popup()->cachedData, Stage(0));
  EXPECT_FALSE(Card(1)->gameObject()->activeSelf()) << "cards past the stages stay hidden";
}

TEST_F(StageSelectionTest, TheUnlockRoutineUnlocksClearedStagesInOrderAndKeepsTheLastPlayed) {
  BootLobby();
  LockFrom(1);
  // Stages 2 and 3 both become unlockable: stage 1 and stage 2's row is rewritten to need stage 1.
  Stage(0)->level = 4;
  auto* row3 = const_cast<StageDataRow*>(Stage(2)->infoData());
  row3->SetUnlockValue(1);
  // Stage 4 needs stage 1 too, but by player level: no unlock here.
  auto* row4 = const_cast<StageDataRow*>(Stage(3)->infoData());
  row4->SetUnlockValue(1);
  row4->stageUnlockType = StageUnlockType::UserLevel;
  // Recorded before opening so the check at the end can tell whether unlocking stages 2 and 3
  // overwrote it.
  User()->lastPlayStageId = 1;
  Lobby()->ShowPopupBattlefield();
  // The steps add up: at 0.1 s the routine is running, at 1.3 s stage 2 is unlocked, at 2.8 s the
  // carousel aims at stage 3, and by 4.8 s the routine is over. A change to the routine's timings
  // has to keep these moments in their phases.
  engine::Engine::StepSeconds(0.1);
  EXPECT_TRUE(Popup()->isUnlockRunning());
  // The info panel shows the required stage (stage 1) while the carousel moves to the unlocked one.
  const std::string shown = ModuleText::Get(Stage(0)->infoData()->name());
  EXPECT_EQ(Popup()->txtName->text(), shown);
  engine::Engine::StepSeconds(1.2);
  EXPECT_EQ(Stage(1)->level, 1) << "the first one unlocked";
  EXPECT_EQ(Stage(2)->level, 0) << "the second waits its turn";
  EXPECT_EQ(Slider()->targetPos, Slider()->itemPoints[1]);
  EXPECT_EQ(Popup()->txtName->text(), shown) << "the carousel's focus reports are only stored while the routine runs";
  engine::Engine::StepSeconds(1.5);
  EXPECT_EQ(Slider()->targetPos, Slider()->itemPoints[2]);
  engine::Engine::StepSeconds(2.0);
  EXPECT_EQ(Stage(2)->level, 1);
  EXPECT_EQ(Stage(3)->level, 0) << "only StageClear conditions unlock here";
  EXPECT_FALSE(Popup()->isUnlockRunning());
  EXPECT_EQ(User()->lastPlayStageId, 1) << "the stage last played stays recorded";
  ASSERT_NE(Popup()->cachedData, nullptr) << "the settle focuses a card";
  EXPECT_FALSE(Card(2)->goLock->activeSelf());
}

TEST_F(StageSelectionTest, NothingUnlocksWhileTheTutorialsEndIsDue) {
  BootLobby();
  LockFrom(1);
  Stage(0)->level = 4;
  // End is still to do and BattleField is done. Stage 1 has the same level as in the unlock test
  // above, so the tutorial state is what holds stage 2 back.
  UserDataManager::LoadTutorial()[static_cast<size_t>(TutorialType::End)] = 0;
  UserDataManager::LoadTutorial()[static_cast<size_t>(TutorialType::BattleField)] = 1;
  // The first unlock otherwise comes within 1.3 seconds, so 4 seconds is long enough to show that
  // none happens.
  Open(4.0);
  EXPECT_EQ(Stage(1)->level, 0);
  EXPECT_NE(Popup()->cachedData, nullptr);
}

TEST_F(StageSelectionTest, StartRefusesNoFocusALockedStageAndAnEmptyDeck) {
  BootLobby();
  LockFrom(1);
  Open();
  // During a drag no stage is focused.
  Slider()->OnDrag_Start();
  ClearToast();
  Popup()->OnClick_Start();
  EXPECT_EQ(ToastText(), ModuleText::Get(1188));
  // A locked stage.
  Popup()->SetInfo(Stage(1));
  ClearToast();
  Popup()->OnClick_Start();
  EXPECT_EQ(ToastText(), ModuleText::Get(1188));
  // An empty deck: the launcher's toast, and the popup stays open.
  Popup()->SetInfo(Stage(0));
  // Id 0 marks an empty slot. Stage 1 is unlocked, so only the deck can be the reason for this
  // refusal.
  for (int32_t& id : User()->currentDeck()) id = 0;
  ClearToast();
  Popup()->OnClick_Start();
  EXPECT_EQ(ToastText(), ModuleText::Get(1180));
  EXPECT_TRUE(Popup()->isShow());
  EXPECT_FALSE(StaticCanvasManager::ChangingNow());
}

TEST_F(StageSelectionTest, ADoubleTapOnStartLaunchesTheFocusedStageOnce) {
  BootLobby();
  Stage(1)->level = 2;
  // An id from 1, so the popup opens on card 1, which the next assertion confirms before the tap.
  User()->lastPlayStageId = 2;
  Open();
  ASSERT_EQ(Popup()->cachedData, Stage(1));
  // The second tap of a double tap lands in the same frame, before the curtain covers the button.
  ASSERT_TRUE(engine::ui::UiQuery::Tap("btnStart").ok());
  // Called directly with no engine step after the tap, so the launch already under way has to
  // refuse it.
  Popup()->OnClick_Start();
  EXPECT_EQ(starts, (std::vector<std::string>{"休闲模式"})) << "one launch";
  EXPECT_TRUE(Home()->isLaunching());
  EXPECT_EQ(Global::currentStage, Stage(1));
  EXPECT_EQ(Global::currentGameMode, GameMode::Stage);
  ASSERT_TRUE(RunUntilScene(SceneType::Ingame, 600));
}

TEST_F(StageSelectionTest, APresetSwitchRedrawsTheDeckAndTheDifficultyAtOnce) {
  BootLobby();
  UserData* u = User();
  // Preset 1 reads this deck, so the switch goes from the default deck to an empty one.
  u->deckList2 = {0, 0, 0, 0};
  Open();
  const std::string before = Popup()->txtDifficulty->text();
  Popup()->OnClick_Preset(1);
  EXPECT_EQ(u->currentDeckIndex, 1);
  for (auto& slot : Popup()->blockList) EXPECT_EQ(slot->cachedData, nullptr);
  // The expected name is worked out after the switch, from the new deck's power, so a label left
  // over from the old deck would fail.
  EXPECT_EQ(Popup()->txtDifficulty->text(),
            ModuleText::GetDifficultyName(Popup()->cachedData->GetDifficulty(u->GetCurrentDeckPower())));
  EXPECT_NE(Popup()->txtDifficulty->text(), before) << "an empty deck faces a harder stage";
  // The preset not in use is drawn in greyscale. A null material is the normal look of the
  // selected one.
  EXPECT_EQ(Popup()->imgPreset[0]->material(), Assets::GetMaterial(MaterialType::GrayscaleUIImage));
  EXPECT_EQ(Popup()->imgPreset[1]->material(), nullptr);
}

TEST_F(StageSelectionTest, ClosingTheCommanderCardRedrawsTheDeckUntilThePopupCloses) {
  BootLobby();
  Open();
  PopupCommanderInfo* card = CollectionPopups::instance()->popupCommanderInfo.Get();
  // Opening the stage popup installs this action on the shared commander card, which belongs to
  // CollectionPopups and outlives the stage popup's closing.
  ASSERT_TRUE(card->closeAction);
  // Changes the deck without telling the popup, so the slots can empty only through the close
  // action.
  User()->currentDeck() = {0, 0, 0, 0};
  card->closeAction();
  for (auto& slot : Popup()->blockList) EXPECT_EQ(slot->cachedData, nullptr);
  Popup()->OnClick_Close();
  EXPECT_FALSE(card->closeAction) << "cleared with the popup";
}

TEST_F(StageSelectionTest, DifficultyThresholdsAgainstTheDeckPower) {
  BootLobby();
  UserStageData* stage = Stage(0);
  const float power = stage->avgPower();
  // With zero power every deck power below would be 0 and the ratios would mean nothing.
  ASSERT_GT(power, 0.0f);
  struct Case {
    float ratio;  // stage power / deck power
    StageDifficulty expected;
  } cases[] = {{0.86f, StageDifficulty::Easy},   {0.89f, StageDifficulty::Normal}, {1.0f, StageDifficulty::Normal},
               {1.11f, StageDifficulty::Normal}, {1.14f, StageDifficulty::Hard}};
  // Dividing by the ratio gives the deck power that produces it: a stage of 100 at 0.86 faces a
  // deck of about 116 and is Easy. The cases bracket the limits, one between 0.86 and 0.89, the
  // other between 1.11 and 1.14.
  for (const Case& c : cases) EXPECT_EQ(stage->GetDifficulty(power / c.ratio), c.expected) << c.ratio;
  stage->level = 0;
  // Equal powers would be Normal, so None shows that the lock is decided before the ratio.
  EXPECT_EQ(stage->GetDifficulty(power), StageDifficulty::None) << "a locked stage";
}

TEST_F(StageSelectionTest, TheDescriptionRevealsAndEndsPlain) {
  BootLobby();
  Open(0.2);
  // By now the reveal has run out, and the label must equal the bare text with no tags left in it.
  engine::Engine::StepSeconds(3.0);
  const std::string desc = ModuleText::Get(Popup()->cachedData->infoData()->desc());
  EXPECT_EQ(Popup()->txtDesc->text(), desc);
  // Restarts the reveal and looks 0.05 seconds in, while a transparent tail still remains.
  Popup()->StartStageDescUpdate();
  engine::Engine::StepSeconds(0.05);
  EXPECT_NE(Popup()->txtDesc->text().find("<color=#634E3F00>"), std::string::npos);
}

}  // namespace
