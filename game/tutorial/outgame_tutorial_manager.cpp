/*
 * Runs the lobby's guided tours as coroutines, one at a time. StartTutorialProcess records a step
 * and starts CoTour, which prepares the screen in CoEntry and then awaits the tour for that type.
 * A tour alternates between pointing at a named target through ScenarioManager and waiting until a
 * target's state or the user's data shows that the player has followed. A failed wait sets
 * steps.stopped; the tour then returns at once and CoTour calls GiveUp to hand control back. The
 * blocker, back key and pager are shared screen state, so each step must leave them as the next
 * one needs them.
 */
#include "game/tutorial/outgame_tutorial_manager.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "engine/log.h"
#include "game/data/config_data.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/command_manager.h"
#include "game/services/pelorin_reporter.h"
#include "game/tutorial/lobby_targets.h"
#include "game/tutorial/scenario_manager.h"
#include "game/tutorial/tour_steps.h"
#include "game/tutorial/tutorial_targets.h"

namespace {

using TN = std::string_view;

ScenarioManager* P() { return ScenarioManager::instance(); }
TutorialTargets& Targets() { return TutorialTargets::Current(); }

// ---- the step vocabulary ----

void BackKey(bool on) {
  // Most tours switch this on before a script and off while the player must press one widget. Each
  // way out of a tour has to leave it on.
  if (CommandManager* cm = CommandManager::instance()) cm->isEnable = on;
}
void Blocker(bool on) {
  if (ScenarioManager* s = P()) s->SetBlock(on);
}
void Pager(bool on) { Targets().Act(on ? TargetName::kPagerOn : TargetName::kPagerOff); }
void Report(int32_t id, const char* desc) { PelorinReporter::ReportTutorial(id, desc); }

// A target's world point and size: a widget's rectangle, else an object's position (sized by
// the caller).
std::optional<TutorialSpot> Find(TN name) {
  if (std::optional<TutorialSpot> r = Targets().Rect(name)) return r;
  if (std::optional<engine::Vector3> p = Targets().Position(name)) return TutorialSpot{*p, {}};
  // A missing target is only logged: the step goes on without a new spotlight or hand, and its
  // wait still decides what follows.
  engine::Debug::LogWarning("Lobby tutorial: no target " + std::string(name));
  return std::nullopt;
}

// spot T (w, h > 0: that size; else T's own size scaled by sx, sy).
void Spot(TN name, float sx = 1.0f, float sy = 1.0f, float w = 0, float h = 0, float alpha = 0.5f) {
  // When nothing is found, the dim already on screen stays as it was.
  const std::optional<TutorialSpot> t = Find(name);
  ScenarioManager* s = P();
  if (!t || !s) return;
  // Width and height are chosen separately. A 200 by 100 target with sx 0.6 and sy 0.9 gets a 120
  // by 90 spotlight; with w 140 and h 130 it gets 140 by 130 whatever its own size. A target known
  // only by position has no size to scale, so its caller must pass both.
  s->SetDim(t->world, w > 0 ? w : t->size.x * sx, h > 0 ? h : t->size.y * sy, alpha);
}
// The offset is in world units and is added to the target's point, so it does not grow with the
// target's size.
void HandAt(TN name, engine::Vector3 offset, float rot) {
  const std::optional<TutorialSpot> t = Find(name);
  if (ScenarioManager* s = P(); t && s) s->SetCursor(t->world + offset, rot, 1.0f);
}
void HandAbove(TN name) { HandAt(name, {0, 1.2f, 0}, 180.0f); }
void HandBelow(TN name) { HandAt(name, {0, -1.2f, 0}, 0.0f); }

// Waits (up to a second) until the target stands still: a popup's widget moves while the popup
// opens, and a spotlight set then would miss it.
engine::Routine Settled(std::string name) {
  // Compares each frame's reading with the one before and returns at the first exact match, so at
  // least two readings are needed. A frame without the target empties the memory and the
  // comparison starts afresh. The limit is counted in frames: 60 of them last two seconds at 30
  // frames per second. When they run out the tour goes on anyway.
  std::optional<TutorialSpot> last;
  for (int32_t frame = 0; frame < 60; ++frame) {
    const std::optional<TutorialSpot> now = Targets().Rect(name);
    if (now && last && now->world.x == last->world.x && now->world.y == last->world.y && now->size.x == last->size.x &&
        now->size.y == last->size.y)
      co_return;
    last = now;
    co_await engine::NextFrame{};
  }
}

// Pass true when the tour itself acts or waits next, so taps are held off in the gap; pass false
// when the player has to deal with a popup to continue.
void EndStep(bool blockerOn) {
  if (ScenarioManager* s = P()) s->SetEnd(0.3f).SetBlock(blockerOn).HideCursor().HideMessage();
}
// Differs from EndStep(true) in leaving the message up, for steps where the text should stay while
// the next script is prepared.
void EndSpot() {
  if (ScenarioManager* s = P()) s->SetEnd(0.3f).SetBlock(true).HideCursor();
}
void Script(TutorialType type, std::function<void()> then, bool backKey = false) {
  // Without a ScenarioManager the callback runs at once, so the marks, rewards and closes it
  // carries out are not lost.
  if (ScenarioManager* s = P())
    s->SetScenario(type, std::move(then), backKey, nullptr);
  else if (then)
    then();
}
void ToTown() {
  BackKey(true);
  Blocker(false);
  const int32_t town = static_cast<int32_t>(MenuType::Town);
  // An unanswered page check counts as "not there", so the move is requested; when the town is
  // already current, no second update is triggered.
  if (!Targets().Holds(TargetName::PagerPage(town)).value_or(false)) Targets().Act(TargetName::ShowPage(town));
}
// A name nobody answers reads as false. The waits for a popup to close use the negation, so they
// pass instead of hanging when the target is missing.
bool Holds(TN name) { return Targets().Holds(name).value_or(false); }

void Clear(TutorialType t, bool save) { UserDataManager::ClearTutorial(t, save); }

UserData* User() { return UserDataManager::userData(); }

}  // namespace

