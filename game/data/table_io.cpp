/*
 * Turns table rows into little-endian bytes and back, driven by column descriptors instead of row
 * types. ReadRecords walks the bytes once, front to back, and stores cells into rows that the
 * caller's sink hands out; bad input leaves as a TableLoadError naming the row and column where
 * they are known. WriteHeader has to run before the WriteRecord calls, with a count equal to their
 * number, because the reader rejects a short file as well as trailing bytes. MixBytes is a
 * separate step over finished bytes, which neither the reader nor the writer applies.
 */
#include "game/data/table_io.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// A negative index stands for a problem with the file as a whole and gives an empty string, which
// the TableLoadError constructor then leaves out. Index 3 with id 12 gives "row 3 (id 12)".
std::string DescribeRow(int64_t index, std::optional<int32_t> id) {
  if (index < 0) return "";
  std::string s = "row " + std::to_string(index);
  if (id) s += " (id " + std::to_string(*id) + ")";
  return s;
}

// Bounds-checked little-endian reads over one span.
class Cursor {
 public:
  Cursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  // Subtracts pos from the size instead of adding n to pos, so a huge n cannot overflow. With 10
  // bytes, pos 8 and n 2 fit, n 3 does not, and pos 10 with n 0 does.
  bool Has(int64_t pos, int64_t n) const {
    return pos >= 0 && n >= 0 && pos <= static_cast<int64_t>(bytes_.size()) &&
           n <= static_cast<int64_t>(bytes_.size()) - pos;
  }
  // Does no range check: the caller must have passed Has or need for these four bytes first.
  // Building the value byte by byte works at unaligned positions and on hosts of either byte
  // order.
  int32_t I32(int64_t pos) const {
    uint32_t v = static_cast<uint32_t>(bytes_[pos]) | (static_cast<uint32_t>(bytes_[pos + 1]) << 8) |
                 (static_cast<uint32_t>(bytes_[pos + 2]) << 16) |
                 (static_cast<uint32_t>(bytes_[pos + 3]) << 24);
    return static_cast<int32_t>(v);
  }
  float F32(int64_t pos) const {
    uint32_t v = static_cast<uint32_t>(I32(pos));
    float f;
    // Copies the bit pattern, since reading an integer through a float pointer would break the
    // aliasing rules.
    std::memcpy(&f, &v, 4);
    return f;
  }
  uint8_t U8(int64_t pos) const { return bytes_[pos]; }
  const uint8_t* At(int64_t pos) const { return bytes_.data() + pos; }

 private:
  std::span<const uint8_t> bytes_;
};

void PutI32(std::vector<uint8_t>& out, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  out.push_back(static_cast<uint8_t>(u));
  out.push_back(static_cast<uint8_t>(u >> 8));
  out.push_back(static_cast<uint8_t>(u >> 16));
  out.push_back(static_cast<uint8_t>(u >> 24));
}
void PutF32(std::vector<uint8_t>& out, float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  PutI32(out, static_cast<int32_t>(u));
}
// Overwrites four bytes that must already exist in out; WriteRecord uses it to fill in sizes and
// offsets it wrote as zero.
void SetI32(std::vector<uint8_t>& out, size_t pos, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out[pos + i] = static_cast<uint8_t>(u >> (8 * i));
}

// Throws before a large size could wrap to a negative number, which the reader would take for null
// or for damage.
int32_t CheckedCount(size_t n, const char* what) {
  if (n > static_cast<size_t>(INT32_MAX)) throw std::length_error(std::string(what) + " too large for a table file");
  return static_cast<int32_t>(n);
}

}  // namespace

// The message is built while the base class is initialized, before the members, so table and
// column are still intact there and may be moved from afterwards. The parts join as "table T, row
// 3 (id 12), column c: problem".
TableLoadError::TableLoadError(std::string table, int64_t rowIndex, std::optional<int32_t> rowId,
                               std::string column, const std::string& problem)
    : std::runtime_error([&] {
        std::string m = "table " + table;
        std::string r = DescribeRow(rowIndex, rowId);
        if (!r.empty()) m += ", " + r;
        if (!column.empty()) m += ", column " + column;
        return m + ": " + problem;
      }()),
      table_(std::move(table)),
      rowIndex_(rowIndex),
      rowId_(rowId),
      column_(std::move(column)),
      problem_(problem) {}

