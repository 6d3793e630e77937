/*
 * Builds the name tables for writing and reading a record, and handles field paths for warnings. A
 * path is a chain of PathNodes linked from leaf to root: PathText renders it as text, and PathIs
 * compares it without building a string.
 */
#include "engine/record.h"

#include <algorithm>
#include <string_view>

#include "engine/json_text.h"
#include "engine/record_text.h"

#include "engine/log.h"

namespace engine::record::detail {

void Mismatch(const std::string& path, const char* expected) {
  Debug::LogWarning("Save field type mismatch: " + (path.empty() ? std::string("<root>") : path) +
                    " (expected " + expected + ")");
}

}  // namespace engine::record::detail

namespace engine::record::detail {

// The keys table follows declaration order, while order holds field indexes sorted by name. For
// names b, a, b the sorted indexes are 1, 0, 2; index 0 is skipped because its neighbour has the
// same name, leaving 1, 2.
KeyPlan MakeKeyPlan(const std::vector<const char*>& names) {
  KeyPlan plan;
  plan.fieldCount = names.size();
  plan.keys.resize(names.size());
  std::vector<uint32_t> order;
  for (uint32_t i = 0; i < names.size(); ++i) order.push_back(i);
  // Must be stable: equal names stay in declaration order, so the last of a run is the last field
  // declared.
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    return std::string_view(names[a]) < std::string_view(names[b]);
  });
  // Of a name listed twice the last field is written, as a document keeps the last value set.
  for (size_t k = 0; k < order.size(); ++k) {
    if (k + 1 < order.size() && std::string_view(names[order[k]]) == std::string_view(names[order[k + 1]])) continue;
    plan.order.push_back(order[k]);
  }
  for (uint32_t i = 0; i < names.size(); ++i) {
    std::string key;
    jsontext::AppendString(key, names[i]);
    key.push_back(':');
    plan.keys[i] = std::move(key);
  }
  return plan;
}

}  // namespace engine::record::detail

namespace engine::record::detail {

ReadPlan MakeReadPlan(const std::vector<const char*>& names) {
  ReadPlan plan;
  plan.fieldCount = names.size();
  plan.names = names;
  for (uint32_t i = 0; i < names.size(); ++i) plan.byKey.emplace_back(names[i], i);
  std::stable_sort(plan.byKey.begin(), plan.byKey.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return plan;
}

// Collects leaf to root, then appends in reverse: root "save" with nodes items, index 2 and id
// gives "save.items[2].id".
std::string PathText(const std::string& root, const PathNode* node) {
  std::vector<const PathNode*> chain;
  for (; node; node = node->parent) chain.push_back(node);
  std::string path = root;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if ((*it)->name) path = path.empty() ? std::string((*it)->name) : path + "." + (*it)->name;
    else path += "[" + std::to_string((*it)->index) + "]";
  }
  return path;
}

// Matches from the end: for "a.b" it cuts off "b", then the dot, and "a" must use up the rest. A
// chain with an index node does not match, and a null node matches only an empty path.
bool PathIs(std::string_view path, const PathNode* node) {
  for (; node; node = node->parent) {
    if (!node->name) return false;
    const std::string_view name(node->name);
    if (path.size() < name.size() || path.substr(path.size() - name.size()) != name) return false;
    path.remove_suffix(name.size());
    if (!node->parent) return path.empty();
    if (path.empty() || path.back() != '.') return false;
    path.remove_suffix(1);
  }
  return path.empty();
}

void MismatchSkip(ReadContext& c, const PathNode* at, const char* expected) {
  Mismatch(PathText(*c.root, at), expected);
  c.cur.Skip();
}

}  // namespace engine::record::detail
