#pragma once
// Human-editable table sources: one CSV per table (content/tables/<Name>.csv, optionally split
// into <Name>.<part>.csv files), compiled into table files, and table files dumped back to CSV.
#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/table.h"

namespace tablesrc {

// A source problem: names the file, the line and (when known) the column.
class SourceError : public std::runtime_error {
 public:
  SourceError(std::string file, int64_t line, std::string column, const std::string& problem);
  const std::string& file() const { return file_; }
  int64_t line() const { return line_; }
  const std::string& column() const { return column_; }

 private:
  std::string file_;
  int64_t line_;
  std::string column_;
};

// One CSV record with the line it starts on (1-based).
struct CsvRecord {
  int64_t line = 0;
  std::vector<std::string> fields;
};

// Splits RFC 4180 text into records; comment records (first field starting with '#', unquoted)
// and empty lines are dropped. `file` names the errors.
std::vector<CsvRecord> ParseCsv(std::string_view text, const std::string& file);

// Quotes a field when it holds a comma, quote or line break (or would read as a comment).
std::string CsvField(std::string_view value, bool firstField);

// A table the compiler knows: its resource name and its row schema.
struct TableKind {
  std::string_view name;       // standard resource name, e.g. "BlockInfoData"
  std::string_view className;  // e.g. "BlockInfoDataTable"
  std::span<const ColumnDesc> (*columns)();
  const std::string* encryptKey;
  // Rows of source records (header already checked) -> table file bytes.
  std::vector<uint8_t> (*compile)(const std::vector<std::pair<std::string, CsvRecord>>& rows,
                                  const std::string& table);
  // Table file bytes -> rows of cell texts, read through the game's table reader.
  std::vector<std::vector<std::string>> (*dump)(std::span<const uint8_t> bytes, const std::string& table);
};

std::span<const TableKind> AllTableKinds();
// The kind of a resource name; variants ("ShopData_X") use their standard table's kind.
const TableKind* FindTableKind(std::string_view resourceName);

// Parses one cell into a row's column; throws std::invalid_argument with the reason.
void ParseCell(const ColumnDesc& column, void* row, std::string_view text);
std::string FormatCell(const ColumnDesc& column, const void* row);

// One table's sources: the resource name and its files in concatenation order.
struct TableSource {
  std::string name;
  std::vector<std::filesystem::path> files;
};
// Finds every table source under a folder, sorted by name; throws SourceError for a CSV whose
// name is no table.
std::vector<TableSource> FindSources(const std::filesystem::path& dir);

// Compiles one table's files into table file bytes; throws SourceError.
std::vector<uint8_t> CompileSource(const TableSource& source);

// Dumps table file bytes as CSV text (header first); throws TableLoadError.
std::string DumpTable(std::span<const uint8_t> bytes, const std::string& resourceName);

}  // namespace tablesrc
