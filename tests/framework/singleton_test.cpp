#include "game/framework/singleton_component.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "support/engine_fixture.h"

// One type per test: the shut-down mark of a type lasts for the process.
namespace singleton_test {

template <int N>
class Tool : public SingletonComponent<Tool<N>> {
 public:
  static inline int initCount = 0;
  void InitMgr() override { ++initCount; }
};

class SelfReading : public SingletonComponent<SelfReading> {
 public:
  SelfReading* seenInInit = nullptr;
  void InitMgr() override { seenInInit = Instance(); }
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
  EXPECT_EQ(T::Instance(), placed);
}

TEST_F(SingletonComponentTest, ReturnsNullWithAWarningAfterQuit) {
  using T = Tool<3>;
  ASSERT_NE(T::Instance(), nullptr);
  engine::Engine::Shutdown();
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

}  // namespace
