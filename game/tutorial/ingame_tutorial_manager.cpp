/*
 * Runs the guided lessons of a battle as coroutines that alternate between showing something
 * through ScenarioManager and waiting for the player to act. StartTutorialProcess picks the lesson
 * and keeps its handle in tutorialProcess. Widgets and battle time are reached by target name,
 * using the callbacks registered in Awake. A lesson that pauses time or blocks input must release
 * both on each way out, which is why the commander lesson's limited waits are followed by a check
 * of steps.stopped. The presenter is looked up again at each step and may be null.
 */
#include "game/tutorial/ingame_tutorial_manager.h"

#include <string>

#include "engine/log.h"
#include "engine/time.h"
#include "game/abilities/commander_manager.h"
#include "game/battle/game_manager.h"
#include "game/data/text_format.h"
#include "game/framework/module_text.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/services/pelorin_reporter.h"
#include "game/tutorial/battle_targets.h"
#include "game/tutorial/scenario_manager.h"
#include "game/tutorial/tour_steps.h"
#include "game/tutorial/tutorial_targets.h"

namespace {

ScenarioManager* Presenter() { return ScenarioManager::instance(); }

TutorialTargets& Targets() { return TutorialTargets::Current(); }

// The hand beside a widget: its world point plus the offset, with the rotation.
void HandAt(std::string_view target, engine::Vector3 offset, float rot) {
  ScenarioManager* s = Presenter();
  const std::optional<TutorialSpot> t = Targets().Rect(target);
  // Without a target the hand stays as it was and the lesson carries on; only a warning is logged.
  if (!t) {
    engine::Debug::LogWarning("Battle tutorial: no target " + std::string(target) + " for the hand");
    return;
  }
  if (s) s->SetCursor(t->world + offset, rot, 1.0f);
}

// Same lookup as HandAt, but it takes the widget's size too, so the lit area matches the widget.
void Spot(std::string_view target) {
  ScenarioManager* s = Presenter();
  const std::optional<TutorialSpot> t = Targets().Rect(target);
  if (!t) {
    engine::Debug::LogWarning("Battle tutorial: no target " + std::string(target) + " for the spotlight");
    return;
  }
  if (s) s->SetDim(t->world, t->size.x, t->size.y, 0.5f);
}

void Pause(bool on) { Targets().Act(on ? TargetName::kPause : TargetName::kResume); }

// Null when there is no manager or it holds no commander. The pointer is not owned, so callers
// fetch it again after each wait instead of keeping it.
IngameCommanderData* Commander() {
  CommanderManager* m = CommanderManager::instance();
  return m ? m->ingameCommanderData.get() : nullptr;
}

// With the pattern "{0}/{1}", n = 2 and target = 3 give "2/3".
std::string CountText(int32_t n, int32_t target) { return textfmt::Format(ModuleText::Get(IngameTutorialManager::kCountText), n, target); }

}  // namespace

void IngameTutorialManager::Awake() {
  SceneSingleton<IngameTutorialManager>::Awake();
  ViewSlot<BattleTutorialView>::Register(this, this);
  BattleTargets::Register(this);
}

// Undoes Awake in reverse order, so no target or view still refers to this object once the base
// class lets go of it.
void IngameTutorialManager::OnDestroy() {
  TargetRegistry::Get().RemoveOwner(this);
  ViewSlot<BattleTutorialView>::Unregister(this);
  SceneSingleton<IngameTutorialManager>::OnDestroy();
}

// Stops the running lesson first, so two routines never drive the hand and the dimming together. A
// type without a lesson here gets CoNothing, which finishes at once.
void IngameTutorialManager::StartTutorialProcess(TutorialType type) {
  StopTutorialProcess();
  switch (type) {
    case TutorialType::Start: tutorialProcess = StartCoroutine(CoStart()); break;
    case TutorialType::Commander1: tutorialProcess = StartCoroutine(CoCommander()); break;
    default: tutorialProcess = StartCoroutine(CoNothing()); break;
  }
}

void IngameTutorialManager::StopTutorialProcess() {
  if (tutorialProcess) StopCoroutine(tutorialProcess);
  // Clearing the handle makes a second stop harmless.
  tutorialProcess.Reset();
}

engine::Routine IngameTutorialManager::CoNothing() { co_return; }

// Falls back to block 1 when there is no profile, the deck is empty or its first entry is not
// positive.
int32_t IngameTutorialManager::SoldierBlockId() {
  UserData* u = UserDataManager::userData();
  if (!u) return 1;
  const std::vector<int32_t>& deck = u->currentDeck();
  return !deck.empty() && deck.front() > 0 ? deck.front() : 1;
}

int32_t IngameTutorialManager::SoldierCount(int32_t blockId) {
  const GameManager* gm = GameManager::instance();
  if (!gm) return 0;
  auto it = gm->blockMakeCountDic.find(blockId);
  // A block that has not been made yet has no entry, which counts as 0.
  return it == gm->blockMakeCountDic.end() ? 0 : it->second;
}

