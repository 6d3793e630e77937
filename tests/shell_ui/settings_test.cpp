// The lobby's settings popup and its small popups, and the local notifications scheduled at pause.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/prefs.h"
#include "engine/ui/ui_query.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/framework/module_text.h"
#include "game/framework/sound_manager.h"
#include "game/player/user_entities.h"
#include "game/services/app_settings.h"
#include "game/services/infra.h"
#include "game/services/notification_manager.h"
#include "game/shell_ui/lobby_popups.h"
#include "game/shell_ui/popup_setting.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/shell_ui/tip_panel.h"
#include "game/ui_kit/ui_localized_text.h"
#include "lobby/lobby_fixture.h"

namespace {

// Drives the lobby's settings popup, the small popups opened from it and the scheduling of local
// notifications against a booted lobby. A test boots the lobby, calls the button handlers directly
// instead of tapping, steps engine time so that motions can run, and then reads preferences,
// in-memory globals and visible texts. The notification tests swap in a recording service and a
// fixed device clock, arrange the user's profile against the server time, and compare what
// SetNotification leaves pending. Language, network state, service and device clock are shared
// static state, so the fixture puts them back after a test.
class SettingsTest : public LobbyTest {
 protected:
  // These four are changed through static calls and would carry over into the next test of the
  // same process. They are put back before the base fixture takes the lobby down.
  void TearDown() override {
    ModuleText::Init();
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    NotificationManager::SetService(nullptr);
    NotificationManager::deviceClock = nullptr;
    LobbyTest::TearDown();
  }
  // Needs a booted lobby. Half a second of engine time is stepped after the show, so the caller
  // gets a popup that has had time to open.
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
  // One row per switch: the handler to press, readers for the stored and the live value, the value
  // expected after each of two presses, and the toggle that shows it. The preference readers fall
  // back to -1, so a key that was never written cannot pass for a 0.
  struct Case {
    const char* what;
    void (PopupSetting::*handler)();
    std::function<float()> pref;
    std::function<float()> live;
    // These are the values after the first and after the second press, not literally off and on.
    // Fast start begins switched off, so its pair is 1 then 0, while sound goes 0 then 0.75.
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
  // Two presses bring a switch back to where it began, so the rows do not disturb one another. The
  // handler is called through a member pointer, which lets one loop cover four different methods.
  for (const Case& c : cases) {
    (p->*c.handler)();
    EXPECT_FLOAT_EQ(c.pref(), c.off) << c.what;
    EXPECT_FLOAT_EQ(c.live(), c.off) << c.what;
    // The expected toggle state comes from the value itself: sound's 0 after the first press means
    // not on, fast start's 1 means on.
    EXPECT_EQ((p->*c.row)->isOn(), c.off > 0) << c.what;
    (p->*c.handler)();
    EXPECT_FLOAT_EQ(c.pref(), c.on) << c.what;
    EXPECT_FLOAT_EQ(c.live(), c.on) << c.what;
    EXPECT_EQ((p->*c.row)->isOn(), c.on > 0) << c.what;
  }
  // All notifications: five on and two off turn all seven on, then all off.
  for (int32_t k = 0; k < 7; ++k) Global::SetLocalNoti(k, k < 5);
  // A mixed state counts as not all on, so this press fills in the two missing kinds instead of
  // clearing the five.
  p->OnClick_NotiAll();
  for (int32_t k = 0; k < 7; ++k) EXPECT_EQ(engine::PlayerPrefs::GetInt("LocalNoti" + std::to_string(k), -1), 1) << k;
  EXPECT_TRUE(p->goNotiAll->activeSelf());
  // Now that the seven are on, the same button goes the other way.
  p->OnClick_NotiAll();
  for (int32_t k = 0; k < 7; ++k) EXPECT_EQ(engine::PlayerPrefs::GetInt("LocalNoti" + std::to_string(k), -1), 0) << k;
  EXPECT_FALSE(p->goNotiAll->activeSelf());
  // The haptic row is an iPhone's.
  EXPECT_FALSE(p->goHpatic->activeSelf());
  // No account remembered: the bind button shows.
  EXPECT_TRUE(p->goBindAccount->activeSelf());
}

TEST_F(SettingsTest, TheOtherButtonsOpenTheirPopupsOrPages) {
  BootLobby();
  PopupSetting* p = OpenSettings();
  // The network state is read at the press: the same handler does nothing here and shows text 1046
  // once the network is reported as gone.
  p->OnClick_Account();  // with a network: nothing
  engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
  p->OnClick_Account();
  engine::Engine::StepFrames(2);
  EXPECT_TRUE(engine::ui::UiQuery::IsTextVisible(ModuleText::Get(1046)));
  engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  // The test supplies its own entries, so the two expectations below do not depend on other
  // settings. They stay in force until the Reset after the presses.
  AppSettings::Set({{"links", {{"terms_url", "https://example.org/terms"}, {"support_mail", "help@example.org"}}}});
  p->OnClick_Terms();
  p->OnClick_Support();
  // The opened pages are checked from the end of the list, terms second to last and support last,
  // so earlier entries do not matter. The size is asserted first because the index below subtracts
  // 2.
  ASSERT_GE(engine::Application::openedUrls().size(), 2u);
  EXPECT_EQ(engine::Application::openedUrls()[engine::Application::openedUrls().size() - 2], "https://example.org/terms");
  // Searching backwards from position 0 can only match at the start, so this is a prefix test.
  // What follows the tag in the subject is left unchecked.
  EXPECT_EQ(engine::Application::openedUrls().back().rfind("mailto:help@example.org?subject=[TE] ", 0), 0u);
  AppSettings::Reset();
  p->OnClick_NotiDetailSetting();
  engine::Engine::StepSeconds(0.5);
  PopupNoticeDetail* list = Lobby()->popupNoticeDetail.Get();
  ASSERT_TRUE(list->isShow());
  // Asserted, not just expected, because rows 2 and 4 are indexed below.
  ASSERT_EQ(list->cells.size(), 7u);
  // A tap on a row flips its kind; turning all on from the list marks the settings popup too.
  for (int32_t k = 0; k < 7; ++k) Global::SetLocalNoti(k, k != 2);
  // Kind 2 is the only one off, so flipping it completes the set. That makes the list's own flag
  // true and also lights the mark in the settings popup underneath.
  list->cells[2]->OnClick();
  EXPECT_TRUE(Global::GetLocalNoti(2));
  EXPECT_TRUE(list->allOn);
  EXPECT_TRUE(p->goNotiAll->activeSelf());
  // With the seven kinds on, the button turns them off. Kind 4 stands as the sample, checked both
  // in the global switch and in its redrawn row.
  list->OnClick_NotiAll();
  EXPECT_FALSE(Global::GetLocalNoti(4));
  EXPECT_FALSE(list->cells[4]->checked());
  list->OnClick_Close();
  p->OnClick_Credit();
  engine::Engine::StepSeconds(0.5);
  PopupCredit* credit = Lobby()->popupCredit.Get();
  ASSERT_TRUE(credit->isShow());
  // Together with the half second already stepped this makes 10.5 s of scrolling, and 10.5 * 30
  // gives the 315 units expected below.
  engine::Engine::StepSeconds(10.0);
  const float y = credit->rtContent->anchoredPosition().y;
  EXPECT_NEAR(y, 315.0f, 5.0f);  // 30 units a second, from the show on
  // Holding the press freezes the scroll: two seconds would otherwise add 60 units, yet the
  // position must stay exactly the same.
  credit->OnPress_Scroll();
  engine::Engine::StepSeconds(2.0);
  EXPECT_FLOAT_EQ(credit->rtContent->anchoredPosition().y, y);
  credit->OnRelease_Scroll();
  // 100 s at 30 units a second would be 3000 units more, well past the end, so the exact 2000
  // shows that the scroll is clamped.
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
  EXPECT_TRUE(engine::ui::UiQuery::IsTextVisible("城镇"));
  PopupSetting* p = OpenSettings();
  p->OnClick_Language();
  engine::Engine::StepSeconds(0.5);
  PopupLanguage* lang = Lobby()->popupLanguage.Get();
  ASSERT_TRUE(lang->isShow());
  // The choice takes effect inside this call: the country and the stored preference are checked
  // before the popup is closed and before another frame runs.
  lang->OnClick_Language(static_cast<int32_t>(Country::US));
  EXPECT_EQ(ModuleText::country(), Country::US);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("LanguageType", -1), static_cast<int32_t>(Country::US));
  lang->OnClick_Hide();
  p->OnClick_Close();
  engine::Engine::StepSeconds(1.0);
  EXPECT_TRUE(engine::ui::UiQuery::IsTextVisible("Town"));
  // Finding the new label is not enough, since a label that missed the redraw could still show the
  // old word elsewhere. So the visible texts are searched one by one.
  for (const std::string& t : engine::ui::UiQuery::VisibleTexts())
    EXPECT_EQ(t.find("城镇"), std::string::npos) << t;

}

TEST_F(SettingsTest, TheReviewPromptStoresItsAnswer) {
  BootLobby();
  Lobby()->ShowPopupReviewFlow();
  engine::Engine::StepSeconds(0.5);
  PopupReviewFlow* r = Lobby()->popupReviewFlow.Get();
  ASSERT_TRUE(r->isShow());
  EXPECT_TRUE(r->trBtnDeny->activeSelf());
  // Putting the prompt off leaves the stored answer at 0, and the prompt can be shown again right
  // after.
  r->OnClick_Later();
  EXPECT_EQ(User()->reviewProcess, 0);
  Lobby()->ShowPopupReviewFlow();
  engine::Engine::StepSeconds(0.5);
  // Confirming takes two steps. The first press only moves the popup to step 1 and hides the deny
  // button; the second one stores -1 in the profile.
  r->OnClick_Confirm();
  EXPECT_EQ(r->process, 1);
  EXPECT_FALSE(r->trBtnDeny->activeSelf());
  r->OnClick_Confirm();
  EXPECT_EQ(User()->reviewProcess, -1);
}

// A language change during a tip's reveal stops the reveal and shows the tip in the new language.
TEST_F(SettingsTest, ATipRevealedDuringALanguageChangeShowsTheNewLanguage) {
  BootLobby();
  PopupSetting* p = OpenSettings();
  ASSERT_NE(p, nullptr);
  TipPanel* tip = p->tipPanel.Get();
  ASSERT_NE(tip, nullptr);
  tip->OnClick_Tip();
  // One frame starts the reveal without finishing it. The assertion after it makes sure that the
  // language really changes in the middle of a reveal.
  engine::Engine::StepFrames(1);
  ASSERT_TRUE(tip->narration.IsRunning());
  // The text id is kept from before the change, so the final check looks up the same tip in the
  // new language.
  const int32_t id = tip->localizedDescription->textID;
  const Country before = ModuleText::country();
  // Picks whichever of the two languages is not current, so the change is a real one whatever
  // language the lobby booted in.
  const Country after = before == Country::US ? Country::SC : Country::US;
  ModuleText::ChangeCountry(after);
  UILocalizedText::RefreshAll();
  // A reveal that was still running would go on writing the old text during these frames, so the
  // check comes after them and not straight after the refresh.
  engine::Engine::StepFrames(3);
  EXPECT_FALSE(tip->narration.IsRunning());
  EXPECT_EQ(tip->description->text(), ModuleText::Get(id));
  ModuleText::ChangeCountry(before);
}

// ---- notifications ----

class RecordingService : public LogNotificationService {};

TEST_F(SettingsTest, NotificationsPerKindFromTheDeviceClock) {
  BootLobby();
  // The test keeps its own shared pointer to the service so that it can read and clear the pending
  // list directly.
  auto service = std::make_shared<RecordingService>();
  NotificationManager::SetService(service);
  service->Initialize("0", "Default Game Channel", "Generic notifications");
  // The device clock stands still at a fixed instant, apart from the server time. Remaining times
  // are measured on the server time and added to the device clock, so the fire times can be
  // compared exactly.
  const engine::DateTime device = engine::DateTime::FromUnixMilliseconds(1'800'000'000'000);
  NotificationManager::deviceClock = [device] { return device; };
  NotificationManager* m = NotificationManager::instance();
  ASSERT_NE(m, nullptr);
  // No server time in this run: nothing at pause.
  Infra::ResetClock();
  m->SetNotification();
  EXPECT_TRUE(service->pending.empty());

  // From here on there is a server time, and SetNotification has something to measure the
  // remaining times against.
  Infra::SetServerTime(UserDataManager::saveTime());
  UserData* u = User();
  u->level = 10;
  for (int32_t k = 0; k < 7; ++k) Global::SetLocalNoti(k, true);
  // Three wagons travelling in slots 0 to 2, and a waiting one.
  for (size_t i = 0; i < u->tradeList.size() && i < 4; ++i) {
    // Completion times are 100, 200 and 300 s ahead for slots 0 to 2. A fourth slot, if the
    // profile has one, carries an id but is not travelling, which makes it the waiting wagon.
    UserTradeData* t = u->tradeList[i].get();
    t->id = 1;
    t->isTradeProcess = i < 3;
    t->tradeCompleteTime = Infra::serverTime().AddSeconds(100.0 * static_cast<double>(i + 1));
  }
  // The tax office has already been filling for 100 s, which is the amount taken off its full time
  // below.
  u->idleRewardTimeCoin = Infra::serverTime().AddSeconds(-100);
  u->endlessModeTime = Infra::serverTime().AddSeconds(500);
  m->SetNotification();
  // Keyed by id, so the checks below do not depend on the order of scheduling. That order is
  // checked separately, through the first pending entry.
  std::map<int32_t, engine::DateTime> at;
  for (const LocalNotification& n : service->pending) at[n.id] = n.fireTime;
  // A wagon's id is 300 plus its slot. Asserting presence first matters because reading a missing
  // key from the map would insert a default time.
  for (int32_t id : {300, 301, 302}) ASSERT_TRUE(at.count(id)) << id;
  EXPECT_EQ(at[300], device.AddSeconds(100));
  // The tax office fills at its full time less what has run; the endless entry opens at its time.
  const int32_t full = UserDataManager::GetIdleRewardCoinTime();
  // With a full time of 100 s or less the office would already be full and nothing would be due
  // for it.
  if (full > 100) {
    ASSERT_TRUE(at.count(100));
    EXPECT_EQ(at[100], device.AddSeconds(full - 100));
  }
  ASSERT_TRUE(at.count(700));
  EXPECT_EQ(at[700], device.AddSeconds(500));
  // Tax has id 100 and the gem mine 200, so the mine comes first only when the tax office has
  // nothing to announce.
  EXPECT_EQ(service->pending.front().id, full > 100 ? 100 : 200);  // kinds in order
  EXPECT_EQ(at[302], device.AddSeconds(300));
  // The reminder for a waiting wagon comes a fixed 60 s after the pause, and only while sends
  // remain.
  if (u->tradeList.size() > 3 && u->currentTradeCount() > 0) {
    EXPECT_EQ(at[400], device.AddSeconds(60));
  }
  // These fields are the same for every kind; only id, time and body differ between entries.
  for (const LocalNotification& n : service->pending) {
    EXPECT_EQ(n.title, ModuleText::Get(1));
    EXPECT_EQ(n.badgeNumber, 1);
    EXPECT_EQ(n.largeIcon, "icon_1");
    EXPECT_EQ(n.smallIcon, "icon_0");
  }
  // Below the unlock levels, no quest or endless notification even with their switches on.
  service->pending.clear();
  // Quest ids start at 600 and endless uses 700, so at this level the ids must stay below 600. The
  // level goes back to 10 afterwards for the pause checks.
  u->level = 1;
  m->SetNotification();
  for (const LocalNotification& n : service->pending) EXPECT_TRUE(n.id < 600) << n.id;
  u->level = 10;
  // A switch turned off is not scheduled at the next pause; returning cancels everything.
  service->pending.clear();
  // The chest switch covers both the arrivals from 300 on and the waiting reminder at 400, hence
  // the range 300 to 499 in the check.
  Global::SetLocalNoti(LocalNotiType::Chest, false);
  // Goes through the application's pause callback this time, not SetNotification directly. The
  // matching resume call below must leave the list empty.
  m->OnApplicationPause(true);
  for (const LocalNotification& n : service->pending) EXPECT_FALSE(n.id >= 300 && n.id < 500) << n.id;
  m->OnApplicationPause(false);
  EXPECT_TRUE(service->pending.empty());
}

// SetNotification per kind: with only that kind's switch on, the ids, delays from the device clock
// and bodies scheduled for a given state of the profile.
TEST_F(SettingsTest, SetNotificationTablePerKind) {
  BootLobby();
  auto service = std::make_shared<RecordingService>();
  NotificationManager::SetService(service);
  service->Initialize("0", "Default Game Channel", "Generic notifications");
  const engine::DateTime device = engine::DateTime::FromUnixMilliseconds(1'800'000'000'000);
  NotificationManager::deviceClock = [device] { return device; };
  NotificationManager* m = NotificationManager::instance();
  ASSERT_NE(m, nullptr);
  Infra::SetServerTime(UserDataManager::saveTime());
  UserData* u = User();
  // The arrangements below index slots 0 to 2 of these three lists without checking.
  ASSERT_GE(u->tradeList.size(), 3u);
  ASSERT_GE(u->buildingList.size(), 3u);
  ASSERT_GE(u->questList.size(), 3u);
  // Builds the expected body by replacing the first {0}, three characters, in the text. A text
  // without the placeholder comes back unchanged.
  auto with = [](int32_t textId, const std::string& v) {
    std::string t = ModuleText::Get(textId);
    const size_t at = t.find("{0}");
    if (at != std::string::npos) t.replace(at, 3, v);
    return t;
  };
  // Gives an empty name when the building has no info row, so the lookup never goes through a null
  // pointer.
  auto buildingName = [](const UserBuildingData& b) {
    const BuildingInfoDataRow* row = b.infoData();
    return row ? ModuleText::Get(row->name()) : std::string();
  };
  // One expected notification: its id, its delay in whole seconds from the device clock, and its
  // body text.
  struct Want {
    int32_t id;
    int64_t delay;
    std::string body;
    bool operator==(const Want&) const = default;
  };
  const int32_t fillTime = ConfigData::eventStageTokenFillTime;
  const int32_t maxTokens = ConfigData::eventStageTokenMaxCount;
  // A case fixes the kind and the level, then its arrange function edits the shared profile
  // relative to the given server time and returns what should be scheduled, in order. The profile
  // is not reset between cases, so an arrangement has to set what its own kind depends on.
  struct Case {
    const char* what;
    LocalNotiType kind;
    int32_t level;
    std::function<std::vector<Want>(UserData&, engine::DateTime)> arrange;
  } cases[] = {
      {"tax office filling", LocalNotiType::Tax, 10,
       [&](UserData& d, engine::DateTime now) {
         d.idleRewardTimeCoin = now.AddSeconds(-100);
         const int32_t full = UserDataManager::GetIdleRewardCoinTime();
         return std::vector<Want>{{100, full - 100, ModuleText::Get(1143)}};
       }},
      {"tax office full", LocalNotiType::Tax, 10,
       [&](UserData& d, engine::DateTime now) {
         // Filled up 50 s ago: there is no future moment left to announce.
         d.idleRewardTimeCoin = now.AddSeconds(-UserDataManager::GetIdleRewardCoinTime() - 50.0);
         return std::vector<Want>{};
       }},
      {"gem mine filling", LocalNotiType::Mine, 10,
       [&](UserData& d, engine::DateTime now) {
         d.idleRewardTimeGem = now.AddSeconds(-30);
         const int32_t full = UserDataManager::GetIdleRewardGemTime();
         return std::vector<Want>{{200, full - 30, ModuleText::Get(1144)}};
       }},
      {"gem mine full", LocalNotiType::Mine, 10,
       [&](UserData& d, engine::DateTime now) {
         // Just one second past the full time is already enough for nothing to be scheduled.
         d.idleRewardTimeGem = now.AddSeconds(-UserDataManager::GetIdleRewardGemTime() - 1.0);
         return std::vector<Want>{};
       }},
      {"wagons: travelling, empty, arrived", LocalNotiType::Chest, 10,
       [&](UserData& d, engine::DateTime now) {
         // Clears the slots first, so wagons from an earlier case or from the booted profile
         // cannot add entries.
         for (auto& t : d.tradeList) t->id = 0, t->isTradeProcess = false;
         UserTradeData& a = *d.tradeList[0];
         a.id = 1, a.isTradeProcess = true, a.tradeCompleteTime = now.AddSeconds(150);
         // Has the travelling flag and a future arrival but id 0, which marks an empty slot, so it
         // must be skipped.
         UserTradeData& empty = *d.tradeList[1];
         empty.id = 0, empty.isTradeProcess = true, empty.tradeCompleteTime = now.AddSeconds(150);
         UserTradeData& arrived = *d.tradeList[2];
         // Still flagged as travelling although it arrived 5 s ago. Only slot 0 has a real wagon
         // with its arrival ahead, which leaves id 300 at 150 s.
         arrived.id = 1, arrived.isTradeProcess = true, arrived.tradeCompleteTime = now.AddSeconds(-5);
         return std::vector<Want>{{300, 150, with(1145, a.name())}};
       }},
      {"a wagon waiting with a box while sends remain", LocalNotiType::Chest, 10,
       [&](UserData& d, engine::DateTime now) {
         for (auto& t : d.tradeList) t->id = 0, t->isTradeProcess = false;
         UserTradeData& a = *d.tradeList[1];
         a.id = 1, a.isTradeProcess = true, a.tradeCompleteTime = now.AddSeconds(40);
         // An id without the travelling flag makes slot 2 the waiting wagon, while slot 1 yields
         // 301 at 40 s.
         d.tradeList[2]->id = 1;
         std::vector<Want> w{{301, 40, with(1145, a.name())}};
         // The reminder is expected only if the profile still has sends, and it goes after the
         // arrival because the lists are compared position by position.
         if (d.currentTradeCount() > 0) w.push_back({400, 60, ModuleText::Get(1148)});
         return w;
       }},
      {"buildings: first construction, upgrade, finished", LocalNotiType::Build, 10,
       [&](UserData& d, engine::DateTime now) {
         for (auto& b : d.buildingList) b->isBuildProcess = false;
         UserBuildingData& first = *d.buildingList[0];
         // Level 0 under construction is a first build and takes text 1146; the level 2 building
         // below takes the upgrade text 1147.
         first.level = 0, first.isBuildProcess = true, first.upgradeCompleteTime = now.AddSeconds(120);
         UserBuildingData& up = *d.buildingList[1];
         up.level = 2, up.isBuildProcess = true, up.upgradeCompleteTime = now.AddSeconds(240);
         UserBuildingData& done = *d.buildingList[2];
         done.level = 1, done.isBuildProcess = true, done.upgradeCompleteTime = now.AddSeconds(-1);
         // Ids are 500 plus the slot in the building list. The third building's time passed a
         // second ago, so it gives no entry.
         return std::vector<Want>{{500, 120, with(1146, buildingName(first))}, {501, 240, with(1147, buildingName(up))}};
       }},
      {"quest slots: refilling, held, refilled", LocalNotiType::Quest, ConfigData::unlockLevelQuest,
       [&](UserData& d, engine::DateTime now) {
         for (auto& q : d.questList) q->id = 0, q->loadingTime = now.AddSeconds(-10);
         d.questList[0]->id = 1;
         // Slot 1 is the only one whose refill time lies ahead, so the single entry is 600 plus 1,
         // due in 90 s.
         d.questList[1]->loadingTime = now.AddSeconds(90);
         return std::vector<Want>{{601, 90, ModuleText::Get(1346)}};
       }},
      {"quest slots below the unlock level", LocalNotiType::Quest, ConfigData::unlockLevelQuest - 1,
       [&](UserData& d, engine::DateTime now) {
         // The slots are refilling, which would normally be announced, so only the level, one
         // short of the unlock, keeps the list empty.
         for (auto& q : d.questList) q->id = 0, q->loadingTime = now.AddSeconds(90);
         return std::vector<Want>{};
       }},
      {"endless entry closed", LocalNotiType::Endless, ConfigData::unlockLevelEndlessMode,
       [&](UserData& d, engine::DateTime now) {
         // The level here is exactly the unlock level, so the limit itself counts as unlocked. The
         // next case repeats the same entry time one level lower and expects nothing.
         d.endlessModeTime = now.AddSeconds(500);
         return std::vector<Want>{{700, 500, ModuleText::Get(1347)}};
       }},
      {"endless below the unlock level", LocalNotiType::Endless, ConfigData::unlockLevelEndlessMode - 1,
       [&](UserData& d, engine::DateTime now) {
         d.endlessModeTime = now.AddSeconds(500);
         return std::vector<Want>{};
       }},
      {"endless entry open", LocalNotiType::Endless, 10,
       [&](UserData& d, engine::DateTime now) {
         d.endlessModeTime = now.AddSeconds(-1);
         return std::vector<Want>{};
       }},
      {"event tokens one below full: the next refill", LocalNotiType::Challenge, 10,
       [&](UserData& d, engine::DateTime now) {
         d.eventStageToken = maxTokens - 1;
         // 600 s of the current period have passed and one token is missing, so the store is full
         // after the rest of this period, fillTime - 600.
         d.eventStageTokenFillTime = now.AddSeconds(-600);
         return std::vector<Want>{{800, fillTime - 600, ModuleText::Get(1406)}};
       }},
      {"event tokens three below full: two more periods", LocalNotiType::Challenge, 10,
       [&](UserData& d, engine::DateTime now) {
         d.eventStageToken = maxTokens - 3;
         d.eventStageTokenFillTime = now.AddSeconds(-600);
         // Three tokens missing: the rest of the current period, fillTime - 600, brings the first,
         // and two whole periods bring the others.
         return std::vector<Want>{{800, fillTime - 600 + 2 * fillTime, ModuleText::Get(1406)}};
       }},
      {"event tokens with a refill already due", LocalNotiType::Challenge, 10,
       [&](UserData& d, engine::DateTime now) {
         d.eventStageToken = maxTokens - 2;
         // A whole period plus 100 s has passed, so one of the two missing tokens is already due.
         // The last one is 100 s into its own period, which leaves fillTime - 100.
         d.eventStageTokenFillTime = now.AddSeconds(-(fillTime + 100.0));
         return std::vector<Want>{{800, fillTime - 100, ModuleText::Get(1406)}};
       }},
      {"event tokens full", LocalNotiType::Challenge, 10,
       [&](UserData& d, engine::DateTime now) {
         // A full store has nothing to wait for, even though the last fill time lies only 600 s
         // back.
         d.eventStageToken = maxTokens;
         d.eventStageTokenFillTime = now.AddSeconds(-600);
         return std::vector<Want>{};
       }},
      {"event stages below the unlock level", LocalNotiType::Challenge, ConfigData::unlockLevelEventStage - 1,
       [&](UserData& d, engine::DateTime now) {
         d.eventStageToken = 0;
         d.eventStageTokenFillTime = now.AddSeconds(-600);
         return std::vector<Want>{};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the switch of the kind under test is on, so state left by other cases cannot add
    // entries of other kinds.
    for (int32_t k = 0; k < 7; ++k) Global::SetLocalNoti(k, k == static_cast<int32_t>(c.kind));
    u->level = c.level;
    // Must run before SetNotification, because it both changes the profile and works out the
    // expectation from the same server time.
    const std::vector<Want> want = c.arrange(*u, Infra::serverTime());
    service->pending.clear();
    m->SetNotification();
    std::vector<Want> got;
    // Fire times are turned back into delays from the fixed device clock and rounded to whole
    // seconds, so a fraction of a second does not upset the comparison.
    for (const LocalNotification& n : service->pending)
      got.push_back({n.id, static_cast<int64_t>(std::llround(n.fireTime.SecondsSince(device))), n.body});
    EXPECT_EQ(got.size(), want.size());
    // Stops at the shorter list. The size check above has already reported a difference, and the
    // entries present in both are still compared, order included.
    for (size_t i = 0; i < got.size() && i < want.size(); ++i) {
      EXPECT_EQ(got[i].id, want[i].id);
      EXPECT_EQ(got[i].delay, want[i].delay) << got[i].id;
      EXPECT_EQ(got[i].body, want[i].body) << got[i].id;
    }
  }
}

}  // namespace
