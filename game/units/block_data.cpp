/*
 * Turns an authored block definition into working abilities, and looks definitions up by block id.
 * Actor setup passes its target to each ability through the actor's cached slot pointers, so those
 * are set just before Init and read right after it. Built-in entries run on their own authored
 * parameters, while table-driven ones take three values from the user's ability row and are
 * skipped without one. Lookups go through a map built on first read, which the bootstrap behaviour
 * copies into static storage.
 */
#include "game/units/block_data.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/tween/tween.h"
#include "game/data/definition_registry.h"
#include "game/data/rows.h"
#include "game/framework/assets.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/units/block_actor.h"
#include "game/units/block_controller.h"

namespace BlockSystem {

namespace {
// Ability rows name three abilities per block; the mastery ability (index 3) has no row.
constexpr int32_t kTableAbilityCount = 3;

std::vector<float> RowValues(const BlockAbilityDataRow* row) { return {row->value1(), row->value2(), row->value3()}; }
}  // namespace

// Counts each table-driven index and returns a message at the first repeat, or an empty string
// when there is none. Indices 0, 1, 1 fail at the third slot, where the count reaches 2.
std::string BlockData::Validate() const {
  std::map<int32_t, int32_t> seen;
  for (const ActorAbilitySlot& slot : actorAbilities) {
    if (slot.BuiltIn()) continue;
    if (++seen[slot.Index] > 1) return "ability index " + std::to_string(slot.Index) + " is listed twice";
  }
  return {};
}

// The map holds pointers into actorAbilities, so growing or reassigning that vector afterwards
// leaves them dangling until this runs again. On a repeated index emplace keeps the first slot.
void BlockData::OnLoaded() {
  _actorAbilityDictionary.clear();
  for (const ActorAbilitySlot& slot : actorAbilities)
    if (!slot.BuiltIn()) _actorAbilityDictionary.emplace(slot.Index, &slot);
}

// Null userData skips the table-driven abilities, but built-in ones still run and the action slots
// are still sorted.
void BlockData::InitializeActorAbilities(BlockActor* actor, const UserBlockData* userData) const {
  if (!actor) return;
  for (const ActorAbilitySlot& entry : actorAbilities) {
    if (!entry.HasContent()) {
      engine::Debug::LogError("能力为空");
      continue;
    }
    if (entry.BuiltIn()) {
      // A built-in ability points no slot out: its ordered actives have nowhere to go.
      actor->CachedActionSlot = nullptr;
      entry.Ability->Init(actor, entry.Parameters);
      continue;
    }
    const int32_t index = entry.Index;
    // Stops index 3 before the row and slot lookups, so index + 1 below stays at 3 or less.
    if (index >= kTableAbilityCount) {
      engine::Debug::LogWarning("No ability row for the mastery ability of " + definitionId());
      continue;
    }
    const BlockAbilityDataRow* row = userData ? userData->GetAbilityData(index) : nullptr;
    if (!row) continue;
    // Ability n acts through action slot n + 1: ability 0 uses slot 1 and ability 2 uses slot 3.
    actor->CachedActionSlot = actor->ActionSlots[static_cast<size_t>(index + 1)].get();
    std::vector<float> values = RowValues(row);
    // The actor's bonus is added to a local copy, leaving the row untouched: a row value of 10
    // with an adder of 2 gives Init 12.
    for (int32_t v = 0; v < 3; ++v) values[static_cast<size_t>(v)] += actor->GetAbilityAdder(index, v);
    PassiveAbilitySlot* lastBefore = actor->CachedPassiveAbilitySlot;
    // Cleared so that a non-null pointer after Init proves this ability took a passive slot. That
    // slot is then tagged with the index; otherwise the earlier pointer is put back.
    actor->CachedPassiveAbilitySlot = nullptr;
    entry.Ability->Init(actor, values);
    if (PassiveAbilitySlot* taken = actor->CachedPassiveAbilitySlot)
      taken->SetAbilityIndex(index);
    else
      actor->CachedPassiveAbilitySlot = lastBefore;
    // Read again after Init rather than reusing the slot set above, because Init can change the
    // actor's cached pointer. Null means there is no success callback to attach.
    BlockActionSlot* hudSlot = actor->CachedActionSlot;
    actor->SetHudDictionary(index, hudSlot);
    // Definitions live for the app run, so the callback may hold this one.
    if (hudSlot) hudSlot->OnAfterSuccess.Add([actor, index, this] { actor->MakeAbilityUIEffect(GetAbilityIcon(index)); });
  }
  // Lower priority values come first. The stable sort keeps slots of equal priority in their
  // existing order.
  auto& sorted = actor->SortedActionSlots();
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const BlockActionSlot* a, const BlockActionSlot* b) { return a->Priority() < b->Priority(); });
}

