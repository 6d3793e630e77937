#include "game/app/boot.h"

#include <exception>
#include <filesystem>
#include <iostream>
#include <new>

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/fileio.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/save_store.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "game/app/battle_scene.h"
#include "game/app/dev_tools.h"
#include "game/app/scene_components.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/data/definitions.h"
#include "game/framework/asset_loader.h"
#include "game/framework/module_text.h"
#include "game/framework/sound_manager.h"
#include "game/lobby/home_manager.h"
#include "game/lobby/home_scene.h"
#include "game/player/purchase_manager.h"
#include "game/player/user_data_manager.h"
#include "game/services/account_manager.h"
#include "game/services/ad_wrapper.h"
#include "game/services/app_settings.h"
#include "game/services/command_manager.h"
#include "game/services/global.h"
#include "game/services/notification_manager.h"
#include "game/services/pelorin_reporter.h"
#include "game/services/pelorin_sdk_utils.h"
#include "game/services/sync_data_tool.h"
#include "game/shell_ui/loading_manager.h"
#include "game/shell_ui/share_screenshot.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/shell_ui/ui_manager_intro.h"
#include "game/shell_ui/ui_manager_title.h"
#include "sdk/flp_sdk.h"

namespace Boot {
namespace {

using Quillmarsh::Ovenrow::Libraries::AssetLoader::GameInitializer;

Options gOptions;

// The preference keys the game reads and writes; a file holding others is cut to these.
bool IsGamePreference(const std::string& key) {
  static const char* const names[] = {"LanguageType", "LocalOpenID", "VolumeSFX", "VolumeBGM", "StartTutorial",
                                      "Haptic", "IsSkipStartButton", "BlockSortType"};
  for (const char* n : names)
    if (key == n) return true;
  const std::string noti = "LocalNoti";
  return key.size() > noti.size() && key.size() <= noti.size() + 3 && key.compare(0, noti.size(), noti) == 0 &&
         key.find_first_not_of("0123456789", noti.size()) == std::string::npos;
}
std::string gFailure;
bool gReady = false;

// What writes cut short (a crash, a power cut) left in the data folder: the temporary files of the
// preferences, the save, the device's save kept before a cloud copy, the shared picture and the
// developer self-test's files.
void ClearStaleTemporaries(const std::string& dir) {
  const std::string save = engine::SaveStore::kFileName;
  engine::RemoveStaleTemporaries(dir, {kPrefsFileName, save, save + SyncDataTool::kBeforeCloudSuffix,
                                       std::filesystem::path(ShareScreenshot::Screenshot::FilePath()).filename().string()});
  engine::RemoveStaleTemporaries((std::filesystem::path(dir) / SyncDataTool::kSelfTestFolder).string(), {});
}

void Fail(const std::string& failure) {
  UserDataManager::ResetInitState();
  gFailure = failure;
  engine::Debug::LogError(gFailure);
}
void Fail(const char* step, const std::string& why) { Fail(std::string(step) + " failed to load: " + why); }

// The bridge's settings, from the "sdk" section of the settings file. The switches the game needs
// (the login and the rewarded video) are on unless the file turns them off; ids and secrets are
// empty unless the file sets them.
void ApplyBridgeSettings(PelorinSdkUtils* b) {
  auto text = [](const char* key) { return AppSettings::GetString("sdk", key); };
  auto flag = [](const char* key, bool fallback) { return AppSettings::GetBool("sdk", key, fallback); };
  b->AppId_Android = text("AppId_Android");
  b->AppName_Android = AppSettings::GetString("sdk", "AppName_Android", "Blockhold");
  b->AppChannel_Android = text("AppChannel_Android");
  b->LoginMode_Android = AppSettings::GetInt("sdk", "LoginMode_Android", 1);
  b->RewardGroupId_Android = text("RewardGroupId_Android");
  b->FullScreenGroupId_Android = text("FullScreenGroupId_Android");
  b->SplashAdGroupId_Android = text("SplashAdGroupId_Android");
  b->CompanyName = text("CompanyName");
  b->CompanyAddress = text("CompanyAddress");
  b->PrivacyTime_UpdateDate = text("PrivacyTime_UpdateDate");
  b->PrivacyTime_ValidDate = text("PrivacyTime_ValidDate");
  b->SdkDebug = flag("SdkDebug", false);
  b->CMCC_AppId_Android = text("CMCC_AppId_Android");
  b->CMCC_AppSecret_Android = text("CMCC_AppSecret_Android");
  b->CUCC_AppId_Android = text("CUCC_AppId_Android");
  b->CUCC_AppSecret_Android = text("CUCC_AppSecret_Android");
  b->CTCC_AppId_Android = text("CTCC_AppId_Android");
  b->CTCC_AppSecret_Android = text("CTCC_AppSecret_Android");
  b->AdsFloatBall = flag("AdsFloatBall", false);
  b->HideLoginLogo = flag("HideLoginLogo", false);
  b->PerfMonitor_Android = flag("PerfMonitor_Android", false);
  b->Account_Login = flag("Account_Login", true);
  b->Account_RealName = flag("Account_RealName", false);
  b->Ads_Splash = flag("Ads_Splash", false);
  b->Ads_RewardVideo = flag("Ads_RewardVideo", true);
  b->Ads_FullScreen = flag("Ads_FullScreen", false);
  b->AutoInitSdk = flag("AutoInitSdk", true);
  b->LogPrint = flag("LogPrint", true);
  b->ReadyTimeoutSeconds = AppSettings::GetSeconds("startup", "sdk_ready_seconds", 15.0f);
}

// The Init scene's controller: opens the data folder's stores, brings up the persistent services,
// and once the SDK is ready runs the account step: the A/B values, the data tables, the title
// (loaded by name), the init event and the login. The title waits for the login's answer.
class InitSequence : public engine::Behaviour {
 public:
  void Awake() override {
    PelorinSdkUtils::OnSdkInitFinished += engine::Delegate<>::Keyed(this, 1, [this] { sdkReady_ = true; });
  }
  void OnDestroy() override { PelorinSdkUtils::OnSdkInitFinished -= engine::Delegate<>::Keyed(this, 1, [] {}); }
  void Start() override { StartCoroutine(CoBoot()); }

