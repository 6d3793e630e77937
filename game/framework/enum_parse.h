#pragma once
// Exact-name lookups over an enum's name table. A table is any range of entries that hold the
// value and its name, either as `value`/`name` members or as a pair, (value, name) or
// (name, value) as in EnumTraits<E>::names.
#include <iterator>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace enum_names {

template <class Entry>
constexpr bool kNameFirst = !requires(const Entry& e) { e.name; } &&
                            std::is_convertible_v<decltype(std::declval<const Entry&>().first), std::string_view>;

template <class Entry>
constexpr auto EntryValue(const Entry& e) {
  if constexpr (requires { e.value; }) {
    return e.value;
  } else if constexpr (kNameFirst<Entry>) {
    return e.second;
  } else {
    return e.first;
  }
}

template <class Entry>
constexpr std::string_view EntryName(const Entry& e) {
  if constexpr (requires { e.name; }) {
    return e.name;
  } else if constexpr (kNameFirst<Entry>) {
    return e.first;
  } else {
    return e.second;
  }
}

// The value of `name` (case-sensitive), or nothing.
template <class Table>
constexpr auto Find(const Table& table, std::string_view name)
    -> std::optional<decltype(EntryValue(*std::begin(table)))> {
  for (const auto& e : table) {
    if (EntryName(e) == name) return EntryValue(e);
  }
  return std::nullopt;
}

// The name of `value`, or an empty view.
template <class Table, class E>
constexpr std::string_view NameOf(const Table& table, E value) {
  for (const auto& e : table) {
    if (EntryValue(e) == value) return EntryName(e);
  }
  return {};
}

}  // namespace enum_names
