#pragma once
// The content check of the sprite pictures: every picture the sprite manifest names (each key, or
// each sprite cut from a keyed texture) has its PNG among the resources, where the window finds it.
#include <string>
#include <vector>

namespace PictureCheck {

constexpr const char* kSpriteManifest = "assets/sprites";

// One line per problem, sorted: "no picture for <key>" for each key without its PNG, or one line
// naming the manifest when it does not read. Empty when every key has its picture.
std::vector<std::string> Problems(const std::string& manifestPath = kSpriteManifest);

// Every picture key the manifest names, or none when it does not read (`why` says so).
std::vector<std::string> ManifestKeys(const std::string& manifestPath, std::string* why);

}  // namespace PictureCheck
