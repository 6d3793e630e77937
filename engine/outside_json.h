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

// What a parse may keep. A list longer than maxListEntries keeps its first entries and the rest
// are skipped unread (the cut is reported); more than maxValues values kept in all, or a text
// longer than maxBytes, fails the parse. The two counts bound the memory a hostile text can take.
struct OutsideJsonLimits {
  int maxDepth = kOutsideJsonMaxDepth;
  size_t maxListEntries = SIZE_MAX;
  size_t maxValues = SIZE_MAX;
  size_t maxBytes = SIZE_MAX;
};

// A list cut while parsing: where it is ("UserData.blockList", "[3]") and how many entries it had.
struct OutsideJsonCut {
  std::string path;
  size_t entries = 0;
};

struct OutsideJsonResult {
  std::optional<nlohmann::json> value;  // none: error says why
  std::string error;
  bool outOfMemory = false;  // the failure was running out of memory, not the text
  std::vector<OutsideJsonCut> cuts;
};

// Parses under limits; pathPrefix starts the paths of cuts. Never throws, not even when memory
// runs out (outOfMemory is then set).
OutsideJsonResult ParseOutsideJsonLimited(std::string_view text, const OutsideJsonLimits& limits,
                                          std::string_view pathPrefix = {});

// The parsed value, or nothing when the text is not JSON or is nested deeper than maxDepth; error
// (when given) then says why, in a form fit for a log line. Never throws (running out of memory
// is a failure whose error is "out of memory").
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
