/*
 * Vets the bytes of a downloaded save in memory and, when they pass, puts them in place of the
 * device's save. Check goes from plain size tests to a full read of the profile and stops at the
 * first failure, so a null profile means refusal and why holds the reason. Apply runs Check, then
 * sets the current save aside, then replaces it; that order leaves the save untouched when either
 * earlier step fails.
 */
#include "game/player/cloud_copy.h"

#include "engine/fileio.h"
#include "engine/log.h"
#include "engine/outside_json.h"
#include "engine/save_store.h"
#include "game/player/profile_limits.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"

namespace SyncDataTool {

CloudCopy CloudCopy::Check(const Bytes& bytes) {
  CloudCopy out;
  const std::string key = UserDataManager::GetTableName(UserDataManager::UserDataType::UserData);
  if (bytes.empty()) {
    out.why = "empty";
    return out;
  }
  if (bytes.size() > engine::SaveStore::kMaxFileBytes) {
    out.why = "larger than a save file (" + std::to_string(bytes.size()) + " bytes)";
    return out;
  }
  if (!engine::SaveStore::IsStoreBytes(bytes, key)) {
    out.why = "not a save file with a profile";
    return out;
  }
  std::string why;
  auto doc = engine::ParseOutsideJson(bytes, &why);
  if (!doc || !doc->is_object()) {
    out.why = "not a save file: " + why;
    return out;
  }
  const auto it = doc->find(key);
  if (it == doc->end() || !profile_limits::IsSaveProfile(*it, &why)) {
    out.why = "the profile is not a save file's: " + why;
    return out;
  }
  auto profile = std::make_shared<UserData>();
  if (!profile_limits::ReadProfileText(it->dump(), *profile, key, &why)) {
    out.why = "the profile does not read: " + why;
    return out;
  }
  // Clamping changes only this in-memory profile. Apply hands the store the downloaded bytes, not
  // the clamped values.
  profile_limits::ClampLoaded(*profile);
  out.profile = std::move(profile);
  return out;
}

bool CloudCopy::Apply(const Bytes& bytes, std::string* whyOut) {
  auto refuse = [whyOut](const std::string& why) {
    engine::Debug::LogError("Cloud copy refused, the device's save stays: " + why);
    if (whyOut) *whyOut = why;
    return false;
  };
  const CloudCopy copy = Check(bytes);
  if (!copy.profile) return refuse(copy.why);
  const std::string path = engine::SaveStore::path();
  // With no save path or no file yet there is nothing to set aside, and the replacement goes
  // ahead.
  if (!path.empty() && engine::FileExists(path)) {
    const auto current = engine::ReadFileBytes(path);
    if (!current || !engine::WriteFileAtomic(path + kBeforeCloudSuffix, *current))
      return refuse("the device's save cannot be kept as " + path + kBeforeCloudSuffix);
  }
  if (!UserDataManager::ReplaceSaveWithCopy(bytes)) return refuse("the save store refused it");
  engine::Debug::Log("Cloud copy replaced the save (" + std::to_string(bytes.size()) + " bytes)");
  return true;
}

}  // namespace SyncDataTool
