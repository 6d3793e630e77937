// The server replies the client reads (time, version, schedule, mail, coupon, referral, notices)
// and the check a downloaded cloud copy passes (the login reply's body). The first byte picks the
// reader, the rest is the reply.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_common.h"
#include "game/player/cloud_copy.h"
#include "game/services/infra.h"
#include "game/services/sync_data_tool.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::LoadShippedTables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string reply = fuzzing::Text(data + 1, size - 1);
  switch (data[0] % 8) {
    case 0:
      Infra::ResetClock();
      Infra::UpdateServerTime(reply);
      (void)Infra::serverTime();
      break;
    case 1:
      (void)Infra::CheckVersion(reply);
      break;
    case 2:
      Infra::ResetClock();
      Infra::UpdateEventSchedule(reply);
      (void)Infra::GetCurrentSeasonPathEventScheduleData();
      break;
    case 3:
      (void)InfraReplies::ParseMailboxList(reply);
      (void)InfraReplies::ParseIdList(reply);
      break;
    case 4:
      (void)InfraReplies::ParseCoupon(reply);
      (void)InfraReplies::ParseReferralStatus(reply);
      (void)InfraReplies::ParseReferralCode(reply);
      break;
    case 5:
      (void)InfraReplies::ParseNoticeList(reply);
      break;
    default: {
      const std::vector<uint8_t> bytes(data + 1, data + size);
      (void)SyncDataTool::CloudCopy::Check(bytes);
      break;
    }
  }
  return 0;
}
