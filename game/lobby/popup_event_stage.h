#pragma once
// The event-stage entry: steps through the profile's event stages, shows the chosen one's art,
// difficulty against the deck, its selectable level, rewards and up to three rules, marks the
// deck slots a rule strengthens or weakens, and tells when a closed stage opens next. Entry costs
// one event-stage token; with none left the token purchase opens instead.
#include <cstdint>
#include <vector>

#include "engine/anim/particle.h"
#include "engine/object.h"
#include "engine/record_time.h"
#include "engine/routine.h"
#include "engine/template.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/lobby/entry_popup_frame.h"

class EventStageRuleDataRow;
class RewardDataRow;
class UIEffect;
class UIItemRewardEventStage;
class UIItemRuleIcon;
class UserEventStageData;

namespace eventstage {
// Where a stage's countdown ends: the start of tomorrow while it is open today, else the start of
// the next open weekday counted forward from today.
engine::DateTime OpenCountdownTarget(engine::DateTime now, bool openToday, int32_t nextOpenDay);
// Whether the stage opens on any weekday at all.
bool HasAnyOpenDay(int32_t eventStageId);
}  // namespace eventstage

class PopupEventStage : public EntryPopupFrame {
 public:
  engine::Ref<engine::ui::RectTransform> rtInfo;
  engine::Ref<engine::ui::RectTransform> rtArrowNext;
  engine::Ref<engine::ui::RectTransform> rtArrowPrev;
  engine::Ref<engine::ui::Image> imgPattern;
  engine::Ref<engine::ui::Image> imgStageBg;
  engine::Ref<engine::ui::Image> imgTitleBg;
  engine::Ref<engine::ui::Image> imgGra;
  engine::Ref<engine::ui::Image> imgMain;
  engine::Ref<engine::ui::Image> imgLevelUp;
  engine::Ref<engine::ui::Image> imgEnterBtn;
  engine::Ref<engine::ui::Text> txtName;
  engine::Ref<engine::ui::Text> txtDesc;
  engine::Ref<engine::ui::Text> txtLevel;
  engine::Ref<engine::ui::Text> txtTime;
  engine::Ref<engine::ui::Text> txtClose;
  engine::Ref<engine::ui::Text> txtEnterBtn;
  std::vector<engine::Ref<UIItemRewardEventStage>> rewardList;
  std::vector<engine::Ref<UIItemRuleIcon>> ruleIconList;
  std::vector<engine::Ref<UIItemRuleIcon>> ruleDescList;
  engine::Ref<engine::GameObject> goClose;
  engine::Ref<engine::GameObject> goRuleSpeach;
  engine::Ref<engine::GameObject> goRuleIconGroup;
  engine::Ref<engine::GameObject> goLevelDown;
  engine::Ref<engine::GameObject> goLevelUp;

  // The two effects spawned per marked slot (from the object-pool library): a glow behind the
  // block and a marker with its particles, mirrored for a weakening rule.
  engine::Template _firstVFX;
  engine::Template _lastVFX;
  engine::Color _vfxUpColor{1, 0, 0, 1};
  engine::Color _vfxDownColor{0, 0, 1, 1};
  engine::Gradient _vfxUpGradient;
  engine::Gradient _vfxDownGradient;
  float _vfxGravityModifier = -0.2f;
  engine::Vector3 _vfxUpLocalPosition{1, 1, 1};
  engine::Vector3 _vfxDownLocalPosition{0, 70, 0};

  int32_t rewardIdx = 0;
  UserEventStageData* cachedData = nullptr;
  std::vector<const EventStageRuleDataRow*> cachedRules;
  int32_t selectIndex = 0;
  engine::RoutineHandle openProcess;

  void Init() override;
  // The deck's slots, then the difficulty, which depends on the deck.
  void SetDeck() override;
  // The preset, then the rule particles of the new deck.
  void OnClick_Preset(int32_t idx) override;
  void OnClick_Start();
  void SetInfo(UserEventStageData* stage);
  void SetReward(const RewardDataRow* row, int32_t count);
  void SetRules();
  void UpdateRuleVisualEffect();
  void SpawnVFX(int32_t slot, const engine::Gradient& gradient, engine::Color color, engine::Vector3 scale,
                engine::Vector3 localPosition, float gravity);
  void DespawnAllVFX();
  void SetEnterButton(bool isOpen);
  void OnClick_LevelIndexUp();
  void OnClick_LevelIndexDown();
  void OnClick_NextStage();
  void OnClick_PrevStage();
  void OnPointerDown_NextStage();
  void OnPointerDown_PrevStage();
  void OnPointerUp_NextStage();
  void OnPointerUp_PrevStage();
  void OnClick_Rule();

  // The rule effects now spawned (first and last of each marked slot).
  int32_t spawnedVfxCount() const { return static_cast<int32_t>(spawned_.size()); }
  // The difficulty and description line.
  void UpdateDifficulty();

  // The popup's root and component; its widgets come at the first show (BuildContent).
  static PopupEventStage* Build(engine::Transform* parent);

 protected:
  void BuildContent() override;

 private:
  engine::Routine CoOpenProcess();
  void StepStage(int32_t delta);
  std::vector<engine::Ref<UIEffect>> spawned_;
};
