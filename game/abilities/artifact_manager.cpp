#include "game/abilities/artifact_manager.h"

#include <algorithm>
#include <string>

#include "engine/log.h"
#include "engine/random.h"
#include "game/battle/ingame_environment.h"
#include "game/battle_ui/ui_manager_ingame.h"
#include "game/data/data_manager.h"
#include "game/ui_kit/module_text.h"

void ArtifactManager::Init() {
  weightedList.clear();
  const ArtifactDataTable* table = DataManager::artifactData();
  if (!table) return;
  for (const ArtifactDataRow* row : table->dataList())
    if (row && !row->isLegacy() && row->probWeight() > 0.0f) weightedList.push_back({row->id(), row->probWeight()});
}

void ArtifactManager::AddArtifact(const ArtifactDataRow* row, bool shown) {
  if (!row) return;
  artifactList.push_back(row->id());
  if (!shown) pendingInfo.push_back(row->id());
  ++stacks_[row->id()];
  IngameEnvironment::OnAddArtifact();
}

void ArtifactManager::LoadArtifactList(const std::vector<int32_t>& ids) {
  for (int32_t id : ids) {
    artifactList.push_back(id);
    ++stacks_[id];
  }
}

bool ArtifactManager::CheckArtifactAppearCondition(int32_t, bool defaultValue) const { return defaultValue; }

int32_t ArtifactManager::GetArtifactSlotStack(int32_t artifactId) const {
  auto it = stacks_.find(artifactId);
  return it == stacks_.end() ? 0 : it->second;
}

std::vector<int32_t>& ArtifactManager::SelectRandomArtifactIds(int32_t amount, const std::set<int32_t>* excluded) {
  selected_.clear();
  std::vector<WeightedArtifact> pool;
  for (const WeightedArtifact& w : weightedList)
    if ((!excluded || !excluded->count(w.id)) && CheckArtifactAppearCondition(w.id, true)) pool.push_back(w);
  if (amount <= 0) return selected_;
  if (static_cast<int32_t>(pool.size()) < amount) {
    engine::Debug::LogError("Artifact pool smaller than the offer: " + std::to_string(pool.size()) + " < " +
                            std::to_string(amount));
    return selected_;
  }
  for (int32_t n = 0; n < amount; ++n) {
    float sum = 0.0f;
    for (const WeightedArtifact& w : pool) sum += w.weight;
    const float r = engine::Random::Range(0.0f, sum);
    size_t pick = pool.size() - 1;
    float acc = 0.0f;
    for (size_t i = 0; i < pool.size(); ++i) {
      acc += pool[i].weight;
      if (acc >= r) {
        pick = i;
        break;
      }
    }
    selected_.push_back(pool[pick].id);
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(pick));
  }
  return selected_;
}

void ArtifactManager::ShowArtifactInfo() {
  if (pendingInfo.empty() || showInfo_) return;
  showInfo_ = StartCoroutine(CoShowInfo());
}

engine::Routine ArtifactManager::CoShowInfo() {
  const ArtifactDataTable* table = DataManager::artifactData();
  while (!pendingInfo.empty()) {
    const int32_t id = pendingInfo.front();
    pendingInfo.erase(pendingInfo.begin());
    const ArtifactDataRow* row = table ? table->Get(id) : nullptr;
    UIManager_Ingame* screen = UIManager_Ingame::instance();
    if (!row || !screen) continue;
    screen->SetArtifactTitle(ModuleText::Get(row->name()));
    screen->ShowArtifactInfo(ModuleText::GetArtifactEffectText(*row, EArtifactPreviewType::Current,
                                                               GetArtifactSlotStack(id), {false, false, false}));
    co_await engine::NextFrame{};
    engine::WaitWhile showing([] {
      const UIManager_Ingame* s = UIManager_Ingame::instance();
      return s && s->IsShowArtifactInfo();
    });
    co_await showing;
  }
  showInfo_.Reset();
}
