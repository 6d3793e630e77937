// The program in English, walked as a returning player walks it (tests/app/scripts/
// english_walk.txt): no screen of the lobby, its popups or a battle shows Chinese or Korean text.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/program_runner.h"

namespace {

// The first Chinese or Korean character of a UTF-8 line (Han, Hangul, CJK punctuation and
// full-width forms), or empty.
std::string CjkIn(const std::string& line) {
  for (size_t i = 0; i < line.size();) {
    const auto b = static_cast<unsigned char>(line[i]);
    const size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
    char32_t c = len == 1 ? b : b & (0xFF >> (len + 1));
    for (size_t k = 1; k < len && i + k < line.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(line[i + k]) & 0x3F);
    const bool cjk = (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3000 && c <= 0x303F) || (c >= 0x3130 && c <= 0x318F) ||
                     (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7A3) ||
                     (c >= 0xFF00 && c <= 0xFFEF);
    if (cjk) return line.substr(i, len);
    i += len;
  }
  return {};
}

class ProgramLanguageTest : public ProgramRunTest {};

TEST_F(ProgramLanguageTest, NoScreenOfTheLobbyItsPopupsOrABattleShowsChineseOrKoreanInEnglish) {
  nlohmann::json profile = ReturningPlayerSave("data");
  nlohmann::json& u = profile["UserData"];
  // The sword at level 11: the player's level, counted from the collection, opens the quest board
  // and the shop; the level rewards are taken, so no level-up popup stands in front.
  for (auto& block : u["blockList"])
    if (block["id"] == 1) block["level"] = 11;
  for (auto& flag : u["levelRewardList"]) flag = 1;
  u["honor"] = 10;  // the commander page opens
  WriteSave("data", profile);

  const auto run = Run("--data data --seed 5 --lang eng --script '" BLOCKHOLD_SOURCE_DIR
                       "/tests/app/scripts/english_walk.txt'");
  ASSERT_EQ(run.first, 0) << run.second;
  for (const char* reached : {"page Commander:", "page BlockManage:", "page Loot:", "page Shop:",
                              "wait until scene:Ingame: scene:Ingame shows", "battle: "})
    EXPECT_NE(run.second.find(reached), std::string::npos) << reached << "\n" << run.second;
  // The sign-in calendar's own texts are another piece of work's: its screen is shown but not
  // judged here, from the tap that opens it to the back that closes it.
  std::istringstream lines(run.second);
  bool calendar = false;
  int judged = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line == "> tap btnSignIn") calendar = true;
    if (line == "> tap goTouchArea") calendar = false;
    if (calendar) continue;
    ++judged;
    const std::string cjk = CjkIn(line);
    EXPECT_TRUE(cjk.empty()) << "'" << cjk << "' in: " << line;
  }
  EXPECT_GT(judged, 500);
}

}  // namespace
