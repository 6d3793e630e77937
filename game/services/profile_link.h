#pragma once
// What the services read and do of the player's profile, which lives in the rules above them: the
// player layer registers the one implementation when the program starts (game/player/
// profile_services.cpp). With none registered the reads are neutral and the actions do nothing.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/record_time.h"

class UserData;

// A local notification the profile has due: its id, its delay from now and its text.
struct DueNotification {
  int32_t id = 0;
  int64_t delaySeconds = 0;
  std::string body;
};

class ProfileLink {
 public:
  virtual ~ProfileLink() = default;
  static ProfileLink* instance();
  static void Register(ProfileLink* link);

  // A profile is loaded.
  virtual bool IsLoaded() const = 0;
  // The last save time, the offline clock's reading before the server has answered.
  virtual engine::DateTime SaveTime() const = 0;
  // The level of an owned block; none when the block is not owned.
  virtual std::optional<int32_t> OwnedBlockLevel(int32_t blockId) const = 0;
  // Adds to the review flow's count, unless the flow is over (a negative count).
  virtual void AddReviewProcess(int32_t value) = 0;

  // Writes the profile and the tutorial record.
  virtual void SaveProgress() = 0;
  // Deletes the battle snapshot, the profile and the tutorial record from the save.
  virtual void DeleteProgress() = 0;
  // Forgets the loaded profile, so the title loads it anew.
  virtual void Unload() = 0;

  // A downloaded cloud copy checked in memory: its profile, or null with why set.
  virtual std::shared_ptr<UserData> CheckCloudCopy(const std::vector<uint8_t>& bytes, std::string* why) = 0;
  // Checks a copy and, when it passes, keeps the device's save aside and replaces the save.
  virtual bool ApplyCloudCopy(const std::vector<uint8_t>& bytes, std::string* why) = 0;

  // The local notifications due from the profile, by kind, with the kinds' switches applied (the
  // event-stage token refills already due are credited first).
  virtual std::vector<DueNotification> DueNotifications() = 0;

  // The referral code was used on this profile.
  virtual bool HasUsedReferral() const = 0;
  // The referral's grant: counted, its chest queued, the profile saved, the lobby refreshed. False
  // without a profile.
  virtual bool GrantReferral() = 0;
};
