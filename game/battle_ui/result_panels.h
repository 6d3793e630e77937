#pragma once
// The result screens of a battle. The stage and event-stage result grants the loot at once (doubled
// on a stage clear), raises the level on a clear, saves, then walks through the result animation,
// an optional tutorial script, the rescued-merchant offer and the level-up showcase, each waiting
// for a tap, and returns to the lobby. The endless result records the best wave, grants the run's
// takings, turns the loot score into one chest for the lobby and shows a statistics page and a
// reward page. Waits run on game time, tweens on real time.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/battle_ui/battle_ui_util.h"

class EndlessModeRewardDataRow;
class ItemBlock;
class RewardDataRow;
class SUILoopScroll;
class UIItemButton;
class UserBlockData;

class UIItemRescueTrader : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> goDoubler;
  engine::Ref<engine::GameObject> goParticle;
  engine::Ref<engine::ui::RectTransform> rtCharacter;
  engine::Ref<engine::ui::RectTransform> rtDeco;
  engine::Ref<engine::ui::RectTransform> rtPivot;
  engine::Ref<UIItemButton> itemBtnOk;
  engine::Ref<UIItemButton> itemBtnAd;
  engine::Ref<engine::ui::Text> txtReward;
  engine::Ref<engine::ui::Image> imgBg;
  engine::Ref<engine::ui::CanvasGroup> canvasGroup;
  engine::Vector2 decoStartPos{0, -200};
  engine::Vector2 decoEndPos{0, 0};
  engine::Vector2 charStartPos{165, -140};
  engine::Vector2 charEndPos{165, 150};
  float duration = 0.35f;
  // The base amount of gold the offer was opened with.
  int32_t rewardValue = 0;

  void Show(int32_t rewardValue);
  void AdBonus(int32_t changeValue);
  void Hide();

  static engine::GameObject* Build(engine::Transform* parent);
};

class PanelGameOver : public engine::Behaviour {
 public:
  static constexpr int32_t max_gold = 999;
  static constexpr int32_t max_gem = 9;
  static constexpr int32_t max_iron = 99;
  static constexpr int32_t kRewardSlots = 8;
  static inline const battleui::AdPlacement placement{"物品_普通关卡营救商人奖励翻倍", "物品", {}};

  std::vector<engine::Ref<engine::GameObject>> goRewards;
  std::vector<engine::Ref<engine::ui::Text>> txtRewards;
  std::vector<engine::Ref<engine::ui::Image>> imgRewardIcons;
  int32_t rewardIdx = 0;
  engine::Ref<engine::GameObject> goResult;
  engine::Ref<engine::ui::Text> txtResult;  // the title: won or lost
  engine::Ref<engine::GameObject> goDouble;
  engine::Ref<engine::GameObject> goTouchScreen;
  engine::Ref<engine::ui::RectTransform> rtTextContinue;
  engine::Ref<engine::ui::CanvasGroup> canvasGroup;
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::GameObject> goStage;
  engine::Ref<engine::ui::Image> imgStage;
  engine::Ref<engine::ui::Image> imgStageGround;
  engine::Ref<engine::ui::Image> imgStageLevelBadge;
  engine::Ref<engine::ui::Text> txtStageLevel;
  std::vector<engine::Ref<engine::ui::Image>> imgBlockList;
  engine::Ref<engine::GameObject> goEventStage;
  engine::Ref<engine::ui::Image> imgEventStage;
  engine::Ref<engine::ui::Text> txtStageName;
  engine::Ref<engine::ui::Text> txtStageLevelChange;
  engine::Ref<engine::GameObject> goBtnShare;
  engine::Ref<UIItemRescueTrader> trader;
  int32_t processIndex = 0;
  bool isStageLevelUp = false;
  bool isAdBonus = false;
  engine::RoutineHandle process;

  void Show();
  void SetInfo();
  // Shows the grant in the next slot ("x{value}") and grants value x weight.
  void SetReward(const RewardDataRow* row, int32_t value, int32_t weight);
  void SetStageShape();
  void SetTouchScreen(bool show);
  void HIde();
  void OnClick_Screen();
  void OnClick_TraderOk();
  void OnClick_TraderAd();

