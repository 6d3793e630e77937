#include <gtest/gtest.h>

#include <cmath>

#include "engine/log.h"
#include "engine/tween/ease.h"
#include "engine/ui/ui_tweens.h"
#include "game/battle/time_scale_manager.h"
#include "ui_kit/ui_kit_fixture.h"

using engine::Engine;
using engine::Time;

TEST_F(UiKitTest, DirectChangeRunsTheWholeStateMachine) {
  engine::LogCapture logs;
  StaticCanvasManager* m = StaticCanvasManager::instance();
  ASSERT_NE(m, nullptr);
  // A paused battle with a block being dragged, a toast, the saving mark and a back entry.
  engine::SceneManager::LoadScene(3);
  Frames(1);
  TimeScaleManager::SetSubTimeScale(0.1f);
  TimeScaleManager::Pause();
  CommandManager::Push([] {});
  StaticCanvasManager::ShowToast("saved");
  StaticCanvasManager::SetSave(true);
  StaticCanvasManager::SetLoading(true);  // only its owner hides the spinner
  engine::Tween old = engine::Tweens::Virtual(engine::kNoOwner, 0, 1, 100, [](float) {});

  StaticCanvasManager::SceneChange(SceneType::Home, 0.5f, true);
  StaticCanvasManager::SceneChange(SceneType::Ingame, 0.3f, true);  // refused
  EXPECT_TRUE(logs.Contains("Scene Change 무시 Ingame"));
  EXPECT_EQ(StaticCanvasManager::targetSceneType(), SceneType::Home);
  EXPECT_TRUE(StaticCanvasManager::ChangingNow());
  EXPECT_TRUE(m->objBlackScreen->activeSelf());

  // The curtain closes on real time although the game is paused.
  Engine::StepSeconds(0.25);
  EXPECT_GT(m->blackScreen->alpha(), 0.1f);
  EXPECT_LT(m->blackScreen->alpha(), 0.9f);
  EXPECT_EQ(CountingBlockManager::disposed, 0);
  Engine::StepSeconds(0.3);
  EXPECT_EQ(CountingBlockManager::disposed, 1);
  EXPECT_EQ(CommandManager::GetLength(), 0);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FLOAT_EQ(TimeScaleManager::SubTimeScale(), 1.0f);  // every factor, the drag's included
  EXPECT_FLOAT_EQ(TimeScaleManager::TimeScale(), 1.0f);

  // A request during the fade-out is refused too.
  Engine::StepUntil([] { return Global::currentSceneType == SceneType::Home; }, 30);
  logs.Clear();
  StaticCanvasManager::SceneChange(SceneType::Title, 0.1f, true);
  EXPECT_TRUE(logs.Contains("Scene Change 무시 Title"));

  ASSERT_TRUE(SettleChange());
  EXPECT_EQ(Global::currentSceneType, SceneType::Home);
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->buildIndex(), 2);
  EXPECT_FALSE(m->objBlackScreen->activeSelf());
  EXPECT_FALSE(m->blackScreen->enabled());
  EXPECT_FALSE(old.IsActive());
  EXPECT_FALSE(m->toast->isShow);
  Engine::StepSeconds(0.6);
  EXPECT_FALSE(m->toast->gameObject()->activeSelf());
  EXPECT_FALSE(m->objSaveGroup->activeSelf());
  EXPECT_FALSE(m->questNoti->gameObject()->activeSelf());
  EXPECT_TRUE(m->objLoadingGroup->activeSelf());
  StaticCanvasManager::SetLoading(false);

  // Idle again: a new change is accepted.
  StaticCanvasManager::SceneChange(SceneType::Title, 0.1f, true);
  EXPECT_TRUE(StaticCanvasManager::ChangingNow());
}

TEST_F(UiKitTest, IndirectChangeGoesThroughLoading) {
  StaticCanvasManager::SceneChange(SceneType::Ingame, 0.5f, false);
  ASSERT_TRUE(SettleChange());
  EXPECT_EQ(Global::currentSceneType, SceneType::Loading);
  EXPECT_EQ(StaticCanvasManager::targetSceneType(), SceneType::Ingame);
  // The loading scene's own direct change is accepted after its wait.
  Engine::StepSeconds(3.1);
  EXPECT_TRUE(StaticCanvasManager::ChangingNow());
  ASSERT_TRUE(SettleChange());
  EXPECT_EQ(Global::currentSceneType, SceneType::Ingame);
  EXPECT_EQ(CommandManager::GetLength(), 0);
}

