#include "game/app/boot.h"

#include <exception>
#include <iostream>
#include <new>

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/save_store.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "game/app/global.h"
#include "game/app/pelorin_sdk_utils.h"
#include "game/app/battle_scene.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/data/definitions.h"
#include "game/framework/asset_loader.h"
#include "game/framework/sound_manager.h"
#include "game/lobby/home_manager.h"
#include "game/lobby/home_scene.h"
#include "game/player/purchase_manager.h"
#include "game/player/user_data_manager.h"
#include "game/ui_kit/command_manager.h"
#include "game/ui_kit/module_text.h"
#include "game/ui_kit/static_canvas_manager.h"

namespace Boot {
namespace {

using Quillmarsh::Ovenrow::Libraries::AssetLoader::GameInitializer;

Options gOptions;

// The preference keys the game reads and writes; a file holding others is cut to these.
bool IsGamePreference(const std::string& key) {
  static const char* const names[] = {"LanguageType", "LocalOpenID", "VolumeSFX", "VolumeBGM", "StartTutorial",
                                      "BlockSortType"};
  for (const char* n : names)
    if (key == n) return true;
  const std::string noti = "LocalNoti";
  return key.size() > noti.size() && key.size() <= noti.size() + 3 && key.compare(0, noti.size(), noti) == 0 &&
         key.find_first_not_of("0123456789", noti.size()) == std::string::npos;
}
std::string gFailure;
bool gReady = false;

// The Init scene's controller: brings up the persistent services, loads the data and the
// profile, then loads the title by name.
class InitSequence : public engine::Behaviour {
 public:
  void Start() override { StartCoroutine(CoBoot()); }

 private:
  engine::Routine CoBoot() {
    co_await engine::NextFrame{};
    // Whatever stops a step (a table or a definition that does not load, running out of memory)
    // ends start-up with its reason, rather than leaving the game on Init.
    const char* step = "Start-up";
    try {
      const std::string dir = gOptions.dataDir;
      engine::Application::SetPersistentDataPath(dir);
      engine::PlayerPrefs::Open(dir + "/" + kPrefsFileName, IsGamePreference);
      // A profile that does not parse sets the whole file aside; any other key costs only itself.
      engine::SaveStore::Open(dir + "/" + engine::SaveStore::kFileName,
                              UserDataManager::GetTableName(UserDataManager::UserDataType::UserData));
      if (engine::SaveStore::outOfMemory()) throw std::bad_alloc();
      CreatePersistentServices();

      step = "Data tables";
      DataManager::LoadABConfig("{}");
      DataManager::LoadBinary();
      step = "Definitions";
      try {
        Definitions::Load();
      } catch (const defs::DefinitionError& e) {
        // "definitions failed to load (N problems):" and each problem
        Fail(e.what());
        co_return;
      }
      step = "Texts";
      ModuleText::Init();
      if (auto c = Boot::LanguageOf(gOptions.language)) ModuleText::ChangeCountry(*c);

      step = "Profile";
      if (gOptions.beforeProfile) gOptions.beforeProfile();
      UserDataManager::Init();
    } catch (const std::bad_alloc&) {
      Fail(step, "out of memory");
      co_return;
    } catch (const std::exception& e) {
      Fail(step, e.what());
      co_return;
    }
    gReady = true;
    engine::Debug::Log("Boot: data and profile loaded");
    engine::SceneManager::LoadScene("Title");
  }

  static void Fail(const char* step, const std::string& why) { Fail(std::string(step) + " failed to load: " + why); }
  static void Fail(const std::string& failure) {
    UserDataManager::ResetInitState();
    gFailure = failure;
    engine::Debug::LogError(gFailure);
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
    PurchaseManager::Initialize();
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


void Register(SceneType type, const char* name, engine::SceneManager::Builder builder) {
  engine::SceneManager::RegisterScene(static_cast<int32_t>(type), name, std::move(builder));
}

}  // namespace

void RegisterScenes() {
  Register(SceneType::Init, "Init", [](engine::Scene&) {
    // The SDK bridge, kept across loads; its rewarded-video module is on.
    if (!PelorinSdkUtils::instance()) {
      engine::GameObject* sdk = engine::GameObject::Create("PelorinSdkUtils");
      sdk->AddComponent<PelorinSdkUtils>()->Ads_RewardVideo = true;
      engine::Object::DontDestroyOnLoad(sdk);
    }
    engine::GameObject::Create("GameInitializer")->AddComponent<GameInitializer>();
    engine::GameObject::Create("InitManager")->AddComponent<InitSequence>();
  });
  Register(SceneType::Title, "Title", [](engine::Scene&) {
    engine::GameObject::Create("TitleManager")->AddComponent<TitleSequence>();
  });
  Register(SceneType::Home, "Home", [](engine::Scene& scene) { HomeScene::Build(scene); });
  Register(SceneType::Ingame, "Ingame", [](engine::Scene& scene) { BattleScene::Build(scene); });
  Register(SceneType::Loading, "Loading", [](engine::Scene&) {
    engine::GameObject::Create("LoadingManager")->AddComponent<LoadingSequence>();
  });
  Register(SceneType::Intro, "Intro", nullptr);
}

void Start(const Options& options) {
  gOptions = options;
  // A save that fails is shown (a toast when a screen is up) and said on stderr; the game goes on
  // and the next save point tries again.
  UserDataManager::onSaveFailed = [](const std::string& what) {
    const std::string text = "Not saved (" + what + "): the save folder cannot be written. Trying again at the next save.";
    std::cerr << "blockhold: " << text << "\n";
    StaticCanvasManager::ShowToast(text);
  };
  gFailure.clear();
  HomeManager::isFirst = true;
  gReady = false;
  Quillmarsh::Ovenrow::Libraries::AssetLoader::GameInitializer::InstallStartupHook();
  RegisterScenes();
  engine::SceneManager::LoadScene(static_cast<int32_t>(SceneType::Init));
}

void Quit() {
  engine::Engine::SetApplicationPaused(true);
  engine::Scene* scene = engine::SceneManager::GetActiveScene();
  const bool inBattle = scene && scene->buildIndex() == static_cast<int32_t>(SceneType::Ingame);
  // A battle keeps the profile as its own saves left it; its snapshot is what resumes it.
  if (UserDataManager::isInit() && !inBattle) {
    if (UserDataManager::SaveUserData()) engine::Debug::Log("Quit: profile saved");
    else engine::Debug::LogError("Quit: profile not saved");
  }
  engine::PlayerPrefs::Save();
  engine::Engine::Shutdown();
}

bool failed() { return !gFailure.empty(); }

std::optional<Country> LanguageOf(const std::string& name) {
  if (name == "chinese") return Country::SC;
  if (name == "eng") return Country::US;
  if (name == "kr") return Country::KR;
  return std::nullopt;
}
bool ready() { return gReady; }
const std::string& failure() { return gFailure; }

}  // namespace Boot
