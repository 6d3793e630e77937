// The town page over a fake server clock: idle payouts (hours away, the cap, the bonus offer,
// the fly-in), citizen rewards and when they are offered, selection by taps, the buildings' looks
// in the scene, and the faults the page guards against.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/input.h"
#include "game/data/rows.h"
#include "game/data/text_format.h"
#include "game/economy_ui/lobby_popups.h"
#include "game/lobby/entry_popups.h"
#include "game/player/user_data.h"
#include "game/shell_ui/ui_item_currency.h"
#include "game/ui_kit/item_resource_frag.h"
#include "game/ui_kit/ui_number_text.h"
#include "lobby/town_fixture.h"

namespace {

using B = BuildingType;

class TownPageTest : public TownFixture {
 protected:
  // Builds a building to level 1 now (its idle timer starts with it).
  static void BuildNow(B t) {
    Building(t)->isBuildProcess = true;
    Building(t)->upgradeCompleteTime = Infra::serverTime();
    ASSERT_TRUE(UserDataManager::BuildingLevelUp(static_cast<int32_t>(t)));
    Page()->UpdateAllBuildingHud();
  }
  static int32_t Flying() {
    engine::Engine::StepFrames(6);
    int32_t n = 0;
    for (ItemResourceFrag* f : engine::FindObjectsOfType<ItemResourceFrag>())
      if (f->gameObject()->activeInHierarchy()) ++n;
    return n;
  }
  static void LetFragmentsLand() { engine::Engine::StepSeconds(3.0); }
};

TEST_F(TownPageTest, TaxOfficePaysForTheHoursAwayUpToItsCapWithAFlyIn) {
  BuildNow(B::TaxOffice);  // 200 coins filling in 14400 s
  LetFragmentsLand();
  const int32_t start = User()->Coin();
  // An hour: below a third of the fill time, it pays at once.
  Advance(3600);
  engine::AudioLog::Clear();
  Unsave();
  Page()->CollectIdleReward(B::TaxOffice, {10, 20, 0});
  EXPECT_EQ(User()->Coin(), start + 50);
  EXPECT_FALSE(Lobby()->popupIdleRewardBonus->isShow());
  EXPECT_EQ(engine::AudioLog::CountOf("sfx_tax_office"), 1);
  EXPECT_TRUE(Saved());
  EXPECT_EQ(Flying(), 7) << "lerp(3, 20, 50 / 200)";
  LetFragmentsLand();
  EXPECT_EQ(Lobby()->currency->coin->currentNumber(), User()->Coin()) << "the counter shows the profile's coins";

  // Two hours more: from a third on, the bonus offer opens and pays nothing yet.
  Advance(7200);
  Page()->CollectIdleReward(B::TaxOffice, {10, 20, 0});
  PopupIdleRewardBonus* bonus = Lobby()->popupIdleRewardBonus.Get();
  ASSERT_TRUE(bonus->isShow());
  EXPECT_EQ(User()->Coin(), start + 50);
  // Closed by the back key without its ad: the plain amount, flown in from the bubble.
  engine::Engine::StepSeconds(1.0);  // past its show sequence
  engine::AudioLog::Clear();
  engine::Input::PressKey(engine::KeyCode::Escape);
  engine::Engine::StepFrames(2);
  EXPECT_FALSE(bonus->isShow());
  EXPECT_EQ(User()->Coin(), start + 150);
  EXPECT_EQ(engine::AudioLog::CountOf("sfx_tax_office"), 0) << "the bonus path has no tax-office sound";
  EXPECT_EQ(Flying(), 11) << "lerp(3, 20, 100 / 200)";
  LetFragmentsLand();

  // Ten hours: the cap.
  Advance(36000);
  Page()->CollectIdleReward(CurrencyType::Coin, {0, 0, 0});
  EXPECT_EQ(User()->Coin(), start + 350);
  EXPECT_EQ(Flying(), 20);
}

TEST_F(TownPageTest, BonusOfferPaysOnceWhetherClosedByItsButtonOrTakenWithItsAd) {
  BuildNow(B::TaxOffice);  // 200 coins filling in 14400 s
  LetFragmentsLand();
  HudBuilding* hud = Hud(B::TaxOffice);
  PopupIdleRewardBonus* bonus = Lobby()->popupIdleRewardBonus.Get();
  const int32_t start = User()->Coin();
  // A third of the fill: the bubble shows and its tap opens the offer; the close button pays.
  Advance(4800);
  hud->UpdateSpeech();
  ASSERT_TRUE(hud->goSpeech->activeSelf());
  EXPECT_EQ(Tap("btnCollectTaxOffice"), engine::ui::TapOutcome::Hit);
  ASSERT_TRUE(bonus->isShow());
  EXPECT_EQ(User()->Coin(), start);
  engine::Engine::StepSeconds(1.0);
  EXPECT_EQ(Tap("btnIdleClose"), engine::ui::TapOutcome::Hit);
  EXPECT_FALSE(bonus->isShow());
  EXPECT_EQ(User()->Coin(), start + 67);
  EXPECT_FALSE(hud->goSpeech->activeSelf()) << "emptied";
  LetFragmentsLand();

  // The ad triples the waiting coins; closing afterwards grants nothing more.
  Advance(7200);
  Page()->CollectIdleReward(B::TaxOffice, {});
  ASSERT_TRUE(bonus->isShow());
  engine::Engine::StepSeconds(1.0);
  ads.answers = {true};
  EXPECT_EQ(Tap("btnIdleAd"), engine::ui::TapOutcome::Hit);
  EXPECT_EQ(User()->Coin(), start + 67 + 300);
  engine::Engine::StepSeconds(1.1);
  EXPECT_FALSE(hud->goSpeech->activeSelf()) << "emptied";
  engine::Engine::StepSeconds(2.0);
  EXPECT_EQ(Tap("btnIdleOk"), engine::ui::TapOutcome::Hit);
  EXPECT_FALSE(bonus->isShow());
  EXPECT_EQ(User()->Coin(), start + 67 + 300);
}

TEST_F(TownPageTest, GemMineBubbleShowsOnlyWhenFullAndPaysWithAFlyIn) {
  Building(B::Castle)->level = 2;
  BuildNow(B::GemMine);  // 5 gems filling in 28800 s
  HudBuilding* hud = Hud(B::GemMine);
  Advance(28799);
  hud->UpdateSpeech();
  EXPECT_FALSE(hud->goSpeech->activeSelf());
  Advance(1);
  hud->UpdateSpeech();
  EXPECT_TRUE(hud->goSpeech->activeSelf());
  const int32_t gems = User()->Gem();
  EXPECT_EQ(Tap("btnCollectGemMine"), engine::ui::TapOutcome::Hit);
  EXPECT_EQ(User()->Gem(), gems + 5);
  EXPECT_EQ(Flying(), 10);
  EXPECT_FALSE(hud->goSpeech->activeSelf()) << "emptied";
}

TEST_F(TownPageTest, IdleIncomeIsRefusedWhileTheClockIsNotSynced) {
  BuildNow(B::TaxOffice);
  Advance(3600);
  Infra::ResetClock();
  const int32_t coins = User()->Coin();
  Page()->CollectIdleReward(B::TaxOffice, {});
  Page()->CollectIdleReward(B::GemMine, {});
  EXPECT_EQ(User()->Coin(), coins);
  EXPECT_EQ(Toast(), ModuleText::Get(1162));
}

TEST_F(TownPageTest, CitizenRewardsPayMoveTheNextOneAndRefreshTheirBuilding) {
  TownManager* town = TownManager::instance();
  HudCitizen* bubble = Page()->hudCitizen.Get();
  ASSERT_GT(town->citizenCount, 0);
  User()->citizenRewardIndex = 0;
  ASSERT_TRUE(town->MakeCitizenReward(town->citizenList[0].Get()));
  EXPECT_EQ(bubble->rewardType, CurrencyType::Gem);
  EXPECT_EQ(bubble->rewardValue, 1);
  const int32_t gems = User()->Gem();
  EXPECT_EQ(Tap("btnCitizenReward"), engine::ui::TapOutcome::Hit);
  EXPECT_EQ(User()->Gem(), gems + 1);
  EXPECT_EQ(User()->citizenRewardIndex, 1);
  EXPECT_NEAR(User()->nextCitizenRewardTime.SecondsSince(Infra::serverTime()), 300, 0.5);
  EXPECT_FALSE(bubble->isShowing());
  EXPECT_EQ(Flying(), 1) << "a gem reward flies one fragment";
  LetFragmentsLand();

  // No tax office: no coin offer.
  EXPECT_FALSE(town->MakeCitizenReward(town->citizenList[0].Get()));
  EXPECT_FALSE(bubble->isShowing());

  // A coin reward refreshes the tax office's element (its bubble, here), not the castle's.
  BuildNow(B::TaxOffice);
  Advance(7200);
  Hud(B::TaxOffice)->ShowSpeech(false);
  ASSERT_TRUE(town->MakeCitizenReward(town->citizenList[1].Get()));
  EXPECT_EQ(bubble->rewardType, CurrencyType::Coin);
  EXPECT_EQ(bubble->rewardValue, 10) << "200 x 0.05";
  const int32_t coins = User()->Coin();
  bubble->OnClick_Speech();
  EXPECT_EQ(User()->Coin(), coins + 10);
  EXPECT_EQ(Flying(), 2) << "a coin reward flies two fragments";
  EXPECT_TRUE(Hud(B::TaxOffice)->goSpeech->activeSelf());
}

TEST_F(TownPageTest, CitizenRewardIsOfferedOnlyOnceDueAndNeverBeforeTheTutorialsEnd) {
  TownManager* town = TownManager::instance();
  HudCitizen* bubble = Page()->hudCitizen.Get();
  // Not due yet.
  User()->nextCitizenRewardTime = Infra::serverTime().AddSeconds(60);
  town->Init();
  EXPECT_FALSE(town->isCitizenRewardWaiting());
  // Due: after 5 to 15 s a citizen carries the bubble (a gem: the fifth reward).
  User()->citizenRewardIndex = 5;
  User()->nextCitizenRewardTime = Infra::serverTime().AddSeconds(-1);
  town->Init();
  EXPECT_TRUE(town->isCitizenRewardWaiting());
  engine::Engine::StepSeconds(15.5);
  EXPECT_FALSE(town->isCitizenRewardWaiting());
  EXPECT_TRUE(bubble->isShowing()) << User()->citizenRewardIndex << " " << town->citizenCount;
  bubble->Hide();
  // The opening tutorials still due: never.
  UserDataManager::LoadTutorial()[static_cast<size_t>(TutorialType::End)] = 0;
  town->Init();
  engine::Engine::StepSeconds(16);
  EXPECT_FALSE(bubble->isShowing());
  UserDataManager::LoadTutorial()[static_cast<size_t>(TutorialType::End)] = 1;
  // No citizens: no draw and no routine.
  auto citizens = town->citizenList;
  town->citizenList.clear();
  town->Init();
  EXPECT_EQ(town->citizenCount, 0);
  EXPECT_FALSE(town->isCitizenRewardWaiting());
  engine::Engine::StepSeconds(16);
  EXPECT_FALSE(bubble->isShowing());
  town->citizenList = citizens;
}

TEST_F(TownPageTest, TapsSelectDeselectMoveTheSelectionAndCompleteAFinishedUpgrade) {
  PanelTown* page = Page();
  EXPECT_EQ(Tap("hudInn"), engine::ui::TapOutcome::Hit);
  EXPECT_EQ(page->selectedBuildingData(), Building(B::Inn));
  EXPECT_TRUE(Menu()->isOpen());
  EXPECT_TRUE(Hud(B::Inn)->goCursor->activeSelf());
  EXPECT_EQ(World(B::Inn)->sprTile->sprite().name(), "Tile/town_empty_01");
  engine::Engine::StepSeconds(0.5);
  EXPECT_EQ(Tap("hudCastle"), engine::ui::TapOutcome::Hit);
  EXPECT_EQ(page->selectedBuildingData(), Building(B::Castle));
  EXPECT_FALSE(Hud(B::Inn)->goCursor->activeSelf());
  EXPECT_EQ(World(B::Inn)->sprTile->sprite().name(), "Tile/town_empty_00");
  engine::Engine::StepSeconds(0.5);
  EXPECT_EQ(Tap("hudCastle"), engine::ui::TapOutcome::Hit);
  EXPECT_EQ(page->selectedBuildingData(), nullptr) << "the selected building again deselects";
  engine::Engine::StepSeconds(0.5);
  EXPECT_FALSE(Menu()->isOpen());
  Tap("hudInn");
  engine::Engine::StepSeconds(0.5);
  page->OnClick_Empty();
  EXPECT_EQ(page->selectedBuildingData(), nullptr);
  engine::Engine::StepSeconds(0.5);

  // A finished upgrade completes with a tap and opens the ceremony without selecting.
  Building(B::Inn)->isBuildProcess = true;
  Building(B::Inn)->upgradeCompleteTime = Infra::serverTime().AddSeconds(-1);
  Unsave();
  Hud(B::Inn)->OnClick();
  EXPECT_EQ(Building(B::Inn)->level, 1);
  EXPECT_EQ(page->selectedBuildingData(), nullptr);
  EXPECT_TRUE(Lobby()->popupBuildingLevelUp->isShow());
  EXPECT_TRUE(Saved());
  EXPECT_EQ(Hud(B::Inn)->state, BuildingState::None);
}

TEST_F(TownPageTest, BuildingsShowTheirStateAndLevelInTheScene) {
  // An unbuilt, affordable building: icon lit, tile light and arrow.
  User()->SetCoin(100000);
  Hud(B::TaxOffice)->UpdateInfo();
  TownBuilding* tax = World(B::TaxOffice);
  EXPECT_TRUE(tax->goIcon->activeSelf());
  EXPECT_EQ(tax->sprIcon->sprite().name(), "Town/town_icon_taxoffice_on");
  EXPECT_TRUE(tax->goTileLight->activeSelf());
  EXPECT_TRUE(tax->goArrow->activeSelf());
  EXPECT_FALSE(tax->goLevelGroup->activeSelf());
  EXPECT_EQ(tax->sprBuilding->sprite().name(), "Town/town_build_00");
  // Upgrading: no arrow, workers, the construction sprite.
  Building(B::TaxOffice)->isBuildProcess = true;
  Building(B::TaxOffice)->upgradeCompleteTime = Infra::serverTime().AddSeconds(30);
  Hud(B::TaxOffice)->UpdateInfo();
  EXPECT_FALSE(tax->goArrow->activeSelf());
  EXPECT_TRUE(tax->goWorkers->activeSelf());
  EXPECT_EQ(tax->sprBuilding->sprite().name(), "Town/town_build_01");
  EXPECT_TRUE(Hud(B::TaxOffice)->buildProgress->gameObject()->activeSelf());
  // Time over: the completion light, on its own once the time runs out.
  Advance(31);
  engine::Engine::StepFrames(2);
  EXPECT_EQ(Hud(B::TaxOffice)->state, BuildingState::BuildComplete);
  EXPECT_TRUE(tax->goLight->activeSelf());
  EXPECT_EQ(tax->sprBuilding->sprite().name(), "Town/town_build_02");
  EXPECT_FALSE(Hud(B::TaxOffice)->buildProgress->gameObject()->activeSelf());
  // Built at level 12 of 15: the tier model of its level row instead of the construction sprite,
  // two white digits.
  Building(B::TaxOffice)->isBuildProcess = false;
  Building(B::TaxOffice)->level = 12;
  Hud(B::TaxOffice)->UpdateInfo();
  TownBuildingLevel* tiers = tax->buildingLevel.Get();
  ASSERT_NE(tiers, nullptr);
  const int32_t tier = Building(B::TaxOffice)->levelData()->tier();
  EXPECT_FALSE(tax->sprBuilding->gameObject()->activeSelf());
  ASSERT_NE(tiers->Tier(tier), nullptr);
  EXPECT_EQ(tiers->currentBuilding.Get(), tiers->Tier(tier));
  for (int32_t t = 1; t <= 3; ++t) EXPECT_EQ(tiers->Tier(t)->activeSelf(), t == tier) << t;
  // Its copy for a popup: one UI image per sprite of the model.
  engine::GameObject* copy = tiers->GetUICurrentBuilding(tier);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->transform()->childCount(), tier == 3 ? 3 : tier == 2 ? 2 : 1);
  engine::Object::DestroyImmediate(copy);
  // A lower level switches the model; a finished upgrade shows the construction light instead.
  Building(B::TaxOffice)->level = 1;
  Hud(B::TaxOffice)->UpdateInfo();
  EXPECT_EQ(tiers->currentBuilding.Get(), tiers->Tier(1));
  EXPECT_FALSE(tiers->Tier(tier)->activeSelf());
  Building(B::TaxOffice)->isBuildProcess = true;
  Building(B::TaxOffice)->upgradeCompleteTime = Infra::serverTime();
  Hud(B::TaxOffice)->UpdateInfo();
  EXPECT_FALSE(tiers->Tier(1)->activeSelf());
  EXPECT_TRUE(tax->sprBuilding->gameObject()->activeSelf());
  Building(B::TaxOffice)->isBuildProcess = false;
  Building(B::TaxOffice)->level = 12;
  Hud(B::TaxOffice)->UpdateInfo();
  EXPECT_TRUE(tax->goLevelGroup->activeSelf());
  EXPECT_TRUE(tax->sprNum10->gameObject()->activeSelf());
  EXPECT_EQ(tax->sprNum1->sprite().name(), "UI/NumberText/ui_text_num2_2");
  EXPECT_EQ(tax->sprNum10->sprite().name(), "UI/NumberText/ui_text_num2_1");
  EXPECT_EQ(tax->sprFlag->sprite().name(), "Town/town_flag_01");
  // The top level: the yellow flag.
  Building(B::TaxOffice)->level = 15;
  Hud(B::TaxOffice)->UpdateInfo();
  EXPECT_EQ(tax->sprFlag->sprite().name(), "Town/town_flag_02");
  EXPECT_EQ(tax->sprNum1->color(), engine::Color::FromBytes(255, 225, 57, 255));
  // The castle draws its own sprite by level.
  Building(B::Castle)->level = 5;
  Hud(B::Castle)->UpdateInfo();
  EXPECT_EQ(World(B::Castle)->sprBuilding->sprite().name(), "Town/town_castle_01");
  // Rows: the castle on row 0 of a normal screen, the barracks on row 2.
  EXPECT_NEAR(World(B::Castle)->trnBody->localPosition().y, 1.55f, 1e-5f);
  EXPECT_NEAR(World(B::Barracks)->trnBody->localPosition().y, -1.8f, 1e-5f);
  EXPECT_NEAR(World(B::Barracks)->trnBody->localPosition().z, -0.018f, 1e-6f);
}

