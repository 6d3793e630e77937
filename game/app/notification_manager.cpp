/*
 * Schedules device reminders when the app pauses and withdraws them when it resumes, and builds
 * the popup that switches each kind on or off. NotificationManager turns the remaining times in
 * the profile into device-clock moments and hands them to the installed service, which must be
 * initialised first. The switches kept in Global join the two halves: the popup's rows write them
 * and SetNotification reads them at the next pause, so a click reschedules nothing. Refreshes
 * travel over two static delegates: PopupSetting::InvokeUpdateInfo reaches UpdateCheckAll, which
 * passes them on to the rows through CellNotice::UpdateInfo.
 */
#include "game/app/notification_manager.h"

#include <chrono>

#include "engine/log.h"
#include "engine/ui/selectable.h"
#include "game/app/global.h"
#include "game/app/haptic_wrapper.h"
#include "game/app/infra.h"
#include "game/app/popup_setting.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/framework/assets.h"
#include "game/framework/sound_manager.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/ui_kit/command_manager.h"
#include "game/ui_kit/module_text.h"
#include "game/ui_kit/popup_frame.h"
#include "game/ui_kit/ui_build.h"

namespace ui = engine::ui;

namespace {

// Returns the holder by reference, so that SetService can swap the service in place. The log
// service is made on first use, so the holder is never null.
std::shared_ptr<ILocalNotificationService>& Installed() {
  static std::shared_ptr<ILocalNotificationService> s = std::make_shared<LogNotificationService>();
  return s;
}

// Fills only the first "{0}" of the text. A text without one comes back unchanged and the value is
// dropped.
std::string Format1(int32_t textId, const std::string& value) {
  std::string t = ModuleText::Get(textId);
  const size_t at = t.find("{0}");
  if (at != std::string::npos) t.replace(at, 3, value);
  return t;
}

void Sfx(const char* key) {
  if (SoundManager* s = SoundManager::instance.Get()) s->PlaySFX(key);
}

}  // namespace

bool LogNotificationService::Initialize(const std::string& channelId, const std::string& name, const std::string& description) {
  initialized_ = true;
  engine::Debug::Log("Notifications: channel " + channelId + " \"" + name + "\" (" + description + ")");
  return true;
}

void LogNotificationService::Schedule(const LocalNotification& n) {
  // Appends without looking for an equal id; the list shrinks only through CancelAllPending.
  pending.push_back(n);
  engine::Debug::Log("Notification " + std::to_string(n.id) + " at " + n.fireTime.ToIsoString() + ": " + n.title + " - " + n.body);
}

void LogNotificationService::CancelAllPending() {
  if (!pending.empty()) engine::Debug::Log("Notifications: " + std::to_string(pending.size()) + " cancelled");
  pending.clear();
}

ILocalNotificationService& NotificationManager::Service() { return *Installed(); }
void NotificationManager::SetService(std::shared_ptr<ILocalNotificationService> service) {
  // Null puts a new log service back. A reference taken from Service() earlier dangles once the
  // old service loses its last owner, so callers fetch it anew in each method.
  Installed() = service ? std::move(service) : std::make_shared<LogNotificationService>();
}

engine::DateTime NotificationManager::DeviceNow() {
  if (deviceClock) return deviceClock();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
  return engine::DateTime::FromUnixMilliseconds(ms.count());
}

std::string NotificationManager::GAME_TITLE() { return ModuleText::Get(1); }

void NotificationManager::Awake() {
  instance_ = this;
  engine::Object::DontDestroyOnLoad(gameObject());
}

void NotificationManager::Start() {
  ILocalNotificationService& s = Service();
  // The service outlives this object, so one that is already initialised is not set up again. The
  // cancel below comes second because it does nothing on an uninitialised service.
  if (!s.initialized()) s.Initialize("0", "Default Game Channel", "Generic notifications");
  CancelNotification();
}

void NotificationManager::OnDestroy() {
  // A newer manager may have taken over instance_ in Awake; destroying the older one must not
  // clear it.
  if (instance_.Get() == this) instance_.Reset();
}

void NotificationManager::OnApplicationPause(bool paused) {
  if (paused) SetNotification();
  else CancelNotification();
}

void NotificationManager::CreateNotification(int32_t id, engine::DateTime fireTime, const std::string& body) {
  ILocalNotificationService& s = Service();
  if (!s.initialized()) return;
  LocalNotification n;
  n.id = id;
  n.title = GAME_TITLE();
  n.body = body;
  n.fireTime = fireTime;
  s.Schedule(n);
}

void NotificationManager::CancelNotification() {
  ILocalNotificationService& s = Service();
  if (!s.initialized()) return;
  s.CancelAllPending();
  s.DismissAllShown();
}

