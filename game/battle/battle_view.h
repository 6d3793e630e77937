#pragma once
// What the battle's rules ask of the battle screen, and of the overlays the screen lends the board
// (a tile's overlay, a block's bar). The screen implements BattleView and registers itself when it
// wakes; with no screen registered BattleView::instance() is null and the rules skip the calls, so
// a battle plays rules-only (simulations, the benchmark). The rules make these calls in the order
// they always have.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/sprite.h"
#include "game/data/enums.h"
#include "game/framework/view_slot.h"

namespace BlockSystem {
class BlockActor;
}
namespace engine {
class Transform;
}
class ActiveSkillSlot;
class ArtifactDataRow;
class CommanderActiveData;
class TileBase;
class TileEventDataRow;
class UserBlockData;
class UserCommanderData;

// The overlay of one board tile.
class TileHud {
 public:
  virtual ~TileHud() = default;
  // Binds the overlay to the tile and makes it follow the tile.
  virtual void SetInfo(TileBase* tile) = 0;
  virtual void UpdateInfo() = 0;
  virtual void ShowRange(BlockStatType type) = 0;
  virtual void HideRange() = 0;
};

// The bar over one block (HP, shield, level).
class BlockHud {
 public:
  virtual ~BlockHud() = default;
  virtual void UpdateInfo(BlockSystem::BlockActor* block) = 0;
};

class BattleView {
 public:
  using BlockActor = BlockSystem::BlockActor;
  virtual ~BattleView() = default;

  static BattleView* instance() { return ViewSlot<BattleView>::instance(); }

  // ---- set-up and refreshes ----
  virtual void Init() = 0;
  virtual void InitAllBuyButton() = 0;
  virtual void UpdateAllBuyButton() = 0;
  virtual void UpdateAllHudBlock() = 0;
  virtual void UpdateAllHud() = 0;
  // Stores the flag; true pauses battle time, false resumes it.
  virtual void Pause(bool pause) = 0;

  // ---- overlays lent to the board ----
  virtual TileHud* GetHudTile() = 0;
  virtual BlockHud* GetHudBlock() = 0;
  virtual void ReturnHudBlock(BlockHud* bar) = 0;

  // ---- messages, banners and effects ----
  virtual void ShowToast(int32_t textId) = 0;
  virtual void ShowToastText(const std::string& text) = 0;
  virtual void HideMessage() = 0;
  virtual void ShowTalkBox(BlockActor* target, const std::string& text, float duration) = 0;
  virtual void ShowNewBlockNoti(UserBlockData* data) = 0;
  virtual void HideAllNewBlockNoti() = 0;
  virtual void WaveStart(const std::string& text, bool isRed) = 0;
  virtual void SetArtifactTitle(const std::string& text) = 0;
  virtual void ShowArtifactInfo(const std::string& text) = 0;
  virtual bool IsShowArtifactInfo() const = 0;
  virtual void ShowEventGoal(int32_t textId) = 0;
  virtual void ShowMoneyGain(int32_t silver, engine::Vector2 position, float size) = 0;
  virtual void ShowDamageEffect(int64_t damage, engine::Vector2 position) = 0;
  virtual void ShowAbilityEffect(engine::Vector2 position, const engine::Sprite& icon, BlockType type, float size) = 0;
  virtual void ShowCastleHitEffect() = 0;
  // The battle point under the silver counter, where a bounty rises from; none without one.
  virtual std::optional<engine::Vector3> MoneyCounterWorldPosition() const = 0;
  // An artifact gained by an ability: the effect template spawned over the battle point, showing
  // the artifact's picture; nothing when the template is unknown.
  virtual void ShowArtifactEffect(const std::string& effectTemplate, int32_t artifactId, engine::Vector3 position) = 0;

