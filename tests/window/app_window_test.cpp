// The app in the window: the title and the lobby drawn offscreen, a click on the lobby's toast,
// the close button's quit, the program's --window --script --screenshot run and commands typed
// beside an interactive window.
#include <sys/wait.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/fileio.h"
#include "engine/input.h"
#include "engine/resources.h"
#include "engine/save_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/ui_query.h"
#include "engine/window/window.h"
#include "game/app/boot.h"
#include "game/app/window_front.h"
#include "game/framework/module_text.h"
#include "game/player/user_data_manager.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/ui_kit/toast_popup.h"
#include "support/offscreen_window_fixture.h"
#include "support/scene_steps.h"
#include "window/mouse_events.h"

namespace {

using engine::Vector2;
namespace ui = engine::ui;
namespace win = engine::window;

class AppWindowTest : public OffscreenWindowTest {
 protected:
  AppWindowTest() { openWindowAtSetUp = false; }
  void Boot() {
    Boot::Options opt;
    opt.dataDir = dataDir;
    // A returning player: the title routes to the lobby.
    opt.afterProfile = [] {
      for (int32_t i = 0; i < UserDataManager::kTutorialCount; ++i)
        UserDataManager::ClearTutorial(static_cast<TutorialType>(i), true);
    };
    Boot::Start(opt);
  }
  // One frame as the window runs it.
  void Frame() { Frames(1); }
};

TEST_F(AppWindowTest, TheTitleFillsTheWindowAndItsCurtainCoversEveryPixel) {
  OpenWindow();
  Boot();
  ASSERT_TRUE(RunUntilScene(SceneType::Title));
  Render();
  ASSERT_EQ(frame.width, 720);
  ASSERT_EQ(frame.height, 1280);
  // The overlay canvas spans the whole frame.
  engine::GameObject* overlay = ui::UiQuery::Find("[StaticCanvas]");
  ASSERT_NE(overlay, nullptr);
  const engine::Rect r = static_cast<ui::RectTransform*>(overlay->transform())->screenRect();
  EXPECT_EQ(r.x, 0.0f);
  EXPECT_EQ(r.y, 0.0f);
  EXPECT_EQ(r.width, 720.0f);
  EXPECT_EQ(r.height, 1280.0f);
  // The title's white curtain to the lobby, once opaque, is all that shows.
  ui::Image* curtain = StaticCanvasManager::instance() ? StaticCanvasManager::instance()->blackScreen.Get() : nullptr;
  ASSERT_NE(curtain, nullptr);
  ASSERT_TRUE(engine::Engine::StepUntil(
      [&] { return curtain->isActiveAndEnabled() && curtain->color().a >= 0.999f; }, 600));
  Render();
  int off = 0;
  for (int y = 0; y < 1280; y += 40)
    for (int x = 0; x < 720; x += 40) off += At({static_cast<float>(x), static_cast<float>(y)}) != std::array<int, 3>{255, 255, 255};
  EXPECT_EQ(off, 0);
}

TEST_F(AppWindowTest, TheLobbysToastShowsChineseAndAClickOnItTapsIt) {
  OpenWindow();
  Boot();
  ASSERT_TRUE(RunUntilScene(SceneType::Home));
  engine::Engine::StepSeconds(2.0);  // the curtain fades out
  // A grey sheet over the lobby, under the overlay, shows the toast's blend.
  ui::Canvas* back = ui::CreateCanvas("Backdrop", 500);
  auto* grey = ui::CreateUIObject("Grey", back->transform());
  static_cast<ui::RectTransform*>(grey->transform())->StretchToParent();
  grey->AddComponent<ui::Image>()->SetColor(engine::Color(0.6f, 0.6f, 0.6f));
  StaticCanvasManager::ShowToast(1001);
  engine::Engine::StepSeconds(0.5);  // risen and standing
  ToastPopup* toast = StaticCanvasManager::instance()->toast.Get();
  ASSERT_NE(toast, nullptr);
  ASSERT_TRUE(toast->isShow);
  Render();

  // The text is the game's language, drawn with real glyphs.
  const std::string text = toast->txtDesc->text();
  ASSERT_EQ(text, ModuleText::Get(1001));
  for (char32_t c : ui::DecodeUtf8(text)) EXPECT_TRUE(window->text().HasGlyph(c)) << static_cast<uint32_t>(c);
  const engine::Rect body = toast->rtBody->screenRect();
  int ink = 0;
  for (int y = static_cast<int>(body.y); y < static_cast<int>(body.yMax()); ++y)
    for (int x = static_cast<int>(body.x); x < static_cast<int>(body.xMax()); ++x) {
      auto p = At({static_cast<float>(x), static_cast<float>(y)});
      ink += p[0] > 150 && p[1] > 150 && p[2] > 150;
    }
  EXPECT_GT(ink, 300);
  // The body's rectangle holds its colour over what lies behind it, next to the text.
  const engine::Color c = toast->rtBody->GetComponent<ui::Image>()->color();
  const float a = c.a * toast->canvasGroup->alpha();
  const auto behind = At({body.x - 20, body.center().y});
  EXPECT_EQ(behind, (std::array<int, 3>{153, 153, 153}));
  const auto inside = At({body.x + 6, body.y + 6});
  for (int i = 0; i < 3; ++i) {
    const float channel = i == 0 ? c.r : i == 1 ? c.g : c.b;
    EXPECT_NEAR(inside[static_cast<size_t>(i)], channel * 255.0f * a + behind[static_cast<size_t>(i)] * (1 - a), 3);
  }

  // A click at its screen position reaches its button through the event system.
  Click(body.center());
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_FALSE(toast->isShow);
}

TEST_F(AppWindowTest, TheCloseButtonEndsTheLoopAndTheQuitSaves) {
  Boot();
  ASSERT_TRUE(RunUntilScene(SceneType::Home));
  const std::string save = dataDir + "/" + engine::SaveStore::kFileName;
  std::filesystem::remove(save);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_EQ(WindowFront::Run(WindowFront::Options{}), 0);
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
  Boot::Quit();
  auto bytes = engine::ReadFileBytes(save);
  ASSERT_TRUE(bytes.has_value());
  EXPECT_NE(std::string(bytes->begin(), bytes->end()).find("\"UserData\""), std::string::npos);
}

TEST_F(AppWindowTest, TheProgramLeavesAScreenshotOfItsScriptsLastFrame) {
  std::filesystem::create_directories(dataDir);
  const std::string script = dataDir + "/script.txt", shot = dataDir + "/shot.png";
  std::ofstream(script) << "wait 1\nlook\n";
  auto run = [&](const std::string& args) {
    const std::string cmd = std::string(BLOCKHOLD_BINARY) + " --resources " + BLOCKHOLD_RESOURCE_DIR + " --data " +
                            dataDir + " " + args + " > " + dataDir + "/out.txt 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  ASSERT_EQ(run("--window --script " + script + " --screenshot " + shot), 0);
  auto bytes = engine::ReadFileBytes(shot);
  ASSERT_TRUE(bytes.has_value());
  auto png = win::DecodePng(*bytes, shot);
  ASSERT_TRUE(png.has_value());
  EXPECT_EQ(png->width, 720);
  EXPECT_EQ(png->height, 1280);
  // Commands typed beside an interactive window act on it: a battle entered, then the quit.
  std::ofstream(script) << "scene Ingame\nwait 1\nlook\nquit\n";
  ASSERT_EQ(run("--window < " + script), 0);
  auto out = engine::ReadFileBytes(dataDir + "/out.txt");
  ASSERT_TRUE(out.has_value());
  const std::string said(out->begin(), out->end());
  EXPECT_NE(said.find("scene Ingame"), std::string::npos) << said;
  EXPECT_NE(said.find("battle:"), std::string::npos) << said;
  // A screenshot needs the window and a script.
  EXPECT_EQ(run("--screenshot " + shot), 2);
  EXPECT_EQ(run("--window --screenshot " + shot), 2);
  EXPECT_EQ(run("--window --frames 5"), 2);
}

}  // namespace
