// Saving and loading a large profile (every kind of entity, many rows) through the record field
// lists, beside a plain nlohmann-json dump and parse of the same document.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <ctime>
#include <cstdlib>
#include <filesystem>

#include "engine/log.h"
#include "engine/record.h"
#include "engine/record_text.h"
#include "engine/save_store.h"
#include "game/player/user_data.h"

namespace {

// Builds the one input that the benchmarks here share. The values set below come from constants
// and loop indices, with no clock or random source, so runs can be compared with one another.
// Changing a row count or a value changes the "bytes" counter and shifts the timings against
// earlier results.
std::shared_ptr<UserData> LargeProfile() {
  auto u = std::make_shared<UserData>();
  u->level = 40;
  u->coin = 123456;
  u->gem = 7890;
  u->deckList = {1, 2, 3, 4};
  u->deckList2 = {5, 6, 7, 8};
  u->deckList3 = {9, 10, 11, 12};
  const engine::DateTime t = engine::DateTime::FromParts(2025, 5, 17, 8, 30, 0);
  // Levels cycle through 0 to 14, and isNew is set on multiples of 7, which makes 85 of the 600
  // rows new. Mixed values keep the text from being one row repeated.
  for (int i = 1; i <= 600; ++i) {
    auto b = std::make_shared<UserBlockData>();
    b->id = i;
    b->level = i % 15;
    b->xp = i * 3;
    b->totalXp = i * 2;
    b->isNew = i % 7 == 0;
    u->blockList.push_back(b);
  }
  for (int i = 1; i <= 12; ++i) {
    auto b = std::make_shared<UserBuildingData>();
    b->id = i;
    b->level = i % 5;
    // Completion times are offsets from the fixed date above: building 12 gets 720 seconds, which
    // is 08:42:00.
    b->upgradeCompleteTime = t.AddSeconds(i * 60);
    b->isBuildProcess = i % 2 == 0;
    u->buildingList.push_back(b);
  }
  // This loop starts at 0, so ids are i + 1 (1 to 5), while the stars run 0, 1, 2, 3, 0.
  for (int i = 0; i < 5; ++i) {
    auto w = std::make_shared<UserTradeData>();
    w->id = i + 1;
    w->star = i % 4;
    w->tradeCompleteTime = t.AddSeconds(i * 600);
    u->tradeList.push_back(w);
  }
  for (int i = 1; i <= 300; ++i) {
    auto s = std::make_shared<UserStageData>();
    s->id = i;
    s->level = i % 6;
    s->rewardIndex = i % 3;
    s->bestScore = i % 30;
    u->stageList.push_back(s);
  }
  for (int i = 1; i <= 60; ++i) {
    auto s = std::make_shared<UserEventStageData>();
    s->id = i;
    s->level = s->selectLevel = s->passedLevel = i % 10;
    u->eventStageList.push_back(s);
  }
  for (int i = 0; i < 4; ++i) u->dailyShopDataList.push_back(std::make_shared<UserDailyShopData>());
  for (int i = 0; i < 2; ++i) u->saleShopDataList.push_back(std::make_shared<UserSaleShopData>());
  for (int i = 0; i < 3; ++i) u->questList.push_back(std::make_shared<UserQuestData>());
  for (int i = 1; i <= 80; ++i) {
    auto c = std::make_shared<UserCommanderData>();
    c->id = i;
    c->level = i % 40;
    u->commanderList.push_back(c);
  }
  // Both lists are filled in step, so row i of each has the same id. The count is 0 on multiples
  // of 9, and isCollected follows it: 44 of the 400 entries are uncollected and 356 collected.
  for (int i = 1; i <= 400; ++i) {
    auto e = std::make_shared<UserCommanderEquipData>();
    e->id = i;
    e->count = i % 9;
    u->commanderEquipList.push_back(e);
    auto en = std::make_shared<UserEncyclopEquipData>();
    en->id = i;
    en->isCollected = e->count > 0;
    u->encyclopEquipDataList.push_back(en);
  }
  for (int i = 1; i <= 250; ++i) {
    auto p = std::make_shared<UserPurchasedProductData>();
    p->id = i;
    p->count = i % 3;
    u->purchasedProductList.push_back(p);
    auto s = std::make_shared<UserSpecialShopData>();
    s->id = 9000 + i;
    u->specialShopDataList.push_back(s);
  }
  for (int i = 1; i <= 300; ++i) {
    auto a = std::make_shared<UserEncyclopArtifactData>();
    a->id = i;
    a->isCollected = i % 2 == 0;
    u->encyclopArtifactDataList.push_back(a);
  }
  for (int i = 0; i < 20; ++i)
    u->cachedPackageDataList.push_back(std::make_shared<CachedPackagedData>(RewardType::Chest, 1004, 1, 0.2f, true));
  u->tutorialList.assign(61, 1);
  u->levelRewardList.assign(60, 1);
  u->inviteRewardList.assign(5, 0);
  u->questProgressRewardList.assign(3, 0);
  // The path object has to exist before the reward and mission lists, which are reached through
  // its pointer.
  u->seasonEventPathData = std::make_shared<UserSeasonEventPathData>();
  u->seasonEventPathData->rewardListFree.assign(40, 0);
  u->seasonEventPathData->rewardListPremium.assign(40, 0);
  for (int i = 1; i <= 30; ++i) {
    auto m = std::make_shared<UserSeasonEventMissionData>();
    m->id = i;
    u->seasonEventPathData->missionList.push_back(m);
  }
  u->ShopAdInfo();
  u->SignInData();
  u->OpenChestDatas().resize(15);
  u->saveVersion = "1.0.0";
  return u;
}

// The profile's JSON text, written straight from the field lists.
std::string ProfileText(const UserData& u) { return engine::record::ToJsonText(u); }

// The profile read back from its text, straight into the field lists.
void ProfileFromText(const std::string& text, UserData& u) {
  // Anything but a clean read ends the whole process, so a load benchmark cannot report the time
  // of a half-read profile as a fast result.
  if (engine::record::FromJsonText(text, u, "UserData") != engine::record::TextRead::Ok) std::abort();
}

// The profile is built once before the loop, so the time covers writing the text and freeing the
// string, which dies at the end of each pass.
void BM_ProfileToJsonText(benchmark::State& state) {
  auto u = LargeProfile();
  size_t bytes = 0;
  for (auto _ : state) {
    std::string text = ProfileText(*u);
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["bytes"] = static_cast<double>(bytes);
}

// The JSON tree is ready before the loop, so walking the profile's fields is not part of this
// figure; only turning the finished tree into text is.
void BM_PlainJsonDump(benchmark::State& state) {
  nlohmann::json doc = engine::record::ToJson(*LargeProfile());
  size_t bytes = 0;
  for (auto _ : state) {
    std::string text = doc.dump();
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// The text comes from the dumped tree, as in BM_PlainJsonParse, so both read the same kind of
// input. Each pass fills a new UserData, and its construction and destruction are timed too.
void BM_ProfileFromJsonText(benchmark::State& state) {
  std::string text = engine::record::ToJson(*LargeProfile()).dump();
  for (auto _ : state) {
    UserData u;
    ProfileFromText(text, u);
    benchmark::DoNotOptimize(u.blockList.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The parsed document is destroyed inside the pass, so freeing its nodes counts, just as freeing
// the profile does in BM_ProfileFromJsonText.
void BM_PlainJsonParse(benchmark::State& state) {
  std::string text = engine::record::ToJson(*LargeProfile()).dump();
  for (auto _ : state) {
    nlohmann::json doc = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(doc.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The thread's own CPU time: on a shared machine a ratio of two phases is then not skewed by the
// time the thread waits for a core.
struct Clock {
  // Joins the two parts into seconds: 2 s and 500000000 ns give 2.5. Only differences between two
  // calls on the same thread mean anything.
  static double now() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
  }
};
double Seconds(double a, double b) { return b - a; }

// save_vs_dump: the profile to text against a dump of the already-built tree of the same profile;
// load_vs_parse: the profile from text against a plain parse of the same text. Each pair is timed
// side by side in one loop, so both halves see the same machine.
void BM_ProfileTextRatios(benchmark::State& state) {
  engine::Debug::SetSinkNone();
  auto profile = LargeProfile();
  // The tree and the text are made before the loop: the dump phase then excludes building the
  // tree, and the load and parse phases read the very same bytes.
  const nlohmann::json tree = engine::record::ToJson(*profile);
  const std::string text = ProfileText(*profile);
  double save = 0, dump = 0, load = 0, parse = 0;
  for (auto _ : state) {
    // Five stamps bound four phases, each stamp ending one and starting the next, so work added
    // between two of them is charged to that phase. The strings saved and dumped live until after
    // t4, so freeing them is charged to no phase.
    auto t0 = Clock::now();
    std::string saved = ProfileText(*profile);
    benchmark::DoNotOptimize(saved.data());
    auto t1 = Clock::now();
    std::string dumped = tree.dump();
    benchmark::DoNotOptimize(dumped.data());
    auto t2 = Clock::now();
    {
      // The inner scope destroys the profile before t3, so its teardown counts as load time; the
      // parsed document below is scoped the same way for a fair ratio.
      UserData u;
      ProfileFromText(text, u);
      benchmark::DoNotOptimize(u.blockList.size());
    }
    auto t3 = Clock::now();
    {
      nlohmann::json doc = nlohmann::json::parse(text);
      benchmark::DoNotOptimize(doc.size());
    }
    auto t4 = Clock::now();
    save += Seconds(t0, t1);
    dump += Seconds(t1, t2);
    load += Seconds(t2, t3);
    parse += Seconds(t3, t4);
  }
  const double n = static_cast<double>(state.iterations());
  // Sums are in seconds: 0.5 s over 100 iterations gives 5 ms.
  state.counters["save_ms"] = 1e3 * save / n;
  state.counters["load_ms"] = 1e3 * load / n;
  // A ratio of the summed times, not a mean of ratios per pass. Below 1 the field lists are
  // cheaper than the plain dump; a zero divisor reports 0.
  state.counters["save_vs_dump"] = dump > 0 ? save / dump : 0;
  state.counters["load_vs_parse"] = parse > 0 ? load / parse : 0;
  state.counters["bytes"] = static_cast<double>(text.size());
}

// The whole store write: serialise, write a temporary file, fsync, rename.
void BM_SaveStoreWriteProfile(benchmark::State& state) {
  engine::Debug::SetSinkNone();
  // The process id keeps two runs at once out of each other's directory, and each store benchmark
  // has its own prefix.
  auto dir = std::filesystem::temp_directory_path() / ("bh_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  engine::SaveStore::Open((dir / "save.json").string());
  auto u = LargeProfile();
  for (auto _ : state) engine::SaveStore::Save("UserData", *u);
  // The store is closed before its directory is deleted, so it is not left open on a removed file.
  engine::SaveStore::Close();
  std::filesystem::remove_all(dir);
}

// The save point's way: the profile's text written straight from its fields into the store.
void BM_SaveStoreWriteProfileText(benchmark::State& state) {
  engine::Debug::SetSinkNone();
  auto dir = std::filesystem::temp_directory_path() / ("bh_bench_text_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  engine::SaveStore::Open((dir / "save.json").string());
  auto u = LargeProfile();
  // The text is built inside the loop, so each pass pays for serialising as well as for handing it
  // to the store.
  for (auto _ : state) engine::SaveStore::SetTextMany({{"UserData", engine::record::ToJsonText(*u)}});
  engine::SaveStore::Close();
  std::filesystem::remove_all(dir);
}

void BM_SaveStoreOpenAndLoadProfile(benchmark::State& state) {
  engine::Debug::SetSinkNone();
  auto dir = std::filesystem::temp_directory_path() / ("bh_bench_load_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "save.json").string();
  engine::SaveStore::Open(path);
  // Puts the profile in the store once, untimed, so that the passes below have something to load.
  engine::SaveStore::Save("UserData", *LargeProfile());
  for (auto _ : state) {
    // Opening is repeated in each pass on the same path, so the figure joins the open with the
    // load into a new profile.
    engine::SaveStore::Open(path);
    UserData u;
    engine::SaveStore::Load("UserData", u);
    benchmark::DoNotOptimize(u.blockList.size());
  }
  engine::SaveStore::Close();
  std::filesystem::remove_all(dir);
}

}  // namespace

// The unit changes only how the times are printed; counters such as save_ms keep the unit they
// were computed in.
BENCHMARK(BM_ProfileToJsonText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainJsonDump)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProfileFromJsonText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainJsonParse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProfileTextRatios)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveStoreWriteProfile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveStoreWriteProfileText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveStoreOpenAndLoadProfile)->Unit(benchmark::kMicrosecond);
