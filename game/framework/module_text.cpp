/*
 * Looks up player texts by numeric id and builds the longer ones from them. Most formatters choose
 * an id from an enum value or table row, fetch its text through Get, and fill the placeholders
 * with numbers turned into strings by F or I. The language is shared state owned by TextLookup, so
 * a change there affects later lookups, while strings already built or put into widgets stay as
 * they are. Line-break escapes are handled only when a widget is set by id.
 */
#include "game/framework/module_text.h"

#include <cmath>

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/ui/graphic.h"
#include "game/data/data_manager.h"
#include "game/data/text_format.h"
#include "game/data/text_lookup.h"
#include "game/framework/numeric.h"

// A reference, not a copy: assigning mCountry writes TextLookup::language itself, so the two
// cannot drift apart.
Country& ModuleText::mCountry = TextLookup::language;
// Goes straight into a rich-text color tag, so the leading # belongs to the value.
const std::string ModuleText::artifact_adder_color_code = "#C4FF24";

namespace {

std::string F(float v) { return textfmt::FloatToString(v); }
// Rounds before printing, where F hands the float over as it is: 2.4 reads 2 here.
std::string I(float v) { return std::to_string(numeric::RoundToEven(v)); }

}  // namespace

std::string ModuleText::Get(int32_t id) { return TextLookup::Get(id); }

std::string ModuleText::Get(int32_t id, Country language, const std::string& fallback) {
  return TextLookup::Get(id, language, fallback);
}

void ModuleText::ChangeCountry(Country country) {
  if (country == mCountry) return;
  mCountry = country;
  // The enum's number is what gets stored, so renumbering Country would change the meaning of
  // preferences already saved.
  engine::PlayerPrefs::SetInt("LanguageType", static_cast<int32_t>(country));
}