// ---- the choreographer ----

std::vector<TutorialType>& OutgameTutorialManager::started() {
  // The list is static inside the function, so it belongs to no one manager and keeps its entries
  // when a manager is destroyed.
  static std::vector<TutorialType> list;
  return list;
}

void OutgameTutorialManager::Awake() {
  SceneSingleton<OutgameTutorialManager>::Awake();
  // The names are tied to this manager as owner; OnDestroy removes them with the same pointer.
  LobbyTargets::Register(this);
}

void OutgameTutorialManager::OnDestroy() {
  // Left in place, these entries would stay registered under an owner that no longer exists.
  TargetRegistry::Get().RemoveOwner(this);
  SceneSingleton<OutgameTutorialManager>::OnDestroy();
}

// While Outgame_1 is still needed, the one refused case is a profile whose End is marked but whose
// Start is not. A new profile, with all three still needed, passes through the End test.
bool OutgameTutorialManager::FirstVisitDue() {
  // The tour's own mark: the first battle's result marks `Start` (so a restart keeps the
  // profile), and the tour marks `Outgame_1` at its end, so a tour left in the middle is offered
  // again at the next visit. A tour ended is not offered again while the battle after it (which
  // marks `End`) is still to come.
  return UserDataManager::CheckNeedTutorial(TutorialType::Outgame_1) &&
         (UserDataManager::CheckNeedTutorial(TutorialType::End) ||
          !UserDataManager::CheckNeedTutorial(TutorialType::Start));
}

void OutgameTutorialManager::StartTutorialProcess(TutorialType type) {
  // A hostile record could start the same step without end; the list is only a record.
  constexpr size_t kKept = 256;
  // The oldest entry goes first: with 256 kept, one is erased before the new one is added, so the
  // size stays at 256.
  if (started().size() >= kKept) started().erase(started().begin());
  started().push_back(type);
  // With no manager in the scene the step is recorded but no tour runs.
  if (OutgameTutorialManager* m = instance()) m->Start(type);
}

// Drops only the coroutine and its bookkeeping. Spotlight, blocker, back key and pager stay as the
// tour last set them, so whoever stops a tour without starting another must see to them.
void OutgameTutorialManager::StopTutorialProcess() {
  OutgameTutorialManager* m = instance();
  if (!m) return;
  if (m->tutorialProcess) m->StopCoroutine(m->tutorialProcess);
  m->tutorialProcess.Reset();
  m->runningType = TutorialType::Max;
}

void OutgameTutorialManager::Start(TutorialType type) {
  StopTutorialProcess();
  // The running tour has already been stopped at this point, so a call on an inactive object ends
  // the old tour and starts none.
  if (!gameObject()->activeInHierarchy()) return;
  // CoTour compares this with its own type when it ends, so it has to be set before the coroutine
  // can run.
  runningType = type;
  tutorialProcess = StartCoroutine(CoTour(type));
}

// Undoes whatever a step may have left on, since a tour can stop anywhere: spotlight, hand,
// message, blocker, back key and the pager lock. The tutorial marks are left as they are.
void OutgameTutorialManager::GiveUp(const TourSteps& steps) {
  engine::Debug::LogWarning("Lobby tutorial " + steps.tour() + " ends early (" + steps.why +
                            "); it is offered again next time");
  if (ScenarioManager* s = P()) s->SetEnd(0.3f).SetBlock(false).HideCursor().HideMessage();
  BackKey(true);
  Pager(true);
}

