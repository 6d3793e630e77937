/*
 * Flattens the manifest's textures array into a list of keys, then looks up each key's picture
 * path among the resources. A failed read travels through why, and Problems then returns that one
 * line without testing a key.
 */
#include "game/framework/picture_check.h"

#include <algorithm>

#include "engine/outside_json.h"
#include "engine/resources.h"
#include "engine/sprite_picture.h"

namespace PictureCheck {

std::vector<std::string> ManifestKeys(const std::string& manifestPath, std::string* why) {
  auto text = engine::Resources::LoadText(manifestPath);
  if (!text) {
    if (why) *why = manifestPath + ": missing";
    return {};
  }
  std::string parse;
  auto doc = engine::ParseOutsideJson(*text, &parse);
  if (!doc || !doc->is_object() || !doc->contains("textures") || !(*doc)["textures"].is_array()) {
    if (why) *why = manifestPath + ": unreadable" + (parse.empty() ? std::string() : ": " + parse);
    return {};
  }
  std::vector<std::string> keys;
  for (const auto& t : (*doc)["textures"]) {
    // An entry is a string, an object with a sprites array, or an object with a string key. The
    // array is tested first, so {"key": "a", "sprites": ["b", "c"]} adds b and c but not a.
    if (t.is_string()) {
      keys.push_back(t.get<std::string>());
    } else if (t.is_object() && t.contains("sprites") && t["sprites"].is_array()) {
      for (const auto& n : t["sprites"])
        if (n.is_string()) keys.push_back(n.get<std::string>());
    } else if (t.is_object() && t.contains("key") && t["key"].is_string()) {
      keys.push_back(t["key"].get<std::string>());
    }
  }
  return keys;
}

std::vector<std::string> Problems(const std::string& manifestPath) {
  std::string why;
  const std::vector<std::string> keys = ManifestKeys(manifestPath, &why);
  // The reason, not the empty list, marks failure: a readable manifest with an empty textures
  // array also gives no keys.
  if (!why.empty()) return {why};
  std::vector<std::string> out;
  for (const std::string& key : keys) {
    const std::string path = engine::SpritePicturePath(key);
    if (path.empty()) {
      out.push_back("unsafe sprite key " + key);
    } else if (!engine::Resources::Exists(path)) {
      out.push_back("no picture for " + key);
    }
  }
  // unique drops only adjacent equals, so the sort must come first; a key listed twice is then
  // reported once.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace PictureCheck
