#pragma once
// Small widgets of the battle screen that the battle core drives: the info panel of a tapped board
// block with its action slots, the sell zone of a board drag, the start-next-wave button, the
// commander's skill button and the commander portrait.
#include <array>
#include <cstdint>
#include <functional>

#include "engine/anim/animator.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "game/data/enums.h"

namespace BlockSystem {
class BlockActor;
class BlockData;
}
class ActiveSkillSlot;
class BlockAbilityDataRow;
class CommanderActiveData;
class HudObject;
class ItemBlock;
class UserCommanderData;

// One action slot of the info panel: the default action's stat icon or an ability icon, with a
// radial cover showing what is left of its interval.
class ItemBlockActionInfo : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Image> imgBg;
  engine::Ref<engine::ui::Image> imgIconAbility;
  engine::Ref<engine::ui::Image> imgFill;
  engine::Ref<engine::ui::Image> imgIconDefault;

  void SetBgColor(BlockType type);
  void SetDefault(BlockStatType type);
  void SetAbility(const BlockAbilityDataRow* row);
  void SetAbilityIconSprite(const engine::Sprite& sprite);
  // Background (0, 0, 0, 0.5), no ability icon.
  void SetEmpty();
  // The cover goes to 1 - progress over the seconds (out-cubic, real time); 0 s: at once.
  void SetInterval(float progress, float seconds);

  static engine::GameObject* Build(engine::Transform* parent, const std::string& name);
};

// The panel that follows a tapped board block: level, type, HP and shield, main stat, the default
// action and up to three abilities, and the range of tiles it reaches.
class UIBlockInfo : public engine::Behaviour {
 public:
  engine::Ref<HudObject> hud;
  engine::Ref<engine::ui::Text> txtLevel;
  engine::Ref<engine::ui::Text> txtTypeName;
  engine::Ref<engine::ui::Text> txtHp;
  engine::Ref<engine::ui::Text> txtStat;
  engine::Ref<engine::ui::Image> imgStatIcon;
  engine::Ref<engine::ui::Image> imgTypeIcon;
  engine::Ref<engine::Animator> anim;
  std::array<engine::Ref<ItemBlockActionInfo>, 4> blockActionInfoList;
  engine::Ref<BlockSystem::BlockActor> targetBlock;
  engine::RoutineHandle _hide;

  // The target's block definition; none without a target.
  const BlockSystem::BlockData* data() const;

  virtual void Show(BlockSystem::BlockActor* block);
  void Init();
  void UpdateInfo();
  // Nothing while hidden or hiding.
  virtual void Hide();
  // Closes on the frame after its block died; else follows the block.
  void LateUpdate() override;

  // "Lv.{0}", the HP text and the stat text for a block (the panel's texts).
  static std::string HpText(int64_t hp, int64_t maxHp, int64_t shield);
  static std::string StatText(const BlockSystem::BlockActor* block);

  static engine::GameObject* Build(engine::Transform* parent);

 private:
  engine::Routine CoHide();
  engine::Ref<BlockSystem::BlockActor> hooked_;
};

// The sell zone that slides in while a placed block is dragged, with what selling it pays.
class UISellGroup : public engine::Behaviour {
 public:
  static constexpr engine::Vector2 rest_position{-41.0f, -97.0f};
  static constexpr engine::Vector2 open_position{-115.0f, 58.3f};
  static constexpr float contain_distance = 2.0f;

  engine::Ref<engine::ui::RectTransform> rtBody;
  engine::Ref<engine::ui::Image> imgBg;
  engine::Ref<engine::ui::Text> txtPrice;
  engine::Ref<engine::GameObject> goBlock;
  engine::Ref<ItemBlock> itemBlock;
  engine::Ref<engine::ui::RectTransform> rtSellArea;
  // Between a Show and the next Hide (the slide out may still run).
  bool isShow = false;

  // min(level x cost x 0.5 rounded up, 1000): what a drop on the zone pays before the silver bonus.
  static int32_t SellPrice(const BlockSystem::BlockActor* block);

  virtual void Show(BlockSystem::BlockActor* block);
  virtual void Hide();
  // The world point lies less than 2 units from the sell area; never while the second tutorial
  // battle is due.
  virtual bool Contain(float worldX, float worldY) const;
  virtual void Impact(BlockSystem::BlockActor* block);
  virtual void Empty();
  // The sell area's world position (through the battle camera).
  engine::Vector3 AreaWorldPosition() const;
  bool isIconShown() const;

