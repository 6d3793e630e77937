/*
 * Carries out what abilities do to the battle: levels, money, healing, shields, status effects,
 * damage, block replacement, the snow storm and the end of the game. Each On reads its numbers by
 * position and returns without acting when something it cannot do without is missing, while some
 * numbers fall back to a default. The work itself is passed on to the block, the managers or
 * IngameLogic. Since those calls may change the lists being walked, effects that act on blocks
 * take copies first. Random picks start at a random index and go once around the list.
 */
#include "game/abilities/effects/board_effects.h"

#include <vector>

#include "engine/log.h"
#include "engine/random.h"
#include "game/abilities/catalog_util.h"
#include "game/battle/battle_effects.h"
#include "game/battle/battle_fx.h"
#include "game/battle/camera_controller.h"
#include "game/battle/enemy_manager.h"
#include "game/battle/game_manager.h"
#include "game/battle/ingame_logic.h"
#include "game/battle/status_effects.h"
#include "game/battle/tile_base.h"
#include "game/battle/tile_manager.h"
#include "game/data/definition_registry.h"
#include "game/framework/numeric.h"
#include "game/player/user_data_manager.h"
#include "game/services/global.h"
#include "game/units/block_actor.h"
#include "game/units/block_manager.h"

namespace BlockSystem {

namespace {

// Returns a copy, so healing or other calls made inside a loop cannot disturb the walk if they
// change the manager's list.
std::vector<BlockActor*> BoardBlocks() {
  BlockManager* manager = BlockManager::instance();
  return manager ? manager->allBlocks : std::vector<BlockActor*>{};
}

// The amount may be negative, and the sum stops at the int32 limits instead of wrapping. The
// amount shown is the one asked for, even if the sum was cut or there is no game manager.
void ChangeSilver(const BlockActor* actor, int32_t amount) {
  if (GameManager* game = GameManager::instance()) game->SetSilver(numeric::SaturatingAdd(game->Silver(), amount));
  catalog::ShowMoney(actor, amount);
}

// The player's record of a block id for a player owner, the enemy side's otherwise.
UserBlockData* RecordFor(TeamType team, int32_t id) {
  // Either lookup may give null, so the caller has to check the record. Any team other than Player
  // goes to the enemy side.
  if (team == TeamType::Player) return UserDataManager::GetUserBlockData(id);
  EnemyManager* enemies = EnemyManager::instance();
  return enemies ? enemies->GetEnemyBlockData(id) : nullptr;
}

}  // namespace

// Moves the level by one when no number is given.
void AddLevel::On(BlockActor* actor, FloatParams parameters) const {
  if (!actor) return;
  const int32_t n = numeric::RoundToEven(catalog::P(parameters, 0, 1.0f));
  if (invert)
    actor->LevelDown(n);
  else
    actor->LevelUp(n);
}

// An enemy owner earns nothing. The fraction is dropped only after multiplying: p0 1.5 times a
// value of 3 is 4.5 and pays 4, where truncating first would pay 3.
void AddMoney::On(BlockActor* actor, FloatParams parameters) const {
  if (!actor || actor->Team() == TeamType::Enemy || parameters.empty()) return;
  float amount = parameters[0];
  if (multiplier) amount *= multiplier->GetValue(actor);
  ChangeSilver(actor, numeric::TruncToInt32(amount));
}

void StealMoney::On(BlockActor* actor, FloatParams parameters) const {
  if (!actor || parameters.empty()) return;
  int32_t amount = numeric::RoundToEven(parameters[0]);
  // An enemy owner takes from the player's silver, so 30 becomes -30. The saturating subtraction
  // also covers the lowest int32, whose plain negation would overflow.
  if (actor->Team() == TeamType::Enemy) amount = numeric::SaturatingSub(0, amount);
  ChangeSilver(actor, amount);
}

void ApplyHeal::On(BlockActor* actor, FloatParams parameters) const {
  if (!actor || parameters.empty()) return;
  // The heal is a share of the owner's maximum HP even when another block receives it: 0.25 of an
  // owner with 800 gives 200, whatever the size of the healed block.
  const int64_t heal = numeric::TruncToInt64(parameters[0] * static_cast<float>(actor->MaxHP()));
  if (_target == ETarget::Self) {
    actor->ApplyHeal(heal, nullptr);
    return;
  }
  if (_target != ETarget::Other) return;
  const std::vector<BlockActor*> blocks = BoardBlocks();
  const auto n = static_cast<int32_t>(blocks.size());
  // Must come before the draw and the remainder below, as n = 0 would divide by zero.
  if (n == 0) return;
  // Visits each block at most once, wrapping at the end: with 5 blocks and start 3 the order is 3,
  // 4, 0, 1, 2. The first fitting block gets the whole heal.
  const int32_t start = engine::Random::Range(0, n);
  for (int32_t i = 0; i < n; ++i) {
    BlockActor* b = blocks[static_cast<size_t>((start + i) % n)];
    // Blocks with no HP left are passed over, so this never brings one back, and full ones do not
    // waste the heal.
    if (b->Team() == actor->Team() && b->HP() >= 1 && b->HP() < b->MaxHP()) {
      b->ApplyHeal(heal, nullptr);
      return;
    }
  }
}

// Any other multiplier setting gives 1, which leaves p1 as the plain value.
float ApplyStatusEffect::GetMultiplier(const BlockActor* actor) const {
  switch (_valueMultiplier) {
    case EValueMultiplier::Attack: return static_cast<float>(actor->Attack());
    case EValueMultiplier::Level: return static_cast<float>(actor->Level());
  }
  return 1.0f;
}

void ApplyStatusEffect::On(BlockActor* actor, FloatParams parameters) const {
  if (!actor || !_target) return;
  // Copied because a chooser may return a reused list, as OnGetDamagedTarget does with the
  // owner's, and applying the effect could refill it.
  const std::vector<BlockActor*> targets = _target->GetTargets(actor);
  if (targets.empty() || !targets.front()) return;
  const int32_t duration = numeric::TruncToInt32(catalog::P(parameters, 0));
  // With p1 0.5 and an attack multiplier of 120 the value is 60. When only the duration is given,
  // the value is 0.
  const float value = parameters.size() >= 2 ? parameters[1] * GetMultiplier(actor) : 0.0f;
  targets.front()->ApplyStatusEffect(_statusEffect, value, duration);
}

// Sends a share of the last hit's resulting damage back to its attacker: p0 0.5 of 90 returns 45,
// and without a number the full 90 goes back. A result that rounds below 1, such as 0.1 of 4,
// deals nothing.
void ReflectDamage::On(BlockActor* actor, FloatParams parameters) const {
  if (!actor) return;
  const AttackResult& last = actor->CachedDefenseResult;
  BlockActor* attacker = last.Attacker();
  if (!attacker) return;
  const float share = catalog::P(parameters, 0, 1.0f);
  const int64_t damage = numeric::RoundToEven(static_cast<double>(share * static_cast<float>(last.ResultDamage)));
  if (damage >= 1) IngameLogic::ApplyDamage(attacker, AttackInfo(damage, ::AttackType::None));
}

// Strikes hostile blocks on the tiles found around the owner. The sound, the effect at the owner
// and the camera shake happen even when there is no board or tile, and so no one to hit.
void Explode::On(BlockActor* actor, FloatParams parameters) const {
  if (!actor || parameters.empty()) return;
  battle_fx::PlaySFX("sfx_magmaexp_explosion");
  battle_fx::ShowEffect(EffectType::CannonExp, catalog::EffectPoint(actor));
  // tileList outlives the call, so old tiles must go first or a call without a board would strike
  // them again.
  tileList.clear();
  TileManager* board = TileManager::instance();
  if (board && actor->Tile()) {
    const std::vector<TileBase*>& found = board->SearchTile(actor->Tile(), ::RangeType::Cross, 1);
    tileList.assign(found.begin(), found.end());
  }
  const int64_t damage = numeric::TruncToInt64(parameters[0] * static_cast<float>(actor->Attack()));
  // The loop walks its own copy, since another explosion set off meanwhile through this same
  // object would refill tileList.
  const std::vector<TileBase*> tiles = tileList;
  for (TileBase* tile : tiles) {
    battle_fx::ShowEffect(EffectType::CannonExp, tile->position() + BlockActor::vfx_offset);
    BlockActor* b = tile->Block();
    if (b && b->Team() != actor->Team()) b->DelayApplyDamage(damage, ::AttackType::Magic, 0.0f);
  }
  CameraController::ShakeDefault();
}

// Damage to the player's life grows with the owner's level: p0 2 at level 3 costs 6, and without a
// number the cost equals the level.
void PlayerDamage::On(BlockActor* actor, FloatParams parameters) const {
  GameManager* game = GameManager::instance();
  if (!actor || !game) return;
  const float factor = catalog::P(parameters, 0, 1.0f);
  game->LifeDamage(numeric::RoundToEven(factor * static_cast<float>(actor->Level())));
}

// Does nothing outside event mode, and needs no owner.
void GameOver::On(BlockActor*, FloatParams) const {
  if (Global::currentGameMode != GameMode::Event) return;
  if (GameManager* game = GameManager::instance()) game->GameOver();
}

// Replaces the owner with a block of another kind, chosen from those already on the board with the
// same side and level. If none qualifies, the owner stays.
void ChangeBlock::On(BlockActor* actor, FloatParams) const {
  BlockManager* manager = BlockManager::instance();
  TileManager* board = TileManager::instance();
  if (!actor || !manager || !board) return;
  const std::vector<BlockActor*> blocks = manager->allBlocks;
  const auto n = static_cast<int32_t>(blocks.size());
  if (n == 0) return;
  const int32_t start = engine::Random::Range(0, n);
  // Level, side, HP ratio and position are all read before RemoveBlock, so nothing has to be asked
  // of the owner afterwards.
  const int32_t level = actor->Level();
  const TeamType team = actor->Team();
  const float ratio = actor->HPRatio();
  // 0 means nothing chosen yet and also ends the search, so a block with id 0 can never be picked.
  int32_t chosenId = 0;
  for (int32_t i = 0; i < n && chosenId == 0; ++i) {
    const BlockActor* b = blocks[static_cast<size_t>((start + i) % n)];
    if (b->ID() != actor->ID() && b->Team() == team && b->Level() == level && b->ID() < 1000) chosenId = b->ID();
  }
  if (chosenId == 0) return;
  const engine::Vector3 position = actor->blockPosition();
  UserBlockData* record = RecordFor(team, chosenId);
  TileBase* tile = board->SelectTile({position.x, position.y}, false);
  // The owner leaves only once the new block is sure to find its record and a tile.
  if (!record || !tile || (tile->Block() && tile->Block() != actor)) {
    engine::Debug::LogWarning("ChangeBlock: the new block cannot be placed, the block stays: " +
                              std::to_string(actor->ID()));
    return;
  }
  // The owner has to free the tile before the new block is made on it. The new block takes over
  // level, side and HP ratio, so a half-hurt owner gives a half-hurt replacement.
  actor->RemoveBlock();
  manager->MakeBlock(record, level, tile->indexX, tile->indexY, 0, ratio, team);
  battle_fx::ShowEffect(EffectType::BlockLight, position);
}

void BlizzardAddon::On(BlockActor* actor, FloatParams parameters) const {
  if (parameters.size() < 2) {
    engine::Debug::LogError("패러미터가 부족함");
    return;
  }
  GameManager* game = GameManager::instance();
  Effect_SnowStorm* storm = game ? game->snowStorm.Get() : nullptr;
  if (!actor || !storm) return;
  // Each side has its own chance and turn fields in the one shared storm, so tuning one leaves the
  // other alone. p0 is the turn count and p1 the chance.
  if (actor->Team() == TeamType::Player) {
    storm->chance = parameters[1];
    storm->turn = numeric::RoundToEven(parameters[0]);
  } else if (actor->Team() == TeamType::Enemy) {
    storm->enemyChance = parameters[1];
    storm->enemyTurn = numeric::RoundToEven(parameters[0]);
  }
}

// Starts the side's storm when enough blocks of the owner's kind have reached a level, and ends it
// otherwise. p0 is the needed count, p1 the damage factor, p2 the level. With attacks 100, 150 and
// 200 at levels 3, 5 and 5, and numbers 2, 1.5 and 5, two blocks qualify, the average is 150 and
// the damage 225.
void TryCastBlizzard::On(BlockActor* actor, FloatParams parameters) const {
  GameManager* game = GameManager::instance();
  Effect_SnowStorm* storm = game ? game->snowStorm.Get() : nullptr;
  if (!actor || !storm || parameters.size() < 3) return;
  const int32_t needed = numeric::RoundToEven(parameters[0]);
  const float factor = parameters[1];
  const int32_t level = numeric::RoundToEven(parameters[2]);
  int64_t n = 0;
  int64_t sum = 0;
  int32_t k = 0;
  for (const BlockActor* b : BoardBlocks()) {
    if (b->ID() != actor->ID() || b->Team() != actor->Team()) continue;
    // The average covers every block of the kind, including those below the level that k asks for.
    ++n;
    // On overflow the builtin stores the wrapped sum, so it is replaced by the largest value.
    if (__builtin_add_overflow(sum, b->Attack(), &sum)) sum = INT64_MAX;
    if (b->Level() >= level) ++k;
  }
  if (k < needed) {
    storm->EndStorm(actor->Team());
    return;
  }
  // n can still be 0 here if p0 is 0 or less, so the division is guarded. It is a whole-number
  // division: a sum of 301 over 2 blocks gives 150 before the factor.
  const int64_t damage = n == 0 ? 0 : numeric::TruncToInt64(factor * static_cast<float>(sum / n));
  storm->StartStorm(damage, actor->Team());
}

}  // namespace BlockSystem

