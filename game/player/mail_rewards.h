#pragma once
// The profile's side of server content's grants (mails, coupons, referrals), held to the reward
// table and to caps.
#include <cstdint>
#include <string>

class RewardDataRow;

namespace MailRewards {
// Packages one mail or coupon may queue, and the amount of any other grant.
constexpr int32_t kMaxChests = 10;
constexpr int32_t kMaxAmount = 1000000;
// The reward row of a decimal id text, or null (with a log line) when the text is not a whole
// number or names no reward row.
const RewardDataRow* RewardRow(const std::string& idText);
const RewardDataRow* RewardRow(int32_t id);
// Queues count single chests of a reward row as packages (capped, and within the profile's
// limit on waiting packages).
void QueueChest(int32_t rewardId, int32_t count, bool titleEnable);
}  // namespace MailRewards
