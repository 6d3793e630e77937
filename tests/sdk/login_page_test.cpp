// The local SDK's account: a bind or switch asks for a local account on its login page, the data
// folder remembers the account it was bound to, and the next login is that account.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/engine.h"
#include "engine/fileio.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_query.h"
#include "sdk/flp_login_page.h"
#include "sdk/flp_sdk.h"
#include "sdk/third_token.h"
#include "support/engine_fixture.h"

namespace {

using engine::Engine;

// One callback of the SDK kept as a value. ok tells which half was filled: user on success, fail
// on failure, while the other stays default-constructed. type is set either way.
struct Answer {
  bool ok = false;
  Flp::FlpUser user;
  Flp::FlpSDKBaseResult fail;
  Flp::FlpApiLoginType type = Flp::FlpApiLoginType::Login;
};

// The SDK answers through static callbacks, which SetUp turns into a queue: each answer is pushed
// to the back of answers_ and Next takes from the front, so a test reads answers in the order they
// came.
class LoginPageTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Flp::FleetplaySDK::Reset();
    Flp::FlpThirdToken::SetSecret("page-secret");
    // The process id and the test name keep test processes running side by side out of each
    // other's account file. The folder is removed before use too, as a run that died early may
    // have left one.
    dir_ = ::testing::TempDir() + "/bh_login_page_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    Flp::FleetplaySDK::local().dataDir = dir_;
    // The handlers capture this while the callback lists are static, so TearDown has to clear them
    // before the fixture goes away, or a later login would call into a destroyed object.
    Flp::FlpAccountService::Login_Success_Callback += [this](const Flp::FlpUser& u, Flp::FlpApiLoginType t) {
      answers_.push_back(Answer{true, u, {}, t});
    };
    Flp::FlpAccountService::Login_Fail_Callback += [this](const Flp::FlpSDKBaseResult& r, Flp::FlpApiLoginType t) {
      answers_.push_back(Answer{false, {}, r, t});
    };
  }
  void TearDown() override {
    Flp::FlpAccountService::Login_Success_Callback.Clear();
    Flp::FlpAccountService::Login_Fail_Callback.Clear();
    Flp::FleetplaySDK::Reset();
    Flp::FlpThirdToken::SetSecret("");
    EngineTest::TearDown();
    std::filesystem::remove_all(dir_);
  }
  // The answer of one request, once the frames have run.
  std::optional<Answer> Next() {
    // An empty result means only that nothing was queued after two more frames. One answer is
    // taken per call, and extra ones wait for the next.
    Engine::StepFrames(2);
    if (answers_.empty()) return std::nullopt;
    Answer a = answers_.front();
    answers_.erase(answers_.begin());
    return a;
  }
  // An ASSERT needs a void function and returns from this helper alone: with no field or several,
  // the failure is recorded and the calling test goes on.
  static void Type(const std::string& text) {
    auto fields = engine::FindObjectsOfType<engine::ui::InputField>();
    ASSERT_EQ(fields.size(), 1u);
    fields[0]->SetText(text);
  }
  std::string dir_;
  std::vector<Answer> answers_;
};

TEST_F(LoginPageTest, ABindNamesTheAccountAndTheFolderLogsInAsItFromThenOn) {
  Flp::FleetplaySDK& sdk = Flp::FleetplaySDK::Instance();
  sdk.NormalLogin();
  auto first = Next();
  ASSERT_TRUE(first && first->ok);
  EXPECT_EQ(first->user.LoginType, Flp::FlpLoginType::LOGIN_TYPE_VISITOR);
  EXPECT_TRUE(sdk.IsVisitor());

  sdk.VisitorBindAccount();
  EXPECT_FALSE(Next().has_value()) << "the page waits for the player";
  ASSERT_TRUE(Flp::FlpLoginPage::isOpen());
  EXPECT_TRUE(engine::ui::UiQuery::IsTextVisible("player"));  // the suggested name
  // The field left empty takes the suggested name.
  ASSERT_TRUE(engine::ui::UiQuery::Tap("btnFlpConfirm").ok());
  auto bound = Next();
  ASSERT_TRUE(bound && bound->ok);
  EXPECT_EQ(bound->type, Flp::FlpApiLoginType::AccountBind);
  EXPECT_EQ(bound->user.OpenID, "local-player");
  EXPECT_EQ(bound->user.LoginType, Flp::FlpLoginType::LOGIN_TYPE_PHONE);
  // The signature covers the whole OpenID with its "local-" prefix, not the bare name "player"
  // shown on the page.
  EXPECT_EQ(bound->user.Token, Flp::FlpThirdToken::Sign("page-secret", "local-player"));
  EXPECT_FALSE(Flp::FlpLoginPage::isOpen());
  EXPECT_FALSE(sdk.IsVisitor());

  // A new run of the same folder: the login is the bound account, read back from its file.
  Flp::FleetplaySDK::Reset();
  Flp::FleetplaySDK::local().dataDir = dir_;
  Flp::FleetplaySDK::Instance().NormalLogin();
  auto again = Next();
  ASSERT_TRUE(again && again->ok);
  EXPECT_EQ(again->user.OpenID, "local-player");
  EXPECT_EQ(again->user.LoginType, Flp::FlpLoginType::LOGIN_TYPE_PHONE);
}

