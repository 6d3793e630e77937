#pragma once
// A running spring season path for lobby tests: the server clock set to 2026-04-10 12:00 (the
// returned time), spring open from a day before to nine days after and its rewards three days
// longer, the schedule marked read, and the profile's path record made and brought up to date.
#include <memory>

#include "engine/record_time.h"
#include "game/player/shop_records.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_data.h"
#include "game/services/infra.h"

inline engine::DateTime OpenSpringSeason(UserData* u) {
  const engine::DateTime now = engine::DateTime::FromParts(2026, 4, 10, 12);
  Infra::SetServerTime(now);
  SeasonEventScheduleData e;
  e.key = SeasonEventKey::SeasonSpring;
  e.startTime = now.AddDays(-1);
  e.endTime = now.AddDays(9);
  e.rewardStartTime = e.endTime;
  e.rewardEndTime = now.AddDays(12);
  e.isSync = true;
  Infra::AddSeasonEventScheduleData(e);
  Infra::SetIsSyncEventSchedule(true);
  if (u && !u->seasonEventPathData) u->seasonEventPathData = std::make_shared<UserSeasonEventPathData>();
  UserDataManager::UpdateSeasonEvent();
  return now;
}
