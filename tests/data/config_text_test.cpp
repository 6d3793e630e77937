/*
 * Checks the lookup rules and price steps of ConfigData and the text lookup and formatting of
 * ModuleText against small hand-made tables. The plain tests call ConfigData without loading a
 * table, while those on TextTest mostly fill tables through LoadTexts and Put, load them with
 * DataManager::LoadBinary, and then pick a language through ModuleText::Init or mCountry. That
 * order matters, because the formatters read both the loaded rows and the current language.
 * Language and PlayerPrefs are shared static state, so a test sets what it depends on before
 * asserting.
 */
#include <gtest/gtest.h>

#include "data_fixture.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/data/config_data.h"
#include "game/framework/module_text.h"

TEST(ConfigData, LevelAndTimePriceRules) {
  // Pairs sit on both sides of the steps at 3, 6 and 9: 5 still gives 4 and 6 gives 7. Negative
  // input falls into the lowest band, and from 9 upwards the result stays 10.
  const std::pair<int32_t, int32_t> outgame[] = {{-4, 1}, {0, 1}, {2, 1}, {3, 4}, {5, 4}, {6, 7}, {8, 7}, {9, 10}, {40, 10}};
  for (auto [in, out] : outgame) EXPECT_EQ(ConfigData::GetBlockLevelByOutgameLevel(in), out) << in;
  // Up to 5 the price is 0; beyond that each started block of 3600 costs 1, so 3600 gives 1 and
  // 3601 already gives 2.
  const std::pair<int32_t, int32_t> trade[] = {{0, 0}, {5, 0}, {6, 1}, {3600, 1}, {3601, 2}, {7200, 2}, {7201, 3}};
  for (auto [in, out] : trade) EXPECT_EQ(ConfigData::GetTimePriceTrade(in), out) << in;
  // Same rounding up per 3600, but the free range reaches 300. A full 86400 gives 86400 / 3600 =
  // 24.
  const std::pair<int32_t, int32_t> building[] = {{300, 0}, {301, 1}, {3600, 1}, {3601, 2}, {86400, 24}};
  for (auto [in, out] : building) EXPECT_EQ(ConfigData::GetTimePriceBuilding(in), out) << in;
}

TEST(ConfigData, ShopReportInfoAndCurrencies) {
  EXPECT_EQ(ConfigData::GetShopReportInfo(1)[0], "物品_商店钻石广告");
  EXPECT_EQ(ConfigData::GetShopReportInfo(8)[0], "物品_商店金币广告");
  auto undefined = ConfigData::GetShopReportInfo(3);
  EXPECT_EQ(undefined[0], "物品_未定义");
  EXPECT_EQ(undefined[1], "物品");
  EXPECT_EQ(ConfigData::GetCurrencyTypeByProductType(1), CurrencyType::None);
}

TEST(ConfigData, EpochTimeIsTheUnixEpochDate) {
  EXPECT_EQ(ConfigData::epochTime, engine::DateTime::FromParts(1970, 1, 1, 0, 0));
  EXPECT_EQ(ConfigData::epochTime.ToUnixMilliseconds(), 0);
}

TEST(ConfigData, CitizenRewardsAreGemsEveryFifthStartingAtTheFirst) {
  std::vector<int> gems;
  // The counter runs 4 ahead of n, so the rewards at positions 1, 6 and 11 belong to counters 4, 9
  // and 14, those that leave 4 when divided by 5.
  for (int32_t n = 0, counter = 4; n < 12; ++n, ++counter)
    if (ConfigData::IsCitizenGemReward(counter)) gems.push_back(n + 1);
  EXPECT_EQ(gems, (std::vector<int>{1, 6, 11}));
}

class TextTest : public DataTest {
 protected:
  // PutAllEmpty comes first so that tables a test doesn't fill still exist as empty ones. Further
  // tables are Put after this call and before LoadBinary.
  void LoadTexts(std::vector<TextDataRow> texts) {
    PutAllEmpty();
    Put("TextData", texts);
  }
};

