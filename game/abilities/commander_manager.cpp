/*
 * Sets up and drives the commander of one battle. Init wraps the player's record in per-battle
 * data, registers the skills, binds the button and the turn hook, applies the equipment and then
 * stores the final cooldown. After that each turn advances the slot's counter, and a tap runs
 * ExecuteActiveSkill, which turns the slot's result into effects, quest progress or a toast. The
 * multipliers are the shared state: effects raise them, and atk(), hp() and cooltime() apply them
 * anew at each call.
 */
#include "game/abilities/commander_manager.h"

#include "engine/log.h"
#include "game/abilities/commander_tier_data.h"
#include "game/battle/battle_fx.h"
#include "game/battle/battle_view.h"
#include "game/battle/game_manager.h"
#include "game/battle/ingame_environment.h"
#include "game/battle/unit_commander.h"
#include "game/data/definition_registry.h"
#include "game/framework/assets.h"
#include "game/framework/numeric.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/global.h"
#include "game/units/block_manager.h"

using CommanderSystem::EResultCommanderEffect;

namespace {
// a + trunc(multiplier x a), saturating.
int32_t Scaled(int32_t a, float multiplier) {
  // Added in 64 bits so that the sum cannot overflow before it is clamped. Truncation goes toward
  // zero: 10 with multiplier 0.25 gives 10 + 2 = 12, and with -0.25 gives 10 - 2 = 8.
  return numeric::SaturateToInt32(static_cast<int64_t>(a) +
                                  numeric::TruncToInt64(multiplier * static_cast<float>(a)));
}
}  // namespace

// ---- IngameCommanderData ----

IngameCommanderData::IngameCommanderData(UserCommanderData* record, const CommanderSystem::CommanderData* definition)
    : commander(definition), data(record) {
  // A definition passed in wins; the registry is asked only when there is none. With a null record
  // both pointers may stay null, which InitSkill tests for.
  if (!commander && record)
    if (auto asset = Assets::GetCommanderData(record->id)) commander = asset.get();
  // The screen is looked up at each change instead of being captured, so the slot can change while
  // no battle view exists.
  activeSkillSlot.onChangeCounter = [](ActiveSkillSlot* slot) {
    if (BattleView* screen = BattleView::instance()) screen->CommanderSkillCounterChanged(slot);
  };
}

int32_t IngameCommanderData::atk() const { return data ? Scaled(data->atk(), atkMultiplier) : 0; }

int32_t IngameCommanderData::hp() const { return data ? Scaled(data->hp(), hpMultiplier) : 0; }

int32_t IngameCommanderData::cooltime() const {
  const CommanderActiveData* active = data ? data->activeData() : nullptr;
  return active ? Scaled(active->cooltime, cooltimeMultiplier) : 0;
}

void IngameCommanderData::InitSkill() {
  // Both halves are needed: the definition holds the effects, the record the values at the current
  // tier.
  if (!commander || !data) return;
  if (CommanderPassiveData* passive = data->passiveData()) {
    const std::array<float, 3> values = passive->value;
    commander->RegisterPassive(values);
  }
  if (CommanderActiveData* active = data->activeData()) {
    const std::array<float, 3> values = active->value;
    commander->RegisterActive(&activeSkillSlot, cooltime(), std::vector<float>(values.begin(), values.end()));
  }
}

// ---- CommanderManager ----

UserCommanderData* CommanderManager::userCommanderData() const {
  return ingameCommanderData ? ingameCommanderData->data : nullptr;
}

