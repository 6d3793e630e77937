// The table lookups behind the definition field checks (defs::row, defs::text, ...).
#include <string>
#include <string_view>

#include "game/data/data_manager.h"
#include "game/data/definition.h"

namespace defs::detail {

// Compares the name with each table class in turn; the first match returns, so the closing message
// is reached only for an unknown class.
std::string TableRowProblem(std::string_view tableClassName, int32_t id) {
// An unloaded table and a missing row give different messages. Ids of 0 or less are looked up like
// others, since RowOf handles "none" beforehand.
#define BH_DEF_ROW_CHECK_(T, R, N, P)                                                   \
  if (tableClassName == T::kClassName) {                                                \
    const T* table = DataManager::P();                                                  \
    if (!table) return std::string("the table ") + N + " is not loaded";               \
    return table->Get(id) ? std::string() : "no row " + std::to_string(id) + " in " + N; \
  }
  BH_ALL_TABLES(BH_DEF_ROW_CHECK_)
#undef BH_DEF_ROW_CHECK_
  return "no data table " + std::string(tableClassName);
}

}  // namespace defs::detail