TEST_F(TextTest, StageUnlockTexts) {
  // The placeholders stand in reverse order: {1} takes the stage name and {0} the number, so
  // swapped arguments would show in the result.
  LoadTexts({Text(1187, "", "", "通关{1}至{0}级"), Text(77, "", "", "森林")});
  StageDataRow first;
  first.SetId(2);
  first.SetName(77);
  first.SetFieldType("Normal");
  first.SetUnlockCond("None");
  // The copies keep name 77 and field type Normal; only the id and the unlock condition with its
  // value differ.
  StageDataRow second = first;
  second.SetId(3);
  second.SetUnlockCond("StageClear");
  second.SetUnlockValue(2);
  StageDataRow third = first;
  third.SetId(4);
  third.SetUnlockCond("UserLevel");
  third.SetUnlockValue(12);
  StageDataRow never = first;
  never.SetId(5);
  never.SetUnlockCond("Never");
  Put("StageData", std::vector{first, second, third, never});
  DataManager::LoadBinary();
  ModuleText::Init();
  const StageDataTable* s = DataManager::stageData();
  EXPECT_EQ(ConfigData::GetStageCondDesc(*s->Get(2)), "???");
  // The printed number is 3 although UnlockValue is 2, so the raw value is not what the player
  // sees.
  EXPECT_EQ(ConfigData::GetStageCondDesc(*s->Get(3)), "通关森林至3级");
  // Neither this sentence nor the one for Never is among the loaded rows, so both are independent
  // of TextData and of the current language.
  EXPECT_EQ(ConfigData::GetStageCondDesc(*s->Get(4)), "플레이어 레벨 <color=#ffffff>12</color> 이상일 때 입장 가능");
  EXPECT_EQ(ConfigData::GetStageCondDesc(*s->Get(5)), "COMMING SOON");
}

TEST_F(TextTest, BlockDescriptionsFormatTheirNumbers) {
  LoadTexts({Text(10, "", "", "range {0}, every {1}"), Text(11, "", "", "{0} / {1}% / {2}")});
  DataManager::LoadBinary();
  ModuleText::Init();
  BlockInfoDataRow b;
  b.SetDesc(10);
  b.SetRangeValue(2);
  b.SetActionInterval(3);
  EXPECT_EQ(ConfigData::GetBlockDesc(b), "range 2, every 3");
  BlockAbilityDataRow a;
  a.SetDesc(11);
  a.SetValue1(1.5f);
  a.SetValue2(0.05f);
  a.SetValue3(7.0f);
  // Only the second value is scaled by 100: 0.05 becomes 5, and the percent sign comes from the
  // template. Whole floats print without decimals, so 7.0f gives 7.
  EXPECT_EQ(ConfigData::GetBlockAbilityDesc(a), "1.5 / 5% / 7");
}

TEST_F(TextTest, GetReadsTheLanguageColumnAndMissingIdsAreEmpty) {
  LoadTexts({Text(5, "한", "en", "中"), Text(6, "k", "", "")});
  DataManager::LoadBinary();
  ModuleText::mCountry = Country::KR;
  EXPECT_EQ(ModuleText::Get(5), "한");
  ModuleText::mCountry = Country::US;
  // Row 6 exists but its US column is empty; the result stays empty and doesn't fall back to the
  // Korean "k".
  EXPECT_EQ(ModuleText::Get(6), "");
  ModuleText::Init();
  EXPECT_EQ(ModuleText::Get(5), "中");
  for (int32_t id : {0, -5, 999}) EXPECT_EQ(ModuleText::Get(id), "") << id;
  // The overload with a country ignores the current language, which is SC here. Its fallback
  // applies to the unknown id 999, whereas id 0 yields an empty string even with a fallback given.
  EXPECT_EQ(ModuleText::Get(5, Country::US, "fb"), "en");
  EXPECT_EQ(ModuleText::Get(999, Country::US, "fb"), "fb");
  EXPECT_EQ(ModuleText::Get(0, Country::US, "fb"), "");
  EXPECT_EQ(ModuleText::GetCountry(), Country::SC);
}

