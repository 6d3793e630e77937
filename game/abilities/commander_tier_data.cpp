/*
 * Evaluates a commander's active skill, passive skill and buff for a tier. SetTier starts again
 * from the row's base numbers and adds that tier's growth, so repeated changes do not pile up; the
 * descriptions are built from the evaluated values. Without a row, ids are 0 and texts empty.
 */
#include "game/abilities/commander_tier_data.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/data/rows.h"
#include "game/framework/module_text.h"

namespace {
// Entry tier - 1 of the growth values; 0 for a tier the row has no entry for.
float Growth(const std::vector<float>& levelValues, int32_t tier) {
  // Tiers count from 1, entries from 0: tier 3 reads entry 2.
  if (tier < 1 || tier > static_cast<int32_t>(levelValues.size())) return 0.0f;
  return levelValues[static_cast<size_t>(tier - 1)];
}
}  // namespace

void CommanderActiveData::SetTier(int32_t tier) {
  // tier_ starts at 0, so the values stay zero until the first call with another tier.
  if (tier == tier_) return;
  tier_ = tier;
  if (!data) return;
  const float g = Growth(data->levelValues(), tier);
  cooltime = data->cooltime();
  value = {data->value1(), data->value2(), data->value3()};
  switch (data->grothValueType) {
    // The fraction is dropped toward zero: growth of -1.5 shortens the cooldown by 1.
    case GrothValue::Cooltime: cooltime += static_cast<int32_t>(std::trunc(g)); break;
    case GrothValue::Value1: value[0] += g; break;
    case GrothValue::Value2: value[1] += g; break;
    case GrothValue::Value3: value[2] += g; break;
    default: break;
  }
}

int32_t CommanderActiveData::id() const { return data ? data->id() : 0; }
std::string CommanderActiveData::name() const { return data ? ModuleText::Get(data->name()) : std::string(); }
std::string CommanderActiveData::desc() const {
  return data ? ModuleText::GetCommanderActiveDescStr(*data, value) : std::string();
}

void CommanderPassiveData::SetTier(int32_t tier) {
  if (tier == tier_) return;
  tier_ = tier;
  if (!data) return;
  value = {data->value1(), data->value2(), data->value3()};
  value[1] += Growth(data->levelValues(), tier);
}

int32_t CommanderPassiveData::id() const { return data ? data->id() : 0; }
std::string CommanderPassiveData::name() const { return data ? ModuleText::Get(data->name()) : std::string(); }
std::string CommanderPassiveData::desc() const {
  return data ? ModuleText::GetCommanderPassiveDescStr(*data, value) : std::string();
}

float CommanderBuffData::value() const {
  if (!data) return 0.0f;
  const auto& values = data->levelValues();
  // Must come before the clamp below, which would otherwise turn an empty list into index -1.
  if (values.empty()) return 0.0f;
  // A band past the last entry reads the last one, as the profile's buff reader does.
  const int32_t band = tier < 0 ? 0 : tier;
  // Bands count from 0, unlike tiers: with three entries, band 1 reads entry 1 and band 5 reads
  // entry 2.
  return values[static_cast<size_t>(std::min<int32_t>(band, static_cast<int32_t>(values.size()) - 1))];
}

int32_t CommanderBuffData::id() const { return data ? data->id() : 0; }
std::string CommanderBuffData::desc() const {
  return data ? ModuleText::GetCommanderBuffDescStr(*data, value()) : std::string();
}
