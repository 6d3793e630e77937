#pragma once
// The blockhold program run as a child, as a player starts it: in a folder of its own, on the
// built resources, with no input, its stdout and stderr read together until it exits.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/fileio.h"
#include "game/player/user_data_manager.h"

// The exit code (-1 when the program did not exit normally or did not start) and the output.
// `args` are already quoted for the shell.
inline std::pair<int, std::string> RunProgram(const std::filesystem::path& dir, const std::string& args) {
  const std::string command = "cd '" + dir.string() + "' && '" BLOCKHOLD_PROGRAM "' --resources '" BLOCKHOLD_RESOURCE_DIR
                              "' " + args + " </dev/null 2>&1";
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return {-1, out};
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int status = ::pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// A fresh folder per test (named by the suite, the process and the test), removed afterwards.
class ProgramRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("bh_" + std::string(info->test_suite_name()) + "_" + std::to_string(::getpid()) + "_" + info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::pair<int, std::string> Run(const std::string& args) { return RunProgram(dir_, args); }

  // A returning player's save in the data folder `folder`: the program's first run writes it and
  // every tutorial step counts as passed. Edit it and put it back with WriteSave.
  nlohmann::json ReturningPlayerSave(const std::string& folder) {
    const auto boot = Run("--data " + folder + " --seed 5 --frames 300");
    EXPECT_EQ(boot.first, 0) << boot.second;
    nlohmann::json profile;
    std::ifstream in(dir_ / folder / "save.json");
    if (in) profile = nlohmann::json::parse(in, nullptr, false);
    profile[UserDataManager::GetTableName(UserDataManager::UserDataType::UserTutorialData)]["tutorialList"] =
        std::vector<int32_t>(UserDataManager::kTutorialCount, 1);
    return profile;
  }
  void WriteSave(const std::string& folder, const nlohmann::json& profile) {
    ASSERT_TRUE(engine::WriteFileAtomic((dir_ / folder / "save.json").string(), profile.dump()));
  }
  std::filesystem::path dir_;
};