void NotificationManager::SetNotification() {
  // Until the clock is synchronised the server time stands still at the last save, so no reminder
  // is planned from it.
  if (!Infra::isSync() || !UserDataManager::isInit()) return;
  UserData* u = UserDataManager::userData();
  if (!u) return;
  // Each delay counts from the device clock, which is what the device fires by.
  auto at = [](int64_t seconds) { return DeviceNow().AddSeconds(static_cast<double>(seconds)); };
  if (Global::GetLocalNoti(LocalNotiType::Tax)) {
    const int32_t full = UserDataManager::GetIdleRewardCoinTime();
    const int32_t elapsed = u->currentIdleTimeCoin();
    // With 28800 s to fill and 3600 s elapsed the reminder fires in 25200 s. A store that is
    // already full gets none.
    if (full > elapsed) CreateNotification(100, at(full - elapsed), ModuleText::Get(1143));
  }
  if (Global::GetLocalNoti(LocalNotiType::Mine)) {
    const int32_t full = UserDataManager::GetIdleRewardGemTime();
    const int32_t elapsed = u->currentIdleTimeGem();
    if (full > elapsed) CreateNotification(200, at(full - elapsed), ModuleText::Get(1144));
  }
  if (Global::GetLocalNoti(LocalNotiType::Chest)) {
    bool waiting = false;
    for (size_t i = 0; i < u->tradeList.size(); ++i) {
      const UserTradeData* t = u->tradeList[i].get();
      if (!t || t->id == 0) continue;
      if (!t->isTradeProcess) {
        waiting = true;
        continue;
      }
      const int32_t left = t->currentRemainTime();
      // The slot index keeps the ids of parallel trades apart: slot 2 gets 302. Each group of ids
      // has a hundred numbers, so an index of 100 would run into the next group.
      if (!t->isComplete() && left >= 1) CreateNotification(300 + static_cast<int32_t>(i), at(left), Format1(1145, t->name()));
    }
    // One reminder after a minute stands for all the trades not yet started, however many there
    // are.
    if (waiting && u->currentTradeCount() > 0) CreateNotification(400, at(60), ModuleText::Get(1148));
  }
  if (Global::GetLocalNoti(LocalNotiType::Build)) {
    for (size_t i = 0; i < u->buildingList.size(); ++i) {
      const UserBuildingData* b = u->buildingList[i].get();
      if (!b || !b->isBuildProcess || b->isComplete()) continue;
      const int32_t left = b->currentRemainTime();
      if (left < 1) continue;
      const BuildingInfoDataRow* row = b->infoData();
      const std::string name = row ? ModuleText::Get(row->name()) : std::string();
      // Level 0 picks a text of its own. Without a config row the name is empty, and the reminder
      // still goes out.
      CreateNotification(500 + static_cast<int32_t>(i), at(left), Format1(b->level == 0 ? 1146 : 1147, name));
    }
  }
  if (Global::GetLocalNoti(LocalNotiType::Quest) && u->level >= ConfigData::unlockLevelQuest) {
    for (size_t i = 0; i < u->questList.size(); ++i) {
      const UserQuestData* q = u->questList[i].get();
      if (!q || !q->isEmpty()) continue;
      const int32_t left = q->currentRemainTime();
      if (left >= 1) CreateNotification(600 + static_cast<int32_t>(i), at(left), ModuleText::Get(1346));
    }
  }
  if (Global::GetLocalNoti(LocalNotiType::Endless) && u->level >= ConfigData::unlockLevelEndlessMode) {
    const int32_t left = u->currentEndlessModeEnterRemainTime();
    if (left >= 1) CreateNotification(700, at(left), ModuleText::Get(1347));
  }
  if (Global::GetLocalNoti(LocalNotiType::Challenge) && u->level >= ConfigData::unlockLevelEventStage) {
    // Must run before the count is read: tokens credited here would otherwise be counted as
    // missing and push the reminder too far out.
    int64_t t = u->currentEventStageTokenFillRemainTime();  // credits the refills already due
    const int32_t count = u->GetCurrency(CurrencyType::EventStageToken);
    // The time above covers the next token, so only those after it are added. With a maximum of 5,
    // 2 held, 600 s to the next and 3600 s per token: 600 + 2 * 3600 = 7800 s. The product is
    // taken in 64 bits so that it cannot overflow.
    if (count < ConfigData::eventStageTokenMaxCount - 1)
      t += static_cast<int64_t>(ConfigData::eventStageTokenMaxCount - 1 - count) * ConfigData::eventStageTokenFillTime;
    if (t >= 1) CreateNotification(800, at(t), ModuleText::Get(1406));
  }
}

// ---- the list ----

void CellNotice::DisplayItem(const CellNoticeData& data) {
  cachedData = data;
  if (ui::Text* t = text.Get()) t->SetText(ModuleText::Get(data.textId));
  SetCheckSprite();
}

void CellNotice::SetCheckSprite() {
  checked_ = Global::GetLocalNoti(cachedData.id);
  if (ui::Image* i = imgCheck.Get()) i->SetSprite(checked_ ? sprCheckBoxOn : sprCheckBoxOff);
}

