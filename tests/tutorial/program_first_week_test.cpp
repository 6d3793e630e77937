// A new player's first week, by taps only, from an empty data folder in English: the first run,
// then the second guided battle, the lobby's pages and popups, two more stages (the first of them
// won), a battle killed (SIGKILL) in a rest after its snapshot is saved and continued at the next
// start, a stage given up, a language change to Chinese and back, and the lobby's other popups (a
// unit's detail and level-up, the deck, the shop's purchases and chests, the commander and a piece
// of equipment, a wagon and its chest, the town's buildings, the stage selection, the book's
// entries, the sign-in, the settings' own popups, the profile). Every tap is one `look` listed
// just before, and none is refused.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/player/profile_enums.h"
#include "game/player/user_data_manager.h"
#include "support/program_runner.h"
#include "tutorial/refused_taps.h"

namespace {

struct Section {
  std::string header;
  std::string commands;
  bool killed = false;
};

// The week's script, one section a start of the program ("# == HEADER" lines).
std::vector<Section> ReadWeek(const std::string& path) {
  std::vector<Section> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("# == ", 0) == 0) {
      Section s;
      s.header = line.substr(5);
      s.killed = s.header.size() >= 6 && s.header.compare(s.header.size() - 6, 6, "killed") == 0;
      out.push_back(std::move(s));
    } else if (!out.empty()) {
      out.back().commands += line + "\n";
    }
  }
  return out;
}

// The wave a battle line starting with `key` shows: the last one in `out`, or the first; 0 without one.
int BattleWave(const std::string& out, const std::string& key, bool last) {
  const size_t at = last ? out.rfind(key) : out.find(key);
  if (at == std::string::npos) return 0;
  const size_t w = out.find("  wave ", at);
  return w == std::string::npos ? 0 : std::atoi(out.c_str() + w + 7);
}

// The first screen printed after `marker`, without the language list (which names every language
// in its own script); empty when the marker is absent.
std::string ScreenAfter(const std::string& out, const std::string& marker) {
  const size_t at = out.find(marker);
  if (at == std::string::npos) return {};
  const size_t start = out.find("\n== ", at);
  if (start == std::string::npos) return {};
  const size_t end = out.find("] > ", start);
  std::istringstream in(out.substr(start, end == std::string::npos ? std::string::npos : end - start));
  std::string kept;
  for (std::string line; std::getline(in, line);)
    if (line.find("[btnLanguage") == std::string::npos) kept += line + "\n";
  return kept;
}

// A CJK ideograph (U+4E00..U+9FFF, three bytes E4..E9 in UTF-8) in `text`.
bool HasHanzi(const std::string& text) {
  for (unsigned char c : text)
    if (c >= 0xE4 && c <= 0xE9) return true;
  return false;
}

