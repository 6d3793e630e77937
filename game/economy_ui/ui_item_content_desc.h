#pragma once
// A talk-box tooltip with a chest's contents and drop rates; the first press anywhere closes it.
#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/economy_ui/shop_cells.h"

class RewardDataRow;

class UIItemContentDesc : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::RectTransform> rtBody;
  engine::Ref<engine::ui::RectTransform> rtPivot;
  engine::Ref<engine::ui::RectTransform> rtBox;
  engine::Ref<engine::ui::Text> txtTitle;
  engine::Ref<engine::ui::Text> txtRewardCoinValue;
  engine::Ref<engine::ui::Text> txtRewardCount;
  engine::Ref<engine::ui::Image> imgItemIcon;
  engine::GameObject* goCoinGroup = nullptr;
  engine::GameObject* goProbContainerBlock = nullptr;
  engine::GameObject* goProbContainerEquip = nullptr;
  engine::GameObject* goTalkbox = nullptr;
  std::vector<engine::Ref<UIItemRewardProb>> probListBlock;  // five rows
  std::vector<engine::Ref<UIItemRewardProb>> probListEquip;  // four rows

  void Show(engine::Vector3 pos, const RewardDataRow* data);
  void Hide();
  // Fills from a chest reward row; any other row changes nothing.
  void SetInfo(const RewardDataRow* rewardData);
  void SetItemProb(UIItemRewardProb* item, float rate, ChestReward type);
  bool isOpen() const { return goTalkbox && goTalkbox->activeSelf(); }

  static UIItemContentDesc* Build(engine::Transform* parent);

 private:
  engine::Routine CoCloseOnPress();
  engine::RoutineHandle talkBoxProcess;
};
