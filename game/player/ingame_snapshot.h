#pragma once
// The battle snapshot and the running battle: filling the record from the battle's managers, and
// the check a stored snapshot (outside input: a cloud copy can replace the save) passes before a
// battle is rebuilt from it.
#include <optional>
#include <string>

#include "game/player/ingame_records.h"

class IngameSnapshot {
 public:
  // Board size the snapshot's tile list follows.
  static constexpr int32_t board_width = 5;
  static constexpr int32_t board_height = 9;
  static constexpr size_t max_dead_blocks = 256;
  static constexpr size_t max_enemy_deck = 16;
  static constexpr size_t max_artifacts = 512;
  static constexpr size_t max_trader_offer = 16;
  static constexpr size_t deck_slots = 4;
  static constexpr int32_t max_bless_count = 1000;
  static constexpr int32_t max_endless_wave = 100000;

  // Fills the snapshot from the running battle. Lists are rebuilt; an existing tile list keeps its
  // entries and takes the board's types; a battle without a stage keeps the record's stage id.
  static void Fill(UserIngameData& data);

  // A copy fit to rebuild the running battle from, or none (with the reason) when the snapshot
  // names another battle, a tile off the board, an unknown block or artifact id, a block level
  // below 1, a castle without life, a wave outside its table or lists longer than their tables
  // allow. Counters are held to their ranges; dead entries that cannot be revived are dropped.
  static std::optional<UserIngameData> Check(const UserIngameData& data, std::string* problem);
};
