#pragma once
// Data tables: the column schema every row class declares once, the generic `Table`
// container and the load error type.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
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

// The value of a text column: a view of UTF-8 bytes that its row's table keeps for its life
// (or the cell, for a text set at run time). Reads as a string_view and converts to std::string.
class TableText {
 public:
  constexpr TableText() = default;
  constexpr TableText(const char* data, size_t size) : data_(data), size_(size) {}
  std::string_view view() const { return {data_, size_}; }
  operator std::string_view() const { return view(); }
  operator std::string() const { return std::string(data_, size_); }
  std::string str() const { return std::string(data_, size_); }
  const char* data() const { return data_; }
  size_t size() const { return size_; }
  size_t length() const { return size_; }
  bool empty() const { return size_ == 0; }
  const char* begin() const { return data_; }
  const char* end() const { return data_ + size_; }
  char operator[](size_t i) const { return data_[i]; }
  size_t find(std::string_view s, size_t pos = 0) const { return view().find(s, pos); }
  size_t find(char c, size_t pos = 0) const { return view().find(c, pos); }
  std::string substr(size_t pos, size_t n = std::string::npos) const { return std::string(view().substr(pos, n)); }

  friend bool operator==(TableText a, std::string_view b) { return a.view() == b; }
  friend bool operator==(TableText a, const char* b) { return a.view() == std::string_view(b); }
  friend bool operator==(TableText a, const std::string& b) { return a.view() == std::string_view(b); }
  friend bool operator==(TableText a, TableText b) { return a.view() == b.view(); }
  friend auto operator<=>(TableText a, TableText b) { return a.view() <=> b.view(); }
  friend std::string operator+(const std::string& a, TableText b) { return a + std::string(b.view()); }
  friend std::string operator+(TableText a, const std::string& b) { return std::string(a.view()) + b; }
  friend std::string operator+(const char* a, TableText b) { return a + std::string(b.view()); }
  friend std::string operator+(TableText a, const char* b) { return std::string(a.view()) + b; }
  friend std::ostream& operator<<(std::ostream& os, TableText t) { return os << t.view(); }

 private:
  const char* data_ = "";
  size_t size_ = 0;
};

// The value of an int or float array column: a view of values its row's table keeps for its
// life (or the cell, for values set at run time). Converts to std::vector and std::span.
template <typename T>
class TableArray {
 public:
  using value_type = T;
  using iterator = const T*;
  using const_iterator = const T*;
  using size_type = size_t;
  constexpr TableArray() = default;
  constexpr TableArray(const T* data, size_t size) : data_(data), size_(size) {}
  const T* data() const { return data_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  const T& operator[](size_t i) const { return data_[i]; }
  const T& at(size_t i) const {
    if (i >= size_) throw std::out_of_range("table array index " + std::to_string(i));
    return data_[i];
  }
  const T& front() const { return data_[0]; }
  const T& back() const { return data_[size_ - 1]; }
  std::span<const T> span() const { return {data_, size_}; }
  operator std::span<const T>() const { return span(); }
  std::vector<T> vec() const { return std::vector<T>(data_, data_ + size_); }
  operator std::vector<T>() const { return vec(); }

  friend bool operator==(TableArray a, TableArray b) {
    return a.size_ == b.size_ && std::equal(a.begin(), a.end(), b.begin());
  }
  friend bool operator==(TableArray a, const std::vector<T>& b) {
    return a.size_ == b.size() && std::equal(a.begin(), a.end(), b.begin());
  }

 private:
  const T* data_ = nullptr;
  size_t size_ = 0;
};

// A text or array column's storage: a view of the table's bytes when loaded, or of the cell's
// own copy when set at run time. The file can tell a null value from an empty one.
template <typename View, typename Owned>
class ViewCell {
 public:
  View value{};
  bool isNull = true;

