// Opening the lobby's pages and its heavy popups, as a player taps them: BM_LobbyOpen/<page>.
//
// The app boots once into the lobby (a returning player whose features are all unlocked) and each
// iteration opens one page from the town page: the tap (on the widget, found by name before the
// clock starts), then the frames until the opening has settled (the tweens it started have ended,
// at most two seconds). That is the CPU time reported, per open. Closing it again (the back key,
// the town tab, a tap beside it) and the frames after are not timed.
//  - frames_to_settle: the frames stepped after the tap;
//  - first_open_ms: the first open's CPU, which makes what is built at a first show;
//  - opened: 1 when every open showed what it opens.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "bench_app.h"
#include "engine/input.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_query.h"
#include "game/economy_ui/quest_board.h"
#include "game/lobby/popup_endless_mode.h"
#include "game/lobby/popup_event_stage.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/ui_kit/panel_slider.h"
#include "game/player/user_entities.h"
#include "game/services/command_manager.h"

namespace {

using engine::ui::UiQuery;

constexpr int32_t kMaxSettleFrames = 120;

struct LobbyPage {
  const char* name;
  std::vector<const char*> taps;  // in order, from the town page
  const char* close;              // what closes it again: a tap, or nullptr for the back key
  std::function<bool()> shown;
};

UIManager_Outgame* Lobby() { return UIManager_Outgame::instance(); }

bool OnTab(MenuType type) {
  UIManager_Outgame* l = Lobby();
  return l && l->panelSlider && l->panelSlider->currentItemIndex() == static_cast<int32_t>(type);
}

const std::vector<LobbyPage>& Pages() {
  static const std::vector<LobbyPage> pages = {
      {"BlockPage", {"tabBlockManage"}, "tabTown", [] { return OnTab(MenuType::BlockManage); }},
      {"LootPage", {"tabLoot"}, "tabTown", [] { return OnTab(MenuType::Loot); }},
      {"ShopPage", {"tabShop"}, "tabTown", [] { return OnTab(MenuType::Shop); }},
      {"CommanderPage", {"tabCommander"}, "tabTown", [] { return OnTab(MenuType::Commander); }},
      {"StageSelection", {"btnBattle"}, nullptr, [] { return CommandManager::GetLength() > 0; }},
      {"SideMenu", {"btnSideMenu"}, "btnSideMenu",
       [] { return UiQuery::IsVisible(UiQuery::FindByName("btnSetting")); }},
      {"EndlessEntry", {"btnEndless"}, nullptr, [] { return Lobby() && Lobby()->popupEndlessMode->isShow(); }},
      {"EventEntry", {"btnEventStage"}, nullptr, [] { return Lobby() && Lobby()->popupEventStage->isShow(); }},
      {"CastleMenu", {"hudCastle"}, "btnTownEmpty",
       [] { return UiQuery::IsVisible(UiQuery::FindByName("btnUpgrade")); }},
      {"QuestBoard", {"btnQuest"}, nullptr, [] { return Lobby() && Lobby()->popupQuest->isShow(); }},
  };
  return pages;
}

// Back on the town page with nothing open.
void BackToTown(const LobbyPage& page) {
  if (page.close) {
    UiQuery::Tap(page.close);
  } else {
    for (int32_t i = 0; i < 8 && (CommandManager::GetLength() > 0 || page.shown()); ++i) {
      engine::Input::PressKey(engine::KeyCode::Escape);
      engine::Engine::StepFrames(2);
    }
  }
  engine::Engine::StepSeconds(1.0);
}

void OpenPage(benchmark::State& state, const LobbyPage& page) {
  // Every feature open: the endless mode, the event stages and the quest board ask for levels.
  benchapp::App app("lobby", false, [] {
    if (UserData* u = UserDataManager::userData()) u->level = 10;
  });
  if (!app.ready() || !Lobby()) {
    state.SkipWithError("the app did not reach the lobby");
    return;
  }
  // The first visit of a run shows the title overlay over the lobby; a tap ends it.
  UiQuery::Tap("btnScreen");
  engine::Engine::StepSeconds(1.0);
  double cpu = 0.0;
  double first = -1.0;
  int64_t frames = 0;
  bool opened = true;
  for (auto _ : state) {
    // The widgets are found by name before the clock starts: a finger meets them where they are.
    std::vector<engine::GameObject*> targets;
    for (const char* tap : page.taps) targets.push_back(UiQuery::Resolve(tap));
    const int32_t playing = engine::Tweens::PlayingCount();
    const double start = benchapp::ThreadCpuSeconds();
    for (size_t i = 0; i < targets.size(); ++i) {
      const engine::ui::TapResult r = UiQuery::Tap(targets[i]);
      if (!r.ok()) {
        state.SkipWithError(
            (std::string("tap ") + page.taps[i] + ": " + std::string(engine::ui::TapOutcomeName(r.outcome))).c_str());
        return;
      }
    }
    int32_t settle = 0;
    do {
      engine::Engine::StepFrames(1);
      ++settle;
    } while (settle < kMaxSettleFrames && engine::Tweens::PlayingCount() > playing);
    const double spent = benchapp::ThreadCpuSeconds() - start;
    state.SetIterationTime(spent);
    cpu += spent;
    if (first < 0) first = spent;
    frames += settle;
    opened = opened && page.shown();
    BackToTown(page);
    if (page.shown()) {
      state.SkipWithError("the page did not close");
      break;
    }
  }
  const double n = static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.counters["frames_to_settle"] = static_cast<double>(frames) / n;
  state.counters["cpu_ms_per_open"] = cpu * 1000.0 / n;
  state.counters["first_open_ms"] = std::max(0.0, first) * 1000.0;
  state.counters["opened"] = opened ? 1.0 : 0.0;
}

const bool kRegistered = [] {
  for (const LobbyPage& page : Pages())
    benchmark::RegisterBenchmark((std::string("BM_LobbyOpen/") + page.name).c_str(),
                                 [&page](benchmark::State& s) { OpenPage(s, page); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(30);
  return true;
}();

}  // namespace
