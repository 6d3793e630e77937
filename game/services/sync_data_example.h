#pragma once
// The cloud-save self-test (developer builds only): snappy compression and DES (CBC, PKCS7) each
// alone and in both orders on a test file of about a megabyte, and the client's test login,
// upload and download. Nothing in the game calls it; the key, the IV and the test account are
// settings (OnlineSettings::selfTest) with empty defaults, so it does nothing useful until a
// developer sets them.
#if BLOCKHOLD_DEV_TOOLS
#include <cstdint>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"

namespace SyncDataTool {

class SystemSafety {
 public:
  static inline std::string desKeyStr;  // 8 characters
  static inline std::string desIVStr;   // its first 8 bytes are the IV
  static inline std::vector<uint8_t> btKey, btIV;

  // Takes the key and IV texts from the settings and their bytes.
  static void Init();
  // Base64 of the DES cipher of the text's UTF-8 bytes; the input unchanged on failure.
  static std::string StringEncryptByDES(const std::string& text);
  static std::string StringDecryptByDES(const std::string& base64Text);
  static std::vector<uint8_t> ByteArrayEncryptByDES(const std::vector<uint8_t>& bytes);
  static std::vector<uint8_t> ByteArrayDecryptByDES(const std::vector<uint8_t>& bytes);
};

class SyncDataExample : public engine::Behaviour {
 public:
  std::string SnappyDataDir;
  std::string orgFilePath;
  std::string orgFileName = "1mb-test_json.json";
  // The read-only installation data folder (the resources).
  static std::string StreamingAssetsPath();

  void Awake() override;

  // Each returns whether its round trip gave back the text first read (and logs its line).
  bool Test_Compress(bool isEncrypt);
  bool Test_DES_Encrypt(bool isCompress);
  bool Test_DES_Encrypt_ByteArray();
  void LogIn();
  void UploadData();
  void DownloadData();
  void UseStreamingAssets();
  void UsePersistentPath();
  void CopyData(const std::string& targetParentPath);
  void SaveFile(const std::vector<uint8_t>& bytes, const std::string& fileName);
  static void Log_Time(int64_t milliseconds, const std::string& tag);

 private:
  engine::Routine CoCopyTestFile();
};

// Snappy block compression of the self-test.
std::vector<uint8_t> SnappyCompress(const std::vector<uint8_t>& bytes);
// Nothing when the bytes are not a snappy block.
bool SnappyUncompress(const std::vector<uint8_t>& bytes, std::vector<uint8_t>* out);
std::string Base64Encode(const std::vector<uint8_t>& bytes);
bool Base64Decode(const std::string& text, std::vector<uint8_t>* out);

}  // namespace SyncDataTool
#endif