engine::Routine OutgameTutorialManager::CoTour(TutorialType type) {
  // Lives in this coroutine's frame and is passed by reference to the tours, which is sound
  // because they are awaited here and end before it does.
  TourSteps steps(std::string(EnumName(type)));
  // Only the first step of a tour may start one; steps such as Outgame_2 or Defeat5 are scripts
  // played inside a tour. Keep this list and the switch below in step: a type missing here returns
  // before its case, and one without a case just waits a frame.
  static constexpr TutorialType kEntries[] = {
      TutorialType::Start,       TutorialType::Outgame_1,    TutorialType::PlayerLevelUp_1, TutorialType::BattleField,
      TutorialType::LootBoxStar, TutorialType::EndlessMode1, TutorialType::Quest1,          TutorialType::EventStage1,
      TutorialType::Honor1,      TutorialType::Forge1,       TutorialType::Defeat1,         TutorialType::Encyclopedia_1,
      TutorialType::SeasonWinter1};
  if (std::find(std::begin(kEntries), std::end(kEntries), type) == std::end(kEntries)) {
    // The frame's wait lets Start store the coroutine's handle before it is reset here; otherwise
    // that assignment could put a finished handle back.
    co_await engine::NextFrame{};
    runningType = TutorialType::Max;
    tutorialProcess.Reset();
    co_return;
  }
  co_await CoEntry(type, steps);
  switch (type) {
    case TutorialType::Start: co_await CoStart(steps); break;
    case TutorialType::Outgame_1: co_await CoOutgame1(steps); break;
    case TutorialType::PlayerLevelUp_1: co_await CoPlayerLevelUp(steps); break;
    case TutorialType::BattleField: co_await CoBattleField(steps); break;
    case TutorialType::LootBoxStar: co_await CoLootBoxStar(steps); break;
    case TutorialType::EndlessMode1: co_await CoEndlessMode(steps); break;
    case TutorialType::Quest1: co_await CoQuest(steps); break;
    case TutorialType::EventStage1: co_await CoEventStage(steps); break;
    case TutorialType::Honor1: co_await CoHonor(steps); break;
    case TutorialType::Forge1: co_await CoForge(steps); break;
    case TutorialType::Defeat1: co_await CoDefeat(steps); break;
    case TutorialType::Encyclopedia_1: co_await CoEncyclopedia(steps); break;
    case TutorialType::SeasonWinter1: co_await CoSeasonWinter(steps); break;
    default: co_await engine::NextFrame{}; break;
  }
  if (steps.stopped) GiveUp(steps);
  // A tour started by this one's last step has taken the handle over.
  if (runningType == type) {
    tutorialProcess.Reset();
    runningType = TutorialType::Max;
  }
}

// Shared opening of the tours: the back key goes off and, except for Outgame_1, the blocker goes
// on for a short pause so that taps do not land before the first step.
engine::Routine OutgameTutorialManager::CoEntry(TutorialType type, TourSteps& steps) {
  BackKey(false);
  switch (type) {
    case TutorialType::Start:
      Blocker(true);
      co_await TourSteps::Wait(1.1f);
      break;
    case TutorialType::Outgame_1:
      // Outgame_1 follows another script, so it waits for that one's event to finish instead of a
      // fixed time. A missing ScenarioManager counts as finished.
      co_await steps.UntilTrue([] { return !P() || !P()->isPlayEvent; }, "the last spotlight step to end");
      break;
    case TutorialType::Forge1:
    case TutorialType::Defeat1:
      Blocker(true);
      co_await TourSteps::Wait(0.7f);
      break;
    default:
      Blocker(true);
      co_await TourSteps::Wait(0.5f);
      break;
  }
}

// ---- the first-visit tour ----

engine::Routine OutgameTutorialManager::CoStart(TourSteps&) {
  BackKey(true);
  Report(601, "驿站介绍");
  // The main tour is started from the script's callback as a process of its own, so it is recorded
  // and gets its own CoEntry.
  Script(TutorialType::Outgame_1, [] { OutgameTutorialManager::StartTutorialProcess(TutorialType::Outgame_1); });
  co_return;
}

