/*
 * Answers two kinds of question about artifacts by comparing live battle state with the values
 * stored in a condition object: whether an element may take effect now, and whether an artifact
 * may be offered. Element conditions receive the slot and its parameters, while appear conditions
 * take nothing and read the managers directly. The managers are looked up at each question and may
 * be null, which reads as a count of 0, as "not present" or as a plain false. Asking is not always
 * free of side effects, since a passing CountTurn resets the counter of its slot.
 */
#include "game/abilities/artifacts/artifact_conditions.h"

#include <algorithm>

#include "engine/random.h"
#include "game/abilities/artifact_manager.h"
#include "game/battle/game_manager.h"
#include "game/battle/tile_manager.h"
#include "game/battle/trader_manager.h"
#include "game/data/definition_registry.h"
#include "game/framework/numeric.h"
#include "game/framework/rule_utils.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/global.h"
#include "game/units/block_actor.h"
#include "game/units/block_manager.h"

namespace ArtifactSystem {

namespace {
int32_t AllyCount() {
  const BlockManager* m = BlockManager::instance();
  return m ? m->GetAllyBlockCount() : 0;
}
}  // namespace

int32_t GameModeBits(GameMode mode) {
  switch (mode) {
    case GameMode::Stage: return 1;
    case GameMode::Endless: return 2;
    case GameMode::Event: return 4;
    case GameMode::CoOp: return 8;
    // An unlisted mode gets all four bits, 1 + 2 + 4 + 8 = 15, so it overlaps with each single
    // flag in the bit test of GameModeFilter.
    default: return 15;
  }
}

// ---- element conditions ----

bool BlockCountEvenOdd::CanEffect(ArtifactElementSlot*, FloatParams) const {
  // Comparing the two booleans covers both settings: 3 blocks make the left side false, which
  // passes only for isEven = false. An empty board, or a missing block manager, counts as even.
  return (AllyCount() % 2 == 0) == isEven;
}

bool Chance::CanEffect(ArtifactElementSlot*, FloatParams parameters) const {
  // Each call makes a new draw, so asking twice may give two answers; p0 = 0.25 passes about one
  // time in four.
  return engine::Random::value() < Param(parameters, 0);
}

bool CompareBlockCount::CanEffect(ArtifactElementSlot*, FloatParams) const {
  return CompareUtil::Compare(AllyCount(), _method, value);
}

bool CompareCastleHP::CanEffect(ArtifactElementSlot*, FloatParams) const {
  const GameManager* gm = GameManager::instance();
  if (!gm) return false;
  switch (mode) {
    case EMode::Constant: return CompareUtil::Compare(gm->life(), _method, value);
    case EMode::Ratio:
      // The casts keep the fraction: life 3 of 20 gives 0.15, which fails LessOrEqual against the
      // default ratio of 0.1, while 1 of 20 gives 0.05 and passes.
      return CompareUtil::Compare(static_cast<float>(gm->life()) / static_cast<float>(gm->maxLife), _method, ratio);
  }
  return false;
}

bool CountTurn::CanEffect(ArtifactElementSlot* slot, FloatParams parameters) const {
  if (!slot) return false;
  const int32_t n = parameters.empty() ? 0 : numeric::RoundToEven(parameters[0]);
  if (slot->Counter() < n) return false;
  // Reset only on a pass, so failed asks keep the count: with n = 3 the counts 0 to 2 fail
  // untouched. A second ask in the same evaluation would find the counter already reset.
  slot->ResetCounter();
  return true;
}

// ---- appear conditions ----

bool CompareMergeLevel::IsAppear() const {
  int32_t highest = 0;
  if (const BlockManager* m = BlockManager::instance())
    for (const BlockSystem::BlockActor* b : m->allBlocks)
      if (b && b->Team() == TeamType::Player) highest = std::max(highest, b->Level());
  return CompareUtil::Compare(highest, _method, _target);
}

bool CompareWave::IsAppear() const {
  const GameManager* gm = GameManager::instance();
  return CompareUtil::Compare(gm ? gm->Wave() : 0, _method, _target);
}

bool DeckFilter::IsAppear() const {
  switch (_mode) {
    case EFilterMode::Type: {
      const BlockManager* m = BlockManager::instance();
      return (m && m->CheckBlockTypeInDeck(type)) == _isContains;
    }
    case EFilterMode::ID: {
      UserData* user = UserDataManager::userData();
      bool holds = false;
      if (user) {
        const std::vector<int32_t>& deck = user->currentDeck();
        holds = std::find(deck.begin(), deck.end(), id) != deck.end();
      }
      // Membership is settled first. The ability check below looks at the user's record and not at
      // the deck, so it also applies when _isContains is false.
      if (holds != _isContains) return false;
      if (!require_unlock_ability) return true;
      const UserBlockData* record = UserDataManager::GetUserBlockData(id);
      return record && record->GetAbilityData(required_ability_index) != nullptr;
    }
  }
  return false;
}

bool GameModeFilter::IsAppear() const {
  // Compared as a whole value: a combination such as Stage with Event, 1 + 4 = 5, goes to the bit
  // test below, where target_event_id plays no part.
  if (_flag == GameModeFlag::Event) {
    const GameManager* gm = GameManager::instance();
    return gm && gm->cachedEventStageData && gm->cachedEventStageData->id == target_event_id;
  }
  return (GameModeBits(Global::currentGameMode) & static_cast<int32_t>(_flag)) != 0;
}

bool HasArtifacts::IsAppear() const {
  const ArtifactManager* artifacts = ArtifactManager::instance();
  for (const Artifact* a : _targets) {
    if (!a) continue;
    // Without a manager the first non-null target fails the condition, while a list of only null
    // entries still passes.
    if (!artifacts || artifacts->GetArtifactSlotStack(a->id) <= 0) return false;
  }
  return true;
}

bool HasBlockInField::IsAppear() const { return AllyCount() >= required; }

bool HasEmptyLockedTile::IsAppear() const {
  const TileManager* board = TileManager::instance();
  return board && board->CheckLockTile();
}

bool HasUnoccupiedTile::IsAppear() const {
  TileManager* board = TileManager::instance();
  // The random pick serves only as an existence test. The tile is dropped, so a later placement
  // makes its own pick.
  return board && board->GetRandomEmptyTile() != nullptr;
}

bool IsCastleDamaged::IsAppear() const {
  const GameManager* gm = GameManager::instance();
  return gm && gm->life() < gm->maxLife;
}

bool IsTraderAppear::IsAppear() const {
  const TraderManager* trader = TraderManager::instance();
  // A missing trader manager reads as not shown, which passes with the default isAppear = false.
  return (trader && trader->isShowTrader) == isAppear;
}

}  // namespace ArtifactSystem

