#include "engine/outside_json.h"

#include <utility>

namespace engine {

namespace {

// Whether brackets outside strings nest deeper than maxDepth. For valid JSON this is its nesting;
// text that is not valid JSON may read either way and then fails the parse that follows. A scan of
// the bytes, because the parser's own depth callback slows to quadratic time on long lists.
bool NestsDeeperThan(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

}  // namespace

std::optional<nlohmann::json> ParseOutsideJson(std::string_view text, std::string* error, int maxDepth) {
  if (NestsDeeperThan(text, maxDepth)) {
    if (error) *error = "nested deeper than " + std::to_string(maxDepth) + " levels";
    return std::nullopt;
  }
  // The parser itself keeps its nesting on the heap; only what is done with the value later
  // recurses.
  try {
    return nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    if (error) {
      // "[json.exception.parse_error.101] parse error at ..." reads better without the tag.
      std::string what = e.what();
      size_t tagEnd = what.find("] ");
      *error = !what.empty() && what[0] == '[' && tagEnd != std::string::npos ? what.substr(tagEnd + 2) : what;
    }
    return std::nullopt;
  }
}

std::optional<nlohmann::json> ParseOutsideJson(const std::vector<uint8_t>& bytes, std::string* error, int maxDepth) {
  return ParseOutsideJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error,
                          maxDepth);
}

bool JsonNestingAtMost(const nlohmann::json& value, int maxDepth) {
  std::vector<std::pair<const nlohmann::json*, int>> pending{{&value, 0}};
  while (!pending.empty()) {
    auto [j, depth] = pending.back();
    pending.pop_back();
    if (!j->is_structured()) continue;
    if (depth >= maxDepth) return false;
    for (const auto& child : *j)
      if (child.is_structured()) pending.emplace_back(&child, depth + 1);
  }
  return true;
}

std::string JsonPreview(const nlohmann::json& value, size_t maxChars) {
  auto text = [](const nlohmann::json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); };
  if (value.is_array()) return "an array of " + std::to_string(value.size()) + " entries";
  if (value.is_object()) return "an object of " + std::to_string(value.size()) + " keys";
  if (value.is_string()) {
    const std::string& s = value.get_ref<const std::string&>();
    if (s.size() <= maxChars) return text(value);
    return text(nlohmann::json(s.substr(0, maxChars))) + "... (" + std::to_string(s.size()) + " bytes)";
  }
  return text(value);
}

}  // namespace engine
