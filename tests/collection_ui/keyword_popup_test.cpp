// The keyword glossary popup and the artifact cell over the lobby.
#include <gtest/gtest.h>

#include "collection_ui/collection_fixture.h"
#include "engine/log.h"
#include "game/collection_ui/artifact_popups.h"
#include "game/collection_ui/battle_cards.h"
#include "game/data/data_manager.h"
#include "game/data/rows.h"
#include "game/framework/assets.h"
#include "game/ui_kit/keyword_tooltip.h"

namespace {

// Opens the one shared keyword popup with lists of ids and measures its body, whose height depends
// on the number of cards.
class KeywordPopupTest : public CollectionTest {
 protected:
  PopupKeyword* Popup() { return host_->popupKeyword.Get(); }
  static std::vector<std::string> Ids(int32_t n) {
    std::vector<std::string> ids;
    // Ids wrap after 16: i = 16 gives 16 and i = 17 gives 1 again, so longer lists repeat known
    // keywords.
    for (int32_t i = 1; i <= n; ++i) ids.push_back(std::to_string((i - 1) % 16 + 1));
    return ids;
  }
  float Height() { return Popup()->rtBody->sizeDelta().y; }
};

TEST_F(KeywordPopupTest, FitsItsCardsScrollsFromFourAndStopsAt645) {
  struct Case {
    int32_t n;
    bool scrolls;
  };
  for (const Case c : {Case{1, false}, Case{3, false}, Case{4, true}, Case{16, true}}) {
    SCOPED_TRACE(c.n);
    CollectionPopups::ShowPopupKeyword(Ids(c.n));
    PopupKeyword* p = Popup();
    ASSERT_EQ(p->panels.size(), static_cast<size_t>(c.n));
    EXPECT_EQ(p->scrollRect->vertical(), c.scrolls);
    const float h = p->cardHeight;
    const float s = p->layout->spacing();
    // A fixed 97, then n cards and n - 1 gaps, capped at 645. With cards of 100 and gaps of 10,
    // three cards need 97 + 300 + 20 = 417, while sixteen would need 1847 and stop at 645.
    EXPECT_FLOAT_EQ(Height(), std::min(97.0f + h * c.n + s * (c.n - 1), 645.0f));
    // The popup is reused between cases, so each opening must start from the top again.
    EXPECT_EQ(p->content->anchoredPosition(), (engine::Vector2{0, 0}));
    if (c.n == 16) {
      // The formula above would also hold if sixteen cards stayed under the cap; this makes sure
      // the cap is really reached.
      EXPECT_FLOAT_EQ(Height(), 645.0f) << "many cards stop at the cap";
    }
    PressBack();
    Settle(0.3);
  }
  // The first card shows the keyword's name and description.
  CollectionPopups::ShowPopupKeyword({"1"});
  const KeywordDataRow* row = DataManager::keywordData()->Get(1);
  EXPECT_EQ(Popup()->panels.at(0)->TitleText(), T(row->name()));
  EXPECT_EQ(Popup()->panels.at(0)->DescriptionText(), T(row->desc()));
}

TEST_F(KeywordPopupTest, AnUnknownIdIsLoggedAndSkipped) {
  // The capture has to exist before the popup opens, as the message is logged while the cards are
  // built.
  engine::LogCapture log;
  CollectionPopups::ShowPopupKeyword({"1", "99999", "2"});
  EXPECT_EQ(Popup()->panels.size(), 2u);
  // The message says that the id does not exist. The ids on both sides of the bad one still get
  // their cards.
  EXPECT_TRUE(log.Contains("없는 id입니다."));
}

TEST_F(KeywordPopupTest, TheBackdropClosesItAndTakesItsEntry) {
  CollectionPopups::ShowPopupKeyword({"1", "2"});
  Settle(0.5);
  EXPECT_TRUE(Visible(T(DataManager::keywordData()->Get(2)->name())));
  ASSERT_EQ(CommandManager::GetLength(), 1);
  Popup()->OnClickBackground();
  Settle(0.5);
  EXPECT_FALSE(Popup()->isShow());
  // An entry left behind would make the next press of the back key act on a popup that is already
  // closed.
  EXPECT_EQ(CommandManager::GetLength(), 0);
}

TEST_F(KeywordPopupTest, ArtifactCellOutsideABattleStacksZero) {
  auto* cell = CellArtifact::Build(host_->transform())->GetComponent<CellArtifact>();
  cell->DisplayItem(1);
  // No battle is running, so the cell has no stack to read and must show zero.
  EXPECT_EQ(Text(cell->stack), "x0");
  EXPECT_EQ(cell->imgIcon->sprite().name(), Assets::GetArtifactSprite(1).name());
}

}  // namespace