engine::Routine OutgameTutorialManager::CoOutgame1(TourSteps& steps) {
  const std::string stall = TargetName::Building(static_cast<int32_t>(BuildingType::Stall));
  const std::string menuUpgrade(TargetName::kBuildingMenuUpgrade);
  // 1. The Stall building.
  Blocker(false);
  // The fixed size makes the spotlight work even if the building is known only by a world
  // position.
  Spot(stall, 1, 1, 140, 130);
  HandAbove(stall);
  co_await steps.Until(std::string(TargetName::kBuildingMenuActive));
  if (steps.stopped) co_return;
  // 2.
  Report(602, "点击驿站");
  EndStep(true);
  co_await TourSteps::Wait(0.4f);
  // 3. The free build.
  Blocker(false);
  Spot(menuUpgrade, 1, 1, 320, 140);
  HandAbove(menuUpgrade);
  // Fetches the building anew for each check, so no pointer to user data is held across frames.
  auto stallNow = [] { return UserDataManager::GetUserBuildingData(BuildingType::Stall); };
  // Progress is read from the user's data, not from the button press. A missing building ends the
  // wait, as it does in the two waits below.
  co_await steps.UntilTrue([stallNow] { const auto* b = stallNow(); return !b || b->isBuildProcess; },
                           "the Stall's build to start");
  if (steps.stopped) co_return;
  // 4. The build time runs under an invisible spotlight.
  Report(603, "免费建造");
  if (ScenarioManager* s = P()) s->SetEnd(0.3f).SetBlock(false);
  Spot(menuUpgrade, 1, 1, 320, 140, 0.0f);
  if (ScenarioManager* s = P()) s->HideCursor().HideMessage();
  co_await steps.UntilTrue([stallNow] { const auto* b = stallNow(); return !b || b->isComplete(); },
                           "the Stall's build to complete");
  if (steps.stopped) co_return;
  // 5. Collect the build.
  Report(604, "建造完成");
  Blocker(false);
  Spot(menuUpgrade, 1, 1, 320, 140);
  HandAbove(menuUpgrade);
  co_await steps.UntilTrue([stallNow] { const auto* b = stallNow(); return !b || b->level > 0; },
                           "the Stall to be collected");
  if (steps.stopped) co_return;
  // 6.
  Report(605, "等级提升");
  // The blocker goes off because the player has to close the level-up popup.
  EndStep(false);
  co_await steps.UntilTrue([] { return !Holds(TargetName::kBuildingLevelUpBlocks); },
                           "the building level-up popup to close");
  if (steps.stopped) co_return;
  // 7.
  Blocker(true);
  Pager(true);
  co_await TourSteps::Wait(0.2f);
  // 8. The Loot tab.
  const std::string lootTab = TargetName::Tab(static_cast<int32_t>(MenuType::Loot));
  BackKey(true);
  Blocker(false);
  Report(701, "宝箱获取介绍");
  // The callback can run long after this statement, so it owns a copy of the tab's name. The
  // spotlight waits for the script's end, and the back key goes off only then.
  Script(TutorialType::Outgame_2, [lootTab] {
    Blocker(false);
    Spot(lootTab, 0.6f, 0.9f);
    HandAbove(lootTab);
    BackKey(false);
  });
  // Passes as soon as the pager starts to slide, so the spotlight is taken off the tab during the
  // movement; the half second after it covers the rest of the slide.
  co_await steps.Until(std::string(TargetName::kPagerMoving));
  if (steps.stopped) co_return;
  // 9.
  EndStep(true);
  co_await TourSteps::Wait(0.5f);
  // 10. Send the first wagon.
  Pager(false);
  BackKey(true);
  Blocker(false);
  Script(TutorialType::Outgame_3, [] {
    Blocker(false);
    Spot(TargetName::kLootCell0Button, 1, 1, 200, 120);
    HandAbove(TargetName::kLootCell0Button);
    BackKey(false);
  });
  // The wagon sent is followed wherever the loot page's sort order moves it: with more loot boxes
  // than one, its chest taken, it sorts behind the wagons still full. (Held in this frame, and
  // the waits' predicates capture only its address.)
  std::weak_ptr<UserTradeData> sentWagon;
  // Wagons already on the road must not be mistaken for the one the player sends now. If A is
  // travelling and B is then sent, only B is absent from this list and is taken. The stored
  // pointers are compared, never dereferenced.
  std::vector<const UserTradeData*> busyBefore;
  if (UserData* u = User())
    for (const auto& t : u->tradeList)
      if (t && t->isTradeProcess) busyBefore.push_back(t.get());
  std::weak_ptr<UserTradeData>* sent = &sentWagon;
  const std::vector<const UserTradeData*>* busy = &busyBefore;
  co_await steps.UntilTrue(
      [sent, busy] {
        UserData* u = User();
        // With no wagons to send the wait passes and sentWagon stays empty; lock() then gives null
        // and the later wagon waits pass as well.
        if (!u || u->tradeList.empty()) return true;
        for (const auto& t : u->tradeList)
          if (t && t->isTradeProcess && std::find(busy->begin(), busy->end(), t.get()) == busy->end()) {
            *sent = t;
            return true;
          }
        return false;
      },
      "the first wagon to be sent");
  if (steps.stopped) co_return;
  // 11.
  Report(702, "点击运输");
  if (ScenarioManager* s = P()) s->SetEnd(0.3f).SetBlock(false);
  // Alpha 0 keeps the spotlight's place without showing it while the wagon travels; the hand and
  // message go because there is nothing to press yet.
  Spot(TargetName::kLootCell0Button, 1, 1, 200, 120, 0.0f);
  if (ScenarioManager* s = P()) s->HideCursor().HideMessage();
  co_await steps.UntilTrue([sent] { const auto t = sent->lock(); return !t || t->isComplete(); }, "the first wagon's trip");
  if (steps.stopped) co_return;
  // 12.
  Blocker(true);
  Report(703, "立刻完成");
  co_await TourSteps::Wait(0.3f);
  // 13. Take the wagon's chest.
  BackKey(true);
  Blocker(false);
  Report(704, "物资已送到");
  Script(TutorialType::Outgame_4, [] {
    Pager(false);
    Blocker(false);
    Spot(TargetName::kLootCell0);
    // The cell opens its chest through its button, so the hand points there.
    HandAbove(TargetName::kLootCell0Button);
    BackKey(false);
  });
  // An id of 0 is read as a wagon whose chest has been taken; a record that has gone counts the
  // same.
  co_await steps.UntilTrue([sent] { const auto t = sent->lock(); return !t || t->id == 0; }, "the wagon's chest to be taken");
  if (steps.stopped) co_return;
  // 14.
  Report(705, "宝箱内容展示");
  EndStep(false);
  co_await steps.UntilTrue([] { return !Holds(TargetName::kLootBoxOpenActive); }, "the loot-box opening to close");
  if (steps.stopped) co_return;
  // 15.
  Report(706, "结束");
  Blocker(true);
  co_await TourSteps::Wait(0.2f);
  // 16. The block page.
  const std::string blockTab = TargetName::Tab(static_cast<int32_t>(MenuType::BlockManage));
  Pager(true);
  Blocker(false);
  BackKey(true);
  Report(801, "您已获得新的士兵");
  Script(TutorialType::Outgame_5, [blockTab] {
    Blocker(false);
    Spot(blockTab, 0.6f, 0.9f);
    HandAbove(blockTab);
    BackKey(false);
  });
  co_await steps.Until(std::string(TargetName::kPagerMoving));
  if (steps.stopped) co_return;
  // 17.
  Report(802, "点击士兵界面");
  EndStep(true);
  co_await TourSteps::Wait(0.5f);
  // 18. Pick the second visible block.
  const std::string cell = TargetName::BlockCellAt(1);
  Pager(false);
  Blocker(false);
  // The parts and states of a cell are named by adding a suffix to its name: ".use" and ".info"
  // are widgets to point at, ".selected" and ".equipped" are states to wait for.
  Spot(cell, 1, 1, 160, 220);
  HandAbove(cell);
  co_await steps.Until(cell + ".selected");
  if (steps.stopped) co_return;
  // 19.
  Report(803, "点击士兵");
  EndStep(true);
  co_await TourSteps::Wait(0.1f);
  // 20. Its use button.
  Blocker(false);
  Spot(cell + ".use", 0.99f, 0.99f);
  HandAbove(cell + ".use");
  co_await steps.Until(std::string(TargetName::kBlockEquipMode));
  if (steps.stopped) co_return;
  // 21. The second deck slot.
  const std::string slot = TargetName::DeckSlot(1);
  Report(804, "点击使用");
  Blocker(false);
  Spot(slot, 0.99f, 0.99f);
  HandAbove(slot);
  // Waits for the cell itself to be equipped, not for a tap on the slot, so the step ends only
  // when the block is really in the deck.
  co_await steps.Until(cell + ".equipped");
  if (steps.stopped) co_return;
  // 22.
  Report(80401, "点击使用_1");
  EndStep(true);
  co_await TourSteps::Wait(0.3f);
  // 23. Block 1's cell, wherever the sort order places it: the level-up below is block 1's.
  const std::string cell2 = TargetName::BlockCellOf(1);
  Blocker(false);
  BackKey(true);
  Report(805, "升级介绍");
  Script(TutorialType::Outgame_6, [cell2] {
    Spot(cell2, 1, 1, 160, 220);
    HandAbove(cell2);
    BackKey(false);
  });
  co_await steps.Until(cell2 + ".selected");
  if (steps.stopped) co_return;
  // 24.
  Report(806, "再次点击士兵");
  EndStep(true);
  co_await TourSteps::Wait(0.1f);
  // 25. Its info button.
  Blocker(false);
  Spot(cell2 + ".info", 0.99f, 0.99f);
  HandAbove(cell2 + ".info");
  co_await steps.Until(TargetName::PopupShown("blockDetailInfo"));
  if (steps.stopped) co_return;
  // 26.
  Report(80601, "点击上阵士兵");
  EndStep(true);
  co_await TourSteps::Wait(0.2f);
  // 27. The level-up button of block 1's detail popup.
  co_await Settled(std::string(TargetName::kBlockDetailLevelUp));
  Blocker(false);
  Spot(TargetName::kBlockDetailLevelUp);
  HandAbove(TargetName::kBlockDetailLevelUp);
  // The level in the user's data is what counts: the wait passes at level 2 or more, or at once if
  // the block has no record.
  co_await steps.UntilTrue([] {
    const UserBlockData* b = UserDataManager::GetUserBlockData(1);
    return !b || b->level > 1;
  }, "block 1 to reach level 2");
  if (steps.stopped) co_return;
  // 28.
  Report(807, "点击升级");
  EndStep(false);
  co_await steps.UntilTrue([] { return !Holds(TargetName::PopupShown("blockLevelUp")); },
                           "the block level-up presentation to end");
  if (steps.stopped) co_return;
  // 29.
  Report(808, "升级完成");
  EndStep(true);
  co_await TourSteps::Wait(0.2f);
  // 30.
  Blocker(true);
  // The tour closes the detail popup itself under the blocker, so the player cannot open something
  // else in between.
  Targets().Act(TargetName::PopupClose("blockDetailInfo"));
  co_await TourSteps::Wait(0.2f);
  // 31. The tour's end; the script's completion removes the last spotlight.
  Blocker(false);
  Pager(true);
  BackKey(true);
  Report(809, "升级完成_1");
  Script(TutorialType::Outgame_7, [] {
    if (ScenarioManager* s = P()) s->SetEnd(0.3f).SetBlock(false).HideCursor().HideMessage();
  });
  // Cleared in the coroutine and not in the script's callback, so the tour counts as done even if
  // the player leaves while the last text is still up.
  Clear(TutorialType::Start, true);
  Clear(TutorialType::Outgame_1, true);
  BackKey(true);
}

