// The lobby's event-stage token counter: its refill countdown over the server clock.
#include <gtest/gtest.h>

#include "econ_fixture.h"
#include "game/data/config_data.h"
#include "game/economy_ui/ui_item_event_stage_token.h"
#include "game/framework/my_util.h"
#include "game/services/infra.h"

namespace {

class EventTokenTest : public EconLobbyTest {};

// Moving the server clock drives the refill, and a short engine step lets the widget redraw before
// its texts are read.
TEST_F(EventTokenTest, TheRefillCountsDownAndTheNumberGrowsWithoutTheTimeDisappearing) {
  BootLobby();
  UserData* u = User();
  const engine::DateTime now = engine::DateTime::FromParts(2026, 5, 1, 8);
  Infra::SetServerTime(now);
  const int32_t period = ConfigData::eventStageTokenFillTime;
  u->eventStageToken = 3;
  // The fill time marks when the running period began: starting it period - 10 seconds ago leaves
  // 10 seconds.
  u->eventStageTokenFillTime = now.AddSeconds(-(period - 10));  // 10 s to the next token
  UIItemEventStageToken* w = Lobby()->eventStageToken.Get();
  w->isShow = false;
  w->Show();
  engine::Engine::StepSeconds(0.1);
  EXPECT_EQ(w->txtCount->text(), "3/5");
  EXPECT_TRUE(w->txtRefillTime->gameObject()->activeSelf());
  EXPECT_EQ(w->txtRefillTime->text(), MyUtill::GetTimeStr(u->currentEventStageTokenFillRemainTime()));
  EXPECT_LE(u->currentEventStageTokenFillRemainTime(), 10);
  // Eleven seconds pass the 10 that remained, so 3 becomes 4 and the next period has already run
  // about 1 second, leaving more than period - 5.
  Infra::SetServerTime(now.AddSeconds(11));
  engine::Engine::StepSeconds(0.1);
  EXPECT_EQ(w->txtCount->text(), "4/5");
  EXPECT_TRUE(w->txtRefillTime->gameObject()->activeSelf());
  EXPECT_EQ(w->txtRefillTime->text(), MyUtill::GetTimeStr(u->currentEventStageTokenFillRemainTime()));
  EXPECT_GT(u->currentEventStageTokenFillRemainTime(), period - 5);
  // Full while hidden: the time hides, the number shows the most.
  w->Hide();
  // Two further periods would take 4 to 6, but the count stops at 5 and no countdown remains to
  // show.
  Infra::SetServerTime(now.AddSeconds(11 + 2 * period));
  engine::Engine::StepSeconds(0.1);
  EXPECT_EQ(w->txtCount->text(), "5/5");
  EXPECT_FALSE(w->txtRefillTime->gameObject()->activeSelf());
}

}  // namespace
