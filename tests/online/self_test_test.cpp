// The cloud-save self-test of developer builds: the transforms' round trips and the cipher's
// failures.
#if BLOCKHOLD_DEV_TOOLS
#include <gtest/gtest.h>

#include "game/services/sync_data_example.h"
#include "online_fixture.h"

namespace online_test {
namespace {

using SyncDataTool::SystemSafety;

class SelfTest : public OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    OnlineSettings::selfTest.desKey = "k3y-8ch!";
    OnlineSettings::selfTest.desIV = "iv-9chars";
    // About a megabyte of JSON text with some repetition, as a save file is.
    std::string text = "[";
    for (int i = 0; text.size() < (1u << 20); ++i) text += "{\"id\":" + std::to_string(i) + ",\"name\":\"方块" + std::to_string(i % 97) + "\"},";
    text.back() = ']';
    original_ = text;
    ASSERT_TRUE(engine::WriteFileAtomic((dir_ / "1mb-test_json.json").string(), text));
  }
  SyncDataTool::SyncDataExample* Example() {
    auto* e = engine::GameObject::Create("SyncDataExample")->AddComponent<SyncDataTool::SyncDataExample>();
    e->orgFilePath = (dir_ / "1mb-test_json.json").string();
    e->SnappyDataDir = dir_.string();
    return e;
  }
  std::string original_;
};

TEST_F(SelfTest, EveryTransformRoundTripsTheTestFile) {
  SyncDataTool::SyncDataExample* e = Example();
  EXPECT_EQ(SystemSafety::btKey.size(), 8u);
  EXPECT_TRUE(e->Test_Compress(false));
  EXPECT_TRUE(e->Test_Compress(true));
  EXPECT_TRUE(e->Test_DES_Encrypt(false));
  EXPECT_TRUE(e->Test_DES_Encrypt(true));
  EXPECT_TRUE(e->Test_DES_Encrypt_ByteArray());
  // Snappy made it smaller; the cipher is PKCS7-padded to whole blocks.
  EXPECT_LT(engine::ReadFileBytes((dir_ / "compress_compressed.txt").string())->size(), original_.size());
  EXPECT_EQ(engine::ReadFileBytes((dir_ / "des_encrypt.txt").string())->size(), (original_.size() / 8 + 1) * 8);
}

TEST_F(SelfTest, TheCipherFailsSafelyWithoutAKeyOrOnBadInput) {
  Example();
  engine::LogCapture log;
  EXPECT_EQ(SystemSafety::StringDecryptByDES("not base64!"), "not base64!");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "String Decrypt By DES is error!!!! : not base64!"));
  // A cipher text of the wrong length (a bad pad) comes back unchanged too.
  const std::vector<uint8_t> junk = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(SystemSafety::ByteArrayDecryptByDES(junk), junk);
  // With the settings' empty defaults nothing is enciphered.
  OnlineSettings::selfTest = {};
  SystemSafety::Init();
  EXPECT_EQ(SystemSafety::StringEncryptByDES("plain"), "plain");
  EXPECT_FALSE(Example()->Test_DES_Encrypt_ByteArray());
}

}  // namespace
}  // namespace online_test
#endif
