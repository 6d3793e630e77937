#pragma once
// Texts of the text table in the current language, and the formatters that turn enum values
// and table rows into player texts.
#include <array>
#include <cstdint>
#include <string>

#include "game/data/enums.h"

namespace engine::ui {
class Text;
}

class ArtifactDataRow;
class CommanderActiveDataRow;
class CommanderPassiveDataRow;
class CommanderBuffDataRow;
class CommanderEquipOptionDataRow;
class EventStageRuleDataRow;

class ModuleText {
 public:
  ModuleText() = delete;

  // The text language (the data layer's TextLookup::language).
  static Country& mCountry;
  static const std::string artifact_adder_color_code;

  // The current language's text of the id; empty for id <= 0 or a missing row (TextLookup).
  static std::string Get(int32_t id);
  // The given language's text; a missing row gives the fallback (when not empty).
  static std::string Get(int32_t id, Country language, const std::string& fallback);
  static Country country() { return mCountry; }
  // The language screens ask for: always simplified Chinese.
  static Country GetCountry() { return Country::SC; }
  static void Init() { mCountry = Country::SC; }
  // Stores the choice in the preference "LanguageType" when it differs.
  static void ChangeCountry(Country country);
  static void SetFont() {}
  // The text with every backslash + 'n' turned into a line break (what Set(widget, id) shows).
  static std::string ReplaceLineBreaks(const std::string& text);
  // Puts the current language's text of the id into the widget, line breaks applied.
  static void Set(engine::ui::Text* txt, int32_t id);
  // Puts the text into the widget unchanged.
  static void Set(engine::ui::Text* txt, const std::string& text);

  static std::string GetRarityText(RarityType type);
  static std::string GetMenuName(MenuType type);
  static std::string GetLanguageName(Country country);
  static std::string GetAuthName(AuthType type);
  static std::string GetBlockTypeText(BlockType type);
  static std::string GetDayOfWeek(DayOfWeek day);
  static std::string GetEquipTypeName(EquipItemType type);
  static std::string GetBuildingEffectTextFormat(BuildingEffectType type);
  static std::string GetDifficultyName(StageDifficulty difficulty);
  static std::string GetBuildingEffectValueStr(int32_t id, float value);
  static std::string GetRewardName(int32_t rewardId);
  static std::string GetLootboxDesc(int32_t chestId);
  static std::string GetEventStageRuleText(const EventStageRuleDataRow& row);
  static std::string GetCommanderEquipOptionDescStr(int32_t optionId);
  static std::string GetCommanderEquipDescStr(const CommanderEquipOptionDataRow& row);
  // The skill's current values (tier growth applied by the commander system).
  static std::string GetCommanderActiveDescStr(const CommanderActiveDataRow& row, const std::array<float, 3>& value);
  static std::string GetCommanderPassiveDescStr(const CommanderPassiveDataRow& row, const std::array<float, 3>& value);
  static std::string GetCommanderBuffDescStr(const CommanderBuffDataRow& row, float currentValue);
  // `stack`: how many of the artifact the battle holds; `stackRelated[i]`: whether value i grows
  // with the stack.
  static std::string GetArtifactEffectText(const ArtifactDataRow& row, EArtifactPreviewType type, int32_t stack,
                                           const std::array<bool, 3>& stackRelated);
};
