#pragma once
// The battle's holder of battle-wide rules (price discounts, silver gain, heal, bounty and
// loot-score multipliers, the enemy merge ban), its three party effects and its eight hooks.
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "engine/action.h"
#include "game/data/definition.h"
#include "engine/object.h"
#include "game/framework/scene_singleton.h"
#include "game/battle/ingame_conditions.h"
#include "game/battle/tile_manager.h"
#include "game/framework/rule_utils.h"
#include "game/units/party_effect.h"

class IngameEnvironment : public SceneSingleton<IngameEnvironment> {
 public:
  static constexpr int32_t kHookCount = 8;

  // A price discount that applies only to base prices meeting a comparison.
  struct DiscountElement {
    ECompareMethod Method = ECompareMethod::LessOrEqual;
    int32_t Comparand = 0;
    int32_t Discount = 0;
    bool operator==(const DiscountElement&) const = default;
  };

  IngameEnvironment();
  void Awake() override;
  void OnDestroy() override;

  // Recomputes the lobby bonuses.
  void Init();
  void InitializePartyEffectOutgame();

  int32_t GetBlockPriceDiscount(int32_t basePrice) const;
  void AddConditionedDiscount(ECompareMethod method, int32_t comparand, int32_t discount);
  void RemoveConditionedDiscount(ECompareMethod method, int32_t comparand, int32_t discount);

  // Each does nothing (or answers 0) when the scene has no environment.
  static void SetBlockPriceDiscountModifier(BlockType type, float weight);
  static float GetBlockPriceDiscountModifier(BlockType type);
  static void OnWaveStart();
  static void OnWaveEnd();
  static void OnPlayerBlockAdded();
  static void OnPlayerBlockRemoved();
  static void OnUseActiveSkill();
  static void OnTurn();
  static void OnPlayerDamaged();
  static void OnAddArtifact();

  engine::Action<>& onWaveStart() { return callbacks[0]; }
  engine::Action<>& onWaveEnd() { return callbacks[1]; }
  engine::Action<>& onPlayerBlockAdded() { return callbacks[2]; }
  engine::Action<>& onPlayerBlockRemoved() { return callbacks[3]; }
  engine::Action<>& onUseActiveSkill() { return callbacks[4]; }
  engine::Action<>& onTurn() { return callbacks[5]; }
  engine::Action<>& onPlayerDamaged() { return callbacks[6]; }
  engine::Action<>& onAddArtifact() { return callbacks[7]; }

  bool PreventEnemyMerge = false;
  int32_t BlockPriceDiscount = 0;
  std::vector<DiscountElement> conditionedDiscounts;
  float SilverWeight = 0.0f;
  float HealMultiplier = 0.0f;
  float BountyMultiplier = 0.0f;
  float LootScoreMultiplier = 0.0f;
  std::map<BlockType, float> _blockPriceDiscountModifier;
  std::array<engine::Action<>, kHookCount> callbacks;
  BlockSystem::PartyEffect PartyEffectOutgame;
  BlockSystem::PartyEffect PartyEffectArtifact;
  BlockSystem::PartyEffect PartyEffectEventStage;

 private:
  static void Raise(int32_t index);
};
