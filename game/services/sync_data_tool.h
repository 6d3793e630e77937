#pragma once
// The cloud-save client: login, upload and download against the sync server. The check a downloaded
// copy passes before it may replace the device's save is the profile's (game/player/cloud_copy.h).
//
// Requests go through the engine's HTTP client (a worker thread, results in the frame loop) with
// a time limit; neither an address carrying a token nor a token is ever written to the log.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace SyncDataTool {

using Bytes = std::vector<uint8_t>;

// The file kept beside the save when a cloud copy replaces it.
constexpr const char* kBeforeCloudSuffix = ".before-cloud";

struct SyncDataConfig {
  static constexpr const char* SERVER_API_LOGIN = "login";
  static constexpr const char* SERVER_API_PARAM_LOGIN = "?bindingId={0}&thirdToken={1}";
  static constexpr const char* SERVER_API_UPLOAD = "api/uploadUserData";
  static constexpr const char* SERVER_API_DOWNLOAD = "api/downloadUserData";
  // The upload reply of a server that holds a save newer (a later "SaveTime") than the one sent.
  static constexpr int64_t UPLOAD_STATUS_OLDER = 409;
  static constexpr bool IsUseCompress = false;
  static constexpr bool IsUseEncrypt = false;

  // The sync server's base address (NetworkConfig::SYNC_HOST), ending in "/".
  static std::string HOST();
  static std::string UploadURI();
  static std::string DownloadURI();
  // The login address with both values URL-encoded.
  static std::string LoginURI(const std::string& openId, const std::string& token);
};

struct LogUtil {
  static constexpr const char* LOG_TAG = "[SyncDataTool]";
  static constexpr const char* LOG_TAG_UPLOAD = "<color=green>[SyncDataTool]:UPLOAD===============></color>";
  static constexpr const char* LOG_TAG_DOWN = "<color=blue>[SyncDataTool]:DOWN<==================</color>";
  static constexpr const char* LOG_TAG_TIME = "<color=yellow>[SyncDataTool]:{0}Time = {1}ms</color>";
  // Developer log lines; written only in a debug build.
  static void Log_Format(const std::string& text);
  static void Log_Time(int64_t milliseconds, const std::string& tag);
};

// The client. Its state (the game token) lives for the app run.
class SyncDataTool {
 public:
  // (result, response code, reply body or none)
  using DataCallback = std::function<void(bool, int64_t, std::optional<Bytes>)>;
  using ResultCallback = std::function<void(bool, int64_t)>;

  // Sends the login; a 200 reply's "token" header becomes the game token and its body (the
  // stored save, empty when none) is handed on. A network failure or a status of 400 or above
  // tells (false, -1, none); any other status (false, status, none).
  static void LogIn(const std::string& openId, const std::string& token, DataCallback callback);
  // Uploads the raw save file under the game token. A network failure (or a status of 400 or
  // above) is only logged and the callback is not told; a 200 tells (true, 200), any other
  // status (false, status). Without a game token nothing is sent. An upload the server refuses
  // as older than its copy (UPLOAD_STATUS_OLDER) is logged as such; nothing on the device
  // changes either way.
  static void UploadData(Bytes rawBytes, ResultCallback callback);
  // The same upload; settled runs once in every case (sent or not), with whether it stored.
  static void UploadThen(Bytes rawBytes, std::function<void(bool stored)> settled);
  // Downloads the copy stored for the game token; errors as for the upload.
  static void DownloadData(DataCallback callback);

  static const std::string& gameToken();
  static bool hasGameToken();
  static const std::string& pelorin_openId();
  // Forgets the game token (tests, the end of a run).
  static void Reset();
};

}  // namespace SyncDataTool
