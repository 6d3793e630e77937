// The profile as the services see it (game/services/profile_link.h), registered when the program
// starts.
#include <algorithm>
#include <limits>

#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/framework/module_text.h"
#include "game/framework/numeric.h"
#include "game/player/cloud_copy.h"
#include "game/player/lobby_view.h"
#include "game/player/mail_rewards.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/global.h"
#include "game/services/profile_link.h"

namespace {

// Puts value in place of the first "{0}" of the text; the 3 is the length of that mark. A text
// without the mark comes back unchanged, so value is then dropped silently.
std::string Format1(int32_t textId, const std::string& value) {
  std::string t = ModuleText::Get(textId);
  const size_t at = t.find("{0}");
  if (at != std::string::npos) t.replace(at, 3, value);
  return t;
}

class ProfileServices final : public ProfileLink {
 public:
  bool IsLoaded() const override { return UserDataManager::isInit(); }

  engine::DateTime SaveTime() const override { return UserDataManager::saveTime(); }

  // An id of zero or less never reaches the lookup. An empty result means there is no record for
  // the block, while a record at level 0 still returns 0, so callers must tell the two apart.
  std::optional<int32_t> OwnedBlockLevel(int32_t blockId) const override {
    const UserBlockData* block = blockId > 0 ? UserDataManager::GetUserBlockData(blockId) : nullptr;
    if (!block) return std::nullopt;
    return block->level;
  }

  // A negative reviewProcess is left as it stands, whatever value is passed. The sum is made in 64
  // bits so that it can be clamped to the int32 range instead of wrapping.
  void AddReviewProcess(int32_t value) override {
    UserData* u = UserDataManager::userData();
    if (!u || u->reviewProcess < 0) return;
    u->reviewProcess = numeric::SaturateToInt32(static_cast<int64_t>(u->reviewProcess) + value);
  }

  void SaveProgress() override {
    UserDataManager::SaveUserData(true);
    UserDataManager::SaveTutorial();
  }

  void DeleteProgress() override {
    UserDataManager::DeleteIngameData();
    UserDataManager::DeleteUserData();
    UserDataManager::DeleteTutoData();
  }

  void Unload() override { UserDataManager::ResetInitState(); }

  // Only checks the bytes and hands back the profile they hold; putting it in place is left to
  // ApplyCloudCopy. The reason is written on failure alone, and why may be null.
  std::shared_ptr<UserData> CheckCloudCopy(const std::vector<uint8_t>& bytes, std::string* why) override {
    SyncDataTool::CloudCopy copy = SyncDataTool::CloudCopy::Check(bytes);
    if (!copy.profile && why) *why = copy.why;
    return copy.profile;
  }

  bool ApplyCloudCopy(const std::vector<uint8_t>& bytes, std::string* why) override {
    return SyncDataTool::CloudCopy::Apply(bytes, why);
  }

  std::vector<DueNotification> DueNotifications() override;

  bool HasUsedReferral() const override {
    const UserData* u = UserDataManager::userData();
    return u && u->registerReferral > 0;
  }

