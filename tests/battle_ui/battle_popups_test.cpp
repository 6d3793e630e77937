// The popups the battle opens over a running battle, driven through their buttons and the back
// key: the three ad offers (merge boost, time rewind, start farmer) and the pause popup.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle_ui/ad_battle_fixture.h"
#include "engine/input.h"
#include "engine/ui/ui_query.h"
#include "game/abilities/artifact_manager.h"
#include "game/battle/time_scale_manager.h"
#include "game/battle_ui/battle_popups.h"
#include "game/collection_ui/battle_cards.h"
#include "game/data/rows.h"
#include "game/player/user_data.h"
#include "game/units/block_actor.h"

namespace {

using engine::ui::UiQuery;

class BattlePopupsTest : public AdBattleTest {
 protected:
  void StartAtRest() {
    UseWaves({{}, {}, {}});
    StartBattle();
    ASSERT_TRUE(StepToRest());
  }
  static void Back() {
    engine::Input::PressKey(engine::KeyCode::Escape);
    engine::Engine::StepFrames(2);
  }
  static int32_t AdViews() { return UserDataManager::userData()->adViewCount; }
  static int32_t PlayerBlocks(int32_t id = -1) {
    int32_t n = 0;
    for (const BlockSystem::BlockActor* b : Blocks()->allBlocks)
      if (b->Team() == TeamType::Player && (id < 0 || b->ID() == id)) ++n;
    return n;
  }
  static bool Shown(const engine::GameObject* go) { return go && go->activeInHierarchy(); }
  static BattleOffers* Rules() { return BattleOffers::instance(); }

};

// One ad offer: how the battle's rules open it, its popup, its ad and what the reward changes.
struct Offer {
  const char* name;
  std::function<void()> open;
  std::function<engine::GameObject*()> popup;
  AdType ad;
  std::function<int32_t()> effect;  // a figure the reward raises
};

std::vector<Offer> Offers() {
  return {
      {"merge boost", [] {
         BattleOffers::instance()->ShowMergeBoostIcon();
         BattleOffers::instance()->OpenMergeBoost();
       },
       [] { return UIManager_Ingame::instance()->popupMergeBoost->gameObject(); }, AdType::MergeBoost,
       [] { return GameManager::instance()->blessCount(); }},
      {"time rewind", [] {
         BlockManager::instance()->deadBlockList.emplace_back(1, 1);
         BattleOffers::instance()->OfferTimeRewind();
       },
       [] { return UIManager_Ingame::instance()->popupTimeRewind->gameObject(); }, AdType::TimeRewind,
       [] { return static_cast<int32_t>(BlockManager::instance()->allBlocks.size()); }},
      {"start farmer", [] { BattleOffers::instance()->OfferStartFarmer(); },
       [] { return UIManager_Ingame::instance()->popupStartFarmer->gameObject(); }, AdType::StartFarmer,
       [] { return static_cast<int32_t>(BlockManager::instance()->allBlocks.size()); }},
  };
}

TEST_F(BattlePopupsTest, EachAdOfferStopsTheBattleAndRewardsOnlyAnEarnedAd) {
  StartAtRest();
  for (const Offer& o : Offers()) {
    SCOPED_TRACE(o.name);
    o.open();
    engine::Engine::StepSeconds(1.0);
    ASSERT_TRUE(Shown(o.popup()));
    EXPECT_EQ(TimeScaleManager::TimeScale(), 0.0f) << "battle time stops while the offer shows";
    // Declined: the toast, the offer stays, nothing granted or counted.
    ads.earn = false;
    const int32_t views = AdViews();
    const int32_t before = o.effect();
    EXPECT_EQ(UiQuery::Tap("btnViewAD").outcome, engine::ui::TapOutcome::Hit);
    ASSERT_FALSE(ads.asked.empty());
    EXPECT_EQ(ads.asked.back(), o.ad);
    EXPECT_EQ(Screen()->toastIds.back(), 1044);
    engine::Engine::StepSeconds(0.5);
    EXPECT_TRUE(Shown(o.popup()));
    EXPECT_EQ(o.effect(), before);
    EXPECT_EQ(AdViews(), views);
    // Earned: the reward, one more ad view, and the offer closes with battle time back.
    ads.earn = true;
    EXPECT_EQ(UiQuery::Tap("btnViewAD").outcome, engine::ui::TapOutcome::Hit);
    ASSERT_TRUE(StepUntil([&o] { return !Shown(o.popup()); }, 60 * 10));
    EXPECT_GT(o.effect(), before);
    EXPECT_EQ(AdViews(), views + 1);
    EXPECT_GT(TimeScaleManager::TimeScale(), 0.0f);
  }
}

TEST_F(BattlePopupsTest, TheMergeBoostGrantsTenChargesPlusTheStatueOnceAShowing) {
  SetBuilding(BuildingType::GoddessStatue, 3);
  StartAtRest();
  const int32_t statue = static_cast<int32_t>(UserDataManager::GetBuildingEffectValue(BuildingType::GoddessStatue));
  const int32_t n = PopupMergeBoost::ChargeCount();
  EXPECT_EQ(n, 10 + statue);
  // The icon opens it; the description promises the charges.
  Rules()->ShowMergeBoostIcon();
  engine::Engine::StepSeconds(1.0);
  EXPECT_EQ(UiQuery::Tap("objWarGoddess").outcome, engine::ui::TapOutcome::Hit);
  engine::Engine::StepSeconds(1.0);
  PopupMergeBoost* popup = Screen()->popupMergeBoost.Get();
  EXPECT_NE(popup->txtDesc->text().find(std::to_string(n)), std::string::npos) << popup->txtDesc->text();
  const int32_t bless = Game()->blessCount();
  UiQuery::Tap("btnViewAD");
  popup->WarBless();  // a second answer within the same showing
  EXPECT_EQ(Game()->blessCount(), bless + n);
  ASSERT_TRUE(StepUntil([popup] { return !popup->gameObject()->activeSelf(); }, 60 * 5));
  EXPECT_FALSE(Screen()->warGoddessIcon) << "the icon slides away";

  // Shown again, a tap on the backdrop dismisses it without a reward.
  Rules()->ShowMergeBoostIcon();
  Rules()->OpenMergeBoost();
  engine::Engine::StepSeconds(1.0);
  UiQuery::TapAt({5, 5});
  ASSERT_TRUE(StepUntil([popup] { return !popup->gameObject()->activeSelf(); }, 60 * 5));
  EXPECT_EQ(Game()->blessCount(), bless + n);
  EXPECT_GT(TimeScaleManager::TimeScale(), 0.0f);
}

TEST_F(BattlePopupsTest, TheTimeRewindRevivesTheDeadAndLeavesThePauseOnTheBackKey) {
  StartAtRest();
  for (int32_t i = 0; i < 3; ++i) Blocks()->deadBlockList.emplace_back(1, 2);
  const int32_t before = PlayerBlocks(1);
  PopupTimeRewind* popup = Screen()->popupTimeRewind.Get();
  Rules()->OfferTimeRewind();
  engine::Engine::StepFrames(3);
  Back();  // during the appearance the back key does nothing
  EXPECT_TRUE(popup->gameObject()->activeSelf());
  EXPECT_FALSE(Screen()->popupPause->isShow());
  EXPECT_NE(popup->txtDesc->text().find('3'), std::string::npos) << popup->txtDesc->text();
  engine::Engine::StepSeconds(1.0);
  UiQuery::Tap("btnViewAD");
  ASSERT_TRUE(StepUntil([popup] { return !popup->gameObject()->activeSelf(); }, 60 * 10));
  EXPECT_EQ(PlayerBlocks(1), before + 3);
  EXPECT_TRUE(Blocks()->deadBlockList.empty());
  EXPECT_GT(TimeScaleManager::TimeScale(), 0.0f);
  Back();
  engine::Engine::StepSeconds(0.5);
  EXPECT_TRUE(Screen()->popupPause->isShow()) << "the battle's own back-key entry stays";
  UiQuery::Tap("btnContinue");
  engine::Engine::StepSeconds(0.5);

  // Closed by its button, the offer revives nobody and the back key pauses again.
  Blocks()->deadBlockList.emplace_back(1, 2);
  Rules()->OfferTimeRewind();
  engine::Engine::StepSeconds(1.0);
  EXPECT_EQ(UiQuery::Tap("btnClose").outcome, engine::ui::TapOutcome::Hit);
  ASSERT_TRUE(StepUntil([popup] { return !popup->gameObject()->activeSelf(); }, 60 * 5));
  EXPECT_EQ(Blocks()->deadBlockList.size(), 1u);
  Back();
  engine::Engine::StepSeconds(0.5);
  EXPECT_TRUE(Screen()->popupPause->isShow());
}

TEST_F(BattlePopupsTest, TheStartFarmerPlacesALevelFourFarmerOnlyOnFreeLand) {
  StartAtRest();
  PopupStartFarmer* popup = Screen()->popupStartFarmer.Get();
  Rules()->ShowStartFarmerIcon();
  // Closed by its button: the icon stays and says so in its bubble.
  Rules()->OfferStartFarmer();
  engine::Engine::StepSeconds(1.0);
  // The offer says what the ad brings: the farmer and its level.
  const engine::ui::Text* desc = popup->rtDesc->gameObject()->GetComponentInChildren<engine::ui::Text>();
  ASSERT_NE(desc, nullptr);
  EXPECT_NE(desc->text().find(std::to_string(PopupStartFarmer::farmer_level)), std::string::npos) << desc->text();
  EXPECT_EQ(UiQuery::Tap("btnClose").outcome, engine::ui::TapOutcome::Hit);
  ASSERT_TRUE(StepUntil([popup] { return !popup->gameObject()->activeSelf(); }, 60 * 5));
  EXPECT_TRUE(Screen()->startFarmerIcon);
  EXPECT_TRUE(Shown(Screen()->rtfFloatingFarmer->Find("Bubble")->gameObject()));

  // With every owned tile taken the ad is not even asked for.
  std::vector<BlockSystem::BlockActor*> filler;
  while (TileBase* t = Board()->GetRandomEmptyTile()) filler.push_back(PlaceOwn(t->indexX, t->indexY));
  EXPECT_EQ(UiQuery::Tap("rtfFloatingFarmer").outcome, engine::ui::TapOutcome::Hit);
  engine::Engine::StepSeconds(1.0);
  const size_t asked = ads.asked.size();
  UiQuery::Tap("btnViewAD");
  EXPECT_EQ(ads.asked.size(), asked);
  EXPECT_EQ(Screen()->toastIds.back(), 1001);
  EXPECT_EQ(PlayerBlocks(PopupStartFarmer::farmer_block_id), 0);

  // One tile freed: the farmer goes there, and the icon goes away.
  TileBase* freed = filler.back()->Tile();
  filler.back()->RemoveBlock();
  engine::Engine::StepFrames(2);
  UiQuery::Tap("btnViewAD");
  ASSERT_TRUE(StepUntil([popup] { return !popup->gameObject()->activeSelf(); }, 60 * 5));
  ASSERT_NE(freed->Block(), nullptr);
  EXPECT_EQ(freed->Block()->ID(), PopupStartFarmer::farmer_block_id);
  EXPECT_EQ(freed->Block()->Level(), PopupStartFarmer::farmer_level);
  EXPECT_FALSE(Screen()->startFarmerIcon);
}

TEST_F(BattlePopupsTest, ThePauseShowsGiveUpOnlyOnceTheTutorialIsDone) {
  StartAtRest();
  struct Case {
    bool tutorialDue;
    bool giveUp;
    float resumeX;
  };
  for (const Case c : {Case{true, false, 0.0f}, Case{false, true, -125.0f}}) {
    SCOPED_TRACE(c.tutorialDue);
    UserDataManager::LoadTutorial()[static_cast<size_t>(TutorialType::End)] = c.tutorialDue ? 0 : 1;
    EXPECT_EQ(UiQuery::Tap("goPause").outcome, engine::ui::TapOutcome::Hit);
    engine::Engine::StepSeconds(0.5);
    PopupPause* pause = Screen()->popupPause.Get();
    ASSERT_TRUE(pause->isShow());
    EXPECT_EQ(pause->goGiveUp->activeSelf(), c.giveUp);
    EXPECT_FLOAT_EQ(pause->rtResume->anchoredPosition().x, c.resumeX);
    Back();  // the back key closes it like the continue button
    engine::Engine::StepSeconds(0.5);
    EXPECT_FALSE(pause->isShow());
    EXPECT_GT(TimeScaleManager::TimeScale(), 0.0f);
  }
}

// Artifacts found by a skill: each popup's OK takes its artifact, one popup after the other with
// battle time stopped; without a popup to show the artifact is taken at once.
TEST_F(BattlePopupsTest, EachArtifactPopupsOkTakesItsArtifactInTurn) {
  StartAtRest();
  std::vector<const ArtifactDataRow*> rows;
  for (const ArtifactDataRow* r : DataManager::artifactData()->dataList())
    if (r && rows.size() < 3) rows.push_back(r);
  ASSERT_EQ(rows.size(), 3u);
  ArtifactManager* artifacts = ArtifactManager::instance();
  const std::vector<int32_t> start = artifacts->ArtifactIdList();
  auto gained = [&] {
    std::vector<int32_t> now = artifacts->ArtifactIdList();
    now.erase(now.begin(), now.begin() + static_cast<std::ptrdiff_t>(start.size()));
    return now;
  };
  const engine::Vector3 at = Board()->Item(2, 0)->position();
  Rules()->FoundArtifact(at, rows[0]);
  Rules()->FoundArtifact(at, rows[1]);
  std::vector<int32_t> expected;
  for (const ArtifactDataRow* row : {rows[0], rows[1]}) {
    // Its OK shows once the popup has appeared.
    ASSERT_TRUE(StepUntil(
        [] {
          const engine::GameObject* ok = UiQuery::Resolve("btnOk");
          return Screen()->popupArtifact->isShow() && ok && UiQuery::IsVisible(ok);
        },
        60 * 5));
    EXPECT_EQ(TimeScaleManager::TimeScale(), 0.0f);
    EXPECT_EQ(gained(), expected) << "nothing is taken before OK";
    EXPECT_EQ(UiQuery::Tap("btnOk").outcome, engine::ui::TapOutcome::Hit);
    expected.push_back(row->id());
    EXPECT_EQ(gained(), expected);
    engine::Engine::StepSeconds(1.0);
  }
  EXPECT_FALSE(Screen()->popupArtifact->isShow());
  EXPECT_GT(TimeScaleManager::TimeScale(), 0.0f);

  PopupArtifact* popup = Screen()->popupArtifact;
  Screen()->popupArtifact = nullptr;
  Rules()->FoundArtifact(at, rows[2]);
  engine::Engine::StepFrames(2);
  Screen()->popupArtifact = popup;
  expected.push_back(rows[2]->id());
  EXPECT_EQ(gained(), expected);
}

}  // namespace