  static engine::GameObject* Build(engine::Transform* parent);
};

// The start-next-wave button of the rest phase.
class UIWaveSkip : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::RectTransform> rtBody;
  engine::Ref<engine::ui::RectTransform> rtPivot;
  engine::Ref<engine::ui::Image> imgBg;
  engine::Ref<engine::ui::Image> imgIcon;
  engine::Ref<engine::ui::Text> txtStart;
  bool isShow = false;
  // The look of the last SetState: true when the wave can start without asking.
  bool ready = true;
  // The button's world position (the tutorial's pointer reads it).
  engine::Vector3 position{};

  virtual void Show();
  virtual void Hide();
  virtual void SetState(bool startable);
  void OnClick_Skip();

  static engine::GameObject* Build(engine::Transform* parent);
};

// The commander's active-skill button with its cooldown cover and ready pulse.
class UIItemBtnCommanderSkill : public engine::Behaviour,
                                public engine::ui::IPointerDownHandler,
                                public engine::ui::IPointerUpHandler,
                                public engine::ui::IPointerClickHandler {
 public:
  static constexpr float PRESS_SCALE = 0.85f;

  std::function<void()> onClickSkill;
  engine::Ref<engine::ui::RectTransform> rtParent;
  engine::Ref<engine::ui::RectTransform> rtPivot;
  engine::Ref<engine::ui::Image> imgIcon;
  engine::Ref<engine::ui::Image> imgFill;
  engine::Ref<engine::ui::Text> txtCount;
  engine::Ref<engine::GameObject> goCooltimeGroup;
  engine::Ref<engine::GameObject> goEnableLight;
  int32_t cachedActiveId = 0;
  bool cachedEnable = false;
  // What the button was last told: the skill, whether it can fire, the turns left, the cover's
  // fill, and how many counter changes it has seen.
  int32_t skillId = 0;
  bool interactable = false;
  int32_t remainTurn = 0;
  float fill = 0.0f;
  int32_t changes = 0;

  // The icon of the skill id, at native size.
  void SetInfo(int32_t activeSkillId);
  // The skill counter changed: ready when it reached the cooldown; remainTurn = cooldown - counter
  // and ratio = counter / cooldown.
  void OnChangeCount(bool ready, int32_t remain, float ratio);
  // The commander service's calls: the skill's icon, and a change of the skill slot's counter.
  void SetInfo(const CommanderActiveData* activeData);
  void OnChangeCount(ActiveSkillSlot* slot);
  void Toggle(bool ready);

  void OnPointerDown(engine::ui::PointerEventData& e) override;
  void OnPointerUp(engine::ui::PointerEventData& e) override;
  void OnPointerClick(engine::ui::PointerEventData& e) override;
  // A tap: runs onClickSkill.
  void OnClick();

  static engine::GameObject* Build(engine::Transform* parent);
};

// The commander portrait of the battle HUD: its body's height places the start button and the
// merge-boost icon; a tap opens the commander card.
class UICommanderInfo : public engine::Behaviour,
                        public engine::ui::IPointerDownHandler,
                        public engine::ui::IPointerUpHandler {
 public:
  engine::Ref<engine::ui::RectTransform> rtBody;
  engine::Ref<engine::GameObject> goMoney;
  engine::GameObject* goLife = nullptr;
  engine::Ref<engine::GameObject> goLootscore;
  engine::Ref<engine::ui::Image> imgCommander;
  engine::Ref<engine::ui::Image> imgEquip;
  engine::Ref<engine::GameObject> goEffect;
  engine::Ref<engine::Animator> animEffect;
  engine::RoutineHandle effect;
  // The body's anchored y (the portrait does not move).
  float bodyAnchoredY = 0.0f;
  // The commander last shown, and how many skill effects have played.
  int32_t commanderId = 0;
  int32_t effects = 0;

  void SetInfo(const UserCommanderData* data);
  void ShowEffect();
  void OnPointerDown(engine::ui::PointerEventData& e) override;
  void OnPointerUp(engine::ui::PointerEventData& e) override;

  static engine::GameObject* Build(engine::Transform* parent);

 private:
  engine::Routine CoEffect();
};
