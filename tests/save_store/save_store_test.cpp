/*
 * Exercises the save store, the record reader and writer, and the calendar type, mostly through
 * real files in a folder made for each test. The store is static: Open loads a file, a change
 * through SetJson, SetJsonMany, SetTextMany, DeleteKey or ReplaceAllBytes reaches memory and disk
 * together, and Close lets the next Open read from disk again. Tests therefore compare three
 * views: the call's result, the store's memory and the bytes on disk. Damage is made by hand, by
 * writing raw bytes, by putting a plain file where a folder was, or by killing a writing process.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "engine/fileio.h"
#include "engine/log.h"
#include "engine/record.h"
#include "engine/save_store.h"

namespace fs = std::filesystem;
using engine::DateTime;
using engine::SaveStore;

namespace {

// The gap between 0 and 5 means a value stored as a position in the list rather than as its number
// would not come back as B.
enum class Kind : int32_t { A = 0, B = 5 };

struct Inner {
  int32_t id = 0;
  DateTime when;
  // Names each field and passes it by reference, so one list can serve both directions: a visitor
  // may read the value to save it or assign it on load. The name strings are the JSON keys, so
  // changing one cuts off the value in older saves.
  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("when", when);
  }
};

// A record with one field for each kind of value the round trip must keep: both integer widths, a
// float, a flag, text, an enum, a time, a list of numbers, a list of nested records and a single
// nested record.
struct Sample {
  int32_t count = 0;
  int64_t big = 0;
  float ratio = 0;
  bool flag = false;
  std::string name;
  Kind kind = Kind::A;
  DateTime at;
  std::vector<int32_t> ints;
  std::vector<std::shared_ptr<Inner>> items;
  std::shared_ptr<Inner> lazy;
  // Not listed in Fields, so it is not part of the stored record; it only gathers what the reader
  // reports through OnFieldMissing.
  std::vector<std::string> missing;
  template <class V>
  void Fields(V& v) {
    v("count", count);
    v("big", big);
    v("ratio", ratio);
    v("flag", flag);
    v("name", name);
    v("kind", kind);
    v("at", at);
    v("ints", ints);
    v("items", items);
    v("lazy", lazy);
  }
  // Optional-looking hook the reader calls with a field's name when the JSON has no such key or
  // holds null for it. A value of the wrong type takes another way: it is logged and the field
  // keeps what it had.
  void OnFieldMissing(const char* n) { missing.emplace_back(n); }
};

// Gives each test its own folder, named by process id and test name so that test processes running
// side by side do not share files. The store is static, so each test must leave it closed for the
// next.
class SaveStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Debug::SetSinkNone();
    dir_ = fs::temp_directory_path() / ("bh_store_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids come round again, so a folder left by an earlier run that was cut short may bear
    // the same name.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = (dir_ / "save.json").string();
  }
  void TearDown() override {
    SaveStore::Close();
    // The overload with an error code does not throw for file system errors, so a folder that
    // cannot be removed does not fail the test.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Writes bytes straight to disk, past the store and its atomic write. Binary mode and a string
  // with its own length let torn text and zero bytes through unchanged. The stream is a temporary,
  // so the file is closed when the statement ends.
  static void WriteRaw(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  fs::path dir_;
  std::string file_;
};

TEST_F(SaveStoreTest, RecordRoundTripKeepsEveryFieldType) {
  Sample s;
  s.count = -7;
  s.big = 9007199254740993LL;  // not representable as a double
  s.ratio = 0.2f;
  s.flag = true;
  s.name = "기사 knight";
  s.kind = Kind::B;
  s.at = DateTime::FromParts(2024, 2, 29, 23, 59, 58).AddTicks(1234567);
  // The trailing zeros count: the list must come back with four entries, not cut down to its one
  // nonzero value.
  s.ints = {1, 0, 0, 0};
  // The two ends of the time range go through nested records, where a conversion that overflows
  // would show first.
  s.items.push_back(std::make_shared<Inner>(Inner{3, DateTime::MinValue()}));
  s.items.push_back(std::make_shared<Inner>(Inner{4, DateTime::MaxValue()}));

  SaveStore::Open(file_);
  ASSERT_TRUE(SaveStore::Save("UserData", s));
  // Closing and opening again makes Load work from the file, not from what Save left in memory.
  SaveStore::Close();

  SaveStore::Open(file_);
  Sample r;
  ASSERT_TRUE(SaveStore::Load("UserData", r));
  EXPECT_EQ(r.count, -7);
  // This is 2^53 + 1. A trip through a double would round it to 9007199254740992, one less.
  EXPECT_EQ(r.big, 9007199254740993LL);
  // Exact equality is right here: widening a float to a double and narrowing it again gives the
  // same float.
  EXPECT_EQ(r.ratio, 0.2f);
  EXPECT_TRUE(r.flag);
  EXPECT_EQ(r.name, s.name);
  EXPECT_EQ(r.kind, Kind::B);
  EXPECT_EQ(r.at, s.at);
  EXPECT_EQ(r.ints, s.ints);
  ASSERT_EQ(r.items.size(), 2u);
  EXPECT_EQ(r.items[0]->id, 3);
  EXPECT_EQ(r.items[1]->when, DateTime::MaxValue());
  EXPECT_EQ(r.lazy, nullptr);
  // Only the null pointer counts as missing.
  EXPECT_EQ(r.missing, std::vector<std::string>{"lazy"});
}

TEST_F(SaveStoreTest, OlderAndNewerRecordsLoad) {
  // An older record lacks fields; a newer one has fields this build does not know, and a
  // field of the wrong type keeps its default with a warning.
  nlohmann::json j = {{"count", 3}, {"future", {{"x", 1}}}, {"name", 12}, {"ints", nullptr}};
  Sample r;
  // Set to something other than the type's own empty default, to show that a wrong type leaves the
  // field untouched and does not reset it.
  r.name = "default";
  engine::LogCapture cap;
  // The last argument is put before the field name in warnings, which is how the log comes to say
  // UserData.name.
  engine::record::FromJson(j, r, "UserData");
  EXPECT_EQ(r.count, 3);
  EXPECT_EQ(r.name, "default");
  EXPECT_TRUE(cap.Contains("UserData.name"));
  // Two ways of being missing: ints is present but null, at is not in the JSON at all. Both are
  // reported.
  EXPECT_NE(std::find(r.missing.begin(), r.missing.end(), "ints"), r.missing.end());
  EXPECT_NE(std::find(r.missing.begin(), r.missing.end(), "at"), r.missing.end());
}

// Numbers outside a field's range go to its nearest end and do not wrap. 99999999999 becomes
// 2147483647 in 32 bits, 1e300 becomes the largest 64-bit integer, a time of -5 becomes the
// earliest one, and -1e300 becomes the lowest finite float, not minus infinity.
TEST_F(SaveStoreTest, OutOfRangeNumbersSaturate) {
  nlohmann::json j = {{"count", 99999999999LL}, {"big", 1e300}, {"at", -5}, {"ratio", -1e300}};
  Sample r;
  engine::record::FromJson(j, r);
  EXPECT_EQ(r.ratio, -std::numeric_limits<float>::max());
  EXPECT_EQ(r.count, INT32_MAX);
  EXPECT_EQ(r.big, INT64_MAX);
  EXPECT_EQ(r.at, DateTime::MinValue());
}

// A save may hold keys that this code does not set. Writing UserData must carry them along with
// their nested content, since the file is rewritten as a whole.
TEST_F(SaveStoreTest, UnknownKeysSurviveWrites) {
  WriteRaw(file_, R"({"SomethingNew":{"a":[1,2]},"SaveTime":5})");
  SaveStore::Open(file_);
  ASSERT_TRUE(SaveStore::SetJson("UserData", {{"level", 2}}));
  SaveStore::Close();
  auto text = engine::ReadFileText(file_);
  ASSERT_TRUE(text);
  auto doc = nlohmann::json::parse(*text);
  EXPECT_EQ(doc["SomethingNew"]["a"][1], 2);
  EXPECT_EQ(doc["SaveTime"], 5);
  EXPECT_EQ(doc["UserData"]["level"], 2);
}

TEST_F(SaveStoreTest, KeyExistsAndDelete) {
  SaveStore::Open(file_);
  EXPECT_FALSE(SaveStore::HasKey("UserData"));
  // Deleting a key that is not there answers false, so callers can tell it from a real removal.
  EXPECT_FALSE(SaveStore::DeleteKey("UserData"));
  SaveStore::SetJson("UserData", 1);
  SaveStore::SetJson("SaveTime", 2);
  EXPECT_TRUE(SaveStore::HasKey("UserData"));
  EXPECT_TRUE(SaveStore::DeleteKey("UserData"));
  // Reopening shows that the deletion reached the file, not just memory.
  SaveStore::Close();
  SaveStore::Open(file_);
  EXPECT_FALSE(SaveStore::HasKey("UserData"));
  EXPECT_TRUE(SaveStore::HasKey("SaveTime"));
}

TEST_F(SaveStoreTest, UnparsableFileIsMovedAsideNotOverwritten) {
  const std::string garbage = "{\"UserData\": {\"level\": 3";  // torn
  // Balanced, well-formed JSON whose only trouble is its depth. The file must be turned away by a
  // depth limit, before such nesting can use up the stack.
  const std::string deepArray = "{\"x\":" + std::string(70000, '[') + std::string(70000, ']') + "}";
  const std::string deepProfile =
      "{\"UserData\":{\"level\":3,\"junk\":" + std::string(200000, '[') + std::string(200000, ']') + "}}";
  // Still valid JSON, as spaces may follow the object, but two bytes past the cap: the size check
  // alone must catch it.
  const std::string oversized = "{}" + std::string(SaveStore::kMaxFileBytes, ' ');
  for (const std::string& bad :
       {garbage, std::string("[1,2,3]"), std::string("\x00\x01", 2), deepArray, deepProfile, oversized}) {
    // The cases cover torn text, valid JSON that is not an object, and binary bytes, besides depth
    // and size. The two-byte string is given its length because a plain C string would end at its
    // leading zero.
    WriteRaw(file_, bad);
    engine::LogCapture cap;
    SaveStore::Open(file_);
    EXPECT_TRUE(cap.Contains(engine::LogLevel::Error, "moved aside")) << bad.substr(0, 12);
    EXPECT_FALSE(SaveStore::HasKey("UserData"));
    EXPECT_FALSE(fs::exists(file_));
    SaveStore::SetJson("UserData", 1);  // the fresh save does not touch the bad copy
    SaveStore::Close();
    // Copies from earlier rounds stay in the folder, so the right one is found by its content and
    // not by a fixed number.
    bool foundBad = false;
    for (auto& e : fs::directory_iterator(dir_)) {
      if (e.path().filename().string().find(".bad-") == std::string::npos) continue;
      if (engine::ReadFileText(e.path().string()) == bad) foundBad = true;
    }
    EXPECT_TRUE(foundBad);
    fs::remove(file_);
  }
}

// Moved-aside copies are never replaced, however many there are: the next one takes the number
// above the highest.
TEST_F(SaveStoreTest, MovedAsideCopiesAreNeverReplaced) {
  // Each old copy holds its own suffix as text, so a replaced one would show. Names without a
  // number after the dash do not count: the highest of 1 and 999 is 999, so the next copy is 1000,
  // and the one after that 1001.
  for (const char* old : {".bad-1", ".bad-999", ".bad-x", ".bad-"}) WriteRaw(file_ + old, old);
  WriteRaw(file_, "{torn");
  SaveStore::Open(file_);
  EXPECT_EQ(engine::ReadFileText(file_ + ".bad-1000"), "{torn");
  for (const char* old : {".bad-1", ".bad-999", ".bad-x", ".bad-"}) EXPECT_EQ(engine::ReadFileText(file_ + old), old);
  SaveStore::Close();
  WriteRaw(file_, "{torn again");
  SaveStore::Open(file_);
  EXPECT_EQ(engine::ReadFileText(file_ + ".bad-1001"), "{torn again");
  EXPECT_EQ(engine::ReadFileText(file_ + ".bad-1000"), "{torn");
}

// When the file cannot be written, every change is refused whole: memory keeps what the file
// holds, and once writing works again the file matches memory.
TEST_F(SaveStoreTest, AFailedWriteLeavesMemoryAsTheFile) {
  const fs::path folder = dir_ / "data";
  const std::string path = (folder / "save.json").string();
  SaveStore::Open(path);
  ASSERT_TRUE(SaveStore::SetJsonMany({{"UserData", {{"level", 1}}}, {"SaveTime", 5}}));

  // Moving the folder away and putting a plain file in its place makes the write fail even when
  // the tests run as root, whom permission bits would not stop. The good save stays whole in the
  // moved folder.
  fs::rename(folder, dir_ / "away");
  WriteRaw(folder.string(), "a file where the folder was");
  {
    engine::LogCapture cap;
    // Each way to change the store must fail here: one key, several keys at once, a deletion and a
    // whole new document.
    EXPECT_FALSE(SaveStore::SetJson("UserData", {{"level", 2}}));
    EXPECT_FALSE(SaveStore::SetJsonMany({{"UserData", {{"level", 3}}}, {"New", 1}}));
    EXPECT_FALSE(SaveStore::DeleteKey("SaveTime"));
    const std::string copy = R"({"UserData":{"level":4}})";
    EXPECT_FALSE(SaveStore::ReplaceAllBytes(std::vector<uint8_t>(copy.begin(), copy.end()), "UserData"));
    EXPECT_TRUE(cap.Contains(engine::LogLevel::Error, "write failed"));
  }
  EXPECT_EQ((*SaveStore::GetJson("UserData"))["level"], 1);
  EXPECT_FALSE(SaveStore::HasKey("New"));
  EXPECT_TRUE(SaveStore::HasKey("SaveTime"));

  fs::remove(folder);
  fs::rename(dir_ / "away", folder);
  // A later write puts out the whole document, so a refused change still held in memory would slip
  // into the file now. The comparison covers the entire content: only Other may be new.
  ASSERT_TRUE(SaveStore::SetJson("Other", 7));
  auto onDisk = nlohmann::json::parse(*engine::ReadFileText(path));
  EXPECT_EQ(onDisk, nlohmann::json({{"UserData", {{"level", 1}}}, {"SaveTime", 5}, {"Other", 7}}));
}

// A bad file that cannot be moved aside (here its name leaves no room for the suffix) stays as it
// is: nothing is written over it, and the store's own content is what an upload would send.
TEST_F(SaveStoreTest, ABadFileThatCannotBeMovedAsideIsNeverOverwritten) {
  // File names on common Linux file systems end at 255 bytes. 250 letters fit, but adding .bad-1
  // makes 256, so the rename fails while the file itself can still be read.
  const std::string path = (dir_ / std::string(250, 's')).string();
  WriteRaw(path, "{torn");
  engine::LogCapture cap;
  SaveStore::Open(path);
  EXPECT_TRUE(cap.Contains(engine::LogLevel::Error, "could not be moved aside"));
  EXPECT_FALSE(SaveStore::SetJson("UserData", {{"level", 1}}));
  EXPECT_FALSE(SaveStore::HasKey("UserData"));
  const std::string copy = R"({"UserData":{"level":4}})";
  EXPECT_FALSE(SaveStore::ReplaceAllBytes(std::vector<uint8_t>(copy.begin(), copy.end()), "UserData"));
  EXPECT_EQ(engine::ReadFileText(path), "{torn");
  // The torn bytes must not be sent in place of a save, so the answer is the store's own content,
  // an empty object.
  auto upload = SaveStore::ReadAllBytes();
  EXPECT_EQ(std::string(upload.begin(), upload.end()), "{}");
}

TEST_F(SaveStoreTest, AValueNestedTooDeepIsRefused) {
  SaveStore::Open(file_);
  nlohmann::json deep = 1;
  // Wraps the value 200 times. The call to array spells out the wrapping, as bare braces round a
  // single json value can be taken as a copy of it.
  for (int i = 0; i < 200; ++i) deep = nlohmann::json::array({std::move(deep)});
  engine::LogCapture cap;
  EXPECT_FALSE(SaveStore::SetJson("UserData", deep));
  // One bad value refuses the whole batch: SaveTime is fine by itself, yet no key is stored and no
  // file appears.
  EXPECT_FALSE(SaveStore::SetJsonMany({{"SaveTime", 1}, {"UserData", deep}}));
  EXPECT_TRUE(cap.Contains(engine::LogLevel::Error, "nested deeper"));
  EXPECT_TRUE(SaveStore::Keys().empty());
  EXPECT_FALSE(fs::exists(file_));
}

// Values given as text go into the file as they are, among the document's keys in the order the
// document would write them, and read back, roll back and refuse depth like values given as JSON.
TEST_F(SaveStoreTest, ValuesSetAsTextWriteTheBytesTheDocumentWould) {
  // The quote, backslash and line break need escapes and the accented letter takes more than one
  // byte, so escaping a second time or not at all would change the bytes.
  const nlohmann::json profile = {{"level", 3}, {"name", "a\"b\\c\n\u00e9"}, {"list", {1, 2.5, nullptr}}};
  SaveStore::Open(file_);
  // These two are set as JSON so that the text values have to be merged between them: SaveTime and
  // UserData sort after A and before Zed.
  ASSERT_TRUE(SaveStore::SetJsonMany({{"A", 1}, {"Zed", {{"x", true}}}}));
  // The key with a control character sorts before the letters and must be escaped in the file, so
  // keys need the same care as values.
  ASSERT_TRUE(SaveStore::SetTextMany({{"UserData", profile.dump()}, {"SaveTime", "5"}, {"\u0001key", "[]"}}));
  nlohmann::json all = {{"A", 1}, {"Zed", {{"x", true}}}, {"UserData", profile}, {"SaveTime", 5}, {"\u0001key", nlohmann::json::array()}};
  EXPECT_EQ(*engine::ReadFileText(file_), all.dump());
  auto upload = SaveStore::ReadAllBytes();
  EXPECT_EQ(std::string(upload.begin(), upload.end()), all.dump());
  EXPECT_EQ(SaveStore::Keys(), (std::vector<std::string>{"\u0001key", "A", "SaveTime", "UserData", "Zed"}));
  EXPECT_TRUE(SaveStore::HasKey("UserData"));

  // Replacing a text value by JSON and back, then reading it, keeps the bytes.
  ASSERT_TRUE(SaveStore::SetJson("SaveTime", 6));
  // A was set as JSON and now gets text, while SaveTime went from text to JSON. The old form must
  // give way each time, or the key would be written twice or with its earlier value.
  ASSERT_TRUE(SaveStore::SetTextMany({{"A", "2"}}));
  all["SaveTime"] = 6;
  all["A"] = 2;
  EXPECT_EQ(*engine::ReadFileText(file_), all.dump());
  EXPECT_EQ(*SaveStore::GetJson("UserData"), profile);
  // Reading UserData as JSON just before must not alter what is written for it; this write puts
  // out the whole document again and shows that.
  ASSERT_TRUE(SaveStore::SetJson("Other", 7));
  all["Other"] = 7;
  EXPECT_EQ(*engine::ReadFileText(file_), all.dump());

  // A failed write takes text values back too (the folder is replaced by a file).
  const fs::path away = dir_.string() + "-away";
  // The save lies directly in this folder, so the whole folder moves, to a name beside it. It has
  // to be back in place before the checks that follow, which write there again.
  fs::rename(dir_, away);
  WriteRaw(dir_.string(), "a file where the folder was");
  {
    engine::LogCapture cap;
    EXPECT_FALSE(SaveStore::SetTextMany({{"A", "3"}, {"New", "1"}}));
    EXPECT_TRUE(cap.Contains(engine::LogLevel::Error, "write failed"));
  }
  EXPECT_EQ(*SaveStore::GetJson("A"), 2);
  EXPECT_FALSE(SaveStore::HasKey("New"));
  fs::remove(dir_);
  fs::rename(away, dir_);

  std::string deep = "1";
  for (int i = 0; i < 200; ++i) deep = "[" + deep + "]";
  engine::LogCapture cap;
  EXPECT_FALSE(SaveStore::SetTextMany({{"Deep", deep}}));
  EXPECT_TRUE(cap.Contains(engine::LogLevel::Error, "nested deeper"));
  EXPECT_FALSE(SaveStore::HasKey("Deep"));
  EXPECT_TRUE(SaveStore::DeleteKey("UserData"));
  all.erase("UserData");
  EXPECT_EQ(*engine::ReadFileText(file_), all.dump());
}

TEST_F(SaveStoreTest, WholeFileReadAndReplace) {
  SaveStore::Open(file_);
  SaveStore::SetJson("UserData", {{"level", 1}});
  auto bytes = SaveStore::ReadAllBytes();
  // With a key, the bytes must hold an object under that key. Without one, an object at the top is
  // enough, which is why the document with a bare 5 passes the first way and fails the second.
  EXPECT_TRUE(SaveStore::IsStoreBytes(bytes, "UserData"));
  EXPECT_FALSE(SaveStore::IsStoreBytes(bytes, "UserTutorialData"));
  const std::string scalar = R"({"UserData":5})";
  EXPECT_TRUE(SaveStore::IsStoreBytes(std::vector<uint8_t>(scalar.begin(), scalar.end())));
  EXPECT_FALSE(SaveStore::IsStoreBytes(std::vector<uint8_t>(scalar.begin(), scalar.end()), "UserData"));

  std::string other = R"({"UserData":{"level":9},"SaveTime":1})";
  ASSERT_TRUE(SaveStore::ReplaceAllBytes(std::vector<uint8_t>(other.begin(), other.end()), "UserData"));
  EXPECT_EQ((*SaveStore::GetJson("UserData"))["level"], 9);
  // The copy is kept byte for byte. It lists UserData before SaveTime, and a document written out
  // anew would have sorted them the other way.
  EXPECT_EQ(engine::ReadFileText(file_), other);

  // A copy is taken only when it holds a profile record.
  for (std::string junk : {std::string("not json"), std::string("42"), std::string(), std::string("{}"),
                           std::string(R"({"UserData":5})"), std::string(R"({"UserData":[{"level":1}]})"),
                           std::string(R"({"SaveTime":1})"), std::string(R"({"UserData":null})"),
                           R"({"UserData":{"x":)" + std::string(70000, '[') + std::string(70000, ']') + "}}"}) {
    // A fresh capture for each round, so the refusal must come from this input and not from one
    // before it. After each, file and memory must still hold the accepted copy.
    engine::LogCapture cap;
    EXPECT_FALSE(SaveStore::ReplaceAllBytes(std::vector<uint8_t>(junk.begin(), junk.end()), "UserData"));
    EXPECT_TRUE(cap.Contains(engine::LogLevel::Error, "refused"));
    EXPECT_EQ(engine::ReadFileText(file_), other);
    EXPECT_EQ((*SaveStore::GetJson("UserData"))["level"], 9);
  }
}

// With an empty path there is no file behind the store, yet changes succeed and the bytes for an
// upload can still be made.
TEST_F(SaveStoreTest, MemoryOnlyStoreWithoutDataPath) {
  SaveStore::Open("");
  EXPECT_TRUE(SaveStore::SetJson("UserData", {{"level", 1}}));
  EXPECT_TRUE(SaveStore::HasKey("UserData"));
  auto bytes = SaveStore::ReadAllBytes();
  EXPECT_TRUE(SaveStore::IsStoreBytes(bytes, "UserData"));
}

TEST_F(SaveStoreTest, KeptInMemoryTheStoreKeepsItsKeysAndLeavesTheFileAsItWas) {
  SaveStore::Open(file_);
  ASSERT_TRUE(SaveStore::SetJson("UserData", {{"level", 1}}));
  // From here on changes are accepted and can be read back, but the file stays at its last written
  // state: level 1 on disk, level 2 in memory.
  SaveStore::KeepInMemory();
  EXPECT_TRUE(SaveStore::HasKey("UserData"));
  EXPECT_TRUE(SaveStore::SetJson("UserData", {{"level", 2}}));
  EXPECT_TRUE(SaveStore::SetJson("SaveTime", 3));
  EXPECT_EQ((*SaveStore::FindJson("UserData"))["level"], 2);
  EXPECT_TRUE(SaveStore::IsStoreBytes(SaveStore::ReadAllBytes(), "UserData"));
  auto text = engine::ReadFileText(file_);
  ASSERT_TRUE(text);
  const auto doc = nlohmann::json::parse(*text);
  EXPECT_EQ(doc["UserData"]["level"], 1);
  EXPECT_FALSE(doc.contains("SaveTime"));
}

// A child writes saves in a loop and is killed at random moments; every time, the file left
// behind parses and holds one complete save.
TEST_F(SaveStoreTest, KilledWriterAlwaysLeavesAReadableSave) {
  // A first save with n = 0 makes sure there is a file to read even if the first child is killed
  // before it writes anything.
  SaveStore::Open(file_);
  ASSERT_TRUE(SaveStore::SetJson("UserData", {{"n", 0}, {"pad", std::vector<int>()}}));
  SaveStore::Close();

  // The fixed seed repeats the same row of delays on each run, though where in a write the kill
  // lands still depends on scheduling.
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> delayUs(0, 4000);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int rounds = 0;
  int lastSeen = 0;
  for (; rounds < 200 && std::chrono::steady_clock::now() < deadline; ++rounds) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      SaveStore::Open(file_);
      // Counting on from the last save seen keeps numbers rising across children. The loop has no
      // end of its own; the parent's kill stops it.
      for (int n = lastSeen + 1;; ++n) {
        // The payload's size varies with n, so a torn write cannot look whole.
        std::vector<int> pad(static_cast<size_t>(200 + n % 500), n);
        // For n = 7 the list is 207 sevens, for n = 501 it is 201 entries of 501. Length and
        // content both follow from n, so the parent can check a save from the file alone.
        SaveStore::SetJson("UserData", {{"n", n}, {"pad", pad}});
      }
      ::_exit(0);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    ::kill(pid, SIGKILL);
    // SIGKILL leaves the child no chance to tidy up. Waiting for it makes sure it is gone before
    // the file is read, and frees its process entry.
    int status = 0;
    ::waitpid(pid, &status, 0);

    auto text = engine::ReadFileText(file_);
    ASSERT_TRUE(text) << "round " << rounds;
    // Without exceptions, a parse failure gives a discarded value, so the message can name the
    // round.
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << "round " << rounds;
    const auto& ud = doc["UserData"];
    int n = ud["n"].get<int>();
    // Equal is allowed, since a child killed early leaves the save from before. Going back is not,
    // as that would mean a finished save was lost.
    ASSERT_GE(n, lastSeen);
    if (n > 0) {
      ASSERT_EQ(ud["pad"].size(), static_cast<size_t>(200 + n % 500));
      ASSERT_EQ(ud["pad"].back().get<int>(), n);
    }
    lastSeen = n;
  }
  // A slow machine may reach the deadline first; with too few rounds the test would have shown
  // little.
  EXPECT_GT(rounds, 20);
  // Opening afterwards finds the save and clears the temporaries of cut-short writes.
  SaveStore::Open(file_);
  EXPECT_TRUE(SaveStore::HasKey("UserData"));
  for (auto& e : fs::directory_iterator(dir_))
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

TEST(DateTimeTest, CalendarAndArithmetic) {
  DateTime epoch = DateTime::UnixEpoch();
  EXPECT_EQ(epoch, DateTime::FromParts(1970, 1, 1));
  EXPECT_EQ(epoch.ToUnixMilliseconds(), 0);
  EXPECT_EQ(epoch.DayOfWeek(), 4);  // Thursday
  EXPECT_EQ(DateTime::FromUnixMilliseconds(1700000000123).ToUnixMilliseconds(), 1700000000123);
  DateTime leap = DateTime::FromParts(2024, 12, 31, 13, 5, 9);
  EXPECT_EQ(leap.DayOfYear(), 366);
  EXPECT_EQ(leap.Year(), 2024);
  EXPECT_EQ(leap.Month(), 12);
  EXPECT_EQ(leap.Day(), 31);
  EXPECT_EQ(leap.Date(), DateTime::FromParts(2024, 12, 31));
  // 31 days of January, 28 of February and one of March make 60, as 2025 is not a leap year.
  EXPECT_EQ(DateTime::FromParts(2025, 3, 1).DayOfYear(), 60);
  EXPECT_EQ(DateTime::FromParts(2026, 12, 26).DayOfWeek(), 6);
  EXPECT_EQ(leap.ToIsoString(), "2024-12-31T13:05:09.0000000Z");
  // A day past the month's end rolls over: February 2024 has 29 days, so the 30th is the first of
  // March.
  EXPECT_EQ(DateTime::FromParts(2024, 2, 30), DateTime::FromParts(2024, 3, 1));
}

// Sums past either end of the time range stay at that end, and remaining seconds are held to 32
// bits, so a time that was not set can go through the same arithmetic as a real one.
TEST(DateTimeTest, NotSetValueNeverOverflows) {
  DateTime now = DateTime::FromParts(2025, 6, 1);
  EXPECT_EQ(DateTime::MinValue().AddSeconds(-3600), DateTime::MinValue());
  EXPECT_EQ(DateTime::MaxValue().AddDays(1), DateTime::MaxValue());
  EXPECT_EQ(DateTime::MinValue().AddTicks(INT64_MIN), DateTime::MinValue());
  EXPECT_EQ(DateTime::MaxValue().AddTicks(INT64_MAX), DateTime::MaxValue());
  EXPECT_EQ(engine::RemainSeconds(DateTime::MinValue(), now), INT32_MIN);
  EXPECT_EQ(engine::RemainSeconds(DateTime::MaxValue(), now), INT32_MAX);
  // Remaining time rounds up to whole seconds: 1 ms gives 1 and 1001 ms gives 2. Below zero, up
  // means toward zero, so -999 ms gives 0 and -1500 ms gives -1.
  struct Case {
    double offsetMs;
    int32_t want;
  } cases[] = {{0, 0}, {1, 1}, {999, 1}, {1000, 1}, {1001, 2}, {-1, 0}, {-999, 0}, {-1000, -1}, {-1500, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(engine::RemainSeconds(now.AddMilliseconds(c.offsetMs), now), c.want) << c.offsetMs;
}

}  // namespace
