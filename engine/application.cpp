/*
 * Keeps the application's identity, data path, reachability and requests in one process-wide
 * record that the static accessors read and write. Quit and OpenURL only log and note the request;
 * acting on it is left to whoever reads quitRequested or openedUrls.
 */
#include "engine/application.h"

#include "engine/log.h"

namespace engine {
namespace {
struct AppState {
  bool quit = false;
  std::vector<std::string> urls;
  // The build's version (the project version of CMakeLists.txt).
  std::string version = BLOCKHOLD_VERSION;
  std::string identifier = "com.blockhold.game";
  std::string dataPath = "save";
  NetworkReachability reach = NetworkReachability::ReachableViaLocalAreaNetwork;
};
// Built on first use and never deleted, so references handed out by the getters outlive static
// destruction. They refer to the live fields, so a later setter call changes what they show.
AppState& A() {
  static AppState* s = new AppState();
  return *s;
}
}  // namespace

void Application::Quit() {
  Debug::Log("Application quit requested");
  A().quit = true;
}
bool Application::quitRequested() { return A().quit; }
void Application::ClearQuit() { A().quit = false; }
void Application::OpenURL(const std::string& url) {
  Debug::Log("Open URL: " + url);
  // Repeated URLs are kept, in the order of the calls.
  A().urls.push_back(url);
}
const std::vector<std::string>& Application::openedUrls() { return A().urls; }
const std::string& Application::version() { return A().version; }
void Application::SetVersion(std::string v) { A().version = std::move(v); }
const std::string& Application::identifier() { return A().identifier; }
void Application::SetIdentifier(std::string id) { A().identifier = std::move(id); }
const std::string& Application::persistentDataPath() { return A().dataPath; }
void Application::SetPersistentDataPath(std::string p) { A().dataPath = std::move(p); }
NetworkReachability Application::internetReachability() { return A().reach; }
void Application::SetInternetReachability(NetworkReachability r) { A().reach = r; }

}  // namespace engine
