// The lobby's start: the pager shows the town page alone; the pages beside it are made ready on
// the frames after the lobby shows, and the cards they own answer before they are first shown.
#include <gtest/gtest.h>

#include "game/collection_ui/block_card.h"
#include "game/economy_ui/lobby_popups.h"
#include "game/lobby/lobby_pages.h"
#include "game/lobby/panel_loot.h"
#include "game/lobby/panel_shop.h"
#include "game/ui_kit/panel_slider.h"
#include "lobby/lobby_fixture.h"

namespace {

class PagerStartTest : public LobbyTest {};

TEST_F(PagerStartTest, TheTownRestsAloneAndItsNeighboursAreReadyBeforeTheirFirstShow) {
  BootLobby();
  UIManager_Outgame* l = Lobby();
  ASSERT_NE(l, nullptr);
  ASSERT_EQ(l->panelSlider->currentItemIndex(), static_cast<int32_t>(MenuType::Town));
  struct Page {
    const char* name;
    PanelBase* page;
    bool shown;
  };
  for (const Page& p : {Page{"town", l->panelTown.Get(), true}, Page{"block", l->panelBlockManage.Get(), false},
                        Page{"loot", l->panelLoot.Get(), false}, Page{"shop", l->panelShop.Get(), false},
                        Page{"commander", l->panelCommander.Get(), false}}) {
    SCOPED_TRACE(p.name);
    ASSERT_NE(p.page, nullptr);
    EXPECT_EQ(p.page->gameObject()->activeSelf(), p.shown);
    EXPECT_EQ(p.page->bActive, p.shown);
  }
  // Made ready while off screen, as the start did before.
  EXPECT_TRUE(l->panelBlockManage->mInit);
  EXPECT_TRUE(l->panelLoot->mInit);
  // A block card opened from a deck slot, and a wagon's chest card, reach their pages.
  EXPECT_TRUE(static_cast<bool>(PopupBlockDetailInfo::onClickUse));
  EXPECT_TRUE(static_cast<bool>(PopupLootBoxDetailInfo::onStartTrade));

  // A tab still brings its page, alone at rest.
  ASSERT_TRUE(engine::ui::UiQuery::Tap("tabBlockManage").ok());
  engine::Engine::StepSeconds(2.0);
  EXPECT_EQ(l->panelSlider->currentItemIndex(), static_cast<int32_t>(MenuType::BlockManage));
  EXPECT_TRUE(l->panelBlockManage->gameObject()->activeSelf());
  EXPECT_FALSE(l->panelSlider->isSnapping());
  EXPECT_FALSE(l->panelTown->gameObject()->activeSelf());
  EXPECT_FALSE(l->panelLoot->gameObject()->activeSelf());
}

}  // namespace
