// Rich-text runs and colour names, as the window draws them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/rich_text.h"

namespace {

using engine::Color;
namespace ui = engine::ui;

// Each input goes through both ParseRichText and StripRichText, and the joined run texts must
// equal the stripped text, so the two have to agree on which tags are markup and which are plain
// characters.
TEST(RichText, RunsSplitByStyleAndJoinToTheStrippedText) {
  ui::RichStyle base;
  base.color = Color::white();
  base.size = 20;
  struct Case {
    std::string raw;
    size_t runs;
  };
  // A run ends where the style changes, not at each tag: "<b>bold <i>both</i></b> none" gives
  // "bold ", "both" and " none", while an unreadable colour or an unopened closing tag leaves one
  // run.
  for (const Case& c : std::vector<Case>{{"plain", 1},
                                         {"<color=#ff0000>red</color> white", 2},
                                         {"<b>bold <i>both</i></b> none", 3},
                                         {"<size=40>big</size><size=0>kept</size>", 2},
                                         {"<color=nonsense>same</color>", 1},
                                         {"a < b > c", 1},
                                         {"</color>unopened</size>", 1},
                                         {"<color=red><color=blue>x</color>y</color>z", 3}}) {
    auto runs = ui::ParseRichText(c.raw, base);
    std::string joined;
    for (auto& r : runs) joined += r.text;
    EXPECT_EQ(joined, ui::StripRichText(c.raw)) << c.raw;
    EXPECT_EQ(runs.size(), c.runs) << c.raw;
  }
  auto nested = ui::ParseRichText("<color=red><color=blue>x</color>y</color>z", base);
  ASSERT_EQ(nested.size(), 3u);
  // Closing the inner colour returns to the enclosing one, so "y" is red again and only "z" has
  // the base white.
  EXPECT_EQ(nested[0].style.color, Color(0, 0, 1));
  EXPECT_EQ(nested[1].style.color, Color(1, 0, 0));
  EXPECT_EQ(nested[2].style.color, Color::white());
  auto sized = ui::ParseRichText("<size=40>big</size>small", base);
  EXPECT_EQ(sized[0].style.size, 40);
  EXPECT_EQ(sized[1].style.size, 20);
  auto styled = ui::ParseRichText("<b>a<i>b</i></b>", base);
  EXPECT_TRUE(styled[0].style.bold && !styled[0].style.italic);
  EXPECT_TRUE(styled[1].style.bold && styled[1].style.italic);
}

TEST(RichText, HtmlColoursInEveryForm) {
  struct Case {
    const char* text;
    bool ok;
    Color want;
  };
  // In the short forms each hex digit is doubled, so the final 8 of "#0f08" becomes 88, which is
  // 136 of 255. Names match in either case, and five digits fit no form.
  for (const Case& c : std::vector<Case>{{"#f00", true, Color(1, 0, 0)},
                                         {"#ff000080", true, Color(1, 0, 0, 128 / 255.0f)},
                                         {"#00FF00", true, Color(0, 1, 0)},
                                         {"#0f08", true, Color(0, 1, 0, 136 / 255.0f)},
                                         {"White", true, Color(1, 1, 1)},
                                         {"orange", true, Color(1, 0.647f, 0)},
                                         {"#ffffff55", true, Color(1, 1, 1, 85 / 255.0f)},
                                         {"#12345", false, {}},
                                         {"#gg0000", false, {}},
                                         {"", false, {}},
                                         {"rainbow", false, {}}}) {
    // Starts at a grey that no case expects, so a parse that returned true without writing the
    // colour would fail.
    Color got(0.3f, 0.3f, 0.3f, 0.3f);
    EXPECT_EQ(ui::ParseHtmlColor(c.text, got), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(got, c.want) << c.text;
    }
  }
}

}  // namespace
