/*
 * Puts a test file through compression and encryption round trips and drives the client's login,
 * upload and download by hand. Awake loads the key bytes, then starts the copy that sets
 * orgFilePath and SnappyDataDir; the round trips read the first and write their working files
 * under the second, so they need that copy to have finished. The key and IV are static, shared by
 * every cipher call. Login has to come before upload or download, because the client keeps the
 * token from its reply.
 */
#include "game/services/sync_data_example.h"

#if BLOCKHOLD_DEV_TOOLS
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <snappy-c.h>

#include <chrono>
#include <filesystem>
#include <mutex>

#include "engine/application.h"
#include "engine/fileio.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "game/services/online_settings.h"
#include "game/services/sync_data_tool.h"

namespace SyncDataTool {
namespace {

using Clock = std::chrono::steady_clock;

// Whole milliseconds, cut rather than rounded: 1.9 ms gives 1. The steady clock keeps a change of
// the system time out of the measurement.
int64_t Ms(Clock::time_point since) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
}

// DES lives in OpenSSL's legacy provider; the default one stays loaded beside it.
const EVP_CIPHER* DesCbc() {
  // The static runs this once, at the first cipher call, and keeps the result even when it is
  // null, so a failed fetch is not tried again. The default provider is loaded by name because
  // OpenSSL stops loading it on its own once another provider has been loaded explicitly.
  static EVP_CIPHER* cipher = [] {
    OSSL_PROVIDER_load(nullptr, "legacy");
    OSSL_PROVIDER_load(nullptr, "default");
    return EVP_CIPHER_fetch(nullptr, "DES-CBC", nullptr);
  }();
  return cipher;
}

// One cipher pass in either direction. The key must be exactly 8 bytes while the IV may be longer,
// so unset settings end here with false before a context is created. On failure the contents of
// out mean nothing.
bool Des(const std::vector<uint8_t>& in, bool encrypt, std::vector<uint8_t>* out) {
  const EVP_CIPHER* cipher = DesCbc();
  if (!cipher || SystemSafety::btKey.size() != 8 || SystemSafety::btIV.size() < 8) return false;
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  if (!ctx) return false;
  // Room for the padding: PKCS7 adds 1 to 8 bytes, a whole block when the input already fills its
  // last one. 16 bytes in give a buffer of 32, of which Update writes 16 and Final 8, so the
  // result is cut to 24.
  out->assign(in.size() + 16, 0);
  int n = 0, tail = 0;
  // The chain stops at the first step that fails. When decrypting, the final step also checks the
  // padding, so a length that is not a multiple of 8 fails there. The result is kept in ok so that
  // the context is freed on both paths.
  const bool ok = EVP_CipherInit_ex(ctx, cipher, nullptr, SystemSafety::btKey.data(), SystemSafety::btIV.data(),
                                    encrypt ? 1 : 0) == 1 &&
                  EVP_CipherUpdate(ctx, out->data(), &n, in.data(), static_cast<int>(in.size())) == 1 &&
                  EVP_CipherFinal_ex(ctx, out->data() + n, &tail) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) return false;
  out->resize(static_cast<size_t>(n + tail));
  return true;
}

std::vector<uint8_t> Utf8(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }
std::string Text(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

std::string Join(const std::string& dir, const std::string& name) { return (std::filesystem::path(dir) / name).string(); }

}  // namespace

