// The block on the board: creation, identity, stats, HP and shield, team, range, set-up and the
// containers of the ability framework.
#include "game/units/block_actor.h"

#include <algorithm>
#include <limits>

#include "engine/log.h"
#include "engine/spawn_pool.h"
#include "engine/time.h"
#include "game/battle/battle_fx.h"
#include "game/battle/battle_view.h"
#include "game/battle/enemy_manager.h"
#include "game/battle/ingame_environment.h"
#include "game/battle/tile_base.h"
#include "game/battle/tile_manager.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/data/rows.h"
#include "game/framework/assets.h"
#include "game/framework/numeric.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/global.h"
#include "game/units/aura_behavior.h"
#include "game/units/block_controller.h"
#include "game/units/block_data.h"
#include "game/units/block_manager.h"
#include "game/units/party_effect.h"
#include "game/units/shooter.h"

namespace BlockSystem {

namespace {
int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t out = 0;
  // Two numbers can overflow only when they share a sign, so the sign of b alone tells which limit
  // was passed.
  if (__builtin_add_overflow(a, b, &out)) return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  return out;
}
}  // namespace

int32_t BlockActor::default_max_merge_level() {
  return Global::currentGameMode == GameMode::Endless ? ConfigData::blockMaxMergeStep : 10;
}

BlockActor::BlockActor() {
  MaxLevelByMerge = default_max_merge_level();
  outgameLevelModifier = std::make_shared<PropertyModifier>();
  bonusAttackModifierWhenMaxHP = std::make_shared<PropertyModifier>();
  // Indexing creates the entries. InitializeProperties resets only entries that exist, and the
  // getters answer 0 for a type that has none.
  for (::BlockType t : {::BlockType::Melee, ::BlockType::Range, ::BlockType::Support, ::BlockType::Magic})
    _typeAttackDictionary[t];
  for (::AttackType t : {::AttackType::None, ::AttackType::Melee, ::AttackType::Range, ::AttackType::Magic}) {
    _typeDefenseDictionary[t];
    _typeEvasionDictionary[t];
  }
  AdditionalSlot = std::make_unique<BlockActionSlot>(this);
  for (auto& slot : ActionSlots)
    if (!slot) slot = std::make_unique<BlockActionSlot>(this);
  // A plain alias of slot 0, which ActionSlots owns. Replacing that slot object would leave this
  // pointer dangling.
  BasicActionSlot = ActionSlots[0].get();
}

BlockActor::~BlockActor() = default;

void BlockActor::Awake() { RemoveAllStatusEffects(); }

// ---- lookups and identity ----

BlockController* BlockActor::Controller() {
  // Only a found component is remembered; a miss is looked up again on the next call. Shooter and
  // Aura work the same way.
  if (!m_controller) m_controller = GetComponent<BlockController>();
  return m_controller;
}

::Shooter* BlockActor::Shooter() {
  if (!m_shooter) m_shooter = GetComponent<::Shooter>();
  return m_shooter;
}

AuraBehavior* BlockActor::Aura() {
  if (!m_aura) m_aura = GetComponent<AuraBehavior>();
  return m_aura;
}

bool BlockActor::HasAura() {
  AuraBehavior* a = Aura();
  return a && a->enabled();
}

int32_t BlockActor::ID() const { return m_data ? m_data->id : 0; }

engine::Vector3 BlockActor::blockPosition() const { return transform()->position(); }

engine::Vector2 BlockActor::blockPosition2D() const {
  const engine::Vector3 p = blockPosition();
  return {p.x, p.y};
}

const BlockInfoDataRow* BlockActor::infoData() const {
  const BlockInfoDataTable* table = DataManager::blockInfoData();
  return table ? table->Get(ID()) : nullptr;
}

const BlockAbilityDataRow* BlockActor::GetAbilityData(int32_t index) const {
  return m_userData ? m_userData->GetAbilityData(index) : nullptr;
}

// ---- stats ----

