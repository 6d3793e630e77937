#pragma once
// The lobby's loot-box gain effect: chest pictures swelling, rising and fading at the loot tab's
// icon, one every 0.5 s, for the chest ids the loot rules queue. And a centred row of gained-chest
// icons that fade in (placed by no screen; complete for a scene that wants it).
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/player/lobby_view.h"

class UIItemLootBoxGainEffect : public engine::Behaviour {
 public:
  // Chest ids waiting to be shown, oldest first.
  static inline std::deque<int32_t>& gainChestIdQ = ProfileNotices::gainChestIdQ;
  static constexpr float kDefaultDuration = 1.75f;
  static constexpr float kPumpSeconds = 0.5f;

  engine::Ref<engine::ui::CanvasGroup> canvasGroup;
  engine::Ref<engine::ui::RectTransform> rtBody;
  engine::Ref<engine::ui::Image> imgIcon;
  float duration = kDefaultDuration;
  int32_t shownCount = 0;  // pops played (for the screen and tests)
  int32_t lastChestId = 0;

  // One pop at the world position for the chest, growing to the scale `size`.
  void Show(engine::Vector3 pos, int32_t chestId, float size);
  // Pops every queued chest at the target, 0.5 s apart; nothing with an empty queue.
  void StartProcess(engine::ui::RectTransform* target);
  bool pumpRunning() const { return pumping_; }

  static UIItemLootBoxGainEffect* Build(engine::Transform* parent);

 private:
  engine::Routine CoPump(engine::Ref<engine::ui::RectTransform> target);
  engine::RoutineHandle effectProcess;
  bool pumping_ = false;
};

// One icon of the gained-chest row.
class ItemRewardChest : public engine::Behaviour {
 public:
  static constexpr float kFadeSeconds = 0.5f;
  engine::Ref<engine::ui::RectTransform> rtBody;
  engine::Ref<engine::ui::RectTransform> rtPivot;
  engine::Ref<engine::ui::Image> imgChest;
  bool isShow = false;

  void SetInfo(int32_t chestId);

 private:
  engine::Routine CoFade();
  engine::RoutineHandle process;
};

class ItemRewardChestGroup : public engine::Behaviour {
 public:
  std::vector<engine::Ref<ItemRewardChest>> rewardList;

  // Puts the chest into the first free icon (none when all are in use), then re-lays the row.
  void Show(int32_t chestId);
  void UpdateSorting();

  // The row's spacing for `inUse` icons, and the x of the k-th of them: a row centred on 0.
  static float Spacing(int32_t inUse);
  static float SlotX(int32_t k, int32_t inUse);

  static ItemRewardChestGroup* Build(engine::Transform* parent, int32_t icons);
};