namespace {

// A double tap on a closing offer, on its close button or on its earned ad, still lets the offer
// close, gives the battle its time back and grants the reward once.
TEST_F(BattlePopupsTest, ADoubleTapOnAClosingOfferClosesItAndRewardsOnce) {
  StartAtRest();
  for (const char* button : {"btnClose", "btnViewAD"}) {
    for (const Offer& o : Offers()) {
      SCOPED_TRACE(std::string(o.name) + " " + button);
      o.open();
      engine::Engine::StepSeconds(1.0);
      ASSERT_TRUE(Shown(o.popup()));
      engine::GameObject* target = nullptr;
      for (engine::GameObject* b : UiQuery::FindAllByName(button))
        if (b->activeInHierarchy() && b->transform()->IsChildOf(o.popup()->transform())) target = b;
      if (!target) {  // the merge boost closes by its backdrop
        UiQuery::TapAt({5, 5});
        ASSERT_TRUE(StepUntil([&o] { return !Shown(o.popup()); }, 60 * 3));
        continue;
      }
      ads.earn = true;
      const int32_t views = AdViews();
      UiQuery::Tap(target);
      engine::Engine::StepFrames(2);
      UiQuery::Tap(target);
      EXPECT_TRUE(StepUntil([&o] { return !Shown(o.popup()); }, 60 * 3));
      EXPECT_GT(TimeScaleManager::TimeScale(), 0.0f);
      EXPECT_EQ(AdViews(), views + (std::string(button) == "btnViewAD" ? 1 : 0)) << "one ad, one reward";
    }
  }
}

}  // namespace
