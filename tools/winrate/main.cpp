// blockhold_winrate: the win-rate matrix of the stage battles, stage x level x account, over a
// number of seeds, each battle played headless by the scripted player at 60 fixed frames a second,
// rules-only (no battle screen; --screen builds it, --both plays every battle both ways and
// compares the two matrices). A battle that reaches the time cap undecided is a stall: it is
// reported, and counted neither won nor lost.
//
// Accounts, built from the tables as a player of that progress would have them:
//   new     the tutorial done, the starting deck, every level as a new profile has it;
//   reach   the progress of a player on reaching the stage played (see Progress below);
//   strong  every block, building and commander at its top level, the best deck (a melee front
//           and the strongest ranged or magic attacker).
// `idle` is the new account played by a player who buys one block and then only starts waves.
//
// The battles run in worker processes (--jobs), each booting the app once and playing its share.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/save_store.h"
#include "engine/scene.h"
#include "game/abilities/system_random.h"
#include "game/app/boot.h"
#include "game/app/headless_battle.h"
#include "game/data/data_manager.h"
#include "game/data/rows.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/global.h"
#include "game/services/scene_type.h"
#include "tools/battleplay/scripted_player.h"

namespace {

struct Task {
  int32_t stage = 1;  // 0: the endless mode
  int32_t level = 1;
  std::string account;
  uint32_t seed = 1;
  bool screen = false;
};

struct Result {
  Task task;
  bool won = false;
  bool stalled = false;
  int32_t wave = 0;
  int32_t maxWave = 0;
  float deckPower = 0.0f;
  float levelPower = 0.0f;
  double simSeconds = 0.0;
};

// ---- the battle's entry ----

bool StepUntilScene(SceneType type) {
  return engine::Engine::StepUntil(
      [type] {
        engine::Scene* s = engine::SceneManager::GetActiveScene();
        return s && s->buildIndex() == static_cast<int32_t>(type) && !engine::SceneManager::loadPending();
      },
      60 * 60);
}


// ---- accounts ----

int32_t TopBuildingLevel(const UserBuildingData& b) {
  const BuildingInfoDataRow* row = b.infoData();
  return row ? static_cast<int32_t>(row->levelDatas().size()) : 0;
}

// A share p (0 .. 1) of the way from level `from` to the top level, rounded.
int32_t Along(float p, int32_t from, int32_t top) {
  return std::clamp(from + static_cast<int32_t>(std::lround(p * static_cast<float>(top - from))), std::min(from, top), top);
}

// What a player has on reaching stage N, as shares of each table's top level: blocks of a rarity
// are found in chests from a stage on (commons from the start, rares from stage 3, specials from
// 6, legends from 9) and levelled from there; buildings and the commander rise with the stages.
struct Progress {
  float blocks[4];  // level share by rarity: common, rare, special, legend (below 0: not owned)
  float buildings;
  float commander;
  float player;
};

Progress ProgressAt(int32_t stage) {
  const float p = static_cast<float>(std::clamp(stage, 1, 10) - 1) / 9.0f;  // 0 at stage 1, 1 at stage 10
  auto from = [p](int32_t firstStage) {
    const float start = static_cast<float>(firstStage - 1) / 9.0f;
    return p < start ? -1.0f : (p - start) / (1.0f - start + 1e-6f);
  };
  return {{0.75f * p, 0.6f * from(3), 0.5f * from(6), 0.4f * from(9)}, 0.6f * p, 0.5f * p, 0.5f * p};
}

int32_t RarityIndex(RarityType r) {
  switch (r) {
    case RarityType::Common: return 0;
    case RarityType::Rare: return 1;
    case RarityType::Special: return 2;
    default: return 3;
  }
}

// The deck a player picks: a front that merges, the two strongest melee blocks it owns (by table
// stats at their level); merges need two blocks of one kind, so a player who buys across its
// deck keeps it to the kinds it means to raise. With `mixed` (the best deck of an account that
// owns everything at its top level) the second kind is the strongest attacker of the back rows,
// a ranged or magic block, which the later stages' enemies call for.
void PickDeck(UserData& u, bool mixed = false) {
  std::vector<std::pair<float, int32_t>> front, back;
  for (const auto& b : u.blockList) {
    if (!b || b->level <= 0) continue;
    const BlockInfoDataRow* info = b->infoData();
    const BlockLevelDataRow* level = b->levelData();
    if (!info || info->blockStatType != BlockStatType::Attack) continue;
    const bool melee = info->blockType == BlockType::Melee;
    const bool behind = info->blockType == BlockType::Range || info->blockType == BlockType::Magic;
    if (!melee && !behind) continue;
    const float bonus = 1.0f + (level ? level->statusBonus() : 0.0f);
    const float score = std::sqrt(static_cast<float>(info->hp()) * static_cast<float>(info->statValue()) /
                                  std::max(1.0f, static_cast<float>(info->actionInterval()))) * bonus;
    (melee ? front : back).emplace_back(score, b->id);
  }
  auto strongestFirst = [](std::vector<std::pair<float, int32_t>>& v) {
    std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  };
  strongestFirst(front);
  strongestFirst(back);
  std::vector<int32_t> deck(4, 0);
  for (size_t i = 0; i < front.size() && i < 2; ++i) deck[i] = front[i].second;
  if (mixed && !back.empty()) deck[1] = back.front().second;
  if (deck[0] == 0) return;
  u.currentDeckIndex = 0;
  u.deckList = deck;
}

// The profile as the account has it, from a new profile's levels (kept from the boot).
struct Baseline {
  std::map<int32_t, int32_t> blocks, buildings, commanders;
  std::vector<int32_t> deck;
  int32_t player = 1;
  int32_t commander = 0;
};

Baseline Capture(const UserData& u) {
  Baseline b;
  for (const auto& x : u.blockList) b.blocks[x->id] = x->level;
  for (const auto& x : u.buildingList) b.buildings[x->id] = x->level;
  for (const auto& x : u.commanderList) b.commanders[x->id] = x->level;
  b.deck = u.deckList;
  b.player = u.level;
  b.commander = u.currentCommander;
  return b;
}

void BuildAccount(UserData& u, const Baseline& base, const std::string& account, int32_t stage) {
  for (auto& x : u.blockList) x->level = base.blocks.at(x->id);
  for (auto& x : u.buildingList) x->level = base.buildings.at(x->id);
  for (auto& x : u.commanderList) x->level = base.commanders.at(x->id);
  u.deckList = base.deck;
  u.currentDeckIndex = 0;
  u.level = base.player;
  u.currentCommander = base.commander;
  if (account == "new" || account == "idle") return;

  const int32_t blockTop = UserBlockData{}.maxLevel();
  const int32_t playerTop = static_cast<int32_t>(DataManager::playerLevelData()->dataList().size());
  Progress p{{1, 1, 1, 1}, 1, 1, 1};
  if (account == "reach") p = ProgressAt(stage);
  if (account == "reach" && stage <= 1) return;  // on reaching stage 1 a player is new
  for (auto& x : u.blockList) {
    const BlockInfoDataRow* info = x->infoData();
    if (!info) continue;
    const float share = p.blocks[RarityIndex(info->blockRarityType)];
    if (share >= 0.0f) x->level = std::max(x->level, Along(share, 1, blockTop));
  }
  for (auto& x : u.buildingList) x->level = std::max(x->level, Along(p.buildings, 0, TopBuildingLevel(*x)));
  for (auto& x : u.commanderList)
    if (x->id == u.currentCommander) x->level = std::max(x->level, Along(p.commander, 1, x->maxLevel()));
  u.level = std::max(u.level, Along(p.player, 1, playerTop));
  PickDeck(u, account == "strong");
}

// ---- one worker ----

class Worker {
 public:
  bool Boot(const std::string& dir) {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    engine::Engine::ResetAll();
    engine::Debug::SetSinkNone();
    engine::Random::InitState(1);
    SystemRandom::Reset();
    engine::Resources::SetRoot(BLOCKHOLD_RESOURCE_DIR);
    Boot::Options opt;
    opt.dataDir = dir;
    opt.titleSeconds = 0.0f;
    // A returning player: the title routes to the lobby, not to the intro.
    opt.afterProfile = [] {
      for (int32_t i = 0; i < UserDataManager::kTutorialCount; ++i)
        UserDataManager::ClearTutorial(static_cast<TutorialType>(i), true);
    };
    Boot::Start(opt);
    if (!StepUntilScene(SceneType::Home)) return false;
    engine::Engine::StepSeconds(1.0);
    for (int32_t i = 0; i < UserDataManager::kTutorialCount; ++i)
      UserDataManager::ClearTutorial(static_cast<TutorialType>(i), false);
    UserData* u = UserDataManager::userData();
    if (!u) return false;
    // The battles' save points stay in memory: thousands of battles need no file written.
    engine::SaveStore::KeepInMemory();
    base_ = Capture(*u);
    return true;
  }

