#pragma once
// The battle screen's notices over the board: the column of new-enemy notices (a tap opens the
// enemy's card), the speech bubble that follows a block for a while, and a row naming one enemy
// kind with a count.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/graphic.h"

namespace BlockSystem {
class BlockActor;
}
class HudObject;
class UserBlockData;

class ItemNewBlockNoti : public engine::Behaviour {
 public:
  static inline std::function<void(UserBlockData*)> OnClickCallback;

  engine::Ref<engine::ui::RectTransform> rtBody;
  engine::Ref<engine::ui::RectTransform> rtPivot;
  engine::Ref<engine::ui::Image> imgBg;
  engine::Ref<engine::ui::Image> imgIcon;
  engine::Ref<engine::GameObject> objIcon;
  engine::Ref<engine::GameObject> objScout;
  UserBlockData* cachedData = nullptr;
  bool isShow = false;
  bool isAlwaysShow = false;

  void Show(UserBlockData* data);
  void Hide();
  // The block's unit picture at tier 0 on its type's background colour.
  void SetInfo(int32_t id);
  // A notice that stays after a tap.
  void SetInfo(UserBlockData* data);
  void OnClick_Info();

  static engine::GameObject* Build(engine::Transform* parent, const std::string& name);
};

class ItemNewBlockNotiGroup : public engine::Behaviour {
 public:
  static constexpr int32_t kSlotCount = 3;
  std::vector<engine::Ref<ItemNewBlockNoti>> notiList;

  // The first hidden slot shows the block; with every slot shown the notice is dropped.
  void Show(UserBlockData* data);
  void HideAll();
  // The shown slots close ranks: the k-th at y -100 k - 50 (0.2 s, real time).
  void UpdateSorting();
  void Start() override;
  // The notices' tap handler goes with the group.
  void OnDestroy() override;

  static engine::GameObject* Build(engine::Transform* parent);
};

class UIItemBlockTalkBox : public engine::Behaviour {
 public:
  engine::Ref<HudObject> hud;
  engine::Ref<engine::ui::Text> txtContent;
  engine::Ref<engine::Animator> anim;
  engine::Ref<BlockSystem::BlockActor> targetBlock;
  engine::RoutineHandle _showProcess;

  // Follows the block for the duration of game time (ending early when it dies).
  void Show(BlockSystem::BlockActor* target, const std::string& text, float duration);

  static engine::GameObject* Build(engine::Transform* parent);

 private:
  engine::Routine CoShow(float duration);
};

class UIItemWaveEnemyInfo : public engine::Behaviour {
 public:
  static inline std::function<void(UserBlockData*)> OnClickCallback;

  engine::Ref<engine::ui::RectTransform> rtBody;
  engine::Ref<engine::ui::Image> imgBg;
  engine::Ref<engine::ui::Image> imgIcon;
  engine::Ref<engine::ui::Text> txtCount;
  UserBlockData* cachedData = nullptr;

  // Hidden for a count of 0 or less; else the kind's picture and "x{count}".
  void SetInfo(UserBlockData* data, int32_t count);
  void OnClick_Info();

  static engine::GameObject* Build(engine::Transform* parent);
};
