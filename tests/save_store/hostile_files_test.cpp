// Files in the data folder that are not what they seem: folders and link loops in a file's place,
// a log that is a link or grows without end, a preference file of a million keys, and a folder
// full of set-aside copies.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/fileio.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/save_store.h"

namespace fs = std::filesystem;

namespace {

class HostileFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("bh_files_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    engine::SaveStore::Close();
    engine::PlayerPrefs::Close();
    engine::Debug::SetSinkNone();
    fs::remove_all(dir_);
  }
  std::string At(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

// A save or preference file in the shape of a folder or a link that leads round in a loop is moved
// aside with a line, and the next write makes a real file in its place.
TEST_F(HostileFilesTest, AFolderOrALinkLoopInAFilesPlaceIsMovedAside) {
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
  } shapes[] = {
      {"a folder", [](const fs::path& p) { fs::create_directories(p / "inside"); }},
      {"a link loop", [](const fs::path& p) { fs::create_symlink(p.filename(), p); }},
  };
  for (const auto& shape : shapes) {
    SCOPED_TRACE(shape.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    shape.make(dir_ / "save.json");
    shape.make(dir_ / "prefs.json");
    engine::LogCapture cap;
    engine::SaveStore::Open(At("save.json"), "UserData");
    engine::PlayerPrefs::Open(At("prefs.json"));
    EXPECT_TRUE(cap.Contains("Save file is not a file"));
    EXPECT_TRUE(cap.Contains("Preference file is not a file"));
    EXPECT_TRUE(fs::exists(fs::symlink_status(At("save.json.bad-1"))));
    EXPECT_TRUE(fs::exists(fs::symlink_status(At("prefs.json.bad-1"))));
    EXPECT_TRUE(engine::SaveStore::SetJson("UserData", {{"coin", 7}}));
    engine::PlayerPrefs::SetInt("VolumeSFX", 1);
    EXPECT_TRUE(fs::is_regular_file(At("save.json")));
    EXPECT_TRUE(fs::is_regular_file(At("prefs.json")));
  }
}

// The highest set-aside number there is never stops the next one: the numbers wrap.
TEST_F(HostileFilesTest, TheLargestAsideNumberWraps) {
  for (const char* taken : {"save.json.bad-18446744073709551615", "save.json.bad-1", "save.json.bad-2"})
    ASSERT_TRUE(engine::WriteFileAtomic(At(taken), std::string("old")));
  ASSERT_TRUE(engine::WriteFileAtomic(At("save.json"), std::string("{torn")));
  engine::LogCapture cap;
  engine::SaveStore::Open(At("save.json"), "UserData");
  EXPECT_TRUE(cap.Contains("moved aside: " + At("save.json.bad-3")));
  EXPECT_EQ(engine::ReadFileText(At("save.json.bad-3")), "{torn");
  EXPECT_EQ(engine::ReadFileText(At("save.json.bad-18446744073709551615")), "old");
  EXPECT_TRUE(engine::SaveStore::SetJson("UserData", {{"coin", 7}}));
}

// The log is never written through a link, and past its size it keeps one old copy.
TEST_F(HostileFilesTest, TheLogFollowsNoLinkAndKeepsOneOldCopy) {
  const std::string elsewhere = At("elsewhere.txt");
  ASSERT_TRUE(engine::WriteFileAtomic(elsewhere, std::string("keep")));
  fs::create_symlink(elsewhere, At("blockhold.log"));
  engine::Debug::SetSinkFile(At("blockhold.log"));
  engine::Debug::Log("first line");
  EXPECT_EQ(engine::ReadFileText(elsewhere), "keep") << "the link's target is untouched";
  EXPECT_FALSE(fs::is_symlink(At("blockhold.log")));
  EXPECT_EQ(engine::ReadFileText(At("blockhold.log")), "[info] first line\n");

  const std::string line(1000, 'x');
  for (int i = 0; i < 9000; ++i) engine::Debug::Log(line);  // about 9 MB
  EXPECT_LE(fs::file_size(At("blockhold.log")), engine::Debug::kMaxLogBytes);
  EXPECT_LE(fs::file_size(At("blockhold.log.1")), engine::Debug::kMaxLogBytes);
  EXPECT_FALSE(fs::exists(At("blockhold.log.2")));
}

// A preference file is held to its size and to the keys the game uses, and an unchanged value is
// not written again.
TEST_F(HostileFilesTest, PreferencesAreBoundedLikeTheSave) {
  auto keep = [](const std::string& key) { return key == "VolumeSFX" || key == "VolumeBGM"; };
  std::string many = "{";
  for (int i = 0; i < 2000; ++i) many += "\"k" + std::to_string(i) + "\":{\"t\":\"i\",\"v\":1},";
  many += "\"VolumeSFX\":{\"t\":\"f\",\"v\":0.5}}";
  std::string huge = "{\"VolumeSFX\":{\"t\":\"s\",\"v\":\"" + std::string(engine::PlayerPrefs::kMaxFileBytes, 'a') + "\"}}";
  const struct {
    const char* name;
    std::string text;
    const char* logged;
    float sfx;
  } cases[] = {
      {"2,000 keys the game does not use", many, "Preferences: dropped 2000 keys the game does not use", 0.5f},
      {"past the size cap", huge, "Preference file larger than 65536 bytes, moved aside", -1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    ASSERT_TRUE(engine::WriteFileAtomic(At("prefs.json"), c.text));
    engine::LogCapture cap;
    engine::PlayerPrefs::Open(At("prefs.json"), keep);
    EXPECT_TRUE(cap.Contains(c.logged));
    EXPECT_LE(cap.entries().size(), 1u);
    EXPECT_EQ(engine::PlayerPrefs::GetFloat("VolumeSFX", -1.0f), c.sfx);
    engine::PlayerPrefs::SetFloat("VolumeBGM", 0.25f);
    EXPECT_LT(fs::file_size(At("prefs.json")), 200u);
  }
  fs::remove(At("prefs.json"));
  engine::PlayerPrefs::SetFloat("VolumeBGM", 0.25f);
  EXPECT_FALSE(fs::exists(At("prefs.json"))) << "the same value is not written again";
}

}  // namespace