TEST_F(TownPageTest, BadIdsTiersAndShortElementListsLogAndGiveNothing) {
  TownManager* town = TownManager::instance();
  EXPECT_EQ(town->GetBuilding(99), nullptr);
  EXPECT_EQ(town->GetBuilding(0), nullptr);
  EXPECT_EQ(Page()->GetHudBuilding(99), nullptr);

  // A tier number outside the tier models changes nothing and copies nothing.
  engine::GameObject* go = engine::GameObject::Create("Tiers");
  auto* tiers = go->AddComponent<TownBuildingLevel>();
  engine::GameObject* tier1 = engine::GameObject::Create("tier1", go->transform());
  tier1->AddComponent<engine::SpriteRenderer>()->SetSprite(Assets::GetSprite("Town/town_castle_00"));
  tiers->goTierArr.emplace_back(tier1);
  UserBuildingData castle = *Building(B::Castle);
  castle.level = 11;  // a row of tier 3
  tiers->SetBuilding(&castle);
  EXPECT_EQ(tiers->currentBuilding.Get(), nullptr);
  EXPECT_EQ(tiers->GetUICurrentBuilding(3), nullptr);
  EXPECT_EQ(tiers->GetUICurrentBuilding(0), nullptr);
  engine::GameObject* copy = tiers->GetUICurrentBuilding(1);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->transform()->childCount(), 1);
  engine::Object::Destroy(copy);

  // A page with fewer elements than buildings fills what it has, each element with its own
  // building even when the saved list is out of order, repeats an id or names one the town lacks.
  auto& list = User()->buildingList;
  std::swap(list[0], list[2]);  // the inn first
  list.push_back(std::make_shared<UserBuildingData>(*list[1]));  // the goddess statue again
  auto stray = std::make_shared<UserBuildingData>(*list[1]);
  stray->id = 99;
  list.insert(list.begin(), stray);
  engine::GameObject* pageGo = engine::ui::CreateUIObject("ShortPage", Page()->transform()->parent());
  auto* page = pageGo->AddComponent<PanelTown>();
  for (const char* name : {"hudCastle", "hudGoddessStatue", "hudInn"})
    page->hudList.emplace_back(engine::ui::CreateUIObject(name, pageGo->transform())->AddComponent<HudBuilding>());
  page->Init();
  EXPECT_EQ(page->hudDic.size(), 3u);
  EXPECT_EQ(page->buildingIdList, (std::vector<int32_t>{3, 2, 1}));
  EXPECT_EQ(page->hudDic[1]->gameObject()->name(), "hudCastle");
  EXPECT_EQ(page->hudDic[3]->gameObject()->name(), "hudInn");
  EXPECT_EQ(page->hudDic[3]->cachedData->id, 3);
  EXPECT_EQ(page->hudDic[2]->cachedData, list[2].get()) << "the first goddess statue";
}

