// Table files: any bytes load as a table or throw the loader's error naming table, row and column.
#include <cstdint>
#include <span>

#include "game/data/rows.h"
#include "game/data/table_io.h"

namespace {

template <class Row>
void Read(std::span<const uint8_t> bytes, const char* name) {
  try {
    Table<Row> t = tableio::ReadTable<Row>(bytes, name);
    std::vector<Row> rows;
    for (const Row* row : t) rows.push_back(*row);
    (void)tableio::WriteTable(rows);
  } catch (const TableLoadError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::span<const uint8_t> bytes(data + 1, size - 1);
  switch (data[0] % 5) {
    case 0: Read<BlockInfoDataRow>(bytes, "BlockInfoData"); break;
    case 1: Read<StageDataRow>(bytes, "StageData"); break;
    case 2: Read<WaveDataRow>(bytes, "WaveData"); break;
    case 3: Read<ShopDataRow>(bytes, "ShopData"); break;
    default: Read<CommanderDataRow>(bytes, "CommanderData"); break;
  }
  return 0;
}
