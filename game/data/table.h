#pragma once
// Data tables: the column schema every row class declares once, the generic `Table`
// container and the load error type.
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game/data/enums.h"

enum class ColumnType : uint8_t { Int, Float, Bool, String, IntArray, FloatArray };

// A string or array column: the file can tell a null value from an empty one.
template <typename T>
struct NullableCell {
  T value{};
  bool isNull = true;
};
using StringCell = NullableCell<std::string>;
using IntArrayCell = NullableCell<std::vector<int32_t>>;
using FloatArrayCell = NullableCell<std::vector<float>>;

template <ColumnType K>
struct ColumnTraits;
template <>
struct ColumnTraits<ColumnType::Int> {
  using Storage = int32_t;
  using Value = int32_t;
  static Value Get(const Storage& s) { return s; }
  static void Set(Storage& s, Value v) { s = v; }
  static bool IsNull(const Storage&) { return false; }
};
template <>
struct ColumnTraits<ColumnType::Float> {
  using Storage = float;
  using Value = float;
  static Value Get(const Storage& s) { return s; }
  static void Set(Storage& s, Value v) { s = v; }
  static bool IsNull(const Storage&) { return false; }
};
template <>
struct ColumnTraits<ColumnType::Bool> {
  using Storage = bool;
  using Value = bool;
  static Value Get(const Storage& s) { return s; }
  static void Set(Storage& s, Value v) { s = v; }
  static bool IsNull(const Storage&) { return false; }
};
template <ColumnType K, typename Cell>
struct NullableColumnTraits {
  using Storage = Cell;
  using Value = decltype(Cell::value);
  static const Value& Get(const Storage& s) { return s.value; }
  static void Set(Storage& s, Value v) {
    s.value = std::move(v);
    s.isNull = false;
  }
  static bool IsNull(const Storage& s) { return s.isNull; }
};
template <>
struct ColumnTraits<ColumnType::String> : NullableColumnTraits<ColumnType::String, StringCell> {};
template <>
struct ColumnTraits<ColumnType::IntArray> : NullableColumnTraits<ColumnType::IntArray, IntArrayCell> {};
template <>
struct ColumnTraits<ColumnType::FloatArray>
    : NullableColumnTraits<ColumnType::FloatArray, FloatArrayCell> {};

// One column of a row class: its name, its type and where a row keeps it.
struct ColumnDesc {
  std::string_view name;
  ColumnType type;
  void* (*cell)(void* row);
  const void* ConstCell(const void* row) const { return cell(const_cast<void*>(row)); }
};

// Declares the columns of a row class from a list macro of X(name, Name, Kind): a getter named
// as the column, a setter Set<Name>, the private storage and the static Schema().
#define BH_COLUMN_ACCESS_(name, Name, Kind)                                                      \
 public:                                                                                        \
  decltype(ColumnTraits<ColumnType::Kind>::Get(std::declval<const ColumnTraits<ColumnType::Kind>::Storage&>())) \
  name() const {                                                                                \
    return ColumnTraits<ColumnType::Kind>::Get(name##_);                                         \
  }                                                                                             \
  void Set##Name(ColumnTraits<ColumnType::Kind>::Value v) {                                     \
    ColumnTraits<ColumnType::Kind>::Set(name##_, std::move(v));                                 \
  }                                                                                             \
  /* true for a null text or array */                                                           \
  bool name##IsNull() const { return ColumnTraits<ColumnType::Kind>::IsNull(name##_); }         \
                                                                                                \
 private:                                                                                       \
  ColumnTraits<ColumnType::Kind>::Storage name##_{};

#define BH_COLUMN_DESC_(name, Name, Kind) \
  ColumnDesc{#name, ColumnType::Kind, [](void* r) -> void* { return &static_cast<RowType*>(r)->name##_; }},

#define BH_ROW_COLUMNS(Row, LIST)                                         \
  LIST(BH_COLUMN_ACCESS_)                                                 \
 public:                                                                  \
  using RowType = Row;                                                    \
  static std::span<const ColumnDesc> Schema() {                           \
    static const ColumnDesc columns[] = {LIST(BH_COLUMN_DESC_)};          \
    return columns;                                                       \
  }

// Marker of every row class.
struct IRow {};

// A malformed table file or table source: names the table, the row and the column.
class TableLoadError : public std::runtime_error {
 public:
  TableLoadError(std::string table, int64_t rowIndex, std::optional<int32_t> rowId, std::string column,
                 const std::string& problem);
  const std::string& table() const { return table_; }
  int64_t rowIndex() const { return rowIndex_; }  // -1 when the problem is not in a row
  std::optional<int32_t> rowId() const { return rowId_; }
  const std::string& column() const { return column_; }
  const std::string& problem() const { return problem_; }

 private:
  std::string table_;
  int64_t rowIndex_;
  std::optional<int32_t> rowId_;
  std::string column_;
  std::string problem_;
};

// Thrown by a row's Initialize for an enum column that names no member; the loader adds the
// table and row.
class ColumnValueError : public std::runtime_error {
 public:
  ColumnValueError(std::string column, const std::string& problem)
      : std::runtime_error(problem), column_(std::move(column)) {}
  const std::string& column() const { return column_; }

 private:
  std::string column_;
};

// Parses an enum-name column exactly; a null or unknown name throws ColumnValueError.
template <typename E>
E ParseEnumColumn(const StringCell& cell, std::string_view column) {
  if (cell.isNull)
    throw ColumnValueError(std::string(column),
                           "null text is no " + std::string(EnumTraits<E>::typeName) + " name");
  if (auto v = ParseEnum<E>(cell.value)) return *v;
  throw ColumnValueError(std::string(column), "\"" + cell.value + "\" names no member of " +
                                                  std::string(EnumTraits<E>::typeName));
}

// Rows keyed by an int id: the id dictionary and the rows in file order. The table owns its rows;
// row pointers stay valid for the table's life.
template <typename Row>
class Table {
 public:
  using RowType = Row;
  using Dictionary = std::unordered_map<int32_t, Row*>;

  Table() = default;
  Table(Table&&) noexcept = default;
  Table& operator=(Table&&) noexcept = default;
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;
  virtual ~Table() = default;

  const Dictionary& indexedData() const { return indexedData_; }
  void SetIndexedData(Dictionary d) { indexedData_ = std::move(d); }
  const std::vector<Row*>& dataList() const { return dataList_; }
  void SetDataList(std::vector<Row*> l) { dataList_ = std::move(l); }

  Row* Get(int32_t key) const {
    auto it = indexedData_.find(key);
    return it == indexedData_.end() ? nullptr : it->second;
  }
  Row* operator[](int32_t key) const { return Get(key); }

  auto begin() const { return dataList_.begin(); }
  auto end() const { return dataList_.end(); }
  size_t size() const { return dataList_.size(); }

  // Adds a row under a key; false (nothing added) when the key is taken.
  bool Add(int32_t key, Row row) {
    if (indexedData_.count(key)) return false;
    Row* stored = &storage_.emplace_back(std::move(row));
    indexedData_.emplace(key, stored);
    dataList_.push_back(stored);
    return true;
  }

 private:
  std::deque<Row> storage_;
  Dictionary indexedData_;
  std::vector<Row*> dataList_;
};
