// The world: sprite renderers through the main camera, its position (shake) and size.
#include "engine/anim/sprite_renderer.h"
#include "engine/camera.h"
#include "window/window_fixture.h"

namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;
namespace win = engine::window;

class WorldTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    canvas->gameObject()->SetActive(false);  // the world alone
    engine::GameObject* go = engine::GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    go->transform()->SetPosition({0, 0, -10});
    cam = go->AddComponent<engine::Camera>();
    cam->SetOrthographicSize(6.4f);  // 100 pixels a unit on a 1280-pixel screen
    cam->SetBackgroundColor(Color(0, 0, 0));
  }
  // A one-unit square sprite (100 x 100 pixels at 100 per unit) with a plain key.
  engine::SpriteRenderer* Unit(const std::string& key, Vector3 pos, Color color = Color::white()) {
    engine::GameObject* go = engine::GameObject::Create(key);
    go->transform()->SetPosition(pos);
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->SetSprite(engine::Sprite::Make(key));
    r->SetColor(color);
    return r;
  }
  engine::Camera* cam = nullptr;
};

TEST_F(WorldTest, TheCameraMapsWorldUnitsToThePixelsItShows) {
  EXPECT_NEAR(cam->unitsPerPixel(), 0.01f, 1e-6f);
  const Vector3 s = cam->WorldToScreenPoint({1, 2, 0});
  EXPECT_NEAR(s.x, 460, 1e-3);
  EXPECT_NEAR(s.y, 840, 1e-3);
  EXPECT_NEAR(s.z, 10, 1e-4);
  const Vector3 w = cam->ScreenToWorldPoint({460, 840, 10});
  EXPECT_NEAR(w.x, 1, 1e-4);
  EXPECT_NEAR(w.y, 2, 1e-4);
  EXPECT_NEAR(w.z, 0, 1e-4);
  const Vector3 v = cam->WorldToViewportPoint({0, 0, 0});
  EXPECT_NEAR(v.x, 0.5, 1e-5);
  EXPECT_NEAR(v.y, 0.5, 1e-5);
  cam->SetOrthographicSize(-3);  // a size at or below zero is held at a small positive one
  EXPECT_GT(cam->orthographicSize(), 0.0f);
}

TEST_F(WorldTest, MainIsTheTaggedCameraElseTheFirstEnabled) {
  engine::GameObject* other = engine::GameObject::Create("Other");
  auto* second = other->AddComponent<engine::Camera>();
  EXPECT_EQ(engine::Camera::main(), cam);
  cam->SetEnabled(false);
  EXPECT_EQ(engine::Camera::main(), second);
  second->gameObject()->SetActive(false);
  EXPECT_EQ(engine::Camera::main(), nullptr);
}

TEST_F(WorldTest, SpritesShowWhereTheCameraSeesThem) {
  auto* r = Unit("Test/unmapped_unit", {1, 2, 0}, Color(1, 1, 1));
  Render();
  const auto want = Expect(win::PlaceholderColor("Test/unmapped_unit"));
  EXPECT_TRUE(Near(At(460, 880), want));  // above the label in its middle
  EXPECT_TRUE(Near(At(460, 910), {0, 0, 0, 255}));  // past its top edge
  EXPECT_TRUE(Near(At(360, 640), {0, 0, 0, 255}));  // the camera's background
  EXPECT_EQ(window->stats().sprites, 1);

  // A shake moves the camera, and the sprite the other way.
  cam->transform()->SetPosition({0.5f, 0, -10});
  Render();
  EXPECT_TRUE(Near(At(410, 880), want));
  EXPECT_TRUE(Near(At(460 + 45, 880), {0, 0, 0, 255}));

  // A larger size shows more of the world: the sprite is half as big.
  cam->transform()->SetPosition({0, 0, -10});
  cam->SetOrthographicSize(12.8f);
  Render();
  EXPECT_TRUE(Near(At(410, 760), want));  // (1, 2) is now at (410, 740); the square spans 25 pixels each way
  EXPECT_TRUE(Near(At(410, 740 + 30), {0, 0, 0, 255}));

  // Tint, switched off, and no sprite.
  r->SetColor(Color(0, 0, 0, 0));
  Render();
  EXPECT_TRUE(Near(At(410, 760), {0, 0, 0, 255}));
  r->SetColor(Color::white());
  r->SetEnabled(false);
  Render();
  EXPECT_EQ(window->stats().sprites, 0);
  r->SetEnabled(true);
  r->SetSprite(nullptr);
  Render();
  EXPECT_EQ(window->stats().sprites, 0);
}

TEST_F(WorldTest, SortingLayerThenOrderThenNearnessDecidesWhatIsOnTop) {
  engine::SortingLayers::SetOrder({"Back", "Default", "Front"});
  struct Case {
    const char* name;
    std::string layerA;
    int orderA;
    float zA;
    std::string layerB;
    int orderB;
    float zB;
    bool aOnTop;
  };
  for (const Case& c : std::vector<Case>{
           {"order", "Default", 2, 0, "Default", 1, 0, true},
           {"order beats nearness", "Default", 0, 5, "Default", 1, -5, false},
           {"nearer on a tie", "Default", 0, -1, "Default", 0, 1, true},
           {"layer beats order", "Front", -5, 0, "Default", 9, 0, true},
           {"unknown layer is Default", "Nowhere", 1, 0, "Back", 5, 0, true},
       }) {
    auto* a = Unit("KeyA", {0, 0, c.zA});
    auto* b = Unit("KeyB", {0, 0, c.zB});
    a->SetSortingLayerName(c.layerA);
    a->SetSortingOrder(c.orderA);
    b->SetSortingLayerName(c.layerB);
    b->SetSortingOrder(c.orderB);
    Render();
    const auto top = Expect(win::PlaceholderColor(c.aOnTop ? "KeyA" : "KeyB"));
    EXPECT_TRUE(Near(At(360, 680), top)) << c.name;
    engine::Object::DestroyImmediate(a->gameObject());
    engine::Object::DestroyImmediate(b->gameObject());
  }
}

TEST_F(WorldTest, WithoutACameraOnlyTheCanvasesShow) {
  Unit("Key", {0, 0, 0});
  engine::Object::DestroyImmediate(cam->gameObject());
  canvas->gameObject()->SetActive(true);
  ImageBox("Box", root(), {200, 0}, {100, 100})->SetColor(Color(0, 1, 0));
  Render();
  EXPECT_TRUE(Near(At(360, 680), {0, 0, 0, 255}));
  EXPECT_TRUE(Near(At(560, 640), {0, 255, 0, 255}));
}

}  // namespace
