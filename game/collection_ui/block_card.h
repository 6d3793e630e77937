#pragma once
// The block card (lobby and battle) and the block lookups it shares with its widgets and the
// level-up popup. Its widgets are in block_card_widgets.h, the level-up and merge popups in
// ceremonies.h.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/object.h"
#include "engine/sprite.h"
#include "engine/ui/graphic.h"
#include "game/data/enums.h"
#include "game/services/command_manager.h"
#include "game/ui_kit/popup_base.h"
#include "game/ui_kit/sui_loop_scroll.h"
#include "game/units/ability_bases.h"
#include "game/ui_kit/build_once.h"

class BlockAbilityDataRow;
class BlockLevelDataRow;
class ItemBlock;
class KeywordBehavior;
class KeywordProcessor;
class SimplePanel;
class UIItemAbilityIcon;
class UIItemButton;
class UIItemRange;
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
// The ability row of a block's slot; null outside its ability list.
const BlockAbilityDataRow* AbilityRow(const UserBlockData* data, int32_t slot);
// The icon of a block's ability slot; empty without a definition.
engine::Sprite AbilityIcon(const UserBlockData* data, int32_t slot);
}  // namespace collectionui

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

  // The card's frame; its widgets come at the first SetInfo or Show (BuildContent).
  static engine::GameObject* Build(engine::Transform* parent);
  // The widgets under the frame's body; once.
  void BuildContent() { content_.Build(gameObject(), [this] { MakeContent(); }); }

 private:
  void DespawnKeywords();
  void MakeContent();
  uibuild::ContentOnce content_;
};
