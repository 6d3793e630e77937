#pragma once
// Table access shared by the profile's sources: a null table or a missing id reads as nothing.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/data/enums.h"

namespace profile_tables {

template <class P>
inline auto* Ptr(const P& p) {
  if constexpr (std::is_pointer_v<P>) return p;
  else if constexpr (requires { p.get(); }) return p.get();
  else return &p;
}

template <class T>
inline auto Find(T* table, int32_t id) -> decltype(Ptr(table->Get(id))) {
  return table ? Ptr(table->Get(id)) : nullptr;
}

template <class T, class F>
inline void ForEach(T* table, F&& f) {
  if (!table) return;
  for (const auto& r : table->dataList()) {
    auto* row = Ptr(r);
    if (row) f(*row);
  }
}

template <class T>
inline int32_t Count(T* table) {
  return table ? static_cast<int32_t>(table->dataList().size()) : 0;
}

// Pads a list of per-row flags with zeros to n entries; a longer list keeps its length.
inline void PadTo(std::vector<int32_t>& list, size_t n) {
  if (list.size() < n) list.resize(n, 0);
}

}  // namespace profile_tables
