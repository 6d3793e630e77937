// Texts as the window draws them: CJK glyphs, rich-text colours, alignment, wrapping.
#include <functional>

#include "engine/ui/rich_text.h"
#include "window/window_fixture.h"

namespace {

using engine::Color;
using engine::Vector2;
namespace ui = engine::ui;
namespace win = engine::window;

// The ink of a rectangle of the frame: which pixels differ from the backdrop colour.
struct Ink {
  std::vector<bool> mask;
  int count = 0;
  int minX = 1 << 30, maxX = -1;
  int red = 0, white = 0;
};

class TextDrawTest : public WindowTest {
 protected:
  ui::Text* TextBox(const std::string& name, Vector2 pos, Vector2 size, const std::string& content, int fontSize) {
    auto* rt = Box(name, root(), pos, size);
    auto* t = rt->gameObject()->AddComponent<ui::Text>();
    t->SetText(content);
    t->SetFontSize(fontSize);
    t->SetColor(Color::white());
    return t;
  }
  Ink InkIn(const ui::Text* t) const {
    Ink ink;
    const engine::Rect r = t->rectTransform()->screenRect();
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) {
        const Rgba p = At(static_cast<float>(x), static_cast<float>(y));
        const bool on = p.r + p.g + p.b > 90;
        ink.mask.push_back(on);
        if (!on) continue;
        ++ink.count;
        ink.minX = std::min(ink.minX, x);
        ink.maxX = std::max(ink.maxX, x);
        if (p.r > 150 && p.g < 80 && p.b < 80) ++ink.red;
        if (p.r > 200 && p.g > 200 && p.b > 200) ++ink.white;
      }
    return ink;
  }
};

TEST_F(TextDrawTest, ChineseTextDrawsItsGlyphsNotBoxes) {
  ASSERT_TRUE(window->text().ready()) << "no CJK font installed";
  Backdrop(Color(0, 0, 0));
  // Two different characters drawn alike: were they missing-glyph boxes, their ink would be equal.
  auto* a = TextBox("A", {-150, 0}, {200, 200}, "中", 160);
  auto* b = TextBox("B", {150, 0}, {200, 200}, "文", 160);
  a->SetAlignment(ui::TextAnchor::MiddleCenter);
  b->SetAlignment(ui::TextAnchor::MiddleCenter);
  Render();
  for (char32_t c : ui::DecodeUtf8("方块要塞中文，没有空余的领地")) EXPECT_TRUE(window->text().HasGlyph(c)) << static_cast<uint32_t>(c);
  const Ink inkA = InkIn(a), inkB = InkIn(b);
  EXPECT_GT(inkA.count, 500);
  EXPECT_GT(inkB.count, 500);
  int differ = 0;
  for (size_t i = 0; i < inkA.mask.size() && i < inkB.mask.size(); ++i) differ += inkA.mask[i] != inkB.mask[i];
  EXPECT_GT(differ, 500);
}

TEST_F(TextDrawTest, ColourTagsColourTheirRunAndTheTextColourTheRest) {
  Backdrop(Color(0, 0, 0));
  auto* t = TextBox("Rich", {0, 0}, {600, 120}, "<color=#ff0000>红色</color>白色", 60);
  Render();
  Ink ink = InkIn(t);
  EXPECT_GT(ink.red, 100);
  EXPECT_GT(ink.white, 100);
  // Rich text off: the tags are drawn as text, all white.
  t->SetSupportRichText(false);
  t->SetText("<color=#ff0000>x</color>");
  Render();
  ink = InkIn(t);
  EXPECT_EQ(ink.red, 0);
  EXPECT_GT(ink.white, 50);
}