// The index here is a position in inactiveAbilities, not an ability's Index field, and the
// caller's numbers are passed on without row values or adders.
void BlockData::ActivateInactiveAbility(BlockActor* actor, int32_t index, FloatParams parameters) const {
  if (!actor) return;
  if (index < 0 || index >= static_cast<int32_t>(inactiveAbilities.size())) {
    engine::Debug::LogError("试图激活缺少的东西");
    return;
  }
  const ActorAbilitySlot& entry = inactiveAbilities[static_cast<size_t>(index)];
  if (!entry.HasContent()) {
    engine::Debug::LogError("能力为空");
    return;
  }
  actor->CachedActionSlot = nullptr;
  entry.Init(actor, parameters);
}

// No actor is involved, so table-driven deck abilities get the plain row values without any
// per-actor adders.
void BlockData::InitializeDeckAbilities() const {
  for (const DeckAbilitySlot& entry : deckAbilities) {
    if (!entry.HasContent()) continue;
    if (entry.BuiltIn()) {
      entry.Ability->Init(this, entry.Parameters);
      continue;
    }
    const UserBlockData* user = UserDataManager::GetUserBlockData(id);
    const BlockAbilityDataRow* row = user ? user->GetAbilityData(entry.Index) : nullptr;
    if (!row) continue;
    entry.Ability->Init(this, RowValues(row));
  }
}

// Actor abilities are searched before deck abilities, so an index present in both previews the
// actor one. The values are the bare row numbers, and no match or a null row gives an empty
// element.
AbilityPreview::Element BlockData::GetPreviewElement(int32_t abilityIndex, const BlockAbilityDataRow* abilityData) const {
  if (!abilityData) return {};
  const std::vector<float> values = RowValues(abilityData);
  for (const ActorAbilitySlot& e : actorAbilities)
    if (!e.BuiltIn() && e.Index == abilityIndex && e.Ability) return e.Ability->GetPreview(values);
  for (const DeckAbilitySlot& e : deckAbilities)
    if (!e.BuiltIn() && e.Index == abilityIndex && e.Ability) return e.Ability->GetPreview(values);
  return {};
}

engine::Sprite BlockData::GetAbilityIcon(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(abilityIcons.size())) return {};
  const std::string& key = abilityIcons[static_cast<size_t>(index)];
  return key.empty() ? engine::Sprite{} : Assets::GetSprite(key);
}

// A tween already running on the sprite pivot takes precedence, and the idle motion is skipped for
// this call rather than queued.
void BlockData::PlayIdleMotion(BlockActor* actor) const {
  if (!IdleMotion || !actor) return;
  BlockController* c = actor->Controller();
  if (c && c->trnSpritePivot && engine::Tweens::IsTweening(c->trnSpritePivot)) return;
  IdleMotion->Play(actor, actor->Tile());
}

// ---- registry ----

const std::map<int32_t, const BlockData*>& BlockDataList::Dictionary() const {
  if (!_dictionaryBuilt) RefreshDictionary();
  return _dictionary;
}

void BlockDataList::RefreshDictionary() const {
  // Set before filling, so an empty or faulty list also counts as built and its errors are not
  // logged again on every read. Later edits to blockDatas need an explicit refresh.
  _dictionaryBuilt = true;
  _dictionary.clear();
  for (const BlockData* d : blockDatas) {
    if (!d) {
      engine::Debug::LogError("Empty entry in the block definition list " + definitionId());
      continue;
    }
    auto [it, added] = _dictionary.emplace(d->id, d);
    if (!added) engine::Debug::LogError("[Same ID Error]" + d->definitionId() + " = " + it->second->definitionId());
  }
}

const BlockData* BlockDataList::GetBlockData(int32_t blockId) const {
  const auto& map = Dictionary();
  auto it = map.find(blockId);
  return it == map.end() ? nullptr : it->second;
}

// The map is copied into a static member, so lookups keep working after this component destroys
// itself. Before this runs, or with no list assigned, every lookup returns null.
void Blocks::Awake() {
  init = true;
  dictionary = _allBlock ? _allBlock->Dictionary() : std::map<int32_t, const BlockData*>{};
  engine::Object::Destroy(this);
}

const BlockData* Blocks::GetBlockData(int32_t blockId) {
  auto it = dictionary.find(blockId);
  return it == dictionary.end() ? nullptr : it->second;
}

}  // namespace BlockSystem

BH_DEFINITION(BlockSystem::BlockAbility);
BH_DEFINITION(BlockSystem::DeckAbility);
BH_DEFINITION(BlockSystem::BlockData);
BH_DEFINITION(BlockSystem::BlockDataList);
