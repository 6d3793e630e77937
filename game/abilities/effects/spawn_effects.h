#pragma once
// Block effects that add to the board or the run: a new block on free ground (the engineer's
// mine), a copy of the owner on free land, and an artifact.
#include <cstdint>
#include <memory>
#include <string>

#include "game/units/ability_bases.h"

class UserBlockData;
namespace ArtifactSystem {
class ArtifactList;
}

namespace BlockSystem {

// A block of `blockID` at the owner's merge level and team on a random free ground tile; its
// record takes the card level of the player's (or enemy's) record of `userDataID`.
class MakeBlock : public BlockEffect {
 public:
  MakeBlock();
  ~MakeBlock() override;
  void On(BlockActor* actor, FloatParams parameters) const override;
  UserBlockData* Ally() const;
  UserBlockData* Enemy() const;

  template <class V>
  void Fields(V& v) {
    BlockEffect::Fields(v);
    v("blockID", blockID, defs::optional);
    v("userDataID", userDataID, defs::optional);
  }

  int32_t blockID = 1001;
  int32_t userDataID = 28;

 private:
  mutable std::unique_ptr<UserBlockData> ally;
  mutable std::unique_ptr<UserBlockData> enemy;
};

// A copy of the owner's kind on a random free owned tile, at the bonus level plus the owner's
// summon bonus.
class MakeSameBlock : public BlockEffect {
 public:
  void On(BlockActor* actor, FloatParams parameters) const override;
};

// A player owner obtains one artifact drawn from those that may appear and are not excluded.
class ObtainArtifact : public BlockEffect {
 public:
  void On(BlockActor* actor, FloatParams parameters) const override;

  template <class V>
  void Fields(V& v) {
    BlockEffect::Fields(v);
    v("_exception", _exception, defs::optional);
    v("_uiEffect", _uiEffect, defs::optional);
  }

  const ArtifactSystem::ArtifactList* _exception = nullptr;
  // An image-tween template shown on the battle screen at the owner; none when empty.
  std::string _uiEffect;
};

}  // namespace BlockSystem