TEST_F(TextDrawTest, AlignmentPlacesTheLineInItsRectangle) {
  Backdrop(Color(0, 0, 0));
  struct Case {
    ui::TextAnchor anchor;
    float wantCentre;  // fraction of the width where the ink's middle sits
  };
  for (Case c : {Case{ui::TextAnchor::MiddleLeft, 0.1f}, Case{ui::TextAnchor::MiddleCenter, 0.5f},
                 Case{ui::TextAnchor::MiddleRight, 0.9f}}) {
    engine::Engine::ResetAll();
    canvas = ui::CreateCanvas("Canvas");
    Backdrop(Color(0, 0, 0));
    auto* t = TextBox("T", {0, 0}, {600, 100}, "ABC", 40);
    t->SetAlignment(c.anchor);
    Render();
    const Ink ink = InkIn(t);
    ASSERT_GT(ink.count, 0);
    const float left = 60;  // the rectangle spans 60 .. 660
    const float mid = (static_cast<float>(ink.minX + ink.maxX) * 0.5f - left) / 600.0f;
    EXPECT_NEAR(mid, c.wantCentre, 0.06) << static_cast<int>(c.anchor);
  }
}

TEST_F(TextDrawTest, LongTextsWrapAtTheWidthAndTruncateBelowTheHeight) {
  ASSERT_TRUE(window->text().ready());
  win::TextBox box;
  box.rect = SDL_FRect{0, 0, 200, 1000};
  box.fontSize = 20;
  const std::string words = "the quick brown fox jumps over the lazy dog again and again";
  const std::string hanzi = "没有空余的领地可以放置单位没有空余的领地可以放置单位";
  EXPECT_GT(window->text().Measure(words, box).lines, 1);
  EXPECT_GT(window->text().Measure(hanzi, box).lines, 1);
  EXPECT_LE(window->text().Measure(words, box).width, 200.5f);
  EXPECT_LE(window->text().Measure(hanzi, box).width, 200.5f);
  EXPECT_EQ(window->text().Measure("one\ntwo\nthree", box).lines, 3);
  box.rect.h = 45;  // two lines of 20
  EXPECT_EQ(window->text().Measure(words, box).lines, 2);
  box.rect.h = 5;  // the first line stays however small the rectangle
  EXPECT_EQ(window->text().Measure(words, box).lines, 1);
  box.truncate = false;
  EXPECT_GT(window->text().Measure(words, box).lines, 2);
  box.wrap = false;
  EXPECT_EQ(window->text().Measure(words, box).lines, 1);
  // Size tags make their line taller.
  box.wrap = true;
  box.truncate = false;
  EXPECT_GT(window->text().Measure("<size=60>big</size>", box).height, window->text().Measure("big", box).height * 2);
}

// Texts are laid out once and drawn again from the window's cache: after any change the frame is
// the one a window that never saw the text before draws.
TEST_F(TextDrawTest, AChangedTextDrawsAsAFreshWindowDrawsIt) {
  ASSERT_TRUE(window->text().ready());
  Backdrop(Color(0.1f, 0.2f, 0.3f));
  auto* t = TextBox("T", {0, 100}, {300, 200}, "<color=#ff0000>Lv 3</color> 没有空余的领地可以放置单位", 30);
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"text", [t] { t->SetText("<color=#ffd700>Lv 4</color> MAX 领地"); }},
      {"width", [t] { t->rectTransform()->SetSizeDelta({180, 200}); }},
      {"place", [t] { t->rectTransform()->SetAnchoredPosition({-40.5f, -220.25f}); }},
      {"font size", [t] { t->SetFontSize(22); }},
      {"colour", [t] { t->SetColor(Color(1.0f, 0.0f, 0.0f)); }},  // as the tag's: one run, not two
      {"alpha", [t] { t->SetColor(Color(1.0f, 0.0f, 0.0f, 0.4f)); }},
      {"rich text off", [t] { t->SetSupportRichText(false); }},
  };
  for (int i = 0; i < 3; ++i) Render();
  for (const Change& c : changes) {
    c.apply();
    Render();
    Render();  // the second frame comes from the cache
    const win::Pixels cached = frame;
    auto fresh = win::Window::Open(win::WindowOptions{});
    ASSERT_NE(fresh, nullptr);
    fresh->Render();
    const win::Pixels first = fresh->ReadFrame();
    fresh.reset();
    EXPECT_TRUE(cached.rgba == first.rgba) << "after a change of " << c.what;
  }
}

}  // namespace
