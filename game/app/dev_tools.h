#pragma once
// Developer tools, built only with BLOCKHOLD_DEV_TOOLS: the debug options page registered with the
// in-game console, and the SDK test panel. (The battle's cheat panel is game/app/cheat_panel.h.)
#if BLOCKHOLD_DEV_TOOLS

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/ui/selectable.h"

// The in-game console's options registry: each entry has a category, a label, a sort number and
// for numbers a range; the console shows them by category and sort number.
struct DebugEntry {
  std::string category, name, label;
  int32_t sort = 0;
  enum class Kind { Number, Switch, Text, Action } kind = Kind::Action;
  int64_t min = 0, max = 0;
  std::function<int64_t()> get;
  std::function<void(int64_t)> set;
  std::function<std::string()> text;
  std::function<void()> run;
};

class DebugConsole {
 public:
  static void Register(std::vector<DebugEntry> entries);
  static const std::vector<DebugEntry>& entries();
  static const DebugEntry* Find(const std::string& name);
  // Sets a number or switch entry; a value out of its range is refused (false).
  static bool Set(const std::string& name, int64_t value);
  static bool Run(const std::string& name);
  static void Clear();
};

class DebugOptions {
 public:
  static inline int32_t artifactID = 1;
  static inline bool ignoreArtifactAppearCondition = false;
  static inline int32_t stageId = 1;
  static inline bool isOnCheatPanel = true;
  static inline bool isOnEventStage = false;
  static inline int32_t blockId = 1;
  static inline int32_t blockLevel = 1;

  // Registers the page with the console, once the first scene has loaded.
  static void OnStartup();
  // Raises both change events with the entry's name; subscribing is safe from any thread.
  static void OnPropertyChanged(const std::string& name);
  static void AddPropertyChanged(std::function<void(const std::string&)> handler);

  // The page's actions that do more than set a value.
  static bool CheckAppearCondition();
  static void TryObtainArtifact();
  static void LvUp();
  static void LvDown();
  static void MakeBlock();
  static void ResetBuildingLevel();

 private:
  using Handlers = std::vector<std::function<void(const std::string&)>>;
  static std::atomic<std::shared_ptr<const Handlers>>& handlers();
};

// The SDK test panel: buttons that call the bridge and log the results.
class TestAds : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Button> ShowVideoBtn, ShowSplashBtn, ShowFullScreenBtn;

  // The video and full-screen buttons are touchable only while their ad is available.
  void Update() override;
  void ShowVideoAd();
  void ShowSplashAd() {}
  void ShowFullScreen();
  void Login();
  void AccountSwitch();
  void AccountBind();
  void RealName();
  void RealNameCheck();
  void IDFA();
  void GetABTest() {}
  void RecordStart() {}
  void RecordEnd() {}
  void RecordShare() {}
};

#endif
