#pragma once
// The battle snapshot and the running battle: filling the record from the battle's managers, and
// the check a stored snapshot (outside input: a cloud copy can replace the save) passes before a
// battle is rebuilt from it.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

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
  // The top rows, where enemies enter and gather: nothing puts a player block there.
  static constexpr int32_t enemy_rows = 2;
  // The collection block the battle's start offer lends to a player who may not own it.
  static constexpr int32_t lent_farmer_id = 7;
  // The mine (a kind outside the collection) and the collection block that lays it.
  static constexpr int32_t mine_id = 1001;
  static constexpr int32_t mine_layer_id = 28;
  // How far the battle's bonuses can raise a block's HP above its table value at its level.
  static constexpr double hp_bonus_ceiling = 1024.0;

  // Fills the snapshot from the running battle. Lists are rebuilt; an existing tile list keeps its
  // entries and takes the board's types; a battle without a stage keeps the record's stage id.
  static void Fill(UserIngameData& data);

  // A copy fit to rebuild the running battle from, or none (with the reason) when the snapshot
  // names another battle or a stage not unlocked, a tile off the board, an unknown block or
  // artifact id, a player block the profile cannot field or on the enemy rows, a block level below
  // 1, HP below 0 or beyond any the block can have, silver beyond its cap, a castle without life,
  // a wave outside its table or lists longer than their tables allow. Counters are held to their ranges; dead entries that cannot be revived are dropped.
  static std::optional<UserIngameData> Check(const UserIngameData& data, std::string* problem);
  // Check without a running battle, run on a snapshot read at start or by the lobby: the same
  // limits (the stage's waves, the silver cap), all but the match with the battle being started,
  // so a snapshot kept here is one the battle resumes.
  static std::optional<UserIngameData> CheckStored(const UserIngameData& data, std::string* problem);

  // The stored snapshot (outside input) as it is read: only the keys the record has, numbers only,
  // every list cut to what the board and the deck can hold and every entry that is not of its
  // list's kind dropped, with one summary line per list. None, with the reason, when the stored
  // value is not a record or a list is longer than the check allows. changed (when given) says
  // whether anything was left out.
  static std::optional<nlohmann::json> Readable(const nlohmann::json& stored, std::string* problem,
                                                bool* changed = nullptr);

 private:
  static std::optional<UserIngameData> CheckWith(const UserIngameData& data, std::string* problem, bool inBattle);
};
