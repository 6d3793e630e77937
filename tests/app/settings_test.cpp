// The lobby's settings popup and its small popups, and the local notifications scheduled at pause.
#include <gtest/gtest.h>

#include <memory>

#include "engine/application.h"
#include "engine/prefs.h"
#include "engine/ui/ui_query.h"
#include "game/app/app_settings.h"
#include "game/app/infra.h"
#include "game/app/lobby_popups.h"
#include "game/app/notification_manager.h"
#include "game/app/popup_setting.h"
#include "game/framework/sound_manager.h"
#include "game/player/user_entities.h"
#include "game/ui_kit/module_text.h"
#include "game/ui_kit/static_canvas_manager.h"
#include "lobby/lobby_fixture.h"

namespace {

// Works on the booted lobby of LobbyTest. The tests change static, process-wide state: the text
// language, the network state, the notification service and its clock. TearDown puts these back so
// that one test's choice does not reach the next test in the same process.
class SettingsTest : public LobbyTest {
 protected:
  void TearDown() override {
    ModuleText::Init();
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    NotificationManager::SetService(nullptr);
    // An empty clock ends the fixed time that the notification test installs.
    NotificationManager::deviceClock = nullptr;
    LobbyTest::TearDown();
  }
  // Needs BootLobby first. The half second lets the popup finish showing before a caller asks
  // isShow. The pointer is borrowed from the lobby's own reference, so callers must not delete it.
  PopupSetting* OpenSettings() {
    Lobby()->ShowPopupSetting();
    engine::Engine::StepSeconds(0.5);
    return Lobby()->popupSetting.Get();
  }
};

// Every switch of the popup writes its preference and its in-memory value, and shows it.
TEST_F(SettingsTest, EverySwitchWritesItsPreference) {
  BootLobby();
  PopupSetting* p = OpenSettings();
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(p->isShow());
  SoundManager* sound = SoundManager::instance.Get();
  // One row per switch: the handler to tap, a reader for the stored preference, a reader for the
  // value the game uses, and the toggle that displays it. The member pointers let one loop drive
  // all the rows on the same popup.
  struct Case {
    const char* what;
    void (PopupSetting::*handler)();
    std::function<float()> pref;
    std::function<float()> live;
    // Named for the first and second tap, not for the value: fast start expects 1 after the first
    // tap and 0 after the second, the reverse of the other three.
    float off, on;
    engine::Ref<UIItemToggle> PopupSetting::*row;
  } cases[] = {
      {"sound", &PopupSetting::OnClick_SFX, [] { return engine::PlayerPrefs::GetFloat("VolumeSFX", -1); },
       [sound] { return sound->SfxVolume(); }, 0.0f, 0.75f, &PopupSetting::toggleSfx},
      {"music", &PopupSetting::OnClick_BGM, [] { return engine::PlayerPrefs::GetFloat("VolumeBGM", -1); },
       [sound] { return sound->BgmVolume(); }, 0.0f, 0.7f, &PopupSetting::toggleBgm},
      {"haptic", &PopupSetting::OnClick_Haptic, [] { return static_cast<float>(engine::PlayerPrefs::GetInt("Haptic", -1)); },
       [] { return Global::isHapticOn ? 1.0f : 0.0f; }, 0.0f, 1.0f, &PopupSetting::toggleHaptic},
      {"fast start", &PopupSetting::OnClick_FastStartButtonAppear,
       [] { return static_cast<float>(engine::PlayerPrefs::GetInt("IsSkipStartButton", -1)); },
       [] { return Global::isFastStartOn ? 1.0f : 0.0f; }, 1.0f, 0.0f, &PopupSetting::toggleFastStartButtonAppear},
  };
  // Two taps per case, so each handler is checked in both directions. The first expectation
  // depends on the state after boot: sound must start on for its first tap to give 0.
  for (const Case& c : cases) {
    (p->*c.handler)();
    EXPECT_FLOAT_EQ(c.pref(), c.off) << c.what;
    EXPECT_FLOAT_EQ(c.live(), c.off) << c.what;
    // The toggle's expected state comes from the number: 0.75 for sound means lit, 0 means unlit.
    EXPECT_EQ((p->*c.row)->isOn(), c.off > 0) << c.what;
    (p->*c.handler)();
    EXPECT_FLOAT_EQ(c.pref(), c.on) << c.what;
    EXPECT_FLOAT_EQ(c.live(), c.on) << c.what;
    EXPECT_EQ((p->*c.row)->isOn(), c.on > 0) << c.what;
  }
  // All notifications: five on and two off turn all seven on, then all off.
  for (int32_t k = 0; k < 7; ++k) Global::SetLocalNoti(k, k < 5);
  p->OnClick_NotiAll();
  for (int32_t k = 0; k < 7; ++k) EXPECT_EQ(engine::PlayerPrefs::GetInt("LocalNoti" + std::to_string(k), -1), 1) << k;
  EXPECT_TRUE(p->goNotiAll->activeSelf());
  p->OnClick_NotiAll();
  // The default of -1 keeps a key that was never written from passing as a stored 0.
  for (int32_t k = 0; k < 7; ++k) EXPECT_EQ(engine::PlayerPrefs::GetInt("LocalNoti" + std::to_string(k), -1), 0) << k;
  EXPECT_FALSE(p->goNotiAll->activeSelf());
  // The haptic row is an iPhone's.
  EXPECT_FALSE(p->goHpatic->activeSelf());
  // No account remembered: the bind button shows.
  EXPECT_TRUE(p->goBindAccount->activeSelf());
}

// The settings popup stays open throughout while the other popups are opened from it and closed
// again, so its own mark can be read after a change made in the notification list.
TEST_F(SettingsTest, TheOtherButtonsOpenTheirPopupsOrPages) {
  BootLobby();
  PopupSetting* p = OpenSettings();
  p->OnClick_Account();  // with a network: nothing
  engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
  p->OnClick_Account();
  engine::Engine::StepFrames(2);
  EXPECT_TRUE(engine::ui::UiQuery::IsTextVisible(ModuleText::Get(1046)));
  engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  // Test links replace the configured ones, so the two buttons have known targets. Reset drops
  // them once the addresses are checked.
  AppSettings::Set({{"links", {{"terms_url", "https://example.org/terms"}, {"support_mail", "help@example.org"}}}});
  p->OnClick_Terms();
  p->OnClick_Support();
  // Must stop the test here: with fewer than two entries, size() - 2 below would wrap round or
  // index an empty list.
  ASSERT_GE(engine::Application::openedUrls().size(), 2u);
  EXPECT_EQ(engine::Application::openedUrls()[engine::Application::openedUrls().size() - 2], "https://example.org/terms");
  // rfind with position 0 tests only the start of the string, so the rest of the subject is left
  // open.
  EXPECT_EQ(engine::Application::openedUrls().back().rfind("mailto:help@example.org?subject=[TE] ", 0), 0u);
  AppSettings::Reset();
  p->OnClick_NotiDetailSetting();
  engine::Engine::StepSeconds(0.5);
  PopupNoticeDetail* list = Lobby()->popupNoticeDetail.Get();
  ASSERT_TRUE(list->isShow());
  ASSERT_EQ(list->cells.size(), 7u);
  // A tap on a row flips its kind; turning all on from the list marks the settings popup too.
  for (int32_t k = 0; k < 7; ++k) Global::SetLocalNoti(k, k != 2);
  // Kind 2 is the only one off, so this single tap completes the set of seven.
  list->cells[2]->OnClick();
  EXPECT_TRUE(Global::GetLocalNoti(2));
  EXPECT_TRUE(list->allOn);
  EXPECT_TRUE(p->goNotiAll->activeSelf());
  // All seven are on by now, so this tap turns them off; kind 4 stands for the rest.
  list->OnClick_NotiAll();
  EXPECT_FALSE(Global::GetLocalNoti(4));
  EXPECT_FALSE(list->cells[4]->checked());
  list->OnClick_Close();
  p->OnClick_Credit();
  engine::Engine::StepSeconds(0.5);
  PopupCredit* credit = Lobby()->popupCredit.Get();
  ASSERT_TRUE(credit->isShow());
  engine::Engine::StepSeconds(10.0);
  // The show's 0.5 seconds plus these 10 make 10.5, and 10.5 times 30 is 315.
  const float y = credit->rtContent->anchoredPosition().y;
  EXPECT_NEAR(y, 315.0f, 5.0f);  // 30 units a second, from the show on
  credit->OnPress_Scroll();
  engine::Engine::StepSeconds(2.0);
  EXPECT_FLOAT_EQ(credit->rtContent->anchoredPosition().y, y);
  credit->OnRelease_Scroll();
  // Unchecked, 100 seconds at 30 units would add 3000 to about 315, well past 2000, so the wait is
  // long enough to prove the stop.
  engine::Engine::StepSeconds(100.0);
  EXPECT_FLOAT_EQ(credit->rtContent->anchoredPosition().y, 2000.0f);  // it stops there
  credit->OnClick_Hide();
  p->OnClick_Close();
  engine::Engine::StepSeconds(0.5);
  EXPECT_FALSE(p->isShow());
}

// The language popup switches the text column at once; the open page and the tabs redraw.
TEST_F(SettingsTest, ALanguageSwitchRedrawsTheOpenPageInEnglish) {
  BootLobby();
  // Read before the switch, so that the text's absence afterwards means it was redrawn.
  EXPECT_TRUE(engine::ui::UiQuery::IsTextVisible("城镇"));
  PopupSetting* p = OpenSettings();
  p->OnClick_Language();
  engine::Engine::StepSeconds(0.5);
  PopupLanguage* lang = Lobby()->popupLanguage.Get();
  ASSERT_TRUE(lang->isShow());
  lang->OnClick_Language(static_cast<int32_t>(Country::US));
  EXPECT_EQ(ModuleText::country(), Country::US);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("LanguageType", -1), static_cast<int32_t>(Country::US));
  lang->OnClick_Hide();
  p->OnClick_Close();
  engine::Engine::StepSeconds(1.0);
  EXPECT_TRUE(engine::ui::UiQuery::IsTextVisible("Town"));
  // Searches inside each visible text, so an old label left within a longer string is caught too.
  for (const std::string& t : engine::ui::UiQuery::VisibleTexts())
    EXPECT_EQ(t.find("城镇"), std::string::npos) << t;

}