TEST_F(LoginPageTest, ASwitchTakesATypedNameAndTheCancelAndBadNamesAnswerAsTheyShould) {
  Flp::FleetplaySDK& sdk = Flp::FleetplaySDK::Instance();
  sdk.SwitchAccount();
  Engine::StepFrames(2);
  ASSERT_TRUE(Flp::FlpLoginPage::isOpen());
  // A name the page refuses keeps it open with its reason.
  Type("no spaces please");
  ASSERT_TRUE(engine::ui::UiQuery::Tap("btnFlpConfirm").ok());
  EXPECT_FALSE(Next().has_value());
  EXPECT_TRUE(engine::ui::UiQuery::IsVisible(engine::ui::UiQuery::Resolve("txtFlpError")));
  // Outer spaces are dropped and capitals lowered, so "  Alice.B " becomes the account "alice.b"
  // and the OpenID "local-alice.b".
  Type("  Alice.B ");
  ASSERT_TRUE(engine::ui::UiQuery::Tap("btnFlpConfirm").ok());
  auto switched = Next();
  ASSERT_TRUE(switched && switched->ok);
  EXPECT_EQ(switched->type, Flp::FlpApiLoginType::SwitchAccount);
  EXPECT_EQ(switched->user.OpenID, "local-alice.b");
  // The page of the next switch suggests the account in use; cancelling answers a failure.
  sdk.SwitchAccount();
  Engine::StepFrames(2);
  EXPECT_TRUE(engine::ui::UiQuery::IsTextVisible("alice.b"));
  ASSERT_TRUE(engine::ui::UiQuery::Tap("btnFlpCancel").ok());
  auto cancelled = Next();
  ASSERT_TRUE(cancelled.has_value());
  EXPECT_FALSE(cancelled->ok);
  EXPECT_EQ(cancelled->fail.Errno, -2);
  // The cancelled switch must leave the account of the earlier one bound.
  EXPECT_EQ(Flp::FleetplaySDK::Instance().boundAccount(), std::optional<std::string>("alice.b"));
}

TEST_F(LoginPageTest, AnAccountFileThatNamesNoAccountLogsInAVisitor) {
  // The JSON itself is well formed; only the name, a path, is unusable. The login is still
  // expected to succeed, as a visitor, rather than to fail.
  ASSERT_TRUE(engine::WriteFileAtomic(dir_ + "/sdk_account.json", std::string(R"({"account": "../../etc"})")));
  Flp::FleetplaySDK::Instance().NormalLogin();
  auto a = Next();
  ASSERT_TRUE(a && a->ok);
  EXPECT_EQ(a->user.LoginType, Flp::FlpLoginType::LOGIN_TYPE_VISITOR);
}

TEST_F(LoginPageTest, AResetDropsAnOpenPageUnanswered) {
  Flp::FleetplaySDK::Instance().VisitorBindAccount();
  Engine::StepFrames(2);
  ASSERT_TRUE(Flp::FlpLoginPage::isOpen());
  Flp::FleetplaySDK::Reset();
  EXPECT_FALSE(Flp::FlpLoginPage::isOpen());
  EXPECT_FALSE(Next().has_value()) << "a reset SDK answers no bind";
  // The tap fails because the button has gone with the page, so no late confirm can answer the
  // dropped bind.
  EXPECT_FALSE(engine::ui::UiQuery::Tap("btnFlpConfirm").ok());
}

// NormalizeName is static and needs no SDK or engine state, hence a plain TEST without the
// fixture.
TEST(LoginPageNames, OnlyShortPlainNamesAreAccounts) {
  struct Case {
    const char* typed;
    std::optional<std::string> name;
  } cases[] = {
      {"player", "player"},
      {" Bob ", "bob"},
      {"a-b_c.9", "a-b_c.9"},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"two words", std::nullopt},
      {"../x", std::nullopt},
      {"名前", std::nullopt},
      {"abcdefghijklmnopqrstuvwxyz012345", "abcdefghijklmnopqrstuvwxyz012345"},
      {"abcdefghijklmnopqrstuvwxyz0123456", std::nullopt},
  };
  // The two longest rows mark the limit: 26 letters and 6 digits make 32 characters and pass, one
  // digit more makes 33 and is refused. The quotes in the message make the empty and blank inputs
  // visible.
  for (const Case& c : cases) EXPECT_EQ(Flp::FlpLoginPage::NormalizeName(c.typed), c.name) << "'" << c.typed << "'";
}

}  // namespace
