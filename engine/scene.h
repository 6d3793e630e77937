#pragma once
// Scenes by build index and name. A scene's contents come from a builder function; a load
// requested during a frame completes at the start of a later frame.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/action.h"
#include "engine/object.h"

namespace engine {

class Scene {
 public:
  Scene(std::string name, int32_t buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
  ~Scene();
  const std::string& name() const { return name_; }
  int32_t buildIndex() const { return buildIndex_; }
  bool isLoaded() const { return loaded_; }
  // Nothing of this scene is ever drawn (a battle built without its screen): tweens marked as
  // presentation skip the values in between (see Tween::SetPresentation).
  bool unseen() const { return unseen_; }
  void SetUnseen(bool unseen) { unseen_ = unseen; }
  std::vector<GameObject*> GetRootGameObjects() const;
  size_t rootCount() const { return roots_.size(); }

 private:
  friend class Object;
  friend class Transform;
  friend class GameObject;
  friend class SceneManager;
  void AdoptRoot(std::unique_ptr<GameObject> go);
  std::unique_ptr<GameObject> ReleaseRoot(GameObject* go);
  void DestroyAll();
  void SetLoaded(bool l) { loaded_ = l; }

  std::string name_;
  int32_t buildIndex_;
  bool loaded_ = false;
  bool unseen_ = false;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

class AsyncOperation {
 public:
  bool isDone() const { return done_; }
  float progress() const { return done_ ? 1.0f : (ready_ ? 0.9f : 0.0f); }
  bool allowSceneActivation() const { return allow_; }
  void SetAllowSceneActivation(bool a) { allow_ = a; }
  Action<AsyncOperation*> completed;

 private:
  friend class SceneManager;
  bool done_ = false;
  bool ready_ = false;
  bool allow_ = true;
  int32_t buildIndex_ = -1;
};

class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;

  static void RegisterScene(int32_t buildIndex, std::string name, Builder builder);
  static bool HasScene(int32_t buildIndex);
  static int32_t BuildIndexOf(const std::string& name);  // -1 when unknown

  // Single-mode loads: every object outside the persistent scene is destroyed when it completes.
  static void LoadScene(int32_t buildIndex);
  static void LoadScene(const std::string& name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int32_t buildIndex);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);

  static Scene* GetActiveScene();
  static Scene* persistentScene();
  static bool loadPending();

  // Raised after a scene's objects have woken and enabled.
  static Action<Scene*>& sceneLoaded();
  // Runs after a scene's objects are built and before any of them wakes (every load).
  static Action<Scene*>& beforeSceneWake();

 private:
  friend class Engine;
  friend class GameObject;
  static void ProcessPendingLoads();
  static void Reset();
  // True while a scene's builder runs: objects it makes wake together once it is done.
  static bool deferAwake();
  static void Activate(int32_t buildIndex);
};

}  // namespace engine

namespace engine {

// The first component of type T in the active scene, then the persistent scene, in hierarchy order.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  for (Scene* s : {SceneManager::GetActiveScene(), SceneManager::persistentScene()}) {
    for (GameObject* root : s->GetRootGameObjects()) {
      if (root->IsDestroyPending()) continue;
      if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
    }
  }
  return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  for (Scene* s : {SceneManager::GetActiveScene(), SceneManager::persistentScene()})
    for (GameObject* root : s->GetRootGameObjects()) root->GetComponentsInChildren<T>(out, includeInactive);
  return out;
}

}  // namespace engine
