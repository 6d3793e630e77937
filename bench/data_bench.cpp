// Loading every data table from memory, beside copying the same bytes and parsing the same
// content as a JSON document.
#include <benchmark/benchmark.h>

#include <ctime>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <nlohmann/json.hpp>

#include "engine/fileio.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "game/data/data_manager.h"
#include "game/data/table_io.h"
#include "game/data/table_source.h"

namespace {

struct TableSet {
  std::map<std::string, std::vector<uint8_t>> files;  // resource name -> bytes
  size_t bytes = 0;  // of the tables the load reads
  bool synthetic = false;
  std::string json;
};

// A stand-in set when the shipped content is missing or incomplete: a large text table and a
// large wave table, every other table empty.
void FillSynthetic(TableSet& set) {
  set.files.clear();
  for (const auto& kind : tablesrc::AllTableKinds()) {
    std::vector<uint8_t> empty;
    tableio::WriteHeader(empty, 0);
    set.files[std::string(kind.name)] = empty;
  }
  std::vector<TextDataRow> texts(20000);
  for (int32_t i = 0; i < 20000; ++i) {
    texts[i].SetId(i + 1);
    texts[i].SetKr("텍스트 " + std::to_string(i));
    texts[i].SetEng("Text number " + std::to_string(i) + " with {0} placeholder");
    texts[i].SetChinese("文本 " + std::to_string(i) + "\\n第二行");
  }
  set.files["TextData"] = tableio::WriteTable(texts);
  std::vector<WaveDataRow> waves(5000);
  for (int32_t i = 0; i < 5000; ++i) {
    waves[i].SetId(i + 1);
    waves[i].SetNextWaveID(i + 2);
    waves[i].SetPatternList({1000 + i, 2000 + i, 3000 + i, 4000 + i});
  }
  set.files["WaveData"] = tableio::WriteTable(waves);
  set.synthetic = true;
}

void Install(const TableSet& set) {
  engine::Resources::ClearMemory();
  engine::Resources::SetRoot("/nonexistent-blockhold-bench");
  for (const auto& [name, bytes] : set.files) engine::Resources::AddMemory("TableBinaries/" + name, bytes);
}

bool LoadsCleanly(const TableSet& set) {
  Install(set);
  DataManager::Reset();
  try {
    DataManager::LoadBinary();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Whether the load reads a resource: the 42 standard tables, not the variant files.
bool LoadedTable(const std::string& name) {
  static const std::set<std::string> names = {
#define BH_BENCH_NAME_(T, R, N, P) N,
      BH_ALL_TABLES(BH_BENCH_NAME_)
#undef BH_BENCH_NAME_
  };
  return names.count(name) > 0;
}

// The same rows as one JSON document: {table: [{column: value, ...}, ...]}.
std::string ToJson(const TableSet& set) {
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [name, bytes] : set.files) {
    const tablesrc::TableKind* kind = tablesrc::FindTableKind(name);
    if (!kind || !LoadedTable(name)) continue;
    auto columns = kind->columns();
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& cells : kind->dump(bytes, name)) {
      nlohmann::json row = nlohmann::json::object();
      for (size_t i = 0; i < columns.size(); ++i) {
        const std::string& c = cells[i];
        switch (columns[i].type) {
          case ColumnType::Int: row[std::string(columns[i].name)] = std::stoll(c); break;
          case ColumnType::Float: row[std::string(columns[i].name)] = std::stod(c); break;
          case ColumnType::Bool: row[std::string(columns[i].name)] = c == "1"; break;
          case ColumnType::String:
            row[std::string(columns[i].name)] = c == "<null>" ? nlohmann::json() : nlohmann::json(c);
            break;
          case ColumnType::IntArray:
          case ColumnType::FloatArray: {
            nlohmann::json a = nlohmann::json::array();
            if (c == "<null>") {
              a = nlohmann::json();
            } else if (!c.empty()) {
              size_t start = 0;
              for (;;) {
                size_t semi = c.find(';', start);
                std::string part = c.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
                if (columns[i].type == ColumnType::IntArray)
                  a.push_back(std::stoll(part));
                else
                  a.push_back(std::stod(part));
                if (semi == std::string::npos) break;
                start = semi + 1;
              }
            }
            row[std::string(columns[i].name)] = a;
            break;
          }
        }
      }
      rows.push_back(std::move(row));
    }
    doc[name] = std::move(rows);
  }
  return doc.dump();
}

const TableSet& Content() {
  static TableSet* set = [] {
    auto* s = new TableSet();
    const std::filesystem::path dir = std::filesystem::path(BLOCKHOLD_RESOURCE_DIR) / "TableBinaries";
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) {
      for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".bytes") continue;
        if (auto bytes = engine::ReadFileBytes(entry.path().string())) s->files[entry.path().stem().string()] = *bytes;
      }
    }
    if (!LoadsCleanly(*s)) FillSynthetic(*s);
    for (const auto& [name, bytes] : s->files)
      if (LoadedTable(name)) s->bytes += bytes.size();
    s->json = ToJson(*s);
    return s;
  }();
  return *set;
}

