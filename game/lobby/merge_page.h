#pragma once
// A stand-alone merge board: a growing grid of tiles and levelled items bought onto free tiles,
// with a stretchy drag on items. Its start data is the definition "PlayerMergeData"; changes live
// in memory for the run and nothing else reads them.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/action.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/template.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/data/definition.h"

namespace Merge {

// At most this many tiles; a board beyond it would only make objects nobody can see.
inline constexpr int32_t kMaxTiles = 64;

struct MergeItemDataType {
  int32_t level = 1;
  int32_t pos = 0;
  template <class V>
  void Fields(V& v) {
    v("level", level);
    v("pos", pos);
  }
};

}  // namespace Merge

// The shipped start data.
class PlayerMergeDataType : public defs::Definition {
 public:
  static constexpr const char* kId = "PlayerMergeData";
  int32_t CurrentTileNums = 0;
  int32_t CurrentBuyLevel = 1;
  std::vector<Merge::MergeItemDataType> itemList;
  template <class V>
  void Fields(V& v) {
    Definition::Fields(v);
    v("CurrentTileNums", CurrentTileNums);
    v("CurrentBuyLevel", CurrentBuyLevel);
    v("itemList", itemList);
  }
  std::string Validate() const override;
};

namespace Merge {

using ItemPtr = std::shared_ptr<MergeItemDataType>;

// The run's copy of the board data.
struct PlayerMergeData {
  int32_t CurrentTileNums = 0;
  int32_t CurrentBuyLevel = 1;
  std::vector<ItemPtr> itemList;
  void ClearData() {
    CurrentTileNums = 0;
    itemList.clear();
  }
};

class MergeManager {
 public:
  static MergeManager& Instance();
  // The board data, loaded from the definition on first use and whenever it was dropped.
  PlayerMergeData& Data();
  engine::Action<> OnAddTilesNum;

  int32_t GetTilesNum();
  void AddTilesNum();
  ItemPtr AddItem(int32_t position, int32_t level);
  void DeleteItem(const ItemPtr& item);
  void DeleteItem(int32_t position);
  bool Merge(const ItemPtr& src, const ItemPtr& dst);
  bool MovePos(const ItemPtr& item, int32_t position);
  ItemPtr Find(int32_t position);

  // Drops the run's data and the subscribers (tests).
  static void Reset();

 private:
  bool Holds(const ItemPtr& item);
  std::unique_ptr<PlayerMergeData> data_;
};

class MergeUIItemBase;

class MergeTileBase : public engine::Behaviour {
 public:
  int32_t position = 0;
  engine::Ref<MergeUIItemBase> attachItem;
  bool isFree() const { return !attachItem; }
};

class MergeUIItemBase : public engine::Behaviour {
 public:
  static constexpr float SQUE_WIDTH = 1.7f;
  static constexpr float SQUE_HEIGHT = 0.6f;
  static constexpr float SQUE_MOVE = -0.5f;

  engine::Ref<engine::ui::RectTransform> trnSqueezePivot;
  engine::Ref<engine::ui::RectTransform> trnSpritePivot;
  std::vector<engine::Color> levelColors;
  engine::Ref<engine::ui::Image> bg;
  engine::Ref<engine::ui::Text> level;
  ItemPtr itemData;

  void SetContent(const ItemPtr& item, MergeTileBase* tile);
  void StartDrag();
  void StopDrag();
  void InitState();
  // The entry of levelColors an item level takes; -1 when there are no colours.
  static int32_t ColorIndex(int32_t itemLevel, size_t colorCount);
  // The signed angle in degrees from `from` to `to` (0 for equal or opposite directions; negative
  // for a clockwise turn).
  static float AngleGap(engine::Vector2 from, engine::Vector2 to);

 private:
  engine::Routine CoDrag();
  void Impact();
  engine::RoutineHandle drag_;
};

class MergePage : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::RectTransform> tileListRectTransform;
  engine::Ref<engine::ui::RectTransform> itemsRectTransform;
  engine::Template tilePrototype;
  engine::Template itemPrototype;
  float tileSpace = 12;
  std::vector<engine::Ref<MergeTileBase>> tileList;
  std::vector<engine::Ref<MergeUIItemBase>> itemList;
  float prototypeWidth = 120;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void InitTiles();
  void InitUIItems();
  void UpdateTiles();
  void TryBuyClick();
  MergeUIItemBase* CreateUIItem(const ItemPtr& item);
  void ForceUpdate();
  MergeUIItemBase* SelectItem() { return nullptr; }
  void Debug_AddTilesNum();
  void Debug_ClearTilesNum();
  void Debug_DeleteItem();

  // The tile centres of a board of n tiles, in position order, relative to the board's centre.
  static std::vector<engine::Vector2> Layout(int32_t n, float step);
  // The number of columns for n tiles.
  static int32_t Columns(int32_t n);

  // The page as an overlay under `parent`, hidden; its close button hides it again.
  static MergePage* Build(engine::Transform* parent);

 private:
  engine::Routine CoStart();
};

}  // namespace Merge
