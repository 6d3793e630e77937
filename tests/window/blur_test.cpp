// A picture with the blur material (the battle's backdrop behind its popups) shows what lies
// behind it, dimmed by the material's tint, not its own white.
#include <memory>

#include "window/window_fixture.h"

namespace {

using engine::Color;
namespace ui = engine::ui;

TEST_F(WindowTest, ABlurPictureDimsWhatLiesBehindByItsTint) {
  Backdrop(Color(1, 0, 0));
  ui::Image* blur = ImageBox("Blur", root(), {0, 0}, {720, 1280});
  auto material = std::make_shared<engine::Material>("Blur");
  blur->SetMaterial(material);
  struct Case {
    Color tint;
    Rgba want;
  } cases[] = {
      {Color::white(), {255, 0, 0, 255}},           // not blurred yet: the screen as it was
      {Color(0.6f, 0.6f, 0.6f, 1), {153, 0, 0, 255}},  // the popups' dim
  };
  for (const Case& c : cases) {
    material->SetColor("_Color", c.tint);
    Render();
    EXPECT_TRUE(Near(At(360, 640), c.want)) << c.tint.r;
  }
}

}  // namespace