void CommanderManager::Init(UserCommanderData* record) {
  if (!record) engine::Debug::LogError("CommanderManager.Init: no commander record");
  // A library that lacks the id gives null here, and the constructor then falls back to the
  // registry.
  const CommanderSystem::CommanderData* definition =
      definitions && record ? CommanderSystem::CommanderData::Find(record->id, definitions) : nullptr;
  ingameCommanderData = std::make_shared<IngameCommanderData>(record, definition);
  IngameCommanderData* ingame = ingameCommanderData.get();
  if (record && !ingame->commander)
    engine::Debug::LogError("CommanderManager.Init: no commander definition " + std::to_string(record->id));
  // Must precede the equipment below, whose options may change the values held by the slot that
  // this call fills.
  ingame->InitSkill();

  BattleView* screen = BattleView::instance();
  if (screen) {
    // The callback keeps a Ref and resolves it at every tap, so a tap does nothing once the Ref
    // gives null.
    engine::Ref<CommanderManager> self(this);
    screen->InitCommanderSkill(record ? record->activeData() : nullptr, [self] {
      if (CommanderManager* m = self.Get()) m->ExecuteActiveSkill();
    });
  }
  if (IngameEnvironment* env = IngameEnvironment::instance())
    env->onTurn().Add(engine::Delegate<>::Bind(this, &CommanderManager::IncrementActiveCounter));

  if (record) {
    if (UserCommanderEquipData* item = UserDataManager::GetUserCommanderEquipData(record->equip)) {
      const CommanderSystem::Equipment* equipment = nullptr;
      // Unlike the commander, an item missing from a set library has no fallback; its options are
      // simply not run.
      if (definitions) {
        equipment = CommanderSystem::Equipment::Find(item->id, definitions);
      } else if (auto asset = Assets::GetEquipmentData(item->id)) {
        equipment = asset.get();
      }
      if (equipment) equipment->On(ingame, item->optionData(), item->privateOptionData());
    }
  }
  // Equipment may have changed cooltimeMultiplier after InitSkill registered the cooldown, so the
  // slot gets it again: base 8 with -0.25 becomes 6.
  ingame->activeSkillSlot.ModifyCooldown(ingame->cooltime());

  if (unit) {
    if (record) unit->SetShape(record);
    unit->SetTileShape(Assets::GetSprite(Global::currentGameMode == GameMode::Endless ? "Tile/tile_commander_1"
                                                                                      : "Tile/tile_commander_0"));
  }
  if (screen) screen->SetCommanderInfo(record);
}

EResultCommanderEffect CommanderManager::ExecuteActiveSkill() {
  // No commander data exists until Init has run.
  if (!ingameCommanderData) return EResultCommanderEffect::Fail;
  const EResultCommanderEffect result = ingameCommanderData->ExecuteActiveSkill();
  BattleView* screen = BattleView::instance();
  switch (result) {
    case EResultCommanderEffect::Success:
      if (unit) {
        unit->PlayAnim(CommanderUnitAnimType::Up);
        battle_fx::ShowEffect(EffectType::ImpactTwinkle, unit->EffectPosition());
      }
      if (screen) screen->ShowCommanderInfoEffect();
      UserDataManager::ReportQuest(QuestConditionType::UseCommanderActive, 1, 0);
      // The blocks react only to a skill that succeeded, after the quest count has gone up.
      if (BlockManager* blocks = BlockManager::instance()) blocks->OnAfterCommanderActiveExecute();
      break;
    // A plain failure gives the player no message, unlike the refusals below.
    case EResultCommanderEffect::Fail: break;
    case EResultCommanderEffect::Cooltime:
      if (screen) screen->ShowToast(1006);
      break;
    case EResultCommanderEffect::NeedTargetAlly:
    case EResultCommanderEffect::NeedTargetEnemy:
      if (screen) screen->ShowToast(1405);
      break;
    case EResultCommanderEffect::NeedEmptyPossessionTile:
      if (screen) screen->ShowToast(1286);
      break;
  }
  return result;
}

void CommanderManager::IncrementActiveCounter() {
  if (ingameCommanderData) ingameCommanderData->activeSkillSlot.IncrementCounter(1);
}

void CommanderManager::ResetActiveCounter() {
  if (ingameCommanderData) ingameCommanderData->activeSkillSlot.ResetCounter();
}

// ---- CommanderHP ----

float CommanderHP::GetValue() const {
  const GameManager* gm = GameManager::instance();
  if (!gm) return 0.0f;
  switch (_mode) {
    case EMode::Max: return static_cast<float>(gm->maxLife);
    case EMode::Current: return static_cast<float>(gm->life());
    // Life lost, subtracted in 64 bits: maximum 20 with 15 left gives 5.
    case EMode::Loose: return static_cast<float>(static_cast<int64_t>(gm->maxLife) - gm->life());
  }
  // Reached only when _mode holds a number outside the three modes.
  engine::Debug::LogError("구현안됨");
  return 0.0f;
}

BH_DEFINITION(CommanderHP);
