// Stage selection and the deck editor in the window, drawn offscreen: the focused stage card's
// picture at the screen's centre and drawn there, a neighbour card moving in after the next arrow,
// the deck editor's slots and inventory cells drawn over the page, and the pieces of the deck
// editor and of the three entry popups each on screen and apart.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/ui_query.h"
#include "game/collection_ui/block_cells.h"
#include "game/collection_ui/commander_card.h"
#include "game/collection_ui/commander_cells.h"
#include "game/economy_ui/ui_item_reward_event_stage.h"
#include "game/lobby/entry_popups.h"
#include "game/lobby/lobby_pages.h"
#include "game/lobby/stage_card.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/ui_kit/ui_build.h"
#include "support/offscreen_window_fixture.h"

namespace {

using engine::Vector2;
namespace ui = engine::ui;

// Rectangles are read live from the layout, but At reads the pixels of the last Render. A test
// therefore has to render after its last Frames and before DrawsOver, or it compares a piece's new
// place with an old picture.
class LobbyEntryWindowTest : public OffscreenWindowTest {
 protected:
  // Whether anything but the colour is drawn in the rectangle's middle third.
  bool DrawsOver(const engine::Rect& r, std::array<int, 3> under) const {
    // Nine points, a sixth of the size apart from the centre: in a rectangle 300 wide centred on x
    // = 150 they stand at 100, 150 and 200. One differing point is enough, so a picture with a
    // transparent centre still counts as drawn.
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const Vector2 p{r.center().x + static_cast<float>(dx) * r.width / 6.0f, r.center().y + static_cast<float>(dy) * r.height / 6.0f};
        if (!Near(At(p), under)) return true;
      }
    return false;
  }
  static engine::Rect RectOf(const engine::GameObject* go) {
    // The cast is unchecked, so the object must be a UI one whose transform is a RectTransform.
    return static_cast<const ui::RectTransform*>(go->transform())->screenRect();
  }
  // Every shown piece lies wholly on screen and no two of them overlap.
  void ExpectApart(const std::vector<std::pair<std::string, engine::GameObject*>>& pieces) {
    std::vector<std::pair<std::string, engine::Rect>> shown;
    for (const auto& [name, go] : pieces) {
      // A missing piece fails by name and ends this check, but the calling test goes on because
      // ASSERT only returns from the helper.
      ASSERT_NE(go, nullptr) << name;
      // Hidden pieces are left out, so callers may list pieces that show only in some states, such
      // as a banner or an arrow.
      if (!ui::UiQuery::IsVisible(go)) continue;
      const engine::Rect r = RectOf(go);
      // The limits are exact, with no slack at the edges, and a piece with no width or height
      // fails too.
      EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.xMax() <= 720 && r.yMax() <= 1280 && r.width > 0 && r.height > 0)
          << name << " at " << r.x << "," << r.y << " " << r.width << "x" << r.height;
      shown.emplace_back(name, r);
    }
    // Starting j after i compares each pair once and never a piece with itself.
    for (size_t i = 0; i < shown.size(); ++i)
      for (size_t j = i + 1; j < shown.size(); ++j) {
        const engine::Rect& a = shown[i].second;
        const engine::Rect& b = shown[j].second;
        // Two rectangles are apart when one ends before the other begins on either axis. Half a
        // pixel of overlap is forgiven for rounding: a piece ending at x = 100.4 is still apart
        // from one starting at 100.
        const bool apart = a.xMax() <= b.x + 0.5f || b.xMax() <= a.x + 0.5f || a.yMax() <= b.y + 0.5f || b.yMax() <= a.y + 0.5f;
        EXPECT_TRUE(apart) << shown[i].first << " overlaps " << shown[j].first;
      }
  }
  // The frame's pieces: the preset buttons, the commander and the four deck slots.
  static void AddDeckRow(EntryPopupFrame* popup, std::vector<std::pair<std::string, engine::GameObject*>>& pieces) {
    for (size_t i = 0; i < popup->imgPreset.size(); ++i)
      pieces.emplace_back("preset " + std::to_string(i), popup->imgPreset[i]->gameObject());
    pieces.emplace_back("commander", popup->itemCommander->gameObject());
    for (size_t k = 0; k < popup->blockList.size(); ++k)
      pieces.emplace_back("deck slot " + std::to_string(k), popup->blockList[k]->gameObject());
  }
  static engine::GameObject* Child(PopupBase* popup, const std::string& path) {
    // The path is relative to the popup's own transform. A path that isn't found gives null, which
    // ExpectApart then reports under the piece's name.
    engine::Transform* t = popup->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }
};

