/*
 * Holds the state of one unit on the board and declares what can be done to it. SetBlock ties it
 * to a tile, a record, a level and a team; later calls change its HP, shield, status effects,
 * action slots and place. Most stats are property objects whose Value() is read on every query, so
 * a modifier shows up at the next read without a refresh of the actor. Conditions such as being
 * unable to act are lists of factors, tested by whether the list is empty. Other objects follow
 * the unit through an array of callbacks reached by fixed index, with named accessors over the
 * same entries.
 */
#pragma once
// The unit that stands on a tile of the board: the player's blocks, the enemies and every other
// unit the battle places. One class serves every side; what differs is the team, the definition it
// was set up from and the modifiers attached to it.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/action.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/sprite.h"
#include "engine/template.h"
#include "game/battle/attack_info.h"
#include "game/battle/status_effects.h"
#include "game/battle/attack_result_effects.h"
#include "game/data/enums.h"
#include "game/units/block_action_slot.h"
#include "game/units/block_property.h"
#include "game/units/block_states.h"
#include "game/units/passive_ability.h"

class TileBase;
class UserBlockData;
class BlockInfoDataRow;
class BlockAbilityDataRow;
// Must stay at global scope: BlockActor has a member function of this name, which hides the type
// inside the class, so the class writes ::Shooter for it.
class Shooter;

namespace BlockSystem {

class BlockData;
class BlockController;
class AuraBehavior;
class PartyEffect;

// A dead player block: its id and merge level.
struct DeadBlockInfo {
  // Needed because the two-argument constructor suppresses the implicit default one. An entry made
  // this way has id 0 and level 0.
  DeadBlockInfo() = default;
  DeadBlockInfo(int32_t blockId, int32_t blockLevel) : id(blockId), level(blockLevel) {}
  int32_t id = 0;
  int32_t level = 0;
};

// The single list behind both the enum and its names. The enum expands it just below and
// BH_DEFINE_ENUM_NAMES expands it again at the end, so an entry added here reaches both.
#define BH_BLOCK_ACTION_INTERVAL_TYPE(X) X(Default, 0) X(Ability1, 1) X(Ability2, 2) X(Ability3, 3)
enum class BlockActionIntervalType : int32_t { BH_BLOCK_ACTION_INTERVAL_TYPE(BH_ENUM_MEMBER_) };

// Slots are held by unique_ptr, so an actor cannot be copied; pass it by pointer. The raw pointers
// among the fields do not own their targets, and nothing in their type shows when a target has
// been destroyed.
class BlockActor : public engine::Behaviour {
 public:
  // A bonus to one of an ability row's three values.
  struct AbilityAdder {
    // The two indexes together say which value the bonus is for: the row first, then the place
    // within that row.
    int32_t AbilityIndex = 0;
    int32_t ValueIndex = 0;
    float Adder = 0.0f;
  };

  // Size of generalCallbacks, so valid indexes run from 0 to 17. A new callback with a higher
  // index needs this raised first. Indexes 3 and 9 have no inline accessor below.
  static constexpr int32_t kGeneralCallbackCount = 18;
  // Shifts an effect along z alone, so on x and y it stays exactly at the block position.
  static inline const engine::Vector3 vfx_offset{0.0f, 0.0f, -1.2f};
  static constexpr float max_bonus_attack_multiplier = 2.0f;
  // A std::set cannot be a constexpr member in this form, so it is an inline constant: one object
  // shared by every source that includes the header.
  static inline const std::set<int32_t> artifact_attack_exception_ids{7, 30};
  static constexpr int32_t action_slot_tick_amount_default = 1;
  static constexpr int32_t action_slot_tick_amount_haste = 2;
  static constexpr float max_damage_reduction_rate = 0.8f;
  static constexpr float max_debuff_attack_rate = 0.8f;
  // 50 in endless mode, else 10.
  static int32_t default_max_merge_level();

  BlockActor();
  ~BlockActor() override;
  void Awake() override;
  void LateUpdate() override;