TEST_F(TownPageTest, AnUpgradeSavedPastTheTopLevelIsDroppedOnTheTap) {
  UserBuildingData* tax = Building(B::TaxOffice);
  tax->level = 15;
  tax->isBuildProcess = true;
  tax->upgradeCompleteTime = Infra::serverTime().AddSeconds(-10);
  Hud(B::TaxOffice)->UpdateInfo();
  EXPECT_EQ(Hud(B::TaxOffice)->state, BuildingState::BuildComplete);
  EXPECT_EQ(Tap("hudTaxOffice"), engine::ui::TapOutcome::Hit);
  EXPECT_FALSE(tax->isBuildProcess);
  EXPECT_EQ(tax->level, 15);
  EXPECT_FALSE(Lobby()->popupBuildingLevelUp->isShow());
  EXPECT_EQ(Hud(B::TaxOffice)->state, BuildingState::None);
  // The next tap opens its menu.
  EXPECT_EQ(Tap("hudTaxOffice"), engine::ui::TapOutcome::Hit);
  EXPECT_EQ(Page()->selectedBuildingData(), tax);
}

TEST_F(TownPageTest, InnBoostNeedsTheCoolDownOverAndFewerThanFiveBoostsToday) {
  UserData* u = User();
  u->dailyRewardCooltime = Infra::serverTime().AddSeconds(60);
  Page()->AdBoostInn();
  EXPECT_EQ(Toast(), ModuleText::Get(1098));
  EXPECT_TRUE(ads.asked.empty());
  ClearToast();
  u->dailyRewardCooltime = Infra::serverTime().AddSeconds(-1);
  u->dailyRewardAdViewCount = 5;
  Page()->AdBoostInn();
  EXPECT_EQ(Toast(), ModuleText::Get(1182));
  EXPECT_TRUE(ads.asked.empty());
  ClearToast();
  u->dailyRewardAdViewCount = 2;
  ads.answers = {false};
  Page()->AdBoostInn();
  EXPECT_EQ(Toast(), ModuleText::Get(1044));
  EXPECT_EQ(u->dailyRewardAdViewCount, 2);
  const int32_t views = u->adViewCount;
  ads.answers = {true};
  Unsave();
  Page()->AdBoostInn();
  EXPECT_EQ(ads.asked, (std::vector<AdType>{AdType::Inn, AdType::Inn}));
  EXPECT_EQ(u->dailyRewardAdViewCount, 3);
  EXPECT_EQ(u->adViewCount, views + 1);
  EXPECT_NEAR(u->dailyRewardCooltime.SecondsSince(Infra::serverTime()), 1800, 0.5);
  EXPECT_TRUE(Saved());
}

