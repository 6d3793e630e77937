/*
 * Declares small display components that hold references to their child images and texts plus
 * borrowed pointers to data rows. The static Build functions create a widget and fill its
 * references, after which a setter such as SetRange, SetAbility or DisplayItem shows data in it.
 * Clicks leave through static callbacks, so one handler serves all instances of a class.
 */
#pragma once
// The widgets of the block card: the 7 x 9 range grid, an ability slot, a row of the level table
// and an ability line.
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "engine/object.h"
#include "engine/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/data/enums.h"
#include "game/ui_kit/sui_loop_scroll.h"

class BlockAbilityDataRow;
class BlockLevelDataRow;
class UserBlockData;

// Shows which tiles around a block are covered. Changing the shape replaces the active set and
// repaints, so shapes do not add up.
class UIItemRange : public engine::Behaviour {
 public:
  static constexpr int32_t COLUMN_COUNT = 7;
  static constexpr int32_t ROW_COUNT = 9;
  // Must equal CENTER_INDEX_Y * COLUMN_COUNT + CENTER_INDEX_X, here 5 * 7 + 3; change them
  // together.
  static constexpr int32_t CENTER_INDEX = 38;
  static constexpr int32_t CENTER_INDEX_X = 3;
  static constexpr int32_t CENTER_INDEX_Y = 5;

  std::vector<engine::Ref<engine::ui::Image>> rangeTileList;
  engine::Sprite sprEmpty;
  engine::Sprite sprFill;
  engine::Sprite sprCenter;
  // May include the centre index, which is drawn with its own sprite regardless.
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
  // Does no bounds check, so x and y must lie on the grid: (7, 0) gives index 7, which belongs to
  // tile (0, 1).
  bool IsActive(int32_t x, int32_t y) const { return activeSet.count(y * COLUMN_COUNT + x) > 0; }

  static engine::GameObject* Build(engine::Transform* parent);

 private:
  void Add(int32_t x, int32_t y);
  bool mInit = false;
};

// One ability slot of a block, open or locked by the block's current level.
class UIItemAbilityIcon : public engine::Behaviour {
 public:
  // Receives the ability row only, not the slot that was tapped; it may be left empty.
  static inline std::function<void(const BlockAbilityDataRow*)> onClockAbility;

  engine::Ref<engine::ui::RectTransform> rtBody;
  engine::Ref<engine::ui::Image> imgBg;
  engine::Ref<engine::ui::Image> imgAbilityIcon;
  engine::Ref<engine::GameObject> goIconLock;
  engine::Ref<engine::ui::Text> txtUnlockLevel;
  int32_t index = 0;
  // Not owned: the block must outlive its use here, as isUnlock reads its level data on each call.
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
  // Borrowed from the level table, so the item must not outlive the loaded rows.
  const BlockLevelDataRow* row = nullptr;
};

// The scroll list hands over items through the ScrollItem overload, which unwraps the row and
// passes it to the other one.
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
  // Called with cachedData as it stands, so the handler must accept null if a line can be clicked
  // before it has a row.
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