// Later leaves the stored answer at 0. Confirm takes two taps: the first only moves the popup to
// its second step and hides the deny button, the second stores -1.
TEST_F(SettingsTest, TheReviewPromptStoresItsAnswer) {
  BootLobby();
  Lobby()->ShowPopupReviewFlow();
  engine::Engine::StepSeconds(0.5);
  PopupReviewFlow* r = Lobby()->popupReviewFlow.Get();
  ASSERT_TRUE(r->isShow());
  EXPECT_TRUE(r->trBtnDeny->activeSelf());
  r->OnClick_Later();
  EXPECT_EQ(User()->reviewProcess, 0);
  Lobby()->ShowPopupReviewFlow();
  engine::Engine::StepSeconds(0.5);
  r->OnClick_Confirm();
  EXPECT_EQ(r->process, 1);
  EXPECT_FALSE(r->trBtnDeny->activeSelf());
  r->OnClick_Confirm();
  EXPECT_EQ(User()->reviewProcess, -1);
}

// ---- notifications ----

class RecordingService : public LogNotificationService {};

// Game times are set as offsets from the server time, and each fire time must be the device clock
// plus the same remaining seconds. Fixing the device clock makes exact comparison possible.
TEST_F(SettingsTest, NotificationsPerKindFromTheDeviceClock) {
  BootLobby();
  auto service = std::make_shared<RecordingService>();
  NotificationManager::SetService(service);
  service->Initialize("0", "Default Game Channel", "Generic notifications");
  const engine::DateTime device = engine::DateTime::FromUnixMilliseconds(1'800'000'000'000);
  NotificationManager::deviceClock = [device] { return device; };
  NotificationManager* m = NotificationManager::instance();
  ASSERT_NE(m, nullptr);
  // No server time in this run: nothing at pause.
  Infra::ResetClock();
  m->SetNotification();
  EXPECT_TRUE(service->pending.empty());

  // Gives the game a server time, without which the call above scheduled nothing.
  Infra::SetServerTime(UserDataManager::saveTime());
  UserData* u = User();
  u->level = 10;
  for (int32_t k = 0; k < 7; ++k) Global::SetLocalNoti(k, true);
  // Three wagons travelling in slots 0 to 2, and a waiting one.
  for (size_t i = 0; i < u->tradeList.size() && i < 4; ++i) {
    UserTradeData* t = u->tradeList[i].get();
    t->id = 1;
    t->isTradeProcess = i < 3;
    // Slots 0, 1 and 2 finish after 100, 200 and 300 seconds and are expected under ids 300, 301
    // and 302.
    t->tradeCompleteTime = Infra::serverTime().AddSeconds(100.0 * static_cast<double>(i + 1));
  }
  u->idleRewardTimeCoin = Infra::serverTime().AddSeconds(-100);
  u->endlessModeTime = Infra::serverTime().AddSeconds(500);
  m->SetNotification();
  // Keyed by id for lookup. Reading an absent id with [] inserts a default time, hence the count
  // checks before most reads.
  std::map<int32_t, engine::DateTime> at;
  for (const LocalNotification& n : service->pending) at[n.id] = n.fireTime;
  for (int32_t id : {300, 301, 302}) ASSERT_TRUE(at.count(id)) << id;
  EXPECT_EQ(at[300], device.AddSeconds(100));
  // The tax office fills at its full time less what has run; the endless entry opens at its time.
  const int32_t full = UserDataManager::GetIdleRewardCoinTime();
  // With a full time of, say, 3600 seconds and 100 already run, 3500 remain. At 100 or less
  // nothing is left to wait for, so no such notification is expected.
  if (full > 100) {
    ASSERT_TRUE(at.count(100));
    EXPECT_EQ(at[100], device.AddSeconds(full - 100));
  }
  ASSERT_TRUE(at.count(700));
  EXPECT_EQ(at[700], device.AddSeconds(500));
  EXPECT_EQ(service->pending.front().id, full > 100 ? 100 : 200);  // kinds in order
  EXPECT_EQ(at[302], device.AddSeconds(300));
  // The waiting wagon's reminder comes 60 seconds after the pause, and is checked only if the save
  // has a fourth slot and a trade left to use.
  if (u->tradeList.size() > 3 && u->currentTradeCount() > 0) {
    EXPECT_EQ(at[400], device.AddSeconds(60));
  }
  for (const LocalNotification& n : service->pending) {
    EXPECT_EQ(n.title, ModuleText::Get(1));
    EXPECT_EQ(n.badgeNumber, 1);
    EXPECT_EQ(n.largeIcon, "icon_1");
    EXPECT_EQ(n.smallIcon, "icon_0");
  }
  // Below the unlock levels, no quest or endless notification even with their switches on.
  service->pending.clear();
  // Level 1 rules out ids from 600 up, whatever the switches say.
  u->level = 1;
  m->SetNotification();
  for (const LocalNotification& n : service->pending) EXPECT_TRUE(n.id < 600) << n.id;
  u->level = 10;
  // A switch turned off is not scheduled at the next pause; returning cancels everything.
  service->pending.clear();
  // This one switch covers ids 300 to 499, both the arrivals and the waiting wagon's reminder.
  Global::SetLocalNoti(LocalNotiType::Chest, false);
  m->OnApplicationPause(true);
  for (const LocalNotification& n : service->pending) EXPECT_FALSE(n.id >= 300 && n.id < 500) << n.id;
  m->OnApplicationPause(false);
  EXPECT_TRUE(service->pending.empty());
}

}  // namespace