int64_t BlockActor::BonusAttack() const {
  const float attack = static_cast<float>(AttackProperty.Value());
  int64_t debuffed = 0;
  if (!debuffAttackFactors.empty())
    debuffed = numeric::RoundToEven(static_cast<double>(std::min(debuffAttackFactors.back(), max_debuff_attack_rate) * attack));
  const int64_t cap = numeric::RoundToEven(static_cast<double>(max_bonus_attack_multiplier * attack));
  return std::min(SaturatingAdd(buffedAttack, -debuffed), cap);
}

// Never below 1, however strong the debuff.
int64_t BlockActor::Attack() const { return std::max<int64_t>(SaturatingAdd(OriginAttack(), BonusAttack()), 1); }

int64_t BlockActor::GetAttack(const BlockActor* target) const {
  const int64_t attack = Attack();
  if (!target || !target->HasBadStatusEffect()) return attack;
  // The fraction is dropped: attack 101 with a multiplier of 0.5 gives 151.5 and so 151.
  return numeric::TruncToInt64((1.0f + BonusAttackMultiplierToStatusEffectProperty.Value()) * static_cast<float>(attack));
}

int32_t BlockActor::Range() const {
  // A shape shift replaces the whole modified range, but the one-time bonus still comes on top.
  const int64_t base = IsShapeShift() ? shapeShiftRange : RangeProperty.Value();
  return numeric::SaturateToInt32(base + RangeBonusOnce);
}

int32_t BlockActor::ActionInterval() const { return BasicActionSlot ? BasicActionSlot->Interval() : 1; }

float BlockActor::GetTypeAttackMultiplier(::BlockType type) const {
  auto it = _typeAttackDictionary.find(type);
  return it == _typeAttackDictionary.end() ? 0.0f : it->second.Value();
}

float BlockActor::GetTypeDefenseMultiplier(::AttackType type) const {
  auto it = _typeDefenseDictionary.find(type);
  return it == _typeDefenseDictionary.end() ? 0.0f : it->second.Value();
}

float BlockActor::GetDamageReductionRate(const BlockActor* attacker) const {
  // Rates add up before the cap: 0.2 in general, 0.1 at full HP and 0.1 against an attacker of
  // lower level make 0.4. Equal levels earn no level bonus.
  float r = DamageReductionProperty.Value();
  if (IsHPFull()) r += MaxHPDamageReductionProperty.Value();
  if (attacker && attacker->level < level) r += GreaterLevelDamageReductionProperty.Value();
  return std::min(r, max_damage_reduction_rate);
}

// ---- HP and shield ----

void BlockActor::SetHP(int64_t value) {
  if (value == hp) return;
  const int64_t max = MaxHP();
  if (value > max) value = max;
  hp = value;
  RaiseGeneral(5);
  UpdateMaxHPAttackBonus();
  UpdateHud();
}

float BlockActor::HPRatio() const {
  const int64_t max = MaxHP();
  return max > 0 ? static_cast<float>(hp) / static_cast<float>(max) : 0.0f;
}

void BlockActor::SetHPRatio(float ratio) {
  const float max = static_cast<float>(MaxHP());
  // A positive ratio cannot round a living block down to nothing: 0.001 of 200 is 0.2 and becomes
  // 1. The inner max keeps the upper bound from falling below the lower one when MaxHP is 0, which
  // std::clamp does not allow.
  SetHP(numeric::TruncToInt64(std::clamp(max * ratio, 1.0f, std::max(max, 1.0f))));
}

void BlockActor::SetShield(int64_t value) {
  if (value == _shield) return;
  // Read before the new value is stored, since the break effect belongs only to the step from some
  // shield to none.
  const bool hadShield = _shield > 0;
  _shield = std::max<int64_t>(value, 0);
  BlockController* c = Controller();
  if (c && c->shieldEffect) c->shieldEffect->gameObject()->SetActive(_shield > 0);
  if (hadShield && _shield == 0 && !IsDead() && c && !c->ShieldBreak.empty())
    engine::SpawnPool::Spawn(engine::Templates::Get(c->ShieldBreak), blockPosition());
}

// Used in a pair with HPRatioToCachedHPRatio around a change of maximum HP: 50 of 100 is kept as
// 0.5 and becomes 150 when the maximum rises to 300.
void BlockActor::CacheHPRatio() {
  if (!IsDead()) cachedHPRatio = HPRatio();
}

