// The cloud-save client's requests and replies, the login token, the settings and the cloud-copy
// check, against a fake HTTP layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "game/player/cloud_copy.h"
#include "online_fixture.h"
#include "sdk/third_token.h"

namespace online_test {
namespace {

using Client = SyncDataTool::SyncDataTool;
using SyncDataTool::CloudCopy;

// The told flag separates a callback that reported failure from one that never ran, since both
// leave result false.
struct LoginSeen {
  bool told = false;
  bool result = false;
  int64_t code = 0;
  std::optional<Bytes> data;
};

// The callback holds a reference, so the LoginSeen must outlive the answer to its request.
SyncDataTool::SyncDataTool::DataCallback Into(LoginSeen& seen) {
  return [&seen](bool r, int64_t c, std::optional<Bytes> d) {
    seen.told = true;
    seen.result = r;
    seen.code = c;
    seen.data = std::move(d);
  };
}

class ProtocolTest : public OnlineTest {};

// Raw values would break the query: a plus can be read as a space, and an ampersand or equals sign
// would start a new parameter. The slash becomes %2F, and the accented letter becomes %C3%A9, its
// two UTF-8 bytes. The request is never answered, as only its form matters here.
TEST_F(ProtocolTest, LoginEncodesBothValuesAndSendsTheTextLogin) {
  NetworkConfig::SYNC_HOST = "http://127.0.0.1:9032/timeserver/";
  LoginSeen seen;
  Client::LogIn("open id/é", "a+b&c=d", Into(seen));
  ASSERT_EQ(http->sent.size(), 1u);
  const engine::HttpRequest& q = http->sent[0];
  EXPECT_EQ(q.method, "POST");
  EXPECT_EQ(q.url, "http://127.0.0.1:9032/timeserver/login?bindingId=open%20id%2F%C3%A9&thirdToken=a%2Bb%26c%3Dd");
  EXPECT_EQ(q.body, "login");
  // No token header on the login; the body is sent as raw bytes.
  for (const auto& [name, value] : q.headers) EXPECT_NE(name, "token");
  EXPECT_EQ(q.timeoutSeconds, 20.0);
}

// A login always reports back, even on failure. Status 302 keeps its own code so the caller can
// tell it apart, while 500, 403 and a network error all collapse to -1. Data comes with 200 alone.
TEST_F(ProtocolTest, LoginRepliesByStatus) {
  struct Case {
    const char* name;
    std::optional<int64_t> status;  // none: network error
    bool result;
    int64_t code;
    bool data;
  } cases[] = {{"200", 200, true, 200, true},
               {"302", 302, false, 302, false},
               {"500", 500, false, -1, false},
               {"403", 403, false, -1, false},
               {"network", std::nullopt, false, -1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the token the 200 case stored; otherwise hasGameToken could stay true for the failing
    // cases after it.
    Client::Reset();
    LoginSeen seen;
    Client::LogIn("id", "secret-token", Into(seen));
    if (c.status)
      http->Reply(*c.status, "SAVE", {{"token", "game-token"}});
    else
      http->NetworkError();
    ASSERT_TRUE(seen.told);
    EXPECT_EQ(seen.result, c.result);
    EXPECT_EQ(seen.code, c.code);
    EXPECT_EQ(seen.data.has_value(), c.data);
    if (c.data) {
      EXPECT_EQ(*seen.data, BytesOf("SAVE"));
    }
    // Every completed reply here offers a token header, so this shows that one is kept from a 200
    // and ignored from other statuses.
    EXPECT_EQ(Client::hasGameToken(), c.result);
  }
}

// Two logins cover both paths: the failed one could log its address along with the error, the
// successful one could log the token it received.
TEST_F(ProtocolTest, NeitherTheTokenNorTheLoginAddressReachTheLog) {
  engine::LogCapture log;
  LoginSeen seen;
  Client::LogIn("player-7", "sdk-secret-token", Into(seen));
  http->NetworkError("could not connect");
  Client::LogIn("player-7", "sdk-secret-token", Into(seen));
  http->Reply(200, "", {{"token", "server-game-token"}});
  // With an empty log the loop below would pass without checking anything.
  ASSERT_FALSE(log.entries().empty());
  for (const engine::LogEntry& e : log.entries()) {
    const std::string& l = e.text;
    EXPECT_EQ(l.find("sdk-secret-token"), std::string::npos) << l;
    EXPECT_EQ(l.find("server-game-token"), std::string::npos) << l;
    // Looking for the parameter name catches a logged login address even if the token in it were
    // cut or encoded.
    EXPECT_EQ(l.find("thirdToken"), std::string::npos) << l;
  }
}

// Unlike a login, an upload stays silent on a 500 or a network error: its callback isn't called at
// all. A 302 does reach the callback, with result false.
TEST_F(ProtocolTest, UploadCarriesTheTokenAndTellsOnlyCompletedReplies) {
  LoginSeen seen;
  Client::LogIn("id", "t", Into(seen));
  // An empty save is enough here; the login serves to obtain the token that later requests must
  // carry.
  http->LoginOk({}, "game-token");
  struct Case {
    const char* name;
    std::optional<int64_t> status;
    bool told;
    bool result;
  } cases[] = {{"200", 200, true, true}, {"302", 302, true, false}, {"500", 500, false, false},
               {"network", std::nullopt, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the previous case's request, so the count of one and index 0 refer to this upload.
    http->sent.clear();
    bool told = false, result = false;
    Client::UploadData(BytesOf("{\"UserData\":{}}"), [&](bool r, int64_t) {
      told = true;
      result = r;
    });
    ASSERT_EQ(http->sent.size(), 1u);
    EXPECT_EQ(http->sent[0].url, "http://127.0.0.1:9032/timeserver/api/uploadUserData");
    EXPECT_EQ(http->sent[0].body, "{\"UserData\":{}}");
    EXPECT_NE(std::find(http->sent[0].headers.begin(), http->sent[0].headers.end(),
                        std::pair<std::string, std::string>("token", "game-token")),
              http->sent[0].headers.end());
    if (c.status)
      http->Reply(*c.status);
    else
      http->NetworkError();
    EXPECT_EQ(told, c.told);
    EXPECT_EQ(result, c.result);
  }
  // Download: the text "download" under the same token.
  http->sent.clear();
  LoginSeen down;
  Client::DownloadData(Into(down));
  ASSERT_EQ(http->sent.size(), 1u);
  EXPECT_EQ(http->sent[0].url, "http://127.0.0.1:9032/timeserver/api/downloadUserData");
  EXPECT_EQ(http->sent[0].body, "download");
  http->Reply(200, "BYTES");
  EXPECT_TRUE(down.result);
  EXPECT_EQ(*down.data, BytesOf("BYTES"));
}

// No login comes first, so there is no token. UploadThen must still settle, at once and without a
// request, or a caller waiting on it would hang.
TEST_F(ProtocolTest, NothingIsUploadedWithoutAGameToken) {
  // Starts as true so that the final false can only have come from the callback.
  bool settled = false, stored = true;
  Client::UploadThen(BytesOf("x"), [&](bool s) {
    settled = true;
    stored = s;
  });
  EXPECT_TRUE(http->sent.empty());
  EXPECT_TRUE(settled);
  EXPECT_FALSE(stored);
}

// The two-argument form takes the key first, then the message. The one-argument form uses the
// configured secret as key, so both calls must give the same digest: 64 lowercase hex digits for
// the 32 bytes of HMAC-SHA-256.
TEST_F(ProtocolTest, TheThirdTokenIsAnHmacOfTheBindingIdUnderTheSharedSecret) {
  EXPECT_EQ(Flp::FlpThirdToken::Sign("player"), "");  // no secret by default
  // RFC 4231 test case 2.
  EXPECT_EQ(Flp::FlpThirdToken::Sign("Jefe", "what do ya want for nothing?"),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  ASSERT_TRUE(OnlineSettings::Apply(nlohmann::json{{"cloud_login_secret", "Jefe"}}));
  EXPECT_EQ(Flp::FlpThirdToken::Sign("what do ya want for nothing?"),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

// The server's trailing slash isn't doubled in the derived addresses. An entry under NetworkConfig
// wins over the derived one, even when it is empty, as the event address shows. A value of the
// wrong type, such as "soon" for a number of seconds, is skipped and its default kept while Apply
// still succeeds; a root that isn't an object is refused.
TEST_F(ProtocolTest, SettingsPointEveryAddressAtOneServerAndKeepWhatTheyDoNotName) {
  ASSERT_TRUE(OnlineSettings::Apply(nlohmann::json{{"server", "https://cloud.example.org:9032/"},
                                                   {"NetworkConfig", {{"INFRA_EVENT_URL", ""}}},
                                                   {"cloud_request_timeout_seconds", 5},
                                                   {"account_wait_seconds", "soon"}}));
  EXPECT_EQ(NetworkConfig::INFRA_TIME_URL, "https://cloud.example.org:9032/timeserver/common/now");
  EXPECT_EQ(NetworkConfig::INFRA_VERSION_URL, "https://cloud.example.org:9032/timeserver/common/version");
  EXPECT_EQ(NetworkConfig::INFRA_EVENT_URL, "");
  EXPECT_EQ(SyncDataTool::SyncDataConfig::UploadURI(), "https://cloud.example.org:9032/timeserver/api/uploadUserData");
  EXPECT_EQ(OnlineSettings::cloudRequestTimeoutSeconds, 5.0);
  EXPECT_EQ(OnlineSettings::accountWaitSeconds, OnlineSettings::kDefaultAccountWaitSeconds);
  EXPECT_FALSE(OnlineSettings::Apply(nlohmann::json::array()));
  // A file that is not JSON is an error; a missing one is not.
  std::string why;
  EXPECT_TRUE(OnlineSettings::LoadFile((dir_ / "none.json").string(), &why));
  ASSERT_TRUE(engine::WriteFileAtomic((dir_ / "bad.json").string(), std::string("{oops")));
  EXPECT_FALSE(OnlineSettings::LoadFile((dir_ / "bad.json").string(), &why));
  EXPECT_NE(why.find("not JSON"), std::string::npos);
}

// Each case must give both a null profile and a reason. The deep case is well-formed JSON with 200
// nested arrays, and the large one is a single byte over the store's limit.
TEST_F(ProtocolTest, TheCloudCopyCheckRefusesWhatIsNotASaveWithAProfile) {
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {{"empty", {}},
               {"not JSON", BytesOf("GARBAGE")},
               {"no profile", BytesOf(R"({"SaveTime": 0})")},
               {"profile not a record", BytesOf(R"({"UserData": 5})")},
               {"empty profile", BytesOf(R"({"UserData": {}})")},
               {"deep", BytesOf("{\"UserData\":" + std::string(200, '[') + std::string(200, ']') + "}")},
               {"too large", Bytes(engine::SaveStore::kMaxFileBytes + 1, ' ')}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CloudCopy copy = CloudCopy::Check(c.bytes);
    EXPECT_EQ(copy.profile, nullptr);
    EXPECT_FALSE(copy.why.empty());
  }
  // The counterpart: a real save with a changed gem count passes, and the parsed profile carries
  // the new value.
  const CloudCopy good = CloudCopy::Check(OtherSave(4321));
  ASSERT_NE(good.profile, nullptr);
  EXPECT_EQ(good.profile->gem, 4321);
}

TEST_F(ProtocolTest, AnAcceptedCopyKeepsTheDevicesSaveBesideIt) {
  const Bytes device = SaveFileBytes();
  const Bytes cloud = OtherSave(555);
  ASSERT_TRUE(CloudCopy::Apply(cloud));
  // The cloud bytes are stored exactly as received, not parsed and written out again.
  EXPECT_EQ(SaveFileBytes(), cloud);
  EXPECT_EQ(engine::ReadFileBytes(savePath() + ".before-cloud"), device);
  // A refused copy leaves both files as they were.
  std::string why;
  // Valid JSON with a profile, but gem is text instead of a number, so the check looks at field
  // types too.
  EXPECT_FALSE(CloudCopy::Apply(BytesOf(R"({"UserData": {"gem": "many"}})"), &why));
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(SaveFileBytes(), cloud);
  // Had the refused call made its backup first, this file would now hold the cloud save and the
  // device's own progress would be lost.
  EXPECT_EQ(engine::ReadFileBytes(savePath() + ".before-cloud"), device);
}

}  // namespace
}  // namespace online_test
