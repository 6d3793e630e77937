/*
 * Declares static access to one shared set of application values, so callers need no instance.
 */
#pragma once
// App services: quit requests, opened URLs, identity, data folder and reachability.
#include <string>
#include <vector>

namespace engine {

enum class NetworkReachability : int { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

class Application {
 public:
  static void Quit();
  // Stays true from Quit until ClearQuit is called.
  static bool quitRequested();
  static void ClearQuit();
  static void OpenURL(const std::string& url);
  static const std::vector<std::string>& openedUrls();

  static const std::string& version();
  static void SetVersion(std::string v);
  static const std::string& identifier();
  static void SetIdentifier(std::string id);
  static const std::string& persistentDataPath();
  static void SetPersistentDataPath(std::string p);
  // Reports the value last set, or the initial one; no network is probed.
  static NetworkReachability internetReachability();
  static void SetInternetReachability(NetworkReachability r);
  // Fixed answers, the same in every build and state.
  static bool isPlaying() { return true; }
  static bool isMobilePlatform() { return false; }
};

}  // namespace engine
