#pragma once
// Floating gain numbers shown on a set of number effects used in turn.
#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/sprite.h"
#include "game/data/enums.h"

class NumberEffect;

class ModuleGainEffect : public engine::Behaviour {
 public:
  std::vector<engine::Ref<NumberEffect>> gainEffectList;
  int32_t gainIndex = 0;

  // The currency's icon with the amount.
  void ShowGainEffect(CurrencyType type, int32_t amount, engine::Vector3 position, float size);
  void ShowGainEffect(CurrencyType type, int64_t amount, engine::Vector3 position, float size);
  // The next number effect in turn shows the amount.
  void ShowGainEffect(const engine::Sprite& icon, int32_t amount, engine::Vector3 position, float size);
  void ShowGainEffect(const engine::Sprite& icon, int64_t amount, engine::Vector3 position, float size);

  // The template: `count` number effects "NumberEffect0" .. under the module.
  static engine::GameObject* Build(engine::Transform* parent, int32_t count = 5);

 private:
  NumberEffect* Next();
};