engine::Routine IngameTutorialManager::CoStart() {
  TourSteps steps("Start (soldiers)");
  // 1. The player dismisses the MakeBlock talk box, whose end action resumes battle time.
  co_await steps.UntilTrue([] { return !Presenter() || !Presenter()->isPlayEvent; }, "the MakeBlock talk box");
  // 2. The hand at the first buy button and the count.
  countedBlockId = SoldierBlockId();
  HandAt(TargetName::kBuyBlock0, {1.0f, 0.8f, 0.0f}, 145.0f);
  // -1 matches no real count, so the second pass of the loop always sees a change and writes the
  // message, even at 0.
  curCount = -1;
  targetCount = kTargetCount;
  if (ScenarioManager* s = Presenter()) s->ShowMessage(CountText(0, targetCount));
  // 3. Each frame: the count shown, until the goal (a goal already met goes on without reports).
  const double limit = engine::Time::unscaledTimeAsDouble() + TutorialSettings::waitLimitSeconds;
  // The first pass only checks the goal. If three soldiers already stand, the lesson goes on
  // unreported; if one does, the second pass reports it.
  bool first = true;
  while (true) {
    const int32_t n = SoldierCount(countedBlockId);
    if (!first && n != curCount) {
      curCount = n;
      // One soldier reports 403 and three report 405. Only the count seen in a frame is reported,
      // so a jump from 1 to 3 skips 404.
      if (n >= 1) PelorinReporter::ReportTutorial(402 + n, textfmt::Format("点击召唤士兵{0}", n));
      if (ScenarioManager* s = Presenter()) s->SetMessage(CountText(n, targetCount));
    }
    first = false;
    // Tested before the time limit, so a goal reached in the last frame still counts. The
    // one-second hold leaves the final count on screen.
    if (n >= targetCount) {
      if (ScenarioManager* s = Presenter()) s->HideCursor();
      co_await engine::WaitForSecondsRealtime(1.0f);
      break;
    }
    if (engine::Time::unscaledTimeAsDouble() >= limit) {
      engine::Debug::LogWarning("Tutorial Start (soldiers): gave up waiting for " + std::to_string(targetCount) +
                                " soldiers of block " + std::to_string(countedBlockId) + "; the lesson goes on");
      if (ScenarioManager* s = Presenter()) s->HideCursor();
      break;
    }
    co_await engine::NextFrame{};
  }
  // 4.
  if (ScenarioManager* s = Presenter()) s->HideMessage();
  co_await engine::WaitForSecondsRealtime(1.0f);
  // 5. The merge lesson: its talk box marks Merge done; the tap resumes battle time.
  Pause(true);
  ScenarioManager* s = Presenter();
  // With no presenter there is no talk box to mark Merge done or to resume time, so both are done
  // here.
  if (!s) {
    UserDataManager::ClearTutorial(TutorialType::Merge, !UserDataManager::CheckNeedTutorial(TutorialType::End));
    Pause(false);
    co_return;
  }
  s->SetDim(engine::Vector3{0.0f, -1.2f, 0.0f}, 360.0f, 230.0f, 0.5f);
  PelorinReporter::ReportTutorial(406, "合成时士兵等级会增加");
  s->SetBlock(true);
  // The routine ends with battle time still paused, and this callback is what resumes it; it is
  // set before the talk box that the player will dismiss.
  s->SetEndCallback([] { Pause(false); });
  s->SetTalkbox(TutorialType::Merge, engine::Vector3{0.0f, 0.4f, 0.0f});
}

