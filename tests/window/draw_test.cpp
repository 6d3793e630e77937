// The frame: images, canvases, masks, fills and pictures as the window draws them.
#include <cmath>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/ui/mask.h"
#include "window/window_fixture.h"

namespace {

using engine::Color;
using engine::Vector2;
namespace ui = engine::ui;
namespace win = engine::window;

// The centre of a box placed by ImageBox at pos (the canvas centre is 360, 640).
Vector2 C(Vector2 pos) { return {360 + pos.x, 640 + pos.y}; }

// Source-over with straight, not premultiplied, alpha, and an opaque result because the frame
// behind is opaque. Blue at alpha 0.5 over red gives (0.5, 0, 0.5, 1).
Color Blend(Color top, Color under) {
  const float a = top.a;
  return {top.r * a + under.r * (1 - a), top.g * a + under.g * (1 - a), top.b * a + under.b * (1 - a), 1};
}

TEST_F(WindowTest, TheFrameIsTheScreenAndTheCanvasFillsIt) {
  EXPECT_EQ(ui::Screen::width(), 720);
  EXPECT_EQ(ui::Screen::height(), 1280);
  Backdrop(Color(0, 0, 1));
  Render();
  ASSERT_EQ(frame.width, 720);
  ASSERT_EQ(frame.height, 1280);
  // 719 and 1279 are the last column and row, so a canvas one pixel short on a side would show at
  // a corner.
  for (Vector2 p : {Vector2{0, 0}, Vector2{719, 0}, Vector2{0, 1279}, Vector2{719, 1279}, Vector2{360, 640}})
    EXPECT_TRUE(Near(At(p), {0, 0, 255, 255})) << p.x << "," << p.y;
  // The window keeps the portrait shape of the frame.
  engine::Vector2Int s = window->windowSize();
  // The cast keeps this from being an integer division, which would give 0 for a portrait window.
  // The tolerance leaves room for a size rounded to whole pixels.
  EXPECT_NEAR(static_cast<double>(s.x) / s.y, 720.0 / 1280.0, 0.01);
}

// Each case's name is also its object's name, so the Find paths below must change along with the
// table. The expected colours are worked out with Blend over the red backdrop.
TEST_F(WindowTest, ImagesShowTheirColourAlphaGroupsAndTints) {
  const Color back(1, 0, 0);
  Backdrop(back);
  struct Case {
    const char* name;
    Vector2 pos;
    Color color;
    Color want;
  };
  std::vector<Case> cases = {
      {"plain", {-200, 300}, Color(0, 1, 0), Color(0, 1, 0)},
      {"half alpha", {0, 300}, Color(0, 0, 1, 0.5f), Blend(Color(0, 0, 1, 0.5f), back)},
      {"grouped", {200, 300}, Color(1, 1, 1), Blend(Color(1, 1, 1, 0.25f), back)},
      {"disabled button", {-200, 0}, Color(0, 1, 1), Blend(Color(0, 0.78f, 0.78f, 0.5f), back)},
      {"hidden", {0, 0}, Color(1, 1, 1), back},
      {"switched off", {200, 0}, Color(1, 1, 1), back},
  };
  for (const Case& c : cases) ImageBox(c.name, root(), c.pos, {120, 120})->SetColor(c.color);
  // The group's alpha multiplies the image's own, so opaque white is blended at 0.25 and the red
  // shows through as (1, 0.25, 0.25).
  ui::UiQuery::Find("Canvas/grouped")->AddComponent<ui::CanvasGroup>()->SetAlpha(0.25f);
  auto* button = ui::UiQuery::Find("Canvas/disabled button")->AddComponent<ui::Button>();
  button->SetTargetGraphic(button->GetComponent<ui::Image>());
  // The disabled tint multiplies the target graphic's colour: (0, 1, 1) becomes (0, 0.78, 0.78) at
  // alpha 0.5, and over red that is (0.5, 0.39, 0.39).
  button->SetInteractable(false);
  ui::UiQuery::Find("Canvas/hidden")->SetActive(false);
  // Only the image component is turned off here and its object stays active, unlike the hidden
  // case above, where the whole object goes.
  ui::UiQuery::Find("Canvas/switched off")->GetComponent<ui::Image>()->SetEnabled(false);
  Render();
  for (const Case& c : cases) EXPECT_TRUE(Near(At(C(c.pos)), Expect(c.want))) << c.name;
  // The colours alone can't tell a skipped image from one drawn fully transparent; the count can.
  EXPECT_EQ(window->stats().images, 5);  // the backdrop and the four shown
}

// White over black makes the grey level equal to the effective alpha: 0.5 * 0.5 = 0.25 for the
// nested box, and 0.5 for the one whose group leaves out its parent.
TEST_F(WindowTest, GroupAlphaMultipliesDownTheTreeUnlessAGroupIgnoresItsParents) {
  Backdrop(Color(0, 0, 0));
  auto* outer = Box("Outer", root(), {0, 0}, {720, 1280});
  outer->gameObject()->AddComponent<ui::CanvasGroup>()->SetAlpha(0.5f);
  // The boxes in between are full size and centred, so positions inside them are still offsets
  // from the canvas centre.
  auto* inner = Box("Inner", outer, {0, 0}, {720, 1280});
  inner->gameObject()->AddComponent<ui::CanvasGroup>()->SetAlpha(0.5f);
  ImageBox("Nested", inner, {-200, 0}, {100, 100});
  auto* own = Box("Own", outer, {0, 0}, {720, 1280});
  auto* ownGroup = own->gameObject()->AddComponent<ui::CanvasGroup>();
  ownGroup->SetAlpha(0.5f);
  ownGroup->SetIgnoreParentGroups(true);
  ImageBox("Alone", own, {200, 0}, {100, 100});
  Render();
  EXPECT_TRUE(Near(At(C({-200, 0})), Expect(Color(0.25f, 0.25f, 0.25f))));
  EXPECT_TRUE(Near(At(C({200, 0})), Expect(Color(0.5f, 0.5f, 0.5f))));
}

// The boxes span x -100 to 100 and -50 to 150, so they overlap at 0 and only the lower one covers
// 130.
TEST_F(WindowTest, AHigherSortingOrderDrawsOnTopWhateverWasMadeFirst) {
  ui::Canvas* top = ui::CreateCanvas("Top", 5);
  ImageBox("TopBox", top->transform(), {0, 0}, {200, 200})->SetColor(Color(0, 1, 0));
  ImageBox("UnderBox", root(), {50, 0}, {200, 200})->SetColor(Color(1, 0, 0));
  Render();
  EXPECT_TRUE(Near(At(C({0, 0})), {0, 255, 0, 255}));
  EXPECT_TRUE(Near(At(C({130, 0})), {255, 0, 0, 255}));  // only the lower one reaches here
  // Changing the order of a canvas already drawn must take effect at the next frame; -1 puts it
  // below the root canvas.
  top->SetSortingOrder(-1);
  Render();
  EXPECT_TRUE(Near(At(C({0, 0})), {255, 0, 0, 255}));
}

// Both children are 300 square, far larger than their 100 square masks, so a colour found outside
// a mask means the clipping failed.
TEST_F(WindowTest, MasksClipWhatLiesBelowThem) {
  Backdrop(Color(0, 0, 0));
  auto* maskBox = ImageBox("Mask", root(), {-150, 0}, {100, 100});
  maskBox->SetColor(Color(0, 0, 1));
  maskBox->gameObject()->AddComponent<ui::Mask>();
  ImageBox("Inside", maskBox->transform(), {0, 0}, {300, 300})->SetColor(Color(0, 1, 0));

  auto* hiddenMask = ImageBox("HiddenMask", root(), {150, 0}, {100, 100});
  hiddenMask->SetColor(Color(1, 1, 1));
  // The mask's own white is not drawn but its shape still clips. If it were drawn, the sample at x
  // 110 would be white instead of black.
  hiddenMask->gameObject()->AddComponent<ui::Mask>()->SetShowMaskGraphic(false);
  auto* pad = ui::CreateUIObject("Padded", hiddenMask->transform());
  static_cast<ui::RectTransform*>(pad->transform())->StretchToParent();
  // The mask spans x 100 to 200 and the padding takes 20 off its left, so the child shows only
  // from 120 on.
  pad->AddComponent<ui::RectMask2D>()->padding = ui::RectOffset{20, 0, 0, 0};
  ImageBox("Deep", pad->transform(), {0, 0}, {300, 300})->SetColor(Color(1, 0, 0));
  Render();
  EXPECT_TRUE(Near(At(C({-150, 0})), {0, 255, 0, 255}));
  EXPECT_TRUE(Near(At(C({-150, 80})), {0, 0, 0, 255}));   // the child's own rectangle, outside the mask
  EXPECT_TRUE(Near(At(C({150, 0})), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(At(C({110, 0})), {0, 0, 0, 255}));     // inside the mask, in the padding
  EXPECT_TRUE(Near(At(C({150, 80})), {0, 0, 0, 255}));
}

// The bar spans x -200 to 200, so half of it ends at 0. The dial is centred on y -200 with y
// growing upwards, which makes y -150 its upper half.
TEST_F(WindowTest, AFilledImageShowsItsPart) {
  Backdrop(Color(0, 0, 0));
  auto* bar = ImageBox("Bar", root(), {0, 300}, {400, 50});
  bar->SetType(ui::Image::Type::Filled);
  bar->SetFillMethod(ui::Image::FillMethod::Horizontal);
  bar->SetFillAmount(0.5f);
  auto* dial = ImageBox("Dial", root(), {0, -200}, {200, 200});
  dial->SetType(ui::Image::Type::Filled);
  dial->SetFillMethod(ui::Image::FillMethod::Radial360);
  dial->SetFillOrigin(2);  // from the top
  dial->SetFillAmount(0.25f);
  Render();
  EXPECT_TRUE(Near(At(C({-150, 300})), {255, 255, 255, 255}));
  EXPECT_TRUE(Near(At(C({150, 300})), {0, 0, 0, 255}));
  // A clockwise quarter from the top covers the upper right, nothing else.
  EXPECT_TRUE(Near(At(C({50, -150})), {255, 255, 255, 255}));
  EXPECT_TRUE(Near(At(C({-50, -150})), {0, 0, 0, 255}));
  EXPECT_TRUE(Near(At(C({50, -250})), {0, 0, 0, 255}));
}

// The outline of every fill covers the asked share of its square.
TEST(FillOutline, CoversItsAmountForEveryMethodAndOrigin) {
  using M = ui::Image::FillMethod;
  // Shoelace formula: the cross products of neighbouring corners, with the last joined to the
  // first, add up to twice the signed area. The absolute value makes the winding direction
  // irrelevant, and an empty outline gives 0.
  auto area = [](const std::vector<Vector2>& p) {
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
      const Vector2 u = p[i], v = p[(i + 1) % p.size()];
      a += static_cast<double>(u.x) * v.y - static_cast<double>(v.x) * u.y;
    }
    return std::fabs(a) * 0.5;
  };
  // Every method is asked for all four origins, in both directions, so FillOutline has to return a
  // valid outline for each combination.
  for (M m : {M::Horizontal, M::Vertical, M::Radial90, M::Radial180, M::Radial360})
    for (int origin = 0; origin < 4; ++origin)
      for (bool cw : {true, false})
        for (float amount : {0.0f, 0.1f, 0.25f, 0.5f, 0.8f, 1.0f}) {
          auto outline = win::FillOutline(m, origin, cw, amount);
          // Nothing filled must mean no points at all, not a flat polygon of zero area.
          if (amount == 0.0f) {
            EXPECT_TRUE(outline.empty());
            continue;
          }
          // A radial fill's share is of the angle, so its area matches only where the square is
          // symmetric about the sweep: check those exactly and the rest loosely.
          const bool exact = m == M::Horizontal || m == M::Vertical || amount == 1.0f || amount == 0.5f ||
                             (m == M::Radial360 && amount == 0.25f);
          // For instance, a quarter of a corner's 90 degrees is a 22.5 degree wedge, whose area in
          // the unit square is 0.5 * tan(22.5) = 0.207, not 0.25.
          const double tol = exact ? 1e-3 : 0.15;
          EXPECT_NEAR(area(outline), amount, tol)
              << "method " << static_cast<int>(m) << " origin " << origin << " cw " << cw << " amount " << amount;
          // The area alone would not catch a point outside the unit square, such as a sweep's end
          // left on a circle instead of brought to the square's edge.
          for (Vector2 p : outline) {
            EXPECT_GE(p.x, 0.0f);
            EXPECT_LE(p.x, 1.0f);
            EXPECT_GE(p.y, 0.0f);
            EXPECT_LE(p.y, 1.0f);
          }
        }
}

// Covers a picture that decodes, the same one tinted, a key with no picture, bytes that don't
// decode and a key that climbs out of its folder. The last three must end as placeholders.
TEST_F(WindowTest, ASpriteKeyDrawsItsPictureOrAPlaceholder) {
  Backdrop(Color(0, 0, 0));
  // A 2 x 2 picture: red on the left, green on the right.
  win::Pixels px;
  px.width = 2;
  px.height = 2;
  // Four bytes per pixel, row by row. Both rows are alike, so only a left-right mix-up could
  // change the result.
  px.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255};
  // The resource name has to match what PicturePath makes of the key: "sprites/", the key, then
  // ".png".
  engine::Resources::AddMemory("sprites/Test/two_tone.png", win::EncodePng(px));
  engine::Resources::AddMemory("sprites/Test/broken.png", {1, 2, 3, 4});