// The transcript of the battle the n-th tap on Start (0 first) began, up to the next tap on Start.
std::string StageRun(const std::string& out, int n) {
  constexpr std::string_view kStart = "tap btnStart: Hit";
  size_t at = out.find(kStart);
  for (int i = 0; i < n && at != std::string::npos; ++i) at = out.find(kStart, at + kStart.size());
  if (at == std::string::npos) return {};
  const size_t end = out.find(kStart, at + kStart.size());
  return out.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// Prompts ("[Scene] > ") in the output so far.
size_t Prompts(const std::string& out) {
  size_t n = 0;
  for (size_t at = out.find("] > "); at != std::string::npos; at = out.find("] > ", at + 4)) ++n;
  return n;
}

// The program at its prompt, fed the commands one a line; killed (SIGKILL) once it has run the
// last, as a player's machine might end it. The output until then.
std::string RunAndKill(const std::filesystem::path& dir, const std::string& args, const std::string& commands) {
  int toChild[2], fromChild[2];
  if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) return "pipe failed";
  const std::string command =
      "cd '" + dir.string() + "' && exec '" BLOCKHOLD_PROGRAM "' --resources '" BLOCKHOLD_RESOURCE_DIR "' " + args + " 2>&1";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(toChild[0], 0);
    ::dup2(fromChild[1], 1);
    ::close(toChild[1]);
    ::close(fromChild[0]);
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(toChild[0]);
  ::close(fromChild[1]);
  size_t lines = 0;
  for (char c : commands) lines += c == '\n';
  std::thread writer([fd = toChild[1], &commands] {
    size_t at = 0;
    while (at < commands.size()) {
      const ssize_t n = ::write(fd, commands.data() + at, commands.size() - at);
      if (n <= 0) break;
      at += static_cast<size_t>(n);
    }
  });
  std::string out;
  char buffer[4096];
  // One prompt before the first command and one after each.
  while (Prompts(out) < lines + 1) {
    const ssize_t n = ::read(fromChild[0], buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  writer.join();
  ::close(toChild[1]);
  ::close(fromChild[0]);
  return out;
}

class ProgramFirstWeekTest : public ProgramRunTest {};

TEST_F(ProgramFirstWeekTest, ANewPlayersFirstWeekByTapsMeetsNoRefusedTap) {
#if !BLOCKHOLD_DEV_TOOLS
  GTEST_SKIP() << "the first run moves the server clock with the developer tools";
#endif
  const std::string args = "--data new --seed 5 --lang eng";
  const auto [code, firstRun] =
      Run(args + " --script '" BLOCKHOLD_SOURCE_DIR "/tests/tutorial/scripts/first_run_whole.txt'");
  ASSERT_EQ(code, 0) << firstRun.substr(firstRun.size() > 3000 ? firstRun.size() - 3000 : 0);
  std::string week = firstRun;
  int killedWave = 0;
  std::string resumed;

  const std::vector<Section> sections = ReadWeek(BLOCKHOLD_SOURCE_DIR "/tests/tutorial/scripts/first_week.txt");
  ASSERT_GE(sections.size(), 2u);
  for (size_t i = 0; i < sections.size(); ++i) {
    const Section& s = sections[i];
    SCOPED_TRACE(s.header);
    std::string out;
    if (s.killed) {
      out = RunAndKill(dir_, args, s.commands);
    } else {
      const std::filesystem::path script = dir_ / ("start" + std::to_string(i) + ".txt");
      std::ofstream(script) << s.commands;
      int exit = 0;
      std::tie(exit, out) = Run(args + " --script '" + script.string() + "'");
      EXPECT_EQ(exit, 0) << "a refused command\n" << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    }
    for (const std::string& refused : RefusedTaps(out)) ADD_FAILURE() << "a refused tap: " << refused;
    week += out;
    if (s.killed) {
      killedWave = BattleWave(out, "  battle: ", true);
    } else if (killedWave > 0 && resumed.empty()) {
      resumed = out;
    }
  }

  // The battle killed in a rest goes on at the next start from the wave it was killed in.
  EXPECT_GE(killedWave, 2) << "the battle was killed before a rest";
  // A rest shows the wave just won; the continued battle's first wave is the next one.
  EXPECT_EQ(BattleWave(resumed, "  battle: Wave ", false), killedWave + 1) << "the continued battle starts over";

  // The third stage, the first one played without the guide, is won by the taps of a new player.
  const std::string third = StageRun(week, 0);
  EXPECT_NE(third.find("Victory!"), std::string::npos) << third.substr(third.size() > 3000 ? third.size() - 3000 : 0);

  // Chinese texts once Chinese is chosen, English ones again after.
  const std::string chinese = ScreenAfter(week, "tap btnLanguage2: Hit");
  EXPECT_TRUE(HasHanzi(chinese)) << chinese;
  const std::string english = ScreenAfter(week, "tap btnLanguage1: Hit");
  EXPECT_FALSE(HasHanzi(english)) << english;
  EXPECT_NE(english.find("Settings"), std::string::npos) << english;

  // What the week went through, in order: then the lobby's other popups, each by a tap, from a unit
  // levelled up (which lifts the player to the shop's level) to the profile's level rewards.
  size_t at = 0;
  for (const char* step : {"Victory!", "== Home", "tap tabShop: Hit", "tap btnSetting: Hit", "== Ingame", "== Ingame",
                           "tap button2: Hit", "tap btnGiveUp: Hit", "tap btnLanguage: Hit",
                           // a unit's detail, its ability and level pages, its level-up, the player's
                           "tap btnInfo: Hit", "tap abilityIcon0: Hit", "tap btnTapLevel: Hit", "tap btnLevelUp: Hit",
                           "tap btnLevelUpOk: Hit", "tap btnLootBoxOpen: Hit",
                           // a unit put into the deck
                           "tap btnUse: Hit", "tap UIItemDeckSlot",
                           // the open shop: a purchase, a chest's contents, a free chest opened
                           "[daily0]", "tap btnPurchase: Hit", "tap btnLootBoxDescClose: Hit", "tap btnLootBoxOpen: Hit",
                           "tap btnAd: Hit",
                           // the commander's card, its previews, an armory piece put on
                           "tap UIItemCommanderSlot: Hit", "tap togglePossession: Hit", "tap itemEquipmentBtn: Hit",
                           "] equipment: ", "tap btnChange: Hit",
                           // a wagon's detail, sent from it, hurried by an ad, its chest opened
                           "tap btnLootBoxInfo: Hit", "tap btnLootBoxStart: Hit", "tap CellLootBoxSpeedUp: Hit",
                           "tap CellLootBoxOpen: Hit", "tap btnLootBoxOpen: Hit",
                           // the town's menus, the inn built for an ad and its level-up popup
                           "tap hudCastle: Hit", "tap btnDescription: Hit", "tap hudInn: Hit", "tap btnUpgrade: Hit",
                           "Income speed", "tap btnOk: Hit", "tap hudTaxOffice: Hit", "Coin storage",
                           // the stage selection's reward and its next stage
                           "tap btnBattle: Hit", "tap btnReward: Hit", "tap btnNextStage: Hit",
                           // the book's entries and its reward, the sign-in claimed, the profile
                           "tap UIItemEncyclopArtifactBtn", "tap btnClaim: Hit", "tap btnTip: Hit", "tap btnSignInGet: Hit",
                           // the settings' own popups
                           "tap btnCredit: Hit", "tap goCreditsArea: Hit", "tap btnNotiDetail: Hit", "tap btnCoupon: Hit",
                           "tap btnNotice: Hit", "tap btnBindAccount: Hit", "tap btnFlpCancel: Hit",
                           "tap playerLevel: Hit", "tap btnLevelTrack: Hit"}) {
    const size_t found = week.find(step, at);
    ASSERT_NE(found, std::string::npos) << "missing, in order: " << step;
    at = found;
  }

  const nlohmann::json flags = SavedTutorialFlags(dir_ / "new" / "save.json");
  ASSERT_TRUE(flags.is_array()) << "the save holds no tutorial flags";
  EXPECT_EQ(flags.at(static_cast<size_t>(TutorialType::End)), 1) << "the guided battles are over";
}

}  // namespace