 private:
  bool sdkReady_ = false;

  engine::Routine CoBoot() {
    co_await engine::NextFrame{};
    // Whatever stops a step (a table or a definition that does not load, running out of memory)
    // ends start-up with its reason, rather than leaving the game on Init.
    const char* step = "Start-up";
    try {
      const std::string dir = gOptions.dataDir;
      engine::Application::SetPersistentDataPath(dir);
      ClearStaleTemporaries(dir);
      engine::PlayerPrefs::Open(dir + "/" + kPrefsFileName, IsGamePreference);
      // A profile that does not parse sets the whole file aside; any other key costs only itself.
      engine::SaveStore::Open(dir + "/" + engine::SaveStore::kFileName,
                              UserDataManager::GetTableName(UserDataManager::UserDataType::UserData));
      if (engine::SaveStore::outOfMemory()) throw std::bad_alloc();
      CreatePersistentServices();
    } catch (const std::bad_alloc&) {
      Fail(step, "out of memory");
      co_return;
    } catch (const std::exception& e) {
      Fail(step, e.what());
      co_return;
    }
    auto ready = [this] { return sdkReady_ || PelorinSdkUtils::IsSdkInitFinished() || PelorinSdkUtils::readyTimedOut(); };
    {
    engine::WaitUntil wait_(ready);
    co_await wait_;
  }
    AccountStep();
  }

  void AccountStep() {
    const char* step = "Data tables";
    try {
      DataManager::LoadABConfig(PelorinSdkUtils::GetAbConfig("ShopAdCdTime", "{}"));
      DataManager::LoadABConfig(PelorinSdkUtils::GetAbConfig("StageLevelDifficulty", "{}"));
      DataManager::LoadBinary();
      step = "Definitions";
      try {
        Definitions::Load();
      } catch (const defs::DefinitionError& e) {
        // "definitions failed to load (N problems):" and each problem
        Fail(e.what());
        return;
      }
      step = "Texts";
      ModuleText::Init();
      if (auto c = Boot::LanguageOf(gOptions.language)) ModuleText::ChangeCountry(*c);
    } catch (const std::bad_alloc&) {
      Fail(step, "out of memory");
      return;
    } catch (const std::exception& e) {
      Fail(step, e.what());
      return;
    }
    engine::Debug::Log("Boot: data loaded");
    engine::SceneManager::LoadScene("Title");
    PelorinReporter::Report("pelorin_game_init", std::vector<AnalyticsEvent::Value>{
                                                     std::string("initid"), int64_t{0}, std::string("initname"),
                                                     std::string("sdk初始化"), std::string("initresult"), int64_t{0}});
    if (!PelorinSdkUtils::GetModule(SDKModule::Login)) {
      engine::Debug::LogWarning("Boot: no account module; playing as a visitor with the local save");
      AccountManager::OnLoginResult(false, AccountUser{});
      return;
    }
    // The login decision (the cloud copy, the remembered account) follows the SDK's answer; a
    // failed login goes on with the local save, as a visitor does.
    PelorinSdkUtils::AccountLogin([](bool ok, const Pelorin::SDK::LoginResult& result) {
      const Flp::FlpUser* user = ok ? std::get_if<Flp::FlpUser>(&result) : nullptr;
      if (!user) {
        engine::Debug::LogWarning("Boot: the SDK login failed; playing with the local save");
        AccountManager::OnLoginResult(false, AccountUser{});
        return;
      }
      AccountManager::OnLoginResult(true, AccountManager::UserOf(*user));
    });
  }