void CellNotice::OnClick() {
  Sfx("sfx_toggle");
  // Only the setting is flipped here; the sprite follows when UpdateInfo calls SetCheckSprite,
  // which reads the setting back.
  Global::SetLocalNoti(cachedData.id, !Global::GetLocalNoti(cachedData.id));
  HapticWrapper::Haptic(HapticTypes::Selection);
  UpdateInfo.Invoke();
  PopupSetting::InvokeUpdateInfo.Invoke();
}

// UpdateInfo is static and outlives the row, so the binding made in PopupNoticeDetail::Init has to
// go with it.
void CellNotice::OnDestroy() { UpdateInfo -= engine::Delegate<>::Bind(this, &CellNotice::SetCheckSprite); }

void PopupNoticeDetail::Show(Callback completeEvent, float duration) {
  PopupBase::Show(std::move(completeEvent), duration);
  Init();
  UpdateNotiList();
  UpdateCheckAll();
}

void PopupNoticeDetail::Init() {
  // Show calls this every time; a second pass would build the rows and bind the delegates twice.
  if (mInit) return;
  mInit = true;
  sprCheckBoxOn = Assets::GetSprite("UI/Icon/ui_icon_check_00");
  sprCheckBoxOff = Assets::GetSprite("UI/BG/ui_checktbox_off");
  PopupSetting::InvokeUpdateInfo += engine::Delegate<>::Bind(this, &PopupNoticeDetail::UpdateCheckAll);
  static const int32_t labels[7] = {1105, 1106, 1107, 1108, 1344, 1345, 1404};
  engine::Transform* body = rtBody ? rtBody->transform() : transform();
  engine::GameObject* all = uibuild::Node("btnNotiAll", body, {60, 60}, {-220, 250});
  imgNotiAll = uibuild::AddImage(all, engine::Color::white(), true);
  uibuild::AddButton(all, engine::Delegate<>::Bind(this, &PopupNoticeDetail::OnClick_NotiAll));
  for (int32_t k = 0; k < 7; ++k) {
    // The index doubles as the setting's id that the row reads and writes, so the order of labels
    // has to match the ids. Rows step down by 70, from y 170 for the first to -250 for the
    // seventh.
    notiList.push_back({k, labels[k]});
    engine::GameObject* row = uibuild::Node("CellNotice" + std::to_string(k), body, {520, 60}, {0, 170.0f - 70.0f * k});
    auto* cell = row->AddComponent<CellNotice>();
    cell->sprCheckBoxOn = sprCheckBoxOn;
    cell->sprCheckBoxOff = sprCheckBoxOff;
    engine::GameObject* box = uibuild::Node("imgCheck", row->transform(), {50, 50}, {-220, 0});
    cell->imgCheck = uibuild::AddImage(box, engine::Color::white(), true);
    uibuild::AddButton(box, engine::Delegate<>::Bind(cell, &CellNotice::OnClick));
    cell->text = uibuild::AddText(uibuild::Node("text", row->transform(), {400, 50}, {40, 0}), 24);
    CellNotice::UpdateInfo += engine::Delegate<>::Bind(cell, &CellNotice::SetCheckSprite);
    cells.emplace_back(cell);
  }
  if (ui::Button* close = popupframe::CloseButton(this))
    close->onClick += engine::Delegate<>::Bind(this, &PopupNoticeDetail::OnClick_Close);
  UpdateCheckAll();
}

void PopupNoticeDetail::UpdateNotiList() {
  for (size_t i = 0; i < cells.size() && i < notiList.size(); ++i)
    if (CellNotice* c = cells[i].Get()) c->DisplayItem(notiList[i]);
}

void PopupNoticeDetail::UpdateCheckAll() {
  // The rows refresh first, then the box for all of them is redrawn from the same settings.
  CellNotice::UpdateInfo.Invoke();
  allOn = Global::GetAllLocalNoti();
  if (ui::Image* i = imgNotiAll.Get()) i->SetSprite(allOn ? sprCheckBoxOn : sprCheckBoxOff);
}

void PopupNoticeDetail::OnClick_NotiAll() {
  Sfx("sfx_toggle");
  // The box shows this same value, so a click sets every switch to the opposite of what the box
  // showed.
  Global::SetAllLocalNoti(!Global::GetAllLocalNoti());
  HapticWrapper::Haptic(HapticTypes::Selection);
  PopupSetting::InvokeUpdateInfo.Invoke();
}

void PopupNoticeDetail::OnClick_Close() {
  // A click while the popup is not shown must not pop a command that belongs to something else.
  if (!isShow()) return;
  CommandManager::Pop();
  Hide([] {
    if (UIManager_Outgame* m = UIManager_Outgame::instance()) m->UpdateCurrentPanel();
  }, 0.2f);
}

void PopupNoticeDetail::OnDestroy() {
  PopupSetting::InvokeUpdateInfo -= engine::Delegate<>::Bind(this, &PopupNoticeDetail::UpdateCheckAll);
}
