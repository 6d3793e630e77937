// Content made at a screen's first use: made once, and always while the screen is inactive, so
// that what it makes wakes on the screen's activation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object.h"
#include "game/ui_kit/build_once.h"
#include "support/engine_fixture.h"

namespace {

std::vector<std::string> events;

// Notes its enabling.
class Waker : public engine::Behaviour {
 public:
  void OnEnable() override { events.push_back("enable"); }
};

class BuildOnceTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    events.clear();
  }
};

TEST_F(BuildOnceTest, ContentMadeWhileInactiveAndWakesOnTheActivation) {
  struct Case {
    const char* name;
    bool shown;
  };
  for (const Case c : {Case{"shown", true}, Case{"hidden", false}}) {
    SCOPED_TRACE(c.name);
    events.clear();
    engine::GameObject* screen = engine::GameObject::Create("screen");
    screen->SetActive(c.shown);
    bool activeDuringBuild = true;
    uibuild::BuildInactive(screen, [&] {
      activeDuringBuild = screen->activeSelf();
      engine::GameObject::Create("child", screen->transform())->AddComponent<Waker>();
      events.push_back("built");
    });
    EXPECT_FALSE(activeDuringBuild);
    EXPECT_EQ(screen->activeSelf(), c.shown);
    // A shown screen's new child wakes after the build ends, on the screen's activation; a hidden
    // screen's waits for its show.
    EXPECT_EQ(events, c.shown ? (std::vector<std::string>{"built", "enable"}) : (std::vector<std::string>{"built"}));
  }
}

TEST_F(BuildOnceTest, ContentIsMadeOnceEvenWhenTheBuildAsksAgain) {
  engine::GameObject* screen = engine::GameObject::Create("screen");
  uibuild::ContentOnce content;
  int builds = 0;
  auto build = [&] {
    ++builds;
    // A build that reaches its own first-use path (a setter it calls) does not build again.
    content.Build(screen, [&] { ++builds; });
  };
  EXPECT_FALSE(content.built());
  content.Build(screen, build);
  content.Build(screen, build);
  EXPECT_EQ(builds, 1);
  EXPECT_TRUE(content.built());
  EXPECT_TRUE(screen->activeSelf());
}

TEST_F(BuildOnceTest, NoObjectStillBuilds) {
  int builds = 0;
  uibuild::BuildInactive(nullptr, [&] { ++builds; });
  EXPECT_EQ(builds, 1);
}

}  // namespace