namespace AS = ArtifactSystem;
BH_DEFINITION_NAMED(AS::BlockCountEvenOdd, "ArtifactSystem.BlockCountEvenOdd");
BH_DEFINITION_NAMED(AS::Chance, "ArtifactSystem.Chance");
BH_DEFINITION_NAMED(AS::CompareBlockCount, "ArtifactSystem.CompareBlockCount");
BH_DEFINITION_NAMED(AS::CompareCastleHP, "ArtifactSystem.CompareCastleHP");
BH_DEFINITION_NAMED(AS::CountTurn, "ArtifactSystem.CountTurn");
BH_DEFINITION_NAMED(AS::CompareMergeLevel, "ArtifactSystem.CompareMergeLevel");
BH_DEFINITION_NAMED(AS::CompareWave, "ArtifactSystem.CompareWave");
BH_DEFINITION_NAMED(AS::DeckFilter, "ArtifactSystem.DeckFilter");
BH_DEFINITION_NAMED(AS::GameModeFilter, "ArtifactSystem.GameModeFilter");
BH_DEFINITION_NAMED(AS::HasArtifacts, "ArtifactSystem.HasArtifacts");
BH_DEFINITION_NAMED(AS::HasBlockInField, "ArtifactSystem.HasBlockInField");
BH_DEFINITION_NAMED(AS::HasEmptyLockedTile, "ArtifactSystem.HasEmptyLockedTile");
BH_DEFINITION_NAMED(AS::HasUnoccupiedTile, "ArtifactSystem.HasUnoccupiedTile");
BH_DEFINITION_NAMED(AS::IsCastleDamaged, "ArtifactSystem.IsCastleDamaged");
BH_DEFINITION_NAMED(AS::IsTraderAppear, "ArtifactSystem.IsTraderAppear");
BH_DEFINITION_NAMED(AS::NotAppear, "ArtifactSystem.NotAppear");
