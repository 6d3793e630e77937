#pragma once
// JSON that comes from outside the program: save files, cloud copies, preference files, battle
// snapshots, server replies, SDK values, manifests and definitions. Parse it only through
// ParseOutsideJson. A document nested deeper than the limit is refused exactly like one that does
// not parse, so a hostile file gives one error line instead of overflowing the stack later: a
// dump, a copy or a comparison of a JSON value recurses once per level of nesting. A value built
// in memory can be checked the same way with JsonNestingAtMost, which does not recurse itself.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// Arrays and objects inside one another that outside JSON may hold. The profile needs 5 and a
// definition a few more; at this depth a dump or a copy uses a few kilobytes of stack.
constexpr int kOutsideJsonMaxDepth = 64;

// The parsed value, or nothing when the text is not JSON or is nested deeper than maxDepth; error
// (when given) then says why, in a form fit for a log line. Never throws.
std::optional<nlohmann::json> ParseOutsideJson(std::string_view text, std::string* error = nullptr,
                                               int maxDepth = kOutsideJsonMaxDepth);
std::optional<nlohmann::json> ParseOutsideJson(const std::vector<uint8_t>& bytes, std::string* error = nullptr,
                                               int maxDepth = kOutsideJsonMaxDepth);

// Whether a value holds no more than maxDepth arrays and objects inside one another (a scalar has
// depth 0, "[]" depth 1).
bool JsonNestingAtMost(const nlohmann::json& value, int maxDepth = kOutsideJsonMaxDepth);

// A short description of a value for a log line, built without serialising all of it: scalars as
// JSON text (a long string cut), arrays and objects by their size.
std::string JsonPreview(const nlohmann::json& value, size_t maxChars = 64);

}  // namespace engine