// ---- the feature tours ----

engine::Routine OutgameTutorialManager::CoPlayerLevelUp(TourSteps& steps) {
  BackKey(true);
  Blocker(false);
  Script(TutorialType::PlayerLevelUp_1, [] {
    Spot(TargetName::kPlayerLevelBadge);
    HandBelow(TargetName::kPlayerLevelBadge);
    BackKey(false);
  });
  // The callback above is what puts up the dim, so a visible dim is the sign that the script has
  // ended.
  co_await steps.UntilTrue([] { return !P() || P()->dimShown(); }, "the guide to end");
  if (steps.stopped) co_return;
  Blocker(true);
  // The badge is only shown, not pressed: the blocker stays on for two seconds and the tour then
  // moves on by itself.
  co_await TourSteps::Wait(2.0f);
  EndStep(true);
  BackKey(true);
  Blocker(false);
  Script(TutorialType::PlayerLevelUp_2, [] {
    // Cleared when the second script ends, so leaving during the first one or the pause keeps the
    // tour due.
    Clear(TutorialType::PlayerLevelUp_1, true);
    if (ScenarioManager* s = P()) s->SetEnd(0.3f).SetBlock(false).HideCursor().HideMessage();
  });
}

engine::Routine OutgameTutorialManager::CoBattleField(TourSteps&) {
  Report(901, "战斗菜单介绍");
  // The coroutine ends right after setting the script and does not wait for it. CoEntry left the
  // blocker on and the back key off, and this callback is what reverses both.
  Script(TutorialType::BattleField, [] {
    if (ScenarioManager* s = P()) s->SetEnd(0.3f).SetBlock(false);
    Clear(TutorialType::BattleField, false);
    BackKey(true);
  });
  co_return;
}

