// A profile played through a scripted week of the lobby's economy, saved to a file, loaded back
// and compared.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "economy_fixture.h"
#include "engine/record.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/purchase_manager.h"

namespace {

using namespace fixture;

class WeekTest : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    dir = std::filesystem::temp_directory_path() / ("bh_week_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // A first start on a device whose save is a real file.
    engine::SaveStore::Close();
    engine::SaveStore::Open((dir / "save.json").string());
    UserDataManager::ResetInitState();
    UserDataManager::Init();
    u = UserDataManager::userData();
    UserDataManager::ClearTutorial(TutorialType::End, true);
    PurchaseManager::Initialize();
    lobby = engine::GameObject::Create("UIManager_Outgame")->AddComponent<UIManager_Outgame>();
    Frames(1);
  }
  void TearDown() override {
    engine::SaveStore::Close();
    std::filesystem::remove_all(dir);
    EconomyTest::TearDown();
  }
  // The lobby's post-popup hook opens what is queued, one package per close.
  void OpenPackages() {
    while (!u->cachedPackageDataList.empty()) lobby->UpdateCurrentPanel();
  }
  void Buy(int32_t productId) {
    PurchaseManager::Instance()->OnPurchase(DataManager::shopData()->Get(productId));
    engine::Engine::StepSeconds(0.3);
  }
  // The quest screen's claim of a clear slot.
  void ClaimQuest(size_t slot) {
    UserQuestData& q = *u->questList[slot];
    ASSERT_TRUE(q.isClear());
    UserDataManager::GetReward(q.infoData()->rewardId(), q.infoData()->rewardValue(), 0.0f);
    u->questProgressScore += q.infoData()->rewardProgressScore();
    q.SetComplete();
    UserDataManager::SaveUserData();
  }
  void PlayDay(int32_t day) {
    Infra::SetServerTime(T0().AddDays(day));
    UserDataManager::CheckDailyWork(false);
    UserDataManager::UpdateSeasonEvent();
    // Sign in.
    if (UserDataManager::GetSignInNotiCount() == 1) {
      UserSignInData& signIn = u->SignInData();
      const DailyRewardRow* row = signIn.CurrentDatas().at(static_cast<size_t>(signIn.currentDay - 1));
      UserDataManager::GetReward(row->rewardId(), row->rewardValue(), 0.0f);
      signIn.GetCurrentReward();
      UserDataManager::SaveUserData();
    }
    // Collect the town, open a chest, fill the loot wagons.
    UserDataManager::CollectIdleRewardCoin(1.0f);
    UserDataManager::CollectIdleRewardGem();
    UserDataManager::GetReward(1001 + day % 2, 1, 0.0f);
    UserDataManager::GetReward(kLootScore, 8, 0.0f);
    UserDataManager::CalcuLootScore();
    // A quest: make two blocks in battle, then claim it.
    UserQuestData& q = *u->questList[0];
    if (q.isEmpty()) q.SetInfo(6);
    UserDataManager::ReportQuest(QuestConditionType::MakeBlock, 1, 0);
    UserDataManager::ReportQuest(QuestConditionType::MakeBlock, 1, 0);
    ClaimQuest(0);
    // Shop.
    if (u->coin >= 100) Buy(3);
    if (day == 2) Buy(11);
    if (day == 4) {
      Buy(14);                                // the starter offer: a package
      UserDataManager::GetReward(4021, 4, 0.0f);  // four swords for the forge
      EXPECT_EQ(UserDataManager::MergeCommanderEquipment({21, 21, 21, 21}), 35);
    }
    if (day == 5) UserDataManager::GetPackage(17);  // the premium pass
    if (day == 6) u->seasonEventPathData->GetReward(SeasonEventUserType::Normal, 1);
    OpenPackages();
    UserDataManager::SaveUserData();
  }
  std::filesystem::path dir;
  UIManager_Outgame* lobby = nullptr;
};

TEST_F(WeekTest, AWeekOfPlaySurvivesSaveAndLoad) {
  // The tax office and the gem mine are built on the first day; a spring season runs all week.
  for (BuildingType b : {BuildingType::TaxOffice, BuildingType::GemMine}) {
    UserDataManager::GetUserBuildingData(b)->isBuildProcess = true;
    ASSERT_TRUE(UserDataManager::BuildingLevelUp(static_cast<int32_t>(b)));
  }
  SeasonEventScheduleData spring;
  spring.key = SeasonEventKey::SeasonSpring;
  spring.startTime = spring.rewardStartTime = T0().AddDays(-1);
  spring.endTime = spring.rewardEndTime = T0().AddDays(10);
  Infra::AddSeasonEventScheduleData(spring);
  Infra::SetIsSyncEventSchedule(true);

  for (int32_t day = 0; day < 7; ++day) PlayDay(day);

  // What the week did.
  EXPECT_EQ(u->SignInData().currentDay, 7);
  EXPECT_TRUE(u->SignInData().isCurrentGot);
  EXPECT_TRUE(u->seasonEventPathData->isStart);
  EXPECT_TRUE(u->seasonEventPathData->isPremium());
  EXPECT_TRUE(u->seasonEventPathData->CheckRewarded(SeasonEventUserType::Normal, 1));
  EXPECT_GE(UserDataManager::GetChestOpenCount(1) + UserDataManager::GetChestOpenCount(2), 7);
  EXPECT_EQ(UserDataManager::GetPurchasedProductData(11)->count, 1);
  EXPECT_EQ(UserDataManager::GetPurchasedProductData(14)->count, 1);
  EXPECT_EQ(UserDataManager::GetUserCommanderEquipData(35)->count, 1);
  EXPECT_GT(u->humbleBoxCount, 0);
  EXPECT_TRUE(u->cachedPackageDataList.empty());
  EXPECT_GT(u->loginTime, T0().AddDays(5));

  // Saved, loaded from the file by a new start, and compared field by field.
  const nlohmann::json stored = *engine::SaveStore::GetJson("UserData");
  const int32_t coins = u->coin, gems = u->gem, pathLevel = u->seasonEventPathData->pathLevel;
  engine::SaveStore::Close();
  UserDataManager::ResetForTests();
  engine::SaveStore::Open((dir / "save.json").string());
  UserDataManager::Init();
  UserData* loaded = UserDataManager::userData();
  ASSERT_NE(loaded, nullptr);
  const nlohmann::json back = engine::record::ToJson(*loaded);
  EXPECT_EQ(back, stored) << nlohmann::json::diff(stored, back).dump(1);
  EXPECT_EQ(loaded->coin, coins);
  EXPECT_EQ(loaded->gem, gems);
  EXPECT_EQ(loaded->seasonEventPathData->pathLevel, pathLevel);
  EXPECT_EQ(UserDataManager::GetPurchasedProductData(14)->count, 1);
  EXPECT_TRUE(UserDataManager::GetSpeicalShopData(14)->isLock());  // its buy limit holds after the load
}

}  // namespace
