// The blockhold program run as a player runs it: options, scripts, and a start-up that fails.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/fileio.h"
#include "game/player/user_data_manager.h"
#include "support/program_runner.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int code = -1;
  std::string output;  // stdout and stderr together
};

// Runs a shell command and keeps what it prints; the code is pclose's (0 when it exits 0).
Outcome Shell(const std::string& command) {
  Outcome result;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
  result.code = ::pclose(pipe);
  return result;
}

class ProgramTest : public ProgramRunTest {
 protected:
  // Runs the program in the test's folder with arguments already quoted for the shell.
  Outcome Start(const std::string& args) {
    auto [code, output] = Run(args);
    return Outcome{code, std::move(output)};
  }
};

TEST_F(ProgramTest, NumbersAndPathsAreParsedStrictly) {
  struct Case {
    const char* args;
    const char* says;
  } refused[] = {
      {"--frames abc", "--frames needs a whole number"},
      {"--frames -5", "--frames needs a whole number"},
      {"--frames 99999999999999", "--frames needs a whole number"},
      {"--frames 2147483648", "--frames needs a whole number"},
      {"--frames ''", "--frames needs a whole number"},
      {"--seed xyz", "--seed needs a whole number"},
      {"--seed 4294967296", "--seed needs a whole number"},
      {"--data ''", "--data needs a path"},
      {"--script ''", "--script needs a path"},
      {"--frames", "missing value after --frames"},
      {"--bogus", "unknown option: --bogus"},
  };
  for (const Case& c : refused) {
    Outcome run = Start(c.args);
    EXPECT_EQ(run.code, 2) << c.args << ": " << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.args << ": " << run.output;
  }
  EXPECT_FALSE(fs::exists(dir_ / "save"));  // a refused run writes nothing

  Outcome ok = Start("--frames 30 --seed 4294967295");
  EXPECT_EQ(ok.code, 0) << ok.output;
  EXPECT_NE(ok.output.find("ran 30 frames"), std::string::npos) << ok.output;
  // The data folder is "save" under the current folder, holding the log beside the save.
  EXPECT_TRUE(fs::exists(dir_ / "save" / "blockhold.log"));
}

// One version: what --version prints is what the title shows and what the version check compares.
TEST_F(ProgramTest, TheTitleShowsTheVersionTheProgramPrints) {
  Outcome version = Start("--version");
  ASSERT_EQ(version.code, 0) << version.output;
  const std::string prefix = "blockhold ";
  ASSERT_EQ(version.output.rfind(prefix, 0), 0u) << version.output;
  const std::string number = version.output.substr(prefix.size(), version.output.find('\n') - prefix.size());
  ASSERT_EQ(std::count(number.begin(), number.end(), '.'), 2) << number;
  ASSERT_TRUE(engine::WriteFileAtomic((dir_ / "title.txt").string(), std::string("wait until btnRecord 10\n")));
  Outcome title = Start("--data data --script title.txt");
  EXPECT_EQ(title.code, 0) << title.output;
  EXPECT_NE(title.output.find("  v" + number + "\n"), std::string::npos) << title.output;
}

TEST_F(ProgramTest, AScriptWithAByteOrderMarkRunsItsFirstCommand) {
  ASSERT_TRUE(engine::WriteFileAtomic((dir_ / "play.txt").string(), std::string("\xEF\xBB\xBFwait 2\nquit\n")));
  Outcome run = Start("--data data --script play.txt");
  EXPECT_EQ(run.code, 0) << run.output;
  EXPECT_NE(run.output.find("> wait 2\n== "), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("unknown command"), std::string::npos) << run.output;
}

// A start-up that fails shows its reason at once and the program ends with code 1, in every mode.
TEST_F(ProgramTest, AFailedStartUpIsReportedAtOnce) {
  fs::copy(BLOCKHOLD_RESOURCE_DIR, dir_ / "res", fs::copy_options::recursive);
  ASSERT_TRUE(engine::WriteFileAtomic((dir_ / "res" / "TableBinaries" / "PlayerLevelData.bytes").string(),
                                      std::string("\x05\x00\x00\x00", 4)));
  ASSERT_TRUE(engine::WriteFileAtomic((dir_ / "play.txt").string(), std::string("wait 1\nwait 1\n")));
  for (const char* mode : {"", "--frames 2000000000", "--script play.txt"}) {
    Outcome run = Start(std::string("--data data --resources res ") + mode);
    EXPECT_EQ(run.code, 1) << mode << ": " << run.output;
    EXPECT_NE(run.output.find("start-up failed: Data tables failed to load: table PlayerLevelData"), std::string::npos)
        << mode << ": " << run.output;
    EXPECT_EQ(run.output.find("[Init] >"), std::string::npos) << mode << ": " << run.output;
  }
}

