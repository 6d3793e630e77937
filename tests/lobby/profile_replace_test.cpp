// The profile replaced under the open lobby through the account flows: a bind that takes the cloud
// copy and a switch to an account with a copy. The lobby's screens and the battle entry kept from
// an earlier battle never lead into the profile that is gone (the sanitizer build stops on any
// read of it), and the lobby comes back on the new profile.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/fileio.h"
#include "engine/http.h"
#include "engine/outside_json.h"
#include "engine/save_store.h"
#include "game/battle/game_manager.h"
#include "game/services/account_manager.h"
#include "game/services/sync_data_tool.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "lobby/town_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Holds every request until the test answers the first one whose address holds a fragment.
class HeldHttp : public engine::HttpTransport {
 public:
  void Send(engine::HttpRequest request, engine::HttpCallback done) override {
    held.push_back({std::move(request), std::move(done)});
  }
  // Answers in the frame loop, as the real client does; false when no such request waits.
  bool Answer(const std::string& fragment, int64_t status, const std::string& body, const std::string& token = "") {
    for (auto it = held.begin(); it != held.end(); ++it) {
      if (it->first.url.find(fragment) == std::string::npos) continue;
      engine::HttpCallback done = std::move(it->second);
      held.erase(it);
      engine::HttpResponse r;
      r.completed = true;
      r.status = status;
      r.body = body;
      if (!token.empty()) r.headers = {{"token", token}};
      const int32_t hook = engine::Engine::AddFrameHook(engine::FramePhase::Update, [done, r] { done(r); });
      engine::Engine::Step(engine::Engine::kFixedFrame);
      engine::Engine::RemoveFrameHook(hook);
      return true;
    }
    return false;
  }
  std::deque<std::pair<engine::HttpRequest, engine::HttpCallback>> held;
};

AccountUser Phone(const std::string& id) {
  AccountUser u;
  u.OpenID = id;
  u.Token = "sdk-token-" + id;
  u.LoginType = AccountUser::LOGIN_TYPE_PHONE;
  return u;
}

class ProfileReplaceTest : public TownFixture {
 protected:
  void SetUp() override {
    TownFixture::SetUp();
    engine::Http::SetTransport(http);
  }
  void TearDown() override {
    engine::Http::SetTransport(nullptr);
    AccountManager::ResetState();
    TownFixture::TearDown();
  }
  // This device's save with another gem count: another account's progress.
  static std::string OtherSave(int32_t gem) {
    EXPECT_TRUE(UserDataManager::SaveUserData());
    auto doc = engine::ParseOutsideJson(engine::SaveStore::ReadAllBytes());
    EXPECT_TRUE(doc.has_value());
    if (!doc) return {};
    (*doc)["UserData"]["gem"] = gem;
    return doc->dump();
  }
  // What keeps profile entities across frames: a building under way on the town page (its HUD
  // reads it every frame), the menu open on it, and the battle entry an earlier battle left.
  static void HoldEntities() {
    UserBuildingData* tax = Building(BuildingType::TaxOffice);
    tax->isBuildProcess = true;
    tax->upgradeCompleteTime = Infra::serverTime().AddSeconds(600);
    Page()->UpdateAllBuildingHud();
    MenuOn(BuildingType::TaxOffice);
    Global::currentGameMode = GameMode::Stage;
    Global::currentStage = UserDataManager::GetUserStageData(1);
    engine::Engine::StepFrames(2);
  }
  // The lobby, reloaded through the title, on the profile with this gem count.
  static void BackInTheLobbyWith(int32_t gem) {
    ASSERT_TRUE(RunUntilScene(SceneType::Title));
    ASSERT_TRUE(RunUntilScene(SceneType::Home));
    engine::Engine::StepSeconds(2.0);
    ASSERT_NE(UserDataManager::userData(), nullptr);
    EXPECT_EQ(UserDataManager::userData()->gem, gem);
    ASSERT_NE(Lobby(), nullptr);
    ASSERT_NE(Page(), nullptr);
  }

  std::shared_ptr<HeldHttp> http = std::make_shared<HeldHttp>();
};

TEST_F(ProfileReplaceTest, ACloudCopyAndAnAccountSwitchUnderTheOpenLobby) {
  // A bind whose account has a copy, and the player keeps the cloud's.
  HoldEntities();
  AccountManager::showDataSelect = [](std::shared_ptr<UserData>, std::function<void(bool)> chosen) { chosen(true); };
  const std::string bound = OtherSave(4242);
  AccountManager::OnBindResult(true, Phone("bound"));
  ASSERT_TRUE(http->Answer("login", 200, bound, "token-bound"));
  EXPECT_EQ(AccountManager::LocalOpenID(), "bound");
  BackInTheLobbyWith(4242);

  // A switch to another account with a copy: this account's progress goes up first.
  HoldEntities();
  const std::string other = OtherSave(777);
  AccountManager::OnSwitchResult(true, Phone("other"));
  ASSERT_TRUE(http->Answer(SyncDataTool::SyncDataConfig::SERVER_API_UPLOAD, 200, "ok"));
  ASSERT_TRUE(http->Answer("bindingId=other", 200, other, "token-other"));
  EXPECT_EQ(AccountManager::LocalOpenID(), "other");
  BackInTheLobbyWith(777);

  // The battle entry left from before the switch leads to the new profile's stage.
  StaticCanvasManager::SceneChange(SceneType::Ingame, 0.3f, true);
  ASSERT_TRUE(RunUntilScene(SceneType::Ingame));
  engine::Engine::StepSeconds(1.0);
  ASSERT_NE(GameManager::instance(), nullptr);
  const UserStageData* stage = Global::currentStage;
  ASSERT_NE(stage, nullptr);
  EXPECT_EQ(stage, UserDataManager::GetUserStageData(stage->id)) << "an entity of the profile in play";
}

}  // namespace