  static engine::GameObject* Build(engine::Transform* parent);

 private:
  engine::Routine CoProcess();
  engine::Routine CoWaitTap();
};

class UIItemBlockCount : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> goBody;
  engine::Ref<ItemBlock> itemBlock;
  engine::Ref<engine::ui::Text> txtCount;

  // The block at the battle level of its collection level; "-" for a count of 0 or less.
  void SetInfo(UserBlockData* data, int32_t count);
  void SetEmpty();

  static engine::GameObject* Build(engine::Transform* parent, const std::string& name);
};

class ItemBlockInfo : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Image> imgIcon;
  engine::Ref<engine::ui::Image> imgBg;
  engine::Ref<engine::ui::Text> txtMakeCount;

  void SetInfo(int32_t id, int32_t makeCount);

  static engine::GameObject* Build(engine::Transform* parent);
};

class PanelEndlessResult : public engine::Behaviour {
 public:
  static constexpr int32_t gold_reward_id = 1;
  static constexpr int32_t gem_reward_id = 2;
  static constexpr int32_t iron_reward_id = 10;
  static constexpr int32_t max_gold = 999;
  static constexpr int32_t max_gem = 9;
  static constexpr int32_t max_iron = 99;
  static constexpr int32_t kStarCount = 5;

  engine::Ref<engine::ui::CanvasGroup> statisticsGroup;
  engine::Ref<engine::ui::Text> txtCurScore;
  engine::Ref<engine::ui::Text> txtBestScore;
  engine::Ref<engine::GameObject> goBest;
  engine::Ref<engine::GameObject> goTopRate;
  engine::Ref<engine::ui::Text> txtTopRate;
  std::vector<engine::Ref<UIItemBlockCount>> itemBlockCountList;
  engine::Ref<engine::ui::Text> txtArtifactCount;
  engine::Ref<SUILoopScroll> scrollRect;
  engine::Ref<engine::ui::RectTransform> rtArtifactList;
  engine::Ref<engine::ui::Image> imgExpandIcon;
  engine::Ref<engine::ui::CanvasGroup> rewardGroup;
  engine::Ref<engine::ui::Text> txtLootScore;
  engine::Ref<engine::ui::Text> txtLootScoreTitle;
  engine::Ref<engine::ui::RectTransform> rtLootScoreIcon;
  engine::Ref<engine::ui::RectTransform> rtChestGroup;
  engine::Ref<engine::ui::Image> imgChest;
  engine::Ref<engine::ui::Image> imgChestLight;
  engine::Ref<engine::ui::Image> imgFrontLight;
  engine::Ref<engine::ui::Image> imgCoverLight;
  engine::Ref<engine::GameObject> goChestLight;
  engine::Ref<engine::GameObject> goParticle;
  std::vector<engine::Ref<engine::ui::RectTransform>> rtStarList;
  engine::Ref<engine::ui::CanvasGroup> canvasGroup;
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::GameObject> goTouchScreen;
  engine::Ref<engine::ui::RectTransform> rtTextContinue;
  int32_t processIndex = 0;
  int32_t cachedScore = 0;
  bool bArtifactListExpand = false;
  engine::RoutineHandle process;

  // The endless reward row of a loot score: the row before the first whose score is above it (the
  // last row when none is); a score below the first row's takes the first row.
  static const EndlessModeRewardDataRow* GetRewardChest(int32_t score);
  // The top-rate figure of a wave: 0 above 70, else ((70 - wave) / 70)^2 x 100.
  static float GetUserRank(int32_t day);

  void Show(int32_t wave, int32_t lootScore);
  void Init();
  void ChangeRewardChestShape(int32_t chestRewardId);
  void ExpandArtifactList(bool expanded);
  void SetTouchScreen(bool show);
  void Next();
  void OnClick_Screen();
  void OnClick_ArtifactExpandToggle();

  static engine::GameObject* Build(engine::Transform* parent);

 private:
  engine::Routine CoProcess(bool isBest);
  engine::Routine CoWaitTap();
  void StartBreathing();
};
