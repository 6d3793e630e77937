#include "game/units/block_states.h"

#include "engine/log.h"
#include "engine/spawn_pool.h"
#include "engine/time.h"
#include "game/data/definition_registry.h"
#include "game/framework/rule_utils.h"
#include "game/units/block_actor.h"

namespace BlockSystem {

bool BlockState::IsProgressable() const { return frameCount != engine::Time::frameCount(); }

void BlockState::Progress(int32_t n) {
  if (frameCount != engine::Time::frameCount()) duration -= n;
}

// ---- ChargeState ----

void ChargeState::ReduceDefaultChargeStateRequire(int32_t amount) {
  if (_requirements.empty()) {
    engine::Debug::LogError("줄일게 없다");
    return;
  }
  _requirements.front().Require -= amount;
}

void ChargeState::TryTick() {
  BlockActor* owner = Owner.Get();
  counter = owner && owner->IsInvokeActionThisTurn ? 0 : counter + 1;
  engine::Debug::Log("충전 Tick " + std::to_string(counter));
  UpdateVisual();
}

void ChargeState::UpdateVisual() {
  if (effect1) effect1->SetActive(false);
  if (effect2) effect2->SetActive(false);
  for (size_t i = _requirements.size(); i-- > 0;) {
    if (_requirements[i].Require > counter) continue;
    engine::GameObject* shown = i + 1 == _requirements.size() ? effect2 : effect1;
    if (shown) shown->SetActive(true);
    return;
  }
}

ChargeState::Requirement ChargeState::TryConsume() {
  for (size_t i = _requirements.size(); i-- > 0;) {
    if (_requirements[i].Require > counter) continue;
    counter = 0;
    UpdateVisual();
    return _requirements[i];
  }
  return Requirement(0, 0.0f);
}

void ChargeState::Despawn() { engine::SpawnPool::Despawn(gameObject()); }

void ChargeState::OnDisable() {
  CanAddProjectileEffect = false;
  _requirements.clear();
  counter = 0;
  UpdateVisual();
  Owner.Reset();
}

// ---- CardDrawState ----

CardDrawState::CardProperty* CardDrawState::Card(ECardType cardType) {
  switch (cardType) {
    case ECardType::Blue: return &_cardProperties[0];
    case ECardType::Red: return &_cardProperties[1];
    case ECardType::Yellow: return &_cardProperties[2];
    default: return nullptr;
  }
}

void CardDrawState::SetCardProperty(ECardType cardType, float probability, float parameter) {
  if (cardType == ECardType::Normal) {
    engine::Debug::LogError("이러면안됨");
    return;
  }
  if (CardProperty* card = Card(cardType)) *card = CardProperty(probability, parameter);
}

void CardDrawState::AddCardProperty(ECardType cardType, float probAdder, float paramAdder) {
  if (CardProperty* card = Card(cardType)) {
    card->Probability += probAdder;
    card->Parameter += paramAdder;
  }
}

void CardDrawState::SetWeight() {
  weight[1] = _cardProperties[0].Probability;
  weight[2] = _cardProperties[1].Probability;
  weight[3] = _cardProperties[2].Probability;
  weight[0] = 1.0f - (weight[1] + weight[2] + weight[3]);
}

int32_t CardDrawState::GetProjectileType() {
  SetWeight();
  return ProbabilityUtil::GetWeightedRandomIndex(std::span<const float>(weight));
}

void CardDrawState::Despawn() { engine::SpawnPool::Despawn(gameObject()); }

void CardDrawState::OnDisable() {
  for (CardProperty& card : _cardProperties) card = CardProperty(0.0f, 0.0f);
  Owner.Reset();
}

}  // namespace BlockSystem

BH_DEFINITION(BlockSystem::ShapeShiftInfo);