TEST_F(UiKitTest, ToastTimelineOnRealTime) {
  StaticCanvasManager* m = StaticCanvasManager::instance();
  ToastPopup* t = m->toast.Get();
  Time::SetTimeScale(0);
  StaticCanvasManager::ShowToast("第一");
  EXPECT_TRUE(t->isShow);
  EXPECT_EQ(t->txtDesc->text(), "第一");
  EXPECT_FLOAT_EQ(t->canvasGroup->alpha(), 0);
  EXPECT_FLOAT_EQ(t->rtBody->anchoredPosition().y, 100);
  Engine::StepSeconds(0.3);
  EXPECT_NEAR(t->canvasGroup->alpha(), 1, 1e-4);
  EXPECT_GT(t->rtBody->anchoredPosition().y, 120);
  Engine::StepSeconds(1.1);  // 1.40 s: still standing
  EXPECT_TRUE(t->isShow);
  Engine::StepSeconds(0.05);
  EXPECT_FALSE(t->isShow);  // leaving
  Engine::StepSeconds(0.3);
  EXPECT_FALSE(t->gameObject()->activeSelf());
  EXPECT_NEAR(t->rtBody->anchoredPosition().y, 160, 1e-3);

  // A second toast replaces the first from the start.
  StaticCanvasManager::ShowToast("A");
  Engine::StepSeconds(0.5);
  StaticCanvasManager::ShowToast("B");
  EXPECT_EQ(t->txtDesc->text(), "B");
  EXPECT_FLOAT_EQ(t->rtBody->anchoredPosition().y, 100);
  EXPECT_FLOAT_EQ(t->canvasGroup->alpha(), 0);
  Engine::StepSeconds(1.3);
  EXPECT_TRUE(t->isShow);  // timed from B, not from A
}

TEST_F(UiKitTest, TapOnTheToastHidesItOnlyWhileShowing) {
  StaticCanvasManager* m = StaticCanvasManager::instance();
  ToastPopup* t = m->toast.Get();
  StaticCanvasManager::ShowToast("tap me");
  Engine::StepSeconds(0.5);
  EXPECT_TRUE(engine::ui::UiQuery::Tap("[StaticCanvas]/Toast/Body").ok());
  EXPECT_FALSE(t->isShow);
  Engine::StepSeconds(0.3);
  EXPECT_FALSE(t->gameObject()->activeSelf());

  // In its last quarter second the tap changes nothing: the fade-out goes on as timed.
  StaticCanvasManager::ShowToast("again");
  Engine::StepSeconds(1.45);
  ASSERT_FALSE(t->isShow);
  float alpha = t->canvasGroup->alpha();
  engine::ui::UiQuery::Tap("[StaticCanvas]/Toast/Body");
  Engine::StepSeconds(0.05);
  EXPECT_LT(t->canvasGroup->alpha(), alpha);
  Engine::StepSeconds(0.25);
  EXPECT_FALSE(t->gameObject()->activeSelf());
}

TEST_F(UiKitTest, SpinnerBlocksTheBackKeyAndHidingItWhenAbsentOnlyClearsTheFlag) {
  StaticCanvasManager* m = StaticCanvasManager::instance();
  StaticCanvasManager::SetLoading(false);
  EXPECT_FALSE(CommandManager::instance()->isLoading);
  EXPECT_FALSE(m->objLoadingGroup->activeSelf());

  int ran = 0;
  CommandManager::Push([&ran] { ++ran; });
  StaticCanvasManager::SetLoading(true);
  EXPECT_TRUE(m->objLoadingGroup->activeSelf());
  PressBack();
  EXPECT_EQ(ran, 0);
  StaticCanvasManager::SetLoading(false);
  Engine::StepSeconds(0.3);
  EXPECT_FALSE(m->objLoadingGroup->activeSelf());
  PressBack();
  EXPECT_EQ(ran, 1);
}

