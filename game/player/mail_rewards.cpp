/*
 * Turns a reward id, given as text or number, into its table row, and appends chest packages to
 * the player's pending list one at a time.
 */
#include "game/player/mail_rewards.h"

#include <algorithm>
#include <charconv>
#include <memory>

#include "engine/log.h"
#include "game/data/data_manager.h"
#include "game/player/profile_limits.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"

namespace MailRewards {

const RewardDataRow* RewardRow(int32_t id) {
  const auto* table = DataManager::rewardData();
  const RewardDataRow* row = table ? table->Get(id) : nullptr;
  if (!row) engine::Debug::LogWarning("Reward refused, no reward row: " + std::to_string(id));
  return row;
}

const RewardDataRow* RewardRow(const std::string& idText) {
  int32_t id = 0;
  auto [p, ec] = std::from_chars(idText.data(), idText.data() + idText.size(), id);
  // The end check refuses trailing characters: "12a" parses as 12 but stops at the a. Values too
  // big for int32_t come back through ec.
  if (idText.empty() || ec != std::errc() || p != idText.data() + idText.size()) {
    engine::Debug::LogWarning("Reward refused, not a reward id: " + idText.substr(0, 32));
    return nullptr;
  }
  return RewardRow(id);
}

void QueueChest(int32_t rewardId, int32_t count, bool titleEnable) {
  UserData* u = UserDataManager::userData();
  if (!u) return;
  const int32_t n = std::clamp(count, 0, kMaxChests);
  // The size is tested before each push, so with two places left a count of 25, clamped to 10,
  // queues two.
  for (int32_t i = 0; i < n && u->cachedPackageDataList.size() < profile_limits::kMaxPendingPackages; ++i)
    u->cachedPackageDataList.push_back(std::make_shared<CachedPackagedData>(RewardType::Chest, rewardId, 1, 0.0f, titleEnable));
}

}  // namespace MailRewards
