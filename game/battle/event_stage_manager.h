#pragma once
// The rules of an event-stage battle: party-wide stat or silver bonuses from the event stage's
// rule rows, a merchant block at every wave start (event stage 2) and land grants at every wave
// end (event stages 1 and 3).
#include "game/framework/scene_singleton.h"

class UserEventStageData;
class EventStageRuleDataRow;
namespace BlockSystem {
class PartyEffect;
}

class EventStageManager : public SceneSingleton<EventStageManager> {
 public:
  void Init(const UserEventStageData* eventStage);
  void InitializePartyEffect(const EventStageRuleDataRow* rule);
  void WaveStartAction();
  void WaveEndAction();
  // The environment's event-stage party effect, which every block on the board carries.
  static BlockSystem::PartyEffect* PartyEffect();

  const UserEventStageData* cachedEventStageData = nullptr;

 private:
  int32_t EventId() const;
};
