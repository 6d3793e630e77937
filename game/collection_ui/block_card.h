#pragma once
// The block card (lobby and battle), its level-up popup, the battle's merge popup, and the
// widgets they own: the 7 x 9 range grid, an ability slot, a row of the level table and an
// ability line.
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/object.h"
#include "engine/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/data/enums.h"
#include "game/services/command_manager.h"
#include "game/ui_kit/popup_base.h"
#include "game/ui_kit/sui_loop_scroll.h"
#include "game/units/ability_bases.h"

namespace BlockSystem {
class BlockActor;
}
class BlockAbilityDataRow;
class BlockLevelDataRow;
class ItemBlock;
class KeywordBehavior;
class KeywordProcessor;
class SimplePanel;
class UIItemButton;
class UIItemXpGauge;
class UserBlockData;

namespace BlockSystem {
class BlockData;
}

namespace collectionui {
// The block's definition: the lookup the battle filled, else the loaded definitions.
const BlockSystem::BlockData* BlockDefinition(int32_t id);
// The lobby caps block levels at 10, and never above the block level table's top.
int32_t BlockTopLevel();
// The ability slot a block level row opens (its open-slot count less one); -1 for any other row.
int32_t UnlockedSlotAt(const BlockLevelDataRow* row);
// Shown HP and stat of a block with its bonuses and an ability preview; truncation and
// half-to-even rounding as the card prints them.
struct BlockCardNumbers {
  int32_t hp = 0;
  int32_t stat = 0;
  int32_t cost = 0;
  int32_t interval = 0;
};
BlockCardNumbers ComputeBlockCardNumbers(const UserBlockData& data, int32_t level, float hpBonus, float statBonus,
                                         const BlockSystem::AbilityPreview::Element& e);
}  // namespace collectionui

class UIItemRange : public engine::Behaviour {
 public:
  static constexpr int32_t COLUMN_COUNT = 7;
  static constexpr int32_t ROW_COUNT = 9;
  static constexpr int32_t CENTER_INDEX = 38;
  static constexpr int32_t CENTER_INDEX_X = 3;
  static constexpr int32_t CENTER_INDEX_Y = 5;

  std::vector<engine::Ref<engine::ui::Image>> rangeTileList;
  engine::Sprite sprEmpty;
  engine::Sprite sprFill;
  engine::Sprite sprCenter;
  std::set<int32_t> activeSet;  // tile indices in range
  engine::Color activeColor = engine::Color::white();

  void Init();
  void SetRange(RangeType type, int32_t range);
  void SetRange(int32_t width, int32_t height);
  void SetRange(RangeType type, int32_t range, BlockStatType stat);
  void SetTargetColor(engine::Color color);
  void SetTargetColor(BlockStatType stat);
  void SetProperVisual();
  engine::ui::Image* rangeTile(int32_t x, int32_t y) const;
  bool IsActive(int32_t x, int32_t y) const { return activeSet.count(y * COLUMN_COUNT + x) > 0; }

  static engine::GameObject* Build(engine::Transform* parent);

 private:
  void Add(int32_t x, int32_t y);
  bool mInit = false;
};

class UIItemAbilityIcon : public engine::Behaviour {
 public:
  static inline std::function<void(const BlockAbilityDataRow*)> onClockAbility;

  engine::Ref<engine::ui::RectTransform> rtBody;
  engine::Ref<engine::ui::Image> imgBg;
  engine::Ref<engine::ui::Image> imgAbilityIcon;
  engine::Ref<engine::GameObject> goIconLock;
  engine::Ref<engine::ui::Text> txtUnlockLevel;
  int32_t index = 0;
  UserBlockData* cachedData = nullptr;
  const BlockAbilityDataRow* abilityData = nullptr;

  bool isUnlock() const;
  void SetAbility(UserBlockData* data, int32_t idx);
  void OnClick_Ability();

  static engine::GameObject* Build(engine::Transform* parent, int32_t idx);
};

// A block level row as a list item.
class BlockLevelItem : public ISUIScrollData {
 public:
  explicit BlockLevelItem(const BlockLevelDataRow* r) : row(r) {}
  const BlockLevelDataRow* row = nullptr;
};

class CellLevelProgress : public engine::Behaviour, public ISUIScrollItem {
 public:
  static constexpr const char* kTemplatePath = "UI/Cell/CellLevelProgress";
  engine::Ref<engine::ui::Image> imgLine;
  engine::Ref<engine::ui::Image> imgLevelRewardBg;
  engine::Ref<engine::ui::Image> imgIcon;
  engine::Ref<engine::ui::Image> imgUnlockLevelBgOut;
  engine::Ref<engine::ui::Image> imgUnlockLevelBgIn;
  engine::Ref<engine::ui::Text> txtLevel;
  engine::Ref<engine::ui::Text> txtValue;
  engine::Ref<engine::ui::CanvasGroup> group;

  void DisplayItem(const ScrollItem& data) override;
  void DisplayItem(const BlockLevelDataRow* row);

  static engine::GameObject* Build(engine::Transform* parent);
};

class ItemAbilityInfo : public engine::Behaviour {
 public:
  static inline std::function<void(const BlockAbilityDataRow*)> OnClickCallback;
  engine::Ref<engine::ui::Image> imgIcon;
  engine::Ref<engine::ui::Image> imgBg;
  engine::Ref<engine::ui::Text> txtName;
  engine::Ref<engine::ui::Text> txtDesc;
  const BlockAbilityDataRow* cachedData = nullptr;

