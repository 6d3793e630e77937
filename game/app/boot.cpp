#include "game/app/boot.h"

#include <exception>

#include "engine/application.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/save_store.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "game/app/global.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/data/definitions.h"
#include "game/framework/asset_loader.h"
#include "game/framework/sound_manager.h"
#include "game/player/user_data_manager.h"
#include "game/ui_kit/command_manager.h"
#include "game/ui_kit/module_text.h"
#include "game/ui_kit/static_canvas_manager.h"

namespace Boot {
namespace {

using Quillmarsh::Ovenrow::Libraries::AssetLoader::GameInitializer;

Options gOptions;
std::string gFailure;

// The Init scene's controller: brings up the persistent services, loads the data and the
// profile, then loads the title by name.
class InitSequence : public engine::Behaviour {
 public:
  void Start() override { StartCoroutine(CoBoot()); }

 private:
  engine::Routine CoBoot() {
    co_await engine::NextFrame{};
    const std::string dir = gOptions.dataDir;
    engine::Application::SetPersistentDataPath(dir);
    engine::PlayerPrefs::Open(dir + "/prefs.json");
    engine::SaveStore::Open(dir + "/" + engine::SaveStore::kFileName);

    CreatePersistentServices();

    try {
      DataManager::LoadABConfig("{}");
      DataManager::LoadBinary();
    } catch (const std::exception& e) {
      gFailure = e.what();
      engine::Debug::LogError(std::string("Data tables failed to load: ") + e.what());
      co_return;
    }
    try {
      Definitions::Load();
    } catch (const defs::DefinitionError& e) {
      gFailure = e.what();  // "definitions failed to load (N problems):" and each problem
      engine::Debug::LogError(gFailure);
      co_return;
    } catch (const std::exception& e) {
      gFailure = std::string("definitions failed to load: ") + e.what();
      engine::Debug::LogError(gFailure);
      co_return;
    }
    ModuleText::Init();
    UserDataManager::Init();
    engine::Debug::Log("Boot: data and profile loaded");
    engine::SceneManager::LoadScene("Title");
  }

  static void CreatePersistentServices() {
    if (!engine::FindObjectOfType<Global>(true)) {
      engine::GameObject* go = engine::GameObject::Create("[Global]");
      go->AddComponent<Global>();
      engine::Object::DontDestroyOnLoad(go);
    }
    CommandManager::InitializeOnStartup();
    SoundManager::InitializeOnStartup();
    StaticCanvasManager::InitializeOnStartup();
  }
};

// The title: shows for a moment, then changes to the lobby through the overlay curtain.
class TitleSequence : public engine::Behaviour {
 public:
  void Start() override { StartCoroutine(CoTitle()); }

 private:
  engine::Routine CoTitle() {
    Global::currentSceneType = SceneType::Title;
    co_await engine::WaitForSecondsRealtime(gOptions.titleSeconds);
    StaticCanvasManager::SetSceneChangeColor(engine::Color::white());
    StaticCanvasManager::SceneChange(SceneType::Home, 0.75f, true);
  }
};

// The loading scene's wait: then the direct change to the recorded target.
class LoadingSequence : public engine::Behaviour {
 public:
  void Start() override {
    if (!UserDataManager::isInit()) {
      engine::SceneManager::LoadScene(static_cast<int32_t>(SceneType::Init));
      return;
    }
    StaticCanvasManager::HideToast();
    if (SoundManager::instance) SoundManager::instance->StopBgm(FadeType::Default, 1.0f);
    StartCoroutine(CoLoading());
  }

 private:
  engine::Routine CoLoading() {
    co_await engine::WaitForSeconds(ConfigData::loadingSceneDuration);
    StaticCanvasManager::SceneChange(StaticCanvasManager::targetSceneType(), 0.5f, true);
  }
};

// Scenes started without a profile go back to Init.
class RequireProfile : public engine::Behaviour {
 public:
  void Start() override {
    if (!UserDataManager::isInit()) engine::SceneManager::LoadScene(static_cast<int32_t>(SceneType::Init));
  }
};

void Register(SceneType type, const char* name, engine::SceneManager::Builder builder) {
  engine::SceneManager::RegisterScene(static_cast<int32_t>(type), name, std::move(builder));
}

}  // namespace

void RegisterScenes() {
  Register(SceneType::Init, "Init", [](engine::Scene&) {
    engine::GameObject::Create("GameInitializer")->AddComponent<GameInitializer>();
    engine::GameObject::Create("InitManager")->AddComponent<InitSequence>();
  });
  Register(SceneType::Title, "Title", [](engine::Scene&) {
    engine::GameObject::Create("TitleManager")->AddComponent<TitleSequence>();
  });
  Register(SceneType::Home, "Home", [](engine::Scene&) {
    engine::GameObject::Create("HomeManager")->AddComponent<RequireProfile>();
  });
  Register(SceneType::Ingame, "Ingame", [](engine::Scene&) {
    engine::GameObject::Create("GameManager")->AddComponent<RequireProfile>();
  });
  Register(SceneType::Loading, "Loading", [](engine::Scene&) {
    engine::GameObject::Create("LoadingManager")->AddComponent<LoadingSequence>();
  });
  Register(SceneType::Intro, "Intro", nullptr);
}

void Start(const Options& options) {
  gOptions = options;
  gFailure.clear();
  Quillmarsh::Ovenrow::Libraries::AssetLoader::GameInitializer::InstallStartupHook();
  RegisterScenes();
  engine::SceneManager::LoadScene(static_cast<int32_t>(SceneType::Init));
}

bool failed() { return !gFailure.empty(); }
const std::string& failure() { return gFailure; }

}  // namespace Boot