  auto* pic = ImageBox("Pic", root(), {-200, 0}, {100, 100});
  pic->SetSprite(engine::Sprite::Make("Test/two_tone"));
  auto* tinted = ImageBox("Tinted", root(), {0, 0}, {100, 100});
  tinted->SetSprite(engine::Sprite::Make("Test/two_tone"));
  tinted->SetColor(Color(0.5f, 0.5f, 0.5f));
  auto* missing = ImageBox("Missing", root(), {200, 0}, {100, 100});
  missing->SetSprite(engine::Sprite::Make("Test/unmapped_coin"));
  auto* broken = ImageBox("Broken", root(), {-200, 300}, {100, 100});
  broken->SetSprite(engine::Sprite::Make("Test/broken"));
  auto* unsafe = ImageBox("Unsafe", root(), {200, 300}, {100, 100});
  unsafe->SetSprite(engine::Sprite::Make("../../etc/passwd"));
  // The capture begins after the sprites are set, so the warning checked below has to come from
  // drawing them.
  engine::LogCapture log;
  Render();
  // Pictures are scaled smoothly, so the samples keep clear of the seam.
  EXPECT_TRUE(Near(At(C({-240, 0})), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(At(C({-160, 0})), {0, 255, 0, 255}));
  // The right half's green times the 0.5 tint: 255 * 0.5 is 127.5, about 128.
  EXPECT_TRUE(Near(At(C({40, 0})), {0, 128, 0, 255}));
  // Away from the label in its middle, a placeholder shows the colour of its key.
  EXPECT_TRUE(Near(At(C({200, 40})), Expect(win::PlaceholderColor("Test/unmapped_coin"))));
  EXPECT_TRUE(Near(At(C({-200, 340})), Expect(win::PlaceholderColor("Test/broken"))));
  EXPECT_TRUE(Near(At(C({200, 340})), Expect(win::PlaceholderColor("../../etc/passwd"))));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Test/broken"));
  // Two images use the same key yet count as one picture, and failed keys are not counted.
  EXPECT_EQ(window->art().pictureCount(), 1u);
  // The keys drawn as placeholders, the unsafe one included.
  EXPECT_EQ(window->art().keysWithoutPicture(),
            (std::vector<std::string>{"../../etc/passwd", "Test/broken", "Test/unmapped_coin"}));
}

TEST(Placeholder, ColoursAreSteadyPerKeyAndLabelsShort) {
  EXPECT_EQ(win::PlaceholderColor("Block/Unit/cha_bow_00"), win::PlaceholderColor("Block/Unit/cha_bow_00"));
  // Keys that differ only in their last character must still get different colours, so that
  // neighbouring placeholders can be told apart.
  EXPECT_FALSE(win::PlaceholderColor("Block/Unit/cha_bow_00") == win::PlaceholderColor("Block/Unit/cha_bow_01"));
  EXPECT_EQ(win::PlaceholderColor("x").a, 1.0f);
  EXPECT_EQ(win::PlaceholderLabel("Block/Unit/cha_bow_00"), "cha bow 00");
  // The folders are dropped, underscores become spaces and a long name loses a whole word at its
  // end instead of being cut inside one.
  EXPECT_EQ(win::PlaceholderLabel("UI/Icon/ui_icon_coin_background"), "ui icon coin");
  EXPECT_EQ(win::PlaceholderLabel(""), "");
  EXPECT_EQ(win::PicturePath("UI/Icon/a"), "sprites/UI/Icon/a.png");
  // A key leading upwards gives an empty path, so there is no picture to load for it.
  EXPECT_EQ(win::PicturePath("../a"), "");
}

TEST_F(WindowTest, ASlicedPictureKeepsItsCornersAtTheirSize) {
  Backdrop(Color(0, 0, 0));
  // 4 x 4: a red one-pixel frame around a green middle.
  win::Pixels px;
  px.width = 4;
  px.height = 4;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const bool edge = x == 0 || y == 0 || x == 3 || y == 3;
      // x runs in the inner loop because the pixels are appended row by row, as the encoder takes
      // them.
      px.rgba.insert(px.rgba.end(), {static_cast<uint8_t>(edge ? 255 : 0), static_cast<uint8_t>(edge ? 0 : 255), 0, 255});
    }
  engine::Resources::AddMemory("sprites/Test/frame.png", win::EncodePng(px));
  auto* panel = ImageBox("Panel", root(), {0, 0}, {400, 200});
  // The border is in picture pixels, one on each side, matching the red frame drawn above.
  panel->SetSprite(engine::Sprite::Make("Test/frame", {4, 4}, {}, 100.0f, engine::SpriteBorder{1, 1, 1, 1}));
  panel->SetType(ui::Image::Type::Sliced);
  panel->SetPixelsPerUnitMultiplier(0.1f);  // borders ten times wider: 10 canvas units
  Render();
  EXPECT_TRUE(Near(At(C({-195, 0})), {255, 0, 0, 255}));  // inside the left border
  // This sample proves the slicing: stretched as a whole, the red column would be a quarter of
  // 400, or 100 wide, and would cover x -170. Sliced, it ends at -190.
  EXPECT_TRUE(Near(At(C({-170, 0})), {0, 255, 0, 255}));  // the stretched middle
  // The panel's top edge is at y 100, so 95 is the middle of the 10 unit top border, clear of the
  // smoothed seam.
  EXPECT_TRUE(Near(At(C({0, 95})), {255, 0, 0, 255}));
}

}  // namespace
