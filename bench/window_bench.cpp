// Drawing cost of a busy battle frame in the window: a 5 x 9 board of sprites with projectiles on
// top, and a screen of 120 images and 40 texts (Chinese and rich text), offscreen. The sprites and
// icons are placeholders, or (WithPictures) the game's own pictures drawn scaled and tinted. The
// frame budget at 60 frames a second is 16.7 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "engine/anim/sprite_renderer.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/window/window.h"

namespace {

using namespace engine;
using namespace engine::ui;

// Sprite keys: placeholders, or keys with a picture among the built resources.
std::string TileKey(bool pictures, int i) {
  // Called with row + col, so tiles that share an edge get different keys: a checkerboard of two
  // pictures, or diagonal stripes of three placeholders.
  return pictures ? "Tile/tile_bg1_ground_0" + std::to_string(i % 2) : "Tile/tile_" + std::to_string(i % 3);
}
std::string UnitKey(bool pictures, int i) {
  static const char* kUnits[] = {"cha_acrobat_00", "cha_acrobat_01", "cha_aide_00", "cha_alchemist_00"};
  // There are four keys for five columns, so column 4 repeats the key of column 0.
  return pictures ? std::string("Block/Unit/") + kUnits[i % 4] : "Block/Unit/cha_bow_0" + std::to_string(i % 4);
}
std::string IconKey(bool pictures, int i) {
  // BuildScene asks only for odd i below 120: the pictures then share five keys, while the
  // placeholders get 60 different ones.
  return pictures ? "UI/Icon/ui_icon_ES_abilty_" + std::to_string(1 + i % 5) : "UI/Icon/ui_icon_" + std::to_string(i);
}

// Builds the same layout for both benchmarks; the flag changes only the sprite keys, so their
// times can be compared.
void BuildScene(bool pictures) {
  GameObject* camGo = GameObject::Create("Main Camera");
  camGo->SetTag("MainCamera");
  camGo->transform()->SetPosition({0, 0, -10});
  camGo->AddComponent<Camera>()->SetOrthographicSize(6.5f);
  for (int row = 0; row < 9; ++row)
    for (int col = 0; col < 5; ++col) {
      GameObject* tile = GameObject::Create("Tile");
      // Subtracting 2 and 4 centres the board on the origin, x from -2 to 2 and y from -4 to 4.
      // Tiles lie at z 1, units at 0 and shots at -1, nearest to the camera at -10.
      tile->transform()->SetPosition({col - 2.0f, row - 4.0f, 1});
      tile->AddComponent<SpriteRenderer>()->SetSprite(Sprite::Make(TileKey(pictures, row + col)));
      GameObject* unit = GameObject::Create("Unit");
      unit->transform()->SetPosition({col - 2.0f, row - 4.0f, 0});
      auto* r = unit->AddComponent<SpriteRenderer>();
      r->SetSprite(Sprite::Make(UnitKey(pictures, col), {80, 80}));
      r->SetSortingOrder(row);
    }
  for (int i = 0; i < 30; ++i) {
    GameObject* shot = GameObject::Create("Shot");
    // As 5 and 9 share no factor, the column and row pair repeats only after 45 shots, so these 30
    // all stand at different places. The turn of 12 degrees per shot gives each its own angle too.
    shot->transform()->SetPosition({(i % 5) - 2.0f, (i % 9) - 4.0f + 0.5f, -1});
    shot->transform()->SetEulerAngles({0, 0, static_cast<float>(i * 12)});
    shot->AddComponent<SpriteRenderer>()->SetSprite(Sprite::Make("Projectile/arrow", {30, 10}));
  }
  Canvas* canvas = CreateCanvas("Canvas");
  for (int i = 0; i < 120; ++i) {
    auto* rt = static_cast<RectTransform*>(CreateUIObject("Img", canvas->transform())->transform());
    rt->SetSizeDelta({110, 60});
    // Six columns and twenty rows: x runs from -290 to 285 and y from -600 to 578, with gaps of 5
    // and 2 between images.
    rt->SetAnchoredPosition({static_cast<float>((i % 6) * 115 - 290), static_cast<float>((i / 6) * 62 - 600)});
    auto* img = rt->gameObject()->AddComponent<Image>();
    // Even images get no sprite, so half of the 120 are drawn without one.
    if (i % 2) img->SetSprite(Sprite::Make(IconKey(pictures, i)));
    img->SetColor(Color(1, 1, 1, 0.8f));
  }
  for (int i = 0; i < 40; ++i) {
    auto* rt = static_cast<RectTransform*>(CreateUIObject("Txt", canvas->transform())->transform());
    rt->SetSizeDelta({340, 40});
    // Texts in one column are 60 apart and 40 high, so they do not overlap each other.
    rt->SetAnchoredPosition({static_cast<float>((i % 2) * 350 - 175), static_cast<float>(i * 30 - 600)});
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->SetFontSize(24);
    t->SetText(i % 2 ? "没有空余的领地可以放置单位 " + std::to_string(i) : "<color=#ffd700>Lv " + std::to_string(i) + "</color> MAX");
  }
}

void RenderFrames(benchmark::State& state, bool pictures) {
  Engine::ResetAll();
  Debug::SetSinkNone();
  const std::string root = Resources::root();
  if (pictures) Resources::SetRoot(BLOCKHOLD_RESOURCE_DIR);
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // SDL reads SDL_VIDEODRIVER when its video starts, so the variable has to be set before the
  // window is opened.
  auto window = window::Window::Open(window::WindowOptions{});
  if (!window) {
    state.SkipWithError("no window");
    return;
  }
  BuildScene(pictures);
  Engine::StepFrames(1);
  // One step and one render happen before the timed loop, so the work of the first draw stays out
  // of the result. The picture count below is read only after this draw.
  window->Render();
  // Without this check a missing resource folder would give a time for a scene without its
  // pictures under the name of the picture benchmark.
  if (pictures && window->art().pictureCount() == 0) {
    state.SkipWithError("no pictures under " BLOCKHOLD_RESOURCE_DIR);
    Resources::SetRoot(root);
    return;
  }
  for (auto _ : state) {
    // The engine is not stepped inside the loop, so the scene stands still and the time is that of
    // drawing alone.
    window->Render();
    benchmark::ClobberMemory();
  }
  window.reset();
  Engine::ResetAll();
  Resources::SetRoot(root);
}

void BM_WindowFrame(benchmark::State& state) { RenderFrames(state, false); }
BENCHMARK(BM_WindowFrame)->Unit(benchmark::kMillisecond);

void BM_WindowFrameWithPictures(benchmark::State& state) { RenderFrames(state, true); }
BENCHMARK(BM_WindowFrameWithPictures)->Unit(benchmark::kMillisecond);

}  // namespace
