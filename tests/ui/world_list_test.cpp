/*
 * Checks the query that lists sprite renderers in the world: which objects appear, in what order,
 * and with what placement. The test builds a small scene of shown, hidden and empty pictures, then
 * compares the listed paths with and without the hidden ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/sprite_renderer.h"
#include "engine/ui/ui_query.h"
#include "support/engine_fixture.h"

using namespace engine;
using engine::ui::UiQuery;
using engine::ui::WorldObject;

namespace {

class WorldListTest : public EngineTest {
 protected:
  // The position is local to the parent, and a null parent puts the object at the top level. An
  // empty sprite name leaves the renderer without a sprite.
  static SpriteRenderer* Picture(const std::string& name, Transform* parent, Vector3 at, const std::string& sprite,
                                 int32_t order = 0) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(at);
    auto* sr = go->AddComponent<SpriteRenderer>();
    if (!sprite.empty()) sr->SetSprite(Sprite::Make(sprite));
    sr->SetSortingOrder(order);
    return sr;
  }
  static std::vector<std::string> Paths(const std::vector<WorldObject>& list) {
    std::vector<std::string> out;
    for (const auto& w : list) out.push_back(w.path);
    return out;
  }
};

TEST_F(WorldListTest, ListsPicturesInDrawingOrderWithWorldPlacement) {
  GameObject* board = GameObject::Create("Board");
  board->transform()->SetLocalPosition({10, 20, 0});
  board->transform()->SetLocalScale({2, 2, 1});
  Picture("Tile_0_0", board->transform(), {0, 0, 0}, "Ingame/Tile/tile_grass");
  SpriteRenderer* block = Picture("Block", board->transform(), {1, 3, 0}, "Unit/unit_01", 5);
  block->SetColor(Color{1, 0, 0, 0.5f});
  block->SetSortingLayerName("Unit");
  Picture("Tile_0_1", board->transform(), {0, 1, 0}, "Ingame/Tile/tile_grass");
  // Ghost has only its renderer disabled, while Off is a whole inactive object. Both count as
  // hidden.
  SpriteRenderer* hiddenRenderer = Picture("Ghost", board->transform(), {2, 2, 0}, "Unit/unit_02");
  hiddenRenderer->SetEnabled(false);
  GameObject* off = Picture("Off", nullptr, {0, 0, 0}, "Fx/fx_hit")->gameObject();
  off->SetActive(false);
  Picture("Empty", nullptr, {0, 0, 0}, "");
  GameObject::Create("Manager");  // no picture: not listed

  auto shown = UiQuery::ListWorld();
  // Block was created before Tile_0_1 but comes last because of its sorting layer and order. Empty
  // has no sprite and is still listed.
  EXPECT_EQ(Paths(shown), (std::vector<std::string>{"Board/Tile_0_0", "Board/Tile_0_1", "Empty", "Board/Block"}));
  const WorldObject& b = shown.back();
  EXPECT_EQ(b.name, "Block");
  EXPECT_EQ(b.sprite, "Unit/unit_01");
  // The board's scale applies before its offset: 10 + 2 x 1 = 12, and 20 + 2 x 3 = 26 for y.
  EXPECT_FLOAT_EQ(b.position.x, 12.0f);
  EXPECT_FLOAT_EQ(b.position.y, 26.0f);
  EXPECT_FLOAT_EQ(b.scale.x, 2.0f);
  EXPECT_FLOAT_EQ(b.color.a, 0.5f);
  EXPECT_EQ(b.sortingLayer, "Unit");
  EXPECT_EQ(b.sortingOrder, 5);
  EXPECT_TRUE(b.active);
  EXPECT_EQ(shown[2].sprite, "");

  // Passing true adds the hidden pictures at their place in the drawing order, marked as not
  // active.
  auto all = UiQuery::ListWorld(true);
  EXPECT_EQ(Paths(all), (std::vector<std::string>{"Board/Tile_0_0", "Board/Tile_0_1", "Board/Ghost", "Off", "Empty",
                                                  "Board/Block"}));
  EXPECT_FALSE(all[2].active);
  EXPECT_FALSE(all[3].active);

  // Objects being destroyed are gone from the list at once.
  Object::Destroy(block->gameObject());
  // No frame runs after Destroy, yet the four shown pictures are already three.
  EXPECT_EQ(UiQuery::ListWorld().size(), 3u);
}

}  // namespace
