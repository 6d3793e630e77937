// Stage selection and the deck editor in the window, drawn offscreen: the focused stage card's
// picture at the screen's centre and drawn there, a neighbour card moving in after the next arrow,
// and the deck editor's slots and inventory cells drawn over the page.
#include <sys/wait.h>

#include <array>
#include <cstdlib>
#include <filesystem>

#include "engine/input.h"
#include "engine/resources.h"
#include "engine/ui/ui_query.h"
#include "engine/window/window.h"
#include "game/app/boot.h"
#include "game/collection_ui/block_cells.h"
#include "game/lobby/entry_popups.h"
#include "game/lobby/lobby_pages.h"
#include "game/lobby/stage_card.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/ui_kit/ui_build.h"
#include "support/engine_fixture.h"
#include "support/scene_steps.h"
#include "window/mouse_events.h"

namespace {

using engine::Vector2;
namespace ui = engine::ui;
namespace win = engine::window;

class LobbyEntryWindowTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Input::Reset();
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    dataDir = ::testing::TempDir() + "/blockhold_lobby_entry_window_" + std::to_string(::getpid());
    std::filesystem::remove_all(dataDir);
    engine::Resources::SetRoot(BLOCKHOLD_RESOURCE_DIR);
    std::string error;
    window = win::Window::Open(win::WindowOptions{}, &error);
    ASSERT_NE(window, nullptr) << error;
  }
  void TearDown() override {
    window.reset();
    EngineTest::TearDown();
    engine::Input::Reset();
    std::filesystem::remove_all(dataDir);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      window->PumpEvents();
      engine::Engine::Step(engine::Engine::kFixedFrame);
    }
  }
  void Render() {
    window->Render();
    frame = window->ReadFrame();
  }
  std::array<int, 3> At(Vector2 p) const {
    const int x = static_cast<int>(p.x), y = frame.height - 1 - static_cast<int>(p.y);
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(frame.width) + static_cast<size_t>(x)) * 4;
    return {frame.rgba[i], frame.rgba[i + 1], frame.rgba[i + 2]};
  }
  static std::array<int, 3> Rgb(engine::Color c) {
    auto b = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
    return {b(c.r), b(c.g), b(c.b)};
  }
  static bool Near(std::array<int, 3> a, std::array<int, 3> b) {
    for (int i = 0; i < 3; ++i)
      if (std::abs(a[static_cast<size_t>(i)] - b[static_cast<size_t>(i)]) > 4) return false;
    return true;
  }
  // Whether anything but the colour is drawn in the rectangle's middle third.
  bool DrawsOver(const engine::Rect& r, std::array<int, 3> under) const {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const Vector2 p{r.center().x + static_cast<float>(dx) * r.width / 6.0f, r.center().y + static_cast<float>(dy) * r.height / 6.0f};
        if (!Near(At(p), under)) return true;
      }
    return false;
  }
  void Click(Vector2 screen) {
    const Vector2 w = window->ScreenToWindow(screen);
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e = MouseEvent(window->windowId(), type, w);
      SDL_PushEvent(&e);
    }
  }
  void ClickNamed(const char* name) {
    engine::GameObject* go = ui::UiQuery::FindByName(name);
    ASSERT_NE(go, nullptr) << name;
    Click(*ui::UiQuery::ScreenCenterOf(go));
  }
  void BootToLobby() {
    Boot::Options opt;
    opt.dataDir = dataDir;
    opt.titleSeconds = 0.0f;
    // A returning player, past the tutorial: the title routes to Home.
    opt.afterProfile = [] {
      for (int32_t i = 0; i < UserDataManager::kTutorialCount; ++i)
        UserDataManager::ClearTutorial(static_cast<TutorialType>(i), true);
    };
    Boot::Start(opt);
    ASSERT_TRUE(RunUntilScene(SceneType::Home));
    for (int32_t i = 0; i < UserDataManager::kTutorialCount; ++i)
      UserDataManager::ClearTutorial(static_cast<TutorialType>(i), true);
    Frames(120);
    ClickNamed("btnScreen");
    Frames(90);
  }
  std::string dataDir;
  std::unique_ptr<win::Window> window;
  win::Pixels frame;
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
  EXPECT_NEAR(picture.center().x, 360.0f, 2.0f);
  EXPECT_NEAR(picture.center().y, 640.0f, 2.0f);
  const std::array<int, 3> bg = Rgb(popup->imgStageBg->color());
  EXPECT_TRUE(DrawsOver(picture, bg)) << "the stage picture is drawn";

  // The next arrow glides the next card to the centre.
  ClickNamed("btnNextStage");
  Frames(180);
  Render();
  EXPECT_EQ(popup->stageSlider->currentItemIndex(), 1);
  UIItemStageInfo* next = popup->stageSlider->GetCurrentItem();
  const engine::Rect second = uibuild::RectOf(next->imgStage.Get())->screenRect();
  EXPECT_NEAR(second.center().x, 360.0f, 2.0f);
  EXPECT_TRUE(DrawsOver(second, Rgb(popup->imgStageBg->color())));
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
  const std::array<int, 3> pageColor = Rgb(page->rtBody->GetComponent<ui::Image>()->color());
  // The first deck slot holds the sword and draws it.
  UIItemDeckSlot* slot = page->deckSlotList[0].Get();
  ASSERT_NE(slot->cachedData, nullptr);
  EXPECT_TRUE(DrawsOver(slot->rtBlock->screenRect(), pageColor)) << "the deck's first block is drawn";
  // The first inventory cell (the deck's block comes first) is drawn inside the list.
  CellInvenBlock* cell = CellInvenBlock::GetCell(slot->cachedData->id);
  ASSERT_NE(cell, nullptr);
  const engine::Rect cellRect = cell->rtBody->screenRect();
  const engine::Rect listRect = uibuild::RectOf(page->scrollRect.Get())->screenRect();
  EXPECT_TRUE(listRect.Contains(cellRect.center()));
  EXPECT_TRUE(DrawsOver(cellRect, pageColor));
}

}  // namespace