TEST_F(TownPageTest, StatPopupRedrawsItsRowsAtEveryOpening) {
  engine::GameObject* go = PopupBase::Build(Lobby()->transform(), "PopupBuildingStatInfo");
  auto* popup = go->AddComponent<PopupBuildingStatInfo>();
  for (int i = 0; i < 7; ++i) {
    engine::GameObject* row = engine::ui::CreateUIObject("row" + std::to_string(i), go->transform());
    auto* item = row->AddComponent<ItemBuildingStatInfo>();
    item->goIcon = engine::ui::CreateUIObject("icon", row->transform());
    item->goEmpty = engine::ui::CreateUIObject("empty", row->transform());
    popup->infoList.emplace_back(item);
  }
  popup->Show(nullptr, 0.1f);
  EXPECT_EQ(popup->infoList[0]->cachedData, Building(B::Castle));
  EXPECT_EQ(popup->infoList[1]->cachedData, nullptr);
  popup->Hide(nullptr, 0.1f);
  engine::Engine::StepSeconds(0.5);
  Building(B::Barracks)->level = 2;
  Building(B::Hospital)->level = 1;
  popup->Show(nullptr, 0.1f);
  EXPECT_EQ(popup->infoList[1]->cachedData, Building(B::Barracks));
  EXPECT_EQ(popup->infoList[2]->cachedData, Building(B::Hospital));
  EXPECT_EQ(popup->infoList[3]->cachedData, nullptr);
  EXPECT_TRUE(popup->infoList[3]->goEmpty->activeSelf());
}

}  // namespace