  Result Play(const Task& t) {
    Result r;
    r.task = t;
    UserData* u = UserDataManager::userData();
    if (!u) return r;
    if (t.stage == 0) return PlayEndless(*u, t);
    UserStageData* stage = UserDataManager::GetUserStageData(t.stage);
    if (!stage) return r;
    BuildAccount(*u, base_, t.account, t.stage);
    for (const auto& s : u->stageList) s->level = s->id < t.stage ? s->maxLevel() : 1;
    stage->level = std::clamp(t.level, 1, stage->maxLevel());
    r.task.level = stage->level;
    stage->bestScore = 0;
    r.deckPower = u->GetCurrentDeckPower();
    r.levelPower = stage->levelData() ? stage->levelData()->power() : 0.0f;
    r.maxWave = stage->maxWave();
    UserDataManager::DeleteIngameData();
    Global::isContinue = false;
    engine::Random::InitState(t.seed);
    SystemRandom::Reset();
    if (!HeadlessBattle::Enter(GameMode::Stage, t.stage, t.screen)) return r;
    battleplay::ScriptedPlayer player(t.account == "idle" ? battleplay::PlayStyle::OneBlock
                                                          : battleplay::PlayStyle::Sensible);
    const battleplay::BattleOutcome o = battleplay::PlayUntilResult(player, kMaxFrames);
    r.won = o.cleared;
    r.stalled = o.stalled;
    r.wave = o.wave;
    r.simSeconds = static_cast<double>(o.frames) / 60.0;
    if (o.stalled && std::getenv("BLOCKHOLD_STALL_TRACE")) {
      const GameManager* gm = GameManager::instance();
      std::cerr << "stall: stage " << t.stage << " level " << t.level << " " << t.account << " seed " << t.seed
                << " state " << (gm ? static_cast<int>(gm->gameState) : -1) << " life " << (gm ? gm->life() : -1)
                << " silver " << (gm ? gm->Silver() : -1) << "\n";
      const TileManager* board = TileManager::instance();
      for (int32_t y = board ? board->tileLengthY - 1 : -1; y >= 0; --y) {
        for (int32_t x = 0; x < board->tileLengthX; ++x) std::cerr << ' ' << o.board[static_cast<size_t>(y * board->tileLengthX + x)];
        std::cerr << "\n";
      }
      if (BlockManager* blocks = BlockManager::instance())
        for (BlockSystem::BlockActor* b : blocks->allBlocks)
          if (b && b->Team() == TeamType::Enemy)
            std::cerr << "  enemy " << b->ID() << " hp " << b->HP() << " tile " << (b->Tile() ? b->Tile()->indexX : -1)
                      << "," << (b->Tile() ? b->Tile()->indexY : -1) << " pos " << b->transform()->position().x << ","
                      << b->transform()->position().y << "\n";
    }
    return r;
  }

