#include "game/battle/tile_manager.h"

TileBase* TileManager::SelectTile(engine::Vector2 /*position*/, bool /*canBeNull*/) { return nullptr; }
