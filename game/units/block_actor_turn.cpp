// The block's turn, its status effects, poison and weakness, its side of the damage rule, heals,
// shields and the after-hit effects of its attacks.
#include <algorithm>
#include <limits>

#include "engine/log.h"
#include "engine/random.h"
#include "engine/spawn_pool.h"
#include "engine/time.h"
#include "game/battle/battle_fx.h"
#include "game/battle/ingame_logic.h"
#include "game/battle/tile_base.h"
#include "game/battle/battle_view.h"
#include "game/data/rows.h"
#include "game/framework/numeric.h"
#include "game/units/block_actor.h"
#include "game/units/block_controller.h"
#include "game/units/block_data.h"
#include "game/units/block_manager.h"
#include "game/units/party_effect.h"

namespace BlockSystem {

using Battle::StatusEffects::StatusEffect;
using Battle::StatusEffects::StatusEffectSlot;

// ---- turn ----

bool BlockActor::CheckActionable() {
  // A block that has taken its turn in this frame is refused, so it cannot act twice in one frame.
  // A dead block that is still around is removed here through RemoveBlock, without the bounty and
  // fragments that Dead gives.
  if (cachedTurnActionFrame == engine::Time::frameCount()) return false;
  if (!IsDead()) return IsActionable();
  RemoveBlock();
  return false;
}

void BlockActor::TurnAction() {
  UpdateRangeTile();
  IsInvokeActionThisTurn = false;
  if (m_data) m_data->PlayIdleMotion(this);
  cachedTurnActionFrame = engine::Time::frameCount();
  // A delayed block spends its whole turn counting down, and its slots do not tick. With
  // ActionDelay 2 it sits out two turns and acts on the third.
  if (ActionDelay > 0) {
    ActionDelay -= 1;
    return;
  }
  // Ticking comes before firing, so a slot that becomes ready on this tick can be used in the same
  // turn.
  TickAllActionSlot();
  TryInvokeAction();
  // A block that died during its own action has left the board and runs no more hooks.
  if (!IsDead()) RaiseGeneral(15);
}

int32_t BlockActor::actionSlotTickAmount() const {
  // Haste is all or nothing: one factor or five give the same tick amount.
  return hasteFactors.empty() ? action_slot_tick_amount_default : action_slot_tick_amount_haste;
}

void BlockActor::TickAllActionSlot() {
  const int32_t n = actionSlotTickAmount();
  const bool shifted = IsShapeShift();
  // A slot ticks only if it has an action, its level threshold is met and it is of the kind that
  // charges every turn.
  auto takesPart = [this](const BlockActionSlot* slot) {
    return slot->HasAction() && slot->CheckThreshold(level) && slot->CanTickEveryTurn();
  };
  for (BlockActionSlot* slot : SortedActionSlots()) {
    // While shape-shifted, the first slot is frozen and AdditionalSlot ticks in its place at the
    // end.
    if (shifted && slot == ActionSlots[0].get()) continue;
    if (takesPart(slot)) slot->Tick(n);
  }
  for (size_t i = 0; i < _parallelActionSlots.size(); ++i) {
    BlockActionSlot* slot = _parallelActionSlots[i].get();
    if (takesPart(slot)) slot->Tick(n);
  }
  if (shifted && takesPart(AdditionalSlot.get())) AdditionalSlot->Tick(n);
}

void BlockActor::TryInvokeAction() {
  // A block that died while firing (a mine that explodes) has left the board: it fires nothing more.
  const bool shifted = IsShapeShift();
  // Parallel slots do not compete: every one that is ready may fire, and none of them uses up the
  // single action chosen from the sorted slots below.
  for (size_t i = 0; i < _parallelActionSlots.size() && !IsDead(); ++i) {
    BlockActionSlot* slot = _parallelActionSlots[i].get();
    if (slot->CheckThreshold(level) && slot->CanAction() && slot->TryInvoke()) IsInvokeActionThisTurn = true;
  }
  bool fired = false;
  // The order is fixed before anything fires, so an action that changes the slots cannot disturb
  // this loop.
  const std::vector<BlockActionSlot*> order = SortedActionSlots();
  for (BlockActionSlot* slot : order) {
    if (IsDead()) return;
    if (shifted && slot == ActionSlots[0].get()) continue;
    if (!slot->CheckThreshold(level) || !slot->CanAction()) continue;
    // The event goes out before the attempt, so listeners hear of a basic action even when
    // TryInvoke then returns false.
    if (slot == BasicActionSlot) RaiseGeneral(16);
    if (slot->TryInvoke()) {
      IsInvokeActionThisTurn = true;
      fired = true;
      // The first sorted slot that succeeds ends the search; one that fails passes the chance to
      // the next.
      break;
    }
  }
  // In a shifted form, AdditionalSlot stands in for the skipped first slot, but only after every
  // other sorted slot has failed to fire.
  if (!fired && shifted && !IsDead() && AdditionalSlot->CanAction()) {
    RaiseGeneral(16);
    if (AdditionalSlot->TryInvoke()) IsInvokeActionThisTurn = true;
  }
}

void BlockActor::ClearShapeShift() {
  // Every tag is dropped here, whereas ShapeShift with isActive false removes only the tag of the
  // given form.
  BasicActionSlot = ActionSlots[0].get();
  tags.clear();
}

void BlockActor::ShapeShift(const ShapeShiftInfo* info, bool isActive) {
  if (!info) {
    engine::Debug::LogError("ShapeShift without a form");
    return;
  }
  battle_fx::ShowEffect(EffectType::PolymorphDust, blockPosition() + engine::Vector3{0.0f, 0.1f, -1.2f});
  if (isActive) {
    AddTag(info->Tag());
    BasicActionSlot = AdditionalSlot.get();
    shapeShiftRange = info->Range();
    _cachedShapeShiftInfo = info;
    rangeType = info->RangeType();
    battle_fx::PlaySFX("sfx_wolf_form");
  } else {
    RemoveTag(info->Tag());
    const BlockInfoDataRow* row = infoData();
    // Going back takes the range type from the block's data row, or None when it has no row.
    rangeType = row ? row->blockRangeType : ::RangeType::None;
    _cachedShapeShiftInfo = nullptr;
    BasicActionSlot = ActionSlots[0].get();
  }
  // Shape, range tiles and the manager are updated last, once the tag, basic slot and range type
  // agree on the new form.
  SetProperBlockShape();
  UpdateRangeTile();
  if (BlockManager* manager = BlockManager::instance()) manager->OnBlockCompositionChanged(m_team);
}

// ---- status effects ----

void BlockActor::ApplyStatusEffect(const StatusEffect* effect, float value, int32_t duration) {
  if (!effect) {
    engine::Debug::LogError("ApplyStatusEffect without a status effect");
    return;
  }
  if (effect->IsGoodStatusEffect())
    ApplyGoodStatusEffect(effect, value, duration);
  else
    ApplyBadStatusEffect(effect, value, duration);
}

namespace {
void Apply(BlockActor* block, std::vector<StatusEffectSlot>& list, const StatusEffect* effect, float value,
           int32_t duration) {
  StatusEffectSlot slot(effect, block, duration, value, engine::Time::frameCount());
  // Enter runs before the slot is listed, so IsFirstStatusEffect, asked from inside it, counts 0
  // for the first slot of its kind.
  slot.Enter();
  list.push_back(slot);
  if (duration > 0) return;
  // A slot of no duration is undone at once, counted by the first and last tests as the listed
  // slots are, so that what its Enter did is undone by its Exit.
  slot.Remove();
  // The entry is looked up again from the back by its fields, because Remove may itself have
  // changed the list. Only one match is erased, so equal effects from elsewhere stay.
  for (size_t i = list.size(); i-- > 0;) {
    const StatusEffectSlot& s = list[i];
    if (s.StatusEffect == effect && s.startFrame == slot.startFrame && s.duration == duration && s.value == value) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
}
}  // namespace

void BlockActor::ApplyGoodStatusEffect(const StatusEffect* effect, float value, int32_t duration) {
  if (IsDead() || !effect) return;
  Apply(this, goodStatusEffects, effect, value, duration);
}

void BlockActor::ApplyBadStatusEffect(const StatusEffect* effect, float value, int32_t duration) {
  if (IsDead() || !effect) return;
  // Only bad effects can be resisted; a resisted one is never entered or listed and just raises
  // the event.
  if (CheckStatusEffectRegist()) {
    OnRegistStatusEffect();
    return;
  }
  Apply(this, badStatusEffects, effect, value, duration);
}

bool BlockActor::CheckStatusEffectRegist() {
  const float chance = StatusEffectRegistProperty.Value();
  // With no resistance the roll is skipped, so no random number is drawn.
  if (chance <= 0.0f) return false;
  return engine::Random::value() < chance;
}

void BlockActor::OnRegistStatusEffect() { RaiseGeneral(6); }

void BlockActor::ProgressStatusEffects() {
  // Clearing the flag allows one poison hit per pass. The first GetDotDamage call sets it again,
  // and further calls in the same pass do nothing.
  poisoned = false;
  ProgressStatusEffects(badStatusEffects);
  ProgressStatusEffects(goodStatusEffects);
}

void BlockActor::ProgressStatusEffects(std::vector<StatusEffectSlot>& list) {
  // The walk goes backwards so that erasing an entry does not shift those still to be visited.
  for (size_t i = list.size(); i-- > 0;) {
    if (IsDead()) return;
    if (i >= list.size()) continue;
    // The tick runs on a copy, because it may kill the block or shrink the list and leave a
    // reference dangling. That is also why death and the index are tested again afterwards.
    StatusEffectSlot copy = list[i];
    const StatusEffectSlot::ETickResult result = copy.Tick();
    if (IsDead()) return;
    if (i >= list.size()) continue;
    switch (result) {
      case StatusEffectSlot::ETickResult::Expire: list.erase(list.begin() + static_cast<std::ptrdiff_t>(i)); break;
      case StatusEffectSlot::ETickResult::Done: list[i] = StatusEffectSlot(list[i], 1); break;
      case StatusEffectSlot::ETickResult::Invalid: break;
    }
  }
}

void BlockActor::RemoveStatusEffects(std::vector<StatusEffectSlot>& list) {
  while (!list.empty()) {
    const size_t before = list.size();
    const StatusEffectSlot slot = list.back();
    // The slot is still listed during Remove, so IsLastStatusEffect can count it as the last one.
    // It is popped only if Remove left the size unchanged; otherwise a second entry would be lost.
    slot.Remove();
    if (list.size() == before) list.pop_back();
  }
}

void BlockActor::RemoveAllStatusEffects() {
  OverrideUnitSprite = engine::Sprite{};
  RemoveStatusEffects(badStatusEffects);
  RemoveStatusEffects(goodStatusEffects);
  SetProperBlockShape();
}

void BlockActor::CleanseAllBadStatusEffects() {
  OverrideUnitSprite = engine::Sprite{};
  // The cleanse effect is shown only when there was something to remove.
  if (!badStatusEffects.empty()) {
    RemoveStatusEffects(badStatusEffects);
    if (BlockController* c = Controller()) SpawnVFX(c->cleanse);
  }
  SetProperBlockShape();
}

namespace {
int32_t CountOf(const std::vector<StatusEffectSlot>& list, const StatusEffect* effect) {
  return static_cast<int32_t>(
      std::count_if(list.begin(), list.end(), [effect](const StatusEffectSlot& s) { return s.StatusEffect == effect; }));
}
}  // namespace

bool BlockActor::HasStatusEffect(const StatusEffect* effect) const {
  return CountOf(badStatusEffects, effect) > 0 || CountOf(goodStatusEffects, effect) > 0;
}

bool BlockActor::IsFirstStatusEffect(const StatusEffect* effect) const {
  if (!effect) return false;
  // This holds only before the new slot is listed: the first poison finds 0 entries and gets true,
  // the second finds 1 and gets false.
  return CountOf(effect->IsGoodStatusEffect() ? goodStatusEffects : badStatusEffects, effect) == 0;
}

bool BlockActor::IsLastStatusEffect(const StatusEffect* effect) const {
  if (!effect) return false;
  // This expects the slot being removed to be still in the list: with two entries it is false, and
  // with one left it is true. A null effect is neither first nor last.
  return CountOf(effect->IsGoodStatusEffect() ? goodStatusEffects : badStatusEffects, effect) == 1;
}

void BlockActor::AddStatusProgressVFX(const StatusEffect* effect, engine::GameObject* instance) {
  if (instance) progressVFXDictionary[effect].emplace_back(instance);
}

void BlockActor::RemoveStatusProgressVFX(const StatusEffect* effect) {
  auto it = progressVFXDictionary.find(effect);
  if (it == progressVFXDictionary.end()) return;
  // The instances are copied and the list is cleared before anything despawns, so a despawn that
  // calls back here finds nothing left to do.
  const auto instances = it->second;
  it->second.clear();
  for (const auto& ref : instances) {
    engine::GameObject* go = ref.Get();
    if (!go) continue;
    if (VFXBehavior* vfx = go->GetComponent<VFXBehavior>())
      vfx->Despawn();
    else
      engine::SpawnPool::Despawn(go);
  }
}

engine::GameObject* BlockActor::SpawnVFX(const std::string& vfxTemplate) {
  // An empty name gives null, which AddStatusProgressVFX ignores, so the result can be passed on
  // unchecked.
  if (vfxTemplate.empty()) return nullptr;
  return engine::SpawnPool::Spawn(engine::Templates::Get(vfxTemplate), blockPosition() + vfx_offset);
}

// ---- poison and weakness ----

void BlockActor::RemovePoisonFactor(float amount) {
  // The match is an exact float comparison, so callers must pass the very value they added. One
  // entry goes per call, and an unknown amount is ignored.
  auto it = std::find(poisonFactors.begin(), poisonFactors.end(), amount);
  if (it != poisonFactors.end()) poisonFactors.erase(it);
}

void BlockActor::GetDotDamage() {
  if (poisoned) return;
  const float amount = poisonAmount();
  if (amount <= 0.0f) return;
  // The flag is set before the damage, so a call made from within ApplyDamage cannot hit again.
  // The fraction is cut off: an amount of 7.9 deals 7.
  poisoned = true;
  IngameLogic::ApplyDamage(this, AttackInfo(numeric::TruncToInt64(amount), ::AttackType::None));
}

void BlockActor::AddAttackDebuffFactor(float share) {
  debuffAttackFactors.push_back(share);
  std::sort(debuffAttackFactors.begin(), debuffAttackFactors.end());
}

void BlockActor::RemoveAttackDebuffFactor(float share) {
  auto it = std::find(debuffAttackFactors.begin(), debuffAttackFactors.end(), share);
  if (it != debuffAttackFactors.end()) debuffAttackFactors.erase(it);
}

// ---- damage intake ----

bool BlockActor::CheckEvasion(::AttackType type) {
  auto it = _typeEvasionDictionary.find(type);
  const float e = it == _typeEvasionDictionary.end() ? 0.0f : it->second.Value();
  // The evasion for this attack type and the general one are added: 0.1 and 0.2 make a limit of
  // 0.3. A type without an entry counts as 0.
  return engine::Random::value() < e + EvasionProbability();
}

void BlockActor::OnEvade() {
  if (!overrideEvasionEffect.empty())
    engine::SpawnPool::Spawn(engine::Templates::Get(overrideEvasionEffect), blockPosition());
  else
    battle_fx::ShowEffect(EffectType::BlockDefense, blockPosition() + engine::Vector3{0.0f, 0.0f, -1.2f});
}

bool BlockActor::CheckDeathdoor() {
  const float p = DeathdoorProbability();
  if (p <= 0.0f) return false;
  return engine::Random::value() < p;
}

void BlockActor::OnDeathDoor() { RaiseGeneral(10); }

void BlockActor::OnGetDamaged(const AttackResult& result) {
  // The result is stored before the event, so listeners can read it; Dead later takes the attacker
  // from it.
  CachedDefenseResult = result;
  RaiseGeneral(4);
}

void BlockActor::EnqueueUIDamageEffect(const std::string& id, int64_t amount) {
  if (id.empty()) {
    engine::Debug::LogError("id가 널이면안됨");
    return;
  }
  // Amounts with the same id add up until the next flush, so hits of 30 and 20 appear as a single
  // 50. If the sum overflows, it is held at the 64-bit limit instead of wrapping round.
  int64_t& total = damageEffectDictionary[id];
  if (__builtin_add_overflow(total, amount, &total))
    total = amount > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  // LateUpdate idles while nothing is queued, so it has to be woken here or the number would not
  // be shown.
  SetLateUpdateIdle(false);
}

// With nothing queued the frame loop does not call it again until damage is.
void BlockActor::LateUpdate() {
  FlushDamageEffects();
  SetLateUpdateIdle(true);
}

void BlockActor::FlushDamageEffects() {
  if (damageEffectDictionary.empty()) return;
  BattleView* ui = BattleView::instance();
  const engine::Vector2 at = blockPosition2D() + engine::Vector2{0.0f, 0.1f};
  for (const auto& [id, total] : damageEffectDictionary)
    if (ui) ui->ShowDamageEffect(total, at);
  // The queue is emptied even without a battle view, so old numbers do not show up later.
  damageEffectDictionary.clear();
}

void BlockActor::DelayApplyDamage(int64_t damage, ::AttackType attackType, float delay) {
  StartCoroutine(CoDelayApplyDamage(damage, attackType, delay));
}

engine::Routine BlockActor::CoDelayApplyDamage(int64_t damage, ::AttackType attackType, float delay) {
  if (delay <= 0.0f)
    co_await engine::NextFrame{};
  else
    co_await engine::WaitForSeconds(delay);
  // The block may have died during the wait, so this is tested again before the hit.
  if (!IsDead()) IngameLogic::ApplyDamage(this, AttackInfo(damage, attackType));
}

bool BlockActor::CheckCritical() {
  const float chance = CriticalChance();
  if (chance <= 0.0f) {
    // The cached flag is written on this path too, so a critical from an earlier attack does not
    // linger.
    CachedCritical = false;
    return false;
  }
  CachedCritical = engine::Random::value() < chance;
  return CachedCritical;
}

// ---- heal and shield ----

int64_t BlockActor::ApplyHeal(int64_t amount, BlockActor* sender) { return IngameLogic::ApplyHeal(this, amount, sender); }

void BlockActor::OnHeal() {
  const auto effects = _partyEffects;
  for (PartyEffect* e : effects) e->OnHeal(this);
}

int64_t BlockActor::ApplyShield(int64_t amount) {
  const int64_t added = IngameLogic::ApplyShield(this, amount);
  RaiseInfoChanged();
  return added;
}

// ---- after-hit effects ----

void BlockActor::InvokeAttackResultEffect(const AttackResult& result, bool includeBasicLayer) {
  using Slots = std::vector<Battle::AttackResultEffects::AttackResultEffectSlot>;
  const auto effects = _partyEffects;
  if (includeBasicLayer) {
    // Each list is copied before its slots run, because an effect may change the lists it was
    // started from. The order is the block's own basic effects, then the party's basic ones, then
    // the party's general ones.
    const Slots own = basicAttackResultEffects;
    for (const auto& slot : own) slot.TryInvoke(result);
    for (PartyEffect* e : effects)
      if (const Slots* list = e->GetAttackResultEffectSlotList(blockType_, true)) {
        const Slots copy = *list;
        for (const auto& slot : copy) slot.TryInvoke(result);
      }
  }
  for (PartyEffect* e : effects)
    if (const Slots* list = e->GetAttackResultEffectSlotList(blockType_, false)) {
      const Slots copy = *list;
      for (const auto& slot : copy) slot.TryInvoke(result);
    }
}

std::vector<Battle::AttackResultEffects::AttackResultEffectSlot>& BlockActor::CopyAttackResultEffectToList(
    std::vector<Battle::AttackResultEffects::AttackResultEffectSlot>& list, bool includeBasicResult) const {
  // Entries are appended and whatever the list already holds is kept. Within each party effect the
  // general entries come before the basic ones, unlike the order in InvokeAttackResultEffect.
  if (includeBasicResult) list.insert(list.end(), basicAttackResultEffects.begin(), basicAttackResultEffects.end());
  for (PartyEffect* e : _partyEffects) {
    const auto* all = e->GetAttackResultEffectSlotList(blockType_, false);
    if (!all) continue;
    list.insert(list.end(), all->begin(), all->end());
    if (includeBasicResult) {
      const auto* basic = e->GetAttackResultEffectSlotList(blockType_, true);
      list.insert(list.end(), basic->begin(), basic->end());
    }
  }
  return list;
}

}  // namespace BlockSystem