engine::Routine OutgameTutorialManager::CoLootBoxStar(TourSteps&) {
  BackKey(true);
  // Releases the blocker and back key that CoEntry took before the script starts, so the callback
  // has only the spotlight and the mark to settle.
  Blocker(false);
  Script(TutorialType::LootBoxStar, [] {
    Clear(TutorialType::LootBoxStar, true);
    if (ScenarioManager* s = P()) s->SetEnd(0.3f).SetBlock(false);
  });
  co_return;
}

engine::Routine OutgameTutorialManager::CoEndlessMode(TourSteps& steps) {
  ToTown();
  if (UserData* u = User()) {
    // Set and saved before the player is led to the mode. It happens at each start of the tour, so
    // a tour given up and offered again sets the count again.
    u->endlessModePlayCount = ConfigData::endlessModeDailyPlayCount;
    UserDataManager::SaveUserData();
  }
  Script(TutorialType::EndlessMode1, [] {
    Blocker(false);
    Spot(TargetName::kTownEndless);
    HandAbove(TargetName::kTownEndless);
    BackKey(false);
  });
  co_await steps.Until(TargetName::PopupShown("endlessMode"));
  if (steps.stopped) co_return;
  // The message stays and the blocker holds for a second while the popup opens; the second script
  // then takes over.
  EndSpot();
  co_await TourSteps::Wait(1.0f);
  BackKey(true);
  Blocker(false);
  Script(TutorialType::EndlessMode2, [] {
    Clear(TutorialType::EndlessMode1, true);
    EndStep(false);
  });
}

engine::Routine OutgameTutorialManager::CoQuest(TourSteps& steps) {
  ToTown();
  // Done before the spotlight, so the first quest is already in the user's data when the player
  // opens the quest popup.
  UserDataManager::SetFirstQuest();
  UserDataManager::SaveUserData();
  Script(TutorialType::Quest1, [] {
    Blocker(false);
    Spot(TargetName::kTownQuest);
    // The hand stands one unit to the left and one below, turned by 45 degrees, unlike the
    // straight placement of HandAbove and HandBelow.
    HandAt(TargetName::kTownQuest, {-1, -1, 0}, -45.0f);
    BackKey(false);
  });
  co_await steps.Until(TargetName::PopupShown("quest"));
  if (steps.stopped) co_return;
  EndSpot();
  co_await TourSteps::Wait(1.0f);
  BackKey(true);
  Blocker(false);
  Script(TutorialType::Quest2, [] {
    Clear(TutorialType::Quest1, true);
    EndStep(false);
  });
}

engine::Routine OutgameTutorialManager::CoEventStage(TourSteps& steps) {
  ToTown();
  Script(TutorialType::EventStage1, [] {
    Blocker(false);
    Spot(TargetName::kTownEventStage);
    HandAbove(TargetName::kTownEventStage);
    BackKey(false);
  });
  co_await steps.Until(TargetName::PopupShown("eventStage"));
  if (steps.stopped) co_return;
  EndSpot();
  co_await TourSteps::Wait(0.5f);
  BackKey(true);
  Blocker(false);
  Script(TutorialType::EventStage2, [] {
    Spot(TargetName::kEventStageToken);
    HandBelow(TargetName::kEventStageToken);
    BackKey(false);
  });
  // Again a visible dim marks the script's end. The town spotlight must be gone by then or the
  // wait would pass too early, so EndSpot and the half second come first.
  co_await steps.UntilTrue([] { return !P() || P()->dimShown(); }, "the guide to end");
  if (steps.stopped) co_return;
  Blocker(true);
  co_await TourSteps::Wait(2.0f);
  // Only the hand goes away; the spotlight on the token stays through the last script, whose
  // callback ends it.
  if (ScenarioManager* s = P()) s->HideCursor();
  BackKey(true);
  Blocker(false);
  Script(TutorialType::EventStage3, [] {
    Clear(TutorialType::EventStage1, true);
    EndStep(false);
  });
}

engine::Routine OutgameTutorialManager::CoHonor(TourSteps& steps) {
  const std::string commanderTab = TargetName::Tab(static_cast<int32_t>(MenuType::Commander));
  Blocker(false);
  // This tour passes true for the script's own back-key argument and leaves the CommandManager
  // switch as CoEntry set it until the last line.
  Script(TutorialType::Honor1, [commanderTab] {
    Blocker(false);
    Spot(commanderTab, 0.6f, 0.9f);
    HandAbove(commanderTab);
  }, true);
  co_await steps.Until(std::string(TargetName::kPagerMoving));
  if (steps.stopped) co_return;
  EndStep(true);
  co_await TourSteps::Wait(0.5f);
  Blocker(false);
  Script(TutorialType::Honor2, [] {
    Blocker(false);
    Spot(TargetName::kCommanderDetail);
    HandAbove(TargetName::kCommanderDetail);
  }, true);
  co_await steps.Until(TargetName::PopupShown("commanderInfo"));
  if (steps.stopped) co_return;
  EndStep(true);
  co_await TourSteps::Wait(0.5f);
  Blocker(false);
  Script(TutorialType::Honor3, [] {
    if (ScenarioManager* s = P()) s->SetEnd(0.3f).SetBlock(true);
    // Cleared with one script still to come, so a break after this point does not make the tour
    // due again.
    Clear(TutorialType::Honor1, true);
    Targets().Act(TargetName::PopupClose("commanderInfo"));
  }, true);
  // The callback above requests the close; the last script starts only after the popup is really
  // gone.
  co_await steps.UntilTrue([] { return !Holds(TargetName::PopupShown("commanderInfo")); },
                           "the commander info popup to close");
  if (steps.stopped) co_return;
  co_await TourSteps::Wait(0.5f);
  Blocker(false);
  Script(TutorialType::Honor4, [] {
    if (ScenarioManager* s = P()) s->SetEnd(0.3f).SetBlock(false).HideCursor().HideMessage();
  }, true);
  // No stopped test is needed after this wait: the one line left does what GiveUp does too.
  co_await steps.UntilTrue([] { return !P() || !P()->isScenarioProcess; }, "the guide to end");
  BackKey(true);
}

