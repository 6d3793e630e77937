#pragma once
// The battle scene's roster of blocks.
#include "engine/object.h"

class BlockManager : public engine::Behaviour {
 public:
  // The battle's manager; none outside the battle scene.
  static BlockManager* instance() { return instance_.Get(); }

  // Removes every block of the battle from the board.
  virtual void Dispose();

  void Awake() override { instance_ = this; }
  void OnDestroy() override {
    if (instance_.Get() == this) instance_.Reset();
  }

 private:
  static inline engine::Ref<BlockManager> instance_;
};