// One pass over the text, looking one character ahead. Only backslash + 'n' is special; in two
// backslashes followed by 'n', the first is copied and the second becomes part of the line break.
std::string ModuleText::ReplaceLineBreaks(const std::string& text) {
  std::string out;
  // The result is never longer than the input, since two characters become one, so a single
  // reservation is enough.
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // The length check comes before the look ahead, so a lone backslash at the end is copied as it
    // stands.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      // Steps over the 'n' as well, or it would be printed after the line break.
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

void ModuleText::Set(engine::ui::Text* txt, int32_t id) {
  if (!txt) {
    engine::Debug::LogWarning("ModuleText.Set null text widget " + std::to_string(id));
    return;
  }
  txt->SetText(ReplaceLineBreaks(Get(id)));
}

void ModuleText::Set(engine::ui::Text* txt, const std::string& text) {
  if (!txt) {
    engine::Debug::LogWarning("ModuleText.Set null text widget " + text);
    return;
  }
  // The formatters in this class do not call ReplaceLineBreaks, so a caller showing their result
  // here must do it first if the text carries escapes.
  txt->SetText(text);
}

std::string ModuleText::GetRarityText(RarityType type) {
  switch (type) {
    case RarityType::Common: return Get(1072);
    case RarityType::Rare: return Get(1073);
    case RarityType::Special: return Get(1074);
    case RarityType::Legend: return Get(1075);
  }
  // Reached only by a value outside the cases above, for instance a bad number cast to the enum;
  // the caller then gets an empty string.
  return {};
}

std::string ModuleText::GetMenuName(MenuType type) {
  switch (type) {
    case MenuType::Commander: return Get(1341);
    case MenuType::BlockManage: return Get(1101);
    case MenuType::Town: return Get(1102);
    case MenuType::Loot: return Get(1103);
    case MenuType::Shop: return Get(1100);
  }
  return {};
}

std::string ModuleText::GetLanguageName(Country country) {
  switch (country) {
    case Country::KR: return Get(1030);
    case Country::US: return Get(1031);
    // A literal outside the text table, so it reads the same in each language.
    default: return "NOT SUPPORT";
  }
}

std::string ModuleText::GetAuthName(AuthType type) {
  switch (type) {
    case AuthType::GPGS: return Get(1121);
    case AuthType::GameCenter: return Get(1122);
    case AuthType::Facebook: return Get(1123);
    case AuthType::Apple: return Get(1142);
    default: return "???";
  }
}

std::string ModuleText::GetBlockTypeText(BlockType type) {
  switch (type) {
    case BlockType::Melee: return Get(1254);
    case BlockType::Range: return Get(1255);
    case BlockType::Support: return Get(1256);
    case BlockType::Magic: return Get(1257);
    case BlockType::Enemy: return Get(1314);
    case BlockType::Trader: return Get(1313);
    // Types without a case of their own share one text, so the result does not tell them apart.
    default: return Get(1297);
  }
}

std::string ModuleText::GetDayOfWeek(DayOfWeek day) {
  switch (day) {
    case DayOfWeek::Monday: return Get(1322);
    case DayOfWeek::Tuesday: return Get(1323);
    case DayOfWeek::Wednesday: return Get(1324);
    case DayOfWeek::Thursday: return Get(1325);
    case DayOfWeek::Friday: return Get(1326);
    case DayOfWeek::Saturday: return Get(1327);
    case DayOfWeek::Sunday: return Get(1328);
  }
  return {};
}

std::string ModuleText::GetEquipTypeName(EquipItemType type) {
  switch (type) {
    case EquipItemType::Sword: return Get(1427);
    case EquipItemType::Bow: return Get(1428);
    case EquipItemType::Harp: return Get(1429);
    case EquipItemType::Staff: return Get(1430);
    case EquipItemType::Book: return Get(1431);
    default: return Get(2000);
  }
}

// Returns the text as stored, with no values filled in; that is left to the caller. The ids do not
// follow one run (IngameStartEnergy is 4211, between 4205 and 4206), so they cannot be computed
// from the enum.
std::string ModuleText::GetBuildingEffectTextFormat(BuildingEffectType type) {
  switch (type) {
    case BuildingEffectType::CastleHp: return Get(4200);
    case BuildingEffectType::AdBonus: return Get(4201);
    case BuildingEffectType::WorkerSpd: return Get(4202);
    case BuildingEffectType::IdleRewardCoin: return Get(4203);
    case BuildingEffectType::IdleRewardGem: return Get(4204);
    case BuildingEffectType::IngameClearHeal: return Get(4205);
    case BuildingEffectType::IngameStartEnergy: return Get(4211);
    case BuildingEffectType::BlockStatusRange: return Get(4206);
    case BuildingEffectType::BlockStatusMagic: return Get(4207);
    case BuildingEffectType::BlockStatusSupport: return Get(4208);
    case BuildingEffectType::BlockStatusMelee: return Get(4209);
    case BuildingEffectType::TradeCarriageCount: return Get(4210);
    default: return {};
  }
}

std::string ModuleText::GetDifficultyName(StageDifficulty difficulty) {
  // Fetched once up front because each branch, the default included, starts with this label.
  const std::string label = Get(1204);
  switch (difficulty) {
    case StageDifficulty::Easy: return textfmt::Format("<color=#57963e>{0} : {1}</color>", label, Get(1206));
    case StageDifficulty::Normal: return textfmt::Format("<color=#328bc4>{0} : {1}</color>", label, Get(1207));
    case StageDifficulty::Hard: return textfmt::Format("<color=#cd3232>{0} : {1}</color>", label, Get(1208));
    default: return textfmt::Format("{0} : {1}", label, Get(1205));
  }
}

// The listed buildings hold their value as a fraction and show a percentage: 0.25 gives 25%. For
// other ids the number is printed unscaled, so a building with a fractional effect must be added
// to the cases.
std::string ModuleText::GetBuildingEffectValueStr(int32_t id, float value) {
  switch (static_cast<BuildingType>(id)) {
    case BuildingType::Inn:
    case BuildingType::Hospital:
    case BuildingType::WatchTower:
    case BuildingType::WizardTower:
    case BuildingType::Monastery:
    case BuildingType::Barracks:
      return textfmt::Format("{0}%", F(value * 100.0f));
    default:
      return textfmt::Format("{0}", F(value));
  }
}

std::string ModuleText::GetRewardName(int32_t rewardId) {
  int32_t nameId = 0;
  switch (rewardId) {
    case 3: nameId = 6109; break;
    case 4: nameId = 5001; break;
    case 5: nameId = 5002; break;
    case 6: nameId = 5003; break;
    // Returns at once, so the starting nameId of 0 is never looked up.
    default: return "???";
  }
  // Two lookups: text 1301 is the pattern and the reward's own name fills it.
  return textfmt::Format(Get(1301), Get(nameId));
}

std::string ModuleText::GetLootboxDesc(int32_t chestId) {
  // Chests 2 to 5 use the consecutive texts 1411 to 1414, so chest 4 reads 1413. Other ids get the
  // general text 1415, with no name filled in.
  if (chestId >= 2 && chestId <= 5) {
    // Stays empty when the table or the row is missing; the description is still built, just
    // without a name.
    std::string name;
    if (const ChestDataTable* chests = DataManager::chestData())
      if (const ChestDataRow* row = chests->Get(chestId)) name = Get(row->name());
    return textfmt::Format(Get(1411 + (chestId - 2)), name);
  }
  return Get(1415);
}

std::string ModuleText::GetEventStageRuleText(const EventStageRuleDataRow& row) {
  // The sign of value1 is dropped, so -0.25 shows as 25 and the wording has to carry the
  // direction. value2 keeps its sign.
  return textfmt::Format(Get(row.desc()), F(std::fabs(row.value1()) * 100.0f), F(row.value2() * 100.0f));
}

std::string ModuleText::GetCommanderEquipOptionDescStr(int32_t optionId) {
  // Option 0 has its own text and returns before the table is read, so it logs no error.
  if (optionId == 0) return Get(1153);
  const CommanderEquipOptionDataTable* options = DataManager::commanderEquipOptionData();
  // A missing table and a missing row both end as null and share the error path below.
  const CommanderEquipOptionDataRow* row = options ? options->Get(optionId) : nullptr;
  if (!row) {
    engine::Debug::LogError("Equip option not found: " + std::to_string(optionId));
    return {};
  }
  return GetCommanderEquipDescStr(*row);
}

std::string ModuleText::GetCommanderEquipDescStr(const CommanderEquipOptionDataRow& row) {
  // Only value1 is a fraction here; value2 is printed unscaled, unlike in GetEventStageRuleText.
  return textfmt::Format(Get(row.desc()), F(std::fabs(row.value1()) * 100.0f), F(row.value2()));
}

std::string ModuleText::GetCommanderActiveDescStr(const CommanderActiveDataRow& row,
                                                  const std::array<float, 3>& value) {
  // The row supplies only the pattern; the numbers come from the caller. The middle value is the
  // fraction: 0.25 shows as 25.
  return textfmt::Format(Get(row.desc()), F(value[0]), F(value[1] * 100.0f), F(value[2]));
}

std::string ModuleText::GetCommanderPassiveDescStr(const CommanderPassiveDataRow& row,
                                                   const std::array<float, 3>& value) {
  // Same layout as the active skill text, but the middle value loses its sign: -0.25 shows as 25.
  return textfmt::Format(Get(row.desc()), F(value[0]), F(std::fabs(value[1] * 100.0f)), F(value[2]));
}

std::string ModuleText::GetCommanderBuffDescStr(const CommanderBuffDataRow& row, float currentValue) {
  return textfmt::Format(Get(row.desc()), F(currentValue * 100.0f));
}

// With value2 0.25, marked as stack-related, and a stack of 3, Single shows 25, Current 75 (25 *
// 3) and Predict a colored 100 (25 * 4).
std::string ModuleText::GetArtifactEffectText(const ArtifactDataRow& row, EArtifactPreviewType type, int32_t stack,
                                              const std::array<bool, 3>& stackRelated) {
  const std::array<float, 3> values = {row.value1(), row.value2() * 100.0f, row.value3()};
  const std::string format = Get(row.effectDesc());
  std::array<std::string, 3> out;
  auto single = [&] {
    for (int i = 0; i < 3; ++i) out[i] = F(values[i]);
  };
  auto colored = [](const std::string& s) {
    return textfmt::Format("<color={0}>{1}</color>", artifact_adder_color_code, s);
  };
  switch (type) {
    case EArtifactPreviewType::Single:
      single();
      break;
    case EArtifactPreviewType::Current:
      // With none held, multiplying by the stack would show 0, so the values of one copy are shown
      // instead.
      if (stack > 0) {
        for (int i = 0; i < 3; ++i)
          out[i] = stackRelated[i] ? I(values[i] * static_cast<float>(stack)) : I(values[i]);
      } else {
        single();
      }
      break;
    case EArtifactPreviewType::Predict:
      for (int i = 0; i < 3; ++i) {
        // Predict shows the state after one more copy, hence stack + 1. With none held that is a
        // single copy, so the plain value is used, printed by F. Only values that grow are
        // colored.
        if (stack > 0)
          out[i] = stackRelated[i] ? colored(I(values[i] * static_cast<float>(stack + 1))) : I(values[i]);
        else
          out[i] = stackRelated[i] ? colored(F(values[i])) : F(values[i]);
      }
      break;
    default:
      engine::Debug::LogError("구현안함");
      // Fills the strings even for an unknown type, so the pattern below still gets its numbers.
      single();
      break;
  }
  return textfmt::Format(format, out[0], out[1], out[2]);
}
