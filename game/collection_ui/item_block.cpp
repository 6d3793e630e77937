/*
 * Builds a block card and fills it from a block id and level. Set splits the level into a tier,
 * which picks the sprites, and a number of unit figures to show, then spreads those figures over
 * the tile. Build fills the two unit lists that Set walks by a common index.
 */
#include "game/collection_ui/item_block.h"

#include <algorithm>

#include "engine/log.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/framework/assets.h"
#include "game/framework/my_util.h"
#include "game/ui_kit/ui_build.h"
#include "game/units/block_actor.h"
#include "game/units/block_manager.h"

// A null block leaves the card showing what it had before.
void ItemBlock::Set(const BlockSystem::BlockActor* block) {
  if (!block) {
    engine::Debug::LogWarning("ItemBlock.Set null block");
    return;
  }
  Set(block->ID(), block->Level());
}

void ItemBlock::Set(int32_t id, int32_t level) {
  level = std::clamp(level, 1, kMaxLevel);
  // With a unit of 3, level 5 gives tier 1 and 2 figures, level 6 gives tier 1 and remainder 0,
  // which shows them all, and level 7 starts tier 2 with 1 figure. A unit of 0 would divide by
  // zero, so it falls back to tier 0 and the plain level.
  const int32_t u = ConfigData::blockTierUnit;
  const int32_t tier = u == 0 ? 0 : (level - 1) / u;
  const int32_t shown = u == 0 ? level : level % u;
  std::vector<engine::ui::RectTransform*> active;
  for (size_t i = 0; i < imgUnitList.size(); ++i) {
    engine::ui::Image* img = imgUnitList[i].Get();
    if (!img) continue;
    img->SetSprite(Assets::GetBlockUnitSprite(id, tier));
    img->SetNativeSize();
    const bool on = shown == 0 || static_cast<int32_t>(i) < shown;
    img->gameObject()->SetActive(on);
    if (img->sprite()) MyUtill::SetPivot(img);
    // Hidden figures are left out, so the spacing depends only on those shown.
    if (on && i < rtUnitList.size() && rtUnitList[i]) active.push_back(rtUnitList[i].Get());
  }
  if (engine::ui::Image* tile = imgBlock.Get()) {
    const BlockInfoDataTable* table = DataManager::blockInfoData();
    const BlockInfoDataRow* row = table ? table->Get(id) : nullptr;
    tile->SetSprite(Assets::GetBlockTileSprite(row ? row->blockType : BlockType::None, tier));
    tile->SetNativeSize();
    if (tile->sprite()) MyUtill::SetPivot(tile);
  }
  BlockManager::UnitPosSorting(active, {0, 0}, 25, static_cast<int32_t>(active.size()));
}

void ItemBlock::SetMaterial(engine::MaterialPtr mat, bool isAll) {
  if (imgBlock) imgBlock->SetMaterial(mat);
  if (!isAll) return;
  for (auto& img : imgUnitList)
    if (img) img->SetMaterial(mat);
}

// The tile supplies the colour, so without it the units stay unchanged even with isAll.
void ItemBlock::SetAlpha(float alpha, bool isAll) {
  if (!imgBlock) return;
  engine::Color c = imgBlock->color();
  c.a = alpha;
  imgBlock->SetColor(c);
  if (!isAll) return;
  for (auto& img : imgUnitList)
    if (img) img->SetColor(c);
}

engine::GameObject* ItemBlock::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Node("ItemBlock", parent, {120, 120});
  auto* card = root->AddComponent<ItemBlock>();
  engine::GameObject* tile = uibuild::Node("imgBlock", root->transform(), {100, 100});
  card->imgBlock = uibuild::AddImage(tile);
  for (int32_t i = 0; i < ConfigData::blockTierUnit; ++i) {
    // Parented to the tile, so the figures move and scale with it.
    engine::GameObject* unit = uibuild::Node("imgUnit" + std::to_string(i), tile->transform(), {50, 50});
    card->imgUnitList.push_back(uibuild::AddImage(unit));
    card->rtUnitList.push_back(uibuild::RectOf(unit));
  }
  return root;
}