  // ---- lookups and identity ----
  BlockController* Controller();
  ::Shooter* Shooter();
  AuraBehavior* Aura();
  bool HasAura();
  // Null until a definition has been assigned, since m_data starts as nullptr. The same holds for
  // UserData() and m_userData.
  const BlockData* Data() const { return m_data; }
  UserBlockData* UserData() const { return m_userData; }
  int32_t ID() const;
  int32_t Level() const { return level; }
  TeamType Team() const { return m_team; }
  TeamType TargetTeam() const { return m_targetTeam; }
  ::AttackType AttackType() const { return attackType_; }
  ::BlockType BlockType() const { return blockType_; }
  TileBase* Tile() const { return tile_.Get(); }
  engine::Vector3 blockPosition() const;
  engine::Vector2 blockPosition2D() const;
  const BlockInfoDataRow* infoData() const;
  const BlockAbilityDataRow* GetAbilityData(int32_t index) const;
  // Tags form a set, not a count. Adding "x" twice stores it once, and a single RemoveTag("x")
  // then clears it, even if two callers had each added it.
  bool HasTag(const std::string& tag) const { return tags.count(tag) > 0; }
  void AddTag(const std::string& tag) { tags.insert(tag); }
  void RemoveTag(const std::string& tag) { tags.erase(tag); }

  // ---- stats ----
  int64_t OriginAttack() const { return AttackProperty.Value(); }
  int64_t BonusAttack() const;
  int64_t Attack() const;
  // Attack raised by the bonus share against targets with a bad status effect.
  int64_t GetAttack(const BlockActor* target) const;
  int32_t Range() const;
  // Read from the property on each call, so it can move while hp stays put. Code that changes a
  // max HP modifier has to think about hp as well.
  int64_t MaxHP() const { return MaxHPProperty.Value(); }
  float CriticalChance() const { return CriticalChanceProperty.Value(); }
  float CriticalMultiplier() const { return CriticalMultiplierProperty.Value(); }
  float EvasionProbability() const { return EvasionProperty.Value(); }
  float DeathdoorProbability() const { return DeathdoorProperty.Value(); }
  float RewardBonusWeight() const { return RewardBonusProperty.Value(); }
  // Strictly greater than zero: a probability of exactly 0 means the unit cannot deathdoor at all.
  bool CanDeathdoor() const { return DeathdoorProbability() > 0.0f; }
  bool HasVulnerable() const { return Vulnerable > 0.0f; }
  // Compares addresses, not contents: the unit is shape-shifted while its basic slot is the
  // additional one. The answer has meaning only once BasicActionSlot points at a slot, because two
  // null pointers also compare equal.
  bool IsShapeShift() const { return BasicActionSlot == AdditionalSlot.get(); }
  int32_t ActionInterval() const;
  // The enum types carry a leading :: because the member functions AttackType() and BlockType()
  // hide those names in this class. Being const, this lookup cannot add a missing key to the map
  // as operator[] would.
  float GetTypeAttackMultiplier(::BlockType type) const;
  float GetTypeDefenseMultiplier(::AttackType type) const;
  float GetDamageReductionRate(const BlockActor* attacker) const;
  // Hands out the live map, so changes made through the reference take effect on the actor.
  // Indexing with operator[] inserts a default property for an absent type; use find to look
  // without adding.
  std::map<::BlockType, FloatBlockProperty>& TypeAttackDictionary() { return _typeAttackDictionary; }
  std::map<::AttackType, FloatBlockProperty>& TypeDefenseDictionary() { return _typeDefenseDictionary; }
  std::map<::AttackType, FloatBlockProperty>& TypeEvasionDictionary() { return _typeEvasionDictionary; }

  // ---- HP and shield ----
  int64_t HP() const { return hp; }
  void SetHP(int64_t value);
  int64_t Shield() const { return _shield; }
  void SetShield(int64_t value);
  float HPRatio() const;
  void SetHPRatio(float ratio);
  // Uses >= because max HP can drop below the current value. With hp 100 and a maximum lowered to
  // 80, 100 >= 80 still counts as full.
  bool IsHPFull() const { return hp >= MaxHP(); }
  // Zero is already dead, and so is a negative value. The field starts at 0, so a unit counts as
  // dead until it is given HP.
  bool IsDead() const { return hp <= 0; }
  void CacheHPRatio();
  void HPRatioToCachedHPRatio();
  void UpdateMaxHPAttackBonus();

