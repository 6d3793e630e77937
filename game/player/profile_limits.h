#pragma once
// The limits a stored profile is held to when it loads. A save file is outside input (edited by
// hand, or replaced by a cloud copy), so before it is read every list is cut to a bound taken
// from its table and null or malformed entities are dropped, and after it is read every level is
// clamped to its table and every counter at 0, each with a log line. A hostile save then loads
// quickly, in little memory, and no later sum over it overflows.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

class UserData;

namespace profile_limits {

// Entries a list of per-row entities may hold beyond its table's rows: the entities of rows taken
// out of a table since the save was written stay in the list.
constexpr size_t kSpareEntries = 256;
// Reward packages kept waiting for the lobby.
constexpr size_t kMaxPendingPackages = 1024;
// Lists that no table bounds (the invitation reward flags).
constexpr size_t kMaxPlainEntries = 1024;
// Slots of a deck.
constexpr size_t kDeckSlots = 4;
// Stars a trade wagon's box can carry.
constexpr int32_t kMaxTradeStar = 3;

// The stored profile record (a JSON object) as it is read: only the keys the profile knows, every
// list cut to its bound and every null or non-object entity dropped. Copies no more than it keeps.
nlohmann::json ReadableRecord(const nlohmann::json& stored);

// Whether a stored value can be a save file's profile: a record holding the lists and counters
// every profile the game writes has, each of its kind. An empty record, or one of another shape,
// is not (why says what is missing).
bool IsSaveProfile(const nlohmann::json& stored, std::string* why);

// Reads a stored profile record from its JSON text without a document, to exactly what
// ReadableRecord and the field lists give for the same text (same lists cut, same entries
// dropped, same warnings). False, with why, when the text is not JSON, is nested too deep or is
// not a record; the profile must then be dropped.
bool ReadProfileText(std::string_view text, UserData& u, const std::string& key, std::string* why);

// Clamps every level of a profile just read to its table and every counter at 0 (the review
// prompt's counter at -1, its "declined" mark).
void ClampLoaded(UserData& u);

}  // namespace profile_limits
