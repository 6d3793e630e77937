/*
 * Shows gains on a fixed ring of number effects, so no objects are created per gain. The currency
 * overloads look up the icon and forward to the sprite overloads, which take their effect from
 * Next.
 */
#include "game/ui_kit/module_gain_effect.h"

#include <climits>

#include "game/framework/assets.h"
#include "game/ui_kit/number_effect.h"
#include "game/ui_kit/ui_build.h"

NumberEffect* ModuleGainEffect::Next() {
  if (gainEffectList.empty()) return nullptr;
  // Restarts at 0 before the increment below could overflow the signed counter; a negative index
  // set from outside is reset too.
  if (gainIndex < 0 || gainIndex == INT32_MAX) gainIndex = 0;
  // The index keeps growing and the remainder picks the slot: with 5 effects, index 7 uses effect
  // 2.
  const size_t i = static_cast<size_t>(gainIndex) % gainEffectList.size();
  ++gainIndex;
  return gainEffectList[i].Get();
}

void ModuleGainEffect::ShowGainEffect(CurrencyType type, int32_t amount, engine::Vector3 position, float size) {
  ShowGainEffect(Assets::GetCurrencyIconSprite(type), amount, position, size);
}
void ModuleGainEffect::ShowGainEffect(CurrencyType type, int64_t amount, engine::Vector3 position, float size) {
  ShowGainEffect(Assets::GetCurrencyIconSprite(type), amount, position, size);
}
void ModuleGainEffect::ShowGainEffect(const engine::Sprite& icon, int32_t amount, engine::Vector3 position,
                                      float size) {
  // Next gives null for an empty list or a destroyed effect, and the gain is then not shown.
  if (NumberEffect* e = Next()) e->Show(icon, amount, position, size);
}
void ModuleGainEffect::ShowGainEffect(const engine::Sprite& icon, int64_t amount, engine::Vector3 position,
                                      float size) {
  if (NumberEffect* e = Next()) e->Show(icon, amount, position, size);
}

engine::GameObject* ModuleGainEffect::Build(engine::Transform* parent, int32_t count) {
  engine::GameObject* root = uibuild::Fill("ModuleGainEffect", parent);
  auto* m = root->AddComponent<ModuleGainEffect>();
  for (int32_t i = 0; i < count; ++i) {
    engine::GameObject* fx = NumberEffect::Build(root->transform(), "NumberEffect" + std::to_string(i));
    m->gainEffectList.push_back(fx->GetComponent<NumberEffect>());
  }
  return root;
}
