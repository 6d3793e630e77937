#pragma once
// The battle's artifact service: weighted random offers, acquisitions (one entry each, a held id
// only raising its stack), the per-turn counters of the element slots, the restore from the battle
// snapshot and the queue of info banners.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <queue>
#include <set>
#include <vector>

#include "engine/routine.h"
#include "game/abilities/artifacts/artifact.h"
#include "game/framework/scene_singleton.h"

class ArtifactDataRow;
namespace BlockSystem {
class PartyEffect;
}

// One acquisition of this battle (also the entry of the artifact cells of the pause popup and the
// result screens).
class IngameArtifact {
 public:
  IngameArtifact(const ArtifactDataRow* row, bool showInfo, int32_t position)
      : data(row), isShowInfo(showInfo), index(position) {}
  int32_t id() const;

  const ArtifactDataRow* data = nullptr;
  bool isShowInfo = false;
  int32_t index = 0;
};

class ArtifactManager : public SceneSingleton<ArtifactManager> {
 public:
  using SlotList = std::vector<std::unique_ptr<ArtifactSystem::ArtifactElementSlot>>;

  struct WeightedID {
    float Weight = 0.0f;
    int32_t ID = 0;
  };

  // Once per battle, right after the commander is set up: the weighted list of every table row in
  // table order, the definition map, and the turn counters on the turn hook.
  void Init();

  // Draws `amount` ids by weight without repeats among the artifacts that may be offered (not
  // excluded, defined, below their stack limit, their appear conditions passing). Too few
  // candidates: an error log and the empty list. The list is the manager's own, reused by the
  // next draw.
  std::vector<int32_t>& SelectRandomArtifactIds(int32_t amount, const std::set<int32_t>* excluded);
  // Whether the artifact may be offered; `fallback` for an id without a definition.
  bool CheckArtifactAppearCondition(int32_t id, bool fallback) const;

  // One acquisition: the entry is recorded; a held id raises its stack, a new one gets its element
  // slots; then the artifact hook fires and every block refreshes its displays.
  void AddArtifact(const ArtifactDataRow* row, bool isShowInfo);
  // The resume: one acquisition per saved id, no banner, no hook; lasting elements evaluate again.
  void LoadArtifactList(const std::vector<int32_t>& ids);
  void LoadArtifact(int32_t id, int32_t count);
  // Queues a banner for every acquisition not shown yet and restarts the banner task.
  void ShowArtifactInfo();

  // 0 when not held; else the stack of its first element slot (0 without elements).
  int32_t GetArtifactSlotStack(int32_t id) const;
  const ArtifactSystem::Artifact* GetArtifact(int32_t id) const;
  const std::vector<const ArtifactSystem::Artifact*>& AllArtifacts() const;
  const std::map<int32_t, const ArtifactSystem::Artifact*>& ArtifactDictionary() const;
  // The acquisitions in order, keeping the first of each id; rebuilt on every read.
  const std::vector<IngameArtifact>& DistinctList();
  // The ids of the acquisitions in order (what the battle snapshot stores).
  std::vector<int32_t> ArtifactIdList() const;
  // The battle's artifact party effect; none without a battle environment.
  static BlockSystem::PartyEffect* PartyEffect();
  // Every block's auras and attack-bonus displays are worked out again.
  static void UpdateAllBlcokInfo();
  // Every slot of every held artifact counts one turn.
  void IncrementArtifactSlotCounter();

  const std::map<int32_t, SlotList>& artifactsDic() const { return _artifactsDic; }
  bool IsShowingInfo() const { return showInfo.IsRunning(); }

  // Every artifact definition; the loaded "ArtifactList" when none is set.
  const ArtifactSystem::ArtifactList* _allArtifacts = nullptr;
  std::vector<WeightedID> artifactWeightedIdList;
  std::vector<int32_t> selectedIDList;
  std::vector<int32_t> cachedIDList;
  std::vector<float> cachedWeight;
  std::vector<IngameArtifact> artifactList;
  std::vector<IngameArtifact> distinctList;
  std::set<int32_t> cacheForDistinct;
  std::queue<const ArtifactDataRow*> infoQueue;

 private:
  const ArtifactSystem::ArtifactList* List() const;
  static std::array<float, 3> Numbers(const ArtifactDataRow* row);
  bool QueueHolds(const ArtifactDataRow* row) const;
  engine::Routine CoShowInfo();

  std::map<int32_t, SlotList> _artifactsDic;
  engine::RoutineHandle showInfo;
};
