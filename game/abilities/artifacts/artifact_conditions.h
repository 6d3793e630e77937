#pragma once
// The artifact element conditions (asked on each evaluation) and the appear conditions (asked
// before an artifact may be offered).
#include <cstdint>
#include <vector>

#include "game/abilities/artifacts/artifact.h"
#include "game/data/enums.h"

namespace ArtifactSystem {

// ---- element conditions ----

// The number of player blocks on the board is even (isEven) or odd.
class BlockCountEvenOdd : public EffectCondition {
 public:
  bool CanEffect(ArtifactElementSlot* slot, FloatParams parameters) const override;
  template <class V>
  void Fields(V& v) {
    EffectCondition::Fields(v);
    v("isEven", isEven, defs::optional);
  }
  bool isEven = true;
};

// A uniform draw in [0, 1] is below p0 (p0 = 0 never passes).
class Chance : public EffectCondition {
 public:
  bool CanEffect(ArtifactElementSlot* slot, FloatParams parameters) const override;
};

// The number of player blocks compares true with `value`.
class CompareBlockCount : public EffectCondition {
 public:
  bool CanEffect(ArtifactElementSlot* slot, FloatParams parameters) const override;
  template <class V>
  void Fields(V& v) {
    EffectCondition::Fields(v);
    v("_method", _method);
    v("value", value, defs::optional);
  }
  ECompareMethod _method = ECompareMethod::LessOrEqual;
  int32_t value = 5;
};

// The castle life compares true with `value`, or life / maximum life with `ratio`.
class CompareCastleHP : public EffectCondition {
 public:
#define BH_COMPARE_CASTLE_HP_MODE(X) X(Constant, 0) X(Ratio, 1)
  enum class EMode : int32_t { BH_COMPARE_CASTLE_HP_MODE(BH_ENUM_MEMBER_) };
  bool CanEffect(ArtifactElementSlot* slot, FloatParams parameters) const override;
  template <class V>
  void Fields(V& v) {
    EffectCondition::Fields(v);
    v("mode", mode);
    v("_method", _method);
    v("value", value, defs::optional);
    v("ratio", ratio, defs::optional);
  }
  EMode mode = EMode::Constant;
  ECompareMethod _method = ECompareMethod::LessOrEqual;
  int32_t value = 1;
  float ratio = 0.1f;
};

// The slot's turn counter has reached round(p0); passing marks the count used.
class CountTurn : public EffectCondition {
 public:
  bool CanEffect(ArtifactElementSlot* slot, FloatParams parameters) const override;
};

// ---- appear conditions ----

// The highest merge level among player blocks (0 for none) compares true with `_target`.
class CompareMergeLevel : public AppearCondition {
 public:
  bool IsAppear() const override;
  template <class V>
  void Fields(V& v) {
    AppearCondition::Fields(v);
    v("_method", _method);
    v("_target", _target, defs::optional);
  }
  ECompareMethod _method = ECompareMethod::LessOrEqual;
  int32_t _target = 10;
};

// The current wave number compares true with `_target`.
class CompareWave : public AppearCondition {
 public:
  bool IsAppear() const override;
  template <class V>
  void Fields(V& v) {
    AppearCondition::Fields(v);
    v("_method", _method);
    v("_target", _target, defs::optional);
  }
  ECompareMethod _method = ECompareMethod::LessOrEqual;
  int32_t _target = 10;
};

// Whether the current deck holds a block of `type` (or block `id`, with an unlocked ability when
// asked) equals `_isContains`.
class DeckFilter : public AppearCondition {
 public:
#define BH_DECK_FILTER_MODE(X) X(ID, 0) X(Type, 1)
  enum class EFilterMode : int32_t { BH_DECK_FILTER_MODE(BH_ENUM_MEMBER_) };
  bool IsAppear() const override;
  template <class V>
  void Fields(V& v) {
    AppearCondition::Fields(v);
    v("_mode", _mode);
    v("id", id, defs::optional, defs::row<BlockInfoDataTable>);
    v("require_unlock_ability", require_unlock_ability, defs::optional);
    v("required_ability_index", required_ability_index, defs::optional);
    v("type", type, defs::optional);
    v("_isContains", _isContains, defs::optional);
  }
  EFilterMode _mode = EFilterMode::ID;
  int32_t id = 1;
  bool require_unlock_ability = false;
  int32_t required_ability_index = 0;
  ::BlockType type = ::BlockType::Melee;
  bool _isContains = true;
};

// Exactly Event: an event stage of id `target_event_id` is played; any other flag: the current
// mode's flag shares a bit with it.
class GameModeFilter : public AppearCondition {
 public:
#define BH_ARTIFACT_GAME_MODE_FLAG(X) X(Stage, 1) X(Endless, 2) X(Event, 4) X(CoOp, 8) X(All, 15)
  enum class GameModeFlag : int32_t { BH_ARTIFACT_GAME_MODE_FLAG(BH_ENUM_MEMBER_) };
  bool IsAppear() const override;
  template <class V>
  void Fields(V& v) {
    AppearCondition::Fields(v);
    v("_flag", _flag, defs::optional);
    v("target_event_id", target_event_id, defs::optional);
  }
  GameModeFlag _flag = GameModeFlag::All;
  int32_t target_event_id = 1;
};

// Every listed artifact is held (empty entries are skipped; no list: true).
class HasArtifacts : public AppearCondition {
 public:
  bool IsAppear() const override;
  template <class V>
  void Fields(V& v) {
    AppearCondition::Fields(v);
    v("_targets", _targets, defs::optional);
  }
  std::vector<const Artifact*> _targets;
};

// At least `required` player blocks are on the board.
class HasBlockInField : public AppearCondition {
 public:
  bool IsAppear() const override;
  template <class V>
  void Fields(V& v) {
    AppearCondition::Fields(v);
    v("required", required, defs::optional);
  }
  int32_t required = 1;
};

// The board has a tile that land can still be bought on or that is locked.
class HasEmptyLockedTile : public AppearCondition {
 public:
  bool IsAppear() const override;
};

// An owned tile without a block exists.
class HasUnoccupiedTile : public AppearCondition {
 public:
  bool IsAppear() const override;
};

// The castle has lost life.
class IsCastleDamaged : public AppearCondition {
 public:
  bool IsAppear() const override;
};

// Whether the trader is on the board equals `isAppear`.
class IsTraderAppear : public AppearCondition {
 public:
  bool IsAppear() const override;
  template <class V>
  void Fields(V& v) {
    AppearCondition::Fields(v);
    v("isAppear", isAppear, defs::optional);
  }
  bool isAppear = false;
};

// Never: keeps its artifact out of every random offer (direct grants still give it).
class NotAppear : public AppearCondition {
 public:
  bool IsAppear() const override { return false; }
};

// The flag of a game mode: Stage 1, Endless 2, Event 4, CoOp 8, any other mode 15.
int32_t GameModeBits(GameMode mode);

}  // namespace ArtifactSystem

BH_DEFINE_ENUM_NAMES(ArtifactSystem::CompareCastleHP::EMode, BH_COMPARE_CASTLE_HP_MODE)
BH_DEFINE_ENUM_NAMES(ArtifactSystem::DeckFilter::EFilterMode, BH_DECK_FILTER_MODE)
BH_DEFINE_ENUM_NAMES(ArtifactSystem::GameModeFilter::GameModeFlag, BH_ARTIFACT_GAME_MODE_FLAG)
BH_ENUM_FLAGS(ArtifactSystem::GameModeFilter::GameModeFlag)
