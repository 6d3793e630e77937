// A resource is the first of its names (no extension, ".bytes", ".json", ".txt") that is a regular
// file, read whole in one open.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/fileio.h"
#include "engine/resources.h"

namespace {

namespace fs = std::filesystem;

class ResourcesReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("blockhold_resources_read_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    oldRoot_ = engine::Resources::root();
    engine::Resources::SetRoot(dir_.string());
  }
  void TearDown() override {
    engine::Resources::SetRoot(oldRoot_);
    fs::remove_all(dir_);
  }
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name, std::ios::binary) << text; }

  fs::path dir_;
  std::string oldRoot_;
};

TEST_F(ResourcesReadTest, TheFirstNameThatIsAFileIsReadWhole) {
  // A folder or a pipe under a name is passed over (the pipe is not opened for reading, which
  // would wait for a writer).
  fs::create_directories(dir_ / "folder");
  Write("folder.json", "{\"a\":1}");
  ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0644), 0);
  Write("pipe.txt", "text");
  // Larger than one read, with every byte value.
  std::string big;
  for (int i = 0; i < 200000; ++i) big.push_back(static_cast<char>(i * 7 % 256));
  Write("big.bytes", big);
  Write("big.txt", "not this one");
  Write("empty", "");

  EXPECT_EQ(engine::Resources::LoadText("folder"), "{\"a\":1}");
  EXPECT_EQ(engine::Resources::LoadText("pipe"), "text");
  EXPECT_EQ(engine::Resources::LoadText("big"), big);
  const auto bytes = engine::Resources::LoadBytes("big");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), big);
  EXPECT_EQ(engine::Resources::LoadText("empty"), "");
  EXPECT_FALSE(engine::Resources::LoadText("missing"));
  EXPECT_FALSE(engine::Resources::LoadBytes("big/inside"));

  bool notAFile = false;
  EXPECT_FALSE(engine::ReadRegularFileText((dir_ / "folder").string(), &notAFile));
  EXPECT_TRUE(notAFile);
  EXPECT_EQ(engine::ReadRegularFileText((dir_ / "empty").string(), &notAFile), "");
  EXPECT_FALSE(notAFile);
  EXPECT_EQ(engine::ReadFileText((dir_ / "big.bytes").string()), big);
}

}  // namespace
