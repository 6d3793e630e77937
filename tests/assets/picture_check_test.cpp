// The sprite pictures' content check: a key of the manifest without its PNG is reported, and the
// built resources hold a picture for every key.
#include <gtest/gtest.h>

#include "engine/resources.h"
#include "game/framework/picture_check.h"
#include "support/engine_fixture.h"

namespace {

class PictureCheckTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Resources::SetRoot(::testing::TempDir() + "/blockhold_no_resources");
  }
  void TearDown() override {
    engine::Resources::ClearMemory();
    EngineTest::TearDown();
  }
  static void Picture(const std::string& key) { engine::Resources::AddMemory("sprites/" + key + ".png", {1}); }
};

TEST_F(PictureCheckTest, KeysAndCutSpritesWithoutTheirPictureAreReported) {
  engine::Resources::AddMemoryText("assets/sprites.json", R"({"size": [100, 100], "textures": [
      "UI/Icon/has", "UI/Icon/lacks", "../escape", 7, null,
      {"key": "Sheet/cut", "sprites": ["Sheet/cut_0", "Sheet/cut_1"]},
      {"key": "Sheet/whole"}]})");
  Picture("UI/Icon/has");
  Picture("Sheet/cut_0");
  Picture("Sheet/whole");
  EXPECT_EQ(PictureCheck::Problems(), (std::vector<std::string>{"no picture for Sheet/cut_1", "no picture for UI/Icon/lacks",
                                                                "unsafe sprite key ../escape"}));
  Picture("UI/Icon/lacks");
  Picture("Sheet/cut_1");
  engine::Resources::AddMemoryText("assets/sprites.json", R"({"textures": ["UI/Icon/has", "UI/Icon/lacks",
      {"key": "Sheet/cut", "sprites": ["Sheet/cut_0", "Sheet/cut_1"]}]})");
  EXPECT_TRUE(PictureCheck::Problems().empty());
}

TEST_F(PictureCheckTest, AMissingOrBrokenManifestIsOneProblem) {
  EXPECT_EQ(PictureCheck::Problems(), (std::vector<std::string>{"assets/sprites: missing"}));
  for (const char* text : {"{", "[]", R"({"textures": 3})"}) {
    engine::Resources::AddMemoryText("assets/sprites.json", text);
    const auto problems = PictureCheck::Problems();
    ASSERT_EQ(problems.size(), 1u) << text;
    EXPECT_EQ(problems[0].rfind("assets/sprites: unreadable", 0), 0u) << text << ": " << problems[0];
  }
}

// The build renders the mapping's pictures into the resources: a key added to the manifest
// without a mapped picture fails here.
TEST_F(PictureCheckTest, EveryKeyOfTheBuiltManifestHasItsPicture) {
  engine::Resources::SetRoot(BLOCKHOLD_RESOURCE_DIR);
  const auto problems = PictureCheck::Problems();
  for (const std::string& p : problems) ADD_FAILURE() << p;
}

}  // namespace