  // Each call with a profile loaded counts one more referral and queues another chest, so a caller
  // that wants it once must ask HasUsedReferral first. The save follows the change to the counter
  // so that it is part of what is written.
  bool GrantReferral() override {
    UserData* user = UserDataManager::userData();
    if (!user) return false;
    // Taking the minimum before adding keeps the sum in range: 0 becomes 1, and a counter already
    // at the int32 maximum stays there.
    user->registerReferral = std::min(user->registerReferral, std::numeric_limits<int32_t>::max() - 1) + 1;
    MailRewards::QueueChest(1002, 1, true);
    UserDataManager::SaveUserData();
    if (LobbyView* lobby = LobbyView::instance()) lobby->UpdateCurrentPanel();
    return true;
  }
};

// Builds the list afresh from the profile, one independent block per notification kind the player
// has switched on. Each kind has its own base id, and kinds with slots add the slot index, so slot
// 2 of the trades is 302. The bases are 100 apart, so a slot list must stay below that length.
std::vector<DueNotification> ProfileServices::DueNotifications() {
  std::vector<DueNotification> due;
  UserData* u = UserDataManager::userData();
  if (!u) return due;
  auto add = [&due](int32_t id, int64_t seconds, std::string body) { due.push_back({id, seconds, std::move(body)}); };
  if (Global::GetLocalNoti(LocalNotiType::Tax)) {
    const int32_t full = UserDataManager::GetIdleRewardCoinTime();
    const int32_t elapsed = u->currentIdleTimeCoin();
    // With a fill time of 3600 and 3000 elapsed, this is due in 600 seconds. An income that is
    // already full adds nothing.
    if (full > elapsed) add(100, full - elapsed, ModuleText::Get(1143));
  }
  if (Global::GetLocalNoti(LocalNotiType::Mine)) {
    const int32_t full = UserDataManager::GetIdleRewardGemTime();
    const int32_t elapsed = u->currentIdleTimeGem();
    if (full > elapsed) add(200, full - elapsed, ModuleText::Get(1144));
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
      if (!t->isComplete() && left >= 1) add(300 + static_cast<int32_t>(i), left, Format1(1145, t->name()));
    }
    // Chests lying unopened share one reminder a minute ahead, and it needs currentTradeCount to
    // be above zero as well.
    if (waiting && u->currentTradeCount() > 0) add(400, 60, ModuleText::Get(1148));
  }
  if (Global::GetLocalNoti(LocalNotiType::Build)) {
    for (size_t i = 0; i < u->buildingList.size(); ++i) {
      const UserBuildingData* b = u->buildingList[i].get();
      if (!b || !b->isBuildProcess || b->isComplete()) continue;
      const int32_t left = b->currentRemainTime();
      if (left < 1) continue;
      const BuildingInfoDataRow* row = b->infoData();
      const std::string name = row ? ModuleText::Get(row->name()) : std::string();
      // Level 0 means the first construction, which has its own text; later levels use the upgrade
      // text. A missing info row leaves the name blank but keeps the notification.
      add(500 + static_cast<int32_t>(i), left, Format1(b->level == 0 ? 1146 : 1147, name));
    }
  }
  if (Global::GetLocalNoti(LocalNotiType::Quest) && u->level >= ConfigData::unlockLevelQuest) {
    for (size_t i = 0; i < u->questList.size(); ++i) {
      const UserQuestData* q = u->questList[i].get();
      if (!q || !q->isEmpty()) continue;
      const int32_t left = q->currentRemainTime();
      if (left >= 1) add(600 + static_cast<int32_t>(i), left, ModuleText::Get(1346));
    }
  }
  if (Global::GetLocalNoti(LocalNotiType::Endless) && u->level >= ConfigData::unlockLevelEndlessMode) {
    const int32_t left = u->currentEndlessModeEnterRemainTime();
    if (left >= 1) add(700, left, ModuleText::Get(1347));
  }
  if (Global::GetLocalNoti(LocalNotiType::Challenge) && u->level >= ConfigData::unlockLevelEventStage) {
    int64_t t = u->currentEventStageTokenFillRemainTime();  // credits the refills already due
    // Read after the call above, because the refills it credits change this count.
    const int32_t count = u->GetCurrency(CurrencyType::EventStageToken);
    // Gives the time until the tokens are full. t covers the next token, and each further one
    // costs a whole fill time: with a maximum of 5, 2 held, t at 100 and a fill time of 600, two
    // more follow and the total is 1300.
    if (count < ConfigData::eventStageTokenMaxCount - 1)
      t += static_cast<int64_t>(ConfigData::eventStageTokenMaxCount - 1 - count) * ConfigData::eventStageTokenFillTime;
    if (t >= 1) add(800, t, ModuleText::Get(1406));
  }
  return due;
}

// Registered before main runs: the game library is linked whole, so this always takes part.
struct Registrar {
  Registrar() {
    // A function-local static is built here before its address is handed over and lasts until the
    // program ends, so the registered pointer stays valid.
    static ProfileServices services;
    ProfileLink::Register(&services);
  }
} registrar;

}  // namespace
