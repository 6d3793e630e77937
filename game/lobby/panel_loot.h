#pragma once
// The Loot tab: the trade wagons with their boxes, the loot-score bar, the free horsemen and
// their figures, and the trade rules the wagon cells trigger: starting a trip (for a rewarded ad
// when every horseman is away), finishing it early and opening the chest of a wagon back home.
#include <cstdint>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/ui_kit/panel_base.h"
#include "game/ui_kit/sui_loop_scroll.h"

class UIItemLootBoxProgress;
class UserTradeData;

class UIItemHorseman : public engine::Behaviour {
 public:
  engine::Ref<engine::Animator> animTrader;
  engine::Ref<engine::ui::RectTransform> rtBody;
  engine::Ref<engine::ui::RectTransform> rtHorsmanPivot;
  engine::Ref<engine::ui::RectTransform> rtTrader;
  engine::Ref<engine::ui::RectTransform> rtBuilding;
  engine::Ref<engine::GameObject> goTrader;
  engine::Ref<engine::ui::CanvasGroup> canvasGroup;
  engine::Ref<engine::ui::RectTransform> pivotRest;
  engine::Ref<engine::ui::RectTransform> pivotEnter;
  engine::Ref<engine::ui::RectTransform> pivotStart;
  engine::Ref<engine::ui::RectTransform> pivotEnd;
  bool isExit = false;

  void Init(bool isReady);
  void ResetHorseman();
  void StartTrade();
  void EndTrade();

 private:
  engine::Routine CoStartTradeProcess();
  engine::Routine CoEndTradeProcess();
  void Hop();
  void WalkTo(engine::ui::RectTransform* target, float duration);
  engine::RoutineHandle routine_;
};

class UIItemTraderAnimGroup : public engine::Behaviour {
 public:
  std::vector<engine::Ref<UIItemHorseman>> horsemanList;
  void Init(int32_t traderCount);
  void StartTrade();
  void EndTrade();
};

class PanelLoot : public PanelBase {
 public:
  // The list of wagon cells (CellLootBox).
  engine::Ref<SUILoopScroll> scrollRect;
  engine::Ref<UIItemLootBoxProgress> lootBoxProgress;
  engine::Ref<UIItemTraderAnimGroup> traderAnimGroup;
  engine::Ref<engine::ui::Text> txtHorsemanCount;
  std::vector<engine::Ref<engine::GameObject>> goWagonBgList;
  std::vector<engine::Ref<engine::GameObject>> goWagonList;

  void Init() override;
  void UpdateInfo() override;
  void UpdateActive() override { UpdateInfo(); }
  // Points the wagon cells' and the chest card's shared hooks at this page, once: the lobby does it
  // at its start, before the page is first shown, else the first Init.
  void WireHooks();
  // What UpdateInfo keeps in the profile: the day's work, the loot score and the wagons' order.
  static void UpdateProfile();

  // Sends the wagon on its trip; an empty wagon or one already travelling is refused.
  void StartTrade(UserTradeData* trade);
  void QuickComplete(UserTradeData* trade);
  // Opens the chest of a wagon back from its trip; a trip not complete changes nothing.
  void OpenChest(UserTradeData* trade);

  // The sort of the wagon list: completed trips first, then by descending box kind.
  static void SortTrades(std::vector<std::shared_ptr<UserTradeData>>& list);

  static void Build(PanelLoot* page);

 private:
  void BeginTrip(UserTradeData* trade, bool forAd);
  bool hooksWired_ = false;
};