void BlockActor::HPRatioToCachedHPRatio() {
  if (!IsDead()) SetHPRatio(cachedHPRatio);
}

void BlockActor::UpdateMaxHPAttackBonus() {
  // Writes into the modifier that InitializeProperties registered with AttackProperty, rather than
  // adding another one each time HP changes.
  bonusAttackModifierWhenMaxHP->Multiplier = hp >= MaxHP() ? BonusAttackMultiplierWhenMaxHPProperty.Value() : 0.0f;
  UpdateHud();
}

// ---- team and range ----

void BlockActor::SetTeam(TeamType team, bool updateHud) {
  m_team = team;
  // Any other team leaves the target team as it was.
  if (team == TeamType::Player) m_targetTeam = TeamType::Enemy;
  else if (team == TeamType::Enemy) m_targetTeam = TeamType::Player;
  defaultMaterial = Assets::GetTeamColorMaterial(team);
  SetProperMaterial();
  if (updateHud) UpdateHud();
}

void BlockActor::UpdateRangeTile() {
  // Emptied first, so a range of 0, a missing board or a block without a tile leaves no stale
  // tiles behind.
  rangeTileList.clear();
  const int32_t range = Range();
  if (range <= 0) return;
  // Enemies face the other way, so their front is the board's back. The swap is stored in
  // rangeType and lasts until InitializeProperties reads the row again.
  if (rangeType == ::RangeType::Front && m_team == TeamType::Enemy) rangeType = ::RangeType::Back;
  TileManager* board = TileManager::instance();
  if (!board || !Tile()) return;
  const std::vector<TileBase*>& found = board->SearchTile(Tile(), rangeType, range);
  rangeTileList.assign(found.begin(), found.end());
}

void BlockActor::SetRangeBonusOnce(int32_t value) {
  // TryInvoke resets the bonus after each normal action, so this test saves a board search
  // whenever there was none.
  if (value == RangeBonusOnce) return;
  RangeBonusOnce = value;
  UpdateRangeTile();
  RaiseInfoChanged();
}

// ---- set-up ----

void BlockActor::SetBlock(TileBase* targetTile, UserBlockData* record, int32_t setLevel, TeamType teamType) {
  if (!targetTile || !record) {
    engine::Debug::LogError("SetBlock without a tile or a record");
    return;
  }
  BlockActor* occupant = targetTile->Block();
  if (occupant && occupant != this) {
    // Two blocks on one tile would be lost to the board: the placement is refused.
    engine::Debug::LogError("점유된 타일입니다.");
    return;
  }
  BlockManager* manager = BlockManager::instance();
  const BlockData* definition = manager ? manager->GetBlockData(record->id) : nullptr;
  if (!definition) {
    engine::Debug::LogError("SetBlock without a block definition: " + std::to_string(record->id));
    return;
  }

  hudDictionary.clear();
  _abilityAdders.clear();
  if (AuraBehavior* aura = Aura()) aura->SetEnabled(false);
  ProjectileVisualPreset = 0;
  basicAttackResultEffects.clear();
  CanMoveOutsideOfLand = false;
  gameObject()->SetActive(true);
  hp = 1;

  m_data = definition;
  level = setLevel;
  attackType_ = definition->basicAttackType;
  SetTeam(teamType, false);
  // Limited before InitializeProperties hands the level to the attack and HP growth.
  if (level > ConfigData::blockMaxMergeStep) level = ConfigData::blockMaxMergeStep;

  if (BlockController* c = Controller()) c->Impact();
  // The old tile is released only if it still holds this block; otherwise another occupant would
  // be wiped. When Charm sets the block on its own tile, the tile is freed here and taken again
  // just below.
  if (TileBase* old = Tile(); old && old->Block() == this) {
    engine::Debug::Log("이전타일 남아있어서 널로바꿈");
    old->SetBlock(nullptr, false);
  }
  tile_ = targetTile;
  targetTile->SetBlock(this, false);

  overrideEvasionEffect.clear();
  // Cleared before the abilities are set up, so callbacks they add during InitializeData are kept.
  for (auto& cb : generalCallbacks) cb.Clear();
  ClearShapeShift();

  InitializeProperties(record);
  InitializeData(m_data);

  if (BlockController* c = Controller()) {
    c->SetBlockShape(this, -1);
    c->ResetState();
    // Hidden directly, because SetShield(0) below returns early when the shield is already 0 and
    // would not touch the effect.
    if (c->shieldEffect) c->shieldEffect->gameObject()->SetActive(false);
    if (engine::GameObject* light = battle_fx::ShowEffect(EffectType::BlockLight, blockPosition())) {
      light->transform()->SetParent(c->trnSpritePivot, true);
      light->transform()->SetLocalScale({1, 1, 1});
    }
  }
  // Code that listens to onInfoChanged has to subscribe after SetBlock returns. Charm passes
  // through here too and drops earlier listeners.
  onInfoChanged = nullptr;
  if (manager) {
    manager->OnBlockCompositionChanged(teamType);
    manager->OnBlockPlacementChanged(teamType);
  }
  if (teamType == TeamType::Player) IngameEnvironment::OnPlayerBlockAdded();

  SetShield(0);
  // Needs every HP modifier in place. It also runs through SetHP, which normally switches on the
  // attack bonus for full HP.
  SetHPRatio(1.0f);
  UpdateRangeTile();
  UpdateAura();
  UpdateBonusAttackInfo();
  UpdateHud();
  UpdateAura();
}

