/*
 * Keeps template builders in one process-wide map and runs them on request. Paths go through
 * Resources::Normalize before they touch the map, so registration, lookup and removal agree on the
 * key. Get hands out copies, so a Template held by a caller keeps its builder after the path is
 * replaced or removed.
 */
#include "engine/template.h"

#include <map>

#include "engine/log.h"
#include "engine/resources.h"

namespace engine {
namespace {
std::map<std::string, Template>& Registry() {
  // Never deleted, so the map stays usable while other statics are destroyed at exit.
  static auto* m = new std::map<std::string, Template>();
  return *m;
}
}  // namespace

GameObject* Template::Instantiate(Transform* parent) const {
  if (!builder_) return nullptr;
  return builder_(parent);
}

void Templates::Register(const std::string& path, Template::Builder builder) {
  std::string key = Resources::Normalize(path);
  if (key.empty() || !builder) {
    Debug::LogError("Template registration refused: " + path);
    return;
  }
  Registry()[key] = Template(key, std::move(builder));
}

bool Templates::Has(const std::string& path) { return Registry().count(Resources::Normalize(path)) > 0; }

Template Templates::Get(const std::string& path) {
  auto it = Registry().find(Resources::Normalize(path));
  return it == Registry().end() ? Template{} : it->second;
}

GameObject* Templates::Instantiate(const std::string& path, Transform* parent) {
  // This copy keeps the builder alive even if it replaces or removes its own path while running.
  Template t = Get(path);
  if (!t) {
    Debug::LogError("Template not found: " + path);
    return nullptr;
  }
  return t.Instantiate(parent);
}

std::vector<std::string> Templates::Paths() {
  std::vector<std::string> out;
  for (auto& [k, v] : Registry()) out.push_back(k);
  return out;
}

void Templates::Unregister(const std::string& path) { Registry().erase(Resources::Normalize(path)); }

void Templates::Clear() { Registry().clear(); }

}  // namespace engine
