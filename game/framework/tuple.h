/*
 * Compares two parts with their own == and hashes them with std::hash, so both types must support
 * these.
 */
#pragma once
// A two-part dictionary key compared by value; its hash combines both parts by xor.
#include <cstddef>
#include <functional>

template <class T1, class T2>
struct Tuple {
  using first_type = T1;
  using second_type = T2;

  T1 mKey{};
  T2 mValue{};

  Tuple() = default;
  Tuple(T1 key, T2 value) : mKey(std::move(key)), mValue(std::move(value)) {}

  static Tuple Get(T1 key, T2 value) { return Tuple(std::move(key), std::move(value)); }

  bool Equals(const Tuple& other) const { return Equals(other.mKey, other.mValue); }
  bool Equals(const T1& key, const T2& value) const { return key == mKey && value == mValue; }
  bool operator==(const Tuple& other) const { return Equals(other); }

  // Xor ignores order: (1, 2) and (2, 1) of one type share a hash, and equal parts give 0.
  // Equality still tells such keys apart.
  size_t GetHashCode() const { return std::hash<T1>{}(mKey) ^ std::hash<T2>{}(mValue); }
};

template <class T1, class T2>
struct std::hash<Tuple<T1, T2>> {
  size_t operator()(const Tuple<T1, T2>& t) const { return t.GetHashCode(); }
};