 private:
  static constexpr int64_t kMaxFrames = 60LL * 60 * 90;  // an hour and a half of play
  static constexpr int64_t kMaxEndlessFrames = 60LL * 60 * 60 * 4;

  // The endless mode, every stage cleared, played until the castle falls: the wave reached.
  Result PlayEndless(UserData& u, const Task& t) {
    Result r;
    r.task = t;
    BuildAccount(u, base_, t.account, 10);
    for (const auto& s : u.stageList) s->level = s->maxLevel();
    r.deckPower = u.GetCurrentDeckPower();
    UserDataManager::DeleteIngameData();
    Global::isContinue = false;
    engine::Random::InitState(t.seed);
    SystemRandom::Reset();
    if (!HeadlessBattle::Enter(GameMode::Endless, 0, t.screen)) return r;
    battleplay::ScriptedPlayer player(t.account == "idle" ? battleplay::PlayStyle::OneBlock
                                                          : battleplay::PlayStyle::Sensible);
    const battleplay::BattleOutcome o = battleplay::PlayUntilResult(player, kMaxEndlessFrames);
    r.stalled = o.stalled;
    r.wave = o.wave;
    r.simSeconds = static_cast<double>(o.frames) / 60.0;
    return r;
  }
  Baseline base_;
};

std::string Line(const Result& r) {
  std::ostringstream out;
  out << r.task.stage << ' ' << r.task.level << ' ' << r.task.account << ' ' << r.task.seed << ' ' << r.task.screen
      << ' ' << r.won << ' ' << r.stalled << ' ' << r.wave << ' ' << r.maxWave << ' ' << r.deckPower << ' '
      << r.levelPower << ' ' << r.simSeconds;
  return out.str();
}

bool ParseLine(const std::string& line, Result& r) {
  std::istringstream in(line);
  return static_cast<bool>(in >> r.task.stage >> r.task.level >> r.task.account >> r.task.seed >> r.task.screen >>
                           r.won >> r.stalled >> r.wave >> r.maxWave >> r.deckPower >> r.levelPower >> r.simSeconds);
}

std::vector<int32_t> ParseList(const std::string& text) {
  std::vector<int32_t> out;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, ',')) {
    const size_t dash = part.find('-');
    const int32_t a = std::atoi(part.substr(0, dash).c_str());
    const int32_t b = dash == std::string::npos ? a : std::atoi(part.substr(dash + 1).c_str());
    for (int32_t i = a; i <= b; ++i) out.push_back(i);
  }
  return out;
}

