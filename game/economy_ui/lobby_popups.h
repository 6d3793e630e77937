#pragma once
// The economy screens' lobby popups, with what the lobby's openers call. Each shows the plain
// popup frame with its title until its own screen is built.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/routine.h"
#include "engine/sprite.h"
#include "engine/ui/graphic.h"
#include "game/player/user_entities.h"
#include "game/economy_ui/daily_rewards.h"
#include "game/economy_ui/level_track.h"
#include "game/economy_ui/popup_loot_box_open.h"
#include "game/economy_ui/product_popups.h"
#include "game/economy_ui/quest_board.h"
#include "game/economy_ui/season_path.h"
#include "game/economy_ui/shop_cells.h"
#include "game/economy_ui/ui_item_player_level.h"
#include "game/ui_kit/popup_base.h"
#include "game/ui_kit/build_once.h"

class ShopDataRow;
class UserDailyShopData;
class UserSaleShopData;
class UserSignInData;

// A waiting wagon's chest: name, picture, stars, coin range, tokens, trade time, the block drop
// rates and the start button.
class PopupLootBoxDetailInfo : public PopupBase {
 public:
  // The loot tab's start handler.
  static inline std::function<void(UserTradeData*)> onStartTrade;

  engine::Ref<engine::ui::Image> imgLootBox;
  engine::Ref<engine::ui::Text> txtLootBoxName;
  engine::Ref<engine::ui::Text> txtRewardCoinValue;
  engine::Ref<engine::ui::Text> txtRewardCount;
  engine::Ref<engine::ui::Text> txtTime;
  engine::Ref<engine::ui::Text> txtStartPrice;  // the start button's "{0}/1"
  std::vector<engine::Ref<engine::ui::Image>> imgStarList;
  std::vector<engine::Ref<UIItemRewardProb>> probList;  // Token .. LegendBlock
  UserTradeData* cachedData = nullptr;
  UserTradeData* trade = nullptr;  // the same trade, by its older name

  void SetInfo(UserTradeData* t);
  void SetItemProb(UIItemRewardProb* item, float rate, ChestReward type);
  void OnClick_Info();
  void OnClick_Open();
  void OnClick_Close();
  // The popup's widgets, made at its first SetInfo, while it is still inactive; once.
  void BuildContent() { content_.Build(gameObject(), [this] { MakeContent(); }); }

 private:
  void MakeContent();
  uibuild::ContentOnce content_;
};

// A block unlocked for the first time; its close entry is its own routine.
// The first step plays the opening (taps during it change nothing), the next one closes.
class PopupGetNewBlock : public PopupBase {
 public:
  static constexpr float kOpenSeconds = 0.5f;
  engine::Ref<engine::ui::Image> imgBlock;  // the big picture: it shows the chest
  engine::Ref<engine::ui::Image> imgLight;
  engine::Ref<engine::ui::Text> txtBlockName;
  engine::Sprite picture;
  std::vector<CachedRewardData> rewards;
  bool isOpen = false;
  void SetInfo(const engine::Sprite& chest, const std::vector<CachedRewardData>& list);
  void Close();
  void OnClick_Screen();

 private:
  engine::Routine CoOpen();
  engine::RoutineHandle openProcess;
  bool opening_ = false;
};

// The chest contents list; its close hides without the post-popup hook.
class PopupLootBoxDesc : public PopupBase {
 public:
  engine::Ref<engine::ui::Text> txtTitle;
  std::vector<engine::GameObject*> goBlockContentList;
  std::vector<engine::GameObject*> goEquipContentList;
  bool isBlockChest = false;
  void SetInfo(bool blockChest);
  void Close();
  void OnClick_Close();
  void BuildContent();
};