// Expects m_data, level and m_team to be set already. Attack and HP come from the record's row,
// range and block type from the definition's row. Missing rows give zeros and a merge value of 1
// instead of failing.
void BlockActor::InitializeProperties(UserBlockData* record) {
  IsSelectable = true;
  m_userData = record;
  // AddPartyEffect refuses an effect that is already listed, so without this a block set up again
  // would get no party modifiers.
  _partyEffects.clear();
  const BlockInfoDataRow* row = record ? record->infoData() : nullptr;
  const BlockLevelDataRow* levelRow = record ? record->levelData() : nullptr;
  const float mergeValue = row ? row->mergeValue() : 1.0f;

  AttackProperty.Init(row ? row->statValue() : 0);
  outgameLevelModifier->Multiplier = levelRow ? levelRow->statusBonus() : 0.0f;
  AttackProperty.AddModifier(outgameLevelModifier, BlockProperty::first_pass_layer);
  AttackProperty.AddModifier(bonusAttackModifierWhenMaxHP, BlockProperty::first_pass_layer);
  AttackProperty.SetGrowth(ELevelGrowthType::Pow, mergeValue);
  AttackProperty.SetLevel(level);

  const BlockInfoDataRow* own = infoData();
  RangeProperty.Init(own ? own->rangeValue() : 0);
  rangeType = own ? own->blockRangeType : ::RangeType::None;
  // Has to be known before the party effects and enemy modifiers below, which are picked by block
  // type.
  blockType_ = own ? own->blockType : ::BlockType::None;

  MaxHPProperty.Init(row ? row->hp() : 0);
  MaxHPProperty.AddModifier(outgameLevelModifier, BlockProperty::first_pass_layer);
  MaxHPProperty.SetGrowth(ELevelGrowthType::Pow, mergeValue);
  MaxHPProperty.SetLevel(level);

  CriticalMultiplierProperty.Init(2.0f);
  for (FloatBlockProperty* p : {&MaxHPDamageReductionProperty, &DamageReductionProperty, &EvasionProperty,
                                &DeathdoorProperty, &RewardBonusProperty, &CriticalChanceProperty,
                                &GreaterLevelDamageReductionProperty, &StatusEffectRegistProperty,
                                &CostPerWaveRateProperty, &DamageDampingHPRatioProperty, &AdditionalShieldProperty,
                                &ShieldDefenseProperty, &BonusAttackMultiplierToStatusEffectProperty,
                                &BonusAttackMultiplierWhenMaxHPProperty})
    p->Init(0.0f);
  // Off until UpdateMaxHPAttackBonus compares the HP with the finished maximum.
  bonusAttackModifierWhenMaxHP->Adder = 0.0f;
  bonusAttackModifierWhenMaxHP->Multiplier = 0.0f;

  MaxLevelByMerge = default_max_merge_level();
  RangeBonusOnce = 0;
  ActionDelay = 0;
  SummonBonus = 0;
  Aggressive = 1.0f;

  for (auto& [type, p] : _typeAttackDictionary) p.Init(0.0f);
  for (auto& [type, p] : _typeDefenseDictionary) p.Init(0.0f);
  for (auto& [type, p] : _typeEvasionDictionary) p.Init(0.0f);

  IngameEnvironment* env = IngameEnvironment::instance();
  // Stage effects reach both sides; outgame and artifact effects are for the player's blocks
  // alone.
  if (env) AddPartyEffect(&env->PartyEffectEventStage, false);
  if (m_team == TeamType::Enemy) {
    if (EnemyManager* enemies = EnemyManager::instance()) {
      PropertyModifierPtr m = enemies->GetStatModifier(blockType_);
      if (m) AttackProperty.AddModifier(m, BlockProperty::first_pass_layer);
      MaxHPProperty.AddModifier(enemies->HPModifier, BlockProperty::first_pass_layer);
      MaxHPProperty.AddModifier(m, BlockProperty::first_pass_layer);
    }
  } else if (m_team == TeamType::Player && env) {
    AddPartyEffect(&env->PartyEffectOutgame, false);
    // Blocks on the exception list lose only the attack part of the artifact effects and still get
    // HP, range, damage reduction and evasion.
    AddPartyEffect(&env->PartyEffectArtifact, record && artifact_attack_exception_ids.count(record->id) > 0);
  }
}

