#pragma once
// What the tours reach of the screens, by name: a widget's rectangle (its world point and its
// size in canvas units), an object's world position, a condition to wait on, and an action of the
// screen (the pager, a page, closing a popup, pausing the battle). The tours never read screen
// fields; the screens answer through this interface.
//
// The screens answer through the registry: each registers the names it knows, tied to an object
// (an entry reads as absent once its object is gone). A test installs a fake in its place.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/math.h"
#include "engine/object.h"

struct TutorialSpot {
  engine::Vector3 world;  // the widget's centre as a world point
  engine::Vector2 size;   // its size in canvas units
};

class TutorialTargets {
 public:
  virtual ~TutorialTargets() = default;
  // A widget shown now; none when no screen has it or it does not show.
  virtual std::optional<TutorialSpot> Rect(std::string_view name) = 0;
  // An object of the world; none when there is none.
  virtual std::optional<engine::Vector3> Position(std::string_view name) = 0;
  // A condition; none when no screen knows it.
  virtual std::optional<bool> Holds(std::string_view name) = 0;
  // Runs a screen's action; false when no screen has one by that name.
  virtual bool Act(std::string_view name) = 0;

  // The targets the tours use: the installed fake, else the registry.
  static TutorialTargets& Current();
  static void Install(TutorialTargets* fake) { fake_ = fake; }

 private:
  static inline TutorialTargets* fake_ = nullptr;
};

class TargetRegistry : public TutorialTargets {
 public:
  static TargetRegistry& Get();

  void AddRect(std::string name, const engine::Object* owner, std::function<std::optional<TutorialSpot>()> fn);
  void AddPosition(std::string name, const engine::Object* owner, std::function<std::optional<engine::Vector3>()> fn);
  void AddCheck(std::string name, const engine::Object* owner, std::function<bool()> fn);
  void AddAction(std::string name, const engine::Object* owner, std::function<void()> fn);
  // Drops every entry of the owner.
  void RemoveOwner(const engine::Object* owner);
  void Clear();

  std::optional<TutorialSpot> Rect(std::string_view name) override;
  std::optional<engine::Vector3> Position(std::string_view name) override;
  std::optional<bool> Holds(std::string_view name) override;
  bool Act(std::string_view name) override;

 private:
  template <class F>
  struct Entry {
    engine::Ref<const engine::Object> owner;
    F fn;
  };
  template <class F>
  static const F* Find(std::map<std::string, Entry<F>, std::less<>>& map, std::string_view name);
  std::map<std::string, Entry<std::function<std::optional<TutorialSpot>()>>, std::less<>> rects_;
  std::map<std::string, Entry<std::function<std::optional<engine::Vector3>()>>, std::less<>> positions_;
  std::map<std::string, Entry<std::function<bool()>>, std::less<>> checks_;
  std::map<std::string, Entry<std::function<void()>>, std::less<>> actions_;
};

// The names the tours use. Widgets that a screen does not have yet are named here so that the
// screen can register under the name when it comes.
namespace TargetName {
// ---- the battle ----
inline constexpr std::string_view kBuyBlock0 = "battle.buyBlock.0";           // rect
inline constexpr std::string_view kCommanderPanel = "battle.commanderPanel";  // rect
inline constexpr std::string_view kCommanderInfoShown = "battle.commanderInfo.shown";
inline constexpr std::string_view kCommanderInfoClose = "battle.commanderInfo.close";  // rect
inline constexpr std::string_view kCommanderSkill = "battle.commanderSkill";          // rect
inline constexpr std::string_view kPause = "battle.pause";                           // action
inline constexpr std::string_view kResume = "battle.resume";                         // action
inline constexpr std::string_view kShowCommanderSkill = "battle.commanderSkill.show";  // action

// ---- the lobby ----
// Tab buttons: "lobby.tab." + the MenuType value (rect).
std::string Tab(int32_t menuType);
// The pager shows page n ("lobby.pager.page." + n) / is moving.
std::string PagerPage(int32_t page);
inline constexpr std::string_view kPagerMoving = "lobby.pager.moving";
inline constexpr std::string_view kPagerOn = "lobby.pager.on";    // action
inline constexpr std::string_view kPagerOff = "lobby.pager.off";  // action
// "lobby.page." + n: the pager is sent to page n (action).
std::string ShowPage(int32_t page);
inline constexpr std::string_view kUpdateCurrentPanel = "lobby.updateCurrentPanel";  // action
// Popups: "popup.<name>.shown" (check), "popup.<name>.close" (action).
std::string PopupShown(std::string_view popup);
std::string PopupClose(std::string_view popup);
inline constexpr std::string_view kBuildingLevelUpBlocks = "popup.buildingLevelUp.blocksRaycasts";
inline constexpr std::string_view kLootBoxOpenActive = "popup.lootBoxOpen.active";
inline constexpr std::string_view kBlockDetailLevelUp = "popup.blockDetailInfo.levelUp";  // rect
// The town: a building in the world ("town.building." + id, position) and the building menu.
std::string Building(int32_t buildingId);
inline constexpr std::string_view kBuildingMenuActive = "town.buildingMenu.active";
inline constexpr std::string_view kBuildingMenuUpgrade = "town.buildingMenu.upgrade";  // rect
// The Loot page: the loot-box button of the first visible wagon cell and that cell.
inline constexpr std::string_view kLootCell0Button = "loot.cell.0.lootBox";  // rect
inline constexpr std::string_view kLootCell0 = "loot.cell.0";               // rect (centre and size)
// The block page. Cells by visible index ("block.cell.index.N") or by the block they hold
// ("block.cell.block.ID"), each with ".use" and ".info" (rects) and ".selected", ".equipped"
// (checks); the cell itself is its centre.
std::string BlockCellAt(int32_t index);
std::string BlockCellOf(int32_t blockId);
inline constexpr std::string_view kBlockEquipMode = "block.equipMode";
// The block frame of deck slot n.
std::string DeckSlot(int32_t slot);
// ---- the feature tours ----
inline constexpr std::string_view kPlayerLevelBadge = "lobby.playerLevel";      // rect
inline constexpr std::string_view kTownEndless = "town.endlessButton";          // rect
inline constexpr std::string_view kTownQuest = "town.questButton";              // rect
inline constexpr std::string_view kTownEventStage = "town.eventStageButton";    // rect
inline constexpr std::string_view kTownBattle = "town.battleButton";            // rect
inline constexpr std::string_view kTownSeasonPath = "town.seasonPathIcon";      // rect
inline constexpr std::string_view kEventStageToken = "lobby.eventStageToken";   // rect
inline constexpr std::string_view kCommanderDetail = "commander.detailButton";  // rect
inline constexpr std::string_view kForgeCompose = "forge.compose";              // rect
inline constexpr std::string_view kForgeCancel = "forge.cancel";                // rect
inline constexpr std::string_view kForgeDisassemble = "forge.disassemble";      // rect
// "forge.state." + ForgeState name: idle, disassemble, compose (check).
std::string ForgeState(std::string_view state);
inline constexpr std::string_view kEncyclopediaArtifactTab = "encyclopedia.artifactTab";  // rect
inline constexpr std::string_view kEncyclopediaArtifactOpened = "encyclopedia.artifactOpened";
// Popups watched by the feature tours (PopupShown names): battlefield, endlessMode, quest,
// eventStage, seasonEventPath, commanderInfo, getProduct, lootBoxOpen, encyclopedia.
}  // namespace TargetName
