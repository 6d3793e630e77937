#pragma once
// A reward's flight to its counter on the lobby: where the fragments land, their icon and number,
// and what each does when it lands. The lobby queues a battle's grants when it comes home and flies
// a reward given on the spot at once; both take their flights from this one table.
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/sprite.h"
#include "game/data/enums.h"

namespace engine {
class Transform;
}
class ItemResourceFrag;

namespace rewardflight {

struct Flight {
  engine::Transform* target = nullptr;  // null: the counter is not on the screen
  engine::Sprite icon;
  int32_t count = 0;
  std::function<void(ItemResourceFrag*)> arrival;
};

enum class From {
  // A battle's grants on coming home: coins, gems, chest tickets, loot score, quest score, honour,
  // iron, and season tokens while the season runs. A coin or gem flight needs its own counter.
  Home,
  // A reward given on the spot (mail, quests, daily gifts): coins, gems, chest tickets and chests.
  // A coin or gem flight without its own counter lands on the bar.
  Spot,
};

// The flight of `value` of this kind (`itemId`: a ticket's number); none for a kind that does not
// fly from there.
std::optional<Flight> Of(From from, RewardType type, int32_t value, int32_t itemId);

}  // namespace rewardflight
