/*
 * Exercises two ways of reaching a single shared component. The first finds or creates its
 * instance on request, puts a created one in the persistent scene and refuses to make another
 * after shut-down or destruction. The second never creates anything: a component registers itself
 * when it wakes and unregisters when it is destroyed, so its lifetime follows its scene. Both keep
 * static state per type, which outlives a single test and shapes how the test types are declared.
 */
#include "game/framework/singleton_component.h"
#include "game/framework/scene_singleton.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "support/engine_fixture.h"

// One type per test: the shut-down mark of a type lasts for the process.
namespace singleton_test {

// Each N is a separate type with its own statics, so initCount starts at zero for each test that
// picks an unused N.
template <int N>
class Tool : public SingletonComponent<Tool<N>> {
 public:
  static inline int initCount = 0;
  void InitMgr() override { ++initCount; }
};

class SelfReading : public SingletonComponent<SelfReading> {
 public:
  SelfReading* seenInInit = nullptr;
  // Reads the instance while it is still being created. This works only if the base stores the
  // pointer before it calls InitMgr.
  void InitMgr() override { seenInInit = Instance(); }
};

class Board : public SceneSingleton<Board> {};

// A subclass with its own wake and destroy messages.
class Screen : public SceneSingleton<Screen> {
 public:
  bool woke = false;
  // The override replaces the base message, so it must call the base version itself; without that
  // call the screen would wake but never register.
  void Awake() override {
    SceneSingleton::Awake();
    woke = true;
  }
  void OnDestroy() override { SceneSingleton::OnDestroy(); }
};

}  // namespace singleton_test

namespace {

using singleton_test::Tool;

class SingletonComponentTest : public EngineTest {};

TEST_F(SingletonComponentTest, CreatesOncePersistentWithInitMgr) {
  using T = Tool<1>;
  T* a = T::Instance();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(T::initCount, 1);
  EXPECT_EQ(a->gameObject()->name(), "singleton_test.Tool<1> (Singleton)");
  EXPECT_EQ(a->gameObject()->scene(), engine::SceneManager::persistentScene());
  EXPECT_EQ(T::Instance(), a);
  EXPECT_EQ(T::initCount, 1);
  Frames(2);
  EXPECT_EQ(T::Instance(), a);
}

TEST_F(SingletonComponentTest, AdoptsAnInstanceFoundInTheScene) {
  using T = Tool<2>;
  auto* go = engine::GameObject::Create("placed");
  T* placed = go->AddComponent<T>();
  EXPECT_EQ(T::Instance(), placed);
  EXPECT_EQ(T::initCount, 0) << "a found instance is not initialised by Instance";
  EXPECT_NE(go->scene(), engine::SceneManager::persistentScene());
  // The stored instance is returned without searching again.
  auto* other = engine::GameObject::Create("second")->AddComponent<T>();
  (void)other;
  // Two components of the type now exist, and the first must still win.
  EXPECT_EQ(T::Instance(), placed);
}

TEST_F(SingletonComponentTest, ReturnsNullWithAWarningAfterQuit) {
  using T = Tool<3>;
  ASSERT_NE(T::Instance(), nullptr);
  engine::Engine::Shutdown();
  // Capturing starts after the shut-down, so the warning found below comes from the Instance call
  // and not from the shut-down itself.
  engine::LogCapture log;
  EXPECT_EQ(T::Instance(), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                           "[Singleton] Instance 'singleton_test.Tool<3>' already destroyed. Returning null."));
  EXPECT_EQ(T::initCount, 1) << "no new instance after shut-down";
}

TEST_F(SingletonComponentTest, ReturnsNullAfterTheInstanceIsDestroyed) {
  using T = Tool<4>;
  T* a = T::Instance();
  ASSERT_NE(a, nullptr);
  engine::Object::Destroy(a->gameObject());
  // The mark is set when the object is really destroyed, which happens at the end of the frame.
  // After that, Instance gives null instead of building a replacement, so initCount stays at 1.
  Frames(1);
  EXPECT_TRUE(T::IsShuttingDown());
  EXPECT_EQ(T::Instance(), nullptr);
  EXPECT_EQ(T::initCount, 1);
}

}  // namespace

namespace {

TEST_F(SingletonComponentTest, InitMgrMayReadTheInstance) {
  using singleton_test::SelfReading;
  SelfReading* a = SelfReading::Instance();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->seenInInit, a);
}

class SceneSingletonTest : public EngineTest {};

TEST_F(SceneSingletonTest, RegistersOnWakeAndClearsWithItsScene) {
  using singleton_test::Board;
  using singleton_test::Screen;
  engine::SceneManager::RegisterScene(3, "Ingame", [](engine::Scene&) {
    engine::GameObject::Create("BlockManager")->AddComponent<Board>();
    engine::GameObject* ui = engine::GameObject::Create("UIManager");
    // Deactivated before the component is added, because adding to an active object would wake the
    // screen at once and register it.
    ui->SetActive(false);
    ui->AddComponent<Screen>();
  });
  engine::SceneManager::RegisterScene(2, "Home", [](engine::Scene&) {});
  EXPECT_EQ(Board::instance(), nullptr);
  engine::SceneManager::LoadScene(3);
  Frames(2);
  Board* board = Board::instance();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->gameObject()->name(), "BlockManager");
  EXPECT_EQ(Screen::instance(), nullptr);  // not woken while inactive

  // The argument includes inactive objects; without it the sleeping screen would not be found.
  Screen* screen = engine::FindObjectOfType<Screen>(true);
  screen->gameObject()->SetActive(true);
  EXPECT_EQ(Screen::instance(), screen);
  EXPECT_TRUE(screen->woke);

  // A second manager takes the place; destroying the first then leaves the second registered.
  Board* second = engine::GameObject::Create("Second")->AddComponent<Board>();
  EXPECT_EQ(Board::instance(), second);
  // Immediate destruction runs the first board's OnDestroy while the second is registered. The
  // base may clear the pointer only when it refers to the component being destroyed.
  engine::Object::DestroyImmediate(board->gameObject());
  EXPECT_EQ(Board::instance(), second);

  // Loading another scene destroys the boards and the screen with the old one, so both types must
  // end up unregistered.
  engine::SceneManager::LoadScene(2);
  Frames(2);
  EXPECT_EQ(Board::instance(), nullptr);
  EXPECT_EQ(Screen::instance(), nullptr);
}

}  // namespace