TEST_F(TextTest, ChangeCountryStoresThePreferenceAndInitSetsChineseBack) {
  LoadTexts({Text(5, "한", "en", "中")});
  DataManager::LoadBinary();
  ModuleText::Init();
  ModuleText::ChangeCountry(Country::KR);
  EXPECT_EQ(ModuleText::Get(5), "한");
  EXPECT_EQ(engine::PlayerPrefs::GetInt("LanguageType", -1), 0);
  // Init doesn't restore the stored preference: KR was saved as 0 just above, yet the language
  // returns to SC.
  ModuleText::Init();
  EXPECT_EQ(ModuleText::Get(5), "中");
  // The key left by the switch to KR has to go first, otherwise HasKey couldn't show whether the
  // next call stored anything.
  engine::PlayerPrefs::DeleteKey("LanguageType");
  ModuleText::ChangeCountry(Country::SC);  // same language: nothing stored
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("LanguageType"));
}

TEST_F(TextTest, LineBreaksOnlyWhenSetById) {
  // The input holds a backslash followed by the letter n, two characters that become one line
  // break. A backslash before another letter stays.
  EXPECT_EQ(ModuleText::ReplaceLineBreaks("a\\nb\\n"), "a\nb\n");
  EXPECT_EQ(ModuleText::ReplaceLineBreaks("a\\b"), "a\\b");
}

TEST_F(TextTest, SetFillsTheWidgetByIdWithLineBreaksAndByTextUnchanged) {
  LoadTexts({Text(5, "k\\nr", "e\\nn", "")});
  DataManager::LoadBinary();
  ModuleText::mCountry = Country::KR;  // the kr column keeps the stored backslash + n
  auto* txt = engine::ui::CreateUIObject("Label")->AddComponent<engine::ui::Text>();
  ModuleText::Set(txt, 5);
  EXPECT_EQ(txt->text(), "k\nr");
  ModuleText::Set(txt, std::string("k\\nr"));
  EXPECT_EQ(txt->text(), "k\\nr");
  // An unknown id clears the label instead of leaving the previous text in place.
  ModuleText::Set(txt, 999);
  EXPECT_EQ(txt->text(), "");
  engine::LogCapture log;
  ModuleText::Set(nullptr, 5);
  ModuleText::Set(nullptr, std::string("x"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "ModuleText.Set null text widget"));
}

TEST_F(TextTest, EnumFormatters) {
  LoadTexts({Text(1072, "", "", "普通"), Text(1297, "", "", "其他"), Text(1257, "", "", "魔法"), Text(1328, "", "", "周日"),
             Text(2000, "", "", "无"), Text(1030, "", "", "韩语")});
  DataManager::LoadBinary();
  ModuleText::Init();
  EXPECT_EQ(ModuleText::GetRarityText(RarityType::Common), "普通");
  EXPECT_EQ(ModuleText::GetRarityText(static_cast<RarityType>(9)), "");
  EXPECT_EQ(ModuleText::GetBlockTypeText(BlockType::Magic), "魔法");
  EXPECT_EQ(ModuleText::GetBlockTypeText(BlockType::None), "其他");
  EXPECT_EQ(ModuleText::GetDayOfWeek(DayOfWeek::Sunday), "周日");
  EXPECT_EQ(ModuleText::GetEquipTypeName(EquipItemType::None), "无");
  EXPECT_EQ(ModuleText::GetLanguageName(Country::KR), "韩语");
  EXPECT_EQ(ModuleText::GetLanguageName(Country::SC), "NOT SUPPORT");
  EXPECT_EQ(ModuleText::GetAuthName(AuthType::Guest), "???");
  EXPECT_EQ(ModuleText::GetAuthName(AuthType::Google), "???");
  EXPECT_EQ(ModuleText::GetBuildingEffectTextFormat(BuildingEffectType::None), "");
  EXPECT_EQ(ModuleText::GetRewardName(7), "???");
}

