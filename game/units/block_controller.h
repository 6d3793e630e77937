#pragma once
// The view of one block, made from the template "Block/BlockBase" by the battle's block pool.
// Only what the pool needs is declared here; the block visuals complete the class.
#include "engine/object.h"
#include "game/framework/object_pool.h"

namespace BlockSystem {

class BlockController : public engine::Behaviour, public IPooledObject {
 public:
  static constexpr const char* kTemplatePath = "Block/BlockBase";

  bool isInPool() const override { return _isInPool; }
  void SetIsInPool(bool value) override { _isInPool = value; }

 private:
  bool _isInPool = false;
};

}  // namespace BlockSystem
