/*
 * Keeps the artifacts acquired during a run and turns them into live effects. Two records are kept
 * side by side: artifactList has one entry per acquisition, while _artifactsDic maps an id to one
 * slot per element, and the slots carry the stack. Init must run before the first random offer,
 * because it fills the weighted pool that offers are drawn from. New acquisitions enter through
 * AddArtifact, saved ones through LoadArtifactList, which skips the artifact-added hook. Banners
 * pass through infoQueue, which a coroutine empties one at a time.
 */
#include "game/abilities/artifact_manager.h"

#include <algorithm>
#include <string>

#include "engine/log.h"
#include "game/battle/battle_view.h"
#include "game/battle/ingame_environment.h"
#include "game/data/data_manager.h"
#include "game/data/definitions.h"
#include "game/framework/module_text.h"
#include "game/framework/rule_utils.h"
#include "game/units/block_manager.h"

using ArtifactSystem::Artifact;
using ArtifactSystem::ArtifactElementSlot;
using ArtifactSystem::ArtifactList;

namespace {
const std::vector<const Artifact*> kNoArtifacts;
const std::map<int32_t, const Artifact*> kNoDictionary;

const ArtifactDataRow* Row(int32_t id) {
  const ArtifactDataTable* table = DataManager::artifactData();
  return table ? table->Get(id) : nullptr;
}
}  // namespace

int32_t IngameArtifact::id() const { return data ? data->id() : 0; }

// An explicitly set list wins over the library. The library lookup is repeated on each call, so a
// null result before the definitions are loaded does not stick.
const ArtifactList* ArtifactManager::List() const {
  if (_allArtifacts) return _allArtifacts;
  if (!Definitions::loaded()) return nullptr;
  return dynamic_cast<const ArtifactList*>(Definitions::library().Find("ArtifactList"));
}

std::array<float, 3> ArtifactManager::Numbers(const ArtifactDataRow* row) {
  if (!row) return {0.0f, 0.0f, 0.0f};
  return {row->value1(), row->value2(), row->value3()};
}

void ArtifactManager::Init() {
  artifactWeightedIdList.clear();
  if (const ArtifactDataTable* table = DataManager::artifactData())
    for (const ArtifactDataRow* row : table->dataList())
      if (row) artifactWeightedIdList.push_back({row->probWeight(), row->id()});
  if (const ArtifactList* list = List()) list->RefreshDictionary();
  // Advances the slots' turn counters. The subscription is made only if the environment already
  // exists when Init runs.
  if (IngameEnvironment* env = IngameEnvironment::instance())
    env->onTurn().Add(engine::Delegate<>::Bind(this, &ArtifactManager::IncrementArtifactSlotCounter));
}

bool ArtifactManager::CheckArtifactAppearCondition(int32_t id, bool fallback) const {
  const Artifact* artifact = GetArtifact(id);
  if (!artifact) return fallback;
  const ArtifactDataRow* row = Row(id);
  // A maxStack of 0 or less means no limit. With a maximum of 3, holding 2 still passes and
  // holding 3 fails, whatever the appear conditions say.
  if (row && row->maxStack() > 0 && GetArtifactSlotStack(id) >= row->maxStack()) return false;
  return artifact->CanAppear();
}

