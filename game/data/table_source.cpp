/*
 * Compiles CSV sources into table file bytes and dumps such bytes back to CSV, with one set of
 * column descriptors serving both ways. CompileSource parses each file, checks its header against
 * the schema, collects the rows with their file and line, and passes them to the matching
 * TableKind's compile function before mixing in the key. DumpTable goes the other way: it unmixes
 * a copy, loads it through the table reader, then formats and quotes the cells. The cell parsers
 * throw std::invalid_argument without a position, and CompileRows turns that into a SourceError
 * with file, line and column.
 */
#include "game/data/table_source.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <type_traits>

#include "engine/fileio.h"
#include "game/data/data_manager.h"
#include "game/data/table_io.h"

namespace tablesrc {

// A line of 0 means the problem concerns the whole file and is left out of the message; otherwise
// it reads like "file:12: column c: problem". The text is built before the members take over the
// strings.
SourceError::SourceError(std::string file, int64_t line, std::string column, const std::string& problem)
    : std::runtime_error([&] {
        std::string m = file;
        if (line > 0) m += ":" + std::to_string(line);
        if (!column.empty()) m += ": column " + column;
        return m + ": " + problem;
      }()),
      file_(std::move(file)),
      line_(line),
      column_(std::move(column)) {}

// Scans once, with one pass of the outer loop per record and one of the middle loop per field. The
// fields are not checked for equal counts here; CompileSource does that.
std::vector<CsvRecord> ParseCsv(std::string_view text, const std::string& file) {
  // Without this check the mark would stick to the first header name and show up as a puzzling
  // unknown column.
  if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
      static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
    throw SourceError(file, 1, "", "file starts with a byte-order mark");
  std::vector<CsvRecord> records;
  size_t i = 0;
  int64_t line = 1;
  const size_t n = text.size();
  while (i < n) {
    CsvRecord rec;
    // Fixed at the start of the record, since a quoted field may span lines and move the line
    // counter on.
    rec.line = line;
    bool firstQuoted = false;
    bool endOfRecord = false;
    // Stays true only if the record is a single unquoted empty field. A line holding just a pair
    // of quotes is therefore a real record with one empty field.
    bool emptyLine = true;
    while (!endOfRecord) {
      std::string field;
      bool quoted = false;
      if (i < n && text[i] == '"') {
        quoted = true;
        emptyLine = false;
        ++i;
        for (;;) {
          if (i >= n) throw SourceError(file, rec.line, "", "quoted field is not closed");
          char c = text[i];
          if (c == '"') {
            // A doubled quote inside a quoted field stands for one quote character; a single one
            // closes the field.
            if (i + 1 < n && text[i + 1] == '"') {
              field += '"';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          // Line breaks inside quotes belong to the field but still count, so later records report
          // the right line.
          if (c == '\n') ++line;
          field += c;
          ++i;
        }
        if (i < n && text[i] != ',' && text[i] != '\n' && text[i] != '\r')
          throw SourceError(file, line, "", "text after a closing quote");
      } else {
        while (i < n && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
          if (text[i] == '"') throw SourceError(file, line, "", "quote inside an unquoted field");
          field += text[i++];
        }
        if (!field.empty()) emptyLine = false;
      }
      if (rec.fields.empty()) firstQuoted = quoted;
      rec.fields.push_back(std::move(field));
      // Input that ends right after a comma passes through here with one more empty field, so "a,"
      // gives two fields. A final line break adds no extra record, because the outer loop stops
      // first.
      if (i >= n) {
        endOfRecord = true;
      } else if (text[i] == ',') {
        emptyLine = false;
        ++i;
      } else {
        // Takes "\r\n", "\n" or a lone "\r" as one line break.
        if (text[i] == '\r') ++i;
        if (i < n && text[i] == '\n') ++i;
        ++line;
        endOfRecord = true;
      }
    }
    if (emptyLine && rec.fields.size() == 1) continue;
    // Only an unquoted '#' starts a comment, which is why CsvField quotes a first field beginning
    // with one.
    if (!firstQuoted && !rec.fields[0].empty() && rec.fields[0][0] == '#') continue;
    records.push_back(std::move(rec));
  }
  return records;
}

// Inner quotes are doubled, so a"b becomes "a""b", which ParseCsv reads back as the same text.
std::string CsvField(std::string_view value, bool firstField) {
  bool quote = value.find_first_of(",\"\r\n") != std::string_view::npos;
  if (firstField && !value.empty() && value[0] == '#') quote = true;
  if (!quote) return std::string(value);
  std::string out = "\"";
  for (char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

namespace {

// Matched exactly and without trimming, for text and array columns only. An empty cell in those
// columns gives an empty text or array, not null.
constexpr std::string_view kNull = "<null>";

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A blank cell counts as 0. Since std::from_chars stops at the first character it cannot use, p is
// compared with the end to reject "12x"; a leading plus sign is refused too.
int32_t ParseInt(std::string_view s) {
  s = Trim(s);
  if (s.empty()) return 0;
  int32_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Tested first, so that 2147483648 is reported as out of range and not as a malformed number.
  if (ec == std::errc::result_out_of_range) throw std::invalid_argument("\"" + std::string(s) + "\" is out of the int range");
  if (ec != std::errc() || p != s.data() + s.size())
    throw std::invalid_argument("\"" + std::string(s) + "\" is no integer");
  return v;
}

float ParseFloat(std::string_view s) {
  s = Trim(s);
  if (s.empty()) return 0.0f;
  float v = 0.0f;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // std::from_chars accepts "inf" and "nan", so finiteness needs its own test.
  if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v))
    throw std::invalid_argument("\"" + std::string(s) + "\" is no finite number");
  return v;
}

// Spelling is case-sensitive: "True" is rejected, while a blank cell is false.
bool ParseBool(std::string_view s) {
  s = Trim(s);
  if (s.empty() || s == "0" || s == "false") return false;
  if (s == "1" || s == "true") return true;
  throw std::invalid_argument("\"" + std::string(s) + "\" is no bool (0, 1, true, false)");
}

// Splits at semicolons and hands each part to parse. A blank cell is an empty array.
template <typename T, typename F>
std::vector<T> ParseArray(std::string_view s, F parse) {
  std::vector<T> out;
  if (Trim(s).empty()) return out;
  size_t start = 0;
  for (;;) {
    size_t semi = s.find(';', start);
    std::string_view part = s.substr(start, semi == std::string_view::npos ? std::string_view::npos : semi - start);
    // The number parsers would read a blank part as 0, so "1;;2" or a trailing semicolon as in
    // "1;2;" has to be refused here.
    if (Trim(part).empty()) throw std::invalid_argument("empty element in \"" + std::string(s) + "\"");
    out.push_back(parse(part));
    if (semi == std::string_view::npos) break;
    start = semi + 1;
  }
  return out;
}

// True for well-formed UTF-8 (no overlong forms, surrogates or code points above U+10FFFF).
bool IsUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    // Number of continuation bytes that must follow the lead byte; cp collects their payload bits,
    // six at a time.
    size_t n = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      n = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3;
      cp = c & 0x07;
    } else {
      // Reached for a continuation byte without a lead, and for lead bytes from 0xF8 up.
      return false;
    }
    for (size_t k = 1; k <= n; ++k) {
      if (i + k >= s.size()) return false;
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Smallest code point that needs n continuation bytes. The pair C0 80 decodes to 0, below
    // 0x80, so it is rejected as overlong.
    const uint32_t minimum[] = {0, 0x80, 0x800, 0x10000};
    if (cp < minimum[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

// std::to_chars without a precision writes the shortest text that parses back to the same float,
// so dumping and recompiling a finite value keeps its bits.
std::string FloatText(float v) {
  char buf[64];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, p) : std::string("0");
}

// Parses rows into Row objects and serializes them in source order. Field i goes to column i
// without a bounds check, relying on CompileSource having matched each record's field count to the
// schema.
template <typename Row>
std::vector<uint8_t> CompileRows(const std::vector<std::pair<std::string, CsvRecord>>& rows, const std::string& table) {
  auto columns = Row::Schema();
  std::vector<Row> parsed;
  parsed.reserve(rows.size());
  // Maps each id to the place it first appeared, across all files of the table, so a clash between
  // two part files can name both.
  std::map<int32_t, std::pair<std::string, int64_t>> seen;
  for (const auto& [file, rec] : rows) {
    Row row;
    for (size_t i = 0; i < columns.size(); ++i) {
      try {
        ParseCell(columns[i], &row, rec.fields[i]);
      } catch (const std::invalid_argument& e) {
        throw SourceError(file, rec.line, std::string(columns[i].name), e.what());
      }
    }
    // Enum-name columns are checked here to point at the source line; the block level rows
    // read their neighbours through the loaded table, so the loader checks those.
    if constexpr (requires { row.Initialize(); } && !std::is_same_v<Row, BlockLevelDataRow>) {
      // Built only for row types that have Initialize. It runs after all cells are parsed, and its
      // column errors gain the source position here.
      try {
        row.Initialize();
      } catch (const ColumnValueError& e) {
        throw SourceError(file, rec.line, e.column(), e.what());
      }
    }
    // When the id exists already, emplace leaves the old entry alone, so it->second still holds
    // the first position for the message.
    auto [it, fresh] = seen.emplace(row.id(), std::make_pair(file, rec.line));
    if (!fresh)
      throw SourceError(file, rec.line, "id",
                        "repeated id " + std::to_string(row.id()) + " (first at " + it->second.first + ":" +
                            std::to_string(it->second.second) + ")");
    parsed.push_back(std::move(row));
  }
  (void)table;
  return tableio::WriteTable(parsed);
}

// The cells are copied into strings while t is alive, because the rows' texts are views into bytes
// that t keeps.
template <typename Row>
std::vector<std::vector<std::string>> DumpRows(std::span<const uint8_t> bytes, const std::string& table) {
  Table<Row> t = tableio::ReadTable<Row>(bytes, table);
  auto columns = Row::Schema();
  std::vector<std::vector<std::string>> out;
  for (const Row* row : t) {
    std::vector<std::string> cells;
    for (const ColumnDesc& c : columns) cells.push_back(FormatCell(c, row));
    out.push_back(std::move(cells));
  }
  return out;
}

// Makes one TableKind entry per listed table, binding the row type's templates to plain function
// pointers. The key is held by address, so it is read when a table is mixed, not when this array
// is built.
#define BH_KIND_(T, R, N, P) \
  TableKind{N, #T, &R::Schema, &T::__encryptKey, &CompileRows<R>, &DumpRows<R>},
const TableKind kKinds[] = {BH_ALL_TABLES(BH_KIND_)};
#undef BH_KIND_

}  // namespace

std::span<const TableKind> AllTableKinds() { return kKinds; }

// Tries the full name first, so a table with an underscore in its own name wins over the variant
// rule. Otherwise it splits at the last underscore, and "ShopData_X" falls back to "ShopData" if
// "_X" is a valid suffix. The result points into a static array; null means unknown.
const TableKind* FindTableKind(std::string_view resourceName) {
  for (const TableKind& k : kKinds)
    if (k.name == resourceName) return &k;
  size_t us = resourceName.rfind('_');
  if (us != std::string_view::npos && IsValidTableSuffix(resourceName.substr(us))) {
    std::string_view base = resourceName.substr(0, us);
    for (const TableKind& k : kKinds)
      if (k.name == base) return &k;
  }
  return nullptr;
}

// The row must be of the type the column describes, since the cell is reached through an untyped
// pointer. Parsing finishes before the store, so a cell whose text is refused keeps its old value.
void ParseCell(const ColumnDesc& column, void* row, std::string_view text) {
  void* cell = column.cell(row);
  switch (column.type) {
    case ColumnType::Int: *static_cast<int32_t*>(cell) = ParseInt(text); break;
    case ColumnType::Float: *static_cast<float*>(cell) = ParseFloat(text); break;
    case ColumnType::Bool: *static_cast<bool*>(cell) = ParseBool(text); break;
    case ColumnType::String: {
      // Text cells are kept as written, including surrounding spaces, unlike numbers and bools.
      if (!IsUtf8(text)) throw std::invalid_argument("text is not valid UTF-8");
      auto* s = static_cast<StringCell*>(cell);
      if (text == kNull) s->SetNull();
      else s->Set(std::string(text));
      break;
    }
    case ColumnType::IntArray: {
      auto* a = static_cast<IntArrayCell*>(cell);
      if (text == kNull) a->SetNull();
      else a->Set(ParseArray<int32_t>(text, ParseInt));
      break;
    }
    case ColumnType::FloatArray: {
      auto* a = static_cast<FloatArrayCell*>(cell);
      if (text == kNull) a->SetNull();
      else a->Set(ParseArray<float>(text, ParseFloat));
      break;
    }
  }
}

// Writes the forms ParseCell accepts: bools as 1 or 0, arrays joined with semicolons, and null as
// the marker text, apart from empty arrays, which give an empty string.
std::string FormatCell(const ColumnDesc& column, const void* row) {
  const void* cell = column.ConstCell(row);
  switch (column.type) {
    case ColumnType::Int: return std::to_string(*static_cast<const int32_t*>(cell));
    case ColumnType::Float: return FloatText(*static_cast<const float*>(cell));
    case ColumnType::Bool: return *static_cast<const bool*>(cell) ? "1" : "0";
    case ColumnType::String: {
      auto* s = static_cast<const StringCell*>(cell);
      return s->isNull ? std::string(kNull) : s->value.str();
    }
    case ColumnType::IntArray: {
      auto* a = static_cast<const IntArrayCell*>(cell);
      if (a->isNull) return std::string(kNull);
      std::string out;
      for (size_t i = 0; i < a->value.size(); ++i) out += (i ? ";" : "") + std::to_string(a->value[i]);
      return out;
    }
    case ColumnType::FloatArray: {
      auto* a = static_cast<const FloatArrayCell*>(cell);
      if (a->isNull) return std::string(kNull);
      std::string out;
      for (size_t i = 0; i < a->value.size(); ++i) out += (i ? ";" : "") + FloatText(a->value[i]);
      return out;
    }
  }
  return {};
}

std::vector<TableSource> FindSources(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  // Holds the unsplit file, if there is one, and the part files per table. The map's ordering is
  // what sorts the result by name.
  std::map<std::string, std::pair<std::optional<fs::path>, std::vector<fs::path>>> found;
  std::error_code ec;
  // A missing folder gives an empty list, not an error.
  if (!fs::is_directory(dir, ec)) return {};
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    const fs::path& p = entry.path();
    if (p.extension() != ".csv") continue;
    const std::string stem = p.stem().string();  // "TextData" or "TextData.battle"
    // Splits at the first dot, so "TextData.battle.extra" belongs to TextData.
    const size_t dot = stem.find('.');
    const std::string name = stem.substr(0, dot);
    // Stops on a misspelled file name, which would otherwise be dropped without notice.
    if (!FindTableKind(name)) throw SourceError(p.string(), 0, "", "\"" + name + "\" names no table");
    if (dot == std::string::npos) {
      found[name].first = p;
    } else {
      if (dot + 1 >= stem.size()) throw SourceError(p.string(), 0, "", "empty part name");
      found[name].second.push_back(p);
    }
  }
  std::vector<TableSource> out;
  for (auto& [name, files] : found) {
    TableSource src{name, {}};
    if (files.first) src.files.push_back(*files.first);
    // Directory order is unspecified; sorting the parts by file name keeps the row order, and so
    // the compiled bytes, the same on each run. The unsplit file goes first.
    std::sort(files.second.begin(), files.second.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
    for (auto& p : files.second) src.files.push_back(p);
    out.push_back(std::move(src));
  }
  return out;
}

// Rows of all files are joined in the order given, and each file needs its own header. A source
// with no files compiles to a table of zero rows.
std::vector<uint8_t> CompileSource(const TableSource& source) {
  const TableKind* kind = FindTableKind(source.name);
  if (!kind) throw SourceError(source.name, 0, "", "no such table");
  auto columns = kind->columns();
  std::vector<std::pair<std::string, CsvRecord>> rows;
  for (const auto& path : source.files) {
    const std::string file = path.string();
    auto bytes = engine::ReadFileBytes(file);
    if (!bytes) throw SourceError(file, 0, "", "cannot be read");
    std::vector<CsvRecord> records = ParseCsv(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), file);
    // Also hit by a file that holds only comments and blank lines, since ParseCsv drops those.
    if (records.empty()) throw SourceError(file, 1, "", "no header row");
    const CsvRecord& header = records.front();
    // Runs to the longer of the two lists, so both a missing and a surplus column are reported.
    // Order matters as well as names, because CompileRows pairs fields with columns by position.
    for (size_t i = 0; i < std::max(header.fields.size(), columns.size()); ++i) {
      if (i >= header.fields.size())
        throw SourceError(file, header.line, std::string(columns[i].name), "header lacks this column");
      if (i >= columns.size())
        throw SourceError(file, header.line, header.fields[i], "unknown column");
      if (header.fields[i] != columns[i].name) {
        // Only affects the wording: a misplaced column gets a different message from an unknown
        // one.
        bool known = false;
        for (const auto& c : columns) known = known || c.name == header.fields[i];
        throw SourceError(file, header.line, header.fields[i],
                          known ? "column out of order, expected " + std::string(columns[i].name)
                                : "unknown column, expected " + std::string(columns[i].name));
      }
    }
    for (size_t r = 1; r < records.size(); ++r) {
      // This equality is what lets CompileRows index the fields by column number.
      if (records[r].fields.size() != columns.size())
        throw SourceError(file, records[r].line, "",
                          std::to_string(records[r].fields.size()) + " fields, the header has " +
                              std::to_string(columns.size()));
      rows.emplace_back(file, std::move(records[r]));
    }
  }
  std::vector<uint8_t> out = kind->compile(rows, source.name);
  // Has to come last, over the complete file including the row count; DumpTable undoes it with the
  // same call.
  tableio::MixBytes(out, *kind->encryptKey);
  return out;
}

std::string DumpTable(std::span<const uint8_t> bytes, const std::string& resourceName) {
  const TableKind* kind = FindTableKind(resourceName);
  if (!kind) throw TableLoadError(resourceName, -1, std::nullopt, "", "no such table");
  // MixBytes works in place and the input is read-only, so the unmixing needs its own copy.
  std::vector<uint8_t> plain(bytes.begin(), bytes.end());
  tableio::MixBytes(plain, *kind->encryptKey);
  auto rows = kind->dump(plain, resourceName);
  auto columns = kind->columns();
  std::string out;
  for (size_t i = 0; i < columns.size(); ++i) out += (i ? "," : "") + CsvField(columns[i].name, i == 0);
  // The header is written even for a table without rows, so the dump still names its columns.
  out += "\n";
  for (const auto& row : rows) {
    for (size_t i = 0; i < row.size(); ++i) out += (i ? "," : "") + CsvField(row[i], i == 0);
    out += "\n";
  }
  return out;
}

}  // namespace tablesrc