TEST_F(LobbyEntryWindowTest, TheFocusedStagePictureStandsAtTheScreensCentre) {
  BootToLobby();
  UIManager_Outgame* lobby = UIManager_Outgame::instance();
  ASSERT_NE(lobby, nullptr);
  UserData* u = UserDataManager::userData();
  for (auto& s : u->stageList) s->level = 1;
  ClickNamed("btnBattle");
  Frames(240);  // the fade, the unlock routine's settle and the glide
  Render();
  ASSERT_EQ(frame.width, 720);
  PopupBattlefield* popup = lobby->popupBattlefield.Get();
  ASSERT_TRUE(popup->isShow());
  UIItemStageInfo* card = popup->stageSlider->GetCurrentItem();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(popup->stageSlider->currentItemIndex(), 0);
  const engine::Rect picture = uibuild::RectOf(card->imgStage.Get())->screenRect();
  // 360 and 640 are half of the 720 by 1280 screen.
  EXPECT_NEAR(picture.center().x, 360.0f, 2.0f);
  EXPECT_NEAR(picture.center().y, 640.0f, 2.0f);
  // The background's colour is what would be seen at the picture's place if the card drew nothing.
  const std::array<int, 3> bg = Rgb(popup->imgStageBg->color());
  EXPECT_TRUE(DrawsOver(picture, bg)) << "the stage picture is drawn";

  // The next arrow glides the next card to the centre.
  ClickNamed("btnNextStage");
  Frames(180);
  // The cards have moved, so the frame is drawn again before its pixels are compared.
  Render();
  EXPECT_EQ(popup->stageSlider->currentItemIndex(), 1);
  UIItemStageInfo* next = popup->stageSlider->GetCurrentItem();
  const engine::Rect second = uibuild::RectOf(next->imgStage.Get())->screenRect();
  EXPECT_NEAR(second.center().x, 360.0f, 2.0f);
  EXPECT_TRUE(DrawsOver(second, Rgb(popup->imgStageBg->color())));
  // card still points to the first card, taken before the arrow was clicked. A centre left of 0
  // means that more than half of its picture is past the screen's edge.
  EXPECT_LT(uibuild::RectOf(card->imgStage.Get())->screenRect().center().x, 0.0f) << "the first card moved off to the left";
}

TEST_F(LobbyEntryWindowTest, TheDeckEditorDrawsItsSlotsAndInventory) {
  BootToLobby();
  UIManager_Outgame* lobby = UIManager_Outgame::instance();
  ASSERT_NE(lobby, nullptr);
  ClickNamed("tabBlockManage");
  Frames(150);
  Render();
  EXPECT_EQ(lobby->currentMenuIndex(), 1);
  PanelBlockManage* page = lobby->panelBlockManage.Get();
  // Wherever nothing lies over the page, this colour shows, so it is the one to differ from.
  const std::array<int, 3> pageColor = Rgb(page->rtBody->GetComponent<ui::Image>()->color());
  // The first deck slot holds the sword and draws it.
  UIItemDeckSlot* slot = page->deckSlotList[0].Get();
  // The slot's data has to be there, since its id is used below to find the matching inventory
  // cell.
  ASSERT_NE(slot->cachedData, nullptr);
  EXPECT_TRUE(DrawsOver(slot->rtBlock->screenRect(), pageColor)) << "the deck's first block is drawn";
  // The first inventory cell (the deck's block comes first) is drawn inside the list.
  CellInvenBlock* cell = CellInvenBlock::GetCell(slot->cachedData->id);
  ASSERT_NE(cell, nullptr);
  const engine::Rect cellRect = cell->rtBody->screenRect();
  const engine::Rect listRect = uibuild::RectOf(page->scrollRect.Get())->screenRect();
  // Only the cell's centre must be inside, so a cell that sticks out of the list's edge a little
  // still passes.
  EXPECT_TRUE(listRect.Contains(cellRect.center()));
  EXPECT_TRUE(DrawsOver(cellRect, pageColor));
  // The page's pieces each on screen and apart.
  std::vector<std::pair<std::string, engine::GameObject*>> pieces{
      {"commander", page->commanderSlot->gameObject()}, {"count", page->txtInvenCount->gameObject()},
      {"sort", page->txtSort->transform()->parent()->gameObject()}, {"inventory", page->invenGroup->gameObject()}};
  // The presets and slots are added one by one, so they are also checked against each other and
  // not just as a row.
  for (size_t i = 0; i < page->imgPreset.size(); ++i) pieces.emplace_back("preset " + std::to_string(i), page->imgPreset[i]->gameObject());
  for (size_t k = 0; k < page->deckSlotList.size(); ++k)
    pieces.emplace_back("deck slot " + std::to_string(k), page->deckSlotList[k]->gameObject());
  ExpectApart(pieces);
}