engine::Routine OutgameTutorialManager::CoForge(TourSteps& steps) {
  // One forge step: the script speaks, then its callback points at the button. The name arrives as
  // a view and is copied, because the callback may run after the view's source is gone.
  auto stepTo = [](TutorialType script, TN button) {
    BackKey(true);
    Blocker(false);
    const std::string b(button);
    Script(script, [b] {
      Blocker(false);
      Spot(b, 0.9f, 0.9f);
      HandAbove(b);
      BackKey(false);
    });
  };
  stepTo(TutorialType::Forge1, TargetName::kForgeCompose);
  co_await steps.Until(TargetName::ForgeState("compose"));
  if (steps.stopped) co_return;
  EndStep(true);
  co_await TourSteps::Wait(0.5f);
  stepTo(TutorialType::Forge2, TargetName::kForgeCancel);
  // The same cancel button leads back to "idle" from both modes, so each half of the tour waits
  // for "idle" before it goes on.
  co_await steps.Until(TargetName::ForgeState("idle"));
  if (steps.stopped) co_return;
  EndStep(true);
  co_await TourSteps::Wait(0.3f);
  // The disassemble button has no script of its own, so spotlight, hand and back key are set
  // directly.
  Blocker(false);
  Spot(TargetName::kForgeDisassemble, 0.9f, 0.9f);
  HandAbove(TargetName::kForgeDisassemble);
  BackKey(false);
  co_await steps.Until(TargetName::ForgeState("disassemble"));
  if (steps.stopped) co_return;
  EndStep(true);
  co_await TourSteps::Wait(0.5f);
  stepTo(TutorialType::Forge3, TargetName::kForgeCancel);
  co_await steps.Until(TargetName::ForgeState("idle"));
  if (steps.stopped) co_return;
  EndStep(true);
  co_await TourSteps::Wait(0.5f);
  BackKey(true);
  Blocker(false);
  Script(TutorialType::Forge4, [] {
    // The reward is queued before the mark is cleared with save on, and before the panel update at
    // the end, so both steps already find it in the list.
    if (UserData* u = User())
      u->cachedPackageDataList.push_back(std::make_shared<CachedPackagedData>(RewardType::Equip, 3110, 1, 0.0f, false));
    Clear(TutorialType::Forge1, true);
    EndStep(false);
    BackKey(true);
    Targets().Act(TargetName::kUpdateCurrentPanel);
  });
}

