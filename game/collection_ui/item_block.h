#pragma once
// A block card icon: the base tile of the block's type and tier with its unit figures laid out
// on it (level 1 to 10; tier = (level - 1) / 3, level mod 3 units, all of them when 0).
#include <vector>

#include "engine/object.h"
#include "engine/sprite.h"
#include "engine/ui/graphic.h"

namespace BlockSystem {
class BlockActor;
}

class ItemBlock : public engine::Behaviour {
 public:
  static constexpr const char* kTemplatePath = "UI/Common/ItemBlock";
  static constexpr int32_t kMaxLevel = 10;

  engine::Ref<engine::ui::Image> imgBlock;
  std::vector<engine::Ref<engine::ui::Image>> imgUnitList;
  std::vector<engine::Ref<engine::ui::RectTransform>> rtUnitList;

  // The block's table id at its merge level.
  void Set(const BlockSystem::BlockActor* block);
  void Set(int32_t id, int32_t level);
  // Material on the base tile (null: normal); with isAll on every unit figure too.
  void SetMaterial(engine::MaterialPtr mat, bool isAll);
  // The base tile keeps its colour with this alpha; with isAll every unit takes that colour.
  void SetAlpha(float alpha, bool isAll);

  static engine::GameObject* Build(engine::Transform* parent);
};