namespace tableio {

// A throw can leave earlier rows in the sink and the current one half filled. ReadTable copes
// because its table is a local that dies with the exception.
void ReadRecords(std::span<const uint8_t> bytes, std::span<const ColumnDesc> columns,
                 const std::string& table, RowSink sink) {
  Cursor c(bytes);
  const int64_t fileSize = static_cast<int64_t>(bytes.size());
  if (!c.Has(0, 4)) throw TableLoadError(table, -1, std::nullopt, "", "file ends before the row count");
  const int32_t count = c.I32(0);
  if (count == -1) throw TableLoadError(table, -1, std::nullopt, "", "row count -1 (no table)");
  if (count < 0) throw TableLoadError(table, -1, std::nullopt, "", "negative row count " + std::to_string(count));
  // Every entry takes at least a key and a record size.
  if (static_cast<int64_t>(count) * 8 > fileSize - 4)
    throw TableLoadError(table, -1, std::nullopt, "",
                         "row count " + std::to_string(count) + " exceeds the file size " + std::to_string(fileSize));
  // The count is bounded by the file size at this point, so a damaged header cannot ask for a
  // giant reservation: 100 bytes allow at most 96 / 8 = 12 rows.
  sink.reserve(sink.ctx, static_cast<size_t>(count));

  // Where each column lives in a row, taken from the first row: the same for every row.
  std::vector<std::ptrdiff_t> cellOffsets;
  std::byte* words = nullptr;  // the table's array values, sized once on the first array
  size_t wordsUsed = 0;
  const bool idColumn = !columns.empty() && columns[0].type == ColumnType::Int;

  int64_t pos = 4;
  for (int64_t index = 0; index < count; ++index) {
    if (!c.Has(pos, 4)) throw TableLoadError(table, index, std::nullopt, "", "file ends before the row key");
    const int32_t key = c.I32(pos);
    // Offsets and the record size count from R, the size field itself, not from the key in front
    // of it.
    const int64_t R = pos + 4;
    auto fail = [&](std::string_view column, const std::string& problem) -> TableLoadError {
      return TableLoadError(table, index, key, std::string(column), problem);
    };
    if (!c.Has(R, 4)) throw fail("", "file ends before the record size");
    const int32_t size = c.I32(R);
    if (size == -1) throw fail("", "record size -1 (no row)");
    if (size < 8) throw fail("", "record size " + std::to_string(size) + " is too small");
    if (!c.Has(R, size)) throw fail("", "record of " + std::to_string(size) + " bytes runs past the end of the file");
    const int32_t last = c.I32(R + 4);
    // A last index of -1 is valid and means a record without columns, with headerEnd at 8.
    if (last < -1) throw fail("", "last column index " + std::to_string(last) + " is negative");
    // Widened to 64 bits so that a last index of INT32_MAX cannot overflow. For last = 2 the
    // header takes 8 + 4 * 3 = 20 bytes.
    const int64_t headerEnd = 8 + 4 * (static_cast<int64_t>(last) + 1);
    if (headerEnd > size)
      throw fail("", "column offsets for last column " + std::to_string(last) + " run past the record size " +
                         std::to_string(size));

    auto* row = static_cast<char*>(sink.newRow(sink.ctx, key, index));
    if (cellOffsets.empty()) {
      cellOffsets.reserve(columns.size());
      for (const ColumnDesc& col : columns) cellOffsets.push_back(static_cast<char*>(col.cell(row)) - row);
    }
    const int64_t end = R + size;
    // A record with fewer columns than the schema leaves the remaining cells as newRow made them,
    // and surplus columns are ignored. With last = 2 and five schema columns, three are read.
    const size_t present = std::min(columns.size(), static_cast<size_t>(static_cast<int64_t>(last) + 1));
    for (size_t i = 0; i < present; ++i) {
      const int32_t off = c.I32(R + 8 + 4 * static_cast<int64_t>(i));
      // Zero marks an absent value, so the cell keeps what newRow put there. It cannot clash with
      // a real offset, because values start at headerEnd, which is at least 8.
      if (off == 0) continue;
      const ColumnDesc& col = columns[i];
      if (off < headerEnd || off >= size)
        throw fail(col.name, "offset " + std::to_string(off) + " lies outside the record's values");
      const int64_t at = R + off;
      // Checks against the record end, which the earlier Has call has already placed inside the
      // file.
      auto need = [&](int64_t p, int64_t n, const char* what) {
        if (n < 0 || p + n > end) throw fail(col.name, std::string(what) + " runs past the record end");
      };
      void* cell = row + cellOffsets[i];
      switch (col.type) {
        case ColumnType::Int:
          need(at, 4, "int value");
          *static_cast<int32_t*>(cell) = c.I32(at);
          break;
        case ColumnType::Float:
          need(at, 4, "float value");
          *static_cast<float*>(cell) = c.F32(at);
          break;
        case ColumnType::Bool:
          need(at, 1, "bool value");
          *static_cast<bool*>(cell) = c.U8(at) != 0;
          break;
        case ColumnType::String: {
          need(at, 4, "string length");
          const int32_t n = c.I32(at);
          auto* s = static_cast<StringCell*>(cell);
          // Length -1 is null, which stays distinct from length 0, an empty text.
          if (n == -1) {
            s->SetNull();
            break;
          }
          if (n < 0) throw fail(col.name, "negative string length " + std::to_string(n));
          need(at + 4, n, "string");
          s->SetView(TableText(reinterpret_cast<const char*>(c.At(at + 4)), static_cast<size_t>(n)));
          break;
        }
        case ColumnType::IntArray:
        case ColumnType::FloatArray: {
          need(at, 4, "array count");
          const int32_t n = c.I32(at);
          if (n < -1) throw fail(col.name, "negative array count " + std::to_string(n));
          if (n >= 0) need(at + 4, 4 * static_cast<int64_t>(n), "array");
          std::byte* values = nullptr;
          if (n > 0) {
            // The values fit: every one takes 4 bytes of the file.
            if (!words) words = sink.words(sink.ctx, bytes.size() / 4);
            values = words + 4 * wordsUsed;
            wordsUsed += static_cast<size_t>(n);
            // On a little-endian host the file bytes already have the native layout and are copied
            // in one go; otherwise each value is decoded by I32.
            if constexpr (std::endian::native == std::endian::little) {
              std::memcpy(values, c.At(at + 4), 4 * static_cast<size_t>(n));
            } else {
              for (int32_t k = 0; k < n; ++k) {
                const int32_t v = c.I32(at + 4 + 4 * static_cast<int64_t>(k));
                std::memcpy(values + 4 * k, &v, 4);
              }
            }
          }
          // Null and empty arrays both get length 0 here; the -1 test below tells them apart.
          const size_t len = n > 0 ? static_cast<size_t>(n) : 0;
          if (col.type == ColumnType::IntArray) {
            auto* a = static_cast<IntArrayCell*>(cell);
            if (n == -1) a->SetNull();
            else a->SetView(TableArray<int32_t>(reinterpret_cast<const int32_t*>(values), len));
          } else {
            auto* a = static_cast<FloatArrayCell*>(cell);
            if (n == -1) a->SetNull();
            else a->SetView(TableArray<float>(reinterpret_cast<const float*>(values), len));
          }
          break;
        }
      }
    }
    // Compares the stored cell, not the file bytes, so if the record omits the id column the value
    // left by newRow is what must equal the key.
    if (idColumn) {
      const int32_t id = *reinterpret_cast<const int32_t*>(row + cellOffsets[0]);
      if (id != key) throw fail(columns[0].name, "id " + std::to_string(id) + " differs from the row key");
    }
    // Steps by the declared size, not by the bytes consumed, so values may lie in any order or
    // with gaps inside a record.
    pos = R + size;
  }
  if (pos != fileSize)
    throw TableLoadError(table, -1, std::nullopt, "",
                         std::to_string(fileSize - pos) + " bytes after the last row");
}

void WriteHeader(std::vector<uint8_t>& out, int32_t rowCount) { PutI32(out, rowCount); }

// Appends key, size, last index, offset list and values, in that order. For an Int and a Bool
// column the header takes 16 bytes, the offsets are 16 and 20, and the size is 21.
void WriteRecord(std::vector<uint8_t>& out, int32_t key, std::span<const ColumnDesc> columns, const void* row) {
  PutI32(out, key);
  const size_t R = out.size();
  const int32_t last = CheckedCount(columns.size(), "column count") - 1;
  PutI32(out, 0);  // size, patched below
  PutI32(out, last);
  const size_t offsets = out.size();
  // Reserves the offset slots first, so the values can be appended behind them and each slot
  // filled once its position is known.
  for (size_t i = 0; i < columns.size(); ++i) PutI32(out, 0);
  for (size_t i = 0; i < columns.size(); ++i) {
    SetI32(out, offsets + 4 * i, CheckedCount(out.size() - R, "record"));
    const void* cell = columns[i].ConstCell(row);
    switch (columns[i].type) {
      case ColumnType::Int:
        PutI32(out, *static_cast<const int32_t*>(cell));
        break;
      case ColumnType::Float:
        PutF32(out, *static_cast<const float*>(cell));
        break;
      case ColumnType::Bool:
        out.push_back(*static_cast<const bool*>(cell) ? 1 : 0);
        break;
      case ColumnType::String: {
        auto* s = static_cast<const StringCell*>(cell);
        if (s->isNull) {
          PutI32(out, -1);
        } else {
          PutI32(out, CheckedCount(s->value.size(), "string"));
          out.insert(out.end(), s->value.begin(), s->value.end());
        }
        break;
      }
      case ColumnType::IntArray: {
        auto* a = static_cast<const IntArrayCell*>(cell);
        if (a->isNull) {
          PutI32(out, -1);
        } else {
          PutI32(out, CheckedCount(a->value.size(), "array"));
          for (int32_t v : a->value) PutI32(out, v);
        }
        break;
      }
      case ColumnType::FloatArray: {
        auto* a = static_cast<const FloatArrayCell*>(cell);
        if (a->isNull) {
          PutI32(out, -1);
        } else {
          PutI32(out, CheckedCount(a->value.size(), "array"));
          for (float v : a->value) PutF32(out, v);
        }
        break;
      }
    }
  }
  // The size includes its own four bytes but not the key, matching how the reader steps from R to
  // the next row.
  SetI32(out, R, CheckedCount(out.size() - R, "record"));
}

// XOR is its own inverse, so a second call with the same key restores the bytes. The mask keeps
// the index at or below k - 1, inside the key.
void MixBytes(std::vector<uint8_t>& bytes, std::string_view key) {
  if (key.empty()) return;
  const size_t k = key.size();
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<uint8_t>(bytes[i] ^ static_cast<uint8_t>(key[i & (k - 1)]));
}

}  // namespace tableio
