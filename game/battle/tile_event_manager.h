#pragma once
// Tile events: each time a tile of land is bought, one row of the tile-event table is drawn; its
// artifact, when the artifact table has it, is offered by the battle screen.
#include <cstdint>
#include <map>
#include <vector>

#include "game/data/enums.h"
#include "game/framework/scene_singleton.h"

class TileEventDataRow;

class TileEventManager : public SceneSingleton<TileEventManager> {
 public:
  static constexpr int32_t first_event_id = 1;
  static constexpr int32_t gold_box_event_id = 14;

  // A weighted draw among the rows whose condition holds; row 1 while the first tutorial battle
  // is due; none (with a log line) when no row takes part.
  const TileEventDataRow* SelectTileEvent();
  // Event stage 1: the gold box (row 14) with chance 1 / the closed tiles left, else row 1.
  const TileEventDataRow* SelectTileEventGoldBox();
  // Adds the weight to the modifier of that id (created at that weight).
  void SetTileEventProbModifier(int32_t tileEventId, float weight);
  float GetTileEventProbModifier(int32_t tileEventId) const;
  static bool CheckTileEventCondition(TileEventConditionType type, int32_t value);

  std::vector<const TileEventDataRow*> cachedTileEventList;

 private:
  std::map<int32_t, float> _tileEventProbModifier;
};