namespace MyNamespace {

// Any source other than Attack gives 1, which makes p0 a flat shield amount.
float ApplyShield::GetSource(const BlockSystem::BlockActor* actor) const {
  return _source == ESource::Attack ? static_cast<float>(actor->Attack()) : 1.0f;
}

// Multiplies source, p0 and the optional value, and rounds once at the end: attack 80, p0 0.5 and
// a value of 3 give 120. The shield goes to the owner or to one ally.
void ApplyShield::On(BlockSystem::BlockActor* actor, BlockSystem::FloatParams parameters) const {
  if (!actor) return;
  float x = GetSource(actor) * BlockSystem::catalog::P(parameters, 0, 1.0f);
  if (_multiplier) x *= _multiplier->GetValue(actor);
  const int64_t amount = numeric::RoundToEven(static_cast<double>(x));
  if (_target == ETarget::Self) {
    actor->ApplyShield(amount);
    battle_fx::PlaySFX("sfx_heallight");
    return;
  }
  if (_target != ETarget::Other) return;
  const std::vector<BlockSystem::BlockActor*> allies = IngameLogic::GetAllyBlocksOrderByY(actor);
  for (BlockSystem::BlockActor* b : allies) {
    // The owner is skipped because the ally list may contain it. The first other block in the Y
    // order takes the whole shield, and with no such block there is no sound either.
    if (b == actor) continue;
    battle_fx::PlaySFX("sfx_heallight");
    b->ApplyShield(amount);
    return;
  }
}

}  // namespace MyNamespace

BH_DEFINITION(BlockSystem::AddLevel);
BH_DEFINITION(BlockSystem::AddMoney);
BH_DEFINITION(BlockSystem::StealMoney);
BH_DEFINITION(BlockSystem::ApplyHeal);
BH_DEFINITION(BlockSystem::ApplyStatusEffect);
BH_DEFINITION(BlockSystem::ReflectDamage);
BH_DEFINITION(BlockSystem::Explode);
BH_DEFINITION(BlockSystem::PlayerDamage);
BH_DEFINITION(BlockSystem::GameOver);
BH_DEFINITION(BlockSystem::ChangeBlock);
BH_DEFINITION(BlockSystem::BlizzardAddon);
BH_DEFINITION(BlockSystem::TryCastBlizzard);
// This class sits in another namespace and has its name spelled out with a dot, so renaming the
// class does not change the string.
BH_DEFINITION_NAMED(MyNamespace::ApplyShield, "MyNamespace.ApplyShield");
