// The walk's own checks on small screens: where a text's glyphs are drawn, and which texts it
// finds drawn over each other.
#include <gtest/gtest-spi.h>

#include <string>
#include <vector>

#include "window/screen_walk.h"
#include "window/window_fixture.h"

namespace {

using engine::Color;
using engine::Vector2;
namespace ui = engine::ui;

class ScreenChecksTest : public WindowTest {
 protected:
  ui::Text* Label(const std::string& name, Vector2 pos, Vector2 size, const std::string& content,
                  ui::TextAnchor alignment = ui::TextAnchor::MiddleCenter) {
    auto* t = Box(name, root(), pos, size)->gameObject()->AddComponent<ui::Text>();
    t->SetText(content);
    t->SetFontSize(28);
    t->SetColor(Color::white());
    t->SetAlignment(alignment);
    t->SetRaycastTarget(false);  // as the game's texts: taps go to what is behind
    return t;
  }
  // What the checks report on the screen as it stands.
  std::vector<std::string> Findings() {
    ScreenChecks walk(*window);
    engine::LogCapture log;
    ::testing::TestPartResultArray results;
    {
      ::testing::ScopedFakeTestPartResultReporter reporter(
          ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
      walk.Check("fixture", log);
    }
    std::vector<std::string> out;
    for (int i = 0; i < results.size(); ++i) out.emplace_back(results.GetTestPartResult(i).message());
    return out;
  }
  static bool Says(const std::vector<std::string>& findings, const std::string& what) {
    for (const std::string& f : findings)
      if (f.find(what) != std::string::npos) return true;
    return false;
  }
};

// Every pixel a text inks lies in the glyph boxes the checks read, and the boxes hug the ink.
TEST_F(ScreenChecksTest, TheGlyphBoxesHoldTheInkOfTheirText) {
  ASSERT_TRUE(window->text().ready()) << "no font installed";
  Backdrop(Color(0, 0, 0));
  ui::Text* t = Label("T", {0, 0}, {400, 200}, "Agy 中文\nsecond line", ui::TextAnchor::UpperLeft);
  Render();
  const engine::Rect r = t->rectTransform()->screenRect();
  const float h = static_cast<float>(ui::Screen::height());
  const engine::window::TextBox box =
      engine::window::TextBoxOf(*t, SDL_FRect{r.x, h - r.yMax(), r.width, r.height}, t->color(), 1.0f);
  const std::vector<engine::window::TextPainter::Ink> ink = window->text().InkRects(t->text(), box);
  ASSERT_GE(ink.size(), 2u);
  EXPECT_EQ(ink.front().line, 0);
  EXPECT_EQ(ink.back().line, 1);
  auto inBoxes = [&](int x, int y) {  // y counted from the top, as the boxes are
    for (const auto& g : ink)
      if (x >= g.rect.x - 1 && x <= g.rect.x + g.rect.w + 1 && y >= g.rect.y - 1 && y <= g.rect.y + g.rect.h + 1)
        return true;
    return false;
  };
  int top = 1 << 30, bottom = -1, inked = 0;
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) {
      const Rgba p = At(static_cast<float>(x), static_cast<float>(frame.height - 1 - y));
      if (p.r + p.g + p.b < 90) continue;
      ++inked;
      top = std::min(top, y);
      bottom = std::max(bottom, y);
      EXPECT_TRUE(inBoxes(x, y)) << "ink at " << x << "," << y << " outside every glyph box";
      if (HasFailure()) return;
    }
  ASSERT_GT(inked, 0);
  float boxTop = 1e9f, boxBottom = -1e9f;
  for (const auto& g : ink) {
    boxTop = std::min(boxTop, g.rect.y);
    boxBottom = std::max(boxBottom, g.rect.y + g.rect.h);
  }
  EXPECT_NEAR(boxTop, static_cast<float>(top), 3.0f) << "the boxes start where the ink starts";
  EXPECT_NEAR(boxBottom, static_cast<float>(bottom), 3.0f) << "and end where it ends";
}

TEST_F(ScreenChecksTest, TextsAreDrawnOverEachOtherOnlyWhenTheirGlyphsMeet) {
  ASSERT_TRUE(window->text().ready()) << "no font installed";
  struct Case {
    const char* name;
    Vector2 posA, posB;
    ui::TextAnchor alignA, alignB;
    float lineSpacing;  // of the first text, which has two lines
    bool over, crowded;
  } cases[] = {
      {"apart", {0, 100}, {0, -100}, ui::TextAnchor::MiddleCenter, ui::TextAnchor::MiddleCenter, 1.3f, false, false},
      // The counter stands on the first line's word, a little to the right.
      {"glyphs on glyphs", {0, 0}, {10, 18}, ui::TextAnchor::MiddleCenter, ui::TextAnchor::MiddleCenter, 1.3f, true, false},
      // The boxes overlap wholly, the words stand at their opposite ends.
      {"boxes only", {0, 0}, {0, 0}, ui::TextAnchor::MiddleLeft, ui::TextAnchor::MiddleRight, 1.3f, false, false},
      {"lines run together", {0, 100}, {0, -100}, ui::TextAnchor::MiddleCenter, ui::TextAnchor::MiddleCenter, 0.8f,
       false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Backdrop(Color(0, 0, 0))->SetRaycastTarget(false);  // no other screen in front of the texts
    ui::Text* a = Label("A", c.posA, {600, 120}, "Quests\nsecond", c.alignA);
    a->SetLineSpacing(c.lineSpacing);
    ui::Text* b = Label("B", c.posB, {600, 120}, "0/30", c.alignB);
    const std::vector<std::string> found = Findings();
    EXPECT_EQ(Says(found, "is drawn over"), c.over);
    EXPECT_EQ(Says(found, "draws a line against the one above it"), c.crowded);
    for (engine::GameObject* go : {a->gameObject(), b->gameObject(), root()->Find("Backdrop")->gameObject()})
      engine::Object::DestroyImmediate(go);
  }
}

}  // namespace
