// The camera's fitted size, shakes and zooms; the time scale's factors, pause, impacts and the
// reset at a scene change.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera.h"
#include "engine/time.h"
#include "game/battle/camera_controller.h"
#include "game/battle/time_scale_manager.h"
#include "game/services/global.h"
#include "support/engine_fixture.h"

namespace {

// TimeScaleManager and Global::ratio hold static state that outlives a single test, so it is put
// back both before and after each one. Without that, a test left paused or on another screen shape
// would change the results of the next.
class CameraTimeTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    TimeScaleManager::ResetTimeScale();
    Global::ratio = 1280.0f / 720.0f;
    engine::GameObject* go = engine::GameObject::Create("Battle");
    manager = go->AddComponent<TimeScaleManager>();
    engine::GameObject* cam = engine::GameObject::Create("Camera");
    camera = cam->AddComponent<CameraController>();
    // The controller sizes this engine camera through mainCamera, so the tests link the two by
    // hand.
    camera->mainCamera = cam->AddComponent<engine::Camera>();
  }
  void TearDown() override {
    TimeScaleManager::ResetTimeScale();
    Global::ratio = 1280.0f / 720.0f;
    EngineTest::TearDown();
  }
  TimeScaleManager* manager = nullptr;
  CameraController* camera = nullptr;
};

TEST_F(CameraTimeTest, SizeFitsTheScreenShapeBetween6_5And10) {
  struct Case {
    float ratio, size;
  };
  // The size is 6.5 at 16:9 and grows with the ratio: 2.1666667 / 1.7777778 x 6.5 = 7.921875. A
  // ratio of 3 would give about 10.97 and stops at 10, while 1.4 would give about 5.1 and is held
  // at 6.5.
  for (const Case& c : {Case{1.7777778f, 6.5f}, Case{1.4f, 6.5f}, Case{2.1666667f, 7.921875f}, Case{3.0f, 10.0f}}) {
    Global::ratio = c.ratio;
    camera->Init();
    EXPECT_NEAR(camera->defaultCamSize, c.size, 1e-3) << c.ratio;
    EXPECT_FLOAT_EQ(camera->mainCamera->orthographicSize(), camera->defaultCamSize);
  }
  // The argument is added to the fitted size, which the last case left at 10. The limit of 10
  // binds the fitted size alone, so 11.5 is allowed.
  camera->SetCamSize(1.5f);
  EXPECT_FLOAT_EQ(camera->mainCamera->orthographicSize(), 11.5f);
  camera->SetCamPos({0, 1, -10});
  EXPECT_EQ(camera->transform()->position(), (engine::Vector3{0, 1, -10}));
}

TEST_F(CameraTimeTest, ShakesDecayOnRealTimeAndAForcedOneCannotBeReplaced) {
  camera->Shake(0.5f, 0.7f, {0, -1, 0}, 5, false);
  Frames(3);
  EXPECT_NE(camera->shakeVector, (engine::Vector3{}));
  engine::Time::SetTimeScale(0);  // paused: the phase stands still, the countdown still runs
  Frames(40);
  EXPECT_EQ(camera->shakeVector, (engine::Vector3{}));
  EXPECT_EQ(camera->transform()->position(), camera->camPos());
  engine::Time::SetTimeScale(1);

  camera->Shake(2.0f, 1.0f, {1, 0, 0}, 5, true);
  EXPECT_TRUE(camera->isForce);
  // Had this short shake replaced the forced one, it would be over after about 6 frames and would
  // have moved the camera along y.
  camera->Shake(0.1f, 0.7f, {0, -1, 0}, 5, false);  // refused while the forced one runs
  Frames(30);
  EXPECT_TRUE(camera->isForce);
  EXPECT_EQ(camera->shakeVector.y, 0.0f);
  // 130 frames in all are about 2.17 s, just past the 2 s of the forced shake.
  Frames(100);
  EXPECT_FALSE(camera->isForce);
  camera->Zoom(2.0f, 0.5f);
  Frames(40);
  EXPECT_FLOAT_EQ(camera->camSize(), 2.0f);
}

TEST_F(CameraTimeTest, FactorsMultiplyAndResumeResetsThemAll) {
  TimeScaleManager::SetSubTimeScale(0.1f);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.1f);
  TimeScaleManager::Pause();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
  TimeScaleManager::SetSubTimeScale(0.5f);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
  TimeScaleManager::Pause();  // not counted: one resume undoes any number of pauses
  TimeScaleManager::Resume();
  // The sub factor set to 0.5 during the pause is dropped too, not restored.
  EXPECT_FLOAT_EQ(TimeScaleManager::TimeScale(), 1.0f);
  EXPECT_FLOAT_EQ(TimeScaleManager::SubTimeScale(), 1.0f);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(CameraTimeTest, ImpactHoldsThenEasesBackAndEndsAt1) {
  manager->ChangeScaleImpact(0.01f, 0.2f, 0.3f, true);
  EXPECT_FLOAT_EQ(TimeScaleManager::TimeScale(), 0.05f);  // raised to the floor
  Frames(6);  // 0.1 s of real time: still holding (0.2 s x 0.05 of game time)
  EXPECT_FLOAT_EQ(TimeScaleManager::TimeScale(), 0.05f);
  // After 18 frames, 0.3 s, the 0.2 s hold is over and the 0.3 s fade is partly done, so the scale
  // lies strictly between the two ends.
  Frames(12);
  const float fading = TimeScaleManager::TimeScale();
  EXPECT_GT(fading, 0.05f);
  EXPECT_LT(fading, 1.0f);
  Frames(30);
  EXPECT_FLOAT_EQ(TimeScaleManager::TimeScale(), 1.0f);

  manager->ChangeScaleImpact(0.1f, 0.2f, 0.3f, true);
  TimeScaleManager::Pause();  // a pause cancels the impact
  // One second is longer than hold and fade together, so an impact still running would have lifted
  // the scale from 0.
  Frames(60);
  EXPECT_FLOAT_EQ(TimeScaleManager::TimeScale(), 0.0f);
  TimeScaleManager::Resume();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(CameraTimeTest, ImpactWithoutReplaceBlendsWithTheLastTimes) {
  manager->ChangeScaleImpact(0.5f, 0.4f, 0.0f, true);
  EXPECT_FLOAT_EQ(manager->cachedWaitTime, 0.4f);
  // Without replace the wait becomes the mean of the cached and the new one: (0.4 + 0.2) / 2 =
  // 0.3.
  manager->ChangeScaleImpact(0.5f, 0.2f, 0.0f, false);
  EXPECT_FLOAT_EQ(manager->cachedWaitTime, 0.3f);
  Frames(30);
  EXPECT_FLOAT_EQ(TimeScaleManager::TimeScale(), 1.0f);
  manager->ChangeScaleFade(2.0f, 0.5f, true);  // only slows the game down
  EXPECT_FLOAT_EQ(TimeScaleManager::TimeScale(), 1.0f);
  // Unlike an impact, a fade stays at its target: 0.5 s later the scale is still 0.5.
  manager->ChangeScaleFade(0.5f, 0.25f, true);
  Frames(30);
  EXPECT_FLOAT_EQ(TimeScaleManager::TimeScale(), 0.5f);
}

}  // namespace
