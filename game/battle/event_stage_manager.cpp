/*
 * Applies the special rules of an event stage to a running battle. Init turns the stage's rule
 * rows into multipliers held by IngameEnvironment and hooks the wave start and end actions to it;
 * those then choose their effect by event id. IngameEnvironment must exist before Init, or neither
 * the bonuses nor the hooks are set.
 */
#include "game/battle/event_stage_manager.h"

#include "engine/action.h"
#include "engine/random.h"
#include "game/battle/enemy_manager.h"
#include "game/battle/game_manager.h"
#include "game/battle/ingame_environment.h"
#include "game/battle/tile_base.h"
#include "game/battle/tile_manager.h"
#include "game/data/data_manager.h"
#include "game/player/user_entities.h"
#include "game/units/block_manager.h"
#include "game/units/party_effect.h"

void EventStageManager::Init(const UserEventStageData* eventStage) {
  cachedEventStageData = eventStage;
  const EventStageDataRow* row = eventStage ? eventStage->infoData() : nullptr;
  const EventStageRuleDataTable* rules = DataManager::eventStageRuleData();
  if (row && rules)
    for (int32_t id : row->rules())
      if (id > 0) InitializePartyEffect(rules->Get(id));
  if (IngameEnvironment* env = IngameEnvironment::instance()) {
    // Both hooks are added for every event stage; the actions test the id themselves and do
    // nothing for ids without a rule.
    env->onWaveStart().Add(engine::Delegate<>::Bind(this, &EventStageManager::WaveStartAction));
    env->onWaveEnd().Add(engine::Delegate<>::Bind(this, &EventStageManager::WaveEndAction));
  }
}

BlockSystem::PartyEffect* EventStageManager::PartyEffect() {
  IngameEnvironment* env = IngameEnvironment::instance();
  return env ? &env->PartyEffectEventStage : nullptr;
}

void EventStageManager::InitializePartyEffect(const EventStageRuleDataRow* rule) {
  if (!rule) return;
  BlockType type = BlockType::None;
  switch (rule->eventStageRuleType) {
    case EventStageRuleType::MeleeStat: type = BlockType::Melee; break;
    case EventStageRuleType::RangeStat: type = BlockType::Range; break;
    case EventStageRuleType::SupportStat: type = BlockType::Support; break;
    case EventStageRuleType::MagicStat: type = BlockType::Magic; break;
    case EventStageRuleType::SilverGain:
      // Replaces the weight rather than adding to it, so with two silver rules the later one
      // holds. A value of 0.5 turns a silver gain of 100 into 150 in GameManager::SetSilver.
      if (IngameEnvironment* env = IngameEnvironment::instance()) env->SilverWeight = rule->value1();
      return;
    default: return;
  }
  BlockSystem::PartyEffect* effect = PartyEffect();
  if (!effect) return;
  BlockSystem::PropertyModifierPtr attack = effect->GetAttackModifier(type);
  BlockSystem::PropertyModifierPtr hp = effect->GetHPModifier(type);
  // Both modifiers are fetched before either is written, so a type lacking one of them gets no
  // half bonus.
  if (!attack || !hp) return;
  attack->Multiplier = rule->value1();
  hp->Multiplier = rule->value1();
}

int32_t EventStageManager::EventId() const {
  return cachedEventStageData ? cachedEventStageData->id : 0;
}

void EventStageManager::WaveStartAction() {
  if (EventId() != 2) return;
  BlockManager* blocks = BlockManager::instance();
  EnemyManager* enemies = EnemyManager::instance();
  TileManager* board = TileManager::instance();
  if (!blocks || !board) return;
  const int32_t level = (enemies ? enemies->mergeLevelBonus : 0) + 1;
  // The column is drawn from 0 to 4, matching the five columns GameManager::Start gives the board,
  // on the row farthest from the castle side.
  blocks->MakeBlock(blocks->GetUserBlockData(GameManager::trader_block_id), level, engine::Random::Range(0, 5),
                    board->tileLengthY - 1, 0, 0.0f, TeamType::Player);
}

void EventStageManager::WaveEndAction() {
  GameManager* gm = GameManager::instance();
  if (!gm) return;
  const int32_t id = EventId();
  if (id == 3) {
    // The count is raised before edit mode is switched on, since SetTileOpenCount ends edit mode
    // for a count of 0 or less.
    gm->SetTileOpenCount(gm->tileOpenCount() + 1);
    gm->SetTileEditMode(true);
  } else if (id == 1) {
    gm->SetTileOpenCount(gm->tileOpenCount() + 4);
    gm->SetTileEditMode(true);
    TileManager* board = TileManager::instance();
    // With fewer grants than locked tiles the player chooses; with 4 grants and 3 locked tiles
    // there is nothing to choose, so the land is bought here.
    if (!board || gm->tileOpenCount() < board->GetLockTileCount()) return;
    // Land becomes for sale only next to owned land, so the rows are visited again until a visit
    // buys nothing: the whole remaining land is bought, row by row from the castle side.
    bool bought = true;
    while (bought && board->GetLockTileCount() > 0) {
      bought = false;
      for (int32_t y = 0; y < board->tileLengthY; ++y)
        for (int32_t x = 0; x < board->tileLengthX; ++x) {
          TileBase* tile = board->GetTile(x, y);
          if (!tile || tile->type != TileType::Available) continue;
          board->BuyTile(tile);
          bought = true;
        }
    }
  }
}
