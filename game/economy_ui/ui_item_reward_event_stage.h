#pragma once
// The event-stage popup's small cells: a reward (its picture and "x{0}" count) and a rule (its
// icon and, in description cells, its text). Each hides itself when emptied.
#include <cstdint>
#include <string>

#include "engine/object.h"
#include "engine/ui/graphic.h"

class RewardDataRow;
class EventStageRuleDataRow;

class UIItemRewardEventStage : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Image> imgIcon;
  engine::Ref<engine::ui::Text> txtCount;
  const RewardDataRow* cachedData = nullptr;
  int32_t cachedCount = 0;

  void SetReward(const RewardDataRow* data, int32_t val);
  void SetEmpty();

  static engine::GameObject* Build(engine::Transform* parent, const std::string& name);
};

class UIItemRuleIcon : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Image> imgIcon;
  // Icon-only cells have none.
  engine::Ref<engine::ui::Text> txtDesc;
  const EventStageRuleDataRow* cachedData = nullptr;

  void SetRule(const EventStageRuleDataRow* rule);
  void SetEmpty();

  static engine::GameObject* Build(engine::Transform* parent, const std::string& name, bool withText);
};
