#pragma once
// The collection screens' popups the battle opens: the artifact found on a tile (its OK takes the
// artifact through the battle's offers), the artifact cell of the battle's artifact lists, and the
// read-only block card, merge preview and commander card. The block and commander cards show the
// card's head (name, level, stats) and close through the battle screen; the collection screens'
// own work completes their lobby pages.
#include <cstdint>
#include <string>

#include "engine/anim/animator.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/ui_kit/popup_base.h"
#include "game/ui_kit/sui_loop_scroll.h"
#include "game/collection_ui/block_card.h"
#include "game/collection_ui/commander_card.h"

namespace BlockSystem {
class BlockActor;
}
class ArtifactDataRow;
class ItemBlock;
class KeywordProcessor;
class TileBase;
class TileEventDataRow;
class UserBlockData;
class UserCommanderData;

class PopupArtifact : public PopupBase {
 public:
  engine::Ref<engine::ui::RectTransform> rtArtifact;
  engine::Ref<engine::ui::Image> imgArtifact;
  engine::Ref<engine::ui::Image> imgEffectIcon;
  engine::Ref<engine::ui::Image> imgEffectShadow;
  engine::Ref<engine::ui::Text> txtDesc;
  engine::Ref<engine::ui::Text> txtName;
  engine::Ref<engine::ui::Text> txtRewardCurrency;
  engine::Ref<KeywordProcessor> effect;
  engine::Ref<engine::GameObject> goBody;
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::ui::CanvasGroup> canvasGroup;
  const ArtifactDataRow* cachedArtifactData = nullptr;
  engine::RoutineHandle process;

  void SetInfo(TileBase* tile, const TileEventDataRow* row);
  void SetInfo(TileBase* tile, const ArtifactDataRow* row);
  void SetInfo(engine::Vector3 position, const ArtifactDataRow* row);
  void Show(Callback completeEvent, float duration) override;
  void Hide(Callback completeEvent, float duration) override;
  void OnClick_Ok();
  void CloseAction();

  static engine::GameObject* Build(engine::Transform* parent);

 private:
  engine::Routine CoShow();
  engine::Routine CoHide();
};

// One artifact held in the run, as a list item.
class ArtifactCellData : public ISUIScrollData {
 public:
  explicit ArtifactCellData(int32_t artifactId) : id(artifactId) {}
  int32_t id = 0;
};

// An artifact icon with its stack ("x{0}").
class CellArtifact : public engine::Behaviour, public ISUIScrollItem {
 public:
  static constexpr const char* kTemplatePath = "UI/Cell/CellArtifact";
  engine::Ref<engine::ui::Image> imgIcon;
  engine::Ref<engine::ui::Text> stack;
  int32_t shownId = 0;

  void DisplayItem(const ScrollItem& data) override;
  void DisplayItem(int32_t artifactId);

  static engine::GameObject* Build(engine::Transform* parent);
};