TEST_F(TextTest, ComposedFormatters) {
  LoadTexts({Text(1204, "", "", "难度"), Text(1206, "", "", "简单"), Text(1205, "", "", "未知"), Text(1301, "", "", "[{0}]"),
             Text(5001, "", "", "宝箱"), Text(1412, "", "", "{0}箱"), Text(1415, "", "", "普通箱{0}"), Text(900, "", "", "木"),
             Text(40, "", "", "{0}|{1}"), Text(1153, "", "", "无选项")});
  ChestDataRow chest;
  chest.SetId(3);
  chest.SetName(900);
  Put("ChestData", std::vector{chest});
  CommanderEquipOptionDataRow option;
  option.SetId(8);
  option.SetDesc(40);
  option.SetValue1(-0.15f);
  option.SetValue2(2.5f);
  Put("CommanderEquipOptionData", std::vector{option});
  DataManager::LoadBinary();
  ModuleText::Init();
  EXPECT_EQ(ModuleText::GetDifficultyName(StageDifficulty::Easy), "<color=#57963e>难度 : 简单</color>");
  EXPECT_EQ(ModuleText::GetDifficultyName(StageDifficulty::None), "难度 : 未知");
  // The effect type decides the format: 10 and 3 print 0.05 and 0.025 as percentages, 11 prints
  // the plain number.
  EXPECT_EQ(ModuleText::GetBuildingEffectValueStr(10, 0.05f), "5%");
  EXPECT_EQ(ModuleText::GetBuildingEffectValueStr(11, 0.05f), "0.05");
  EXPECT_EQ(ModuleText::GetBuildingEffectValueStr(3, 0.025f), "2.5%");
  EXPECT_EQ(ModuleText::GetRewardName(4), "[宝箱]");
  EXPECT_EQ(ModuleText::GetLootboxDesc(3), "木箱");
  // No chest has id 9, so another text is returned with its placeholder unfilled.
  EXPECT_EQ(ModuleText::GetLootboxDesc(9), "普通箱{0}");
  EXPECT_EQ(ModuleText::GetCommanderEquipOptionDescStr(0), "无选项");
  // The sign is dropped and the fraction scaled by 100, so -0.15 prints as 15, while 2.5 stays as
  // it is.
  EXPECT_EQ(ModuleText::GetCommanderEquipOptionDescStr(8), "15|2.5");
  EventStageRuleDataRow rule;
  rule.SetDesc(40);
  rule.SetValue1(-0.2f);
  rule.SetValue2(0.5f);
  EXPECT_EQ(ModuleText::GetEventStageRuleText(rule), "20|50");
  CommanderPassiveDataRow passive;
  passive.SetDesc(40);
  EXPECT_EQ(ModuleText::GetCommanderPassiveDescStr(passive, {1.0f, -0.3f, 0.0f}), "1|30");
  CommanderBuffDataRow buff;
  buff.SetDesc(40);
  // A buff supplies one value only, so {1} remains in the text.
  EXPECT_EQ(ModuleText::GetCommanderBuffDescStr(buff, 0.12f), "12|{1}");
}

TEST_F(TextTest, ArtifactEffectTextByPreviewType) {
  LoadTexts({Text(50, "", "", "{0},{1},{2}")});
  DataManager::LoadBinary();
  ModuleText::Init();
  ArtifactDataRow a;
  a.SetEffectDesc(50);
  a.SetValue1(3.0f);
  a.SetValue2(0.025f);
  a.SetValue3(1.5f);
  const std::array<bool, 3> firstGrows = {true, false, false};
  EXPECT_EQ(ModuleText::GetArtifactEffectText(a, EArtifactPreviewType::Single, 2, firstGrows), "3,2.5,1.5");
  // The growing value is multiplied by the count, 3 * 2 = 6. The others are rounded to whole
  // numbers with halves going to the even neighbour, so 2.5 and 1.5 both give 2.
  EXPECT_EQ(ModuleText::GetArtifactEffectText(a, EArtifactPreviewType::Current, 2, firstGrows), "6,2,2");
  // With a count of 0 the base values appear unmultiplied and unrounded, as for Single.
  EXPECT_EQ(ModuleText::GetArtifactEffectText(a, EArtifactPreviewType::Current, 0, firstGrows), "3,2.5,1.5");
  // Predict shows the next step, 3 * (2 + 1) = 9, and colours only the value that grows.
  EXPECT_EQ(ModuleText::GetArtifactEffectText(a, EArtifactPreviewType::Predict, 2, firstGrows),
            "<color=#C4FF24>9</color>,2,2");
  EXPECT_EQ(ModuleText::GetArtifactEffectText(a, EArtifactPreviewType::Predict, 0, firstGrows),
            "<color=#C4FF24>3</color>,2.5,1.5");
  engine::LogCapture log;
  // An unknown preview type logs an error and still returns the same text as Single.
  EXPECT_EQ(ModuleText::GetArtifactEffectText(a, static_cast<EArtifactPreviewType>(7), 2, firstGrows), "3,2.5,1.5");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "구현안함"));
}