  void SetInfo(const BlockAbilityDataRow* row);
  void SetSelectSprite(const engine::Sprite& sprite);
  void OnClick();
};

class PopupBlockDetailInfo : public PopupBase {
 public:
  static inline UserBlockData* cachedData = nullptr;
  static inline std::function<void(int32_t)> onClickUse;
  static inline std::function<void()> onLevelUp;
  // The back-key entry the lobby pushed with the card (taken off when Use hides it).
  static inline CommandManager::CloseAction closeEntry;
  static void ResetStatics();

  engine::Ref<ItemBlock> itemBlock;
  engine::Ref<UIItemXpGauge> xpGauge;
  engine::Ref<UIItemRange> range;
  engine::Ref<engine::ui::Image> imgBlockRarityIcon;
  engine::Ref<engine::ui::Image> imgBlockTypeIcon;
  engine::Ref<engine::ui::Image> imgBlockTypeIcon2;
  engine::Ref<engine::ui::Image> imgBtnUse;
  engine::Ref<engine::ui::Image> imgStatIcon;
  engine::Ref<engine::ui::Image> imgBlockBgLU;
  engine::Ref<engine::ui::Image> imgBlockBgLD;
  engine::Ref<engine::ui::Image> imgBlockBgRU;
  engine::Ref<engine::ui::Image> imgBlockBgRD;
  engine::Ref<engine::ui::Text> txtBlockName;
  engine::Ref<engine::ui::Text> txtBlockRarity;
  engine::Ref<engine::ui::Text> txtBlockLevel;
  engine::Ref<engine::ui::Text> txtCost;
  engine::Ref<engine::ui::Text> txtHp;
  engine::Ref<engine::ui::Text> txtStat;
  engine::Ref<engine::ui::Text> txtSpd;
  engine::Ref<engine::ui::Text> txtType;
  engine::Ref<engine::ui::Text> txtStatName;
  engine::Ref<engine::ui::Text> txtEquip;
  engine::Ref<engine::ui::Text> txtLevelUpBonus;
  engine::Ref<engine::GameObject> goLevelUpBonus;
  engine::Ref<engine::GameObject> goBtnUse;
  engine::Ref<SimplePanel> abilityToast;
  engine::Ref<SimplePanel> blockDescription;
  std::vector<engine::Ref<UIItemAbilityIcon>> abilityIconList;
  engine::Ref<SUILoopScroll> scrollRect;
  engine::Ref<UIItemButton> btnLevelUp;
  engine::Ref<engine::GameObject> goAbilityPage;
  engine::Ref<engine::GameObject> goLevelPage;
  const BlockAbilityDataRow* currentCotentData = nullptr;
  int32_t subInfoIndex = 0;
  engine::Ref<KeywordBehavior> m_keyword;

  bool isIngame() const;
  bool isEquip() const;
  bool isUpgradeble() const;

  void SetInfo(UserBlockData* data, const BlockAbilityDataRow* selectAbility);
  // The battle's opener: no ability preview (an index of 0 to 2 selects that slot's ability).
  void SetInfo(UserBlockData* data, int32_t abilityIndex);
  void Show(Callback onComplete, float duration) override;
  void Hide(Callback onComplete, float duration) override;
  void UpdateButton();
  void UpdateSubInfo();
  void UpdateContent(const BlockAbilityDataRow* row);
  void SetContentField();
  void OnClickContentField();
  void OnClick_Info();
  void OnClick_Tap(int32_t index);
  void OnClick_Close();
  void OnClick_Use();
  void OnClick_Upgrade();

  static engine::GameObject* Build(engine::Transform* parent);

 private:
  void DespawnKeywords();
};

class PopupBlockLevelUp : public PopupBase {
 public:
  engine::Ref<engine::ui::CanvasGroup> canvasGroup;
  engine::Ref<engine::Animator> anim;
  engine::Ref<ItemBlock> itemBlock;
  engine::Ref<engine::ui::Text> txtName;
  engine::Ref<engine::ui::Image> imgStatIcon;
  engine::Ref<engine::ui::Image> imgAbilityIcon;
  engine::Ref<engine::ui::Text> txtAbility;
  engine::Ref<engine::ui::Text> txtBeforeStat;
  engine::Ref<engine::ui::Text> txtAfterStat;
  bool isAbility = false;

  void SetInfo(UserBlockData* data);
  void Show(Callback onComplete, float duration) override;
  void Hide(Callback onComplete, float duration) override;
  void OnClick_Ok();
  void Close();

  static engine::GameObject* Build(engine::Transform* parent);
};

class PopupBlockMerge : public PopupBase {
 public:
  engine::Ref<ItemBlock> itemBlockLeft;
  engine::Ref<ItemBlock> itemBlockRight;
  engine::Ref<ItemBlock> itemBlockResult;
  engine::Ref<engine::ui::Text> txtName;
  engine::Ref<engine::ui::Text> txtHp;
  engine::Ref<engine::ui::Text> txtStat;
  engine::Ref<engine::ui::CanvasGroup> canvasGroup;

  void SetInfo(BlockSystem::BlockActor* block);
  void Show(Callback completeEvent, float duration) override;
  void Hide(Callback completeEvent, float duration) override;
  void OnClick_Close();

  static engine::GameObject* Build(engine::Transform* parent);
};
