#pragma once
// The buy strip: one button per deck slot showing the block it buys, the level a block bought now
// gets and its price in run silver. A tap buys onto a random free owned tile; a hold of 1 s opens
// the block's card; dragging out of the strip picks up a figure that follows the finger in slow
// motion and buys (or buys and merges) where it is dropped; dragging back in cancels.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace Quillmarsh::Ovenrow::Libraries::AssetLoader {
class ExtraPivotSpriteList;
}
class ItemBlock;
class UserBlockData;

class UIBuyBlock : public engine::Behaviour,
                   public engine::ui::IPointerDownHandler,
                   public engine::ui::IPointerUpHandler {
 public:
  static constexpr float hold_seconds = 1.0f;

  engine::Ref<engine::ui::RectTransform> rtBody;
  std::vector<engine::Ref<engine::ui::Image>> imgIconList;
  std::vector<engine::Vector2> anchoredPositionList;
  std::vector<engine::Ref<engine::GameObject>> goUnitList;
  engine::Ref<engine::ui::Image> imgBg;
  engine::Ref<engine::ui::Text> txtPrice;
  engine::Ref<engine::ui::Text> txtLevel;
  engine::Ref<engine::GameObject> goDim;
  std::shared_ptr<Quillmarsh::Ovenrow::Libraries::AssetLoader::ExtraPivotSpriteList> pivotList;
  UserBlockData* cachedData = nullptr;
  bool buttonDown = false;
  bool buttonExit = false;
  int32_t price = -1;
  engine::RoutineHandle infoProcess;

  // GameManager::blockBonusLevel: the level of newly bought blocks.
  static int32_t bonusLevel();
  // bonusLevel, plus 1 while a bless charge is pending.
  static int32_t BuyLevel();

  void Awake() override;
  void SetInfo(UserBlockData* data);
  void OnPress();
  void OnRelease(engine::Vector2 screenPoint);
  void ExitCallback();
  void EnterCallback();
  void CancelDrag();
  void Impact();
  void ImpactBig();
  void StartInfoProcess();
  void StopInfoProcess();

  void OnPointerDown(engine::ui::PointerEventData& e) override;
  void OnPointerUp(engine::ui::PointerEventData& e) override;

  static engine::GameObject* Build(engine::Transform* parent, const std::string& name);

 private:
  engine::Routine CoInfoProcess();
  // The buy-and-merge drop: pays, spends a pending bless charge and levels the block up.
  void MergeBuy(class TileBase* tile);
};

// The strip's area: the pressed button hears the finger leave and come back through it.
class UIBuyBlockGroup : public engine::Behaviour,
                        public engine::ui::IPointerEnterHandler,
                        public engine::ui::IPointerExitHandler {
 public:
  static inline std::function<void()> OnPointerEnterCallback;
  static inline std::function<void()> OnPointerExitCallback;

  void Awake() override;
  // The callbacks of the strip's buttons go with the strip.
  void OnDestroy() override;
  void OnPointerEnter(engine::ui::PointerEventData& e) override;
  void OnPointerExit(engine::ui::PointerEventData& e) override;
};

// The figure that follows the finger while a strip button is dragged.
class ItemDragBlock : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> rtCursor;
  engine::Ref<ItemBlock> itemBlock;
  bool isOn = false;
  engine::RoutineHandle _process;

  // Slow motion, the merge highlight for (id, level), the figure shown and following.
  void StartDrag(int32_t blockId, int32_t level);
  // Back to normal speed, no highlight, the figure hidden.
  void StopDrag();
  // Alpha 1 over owned land, else 0.5.
  void CheckState(engine::Vector2 worldPoint);
  bool isDragging() const { return static_cast<bool>(_process); }

  static engine::GameObject* Build(engine::Transform* parent);

 private:
  engine::Routine CoFollow();
};