// A script is run as written or the run fails: a conflict, a script that cannot be read and a
// script with refused commands all end with code 2.
TEST_F(ProgramTest, AScriptIsRunAsWrittenOrTheRunFails) {
  ASSERT_TRUE(engine::WriteFileAtomic((dir_ / "play.txt").string(), std::string("wait 1\nquit\n")));
  ASSERT_TRUE(engine::WriteFileAtomic((dir_ / "bad.txt").string(), std::string("wait 1\nfly away\nwait -3\nquit\n")));
  fs::create_directories(dir_ / "adir");
  const struct {
    const char* args;
    const char* says;
  } refused[] = {
      {"--frames 60 --script play.txt", "--frames and --script do not go together"},
      {"--script missing.txt", "cannot read script: missing.txt"},
      {"--script adir", "cannot read script: adir"},
      {"--script bad.txt", "the script had 2 refused commands"},
  };
  for (const auto& c : refused) {
    Outcome run = Start(std::string("--data data ") + c.args);
    EXPECT_EQ(run.code, 2) << c.args << ": " << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.args << ": " << run.output;
  }
  EXPECT_EQ(Start("--data data --script play.txt").code, 0);
}

// A data folder where nothing can be kept stops the start with code 1 and its reason, before any
// play that would be lost, names the file system refuses among them; a save file that is a folder
// or a link loop is moved aside and the session's progress is saved.
TEST_F(ProgramTest, AFolderWhereNothingCanBeWrittenIsSaidSo) {
  ASSERT_TRUE(engine::WriteFileAtomic((dir_ / "file").string(), std::string("x")));
  std::string deep;
  while (deep.size() <= 4096) deep += std::string(200, 'd') + "/";
  const struct {
    std::string data;
    const char* says;
  } refused[] = {
      {"/dev/null", "it is not a folder"},
      {"file/data", "cannot keep the save in the data folder file/data"},
      {"/proc", "no file can be made in it"},
      {std::string(256, 'n'), "cannot keep the save in the data folder nnn"},  // a component over 255 bytes
      {deep, "cannot keep the save in the data folder ddd"},                   // a path over 4096 bytes
  };
  for (const auto& c : refused) {
    const std::string shown = c.data.substr(0, 40);
    Outcome run = Start("--frames 60 --data " + c.data);
    EXPECT_EQ(run.code, 1) << shown << ": " << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << shown << ": " << run.output;
    EXPECT_EQ(run.output.find("ran "), std::string::npos) << shown << ": " << run.output;
  }

  for (const char* kind : {"folder", "link loop"}) {
    const fs::path data = dir_ / (std::string("d-") + (kind[0] == 'f' ? "folder" : "loop"));
    fs::create_directories(data);
    if (kind[0] == 'f') fs::create_directories(data / "save.json" / "inside");
    else fs::create_symlink("save.json", data / "save.json");
    Outcome run = Start("--frames 200 --data '" + data.string() + "'");
    EXPECT_EQ(run.code, 0) << kind << ": " << run.output;
    EXPECT_TRUE(fs::is_regular_file(data / "save.json")) << kind;
    EXPECT_TRUE(fs::exists(fs::symlink_status(data / "save.json.bad-1"))) << kind;
    auto log = engine::ReadFileText((data / "blockhold.log").string());
    ASSERT_TRUE(log.has_value()) << kind;
    EXPECT_NE(log->find("is not a file"), std::string::npos) << kind << ": " << *log;
    EXPECT_NE(log->find("Quit: profile saved"), std::string::npos) << kind << ": " << *log;
  }
}

// The window's libraries and libcurl are opened when first needed: a start that shows no window
// and sends no request loads neither (nor the dozens of libraries they pull in).
TEST_F(ProgramTest, AStartWithoutAWindowOrARequestLoadsNeitherSdlNorCurl) {
  const std::string command = "cd '" + dir_.string() + "' && LD_DEBUG=libs '" BLOCKHOLD_PROGRAM "' --resources '"
                              BLOCKHOLD_RESOURCE_DIR "' --frames 1 </dev/null 2>&1";
  const Outcome run = Shell(command);
  const std::string& out = run.output;
  ASSERT_EQ(run.code, 0) << out;
  ASSERT_NE(out.find("calling init:"), std::string::npos) << "the loader's trace is missing:\n" << out;
  EXPECT_NE(out.find("ran 1 frames"), std::string::npos) << out;
  for (const char* lib : {"libSDL2", "libcurl"}) EXPECT_EQ(out.find(lib), std::string::npos) << lib << " loaded";
}

