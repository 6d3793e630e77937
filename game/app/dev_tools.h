#pragma once
// Developer tools, built only with BLOCKHOLD_DEV_TOOLS: the debug options page registered with the
// in-game console (game/services/debug_console.h). The SDK test panel is game/services/test_ads.h,
// the battle's cheat panel game/battle/cheat_panel.h.
#if BLOCKHOLD_DEV_TOOLS

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/ui/selectable.h"

#include "game/services/debug_console.h"
#include "game/services/test_ads.h"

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

#endif
