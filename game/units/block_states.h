#pragma once
// States a block carries beside it on the board, and the interface of holders of a block reference.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "game/data/definition.h"
#include "game/data/enums.h"
#include "game/units/ability_bases.h"

namespace BlockSystem {

class BlockActor;

// A holder of a block reference (projectiles, auras) told when the block leaves the board.
class IBlockReferencable {
 public:
  virtual ~IBlockReferencable() = default;
  virtual void Expire(BlockActor* block) = 0;
};

class IBlockState {
 public:
  virtual ~IBlockState() = default;
  virtual void Initialize(FloatParams parameters) = 0;
  virtual void Attach(BlockActor* actor) = 0;
  virtual void Remove(BlockActor* actor) = 0;
};

// A value, a turn count and the frame it was last set in.
class BlockState {
 public:
  bool IsProgressable() const;
  void Progress(int32_t n);
  void Clear() {
    val = 0.0f;
    duration = 0;
  }
  float val = 0.0f;
  int32_t duration = 0;
  int32_t frameCount = 0;
};

// A shape-shift form: the tag the block carries in it, the figure it shows, its range type and range.
class ShapeShiftInfo : public defs::Definition {
 public:
  const std::string& Tag() const { return _tag; }
  int32_t SpriteID() const { return _spriteID; }
  ::RangeType RangeType() const { return _rangeType; }
  int32_t Range() const { return _range; }

  template <class V>
  void Fields(V& v) {
    Definition::Fields(v);
    v("_tag", _tag, defs::optional);
    v("_spriteID", _spriteID, defs::optional);
    v("_rangeType", _rangeType, defs::optional);
    v("_range", _range, defs::optional);
  }
  std::string _tag = "WolfForm";
  int32_t _spriteID = 1000;
  ::RangeType _rangeType = ::RangeType::None;
  int32_t _range = 1;
};

// The charge a block builds while it holds back (at most one per block): a counter of turns in a
// row without an action, met step by step by its requirements.
class ChargeState : public engine::Behaviour {
 public:
  // One charge step: turns needed and the damage factor of a consumed charge.
  struct Requirement {
    Requirement() = default;
    Requirement(int32_t require, float multiplier) : Require(require), DamageMultiplier(multiplier) {}
    int32_t Require = 0;
    float DamageMultiplier = 0.0f;
  };

  std::vector<Requirement>& Requirements() { return _requirements; }
  void AddRequirement(Requirement requirement) { _requirements.push_back(requirement); }
  // Lowers the first requirement's turns by amount (no lower bound); logs when there is none.
  void ReduceDefaultChargeStateRequire(int32_t amount);
  // Counts an idle turn, or starts again after a turn in which the owner acted.
  void TryTick();
  // Shows effect2 for the last requirement met, effect1 for an earlier one, neither below all.
  void UpdateVisual();
  // The last requirement met resets the counter and is returned; (0, 0) when none is met.
  Requirement TryConsume();
  // Back to its pool with its charge cleared.
  virtual void Despawn();
  void OnDisable() override;

  int32_t counter = 0;
  std::vector<Requirement> _requirements;
  bool CanAddProjectileEffect = false;
  std::vector<float> projectileEffectParameters;
  engine::GameObject* effect1 = nullptr;
  engine::GameObject* effect2 = nullptr;
  engine::Ref<BlockActor> Owner;
};

// The card hand of a card-throwing block (at most one per block): the blue, red and yellow cards'
// chances and numbers and the draw weights they give.
class CardDrawState : public engine::Behaviour {
 public:
#define BH_CARD_TYPE(X) X(Normal, 0) X(Blue, 1) X(Red, 2) X(Yellow, 3)
  enum class ECardType : int32_t { BH_CARD_TYPE(BH_ENUM_MEMBER_) };
  struct CardProperty {
    CardProperty() = default;
    CardProperty(float probability, float parameter) : Probability(probability), Parameter(parameter) {}
    float Probability = 0.0f;
    float Parameter = 0.0f;
  };

  static inline const engine::Vector3 offset{0.0f, 0.0f, -1.2f};
  static constexpr float yellowCardDelay = 0.0f;

  const CardProperty& _blue() const { return _cardProperties[0]; }
  const CardProperty& _red() const { return _cardProperties[1]; }
  const CardProperty& _yellow() const { return _cardProperties[2]; }
  void SetCardProperty(ECardType cardType, float probability, float parameter);
  void AddCardProperty(ECardType cardType, float probAdder, float paramAdder);
  // Blue, red and yellow weigh their chances; the normal card weighs what is left of 1.
  void SetWeight();
  // The weights refreshed, then a card type drawn by weight.
  int32_t GetProjectileType();
  virtual void Despawn();
  void OnDisable() override;

  std::array<CardProperty, 3> _cardProperties{};
  std::array<float, 4> weight{};
  engine::Ref<BlockActor> Owner;

 private:
  CardProperty* Card(ECardType cardType);
};

}  // namespace BlockSystem

BH_DEFINE_ENUM_NAMES(BlockSystem::CardDrawState::ECardType, BH_CARD_TYPE)
