/*
 * Lets tests run scene changes from start to end with almost no scene content. Setting up
 * registers the scenes, puts the static state back and creates the back-key stack and the overlay.
 * A change that goes through the Loading scene is finished by the controller there, which waits
 * and then asks StaticCanvasManager for the target scene. After starting a change, a test calls
 * SettleChange to step the engine until the change is over.
 */
#pragma once
#include <functional>

#include "engine/input.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_query.h"
#include "game/economy_ui/ui_item_quest_noti.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/services/command_manager.h"
#include "game/services/global.h"
#include "game/shell_ui/common_popup.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/ui_kit/toast_popup.h"
#include "game/units/block_manager.h"
#include "support/engine_fixture.h"

// Counts disposals of the battle's roster.
class CountingBlockManager : public BlockManager {
 public:
  // Static so that the count outlives the manager, which belongs to the Ingame scene. SetUp clears
  // it for each test.
  static inline int disposed = 0;
  void Dispose() override { ++disposed; }
};

// Finishes an indirect change the way the loading scene does: waits, then changes directly.
class FakeLoadingController : public engine::Behaviour {
 public:
  void Start() override { StartCoroutine(Co()); }
  engine::Routine Co() {
    co_await engine::WaitForSeconds(3.0f);
    // The target is read after the wait, so the change goes to whatever scene is set as the target
    // by then.
    StaticCanvasManager::SceneChange(StaticCanvasManager::targetSceneType(), 0.5f, true);
  }
};

// The six scenes with the least content each needs; the overlay and the back-key stack made.
class UiKitTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Input::Reset();
    using engine::SceneManager;
    auto empty = [](engine::Scene&) {};
    SceneManager::RegisterScene(0, "Init", empty);
    SceneManager::RegisterScene(1, "Title", empty);
    SceneManager::RegisterScene(2, "Home", [](engine::Scene&) {
      engine::GameObject::Create("UIManager_Outgame")->AddComponent<UIManager_Outgame>();
    });
    SceneManager::RegisterScene(3, "Ingame", [](engine::Scene&) {
      engine::GameObject::Create("BlockManager")->AddComponent<CountingBlockManager>();
    });
    SceneManager::RegisterScene(4, "Loading", [](engine::Scene&) {
      engine::GameObject::Create("LoadingManager")->AddComponent<FakeLoadingController>();
    });
    SceneManager::RegisterScene(5, "Intro", empty);
    CountingBlockManager::disposed = 0;
    Global::currentSceneType = SceneType::Init;
    // Drops entries left over from an earlier test before the stack is initialized again.
    CommandManager::Clear();
    CommandManager::InitializeOnStartup();
    StaticCanvasManager::InitializeOnStartup();
    Frames(1);
  }
  void TearDown() override {
    CommandManager::Clear();
    engine::Input::Reset();
    EngineTest::TearDown();
  }
  // Runs frames until no scene change is running (at most `seconds` of real time).
  static bool SettleChange(double seconds = 10) {
    return engine::Engine::StepUntil([] { return !StaticCanvasManager::ChangingNow(); },
                                     static_cast<int32_t>(seconds * 60));
  }
  static void PressBack() {
    engine::Input::PressKey(engine::KeyCode::Escape);
    engine::Engine::Step(engine::Engine::kFixedFrame);
  }
};
