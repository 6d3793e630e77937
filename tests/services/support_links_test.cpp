// The support mail and the terms page: the mail's address escaped for a URL with the device block
// in its body, and the working defaults the shipped settings leave in place.
#include <gtest/gtest.h>

#include <string>

#include "engine/application.h"
#include "engine/fileio.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/system_info.h"
#include "game/framework/module_text.h"
#include "game/services/app_settings.h"
#include "game/services/infra.h"

namespace {

// The text a %XX-escaped URL part stands for.
std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

class SupportLinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppSettings::Reset();
    engine::Application::SetVersion("1.2.3");
    engine::SystemInfo::SetDeviceModel("Phone X");
    engine::SystemInfo::SetOperatingSystem("Android 14");
    engine::Resources::SetRoot(BLOCKHOLD_RESOURCE_DIR);
  }
  void TearDown() override { AppSettings::Reset(); }
};

TEST(EscapeUrl, EveryByteOutsideTheUnreservedSetIsEscaped) {
  struct Case {
    const char* text;
    const char* escaped;
  } cases[] = {
      {"", ""},
      {"a-b_c.d~Z9", "a-b_c.d~Z9"},
      {"[TE] help", "%5BTE%5D%20help"},
      {"1+1 = 2", "1%2B1%20%3D%202"},
      {"a&b?c#d", "a%26b%3Fc%23d"},
      {"line\nbreak", "line%0Abreak"},
      {"客服", "%E5%AE%A2%E6%9C%8D"},
  };
  for (const Case& c : cases) EXPECT_EQ(Infra::EscapeURL(c.text), c.escaped) << c.text;
}

TEST_F(SupportLinksTest, TheSupportMailCarriesTheDeviceBlockInItsEscapedBody) {
  AppSettings::Set({{"links", {{"support_mail", "help@example.org"}}}});
  const std::string url = Infra::SupportMailAddress("Help me", "It broke.");
  const std::string head = "mailto:help@example.org?subject=";
  ASSERT_EQ(url.rfind(head, 0), 0u) << url;
  // Nothing a mail app would misread: no blank, bracket or line break is left as it is.
  EXPECT_EQ(url.find_first_of(" []\n"), std::string::npos) << url;
  const size_t body = url.find("&body=");
  ASSERT_NE(body, std::string::npos) << url;
  EXPECT_EQ(Unescape(url.substr(head.size(), body - head.size())), "[TE] Help me");
  EXPECT_EQ(Unescape(url.substr(body + 6)), "It broke.\n\n\n-------\nDevice Model : Phone X\nDevice OS : Android 14\n"
                                            "ID : USER ID\nTitle : " + ModuleText::Get(1) +
                                                "\nVersion : 1.2.3\n-------");
  engine::Application::OpenURL("before");
  Infra::SendEmail("Help me", "It broke.");
  EXPECT_EQ(engine::Application::openedUrls().back(), url);
}

// Without a settings file (or one that names no links) both buttons still lead somewhere: a
// placeholder support address and the game's own terms page among its resources.
TEST_F(SupportLinksTest, TheDefaultsAreAPlaceholderAddressAndTheShippedTermsPage) {
  EXPECT_EQ(Infra::SupportMailAddress("t", "d").rfind("mailto:" + NetworkConfig::MAIL_TO + "?subject=", 0), 0u);
  const std::string terms = Infra::TermsAddress();
  const std::string scheme = "file://";
  ASSERT_EQ(terms.rfind(scheme, 0), 0u) << terms;
  const auto page = engine::ReadFileText(terms.substr(scheme.size()));
  ASSERT_TRUE(page.has_value()) << terms;
  EXPECT_NE(page->find("terms of use"), std::string::npos);
  // The settings' own address is opened as it stands; a page that is not there opens nothing.
  struct Case {
    const char* setting;
    const char* opens;
  } cases[] = {{"https://example.org/terms", "https://example.org/terms"}, {"legal/none.html", ""}, {"../secret", ""}, {"", ""}};
  for (const Case& c : cases) {
    AppSettings::Set({{"links", {{"terms_url", c.setting}}}});
    EXPECT_EQ(Infra::TermsAddress(), c.opens) << c.setting;
  }
  const size_t opened = engine::Application::openedUrls().size();
  Infra::OpenTerms();
  EXPECT_EQ(engine::Application::openedUrls().size(), opened);
}

}  // namespace