std::string Base64Encode(const std::vector<uint8_t>& bytes) {
  // Each started group of 3 bytes becomes 4 characters, and EVP_EncodeBlock writes a closing zero
  // byte that needs the extra place. 5 bytes reserve 9 characters; the call returns 8 and the
  // resize drops the zero.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

// Takes padded Base64 only, so a length that is not a multiple of 4 is refused. "TWE=" decodes to
// 3 bytes, and its one "=" takes the size down to 2.
bool Base64Decode(const std::string& text, std::vector<uint8_t>* out) {
  if (text.size() % 4 != 0) return false;
  out->assign(text.size() / 4 * 3 + 1, 0);
  const int n = EVP_DecodeBlock(out->data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return false;
  size_t size = static_cast<size_t>(n);
  // DecodeBlock counts the padding as zero bytes.
  for (size_t i = text.size(); i > 0 && text[i - 1] == '=' && size > 0; --i) --size;
  out->resize(size);
  return true;
}

std::vector<uint8_t> SnappyCompress(const std::vector<uint8_t>& bytes) {
  // snappy_compress reads size as the room available and overwrites it with the length used. It
  // needs room for the worst case, so the buffer starts at that maximum and is cut afterwards. An
  // empty result means failure.
  size_t size = snappy_max_compressed_length(bytes.size());
  std::vector<uint8_t> out(size);
  if (snappy_compress(reinterpret_cast<const char*>(bytes.data()), bytes.size(), reinterpret_cast<char*>(out.data()),
                      &size) != SNAPPY_OK)
    return {};
  out.resize(size);
  return out;
}

bool SnappyUncompress(const std::vector<uint8_t>& bytes, std::vector<uint8_t>* out) {
  size_t size = 0;
  const char* in = reinterpret_cast<const char*>(bytes.data());
  // The length comes from the block's own header, so it is checked against 64 MiB before that much
  // memory is allocated.
  if (snappy_uncompressed_length(in, bytes.size(), &size) != SNAPPY_OK || size > (64u << 20)) return false;
  out->assign(size, 0);
  return snappy_uncompress(in, bytes.size(), reinterpret_cast<char*>(out->data()), &size) == SNAPPY_OK;
}

// ---- DES ----

void SystemSafety::Init() {
  // The cipher passes use only the byte vectors filled here, so this must run before the first of
  // them, and a later change of the settings has no effect until it runs again.
  desKeyStr = OnlineSettings::selfTest.desKey;
  desIVStr = OnlineSettings::selfTest.desIV;
  btKey = Utf8(desKeyStr);
  btIV = Utf8(desIVStr);
}

// The log line carries at most the first 256 bytes of the input, which keeps a file of a megabyte
// out of the log.
std::string SystemSafety::StringEncryptByDES(const std::string& text) {
  std::vector<uint8_t> out;
  if (!Des(Utf8(text), true, &out)) {
    engine::Debug::LogError("String Encrypt By DES is error!!!! : " + text.substr(0, 256));
    return text;
  }
  return Base64Encode(out);
}

// Undoes StringEncryptByDES in reverse order, Base64 first and the cipher second. A failure of
// either gives the same log line and hands the input back.
std::string SystemSafety::StringDecryptByDES(const std::string& base64Text) {
  std::vector<uint8_t> cipher, out;
  if (!Base64Decode(base64Text, &cipher) || !Des(cipher, false, &out)) {
    engine::Debug::LogError("String Decrypt By DES is error!!!! : " + base64Text.substr(0, 256));
    return base64Text;
  }
  return Text(out);
}

// The same pass without Base64, for data that stays binary; the result is at most 8 bytes longer
// than the input.
std::vector<uint8_t> SystemSafety::ByteArrayEncryptByDES(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> out;
  if (!Des(bytes, true, &out)) {
    engine::Debug::LogError("String Encrypt By DES is error!!!! : " + Text(bytes).substr(0, 256));
    return bytes;
  }
  return out;
}

std::vector<uint8_t> SystemSafety::ByteArrayDecryptByDES(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> out;
  if (!Des(bytes, false, &out)) {
    engine::Debug::LogError("String Decrypt By DES is error!!!! : " + Text(bytes).substr(0, 256));
    return bytes;
  }
  return out;
}

// ---- the self-test ----

std::string SyncDataExample::StreamingAssetsPath() { return engine::Resources::root(); }

void SyncDataExample::Awake() {
  // The key bytes are ready before the coroutine starts, so no test begun after Awake finds them
  // unset by order of calls.
  SystemSafety::Init();
  StartCoroutine(CoCopyTestFile());
}

// Waits a frame, then copies the test file from the installation data to the writable folder. A
// missing or empty source ends it with both paths untouched. SnappyDataDir is set only once the
// write has succeeded, whereas orgFilePath is set just before it.
engine::Routine SyncDataExample::CoCopyTestFile() {
  co_await engine::NextFrame{};
  const std::string source = Join(Join(StreamingAssetsPath(), "DataSource"), orgFileName);
  const auto bytes = engine::ReadFileBytes(source);
  if (!bytes || bytes->empty()) co_return;
  const std::string dir = Join(engine::Application::persistentDataPath(), "DataSource");
  engine::EnsureDirectory(dir);
  orgFilePath = Join(dir, orgFileName);
  if (!engine::WriteFileAtomic(orgFilePath, *bytes)) co_return;
  SnappyDataDir = dir;
  engine::Debug::Log("[SyncDataTool]成功: 从" + source + "拷贝到" + orgFilePath + "成功");
}

// Compresses first and, when asked, encrypts second, then undoes the steps in the opposite order.
bool SyncDataExample::Test_Compress(bool isEncrypt) {
  const auto original = engine::ReadFileBytes(orgFilePath);
  if (!original) return false;
  const std::string text = Text(*original);
  const std::vector<uint8_t> compressed = SnappyCompress(*original);
  engine::WriteFileAtomic(Join(SnappyDataDir, "compress_compressed.txt"), compressed);
  std::vector<uint8_t> back;
  if (isEncrypt) {
    const std::string file = Join(SnappyDataDir, "compress_compressed+des_encrypt.txt");
    // The cipher call takes text, so the compressed bytes are turned into Base64 first. The file
    // therefore holds Base64 of the cipher of Base64, and reading it back needs two decodings: one
    // inside StringDecryptByDES and the one around it.
    engine::WriteFileAtomic(file, SystemSafety::StringEncryptByDES(Base64Encode(compressed)));
    const auto read = engine::ReadFileText(file);
    if (!read || !Base64Decode(SystemSafety::StringDecryptByDES(*read), &back)) return false;
  } else {
    const auto read = engine::ReadFileBytes(Join(SnappyDataDir, "compress_compressed.txt"));
    if (!read) return false;
    back = *read;
  }
  std::vector<uint8_t> plain;
  if (!SnappyUncompress(back, &plain)) return false;
  engine::WriteFileAtomic(Join(SnappyDataDir, "compress_uncompressed.json"), plain);
  // Compares the file as read back from disk, not the bytes in memory, so the result covers the
  // write as well.
  const auto written = engine::ReadFileText(Join(SnappyDataDir, "compress_uncompressed.json"));
  if (!written || *written != text) return false;
  engine::Debug::LogWarning(isEncrypt ? "1.先压缩,后加密. 2.DES解密成功 3.是否有加密 = True" : "1.只压缩. 2.解压成功");
  return true;
}

// The opposite order to Test_Compress: encrypts first, then compresses the cipher when asked.
bool SyncDataExample::Test_DES_Encrypt(bool isCompress) {
  const auto read = engine::ReadFileText(orgFilePath);
  if (!read) return false;
  const std::string text = *read;
  std::string cipher = SystemSafety::StringEncryptByDES(text);
  engine::WriteFileAtomic(Join(SnappyDataDir, "des_encrypt.txt"), cipher);
  if (isCompress) {
    std::vector<uint8_t> raw, plain;
    // The cipher arrives as Base64 text; it is decoded so that the raw bytes are compressed, and
    // encoded again after unpacking because StringDecryptByDES expects Base64.
    if (!Base64Decode(cipher, &raw)) return false;
    const std::string file = Join(SnappyDataDir, "des_encrypt+compress.txt");
    engine::WriteFileAtomic(file, SnappyCompress(raw));
    const auto packed = engine::ReadFileBytes(file);
    if (!packed || !SnappyUncompress(*packed, &plain)) return false;
    cipher = Base64Encode(plain);
  } else {
    const auto again = engine::ReadFileText(Join(SnappyDataDir, "des_encrypt.txt"));
    if (!again) return false;
    cipher = *again;
  }
  const std::string plain = SystemSafety::StringDecryptByDES(cipher);
  engine::WriteFileAtomic(Join(SnappyDataDir, "des_decrypt.json"), plain);
  if (plain != text) return false;
  engine::Debug::Log(isCompress ? "1.先加密, 后压缩. 2.DES解密成功 3.是否有压缩 = True" : "1.只加密. 2.解密成功");
  return true;
}

bool SyncDataExample::Test_DES_Encrypt_ByteArray() {
  const auto read = engine::ReadFileBytes(orgFilePath);
  if (!read) return false;
  // Each measurement brackets the cipher call alone, and the clock is restarted before decrypting,
  // so file access is in neither time.
  auto start = Clock::now();
  const std::vector<uint8_t> cipher = SystemSafety::ByteArrayEncryptByDES(*read);
  Log_Time(Ms(start), "DES-加密");
  engine::WriteFileAtomic(Join(SnappyDataDir, "des_encrypt.txt"), cipher);
  const auto back = engine::ReadFileBytes(Join(SnappyDataDir, "des_encrypt.txt"));
  if (!back) return false;
  start = Clock::now();
  const std::vector<uint8_t> plain = SystemSafety::ByteArrayDecryptByDES(*back);
  Log_Time(Ms(start), "DES-解密");
  engine::WriteFileAtomic(Join(SnappyDataDir, "des_decrypt.txt"), plain);
  // A failed pass hands its input back unchanged, which is never the text.
  if (plain != *read || cipher == *read) return false;
  engine::Debug::Log("1.只加密. 2.解密成功");
  return true;
}

void SyncDataExample::LogIn() {
  // SyncDataTool names the client class here, not the namespace around it. The client checks its
  // callback before calling it, so null is allowed.
  SyncDataTool::LogIn(OnlineSettings::selfTest.openId, OnlineSettings::selfTest.token, nullptr);
}

void SyncDataExample::UploadData() {
  const auto bytes = engine::ReadFileBytes(orgFilePath);
  // The failure line appears only for a reply below 400 that is not 200, such as 204. Without a
  // token, on a network failure or from 400 up, the client does not call back.
  SyncDataTool::UploadData(bytes ? *bytes : std::vector<uint8_t>{}, [](bool ok, int64_t) {
    if (ok) engine::Debug::Log("<color=red>POST 成功！</color>");
    else engine::Debug::LogError("<color=red>POST 失败！</color>");
  });
}

void SyncDataExample::DownloadData() {
  SyncDataTool::DownloadData([](bool ok, int64_t, std::optional<std::vector<uint8_t>> data) {
    if (!ok) engine::Debug::LogError("<color=red>DOWN 失败！</color>");
    else engine::Debug::Log("<color=red>DOWN 成功！= " + std::to_string(data ? data->size() : 0) + "</color>");
  });
}

void SyncDataExample::UseStreamingAssets() { SnappyDataDir = Join(StreamingAssetsPath(), "DataSource"); }

void SyncDataExample::UsePersistentPath() {
  SnappyDataDir = Join(engine::Application::persistentDataPath(), "DataSource");
  engine::Debug::Log("Use Persistence Path = " + SnappyDataDir);
  // CopyData sets SnappyDataDir to this same folder again once it has put the test file there.
  CopyData(engine::Application::persistentDataPath());
}

void SyncDataExample::CopyData(const std::string& targetParentPath) {
  const std::string dir = Join(targetParentPath, "DataSource");
  engine::EnsureDirectory(dir);
  const std::string target = Join(dir, "1mb-test_json.json");
  const auto bytes = engine::ReadFileBytes(orgFilePath);
  std::error_code ec;
  // After the copy in Awake the target usually is orgFilePath itself; the comparison keeps the
  // source from being deleted then. The error code takes up a missing target without an exception.
  if (target != orgFilePath) std::filesystem::remove(target, ec);
  if (bytes) engine::WriteFileAtomic(target, *bytes);
  SnappyDataDir = dir;
}

void SyncDataExample::SaveFile(const std::vector<uint8_t>& bytes, const std::string& fileName) {
  const std::string dir = Join(engine::Application::persistentDataPath(), "DataSource");
  engine::EnsureDirectory(dir);
  // Only the last part of the name is used, so "a/b.json" is written as "b.json" directly in the
  // data folder.
  engine::WriteFileAtomic(Join(dir, std::filesystem::path(fileName).filename().string()), bytes);
}

void SyncDataExample::Log_Time(int64_t milliseconds, const std::string& tag) {
  // Both placeholders must be in the template: if find fails, replace throws. Tag "DES" with 12
  // gives "DESTime = 12ms" after the prefix.
  std::string line = LogUtil::LOG_TAG_TIME;
  line.replace(line.find("{0}"), 3, tag);
  line.replace(line.find("{1}"), 3, std::to_string(milliseconds));
  engine::Debug::Log(line);
}

}  // namespace SyncDataTool
#endif