engine::Routine OutgameTutorialManager::CoDefeat(TourSteps& steps) {
  const auto tab = [](MenuType m) { return TargetName::Tab(static_cast<int32_t>(m)); };
  // Copies the target's name and both scales into the callback, since the script ends later than
  // this call.
  auto scriptTo = [](TutorialType script, std::string target, float sx, float sy) {
    BackKey(true);
    Blocker(false);
    Script(script, [target, sx, sy] {
      Blocker(false);
      Spot(target, sx, sy);
      HandAbove(target);
      BackKey(false);
    });
  };
  // 1.
  scriptTo(TutorialType::Defeat1, tab(MenuType::BlockManage), 0.6f, 0.9f);
  // Waits for the page to become current, not just for the pager to move, so swiping there instead
  // of pressing the tab counts too.
  co_await steps.Until(TargetName::PagerPage(1));
  if (steps.stopped) co_return;
  EndStep(true);
  co_await TourSteps::Wait(0.5f);
  // 3.
  const UserData* u = User();
  // The commander page is part of the route if the player has honor or no longer needs the Honor1
  // tour. With honor 0 and that tour still due, the value is false and the route goes from the
  // blocks straight to the town.
  const bool isCommanderActive = (u && u->honor >= 1) || !UserDataManager::CheckNeedTutorial(TutorialType::Honor1);
  scriptTo(TutorialType::Defeat3, tab(isCommanderActive ? MenuType::Commander : MenuType::Town), 0.9f, 0.9f);
  if (isCommanderActive) {
    co_await steps.Until(TargetName::PagerPage(0));
    if (steps.stopped) co_return;
    EndStep(true);
    co_await TourSteps::Wait(0.5f);
    scriptTo(TutorialType::Defeat4, tab(MenuType::Town), 0.9f, 0.9f);
  }
  // Both routes meet here: Defeat3 or Defeat4 has pointed at the town's tab by now.
  co_await steps.Until(TargetName::PagerPage(2));
  if (steps.stopped) co_return;
  EndStep(true);
  co_await TourSteps::Wait(0.5f);
  // 7.
  Blocker(false);
  Spot(TargetName::kTownBattle, 0.9f, 0.9f);
  HandAbove(TargetName::kTownBattle);
  BackKey(false);
  co_await steps.Until(TargetName::PopupShown("battlefield"));
  if (steps.stopped) co_return;
  EndStep(true);
  co_await TourSteps::Wait(0.5f);
  // 9.
  BackKey(true);
  Blocker(false);
  Script(TutorialType::Defeat5, [] {
    Clear(TutorialType::Defeat5, false);
    if (ScenarioManager* s = P()) s->SetEnd(0.3f).SetBlock(true);
    // The tour closes the popup it made the player open, and the wait below holds the next script
    // back until it is gone.
    Targets().Act(TargetName::PopupClose("battlefield"));
  });
  co_await steps.UntilTrue([] { return !Holds(TargetName::PopupShown("battlefield")); }, "the battle-field popup to close");
  if (steps.stopped) co_return;
  EndStep(true);
  co_await TourSteps::Wait(0.5f);
  // 11.
  BackKey(true);
  Blocker(false);
  Script(TutorialType::Defeat6, [] {
    Blocker(false);
    BackKey(false);
    if (UserData* user = User()) {
      // The coin entry is queued before the chest, and the waits below follow the same order:
      // first the product popup, then the loot-box opening. kUpdateCurrentPanel comes last, once
      // both are in the list.
      user->cachedPackageDataList.push_back(std::make_shared<CachedPackagedData>(RewardType::Coin, 1, 500, 0.0f, false));
      user->cachedPackageDataList.push_back(std::make_shared<CachedPackagedData>(RewardType::Chest, 1002, 1, 0.0f, false));
    }
    Clear(TutorialType::Defeat1, true);
    Targets().Act(TargetName::kUpdateCurrentPanel);
  });
  co_await steps.Until(TargetName::PopupShown("getProduct"));
  if (steps.stopped) co_return;
  co_await engine::NextFrame{};
  // Waiting for the popup to appear first matters: the next wait asks for it to be absent and
  // would pass at once if it had not opened yet.
  co_await steps.Until(TargetName::PopupShown("lootBoxOpen"));
  if (steps.stopped) co_return;
  co_await engine::NextFrame{};
  co_await steps.UntilTrue([] { return !Holds(TargetName::PopupShown("lootBoxOpen")); }, "the loot-box opening to close");
  if (steps.stopped) co_return;
  // 14.
  if (ScenarioManager* s = P()) s->SetEnd(0.3f).SetBlock(true);
  co_await TourSteps::Wait(0.5f);
  BackKey(true);
  Blocker(false);
  Script(TutorialType::Defeat7, [] {
    if (ScenarioManager* s = P()) s->SetEnd(0.3f).SetBlock(false);
    BackKey(true);
  });
}

engine::Routine OutgameTutorialManager::CoEncyclopedia(TourSteps& steps) {
  BackKey(true);
  Script(TutorialType::Encyclopedia_1, [] {
    BackKey(false);
    Blocker(false);
    // The mark goes at the end of the first script, so a break during the artifact part below does
    // not make the tour due again.
    Clear(TutorialType::Encyclopedia_1, true);
  });
  // This callback puts up no spotlight, so the dim cannot signal the end; the wait asks
  // ScenarioManager whether a tutorial is still running.
  co_await steps.UntilTrue([] { return !P() || !P()->NowTutorial(); }, "the guide to end");
  if (steps.stopped) co_return;
  Spot(TargetName::kEncyclopediaArtifactTab);
  HandBelow(TargetName::kEncyclopediaArtifactTab);
  co_await steps.Until(std::string(TargetName::kEncyclopediaArtifactOpened));
  if (steps.stopped) co_return;
  // Turns the blocker on, and it stays on until the callback of the second script lifts it.
  EndSpot();
  co_await TourSteps::Wait(0.5f);
  BackKey(true);
  Script(TutorialType::Encyclopedia_2, [] {
    Blocker(false);
    Clear(TutorialType::Encyclopedia_2, true);
  });
  // Runs as soon as the script has been set, without waiting for the player to finish it.
  Targets().Act(TargetName::kUpdateCurrentPanel);
}

engine::Routine OutgameTutorialManager::CoSeasonWinter(TourSteps& steps) {
  BackKey(true);
  Script(TutorialType::SeasonWinter1, [] {
    BackKey(false);
    Blocker(false);
  });
  // As in the encyclopedia tour, the spotlight is set by the coroutine after the script has ended,
  // not by the callback.
  co_await steps.UntilTrue([] { return !P() || !P()->NowTutorial(); }, "the guide to end");
  if (steps.stopped) co_return;
  Spot(TargetName::kTownSeasonPath);
  HandBelow(TargetName::kTownSeasonPath);
  co_await steps.Until(TargetName::PopupShown("seasonEventPath"));
  if (steps.stopped) co_return;
  EndSpot();
  co_await TourSteps::Wait(0.5f);
  BackKey(true);
  // Lifts the blocker that EndSpot put on, so the popup takes touches only after the last text.
  Script(TutorialType::SeasonWinter2, [] { Blocker(false); });
  Targets().Act(TargetName::kUpdateCurrentPanel);
}
