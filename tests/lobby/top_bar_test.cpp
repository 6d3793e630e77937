// The lobby's top bar (the coin and gem bar, the player-level bar, the event-stage token counter)
// while each collection popup is open and after it closes, over the lobby and over the
// event-stage popup.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/collection_ui/block_card.h"
#include "game/collection_ui/ceremonies.h"
#include "game/collection_ui/collection_popups.h"
#include "game/collection_ui/encyclopedia.h"
#include "game/economy_ui/ui_item_event_stage_token.h"
#include "game/economy_ui/ui_item_player_level.h"
#include "game/lobby/entry_popups.h"
#include "game/shell_ui/ui_item_currency.h"
#include "lobby/pages_fixture.h"

namespace {

struct Bars {
  bool currency, level, token;
  bool operator==(const Bars&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Bars& b) {
  return os << "currency " << b.currency << " level " << b.level << " token " << b.token;
}

class TopBarTest : public PagesTest {
 protected:
  static Bars Now() {
    UIManager_Outgame* m = Lobby();
    return {m->currency->isShow, m->playerLevel->isShow, m->eventStageToken->isShow};
  }
  // Closes the popup the way a player does, by the back key, as often as its steps need (a
  // ceremony locks the key until it has played), then lets its hide and the post-popup hook run.
  static bool CloseByBackKey(const PopupBase* popup) {
    for (int32_t i = 0; i < 40 && popup->isShow(); ++i) {
      CommandManager* cm = CommandManager::instance();
      if ((!cm || cm->isEnable) && CommandManager::GetLength() > 0) CommandManager::Undo();
      engine::Engine::StepSeconds(0.5);
    }
    engine::Engine::StepSeconds(0.5);
    return !popup->isShow();
  }
};

TEST_F(TopBarTest, EachCollectionPopupSetsTheBarAndItsCloseGivesItBack) {
  Boot();
  UserBlockData* block = UserDataManager::GetUserBlockData(1);
  ASSERT_NE(block, nullptr);
  block->level = std::max(block->level, 1);
  UserCommanderData* commander = User()->currentCommanderData();
  ASSERT_NE(commander, nullptr);
  commander->level = 10;  // the tier-up popup shows the tier reached at 11
  NoEquipment();
  UserCommanderEquipData* piece = Give(EquipRow(1, EquipItemType::Sword), 2);
  ASSERT_NE(piece, nullptr);
  UIManager_Outgame* m = Lobby();
  // The lobby's fields are the popups the collection opens.
  CollectionPopups* host = CollectionPopups::instance();
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(m->popupBlockDetailInfo.Get(), host->popupBlockDetailInfo.Get());
  EXPECT_EQ(m->popupEquipmentChange.Get(), host->popupEquipmentChange.Get());
  EXPECT_EQ(m->popupEncyclopedia.Get(), host->popupEncyclopedia.Get());

  struct Case {
    const char* name;
    std::function<void()> open;
    std::function<const PopupBase*()> popup;
    Bars overLobby, overEventStage;
  };
  const Case cases[] = {
      {"block card", [&] { m->ShowPopupBlockDetailInfo(block); }, [m] { return m->popupBlockDetailInfo.Get(); },
       {true, true, false}, {true, true, false}},
      {"block level-up", [&] { m->ShowPopupBlockLevelUp(block); }, [m] { return m->popupBlockLevelUp.Get(); },
       {false, false, false}, {false, false, false}},
      {"commander card", [&] { m->ShowPopupCommanderInfo(commander); }, [m] { return m->popupCommanderInfo.Get(); },
       {true, true, false}, {true, true, false}},
      {"commander tier-up", [m] { m->ShowPopupCommanderLevelup(); }, [m] { return m->popupCommanderLevelUp.Get(); },
       {false, false, false}, {false, false, false}},
      {"equipment list", [m] { m->ShowPopupEquipmentList(); }, [m] { return m->popupEquipmentList.Get(); },
       {true, true, false}, {false, true, true}},
      {"equipment change", [&] { m->ShowPopupEquipmentChange(piece, commander, false); },
       [m] { return m->popupEquipmentChange.Get(); }, {false, false, false}, {false, false, true}},
      {"equipment merge", [&] { m->ShowPopupEquipmentMerge(piece); }, [m] { return m->popupEquipmentMerge.Get(); },
       {false, false, false}, {false, false, true}},
      {"encyclopedia", [m] { m->ShowPopupEncyclopedia(); }, [m] { return m->popupEncyclopedia.Get(); },
       {true, true, false}, {false, true, true}},
  };
  for (const bool overEventStage : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (overEventStage ? " over the event-stage popup" : " over the lobby"));
      if (overEventStage) {
        m->ShowPopupEventStage();
        engine::Engine::StepSeconds(0.5);
        ASSERT_TRUE(m->popupEventStage->isShow());
      }
      const Bars before = Now();
      EXPECT_EQ(before, (overEventStage ? Bars{false, true, true} : Bars{true, true, false}));
      c.open();
      engine::Engine::StepSeconds(0.5);
      ASSERT_TRUE(c.popup()->isShow());
      EXPECT_EQ(Now(), overEventStage ? c.overEventStage : c.overLobby) << "while open";
      ASSERT_TRUE(CloseByBackKey(c.popup()));
      EXPECT_EQ(Now(), before) << "after the close";
      if (overEventStage) {
        ASSERT_TRUE(m->popupEventStage->isShow()) << "the back key closed only the popup over it";
        ASSERT_TRUE(CloseByBackKey(m->popupEventStage.Get()));
      }
      EXPECT_EQ(CommandManager::GetLength(), 0);
    }
  }
}

// The post-popup hook keeps the bar hidden while the equipment change is open, whatever closes
// under it.
TEST_F(TopBarTest, ThePostPopupHookKeepsTheBarHiddenUnderTheEquipmentChange) {
  Boot();
  NoEquipment();
  UserCommanderEquipData* piece = Give(EquipRow(1, EquipItemType::Sword), 1);
  ASSERT_NE(piece, nullptr);
  Lobby()->ShowPopupEquipmentChange(piece, nullptr, true);
  engine::Engine::StepSeconds(0.5);
  Lobby()->playerLevel->Show();
  Lobby()->currency->Show();
  Lobby()->UpdateCurrentPanel();
  EXPECT_EQ(Now(), (Bars{false, false, false}));
}

}  // namespace
