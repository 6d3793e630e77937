#pragma once
// Fixture tables placed in memory: every table empty unless a test puts rows of its own.
#include <string>
#include <vector>

#include "engine/resources.h"
#include "game/data/data_manager.h"
#include "game/data/table_io.h"
#include "support/engine_fixture.h"

class DataTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    DataManager::Reset();
    engine::Resources::ClearMemory();
    engine::Resources::SetRoot("/nonexistent-blockhold-resources");
  }
  void TearDown() override {
    DataManager::Reset();
    engine::Resources::ClearMemory();
    EngineTest::TearDown();
  }

  static void PutBytes(const std::string& name, std::vector<uint8_t> bytes) {
    engine::Resources::AddMemory("TableBinaries/" + name, std::move(bytes));
  }
  template <typename Row>
  static void Put(const std::string& name, const std::vector<Row>& rows) {
    PutBytes(name, tableio::WriteTable(rows));
  }
  // Every table with no rows; call first, then Put the tables a test needs.
  static void PutAllEmpty() {
#define BH_PUT_EMPTY_(T, R, N, P) Put<R>(N, {});
    BH_ALL_TABLES(BH_PUT_EMPTY_)
#undef BH_PUT_EMPTY_
  }
  static TextDataRow Text(int32_t id, std::string kr, std::string eng, std::string chinese) {
    TextDataRow r;
    r.SetId(id);
    r.SetKr(std::move(kr));
    r.SetEng(std::move(eng));
    r.SetChinese(std::move(chinese));
    return r;
  }
};

// Little-endian byte building for hand-made table files.
struct Bytes {
  std::vector<uint8_t> b;
  Bytes& I32(int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return *this;
  }
  Bytes& U8(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  Bytes& Str(const std::string& s) {
    I32(static_cast<int32_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
};

// One record: the values of the listed columns, laid out behind the offset table.
// `offsets` may hold 0 for an absent column; a value is placed for every non-zero entry.
inline std::vector<uint8_t> Record(const std::vector<std::vector<uint8_t>>& values, const std::vector<bool>& present) {
  const int32_t last = static_cast<int32_t>(values.size()) - 1;
  const int32_t header = 8 + 4 * (last + 1);
  std::vector<int32_t> offsets;
  std::vector<uint8_t> body;
  for (size_t i = 0; i < values.size(); ++i) {
    if (!present[i]) {
      offsets.push_back(0);
      continue;
    }
    offsets.push_back(header + static_cast<int32_t>(body.size()));
    body.insert(body.end(), values[i].begin(), values[i].end());
  }
  Bytes r;
  r.I32(header + static_cast<int32_t>(body.size())).I32(last);
  for (int32_t o : offsets) r.I32(o);
  r.b.insert(r.b.end(), body.begin(), body.end());
  return r.b;
}
inline std::vector<uint8_t> I32Bytes(int32_t v) { return Bytes().I32(v).b; }