std::vector<std::string> ParseWords(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, ',')) out.push_back(part);
  return out;
}

const char* Difficulty(float levelPower, float deckPower) {
  if (levelPower < deckPower * 0.875f) return "Easy";
  if (levelPower > deckPower * 1.125f) return "Hard";
  return "Normal";
}

struct Cell {
  int32_t won = 0, n = 0, stalled = 0, waveSum = 0, maxWave = 0;
  float deckPower = 0, levelPower = 0;
  // Share won of the decided battles (a stall is neither won nor lost), in per cent.
  double WinRate() const { return n > stalled ? 100.0 * won / (n - stalled) : 0.0; }
  double MeanWave() const { return n ? static_cast<double>(waveSum) / n : 0.0; }
};
using Cells = std::map<std::pair<int32_t, int32_t>, std::map<std::string, Cell>>;

Cells Tabulate(const std::vector<Result>& results, bool screen) {
  Cells table;
  for (const Result& r : results) {
    if (r.task.screen != screen) continue;
    Cell& c = table[{r.task.stage, r.task.level}][r.task.account];
    c.won += r.won ? 1 : 0;
    c.stalled += r.stalled ? 1 : 0;
    ++c.n;
    c.waveSum += r.wave;
    c.maxWave = r.maxWave;
    c.deckPower = r.deckPower;
    c.levelPower = r.levelPower;
  }
  return table;
}

// The endless mode: the median wave reached by account, with the lowest and the highest.
void PrintEndless(const std::vector<Result>& results, const std::vector<std::string>& accounts, bool screen) {
  for (const std::string& a : accounts) {
    std::vector<int32_t> waves;
    int32_t stalled = 0;
    float power = 0;
    for (const Result& r : results)
      if (r.task.stage == 0 && r.task.account == a && r.task.screen == screen) {
        waves.push_back(r.wave);
        stalled += r.stalled ? 1 : 0;
        power = r.deckPower;
      }
    if (waves.empty()) continue;
    std::sort(waves.begin(), waves.end());
    const size_t n = waves.size();
    const double median = n % 2 ? waves[n / 2] : 0.5 * (waves[n / 2 - 1] + waves[n / 2]);
    std::printf("endless%s: %s (deck power %.1f): median wave %.1f, lowest %d, highest %d over %zu seeds; stalled: %d\n",
                screen ? " with the screen" : "", a.c_str(), static_cast<double>(power), median, waves.front(),
                waves.back(), n, stalled);
  }
}

void PrintMatrix(const char* title, const Cells& table, const std::vector<std::string>& accounts) {
  std::printf("%s: win rate by stage, level and account (mean wave reached / waves; deck power, difficulty shown)\n",
              title);
  std::printf("%-5s %-5s %-6s", "stage", "level", "power");
  for (const std::string& a : accounts) std::printf(" | %-32s", a.c_str());
  std::printf("\n");
  int32_t stalled = 0;
  for (const auto& [key, row] : table) {
    float power = 0;
    for (const auto& [a, c] : row) power = c.levelPower;
    std::printf("%-5d %-5d %-6.1f", key.first, key.second, static_cast<double>(power));
    for (const std::string& a : accounts) {
      auto it = row.find(a);
      if (it == row.end()) {
        std::printf(" | %-32s", "");
        continue;
      }
      const Cell& c = it->second;
      stalled += c.stalled;
      char cell[64];
      std::snprintf(cell, sizeof cell, "%3.0f%% (%4.1f/%d; %5.1f %s)%s", c.WinRate(), c.MeanWave(), c.maxWave,
                    static_cast<double>(c.deckPower), Difficulty(c.levelPower, c.deckPower), c.stalled ? " S" : "");
      std::printf(" | %-32s", cell);
    }
    std::printf("\n");
  }
  std::printf("stalled: %d\n", stalled);
}