  // ---- team and range ----
  void SetTeam(TeamType team, bool updateHud);
  // Exact match with the unit's own team; m_targetTeam plays no part.
  bool CheckTeam(TeamType team) const { return m_team == team; }
  void UpdateRangeTile();
  std::vector<TileBase*>& RangeTileList() { return rangeTileList; }
  void SetRangeBonusOnce(int32_t value);

  // ---- set-up ----
  // Places and sets the block up on the tile for the record, level and team. A tile that names
  // another block is refused with a log line.
  void SetBlock(TileBase* targetTile, UserBlockData* record, int32_t setLevel, TeamType teamType);
  void Charm(TeamType targetTeam, float hpRatio);
  void AddPartyEffect(PartyEffect* effect, bool skipAttack);
  // Only empties the list. The effects are neither called nor deleted, so whatever they have done
  // to the unit is not undone here.
  void ClearPartyEffects() { _partyEffects.clear(); }
  const std::vector<PartyEffect*>& PartyEffects() const { return _partyEffects; }
  void StartCustomProcess(const std::string& id, engine::Routine routine);

  // ---- ability framework containers ----
  BlockActionSlot* GetEmptyParallelSlot();
  PassiveAbilitySlot* GetEmptyPassiveAbilitySlot();
  void ClearPassiveAbilitySlots();
  void ClearAbilityActionSlots();
  // Replaces an earlier entry at the same index. The map does not own the slot, so the entry must
  // be dropped or replaced before the slot is destroyed.
  void SetHudDictionary(int32_t index, BlockActionSlot* slot) { hudDictionary[index] = slot; }
  float GetActionIntervalProgress(BlockActionIntervalType type) const;
  void AddAbilityAdder(int32_t abilityIndex, int32_t valueIndex, float adder);
  float GetAbilityAdder(int32_t abilityIndex, int32_t valueIndex) const;
  void InitializeAbilities();
  void TryActivateInactiveAbilities();
  void ActivateInactiveAbility(int32_t index, FloatParams parameters);
  void MakeAbilityUIEffect(const engine::Sprite& icon);
  std::vector<BlockActionSlot*>& SortedActionSlots();
  std::vector<std::unique_ptr<BlockActionSlot>>& ParallelActionSlots() { return _parallelActionSlots; }
  std::vector<std::unique_ptr<PassiveAbilitySlot>>& PassiveAbilitySlots() { return _passiveAbilitySlots; }

  // ---- display ----
  void UpdateHud();
  void UpdateBonusAttackInfo();
  void UpdateAllInfos();
  void SetProperMaterial();
  void SetProperBlockShape();
  void RaiseInfoChanged();

  // ---- turn ----
  bool CheckActionable();
  void TurnAction();
  void TickAllActionSlot();
  void TryInvokeAction();
  // One remaining factor is enough to block action, so each source that adds a factor must take
  // out its own. The list is a vector, so two sources may add the same string and both entries
  // count.
  bool IsActionable() const { return actionDisableFactors.empty(); }
  // Independent of IsActionable: a unit barred from acting may still be moved. A running pull
  // blocks movement even with no factor in the list.
  bool IsMovable() const { return movementDisableFactors.empty() && !NowPull(); }
  bool NowPull() const { return runningPull.IsRunning(); }
  int32_t actionSlotTickAmount() const;
  void ShapeShift(const ShapeShiftInfo* info, bool isActive);
  void ClearShapeShift();

  // ---- status effects ----
  void ApplyStatusEffect(const Battle::StatusEffects::StatusEffect* effect, float value, int32_t duration);
  void ApplyGoodStatusEffect(const Battle::StatusEffects::StatusEffect* effect, float value, int32_t duration);
  void ApplyBadStatusEffect(const Battle::StatusEffects::StatusEffect* effect, float value, int32_t duration);
  bool CheckStatusEffectRegist();
  void OnRegistStatusEffect();
  void ProgressStatusEffects();
  void ProgressStatusEffects(std::vector<Battle::StatusEffects::StatusEffectSlot>& list);
  void RemoveStatusEffects(std::vector<Battle::StatusEffects::StatusEffectSlot>& list);
  void RemoveAllStatusEffects();
  void CleanseAllBadStatusEffects();
  // Looks at the bad list alone; good effects are kept in a separate vector and do not count.
  bool HasBadStatusEffect() const { return !badStatusEffects.empty(); }
  bool HasStatusEffect(const Battle::StatusEffects::StatusEffect* effect) const;
  bool IsFirstStatusEffect(const Battle::StatusEffects::StatusEffect* effect) const;
  bool IsLastStatusEffect(const Battle::StatusEffects::StatusEffect* effect) const;
  void AddStatusProgressVFX(const Battle::StatusEffects::StatusEffect* effect, engine::GameObject* instance);
  void RemoveStatusProgressVFX(const Battle::StatusEffects::StatusEffect* effect);
  // A pooled instance of the template at the block position + vfx_offset; none for no template.
  engine::GameObject* SpawnVFX(const std::string& vfxTemplate);