// The title's requests to a local server that is not running fail at once, as libcurl would
// fail them, and libcurl is never loaded for them.
TEST_F(ProgramTest, ATitleWhoseLocalServerIsDownNeverLoadsCurl) {
  int port = 0;
  {
    // A port just closed: nothing listens there.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len), 0);
    port = ntohs(a.sin_port);
    ::close(fd);
  }
  const fs::path settings = dir_ / "down.json";
  std::ofstream(settings) << "{\"server\": \"http://127.0.0.1:" << port << "\"}";
  const std::string command = "cd '" + dir_.string() + "' && LD_DEBUG=libs '" BLOCKHOLD_PROGRAM "' --resources '"
                              BLOCKHOLD_RESOURCE_DIR "' --settings '" + settings.string() +
                              "' --data '" + (dir_ / "data").string() + "' --frames 300 </dev/null 2>&1";
  const Outcome run = Shell(command);
  const std::string& out = run.output;
  ASSERT_EQ(run.code, 0) << out;
  ASSERT_NE(out.find("calling init:"), std::string::npos) << "the loader's trace is missing:\n" << out;
  EXPECT_EQ(out.find("libcurl"), std::string::npos) << "libcurl loaded";
  auto log = engine::ReadFileText((dir_ / "data" / "blockhold.log").string());
  ASSERT_TRUE(log.has_value());
  EXPECT_NE(log->find("/timeserver/common/now failed: Failed to connect to 127.0.0.1 port " + std::to_string(port) +
                      ": Couldn't connect to server"),
            std::string::npos)
      << *log;
}

}  // namespace

// A scripted battle: the strip's block dragged onto a tile is bought and placed there through the
// touch path, the board names it, and the same seed gives the same transcript.
TEST_F(ProgramTest, AScriptedBattleBuysByDragAndRepeatsUnderTheSameSeed) {
  ASSERT_TRUE(engine::WriteFileAtomic((dir_ / "battle.txt").string(),
                                      std::string("wait 3\nscene Ingame\nwait 2\n"
                                                  // A new player's battle opens with the guide.
                                                  "tap goNpc\nwait 0.5\ntap goNpc\nwait 2\n"
                                                  "tap btnTalkboxContinue\nwait 0.5\ndrag buyBlock0 tile:2,0\n"
                                                  "tap tile:9,9\nlook\nquit\n")));
  Outcome first = Start("--data one --seed 5 --lang eng --script battle.txt");
  Outcome second = Start("--data two --seed 5 --lang eng --script battle.txt");
  // The tap of a tile off the board is refused, so the run ends with code 2 after playing on.
  EXPECT_EQ(first.code, 2) << first.output;
  EXPECT_NE(first.output.find("the script had 1 refused command\n"), std::string::npos) << first.output;
  EXPECT_NE(first.output.find("drag buyBlock0 -> tile:2,0: done"), std::string::npos) << first.output;
  // The cell names the block's kind, then its level and HP.
  const size_t cell = first.output.find("2,0 P ");
  ASSERT_NE(cell, std::string::npos) << first.output;
  EXPECT_NE(first.output.substr(cell, 21).find(" L1 "), std::string::npos) << first.output;
  EXPECT_NE(first.output.find("tap tile:9,9: no such tile"), std::string::npos) << first.output;
  EXPECT_NE(first.output.find("Wave 1/"), std::string::npos) << "the English column";
  EXPECT_EQ(first.output, second.output);
}