// The cells where the two matrices part: more than 20 points of win rate or 15 % of the waves.
void Compare(const Cells& rules, const Cells& screen) {
  int32_t cells = 0;
  int32_t apart = 0;
  for (const auto& [key, row] : rules) {
    auto other = screen.find(key);
    if (other == screen.end()) continue;
    for (const auto& [account, a] : row) {
      auto it = other->second.find(account);
      if (it == other->second.end()) continue;
      const Cell& b = it->second;
      ++cells;
      const double points = std::abs(a.WinRate() - b.WinRate());
      const double waves = std::abs(a.MeanWave() - b.MeanWave()) / std::max(1, a.maxWave);
      if (points <= 20.0 && waves <= 0.15) continue;
      ++apart;
      std::printf("apart: stage %d level %d %s: rules-only %.0f%% %.1f, with the screen %.0f%% %.1f\n", key.first,
                  key.second, account.c_str(), a.WinRate(), a.MeanWave(), b.WinRate(), b.MeanWave());
    }
  }
  std::printf("cells apart (over 20 points or 15 %% of the waves): %d of %d\n", apart, cells);
}

int Usage() {
  std::cerr << "usage: blockhold_winrate [--seeds N] [--first-seed N] [--jobs N] [--stages 1-10] [--levels 1,7]\n"
               "                         [--accounts new,reach,strong,idle] [--raw] [--screen | --both] [--endless]\n"
               "  --levels top stands for each stage's top level; --raw prints one line per battle;\n"
               "  --screen builds each battle with its screen (rules-only otherwise); --both plays each\n"
               "  both ways, prints both matrices and the cells where they part; --endless plays the\n"
               "  endless mode (every stage cleared) instead of the stages and prints the wave reached\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int32_t seeds = 20;
  int32_t firstSeed = 1;
  int32_t jobs = 6;
  std::vector<int32_t> stages = ParseList("1-10");
  std::string levelsText = "1,top";
  std::vector<std::string> accounts = {"new", "reach", "strong"};
  bool raw = false;
  bool withScreen = false;
  bool both = false;
  bool endless = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--seeds") seeds = std::atoi(next().c_str());
    else if (a == "--first-seed") firstSeed = std::atoi(next().c_str());
    else if (a == "--jobs") jobs = std::atoi(next().c_str());
    else if (a == "--stages") stages = ParseList(next());
    else if (a == "--levels") levelsText = next();
    else if (a == "--accounts") accounts = ParseWords(next());
    else if (a == "--raw") raw = true;
    else if (a == "--screen") withScreen = true;
    else if (a == "--both") both = true;
    else if (a == "--endless") endless = true;
    else return Usage();
  }
  if (seeds <= 0 || jobs <= 0 || stages.empty() || accounts.empty()) return Usage();

  // "top" is each stage's top level, read by the workers from the tables (99 is clamped to it).
  std::vector<Task> tasks;
  if (endless) {
    stages = {0};
    levelsText = "1";
  }
  for (int32_t s : stages)
    for (const std::string& lv : ParseWords(levelsText))
      for (const std::string& account : accounts)
        for (int32_t k = 0; k < seeds; ++k)
          for (const bool screen : {false, true})
            if (both || screen == withScreen)
              tasks.push_back({s, lv == "top" ? 99 : std::atoi(lv.c_str()), account,
                               static_cast<uint32_t>(firstSeed + k), screen});
  // Long battles first spread the work more evenly.
  std::stable_sort(tasks.begin(), tasks.end(), [](const Task& a, const Task& b) { return a.stage > b.stage; });

  const std::string dir = "/tmp/blockhold_winrate_" + std::to_string(::getpid());
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // Worker w plays tasks w, w + jobs, ...; each result line is written as it is known. A worker
  // that dies (a crash in a battle or its teardown) is started again after the battle it was
  // playing, which is counted as crashed.
  auto share = [&](int32_t w) {
    std::vector<size_t> out;
    for (size_t i = static_cast<size_t>(w); i < tasks.size(); i += static_cast<size_t>(jobs)) out.push_back(i);
    return out;
  };
  auto linesIn = [](const std::string& path) {
    std::ifstream in(path);
    size_t n = 0;
    std::string line;
    while (std::getline(in, line)) ++n;
    return n;
  };
  auto startWorker = [&](int32_t w, size_t from) -> pid_t {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    const std::vector<size_t> mine = share(w);
    std::ofstream out(dir + "/results_" + std::to_string(w) + ".txt", std::ios::app);
    Worker worker;
    if (!worker.Boot(dir + "/data_" + std::to_string(w))) {
      std::cerr << "worker " << w << ": the app did not reach the lobby\n";
      std::_Exit(3);
    }
    for (size_t k = from; k < mine.size(); ++k) out << Line(worker.Play(tasks[mine[k]])) << std::endl;
    out.close();
    std::_Exit(0);
  };
  std::map<pid_t, int32_t> running;
  for (int32_t w = 0; w < jobs; ++w) {
    const pid_t pid = startWorker(w, 0);
    if (pid < 0) {
      std::perror("fork");
      return 1;
    }
    running[pid] = w;
  }
  int failed = 0;
  std::vector<Task> crashed;
  // A worker that writes no line for kStallSeconds is stuck (a battle or a teardown that hangs)
  // and is stopped, then handled as a crash.
  constexpr int kStallSeconds = 120;
  std::map<int32_t, std::pair<size_t, std::chrono::steady_clock::time_point>> progress;
  while (!running.empty()) {
    int status = 0;
    pid_t pid = ::waitpid(-1, &status, WNOHANG);
    if (pid < 0) break;
    if (pid == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      const auto now = std::chrono::steady_clock::now();
      for (const auto& [child, w] : running) {
        const size_t n = linesIn(dir + "/results_" + std::to_string(w) + ".txt");
        auto& [seen, since] = progress[w];
        if (n != seen || since.time_since_epoch().count() == 0) {
          seen = n;
          since = now;
        } else if (now - since > std::chrono::seconds(kStallSeconds)) {
          ::kill(child, SIGKILL);
          since = now;
        }
      }
      continue;
    }
    const auto it = running.find(pid);
    if (it == running.end()) continue;
    const int32_t w = it->second;
    running.erase(it);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) continue;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3) {
      ++failed;
      continue;
    }
    const std::string path = dir + "/results_" + std::to_string(w) + ".txt";
    const std::vector<size_t> mine = share(w);
    const size_t done = linesIn(path);
    if (done >= mine.size()) continue;
    crashed.push_back(tasks[mine[done]]);
    { std::ofstream mark(path, std::ios::app); mark << "crash" << std::endl; }
    if (done + 1 < mine.size()) running[startWorker(w, done + 1)] = w;
  }
  std::vector<Result> results;
  for (int32_t w = 0; w < jobs; ++w) {
    std::ifstream in(dir + "/results_" + std::to_string(w) + ".txt");
    std::string line;
    while (std::getline(in, line)) {
      Result r;
      if (ParseLine(line, r)) results.push_back(r);
      if (raw) std::cout << line << "\n";
    }
  }
  std::filesystem::remove_all(dir, ec);
  if (endless) {
    if (both || !withScreen) PrintEndless(results, accounts, false);
    if (both || withScreen) PrintEndless(results, accounts, true);
    for (const Result& r : results)
      if (r.stalled)
        std::printf("stalled: endless account %s seed %u%s at wave %d\n", r.task.account.c_str(), r.task.seed,
                    r.task.screen ? " with the screen" : "", r.wave);
    return failed ? 1 : 0;
  }
  const Cells rulesOnly = Tabulate(results, false);
  const Cells screened = Tabulate(results, true);
  if (both || !withScreen) PrintMatrix("rules-only", rulesOnly, accounts);
  if (both || withScreen) PrintMatrix("with the screen", screened, accounts);
  if (both) Compare(rulesOnly, screened);
  for (const Result& r : results)
    if (r.stalled)
      std::printf("stalled: stage %d level %d account %s seed %u%s at wave %d\n", r.task.stage, r.task.level,
                  r.task.account.c_str(), r.task.seed, r.task.screen ? " with the screen" : "", r.wave);
  for (const Task& t : crashed)
    std::printf("crashed: stage %d level %d account %s seed %u\n", t.stage, t.level, t.account.c_str(), t.seed);
  if (failed) std::cerr << failed << " worker(s) did not boot\n";
  return failed ? 1 : 0;
}