  // ---- poison and weakness ----
  void AddPoisonFactor(float amount) { poisonFactors.push_back(amount); }
  void RemovePoisonFactor(float amount);
  // The newest factor wins; factors are not summed and the largest is not picked. After adding 0.1
  // and then 0.05 the amount is 0.05, and once the 0.05 is gone it is 0.1 again. The empty test is
  // needed because back() on an empty vector is undefined.
  float poisonAmount() const { return poisonFactors.empty() ? 0.0f : poisonFactors.back(); }
  void GetDotDamage();
  void AddAttackDebuffFactor(float share);
  void RemoveAttackDebuffFactor(float share);

  // ---- damage intake ----
  bool CheckEvasion(::AttackType attackType);
  void OnEvade();
  bool CheckDeathdoor();
  void OnDeathDoor();
  void OnGetDamaged(const AttackResult& result);
  void EnqueueUIDamageEffect(const std::string& id, int64_t amount);
  void DelayApplyDamage(int64_t damage, ::AttackType attackType, float delay);
  bool CheckCritical();

  // ---- heal and shield ----
  int64_t ApplyHeal(int64_t amount, BlockActor* sender);
  void OnHeal();
  int64_t ApplyShield(int64_t amount);

  // ---- after-hit effects ----
  void InvokeAttackResultEffect(const AttackResult& result, bool includeBasicLayer);
  std::vector<Battle::AttackResultEffects::AttackResultEffectSlot>& CopyAttackResultEffectToList(
      std::vector<Battle::AttackResultEffects::AttackResultEffectSlot>& list, bool includeBasicResult) const;

  // ---- level, merge, movement ----
  void LevelUp(int32_t adder);
  void LevelDown(int32_t amount);
  void OnAfterLevelChanged();
  void OnLevelUp();
  bool Merge(BlockActor* other);
  void OnMerge();
  void TryMoveBlock(TileBase* target, bool forceMove);
  void MoveBlock(TileBase* targetTile, bool isAnim, bool isSwap);
  void MoveAction();
  void Pull(float window);

  // ---- hooks ----
  void OnWaveStart();
  void OnWaveEnd();
  void PayCost();
  void OnGetArtifact();
  void OnAfterEnemyMove();
  void OnBlockCompositionChanged();
  void OnBlockPositionModified();
  void AfterCommanderActiveExecute();
  void BlockActionArrival();

  // ---- leaving the board ----
  void Dead(bool invokeOnDead);
  void OnDead();
  void GetMoney(float rewardWeight);
  void RemoveBlock();
  BlockActor* AddReference(IBlockReferencable* holder);
  void RemoveReference(IBlockReferencable* holder);
  void ClearReferencees();
  // Forgets the targets without touching the actors themselves.
  void ClearTargetBlocks() { targetBlockList.clear(); }
  void AddBlockState(IBlockState* state);
  void ClearBlockStates();

  // ---- aura ----
  void UpdateAura();