TEST_F(UiKitTest, CanvasPosMapsViewportPointsAroundTheCentre) {
  engine::Vector2 p = StaticCanvasManager::GetCanvasPos({1, 0.25f});
  EXPECT_FLOAT_EQ(p.x, 360);
  EXPECT_FLOAT_EQ(p.y, -320);
}

// The body's moves carry the circular eases; the fades keep the default ease. Both tweens of a
// phase start together with the same length, so the body's height gives the shared progress.
TEST_F(UiKitTest, ToastFadesKeepTheDefaultEaseWhileTheBodyMovesOnCircularEases) {
  StaticCanvasManager* m = StaticCanvasManager::instance();
  ToastPopup* t = m->toast.Get();
  StaticCanvasManager::ShowToast("ease");
  Frames(7);
  {
    const float v = (t->rtBody->anchoredPosition().y - 100) / 20;  // OutCirc(p)
    ASSERT_GT(v, 0.1f);
    ASSERT_LT(v, 0.99f);
    const float p = 1 - std::sqrt(1 - v * v);
    EXPECT_NEAR(t->canvasGroup->alpha(), engine::EaseValue(engine::Ease::OutQuad, p), 1e-3);
  }
  Engine::StepSeconds(1.4);  // into the fade-out
  Frames(1);
  ASSERT_FALSE(t->isShow);
  {
    const float v = (t->rtBody->anchoredPosition().y - 140) / 20;  // InCirc(p)
    ASSERT_GT(v, 0.0f);
    ASSERT_LT(v, 0.99f);
    const float p = std::sqrt(1 - (1 - v) * (1 - v));
    EXPECT_NEAR(t->canvasGroup->alpha(), 1 - engine::EaseValue(engine::Ease::OutQuad, p), 1e-3);
  }

  // Hide by code follows the same curves.
  StaticCanvasManager::ShowToast("again");
  Engine::StepSeconds(0.5);
  StaticCanvasManager::HideToast();
  const float y0 = t->rtBody->anchoredPosition().y;
  Frames(6);
  {
    const float v = (t->rtBody->anchoredPosition().y - y0) / (160 - y0);  // InCirc(p)
    ASSERT_GT(v, 0.0f);
    ASSERT_LT(v, 0.99f);
    const float p = std::sqrt(1 - (1 - v) * (1 - v));
    EXPECT_NEAR(t->canvasGroup->alpha(), 1 - engine::EaseValue(engine::Ease::OutQuad, p), 1e-3);
  }
}

// The saving mark waits 0.2 s and fades in over 0.5 s, the spinner fades in over 0.2 s, both on real
// time and from the first show on; each fades out before its object goes.
TEST_F(UiKitTest, SavingMarkAndSpinnerFadeOnRealTimeFromTheFirstShow) {
  StaticCanvasManager* m = StaticCanvasManager::instance();
  Time::SetTimeScale(0);
  StaticCanvasManager::SetSave(true);
  StaticCanvasManager::SetLoading(true);
  EXPECT_TRUE(m->objSaveGroup->activeSelf());
  EXPECT_TRUE(m->objLoadingGroup->activeSelf());
  Engine::StepSeconds(0.1);
  EXPECT_LT(m->saveGroup->alpha(), 0.01f);  // still in its delay
  EXPECT_GT(m->loadingGroup->alpha(), 0.1f);
  EXPECT_LT(m->loadingGroup->alpha(), 0.95f);
  Engine::StepSeconds(0.35);  // 0.25 s into the mark's fade
  EXPECT_GT(m->saveGroup->alpha(), 0.1f);
  EXPECT_LT(m->saveGroup->alpha(), 0.95f);
  EXPECT_NEAR(m->loadingGroup->alpha(), 1, 1e-4);
  Engine::StepSeconds(0.35);
  EXPECT_NEAR(m->saveGroup->alpha(), 1, 1e-4);

  StaticCanvasManager::SetSave(false);
  Engine::StepSeconds(0.25);
  EXPECT_TRUE(m->objSaveGroup->activeSelf());
  EXPECT_GT(m->saveGroup->alpha(), 0.05f);
  EXPECT_LT(m->saveGroup->alpha(), 0.95f);
  Engine::StepSeconds(0.35);
  EXPECT_FALSE(m->objSaveGroup->activeSelf());
}
