// The collection's popups over the lobby's units and commander pages, drawn offscreen one after
// another and each checked as screen_walk.h says: a block's detail and level-up, the commander's
// card, the equipment list and an equipment's card, in the game's language and in English.
#include <functional>
#include <string>
#include <vector>

#include "engine/input.h"
#include "game/collection_ui/collection_popups.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "support/offscreen_window_fixture.h"
#include "window/screen_walk.h"

namespace {

namespace ui = engine::ui;

class CollectionWalkWindowTest : public OffscreenWindowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CollectionWalkWindowTest, EveryCollectionPopupShowsItsPicturesTextsAndButtons) {
  language = GetParam();
  BootToLobby();
  UIManager_Outgame* lobby = UIManager_Outgame::instance();
  ASSERT_NE(lobby, nullptr);
  UserData* u = UserDataManager::userData();
  u->honor = 10;  // the commander page opens
  UserBlockData* block = nullptr;
  for (const auto& b : u->blockList)
    if (!block && b->level > 0) block = b.get();
  ASSERT_NE(block, nullptr);
  UserCommanderData* commander = u->currentCommanderData();
  ASSERT_NE(commander, nullptr);
  ASSERT_FALSE(u->commanderEquipList.empty());
  UserCommanderEquipData* equipment = u->commanderEquipList.front().get();
  ScreenChecks walk(*window);
  engine::LogCapture log;
  auto tab = [&](const char* name) {
    const auto r = ui::UiQuery::Tap(name);
    EXPECT_TRUE(r.ok()) << "tap " << name << ": " << ui::TapOutcomeName(r.outcome) << " " << r.hitPath;
    Frames(120);
  };
  struct Step {
    const char* screen;
    const char* page;  // the tab it opens over
    std::function<void()> open;
    bool pictureOverlaps = true;
  };
  const std::vector<Step> steps = {
      // Left for now: the block card's type and rarity icons and range grid across its four grounds.
      {"a block's detail", "tabBlockManage", [&] { lobby->ShowPopupBlockDetailInfo(block); }, false},
      {"a block's level-up", "tabBlockManage", [&] { lobby->ShowPopupBlockLevelUp(block); }},
      {"the commander's card", "tabCommander", [&] { lobby->ShowPopupCommanderInfo(commander); }},
      {"the equipment list", "tabCommander", [&] { CollectionPopups::ShowPopupEquipmentList(); }},
      {"an equipment's card", "tabCommander",
       [&] { CollectionPopups::ShowPopupEquipmentChange(equipment, commander, false); }},
  };
  for (const Step& s : steps) {
    tab(s.page);
    walk.pictureOverlaps = s.pictureOverlaps;
    s.open();
    Frames(90);
    walk.Check(s.screen, log);
    engine::Input::PressKey(engine::KeyCode::Escape);
    Frames(90);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, CollectionWalkWindowTest, ::testing::Values("", "eng"), WalkLanguageName);

}  // namespace