  // ---- general callbacks ----
  engine::Action<>& GeneralCallbacks(int32_t index) { return generalCallbacks[static_cast<size_t>(index)]; }
  // This accessor and those below return references, so a listener added through them lands in the
  // stored callback; adding to a copy would be lost. The numbers are shared with GeneralCallbacks
  // and RaiseGeneral, so they must not be reordered on one side alone.
  engine::Action<>& onBlockCompositionChanged() { return generalCallbacks[0]; }
  engine::Action<>& onAfterEnemyMove() { return generalCallbacks[1]; }
  engine::Action<>& onWaveStart() { return generalCallbacks[2]; }
  // Legacy: never raised; reading it logs.
  engine::Action<>& onHit();
  engine::Action<>& onGetDamaged() { return generalCallbacks[4]; }
  engine::Action<>& onHPModified() { return generalCallbacks[5]; }
  engine::Action<>& onRegistStatusEffect() { return generalCallbacks[6]; }
  engine::Action<>& onWaveEnd() { return generalCallbacks[7]; }
  engine::Action<>& onMerge() { return generalCallbacks[8]; }
  engine::Action<>& onDeathDoor() { return generalCallbacks[10]; }
  engine::Action<>& onDead() { return generalCallbacks[11]; }
  engine::Action<>& onPositionModified() { return generalCallbacks[12]; }
  engine::Action<>& onLevelUp() { return generalCallbacks[13]; }
  engine::Action<>& onGetArtifact() { return generalCallbacks[14]; }
  engine::Action<>& onAfterTurnAction() { return generalCallbacks[15]; }
  engine::Action<>& onBeforeBasicAction() { return generalCallbacks[16]; }
  engine::Action<>& onAfterCommanderActiveUse() { return generalCallbacks[17]; }

  // ---- identity, level, team and place ----
  const BlockData* m_data = nullptr;
  UserBlockData* m_userData = nullptr;
  int32_t level = 0;
  // Starts at the value default_max_merge_level gives outside endless mode.
  int32_t MaxLevelByMerge = 10;
  // The unit's own side and the side it aims at are stored separately, so a change of team has to
  // keep the two consistent.
  TeamType m_team = TeamType::None;
  TeamType m_targetTeam = TeamType::None;
  ::RangeType rangeType = ::RangeType::None;
  std::vector<TileBase*> rangeTileList;
  std::vector<BlockActor*> targetBlockList;

  // ---- HP and shield ----
  int64_t hp = 0;
  // Room for one ratio only, so caching a second time overwrites the first.
  float cachedHPRatio = 0.0f;

  // ---- stats ----
  LongBlockProperty AttackProperty;
  LongBlockProperty MaxHPProperty;
  IntBlockProperty RangeProperty;
  FloatBlockProperty CriticalMultiplierProperty;
  FloatBlockProperty MaxHPDamageReductionProperty;
  FloatBlockProperty DamageReductionProperty;
  FloatBlockProperty EvasionProperty;
  FloatBlockProperty DeathdoorProperty;
  FloatBlockProperty RewardBonusProperty;
  FloatBlockProperty CriticalChanceProperty;
  FloatBlockProperty GreaterLevelDamageReductionProperty;
  FloatBlockProperty StatusEffectRegistProperty;
  FloatBlockProperty CostPerWaveRateProperty;
  FloatBlockProperty DamageDampingHPRatioProperty;
  FloatBlockProperty AdditionalShieldProperty;
  FloatBlockProperty ShieldDefenseProperty;
  FloatBlockProperty BonusAttackMultiplierToStatusEffectProperty;
  FloatBlockProperty BonusAttackMultiplierWhenMaxHPProperty;
  PropertyModifierPtr outgameLevelModifier;
  PropertyModifierPtr bonusAttackModifierWhenMaxHP;

  // ---- attack adjustments and factor lists ----
  int64_t buffedAttack = 0;
  std::vector<float> debuffAttackFactors;
  // Order matters here, because poisonAmount reads the last element.
  std::vector<float> poisonFactors;
  bool poisoned = false;
  std::vector<std::string> movementDisableFactors;
  std::vector<std::string> actionDisableFactors;
  std::vector<std::string> hasteFactors;

  // ---- switches and counters ----
  bool IsSelectable = true;
  bool CanMoveOutsideOfLand = false;
  float Aggressive = 1.0f;
  int32_t SummonBonus = 0;
  float Vulnerable = 0.0f;
  int32_t RangeBonusOnce = 0;
  int32_t ActionDelay = 0;
  int32_t shapeShiftRange = 0;
  int32_t ProjectileVisualPreset = 0;
  bool CachedCritical = false;
  bool IsInvokeActionThisTurn = false;
  // The starting -1 matches no frame number counted from zero.
  int32_t cachedTurnActionFrame = -1;
  std::set<std::string> tags;

