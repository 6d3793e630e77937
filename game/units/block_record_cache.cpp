/*
 * Creates fallback block records on demand and hands out the same object for an id afterwards.
 */
#include "game/units/block_record_cache.h"

#include "game/data/data_manager.h"

UserBlockData* BlockRecordCache::Get(int32_t id) {
  auto it = records_.find(id);
  if (it != records_.end()) return it->second.get();
  const BlockInfoDataTable* table = DataManager::blockInfoData();
  if (!table || !table->Get(id)) return nullptr;
  auto record = std::make_unique<UserBlockData>();
  record->id = id;
  record->level = 1;
  // The map owns the record; its address survives later insertions.
  UserBlockData* raw = record.get();
  records_.emplace(id, std::move(record));
  return raw;
}