// The basic slot is set up before the abilities because Set clears OnAfterSuccess, where
// InitActive hangs the ticks of attack-timed abilities. The other slots are cleared first so that
// the new abilities find them free.
void BlockActor::InitializeData(const BlockData* definition) {
  const BlockInfoDataRow* row = m_userData ? m_userData->infoData() : nullptr;
  BasicActionSlot->Set(definition->defaultAction, row ? row->actionInterval() : 0,
                       BlockActionSlot::default_action_priority, BlockActionSlot::ETickType::EveryTurn,
                       definition->basicActionParameters);
  BasicActionSlot->SetFilterAndSortMode(&definition->_filterAndSortMethod);
  // Set switches this off, so it has to follow that call. The flag is handed to each Invoke of the
  // slot.
  BasicActionSlot->InvokeOnHit = true;
  ClearAbilityActionSlots();
  ClearPassiveAbilitySlots();
  InitializeAbilities();
  TryActivateInactiveAbilities();
}

// Turns the block over to the other side by running SetBlock on its own tile with that side's
// record. A ratio of 0 or less keeps the current one: 30 of 120 HP is 0.25, which becomes 50 if
// the new maximum is 200.
void BlockActor::Charm(TeamType targetTeam, float hpRatio) {
  if (targetTeam == m_team) return;
  // Taken now, since SetBlock refills the HP.
  const float r = hpRatio > 0.0f ? hpRatio : HPRatio();
  UserBlockData* record = nullptr;
  if (targetTeam == TeamType::Enemy) {
    if (EnemyManager* enemies = EnemyManager::instance()) record = enemies->GetEnemyBlockData(ID());
  } else {
    record = UserDataManager::GetUserBlockData(ID());
  }
  if (!record) {
    engine::Debug::LogError("Charm without a record for block " + std::to_string(ID()));
    return;
  }
  // Done only once a record is found, so a failed charm leaves the block unchanged.
  ClearReferencees();
  SetBlock(Tile(), record, level, targetTeam);
  SetHPRatio(r);
}

