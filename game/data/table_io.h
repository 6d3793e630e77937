#pragma once
// The table file format: little-endian records of int32 row count, then per row an int32 key
// and a row record (size, last column index, column offsets, values). Reading checks every
// count, length and offset against the record and the file.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/table.h"

namespace tableio {

// Reads the rows of a table file. `reserve` learns the row count first; `newRow` adds a default
// row for the key and returns its storage; `words` gives room for n 4-byte array values, kept as
// long as the rows. Texts are views of `bytes`, which must outlive the rows. `table` names the
// table in the errors. Throws TableLoadError.
struct RowSink {
  void (*reserve)(void* ctx, size_t count);
  void* (*newRow)(void* ctx, int32_t key, int64_t index);
  std::byte* (*words)(void* ctx, size_t n);
  void* ctx;
};
void ReadRecords(std::span<const uint8_t> bytes, std::span<const ColumnDesc> columns,
                 const std::string& table, RowSink sink);

// Serializes rows: every column, L = last column, non-zero offsets, -1 for null texts/arrays.
void WriteHeader(std::vector<uint8_t>& out, int32_t rowCount);
void WriteRecord(std::vector<uint8_t>& out, int32_t key, std::span<const ColumnDesc> columns,
                 const void* row);

// XOR with the UTF-8 bytes of the key: byte i ^= K[i & (k - 1)]. An empty key changes nothing.
void MixBytes(std::vector<uint8_t>& bytes, std::string_view key);

// Reads a table file, keeping its bytes for the rows' texts.
template <typename Row>
Table<Row> ReadTable(std::vector<uint8_t>&& bytes, const std::string& table) {
  Table<Row> result;
  result.KeepBytes(std::move(bytes));
  struct Ctx {
    Table<Row>* t;
    const std::string* name;
  } ctx{&result, &table};
  RowSink sink{[](void* c, size_t count) { static_cast<Ctx*>(c)->t->Reserve(count); },
               [](void* c, int32_t key, int64_t index) -> void* {
                 auto* x = static_cast<Ctx*>(c);
                 Row* row = x->t->AddDefault(key);
                 if (!row) throw TableLoadError(*x->name, index, key, "id", "repeated id");
                 return row;
               },
               [](void* c, size_t n) { return static_cast<Ctx*>(c)->t->KeepWords(n); }, &ctx};
  ReadRecords(result.keptBytes(), Row::Schema(), table, sink);
  return result;
}
// Reads a table file from bytes the caller keeps: the table takes a copy.
template <typename Row>
Table<Row> ReadTable(std::span<const uint8_t> bytes, const std::string& table) {
  return ReadTable<Row>(std::vector<uint8_t>(bytes.begin(), bytes.end()), table);
}

template <typename Row>
std::vector<uint8_t> WriteTable(std::span<const Row> rows) {
  std::vector<uint8_t> out;
  WriteHeader(out, static_cast<int32_t>(rows.size()));
  for (const Row& r : rows) WriteRecord(out, r.id(), Row::Schema(), &r);
  return out;
}
template <typename Row>
std::vector<uint8_t> WriteTable(const std::vector<Row>& rows) {
  return WriteTable(std::span<const Row>(rows));
}

}  // namespace tableio
