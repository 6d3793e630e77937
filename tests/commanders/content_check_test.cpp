// The content check of the commanders and artifacts: on a broken fixture it names each commander
// that a reward grants without its rows, texts or definition, each product that pays a missing
// reward, and each item and artifact without a definition; the shipped content passes.
#include <gtest/gtest.h>

#include <algorithm>

#include "commanders/commander_world.h"
#include "engine/resources.h"
#include "game/abilities/commanders/commander_content.h"
#include "game/data/definitions.h"

namespace {

TextDataRow Text(int32_t id) {
  TextDataRow r;
  r.SetId(id);
  r.SetEng("text");
  r.SetChinese("文本");
  return r;
}

CommanderDataRow Named(int32_t id, int32_t text) {
  CommanderDataRow r = worldtest::CommanderRow(id);
  r.SetName(text);
  r.SetDesc(text);
  r.SetBuff(id);
  return r;
}

// Commander 1 is whole. Commander 2 names an active skill without a row and has no definition;
// commander 3 has its rows but no texts. Reward 3007 grants commander 7, which has no row; shop
// product 36 pays reward 3008, which does not exist. Item 401 and artifact 5 have no definition.
void BrokenTables(fixture::Tables& t) {
  t.Put("TextData", std::vector<TextDataRow>{Text(9)});
  t.Put("CommanderData", std::vector<CommanderDataRow>{Named(1, 9), Named(2, 9), Named(3, 0)});
  std::vector<CommanderActiveDataRow> actives;
  std::vector<CommanderPassiveDataRow> passives;
  std::vector<CommanderBuffDataRow> buffs;
  for (int32_t id : {1, 3}) {
    CommanderActiveDataRow a = worldtest::ActiveRow(id, 10, 0, 0, 0, GrothValue::Cooltime, {0});
    a.SetName(id == 1 ? 9 : 0);
    a.SetDesc(id == 1 ? 9 : 0);
    actives.push_back(a);
  }
  for (int32_t id : {1, 2, 3}) {
    CommanderPassiveDataRow p = worldtest::PassiveRow(id, 0, 0, 0, {0});
    p.SetName(id == 3 ? 0 : 9);
    p.SetDesc(id == 3 ? 0 : 9);
    passives.push_back(p);
    CommanderBuffDataRow b = fixture::CommanderBuff(id, BlockType::Melee, {0.1f});
    b.SetDesc(id == 3 ? 0 : 9);
    buffs.push_back(b);
  }
  t.Put("CommanderActiveData", actives);
  t.Put("CommanderPassiveData", passives);
  t.Put("CommanderBuffData", buffs);
  t.Put("RewardData", std::vector<RewardDataRow>{fixture::Reward(3001, RewardType::Commander, 1),
                                                 fixture::Reward(3007, RewardType::Commander, 7)});
  t.Put("ShopData", std::vector<ShopDataRow>{fixture::Shop(35, 3001), fixture::Shop(36, 3008)});
  t.Put("CommanderEquipData", std::vector<CommanderEquipDataRow>{fixture::Equip(401, 4)});
  t.Put("ArtifactData", std::vector<ArtifactDataRow>{worldtest::ArtifactRow(4, 1.0f), worldtest::ArtifactRow(5, 1.0f)});
}

class ContentCheckTest : public BattleTest {};

}  // namespace

TEST_F(ContentCheckTest, ABrokenFixtureNamesEachMissingPiece) {
  fixture::Tables t;
  BrokenTables(t);
  t.Load();
  const defs::Library library = defs::Library::Load({defs::SourceFile{"fixture.json", R"({
    "Commander.1": {"$type": "CommanderData", "id": 1},
    "Commander.3": {"$type": "CommanderData", "id": 3},
    "Artifact.4": {"$type": "Artifact", "id": 4}})"}});
  std::vector<std::string> problems = CommanderSystem::ContentProblems(library);
  std::sort(problems.begin(), problems.end());
  EXPECT_EQ(problems, (std::vector<std::string>{
                          "artifact 5 has no definition",
                          "commander 2 has no CommanderData definition",
                          "commander 2 names active skill 2, which has no CommanderActiveData row",
                          "commander 3 lacks its active skill's name or description text",
                          "commander 3 lacks its buff's description text",
                          "commander 3 lacks its name or description text",
                          "commander 3 lacks its passive skill's name or description text",
                          "equipment 401 has no definition",
                          "reward 3007 grants commander 7, which has no CommanderData row",
                          "shop product 36 pays reward 3008, which has no RewardData row",
                      }));
}

TEST_F(ContentCheckTest, TheShippedContentPasses) {
  engine::Resources::SetRoot(BLOCKHOLD_RESOURCE_DIR);
  DataManager::LoadBinary();
  const defs::Library shipped = defs::Library::LoadResources(Definitions::kFolder);
  for (const std::string& problem : CommanderSystem::ContentProblems(shipped)) ADD_FAILURE() << problem;
}