namespace {

class TownModeTest : public TownFixture {};

TEST_F(TownModeTest, ModeButtonsOpenWhenUnlockedAndShakeWithTheUnlockLevelWhenNot) {
  PanelTown* page = Page();
  User()->level = 4;
  User()->endlessModePlayCount = 2;
  page->UpdateInfo();
  EXPECT_TRUE(page->endlessBtn.goOpenCond->activeSelf()) << "endless opens at 5";
  EXPECT_FALSE(page->endlessBtn.goNoti->activeSelf());
  EXPECT_EQ(page->endlessBtn.imgIcon->color(), engine::Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_FALSE(page->eventStageBtn.goOpenCond->activeSelf()) << "the event stage opens at 4";
  EXPECT_EQ(Tap("btnEndless"), engine::ui::TapOutcome::Hit);
  EXPECT_EQ(Toast(), textfmt::Format(ModuleText::Get(1267), 5));
  EXPECT_FALSE(Lobby()->popupEndlessMode->isShow());
  User()->level = 5;
  page->UpdateInfo();
  EXPECT_TRUE(page->endlessBtn.goNoti->activeSelf());
  EXPECT_EQ(page->endlessBtn.txtNotiCount->text(), "2");
  EXPECT_EQ(page->endlessBtn.imgIcon->color(), engine::Color::white());
  page->OnClick_EndlessMode();
  EXPECT_TRUE(Lobby()->popupEndlessMode->isShow());
}

}  // namespace
