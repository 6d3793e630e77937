#pragma once
// One card of the stage carousel: the stage's picture on its ground, up to four enemy blocks, the
// level badge, a lock or an unrevealed mark, and a badge with the stage's next clear reward. A tap
// on the card claims a ready reward, explains a locked stage's condition or makes the blocks jump;
// the unlock routine plays the lock's animation and writes level 1 into the profile.
#include <array>
#include <cstdint>
#include <functional>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {
class Animator;
class ParticleSystem;
}  // namespace engine
class ItemBlock;
class UserStageData;

class UIItemStageReward : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> goReward;
  engine::Ref<engine::GameObject> goLight;
  engine::Ref<engine::ui::Image> imgRewardCurrency;
  engine::Ref<engine::ui::Image> imgRewardChest;
  engine::Ref<engine::ui::Image> imgBg;
  engine::Ref<engine::ui::Image> imgArrow;
  // 0 chest, 1 currency, 2 block.
  std::array<engine::Ref<engine::GameObject>, 3> goRewardList;
  engine::Ref<ItemBlock> rewardBlock;
  engine::Ref<engine::ui::Text> txtRewardCount;
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::ui::CanvasGroup> canvasGroup;

  // The view the reward shows (0 chest, 1 currency, 2 block); -1 while hidden.
  int32_t shownView = -1;

  void UpdateReward(const UserStageData* stage);
  void RewardActive(bool isActive);
  void SetVisible(bool isVisible);
  void Impact();
  bool isVisible() const;

  static engine::GameObject* Build(engine::Transform* parent);
};

class UIItemStageInfo : public engine::Behaviour {
 public:
  // Anchored places of the first `blockCount` enemy block rectangles, by count (1 to 4).
  static std::array<engine::Vector2, 4> BlockPositions(int32_t count);
  // Colours of a card: near (focused) and far, by whether it shows an unlocked stage.
  static engine::Color NearColor(bool locked);
  static engine::Color FarColor(bool locked);

  engine::Ref<engine::ui::RectTransform> rtBody;
  engine::Ref<engine::ui::RectTransform> rtPivot;
  engine::Ref<engine::ui::RectTransform> rtStagePivot;
  engine::Ref<engine::ui::RectTransform> rtLevelBadge;
  engine::Ref<engine::ui::Image> imgGround;
  engine::Ref<engine::ui::Image> imgStage;
  engine::Ref<engine::ui::Image> imgLevelBadge;
  std::array<engine::Ref<engine::ui::Image>, 4> imgBlockList;
  std::array<engine::Ref<engine::ui::RectTransform>, 4> rtBlockList;
  engine::Ref<engine::ui::Text> txtLevel;
  engine::Ref<engine::Animator> animLock;
  engine::Ref<engine::GameObject> goLock;
  engine::Ref<engine::GameObject> goUnknown;
  engine::Ref<engine::GameObject> goMax;
  engine::Ref<engine::GameObject> goGetReward;
  engine::Ref<engine::ParticleSystem> angryParticle;
  engine::Ref<engine::ui::CanvasGroup> getRewardGroup;
  engine::Ref<UIItemStageReward> itemStageReward;

  UserStageData* cachedData = nullptr;
  int32_t blockCount = 0;
  std::array<engine::RoutineHandle, 4> jumpProcess{};
  engine::RoutineHandle unlockProcess;

  bool isLock() const;
  bool isUnknown() const;

  void SetInfo(UserStageData* stage);
  void SetBlockPos();
  void SetLevel(int32_t lv);
  void UpdateInfo();
  void SetShape(float alpha);
  void SetColor(engine::Color color);
  void StartUnlockProcess(std::function<void()> onComplete);
  void OnClick_Stage();
  void OnClick_Reward();

  static engine::GameObject* Build(engine::Transform* parent);

 private:
  bool CanClaim() const;
  void Claim();
  engine::Routine CoUnlockProcess(std::function<void()> onComplete);
  engine::Routine CoBlockJumpProcess(engine::Ref<engine::ui::RectTransform> target, float size);
};