  // ---- ability framework containers ----
  std::array<std::unique_ptr<BlockActionSlot>, 5> ActionSlots;
  // Points at a slot owned elsewhere, and equals AdditionalSlot's pointer during a shape shift.
  // Resetting the owning unique_ptr leaves this dangling, so redirect it first.
  BlockActionSlot* BasicActionSlot = nullptr;
  std::unique_ptr<BlockActionSlot> AdditionalSlot;
  std::map<int32_t, BlockActionSlot*> hudDictionary;
  BlockActionSlot* CachedActionSlot = nullptr;
  PassiveAbilitySlot* CachedPassiveAbilitySlot = nullptr;
  std::vector<AbilityAdder> _abilityAdders;
  // The type is written with BlockSystem:: because the field has the same name and would hide it.
  // CardDrawState below follows the same pattern.
  engine::Ref<BlockSystem::ChargeState> ChargeState;
  engine::Ref<BlockSystem::CardDrawState> CardDrawState;
  std::vector<IBlockState*> blockStates;
  const ShapeShiftInfo* _cachedShapeShiftInfo = nullptr;

  // ---- effects, results and references ----
  std::vector<Battle::StatusEffects::StatusEffectSlot> badStatusEffects;
  std::vector<Battle::StatusEffects::StatusEffectSlot> goodStatusEffects;
  // Keyed by the effect's address, so two effect objects with equal contents are separate keys.
  // One effect can have several instances on display.
  std::map<const Battle::StatusEffects::StatusEffect*, std::vector<engine::Ref<engine::GameObject>>> progressVFXDictionary;
  std::vector<Battle::AttackResultEffects::AttackResultEffectSlot> basicAttackResultEffects;
  AttackResult CachedDefenseResult;
  engine::Delegate<> onInfoChanged;
  // One amount per id, so hits queued under the same id share an entry instead of each having
  // their own.
  std::map<std::string, int64_t> damageEffectDictionary;

  // ---- visual state ----
  engine::MaterialPtr defaultMaterial;
  engine::MaterialPtr OverrideMaterial;
  engine::Sprite OverrideUnitSprite;
  // The evasion effect's template path shown instead of the standard one; empty for none.
  std::string overrideEvasionEffect;

 private:
  void InitializeProperties(UserBlockData* record);
  void InitializeData(const BlockData* definition);
  // Arguments are taken by value, which suits a routine that outlives the call: a reference to a
  // caller's local could be gone by the time the delay ends.
  engine::Routine CoDelayApplyDamage(int64_t damage, ::AttackType attackType, float delay);
  engine::Routine CoPull(float window);
  void FlushDamageEffects();
  void RaiseGeneral(int32_t index);

  ::AttackType attackType_ = ::AttackType::None;
  ::BlockType blockType_ = ::BlockType::None;
  engine::Ref<TileBase> tile_;
  int64_t _shield = 0;
  std::map<::BlockType, FloatBlockProperty> _typeAttackDictionary;
  std::map<::AttackType, FloatBlockProperty> _typeDefenseDictionary;
  std::map<::AttackType, FloatBlockProperty> _typeEvasionDictionary;
  std::vector<std::unique_ptr<BlockActionSlot>> _parallelActionSlots;
  // Non-owning view of slots held in other members. It must be rebuilt or cleared when one of
  // those slots is destroyed.
  std::vector<BlockActionSlot*> _sortedActionSlots;
  std::vector<std::unique_ptr<PassiveAbilitySlot>> _passiveAbilitySlots;
  std::vector<PartyEffect*> _partyEffects;
  // Holders are not owned. One that goes away should first leave through RemoveReference, as a raw
  // pointer gives no sign that its target has died.
  std::vector<IBlockReferencable*> _referencees;
  std::array<engine::Action<>, kGeneralCallbackCount> generalCallbacks;
  // One handle per id: storing a second routine under an id replaces the first handle.
  std::map<std::string, engine::RoutineHandle> namedRoutines;
  // The sole source for NowPull, and through it IsMovable, so a pull not recorded here would not
  // stop the unit from being moved.
  engine::RoutineHandle runningPull;
  BlockController* m_controller = nullptr;
  ::Shooter* m_shooter = nullptr;
  AuraBehavior* m_aura = nullptr;
};

}  // namespace BlockSystem

// Placed after the namespace closes, which is why the enum is given by its qualified name.
BH_DEFINE_ENUM_NAMES(BlockSystem::BlockActionIntervalType, BH_BLOCK_ACTION_INTERVAL_TYPE)