// Filters the weighted pool into two parallel caches, ids and weights, then draws without
// replacement. The returned reference is the member list, which the next call clears, so copy it
// to keep a result.
std::vector<int32_t>& ArtifactManager::SelectRandomArtifactIds(int32_t amount, const std::set<int32_t>* excluded) {
  selectedIDList.clear();
  cachedIDList.clear();
  cachedWeight.clear();
  for (const WeightedID& w : artifactWeightedIdList) {
    if (excluded && excluded->count(w.ID)) continue;
    if (!CheckArtifactAppearCondition(w.ID, false)) continue;
    cachedIDList.push_back(w.ID);
    cachedWeight.push_back(w.Weight);
  }
  // The size is widened to a signed type so that the comparison with amount is signed. Either the
  // full amount is delivered or nothing is.
  if (static_cast<int64_t>(cachedIDList.size()) < amount) {
    engine::Debug::LogError("이러면 안됨 원하는 것보다 풀이 적다. " + std::to_string(cachedIDList.size()) + " < " +
                            std::to_string(amount));
    return selectedIDList;
  }
  for (int32_t n = 0; n < amount; ++n) {
    const int32_t pick = ProbabilityUtil::GetWeightedRandomIndex(cachedWeight);
    // The clamp maps an out-of-range pick to the nearest end. Its upper bound cannot drop below 0,
    // because the pool started with at least amount entries and fewer than that have been removed.
    const size_t i = static_cast<size_t>(std::clamp<int32_t>(pick, 0, static_cast<int32_t>(cachedIDList.size()) - 1));
    selectedIDList.push_back(cachedIDList[i]);
    // Both caches lose the same index, or later picks would pair ids with the wrong weights. With
    // weights 10, 30 and 60, drawing the last leaves 10 and 30 for the next draw.
    cachedIDList.erase(cachedIDList.begin() + static_cast<std::ptrdiff_t>(i));
    cachedWeight.erase(cachedWeight.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return selectedIDList;
}

void ArtifactManager::AddArtifact(const ArtifactDataRow* row, bool isShowInfo) {
  if (!row) {
    engine::Debug::LogError("AddArtifact: no artifact row");
    return;
  }
  const int32_t id = row->id();
  // Recorded before any slot is touched, so effects evaluated below already run with this
  // acquisition in the list.
  artifactList.emplace_back(row, isShowInfo, static_cast<int32_t>(artifactList.size()));
  auto held = _artifactsDic.find(id);
  if (held != _artifactsDic.end()) {
    // A slot may add stacks to other artifacts; walk by index over the list as it stands.
    SlotList& slots = held->second;
    for (size_t i = 0; i < slots.size(); ++i) slots[i]->AddStack();
  } else {
    const Artifact* artifact = GetArtifact(id);
    if (!artifact) {
      engine::Debug::LogError("해당 아티펙트가 없다.ID : [ " + std::to_string(id) + " ]");
      return;
    }
    SlotList& slots = _artifactsDic[id];
    for (const ArtifactSystem::ArtifactElement& element : artifact->Elements()) {
      // Each slot is held by pointer because its timing callbacks capture its address, which must
      // survive growth of the vector. The slot also points into the definition's element, so the
      // definition has to outlive it.
      slots.push_back(std::make_unique<ArtifactElementSlot>(&element, Numbers(row), this));
      ArtifactElementSlot* slot = slots.back().get();
      // Evaluated inside the loop, so an earlier element takes effect before the slots of later
      // elements exist.
      if (slot->isEvaluateImmediate) slot->EvaluateOnce();
    }
  }
  IngameEnvironment::OnAddArtifact();
  UpdateAllBlcokInfo();
}

// Restores acquisitions in saved order but builds slots once per distinct id. For 7, 3, 7 the list
// gains three entries, and then LoadArtifact runs for 7 with a stack of 2 and for 3 with a stack
// of 1. Entries are marked as shown, so ShowArtifactInfo passes over them.
void ArtifactManager::LoadArtifactList(const std::vector<int32_t>& ids) {
  std::map<int32_t, int32_t> counts;
  std::vector<int32_t> order;
  for (int32_t id : ids) {
    if (counts[id]++ == 0) order.push_back(id);
  }
  for (int32_t id : ids) {
    const ArtifactDataRow* row = Row(id);
    if (!row) {
      engine::Debug::LogError("LoadArtifactList: no artifact row " + std::to_string(id));
      continue;
    }
    artifactList.emplace_back(row, true, static_cast<int32_t>(artifactList.size()));
  }
  for (int32_t id : order) LoadArtifact(id, counts[id]);
}

void ArtifactManager::LoadArtifact(int32_t id, int32_t count) {
  const Artifact* artifact = GetArtifact(id);
  const ArtifactDataRow* row = Row(id);
  if (!artifact || !row) return;
  SlotList& slots = _artifactsDic[id];
  slots.clear();
  for (const ArtifactSystem::ArtifactElement& element : artifact->Elements()) {
    slots.push_back(std::make_unique<ArtifactElementSlot>(&element, Numbers(row), this));
    ArtifactElementSlot* slot = slots.back().get();
    // The stack must be set before OnLoad, which may evaluate at once and scale its numbers by it.
    slot->SetStack(count);
    slot->OnLoad();
  }
}

bool ArtifactManager::QueueHolds(const ArtifactDataRow* row) const {
  // std::queue cannot be iterated, so a copy is consumed instead.
  std::queue<const ArtifactDataRow*> copy = infoQueue;
  while (!copy.empty()) {
    if (copy.front() == row) return true;
    copy.pop();
  }
  return false;
}

void ArtifactManager::ShowArtifactInfo() {
  for (IngameArtifact& a : artifactList) {
    if (a.isShowInfo) continue;
    a.isShowInfo = true;
    // Equal rows waiting in the queue share one banner; the stack in its text is read when it is
    // displayed, not when it is queued.
    if (!QueueHolds(a.data)) infoQueue.push(a.data);
  }
  // Restarting loses nothing that is still waiting, since the queue is a member and not part of
  // the coroutine.
  if (showInfo.IsRunning()) StopCoroutine(showInfo);
  showInfo = StartCoroutine(CoShowInfo());
}

engine::Routine ArtifactManager::CoShowInfo() {
  while (!infoQueue.empty()) {
    BattleView* screen = BattleView::instance();
    // The next entry is taken only once the previous banner is gone; until then the routine checks
    // again each frame.
    if (!screen || !screen->IsShowArtifactInfo()) {
      const ArtifactDataRow* row = infoQueue.front();
      infoQueue.pop();
      if (row && screen) {
        const Artifact* artifact = GetArtifact(row->id());
        const std::array<bool, 3> related = artifact ? artifact->StackRelated() : std::array<bool, 3>{};
        screen->SetArtifactTitle(ModuleText::Get(row->name()));
        screen->ShowArtifactInfo(ModuleText::GetArtifactEffectText(*row, EArtifactPreviewType::Current,
                                                                   GetArtifactSlotStack(row->id()), related));
      }
    }
    co_await engine::NextFrame{};
  }
}

int32_t ArtifactManager::GetArtifactSlotStack(int32_t id) const {
  auto it = _artifactsDic.find(id);
  if (it == _artifactsDic.end() || it->second.empty()) return 0;
  // Slots of one id are loaded and raised together, so the first one speaks for all. An id without
  // slots reports 0.
  return it->second.front()->Stack();
}

const Artifact* ArtifactManager::GetArtifact(int32_t id) const {
  const ArtifactList* list = List();
  return list ? list->GetArtifact(id) : nullptr;
}

const std::vector<const Artifact*>& ArtifactManager::AllArtifacts() const {
  const ArtifactList* list = List();
  return list ? list->artifacts : kNoArtifacts;
}

const std::map<int32_t, const Artifact*>& ArtifactManager::ArtifactDictionary() const {
  const ArtifactList* list = List();
  return list ? list->Dictionary() : kNoDictionary;
}

// Keeps the first acquisition of each id, so 7, 3, 7 yields 7, 3. The list is rebuilt on every
// call, which overwrites what an earlier returned reference shows.
const std::vector<IngameArtifact>& ArtifactManager::DistinctList() {
  distinctList.clear();
  cacheForDistinct.clear();
  for (const IngameArtifact& a : artifactList)
    if (cacheForDistinct.insert(a.id()).second) distinctList.push_back(a);
  return distinctList;
}

std::vector<int32_t> ArtifactManager::ArtifactIdList() const {
  std::vector<int32_t> ids;
  ids.reserve(artifactList.size());
  for (const IngameArtifact& a : artifactList) ids.push_back(a.id());
  return ids;
}

BlockSystem::PartyEffect* ArtifactManager::PartyEffect() {
  IngameEnvironment* env = IngameEnvironment::instance();
  return env ? &env->PartyEffectArtifact : nullptr;
}

void ArtifactManager::UpdateAllBlcokInfo() {
  BlockManager* manager = BlockManager::instance();
  if (!manager) return;
  // Iterates over a copy, so a change to the manager's list during the updates cannot invalidate
  // the loop.
  const std::vector<BlockSystem::BlockActor*> blocks = manager->allBlocks;
  for (BlockSystem::BlockActor* b : blocks)
    if (b) b->UpdateAllInfos();
}

void ArtifactManager::IncrementArtifactSlotCounter() {
  for (auto& [id, slots] : _artifactsDic)
    for (auto& slot : slots) slot->IncrementCounter();
}
