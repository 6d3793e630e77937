#pragma once
// Commander and equipment skill definitions (editor-authored data assets). Only what the asset
// registry reads is declared here; the commander system completes these classes.
#include <cstdint>

#include "engine/data_asset.h"

namespace CommanderSystem {

class CommanderData : public engine::DataAsset {
 public:
  int32_t id = 0;
};

class Equipment : public engine::DataAsset {
 public:
  int32_t id = 0;
};

}  // namespace CommanderSystem
