#pragma once
// The app booted headless into the lobby once, for the benchmarks that play in it: a returning
// player (the tutorial done) on a data folder of the benchmark's own, the random sources seeded.
// The profile as saved then can be put back before each iteration.
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/save_store.h"
#include "engine/scene.h"
#include "game/abilities/system_random.h"
#include "game/app/boot.h"
#include "game/player/user_data_manager.h"
#include "game/services/global.h"
#include "game/services/scene_type.h"

namespace benchapp {

inline double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

inline bool StepUntilScene(SceneType type) {
  return engine::Engine::StepUntil(
      [type] {
        engine::Scene* s = engine::SceneManager::GetActiveScene();
        return s && s->buildIndex() == static_cast<int32_t>(type) && !engine::SceneManager::loadPending();
      },
      2000);
}

class App {
 public:
  static constexpr uint32_t kSeed = 11;

  // saveOnDisk false keeps the save store in memory after the boot (save points are still made,
  // but write no file). afterProfile changes the profile once it is loaded, before the lobby.
  explicit App(const std::string& tag, bool saveOnDisk = true, std::function<void()> afterProfile = {})
      : dir_("/tmp/blockhold_bench_" + tag + "_" + std::to_string(::getpid())) {
    std::filesystem::remove_all(dir_);
    engine::Engine::ResetAll();
    UserDataManager::ResetForTests();
    Global::ResetBattleEntry();
    if (!std::getenv("BLOCKHOLD_BENCH_LOG")) engine::Debug::SetSinkNone();
    engine::Random::InitState(kSeed);
    SystemRandom::Reset();
    engine::Resources::SetRoot(BLOCKHOLD_RESOURCE_DIR);
    Boot::Options opt;
    opt.dataDir = dir_;
    opt.titleSeconds = 0.0f;
    // A returning player: the title routes to the lobby.
    opt.afterProfile = [afterProfile] {
      for (int32_t i = 0; i < UserDataManager::kTutorialCount; ++i)
        UserDataManager::ClearTutorial(static_cast<TutorialType>(i), true);
      if (afterProfile) afterProfile();
    };
    Boot::Start(opt);
    if (!StepUntilScene(SceneType::Home)) return;
    engine::Engine::StepSeconds(1.0);
    for (int32_t i = 0; i < UserDataManager::kTutorialCount; ++i)
      UserDataManager::ClearTutorial(static_cast<TutorialType>(i), true);
    UserDataManager::SaveUserData();
    profile_ = engine::SaveStore::ReadAllBytes();
    if (!saveOnDisk) engine::SaveStore::KeepInMemory();
    ready_ = !profile_.empty();
  }
  ~App() {
    engine::Engine::ResetAll();
    std::filesystem::remove_all(dir_);
  }
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  bool ready() const { return ready_; }

  // The saved profile back in the store and in memory, the random sources seeded again.
  bool Reset() {
    if (!engine::SaveStore::ReplaceAllBytes(profile_, UserDataManager::GetTableName(UserDataManager::UserDataType::UserData)))
      return false;
    UserDataManager::LoadUserData();
    UserDataManager::ResetUserItemDic();
    UserDataManager::LoadUserTutorial();
    engine::Random::InitState(kSeed);
    SystemRandom::Reset();
    return true;
  }

 private:
  std::string dir_;
  std::vector<uint8_t> profile_;
  bool ready_ = false;
};

}  // namespace benchapp
