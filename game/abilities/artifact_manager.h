#pragma once
// The battle's artifact owner as the battle flow reaches it: the weighted list of artifacts the
// run may be offered, the acquisitions of the run and the random offers. Until artifact
// definitions exist an artifact carries no effect and every appear condition holds; the artifact
// system completes it.
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "engine/routine.h"
#include "game/framework/scene_singleton.h"

class ArtifactDataRow;

class ArtifactManager : public SceneSingleton<ArtifactManager> {
 public:
  struct WeightedArtifact {
    int32_t id = 0;
    float weight = 0.0f;
  };

  // Builds the weighted list from the artifact table (rows that are not legacy and weigh above 0).
  virtual void Init();
  // The run acquires the artifact (one more stack of a held id); the artifact-added hook fires.
  virtual void AddArtifact(const ArtifactDataRow* row, bool shown);
  // Re-acquires the artifacts of a saved id list, one entry per acquisition, without showing them
  // and without firing the artifact-added hook again.
  virtual void LoadArtifactList(const std::vector<int32_t>& ids);
  // The default when no artifact definition has the id; false once a stackable artifact is held
  // its maximum number of times.
  bool CheckArtifactAppearCondition(int32_t artifactId, bool defaultValue) const;
  // Shows the info banner of every acquisition whose banner has not shown yet, one at a time in
  // the battle screen's artifact info banner (name, then current effect text).
  void ShowArtifactInfo();
  // How many of that artifact the run holds.
  int32_t GetArtifactSlotStack(int32_t artifactId) const;
  // Draws `amount` ids by weight without repeats from the weighted list, leaving out `excluded`
  // and artifacts whose appear condition fails; a pool smaller than the amount logs an error and
  // gives an empty list. The list is the manager's own, reused by the next draw.
  std::vector<int32_t>& SelectRandomArtifactIds(int32_t amount, const std::set<int32_t>* excluded);

  // Every acquisition of the run, in order (an artifact acquired twice is listed twice).
  std::vector<int32_t> artifactList;
  std::vector<WeightedArtifact> weightedList;
  // Acquisitions whose info banner has not been shown, in order.
  std::vector<int32_t> pendingInfo;

 private:
  engine::Routine CoShowInfo();
  engine::RoutineHandle showInfo_;
  std::map<int32_t, int32_t> stacks_;
  std::vector<int32_t> selected_;
};