void BlockActor::AddPartyEffect(PartyEffect* effect, bool skipAttack) {
  if (!effect) return;
  // The same effect added twice would count its modifiers twice.
  if (std::find(_partyEffects.begin(), _partyEffects.end(), effect) != _partyEffects.end()) {
    engine::Debug::LogError("이러면안됨 두번더하려고함!");
    return;
  }
  _partyEffects.push_back(effect);
  const int32_t layer = effect->modifier_layer;
  const ::BlockType type = blockType_;
  if (!skipAttack) {
    AttackProperty.AddModifier(effect->GetAttackModifier(type), layer);
    BonusAttackMultiplierWhenMaxHPProperty.AddModifier(effect->GetMaxHPAttackBonusModifier(type), layer);
  }
  MaxHPProperty.AddModifier(effect->GetHPModifier(type), layer);
  RangeProperty.AddModifier(effect->GetRangeModifier(type), layer);
  DamageReductionProperty.AddModifier(effect->GetDamageReductionModifier(type), layer);
  MaxHPDamageReductionProperty.AddModifier(effect->GetMaxHPDamageReductionModifier(type), layer);
  EvasionProperty.AddModifier(effect->GetEvasionModifier(type), layer);
}

void BlockActor::StartCustomProcess(const std::string& id, engine::Routine routine) {
  auto it = namedRoutines.find(id);
  // One routine per id: a new one replaces the one still running instead of running beside it.
  if (it != namedRoutines.end() && it->second.IsRunning()) StopCoroutine(it->second);
  namedRoutines[id] = StartCoroutine(std::move(routine));
}

// ---- ability framework containers ----

BlockActionSlot* BlockActor::GetEmptyParallelSlot() {
  for (auto& slot : _parallelActionSlots)
    if (!slot->HasAction()) return slot.get();
  _parallelActionSlots.push_back(std::make_unique<BlockActionSlot>(this));
  return _parallelActionSlots.back().get();
}

PassiveAbilitySlot* BlockActor::GetEmptyPassiveAbilitySlot() {
  PassiveAbilitySlot* found = nullptr;
  for (auto& slot : _passiveAbilitySlots)
    if (!slot->HasAbility()) {
      found = slot.get();
      break;
    }
  if (!found) {
    _passiveAbilitySlots.push_back(std::make_unique<PassiveAbilitySlot>(this));
    found = _passiveAbilitySlots.back().get();
  }
  // Remembered so that later set-up code can reach the slot just handed out.
  CachedPassiveAbilitySlot = found;
  return found;
}

void BlockActor::ClearPassiveAbilitySlots() {
  for (auto& slot : _passiveAbilitySlots) slot->Clear();
}

// Skips slot 0, which InitializeData has just configured. Slots are emptied, not destroyed, so
// pointers held by callbacks and the HUD dictionary still point to live objects.
void BlockActor::ClearAbilityActionSlots() {
  for (auto& slot : _parallelActionSlots) slot->Clear();
  for (size_t i = 1; i < ActionSlots.size(); ++i) ActionSlots[i]->Clear();
  AdditionalSlot->Clear();
}

// Ability1 to Ability3 look up keys 0 to 2 in hudDictionary; other types show the basic slot. A
// missing slot or one without an action reads as 1, a full bar. Timer 1 with interval 4 and
// maxStack 1 reads as 0.25.
float BlockActor::GetActionIntervalProgress(BlockActionIntervalType type) const {
  const BlockActionSlot* slot = BasicActionSlot;
  int32_t index = -1;
  switch (type) {
    case BlockActionIntervalType::Ability1: index = 0; break;
    case BlockActionIntervalType::Ability2: index = 1; break;
    case BlockActionIntervalType::Ability3: index = 2; break;
    default: break;
  }
  if (index >= 0) {
    auto it = hudDictionary.find(index);
    slot = it == hudDictionary.end() ? nullptr : it->second;
  }
  return slot && slot->HasAction() ? slot->Ratio() : 1.0f;
}

void BlockActor::AddAbilityAdder(int32_t abilityIndex, int32_t valueIndex, float adder) {
  _abilityAdders.push_back(AbilityAdder{abilityIndex, valueIndex, adder});
}

float BlockActor::GetAbilityAdder(int32_t abilityIndex, int32_t valueIndex) const {
  for (const AbilityAdder& a : _abilityAdders)
    if (a.AbilityIndex == abilityIndex && a.ValueIndex == valueIndex) return a.Adder;
  // Zero when nothing matches, so callers can add the result without a check.
  return 0.0f;
}

void BlockActor::InitializeAbilities() {
  if (m_data) m_data->InitializeActorAbilities(this, m_userData);
}