// The thread's own CPU time: on a shared machine a ratio of two phases is then not skewed by the
// time the thread waits for a core.
struct Clock {
  using time_point = double;
  static double now() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
  }
};

double Seconds(double a, double b) { return b - a; }

// One table's rows built from its JSON array: every column through the row's own schema, every
// row added under its id, as a JSON-fed loader would.
template <typename Row>
size_t RowsFromJson(const nlohmann::json& rows) {
  Table<Row> table;
  const auto columns = Row::Schema();
  for (const auto& obj : rows) {
    Row row;
    for (const ColumnDesc& col : columns) {
      auto it = obj.find(col.name);
      if (it == obj.end() || it->is_null()) continue;
      void* cell = col.cell(&row);
      switch (col.type) {
        case ColumnType::Int: *static_cast<int32_t*>(cell) = it->template get<int32_t>(); break;
        case ColumnType::Float: *static_cast<float*>(cell) = it->template get<float>(); break;
        case ColumnType::Bool: *static_cast<bool*>(cell) = it->template get<bool>(); break;
        case ColumnType::String: {
          static_cast<StringCell*>(cell)->Set(it->template get<std::string>());
          break;
        }
        case ColumnType::IntArray: {
          static_cast<IntArrayCell*>(cell)->Set(it->template get<std::vector<int32_t>>());
          break;
        }
        case ColumnType::FloatArray: {
          static_cast<FloatArrayCell*>(cell)->Set(it->template get<std::vector<float>>());
          break;
        }
      }
    }
    const int32_t id = row.id();
    table.Add(id, std::move(row));
  }
  return table.size();
}

// Parses the whole JSON document and builds every table's rows from it.
size_t TablesFromJson(const std::string& text) {
  nlohmann::json doc = nlohmann::json::parse(text);
  size_t rows = 0;
#define BH_BENCH_FROM_JSON_(T, R, N, P) \
  if (auto it = doc.find(N); it != doc.end()) rows += RowsFromJson<R>(*it);
  BH_ALL_TABLES(BH_BENCH_FROM_JSON_)
#undef BH_BENCH_FROM_JSON_
  return rows;
}

// load_vs_copy: the load against a memcpy of the same bytes into buffers sized once;
// load_vs_json: the same rows parsed from JSON and built by nlohmann, against the load.
void BM_LoadAllTablesFromMemory(benchmark::State& state) {
  engine::Debug::SetSinkNone();
  const TableSet& set = Content();
  Install(set);
  double load = 0, copy = 0, json = 0;
  std::vector<const std::vector<uint8_t>*> loaded;
  for (const auto& [name, bytes] : set.files)
    if (LoadedTable(name)) loaded.push_back(&bytes);
  std::vector<std::vector<uint8_t>> sinks;
  for (const auto* bytes : loaded) sinks.emplace_back(bytes->size());
  for (auto _ : state) {
    DataManager::Reset();
    auto t0 = Clock::now();
    DataManager::LoadBinary();
    auto t1 = Clock::now();
    for (size_t k = 0; k < loaded.size(); ++k) {
      std::memcpy(sinks[k].data(), loaded[k]->data(), loaded[k]->size());
      benchmark::DoNotOptimize(sinks[k].data());
    }
    benchmark::ClobberMemory();
    auto t2 = Clock::now();
    benchmark::DoNotOptimize(TablesFromJson(set.json));
    auto t3 = Clock::now();
    load += Seconds(t0, t1);
    copy += Seconds(t1, t2);
    json += Seconds(t2, t3);
    state.SetIterationTime(Seconds(t0, t1));
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["load_ms"] = 1e3 * load / n;
  state.counters["load_vs_copy"] = copy > 0 ? load / copy : 0;
  state.counters["load_vs_json"] = load > 0 ? json / load : 0;
  state.counters["tables"] = static_cast<double>(loaded.size());
  state.counters["bytes"] = static_cast<double>(set.bytes);
  state.counters["synthetic"] = set.synthetic ? 1 : 0;
  state.SetBytesProcessed(static_cast<int64_t>(set.bytes) * state.iterations());
  DataManager::Reset();
}
BENCHMARK(BM_LoadAllTablesFromMemory)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
