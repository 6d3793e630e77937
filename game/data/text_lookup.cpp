/*
 * Finds a text row by id and returns the column of one language, treating a null table like a
 * missing row.
 */
#include "game/data/text_lookup.h"

#include "game/data/data_manager.h"

namespace {

std::string Column(const TextDataRow& row, Country language) {
  switch (language) {
    case Country::KR: return row.kr();
    case Country::US: return row.eng();
    case Country::SC: return row.chinese();
  }
  return {};
}

const TextDataRow* Row(int32_t id) {
  if (id <= 0) return nullptr;
  const TextDataTable* table = DataManager::textData();
  return table ? table->Get(id) : nullptr;
}

}  // namespace

std::string TextLookup::Get(int32_t id) {
  const TextDataRow* row = Row(id);
  return row ? Column(*row, language) : std::string();
}

std::string TextLookup::Get(int32_t id, Country lang, const std::string& fallback) {
  // Tested before the row search, so an id of zero or below gives empty text and not the fallback.
  if (id <= 0) return {};
  const TextDataRow* row = Row(id);
  if (!row) return fallback;
  return Column(*row, lang);
}
