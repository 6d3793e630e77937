#pragma once
// The one generator the ability pieces draw random sort keys from: created on first use from the
// engine's random source (so a seeded run stays reproducible) and kept for the app run.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/random.h"

class SystemRandom {
 public:
  SystemRandom() = delete;
  static engine::SystemRandom& random();
  // Starts the generator again on its next use (tests).
  static void Reset();

  // Orders the list by a key drawn from random().Next() per element, in list order; a stable
  // sort, so equal keys keep the list order.
  template <class T>
  static void SortByRandomKey(std::vector<T>& list) {
    if (list.size() < 2) return;
    std::vector<std::pair<int32_t, T>> keyed;
    keyed.reserve(list.size());
    for (const T& item : list) keyed.emplace_back(random().Next(), item);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < list.size(); ++i) list[i] = keyed[i].second;
  }
};
