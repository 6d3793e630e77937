#pragma once
// The battle's commander owner as the battle core reaches it. The commander system completes it.
#include <cstdint>
#include <memory>

#include "engine/object.h"

// The commander's state in one battle.
class IngameCommanderData {
 public:
  // Whether the active skill is ready to use.
  bool isReadyActiveSkill = false;
  int32_t activeCooltime = 0;
};

class CommanderManager : public engine::Behaviour {
 public:
  static CommanderManager* instance() { return instance_.Get(); }
  void Awake() override { instance_ = this; }
  void OnDestroy() override {
    if (instance_.Get() == this) instance_.Reset();
  }

  std::shared_ptr<IngameCommanderData> ingameCommanderData;

 private:
  static inline engine::Ref<CommanderManager> instance_;
};
