#pragma once
// Block records kept by the battle for blocks that are not the player's own (the enemy side's kind
// data, the roster's fallback records): one per block-table id, made at level 1 on first use.
#include <cstdint>
#include <map>
#include <memory>

#include "game/player/user_entities.h"

class BlockRecordCache {
 public:
  // The record of a block-table id; none for an id the table does not hold.
  UserBlockData* Get(int32_t id);
  const std::map<int32_t, std::unique_ptr<UserBlockData>>& records() const { return records_; }

 private:
  std::map<int32_t, std::unique_ptr<UserBlockData>> records_;
};