// Brings a new player block level with abilities already activated for its kind, which the manager
// keeps by block id.
void BlockActor::TryActivateInactiveAbilities() {
  if (m_team != TeamType::Player) return;
  BlockManager* manager = BlockManager::instance();
  if (!manager) return;
  auto it = manager->allyAbilityActivateDictionary.find(ID());
  if (it == manager->allyAbilityActivateDictionary.end()) return;
  // Copied so that the loop survives if an activation changes the manager's dictionary.
  const auto entries = it->second;
  for (const auto& [index, parameters] : entries) ActivateInactiveAbility(index, parameters);
}

void BlockActor::ActivateInactiveAbility(int32_t index, FloatParams parameters) {
  if (m_data) m_data->ActivateInactiveAbility(this, index, parameters);
}

void BlockActor::MakeAbilityUIEffect(const engine::Sprite& icon) {
  if (BattleView* ui = BattleView::instance()) ui->ShowAbilityEffect(blockPosition2D(), icon, blockType_, 1.0f);
}

std::vector<BlockActionSlot*>& BlockActor::SortedActionSlots() {
  // Filled once, in array order; nothing is sorted here. The reference is mutable, so a caller can
  // reorder the list and the order stays.
  if (_sortedActionSlots.empty())
    for (auto& slot : ActionSlots) _sortedActionSlots.push_back(slot.get());
  return _sortedActionSlots;
}

// ---- display ----

void BlockActor::UpdateHud() {
  // A dead block neither takes a HUD from the view nor tells its listeners.
  if (IsDead()) return;
  BlockController* c = Controller();
  if (c && !c->hud) {
    if (BattleView* ui = BattleView::instance()) c->hud = ui->GetHudBlock();
  }
  if (c && c->hud) c->hud->UpdateInfo(this);
  RaiseInfoChanged();
}

void BlockActor::UpdateBonusAttackInfo() {
  // The sign drives the display: a positive bonus shows the up mark in red, a negative one the
  // down mark in purple, and zero hides the marks and the effect.
  const int64_t bonus = BonusAttack();
  if (BlockController* c = Controller()) {
    if (c->objBuffEffect) c->objBuffEffect->SetActive(bonus != 0);
    if (c->objAtkUp) c->objAtkUp->SetActive(bonus > 0);
    if (c->objAtkDown) c->objAtkDown->SetActive(bonus < 0);
    if (c->buffRenderer)
      c->buffRenderer->SetColor(bonus > 0 ? engine::Color{1.0f, 0.18f, 0.18f, 1.0f} : engine::Color{0.55f, 0.0f, 1.0f, 1.0f});
  }
  RaiseInfoChanged();
}

void BlockActor::UpdateAllInfos() {
  UpdateAura();
  UpdateBonusAttackInfo();
}

void BlockActor::SetProperMaterial() {
  if (BlockController* c = Controller()) c->SetMaterial(OverrideMaterial ? OverrideMaterial : defaultMaterial, true);
}

void BlockActor::SetProperBlockShape() {
  BlockController* c = Controller();
  if (!c) return;
  // An override sprite wins over a shape shift. With neither, the shape id stays -1, the same
  // value SetBlock passes.
  if (OverrideUnitSprite) {
    c->SetUnitSprite(OverrideUnitSprite);
    return;
  }
  const int32_t shapeId = IsShapeShift() && _cachedShapeShiftInfo ? _cachedShapeShiftInfo->SpriteID() : -1;
  c->SetBlockShape(this, shapeId);
}

void BlockActor::RaiseInfoChanged() {
  if (onInfoChanged) onInfoChanged();
}

void BlockActor::RaiseGeneral(int32_t index) {
  // The index is not checked, so it must lie within generalCallbacks.
  engine::Action<>& cb = generalCallbacks[static_cast<size_t>(index)];
  if (!cb.empty()) cb.Invoke();
}

engine::Action<>& BlockActor::onHit() {
  // Each access logs an error but still returns callback 3, so existing callers keep working.
  engine::Debug::LogError("레거시");
  return generalCallbacks[3];
}

}  // namespace BlockSystem