// A profile whose tutorial is done (the first battles cannot be lost) and whose sword is at its top
// level: the program's first run writes the save, and the test edits it, as a player who has played
// that far would have it. The script wins stage 1 level 1, and the lobby's look shows its grants.
TEST_F(ProgramTest, AScriptedBattlePlaysToTheResultAndBackToTheLobby) {
  Outcome boot = Start("--data base --seed 5 --frames 300");
  ASSERT_EQ(boot.code, 0) << boot.output;
  const fs::path save = dir_ / "base" / "save.json";
  nlohmann::json profile;
  {
    std::ifstream in(save);
    profile = nlohmann::json::parse(in);
  }
  ASSERT_TRUE(profile.contains("UserData")) << profile.dump();
  profile[UserDataManager::GetTableName(UserDataManager::UserDataType::UserTutorialData)]["tutorialList"] =
      std::vector<int32_t>(UserDataManager::kTutorialCount, 1);
  for (auto& block : profile["UserData"]["blockList"])
    if (block["id"] == 1) block["level"] = 11;
  ASSERT_TRUE(engine::WriteFileAtomic(save.string(), profile.dump()));
  for (const char* copy : {"one", "two"}) fs::copy(dir_ / "base", dir_ / copy, fs::copy_options::recursive);

  const std::string script = "'" BLOCKHOLD_SOURCE_DIR "/tests/app/scripts/stage_one_battle.txt'";
  // The two runs play side by side.
  auto later = std::async(std::launch::async, [&] { return Start("--data two --seed 5 --lang eng --script " + script); });
  Outcome first = Start("--data one --seed 5 --lang eng --script " + script);
  Outcome second = later.get();
  EXPECT_EQ(first.code, 0) << first.output;
  const std::string before = "profile: level 12  xp 5  coin 50  gem 50  loot score 0";
  // Ten waves cleared: 5 loot score each, doubled by the clear, as are the run's own takings (none).
  // The lobby's loot page, made ready beside the town page, turns the 100 into boxes in the empty
  // wagons at once. The stage's clear reward waits on its stage card.
  const std::string after = "profile: level 12  xp 5  coin 50  gem 50  loot score 0";
  // In order: the profile, bought, merged, sold, won, the result tapped, the lobby with the grants.
  size_t at = 0;
  for (const std::string& step : {before, std::string("drag buyBlock0 -> tile:1,0: done"),
                                  std::string("drag buyBlock0 -> tile:2,0: done"),
                                  std::string("drag tile:1,0 -> tile:2,0: done"), std::string("2,0 P "), std::string(" L2 "),
                                  std::string("drag tile:2,0 -> sell: done"), std::string("Victory!"),
                                  std::string("battle: Result  wave 10/10"), std::string("tap btnScreen: Hit"),
                                  std::string("wait until scene:Home: scene:Home shows"), std::string("== Home"),
                                  after}) {
    const size_t found = first.output.find(step, at);
    ASSERT_NE(found, std::string::npos) << "missing, in order: " << step << "\n" << first.output;
    at = found;
  }
  {
    std::ifstream in(dir_ / "one" / "save.json");
    const nlohmann::json saved = nlohmann::json::parse(in);
    int32_t boxes = 0;
    for (const auto& t : saved["UserData"]["tradeList"])
      if (t.value("id", 0) > 0) ++boxes;
    EXPECT_GT(boxes, 0) << "the battle's loot score became boxes";
    for (const auto& stage : saved["UserData"]["stageList"])
      if (stage.value("id", 0) == 1) {
        EXPECT_EQ(stage.value("level", 0), 2);
        EXPECT_EQ(stage.value("rewardIndex", -1), 0) << "the level's clear reward is the card's to give";
      }
  }
  EXPECT_EQ(first.output.find("<color"), std::string::npos) << "texts print without their tags";
  EXPECT_EQ(first.output, second.output) << "the same seed, the same transcript";
}

// A new player's first run from the program: an empty data folder, the title, the intro tapped
// through, the first battle. The same folder run again is a returning player: the lobby.
TEST_F(ProgramTest, ANewPlayersFirstRunGoesFromTheIntroToTheFirstBattle) {
  const std::string script = "'" BLOCKHOLD_SOURCE_DIR "/tests/app/scripts/first_run.txt'";
  Outcome run = Start("--data fresh --seed 5 --lang eng --script " + script);
  EXPECT_EQ(run.code, 0) << run.output;
  size_t at = 0;
  for (const char* step : {"wait until goTouchScreen: goTouchScreen shows", "tap goTouchScreen: Hit",
                           "tap goTouchScreen: Hit", "wait until scene:Ingame: scene:Ingame shows", "== Ingame"}) {
    const size_t found = run.output.find(step, at);
    ASSERT_NE(found, std::string::npos) << "missing, in order: " << step << "\n" << run.output;
    at = found;
  }
  auto events = engine::ReadFileText((dir_ / "fresh" / "sdk_events.jsonl").string());
  ASSERT_TRUE(events.has_value());
  EXPECT_NE(events->find(R"({"event":"pelorin_game_init","params":{"initid":0,"initname":"sdk初始化","initresult":0}})"),
            std::string::npos)
      << *events;
  EXPECT_NE(events->find(R"("guideid":301)"), std::string::npos) << *events;
}
