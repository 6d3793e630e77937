#pragma once
// Where a sprite key's picture lies among the resources: the window loads it from there and the
// content check looks for it there.
#include <string>

#include "engine/resources.h"

namespace engine {

// "sprites/<key>.png"; empty for an unsafe key.
inline std::string SpritePicturePath(const std::string& key) {
  const std::string rel = Resources::Normalize(key);
  return rel.empty() ? std::string() : "sprites/" + rel + ".png";
}

}  // namespace engine