  static void CreatePersistentServices() {
    Global::InitializeOnStartup();
    CommandManager::InitializeOnStartup();
    SoundManager::InitializeOnStartup();
    StaticCanvasManager::InitializeOnStartup();
    AdWrapper::InitializeOnStartup();
    PurchaseManager::Initialize();
    if (!NotificationManager::instance()) engine::GameObject::Create("NotificationManager")->AddComponent<NotificationManager>();
    if (!ShareScreenshot::Screenshot::Instance()) {
      engine::GameObject* share = engine::GameObject::Create("Screenshot");
      share->AddComponent<ShareScreenshot::Screenshot>();
      engine::Object::DontDestroyOnLoad(share);
    }
#if BLOCKHOLD_DEV_TOOLS
    DebugOptions::OnStartup();
#endif
  }
};

void Register(SceneType type, const char* name, engine::SceneManager::Builder builder) {
  engine::SceneManager::RegisterScene(static_cast<int32_t>(type), name, std::move(builder));
}

}  // namespace

void RegisterScenes() {
  Register(SceneType::Init, "Init", [](engine::Scene&) {
    // The SDK bridge, kept across loads, with the analytics listener beside it; a second load of
    // the boot scene keeps the first bridge.
    if (!PelorinSdkUtils::instance()) {
      engine::GameObject* sdk = engine::GameObject::Create("PelorinSdkUtils");
      ApplyBridgeSettings(sdk->AddComponent<PelorinSdkUtils>());
      sdk->AddComponent<PelorinReporter>();
    }
    engine::GameObject::Create("GameInitializer")->AddComponent<GameInitializer>();
    engine::GameObject* init = engine::GameObject::Create("InitManager");
    init->AddComponent<InitSceneManager>();
    init->AddComponent<InitSequence>();
  });
  Register(SceneType::Title, "Title", [](engine::Scene&) {
    Global::currentSceneType = SceneType::Title;
    UIManager_Title::Build();
  });
  Register(SceneType::Home, "Home", [](engine::Scene& scene) { HomeScene::Build(scene); });
  Register(SceneType::Ingame, "Ingame", [](engine::Scene& scene) { BattleScene::Build(scene); });
  Register(SceneType::Loading, "Loading", [](engine::Scene&) { LoadingManager::Build(); });
  Register(SceneType::Intro, "Intro", [](engine::Scene&) {
    if (!UserDataManager::isInit()) {
      engine::SceneManager::LoadScene(static_cast<int32_t>(SceneType::Init));
      return;
    }
    UIManager_Intro::Build();
  });
}

bool LoadProfile() {
  const char* step = "Profile";
  try {
    UIManager_Title::ApplyFirstRunRule();
    if (gOptions.beforeProfile) gOptions.beforeProfile();
    UserDataManager::Init();
  } catch (const std::bad_alloc&) {
    Fail(step, "out of memory");
    return false;
  } catch (const std::exception& e) {
    Fail(step, e.what());
    return false;
  }
  gReady = true;
  engine::Debug::Log("Boot: data and profile loaded");
  if (gOptions.afterProfile) gOptions.afterProfile();
  return true;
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
  // The profile is the data folder's: one an earlier start loaded (from another folder) is
  // forgotten, battle snapshot included, so the title loads this folder's; so is the battle it
  // was entering (the stage entries point into that profile).
  UserDataManager::ResetInitState();
  Global::ResetBattleEntry();
  HomeManager::isFirst = true;
  gReady = false;
  AccountManager::ResetState();
  PelorinSdkUtils::ResetStatics();
  Flp::FleetplaySDK::Reset();
  Flp::FleetplaySDK::local().Read(AppSettings::Section("sdk_local"));
  Flp::FleetplaySDK::local().dataDir = options.dataDir;
  UIManager_Title::logoSeconds = options.titleSeconds;
  UIManager_Title::loadProfile = LoadProfile;
  UIManager_Title::accountWaitSeconds = AppSettings::GetSeconds("startup", "account_wait_seconds", 15.0f);
  UIManager_Title::versionWaitSeconds = AppSettings::GetSeconds("startup", "version_wait_seconds", 15.0f);
  AdWrapper::closeTimeoutSeconds = AppSettings::GetSeconds("startup", "ad_close_seconds", 120.0f);
  StaticCanvasManager::storePageUrl = AppSettings::GetString("links", "store_url", StaticCanvasManager::storePageUrl);
  Quillmarsh::Ovenrow::Libraries::AssetLoader::GameInitializer::InstallStartupHook();
  RegisterScenes();
  engine::SceneManager::LoadScene(static_cast<int32_t>(SceneType::Init));
}

namespace {

void SaveOnQuit() {
  engine::Engine::SetApplicationPaused(true);
  engine::Scene* scene = engine::SceneManager::GetActiveScene();
  const bool inBattle = scene && scene->buildIndex() == static_cast<int32_t>(SceneType::Ingame);
  // A battle keeps the profile as its own saves left it; its snapshot is what resumes it.
  if (UserDataManager::isInit() && !inBattle) {
    if (UserDataManager::SaveUserData()) engine::Debug::Log("Quit: profile saved");
    else engine::Debug::LogError("Quit: profile not saved");
  }
  engine::PlayerPrefs::Save();
}

}  // namespace

void Quit() {
  SaveOnQuit();
  engine::Engine::Shutdown();
}

void QuitBeforeExit() {
  SaveOnQuit();
  engine::Engine::SendApplicationQuit();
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
