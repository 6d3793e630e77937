#pragma once
// Block effects that give the owner a state or feed it: charge requirements, card chances and
// attachable states.
#include "game/units/ability_bases.h"
#include "game/units/block_states.h"

namespace BlockSystem {

class BlockStateTemplate;
class ChargeStateTemplate;
class CardDrawStateTemplate;

// Gives the owner a charge state (once) that counts on the update time, then appends the charge
// step (p0 truncated turns, damage factor p1).
class AddChargeStateRequirement : public BlockEffect {
 public:
  void On(BlockActor* actor, FloatParams parameters) const override;

  template <class V>
  void Fields(V& v) {
    BlockEffect::Fields(v);
    v("_updateTime", _updateTime);
    v("_chargeState", _chargeState);
  }

  const AbilityUpdateTime* _updateTime = nullptr;
  const ChargeStateTemplate* _chargeState = nullptr;
};

// The owner's first charge step needs p0 truncated turns fewer.
class ReduceChargeStateRequirement : public BlockEffect {
 public:
  void On(BlockActor* actor, FloatParams parameters) const override;
};

// A consumed charge of the owner adds the charge's projectile effect with these numbers.
class UpgradeChargeState : public BlockEffect {
 public:
  void On(BlockActor* actor, FloatParams parameters) const override;
};

// Gives the owner a card-draw state (once), then sets or raises one card's chance (p1) and number (p0).
class SetCardProperty : public BlockEffect {
 public:
#define BH_SET_CARD_PROPERTY_MODE(X) X(Set, 0) X(Add, 1)
  enum class EMode : int32_t { BH_SET_CARD_PROPERTY_MODE(BH_ENUM_MEMBER_) };

  void On(BlockActor* actor, FloatParams parameters) const override;

  template <class V>
  void Fields(V& v) {
    BlockEffect::Fields(v);
    v("_mode", _mode, defs::optional);
    v("_cardDrawState", _cardDrawState);
    v("_cardType", _cardType);
  }

  EMode _mode = EMode::Set;
  const CardDrawStateTemplate* _cardDrawState = nullptr;
  CardDrawState::ECardType _cardType = CardDrawState::ECardType::Normal;
};

// Attaches one more state of the template to the owner, set up with the numbers.
class AttachBlockState : public BlockEffect {
 public:
  void On(BlockActor* actor, FloatParams parameters) const override;

  template <class V>
  void Fields(V& v) {
    BlockEffect::Fields(v);
    v("_blockState", _blockState);
  }

  const BlockStateTemplate* _blockState = nullptr;
};

}  // namespace BlockSystem

BH_DEFINE_ENUM_NAMES(BlockSystem::SetCardProperty::EMode, BH_SET_CARD_PROPERTY_MODE)
