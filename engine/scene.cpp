/*
 * Keeps the registered scenes, swaps the active one on request and owns each scene's root objects.
 * A load request only joins a queue; ProcessPendingLoads takes it up on a later frame, and
 * Activate then destroys the old scene, runs the new builder and wakes what it built. All of this
 * works on one shared SceneState, whose persistent scene a load leaves alone. Reset empties the
 * registry too, so scenes must be registered again before the next load.
 */
#include "engine/scene.h"

#include <algorithm>
#include <map>

#include "engine/log.h"
#include "engine/time.h"

namespace engine {

// ---------------- Scene ----------------

Scene::~Scene() { DestroyAll(); }

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  out.reserve(roots_.size());
  for (auto& r : roots_) out.push_back(r.get());
  return out;
}

void Scene::AdoptRoot(std::unique_ptr<GameObject> go) { roots_.push_back(std::move(go)); }

std::unique_ptr<GameObject> Scene::ReleaseRoot(GameObject* go) {
  // From the back: teardown releases the newest roots first.
  for (size_t i = roots_.size(); i-- > 0;)
    if (roots_[i].get() == go) {
      // Moved out before the erase, so ownership passes to the caller and erasing the empty slot
      // does not destroy the object. A go that is not a root here gives null.
      std::unique_ptr<GameObject> out = std::move(roots_[i]);
      roots_.erase(roots_.begin() + static_cast<std::ptrdiff_t>(i));
      return out;
    }
  return nullptr;
}

void Scene::DestroyAll() {
  // Roots may create or destroy others while they go; take them one at a time from the back.
  while (!roots_.empty()) {
    GameObject* last = roots_.back().get();
    last->DestroyNow();
    // DestroyNow may already have taken the root off the list, so it is popped only if it is still
    // the last one; a blind pop would drop a different root.
    if (!roots_.empty() && roots_.back().get() == last) roots_.pop_back();
  }
}

// ---------------- SceneManager ----------------
namespace {

struct SceneEntry {
  std::string name;
  SceneManager::Builder builder;
};

struct PendingLoad {
  int32_t buildIndex;
  int32_t requestedFrame;
  std::shared_ptr<AsyncOperation> op;
};

struct SceneState {
  std::map<int32_t, SceneEntry> registry;
  std::unique_ptr<Scene> active;
  std::unique_ptr<Scene> persistent;
  std::vector<PendingLoad> pending;
  Action<Scene*> loaded;
  Action<Scene*> beforeWake;
  bool deferAwake = false;
};

SceneState& S() {
  static SceneState* state = new SceneState();  // never destroyed; Engine::Shutdown tears scenes down
  return *state;
}

}  // namespace

void SceneManager::RegisterScene(int32_t buildIndex, std::string name, Builder builder) {
  S().registry[buildIndex] = SceneEntry{std::move(name), std::move(builder)};
}

bool SceneManager::HasScene(int32_t buildIndex) { return S().registry.count(buildIndex) != 0; }

int32_t SceneManager::BuildIndexOf(const std::string& name) {
  for (auto& [idx, e] : S().registry)
    if (e.name == name) return idx;
  return -1;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int32_t buildIndex) {
  auto op = std::make_shared<AsyncOperation>();
  op->buildIndex_ = buildIndex;
  if (!HasScene(buildIndex)) {
    Debug::LogError("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded");
    op->done_ = true;
    return op;
  }
  S().pending.push_back(PendingLoad{buildIndex, Time::frameCount(), op});
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  int32_t idx = BuildIndexOf(name);
  if (idx < 0) {
    Debug::LogError("Scene '" + name + "' couldn't be loaded because it has not been added to the build settings");
    auto op = std::make_shared<AsyncOperation>();
    op->done_ = true;
    return op;
  }
  return LoadSceneAsync(idx);
}

void SceneManager::LoadScene(int32_t buildIndex) { LoadSceneAsync(buildIndex); }
void SceneManager::LoadScene(const std::string& name) { LoadSceneAsync(name); }

Scene* SceneManager::GetActiveScene() {
  SceneState& s = S();
  if (!s.active) {
    s.active = std::make_unique<Scene>("Untitled", -1);
    s.active->SetLoaded(true);
  }
  return s.active.get();
}

Scene* SceneManager::persistentScene() {
  SceneState& s = S();
  if (!s.persistent) {
    s.persistent = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    s.persistent->SetLoaded(true);
  }
  return s.persistent.get();
}

bool SceneManager::loadPending() { return !S().pending.empty(); }
bool SceneManager::deferAwake() { return S().deferAwake; }
Action<Scene*>& SceneManager::sceneLoaded() { return S().loaded; }
Action<Scene*>& SceneManager::beforeSceneWake() { return S().beforeWake; }

void SceneManager::ProcessPendingLoads() {
  SceneState& s = S();
  // One load per frame, in request order; a load completes on a frame after its request.
  if (s.pending.empty()) return;
  PendingLoad& first = s.pending.front();
  // For a request made in frame 10, a call in frame 10 returns here and one in frame 11 goes on.
  if (first.requestedFrame >= Time::frameCount()) return;
  // A held operation stays at the head with progress 0.9, and so holds back the loads queued
  // behind it.
  if (!first.op->allow_) {
    first.op->ready_ = true;
    return;
  }
  // Copied out because the erase would leave first dangling. The entry is gone before builders and
  // handlers run, so a load they request simply joins the queue.
  PendingLoad load = first;
  s.pending.erase(s.pending.begin());
  Activate(load.buildIndex);
  load.op->done_ = true;
  load.op->completed.Invoke(load.op.get());
}

void SceneManager::Activate(int32_t buildIndex) {
  SceneState& s = S();
  auto it = s.registry.find(buildIndex);
  if (it == s.registry.end()) return;
  // The old scene stays active while its objects go, so a GetActiveScene call during teardown
  // returns it and does not create a fresh Untitled one.
  if (s.active) {
    s.active->SetLoaded(false);
    s.active->DestroyAll();
    s.active.reset();
  }
  s.active = std::make_unique<Scene>(it->second.name, buildIndex);
  Scene* scene = s.active.get();
  s.deferAwake = true;
  if (it->second.builder) {
    // A std::exception from the builder is logged and the load goes on with whatever was built, so
    // deferAwake is still cleared below.
    try {
      it->second.builder(*scene);
    } catch (const std::exception& e) {
      Debug::LogError("Scene build failed: " + it->second.name + ": " + e.what());
    }
  }
  s.deferAwake = false;
  s.beforeWake.Invoke(scene);
  scene->SetLoaded(true);
  for (GameObject* root : scene->GetRootGameObjects()) root->RunPendingAwake();
  s.loaded.Invoke(scene);
}

void SceneManager::Reset() {
  SceneState& s = S();
  s.pending.clear();
  // Both scenes are emptied before either pointer is dropped, so code run by the teardown can
  // still reach them.
  if (s.active) s.active->DestroyAll();
  if (s.persistent) s.persistent->DestroyAll();
  s.active.reset();
  s.persistent.reset();
  s.registry.clear();
  s.loaded.Clear();
  s.beforeWake.Clear();
  s.deferAwake = false;
}

}  // namespace engine