  ViewCell() = default;
  ViewCell(const ViewCell& o) : value(o.value), isNull(o.isNull), owned_(o.owned_), own_(o.own_) { Repoint(); }
  ViewCell(ViewCell&& o) noexcept
      : value(o.value), isNull(o.isNull), owned_(o.owned_), own_(std::move(o.own_)) {
    Repoint();
  }
  ViewCell& operator=(const ViewCell& o) {
    if (this != &o) {
      value = o.value;
      isNull = o.isNull;
      owned_ = o.owned_;
      own_ = o.own_;
      Repoint();
    }
    return *this;
  }
  ViewCell& operator=(ViewCell&& o) noexcept {
    if (this != &o) {
      value = o.value;
      isNull = o.isNull;
      owned_ = o.owned_;
      own_ = std::move(o.own_);
      Repoint();
    }
    return *this;
  }

  // A value kept by the cell itself.
  void Set(Owned v) {
    own_ = std::move(v);
    owned_ = true;
    isNull = false;
    Repoint();
  }
  // A value kept elsewhere for the cell's life (the table's buffer).
  void SetView(View v) {
    Disown();
    value = v;
    isNull = false;
  }
  void SetNull() {
    Disown();
    value = View();
    isNull = true;
  }

 private:
  void Repoint() {
    if (owned_) value = View(own_.data(), own_.size());
  }
  // Drops the cell's own copy; a cell that views its table's bytes has none to drop.
  void Disown() {
    if (!owned_) return;
    own_ = Owned();
    owned_ = false;
  }
  bool owned_ = false;
  Owned own_;
};

using StringCell = ViewCell<TableText, std::string>;
using IntArrayCell = ViewCell<TableArray<int32_t>, std::vector<int32_t>>;
using FloatArrayCell = ViewCell<TableArray<float>, std::vector<float>>;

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
template <ColumnType K, typename Cell, typename Owned>
struct NullableColumnTraits {
  using Storage = Cell;
  using Value = Owned;
  static auto Get(const Storage& s) { return s.value; }
  static void Set(Storage& s, Value v) { s.Set(std::move(v)); }
  static bool IsNull(const Storage& s) { return s.isNull; }
};
template <>
struct ColumnTraits<ColumnType::String> : NullableColumnTraits<ColumnType::String, StringCell, std::string> {};
template <>
struct ColumnTraits<ColumnType::IntArray>
    : NullableColumnTraits<ColumnType::IntArray, IntArrayCell, std::vector<int32_t>> {};
template <>
struct ColumnTraits<ColumnType::FloatArray>
    : NullableColumnTraits<ColumnType::FloatArray, FloatArrayCell, std::vector<float>> {};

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
  if (auto v = ParseEnum<E>(cell.value.view())) return *v;
  throw ColumnValueError(std::string(column), "\"" + cell.value.str() + "\" names no member of " +
                                                  std::string(EnumTraits<E>::typeName));
}

// The id dictionary of a table: int keys to rows, open addressing in one block that is sized
// once for the rows a table file announces.
template <typename Row>
class IdIndex {
  struct Slot {
    int32_t key;
    Row* row;  // null: free
  };

 public:
  using value_type = std::pair<const int32_t, Row*>;
  class const_iterator {
   public:
    const_iterator(const Slot* at, const Slot* end) : at_(at), end_(end) { Settle(); }
    value_type operator*() const { return {at_->key, at_->row}; }
    const_iterator& operator++() {
      ++at_;
      Settle();
      return *this;
    }
    bool operator==(const const_iterator& o) const { return at_ == o.at_; }

   private:
    void Settle() {
      while (at_ != end_ && !at_->row) ++at_;
    }
    const Slot* at_;
    const Slot* end_;
  };

  bool empty() const { return size_ == 0; }
  size_t size() const { return size_; }
  const_iterator begin() const { return {slots_.data(), slots_.data() + slots_.size()}; }
  const_iterator end() const { return {slots_.data() + slots_.size(), slots_.data() + slots_.size()}; }
  size_t count(int32_t key) const { return Find(key) ? 1 : 0; }