engine::Routine IngameTutorialManager::CoCommander() {
  TourSteps steps("Commander1");
  // A wait that gives up ends the lesson: input and battle time are given back and the lesson is
  // marked done, so the battle that waits on it goes on.
  auto giveUp = [] {
    // Releases everything a step may hold, whichever wait gave up, so it does not need to know how
    // far the lesson got.
    if (ScenarioManager* s = Presenter()) {
      s->SetEnd(0.3f);
      s->SetBlock(false);
      s->HideCursor();
      s->HideMessage();
    }
    Pause(false);
    UserDataManager::ClearTutorial(TutorialType::Commander3, true);
  };
  // 1.
  PelorinReporter::ReportTutorial(1005, "胜利");
  PelorinReporter::ReportTutorial(1101, "介绍指挥官");
  if (ScenarioManager* s = Presenter())
    s->SetScenario(TutorialType::Commander1, [] {
      Spot(TargetName::kCommanderPanel);
      HandAt(TargetName::kCommanderPanel, {1.0f, 0.8f, 0.0f}, 145.0f);
    }, false, nullptr);
  // Ends when the player has opened the commander info popup, the action the spotlight and hand
  // point to.
  co_await steps.Until(std::string(TargetName::kCommanderInfoShown));
  if (steps.stopped) co_return giveUp();
  // 2.
  PelorinReporter::ReportTutorial(1102, "点击指挥官");
  // Input stays blocked during the one-second gap, so a stray tap cannot act between two scripts.
  if (ScenarioManager* s = Presenter()) s->SetEnd(0.3f).SetBlock(true);
  co_await engine::WaitForSecondsRealtime(1.0f);
  // 3.
  PelorinReporter::ReportTutorial(1103, "指挥官技能介绍");
  if (ScenarioManager* s = Presenter()) {
    s->SetEnd(0.3f).SetBlock(false);
    s->SetScenario(TutorialType::Commander2, [] {
      Spot(TargetName::kCommanderInfoClose);
      HandAt(TargetName::kCommanderInfoClose, {1.3f, 0.0f, 0.0f}, 90.0f);
    }, false, nullptr);
  }
  // No answer counts as closed through value_or(false), so the wait also ends if the check is no
  // longer registered.
  co_await steps.UntilTrue([] { return !Targets().Holds(TargetName::kCommanderInfoShown).value_or(false); },
                           "the commander info popup to close");
  if (steps.stopped) co_return giveUp();
  // 4.
  PelorinReporter::ReportTutorial(110301, "指挥官技能介绍_1");
  if (ScenarioManager* s = Presenter()) s->SetEnd(0.3f).SetBlock(true);
  if (IngameCommanderData* c = Commander()) c->SetActiveCooltime(25);
  // The button must be active before the spotlight and hand ask for its place, or both would find
  // no target.
  Targets().Act(TargetName::kShowCommanderSkill);
  co_await engine::WaitForSecondsRealtime(0.5f);
  // 5.
  Spot(TargetName::kCommanderSkill);
  HandAt(TargetName::kCommanderSkill, {1.0f, 0.8f, 0.0f}, 145.0f);
  co_await engine::WaitForSecondsRealtime(2.0f);
  // 6.
  if (ScenarioManager* s = Presenter()) s->SetEnd(0.3f).SetBlock(true);
  co_await engine::WaitForSecondsRealtime(1.0f);
  // 7.
  if (ScenarioManager* s = Presenter()) s->SetBlock(false);
  PelorinReporter::ReportTutorial(110302, "指挥官技能介绍_2");
  // The script's callback clears Commander3, which the next wait watches. With no presenter the
  // flag is cleared directly; otherwise that wait would run until it gave up.
  if (ScenarioManager* s = Presenter())
    s->SetScenario(TutorialType::Commander3, [] { UserDataManager::ClearTutorial(TutorialType::Commander3, true); },
                   false, nullptr);
  else
    UserDataManager::ClearTutorial(TutorialType::Commander3, true);
  co_await steps.UntilTrue([] { return !UserDataManager::CheckNeedTutorial(TutorialType::Commander3); },
                           "the Commander3 script");
  if (steps.stopped) co_return giveUp();
  // 8. The skill readies as turns pass (no limit: the battle runs meanwhile and nothing is held).
  engine::WaitUntil ready([] {
    const IngameCommanderData* c = Commander();
    // A missing commander ends the wait too, since this one has no limit and would otherwise never
    // finish.
    return !c || c->isReadyActiveSkill();
  });
  co_await ready;
  // A plain return is enough here: step 7 released the input and battle time is not paused at this
  // point.
  if (!Commander()) co_return;
  // 9.
  co_await engine::WaitForSecondsRealtime(0.3f);
  // 10. The skill stays ready until the player uses it.
  if (IngameCommanderData* c = Commander()) c->SetActiveCooltime(c->activeSkillSlot.Counter() + 9999);
  Pause(true);
  PelorinReporter::ReportTutorial(1104, "使用指挥官技能");
  if (ScenarioManager* s = Presenter())
    s->SetScenario(TutorialType::Commander4, [] {
      Spot(TargetName::kCommanderSkill);
      HandAt(TargetName::kCommanderSkill, {1.0f, 0.8f, 0.0f}, 145.0f);
    }, false, nullptr);
  // Battle time is paused while the player is asked to use the skill; a commander that is gone
  // also ends the wait.
  co_await steps.UntilTrue([] {
    const IngameCommanderData* c = Commander();
    return !c || !c->isReadyActiveSkill();
  }, "the commander skill to be used");
  if (steps.stopped) co_return giveUp();
  // 11.
  PelorinReporter::ReportTutorial(110401, "使用指挥官技能_1");
  // Time runs for 1.2 s of real time after the skill is used, then stops again for the closing
  // script.
  Pause(false);
  if (ScenarioManager* s = Presenter()) s->SetEnd(0.3f);
  co_await engine::WaitForSecondsRealtime(1.2f);
  // 12.
  Pause(true);
  PelorinReporter::ReportTutorial(1105, "继续战斗");
  // Both branches undo the pause above: the script's callback when there is a presenter, a direct
  // call when there is none.
  if (ScenarioManager* s = Presenter()) s->SetScenario(TutorialType::Commander5, [] { Pause(false); }, false, nullptr);
  else Pause(false);
}