  // ---- popups and panels ----
  virtual void ShowTutorial(std::function<void()> onPageChange) = 0;
  virtual void ShowPause() = 0;
  virtual void ShowPopupTrader() = 0;
  // The trader popup's offer (reset: a new visit).
  virtual void SetTraderOffer(const std::vector<int32_t>& artifactIds, bool reset) = 0;
  virtual void ShowGameOver() = 0;
  virtual void ShowEndlessResult(int32_t wave, int32_t lootScore) = 0;
  virtual void ShowBlockDetail(BlockActor* block) = 0;
  virtual void HideBlockDetail() = 0;
  // A backdrop, the trader or an artifact choice covers the board (it takes no touch then).
  virtual bool IsBoardCovered() const = 0;

  // ---- the offers of battle_offers.h: the rules open and close them (and hold battle time while
  // a popup offer is open), the screen shows them and passes the player's answers back. Each
  // closer gives battle time back as its popup closes. ----
  virtual void ShowStartFarmerIcon() = 0;
  virtual void HideStartFarmerIcon() = 0;
  virtual void ShowStartFarmer() = 0;
  // declined: the icon's bubble says the offer stays.
  virtual void CloseStartFarmer(bool declined) = 0;
  virtual void ShowWarGoddessADIcon() = 0;
  virtual void HideWarGoddessADIcon() = 0;
  virtual void OpenMergeBoost() = 0;
  // The charges were granted: the goddess's thanks (the rules close the offer a second later).
  virtual void MergeBoostGranted() = 0;
  virtual void CloseMergeBoost() = 0;
  virtual void ShowTimeRewind() = 0;
  // The earned rewind: its flash while the rules bring the dead back.
  virtual void TimeRewindStarted() = 0;
  virtual void CloseTimeRewind(bool rewound) = 0;
  // An artifact's card at the battle point; OK takes it.
  virtual void OpenArtifactOffer(engine::Vector3 position, const ArtifactDataRow* row) = 0;
  virtual void CloseArtifactOffer() = 0;

  // ---- the rest phase: the start button and the land offer ----
  virtual void ShowWaveSkip() = 0;
  virtual void HideWaveSkip() = 0;
  virtual void SetWaveSkipState(bool startable) = 0;
  // The start button's world position (the tutorial's pointer goes there).
  virtual engine::Vector3 WaveSkipPosition() const = 0;
  virtual void ShowFloatingTile() = 0;
  virtual void HideFloatingTile() = 0;
  // Where the tutorial's pointer goes: the buy strip and its first button (world points).
  virtual engine::Vector3 BuyGroupPosition() const = 0;
  virtual engine::Vector3 FirstBuyButtonPosition() const = 0;

  // ---- the sell zone while a block is dragged ----
  virtual void ShowSellGroup(BlockActor* block) = 0;
  virtual void HideSellGroup() = 0;
  virtual bool SellGroupContains(float worldX, float worldY) const = 0;
  virtual void SellGroupImpact(BlockActor* block) = 0;
  virtual void SellGroupEmpty() = 0;

  // ---- the commander ----
  // The skill button shows the active skill and runs onClick when tapped.
  virtual void InitCommanderSkill(const CommanderActiveData* activeData, std::function<void()> onClick) = 0;
  virtual void CommanderSkillCounterChanged(ActiveSkillSlot* slot) = 0;
  virtual void SetCommanderInfo(const UserCommanderData* data) = 0;
  virtual void ShowCommanderInfoEffect() = 0;

  // ---- what the battle writes ----
  virtual void SetMoney(int32_t value, bool atCap) = 0;
  virtual void SetBlessCount(int32_t value) = 0;
  virtual void SetTileOpenCount(int32_t value) = 0;
  virtual void SetWaveText(const std::string& text) = 0;
  virtual void SetLifeText(const std::string& text) = 0;
  virtual void SetLootScoreText(const std::string& text) = 0;
  virtual void SetTempo(const engine::Sprite& icon, const std::string& text) = 0;
  virtual void SetLifeVisible(bool visible) = 0;
  virtual void SetPauseVisible(bool visible) = 0;
  virtual void SetCommanderSkillVisible(bool visible) = 0;
};