TEST_F(LobbyEntryWindowTest, TheEntryPopupsLayTheirPiecesOnScreenAndApart) {
  BootToLobby();
  UIManager_Outgame* lobby = UIManager_Outgame::instance();
  ASSERT_NE(lobby, nullptr);

  ClickNamed("btnBattle");
  Frames(240);
  PopupBattlefield* battle = lobby->popupBattlefield.Get();
  ASSERT_TRUE(battle->isShow());
  {
    // The popups share piece names such as "close" and "start", so the trace tells which popup a
    // failure belongs to.
    SCOPED_TRACE("stage selection");
    std::vector<std::pair<std::string, engine::GameObject*>> pieces{
        {"title", battle->imgTitleBg->gameObject()},   {"description", battle->txtDesc->gameObject()},
        {"waves", battle->txtWave->gameObject()},      {"level", battle->txtLevel->transform()->parent()->gameObject()},
        {"difficulty", battle->txtDifficulty->gameObject()}, {"close", Child(battle, "btnClose")},
        {"start", Child(battle, "btnStart")}};
    AddDeckRow(battle, pieces);
    // The pieces are checked in two passes because the focused picture lies inside the carousel
    // and would count as an overlap. The first pass has the carousel without its arrows and
    // picture, the second has those without the carousel.
    auto withView = pieces;
    withView.emplace_back("carousel", battle->stageSlider->gameObject());
    ExpectApart(withView);
    // The arrows stand at the carousel's sides, clear of everything else.
    pieces.emplace_back("next arrow", battle->nextStageGroup->gameObject());
    pieces.emplace_back("previous arrow", battle->prevStageGroup->gameObject());
    pieces.emplace_back("focused picture", battle->stageSlider->GetCurrentItem()->imgStage->gameObject());
    ExpectApart(pieces);
  }
  // Each popup is closed and given frames to go before the next one opens, so two are never
  // measured on top of each other.
  battle->OnClick_Close();
  Frames(60);

  lobby->ShowPopupEndlessMode();
  Frames(120);
  PopupEndlessMode* endless = lobby->popupEndlessMode.Get();
  ASSERT_TRUE(endless->isShow());
  {
    SCOPED_TRACE("endless entry");
    std::vector<std::pair<std::string, engine::GameObject*>> pieces{
        {"title", Child(endless, "rtBody/txtTitle")}, {"close", Child(endless, "rtBody/btnClose")},
        {"castle", endless->imgCastle->gameObject()}, {"ground", endless->rtGround->gameObject()},
        {"best score", endless->txtBestScore->gameObject()}, {"start", Child(endless, "rtBody/btnStart")}};
    // The same deck row is checked in all three popups, since each of them is an EntryPopupFrame,
    // but against other neighbours each time.
    AddDeckRow(endless, pieces);
    ExpectApart(pieces);
  }
  endless->OnClick_Close();
  Frames(60);

  lobby->ShowPopupEventStage();
  Frames(120);
  PopupEventStage* event = lobby->popupEventStage.Get();
  ASSERT_TRUE(event->isShow());
  {
    SCOPED_TRACE("event-stage entry");
    // Everything that can show is listed, including the level arrows and the closed banner; those
    // hidden in the present state are skipped by ExpectApart.
    std::vector<std::pair<std::string, engine::GameObject*>> pieces{
        {"title", event->imgTitleBg->gameObject()},       {"art", event->imgMain->gameObject()},
        {"next arrow", event->rtArrowNext->gameObject()}, {"previous arrow", event->rtArrowPrev->gameObject()},
        {"rules", event->goRuleIconGroup.Get()},          {"description", event->txtDesc->gameObject()},
        {"level", event->txtLevel->gameObject()},         {"level down", event->goLevelDown.Get()},
        {"level up", event->goLevelUp.Get()},             {"closed banner", event->goClose.Get()},
        {"start", Child(event, "btnStart")},              {"time", event->txtTime->gameObject()},
        {"close", Child(event, "btnClose")}};
    // The number of rewards is read from the popup, so the check follows whatever the stage
    // offers.
    for (size_t i = 0; i < event->rewardList.size(); ++i)
      pieces.emplace_back("reward " + std::to_string(i), event->rewardList[i]->gameObject());
    AddDeckRow(event, pieces);
    ExpectApart(pieces);
  }
}

}  // namespace