  // Room for n keys without growing.
  void reserve(size_t n) {
    size_t want = 8;
    while (want < 2 * n) want *= 2;
    if (want > slots_.size()) Rehash(want);
  }
  // The row under a key, or null.
  Row* Find(int32_t key) const {
    if (slots_.empty()) return nullptr;
    for (size_t i = Home(key);; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (!s.row) return nullptr;
      if (s.key == key) return s.row;
    }
  }
  // Adds a row under a key; false (nothing added) when the key is taken.
  bool Insert(int32_t key, Row* row) {
    Row** slot = Claim(key);
    if (slot) *slot = row;
    return slot != nullptr;
  }
  // The free slot for a new key, which the caller must set to a non-null row before any other
  // change to the index; null (nothing claimed) when the key is taken.
  Row** Claim(int32_t key) {
    if (2 * (size_ + 1) > slots_.size()) Rehash(slots_.empty() ? 8 : 2 * slots_.size());
    for (size_t i = Home(key);; i = (i + 1) & mask_) {
      Slot& s = slots_[i];
      if (!s.row) {
        s.key = key;
        ++size_;
        return &s.row;
      }
      if (s.key == key) return nullptr;
    }
  }
  // Gives back a claimed slot that was never set.
  void Unclaim(Row** slot) {
    *slot = nullptr;
    --size_;
  }

 private:
  size_t Home(int32_t key) const {
    return static_cast<size_t>((static_cast<uint32_t>(key) * 2654435769u) >> shift_) & mask_;
  }
  void Rehash(size_t capacity) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(capacity, Slot{0, nullptr});
    mask_ = capacity - 1;
    shift_ = 32 - std::countr_zero(capacity);
    size_ = 0;
    for (const Slot& s : old)
      if (s.row) Insert(s.key, s.row);
  }

  std::vector<Slot> slots_;
  size_t mask_ = 0;
  int shift_ = 32;
  size_t size_ = 0;
};

// Rows keyed by an int id: the id dictionary and the rows in file order. The table owns its rows
// and the bytes their texts and arrays are views of; row pointers stay valid for the table's life.
template <typename Row>
class Table {
 public:
  using RowType = Row;
  using Dictionary = IdIndex<Row>;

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

  Row* Get(int32_t key) const { return indexedData_.Find(key); }
  Row* operator[](int32_t key) const { return Get(key); }

  auto begin() const { return dataList_.begin(); }
  auto end() const { return dataList_.end(); }
  size_t size() const { return dataList_.size(); }

  // Room for n rows in one block, so adding them allocates nothing per row.
  void Reserve(size_t n) {
    if (rows_.empty() && extra_.empty()) rows_.reserve(n);
    indexedData_.reserve(n);
    dataList_.reserve(n);
  }

  // Adds a row under a key; false (nothing added) when the key is taken.
  bool Add(int32_t key, Row row) { return Emplace(key, std::move(row)) != nullptr; }
  // Adds a default row under a key and returns it; null (nothing added) when the key is taken.
  Row* AddDefault(int32_t key) { return Emplace(key); }

  // The bytes the rows' texts and arrays are views of, kept for the table's life.
  void KeepBytes(std::vector<uint8_t> bytes) { bytes_ = std::move(bytes); }
  const std::vector<uint8_t>& keptBytes() const { return bytes_; }
  // Room for n 4-byte array values that rows may view, aligned for them; the pointer stays valid
  // for the table's life.
  std::byte* KeepWords(size_t n) {
    words_ = std::make_unique_for_overwrite<std::byte[]>(4 * n);
    return words_.get();
  }

 private:
  template <typename... Args>
  Row* Emplace(int32_t key, Args&&... row) {
    Row** slot = indexedData_.Claim(key);  // one probe finds a taken key and the new key's slot
    if (!slot) return nullptr;
    Row* stored = nullptr;
    try {
      dataList_.push_back(nullptr);
      try {
        // Rows reserved in one block stay in place; rows beyond it go where none move.
        stored = rows_.size() < rows_.capacity() ? &rows_.emplace_back(std::forward<Args>(row)...)
                                                 : &extra_.emplace_back(std::forward<Args>(row)...);
      } catch (...) {
        dataList_.pop_back();
        throw;
      }
    } catch (...) {
      indexedData_.Unclaim(slot);
      throw;
    }
    dataList_.back() = stored;
    *slot = stored;
    return stored;
  }

  std::vector<Row> rows_;
  std::deque<Row> extra_;
  Dictionary indexedData_;
  std::vector<Row*> dataList_;
  std::vector<uint8_t> bytes_;
  std::unique_ptr<std::byte[]> words_;
};
