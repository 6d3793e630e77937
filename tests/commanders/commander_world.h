/*
 * Builds a small battle on fixed tables and records which artifact and commander pieces it calls,
 * and with what. The test pieces are registered under their `$type` names, so the JSON definitions
 * of a test can create them; they append to static records or answer from static maps keyed by
 * definition id. `WorldTest` registers them and clears the records, `MakeWorld` loads the tables
 * and definitions and wires the services, and `Profile` installs the player's data that a
 * commander is then set up from. As the records are static, they outlive a battle and are shared
 * by the instances of a piece, so they are cleared before and after each test.
 */
#pragma once
// A battle with the artifact and commander services, fixture artifact and commander tables, a
// profile holding the fixture's commanders, and test pieces that record what they are asked to do.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/abilities/artifact_manager.h"
#include "game/abilities/artifacts/artifact.h"
#include "game/abilities/commander_manager.h"
#include "game/abilities/commanders/commander_skills.h"
#include "game/battle/battle_offers.h"
#include "game/battle/unit_commander.h"
#include "game/battle_ui/commander_widgets.h"
#include "game/data/definition_registry.h"
#include "game/player/user_data.h"
#include "support/battle_fixture.h"

namespace worldtest {

// ---- recording pieces ----

struct Call {
  std::string effect;  // the definition's id
  bool on = true;
  // Copied out of the range passed in, so a record stays valid after the call has returned.
  std::vector<float> parameters;
};

// Records On and Off with their parameters.
class TestArtifactEffect : public ArtifactSystem::ArtifactEffect {
 public:
  // On and Off go into the same list, so a test can also check their order against each other.
  void On(ArtifactSystem::FloatParams p) const override { calls.push_back({definitionId(), true, {p.begin(), p.end()}}); }
  void Off(ArtifactSystem::FloatParams p) const override { calls.push_back({definitionId(), false, {p.begin(), p.end()}}); }
  // Static, so the const methods can append to it and definitions of this type share one list; the
  // id in each record tells them apart.
  static inline std::vector<Call> calls;
};

// Holds while `answers` says so for its id (true when not set); records the parameters it saw.
class TestArtifactCondition : public ArtifactSystem::EffectCondition {
 public:
  bool CanEffect(ArtifactSystem::ArtifactElementSlot*, ArtifactSystem::FloatParams p) const override {
    // Replaces what was there, so only the parameters of the latest question can be read.
    seen.assign(p.begin(), p.end());
    // Looks the id up with `find`, since `operator[]` would insert false for an unknown id and
    // turn the default around.
    auto it = answers.find(definitionId());
    return it == answers.end() || it->second;
  }
  static inline std::map<std::string, bool> answers;
  static inline std::vector<float> seen;
};

// Appears while `answers` says so for its id (true when not set).
class TestAppear : public ArtifactSystem::AppearCondition {
 public:
  bool IsAppear() const override {
    // Counts questions for any id together, whatever the answer.
    ++asked;
    auto it = answers.find(definitionId());
    return it == answers.end() || it->second;
  }
  static inline std::map<std::string, bool> answers;
  static inline int32_t asked = 0;
};

// The commander pointer is borrowed, and null when the effect ran without battle data, as a
// passive does. Use it for comparing; it does not keep the battle data alive.
struct CommanderCall {
  std::string effect;
  IngameCommanderData* commander = nullptr;
  std::vector<float> values;
};

class TestCommanderEffect : public CommanderSystem::CommanderEffect {
 public:
  // Records the call first, then adds its share to the cooldown multiplier. Shares add up over
  // several effects: -0.25 on a cooldown of 10 takes off trunc(2.5) = 2 turns. The null check is
  // needed because passives pass no commander.
  void Execute(IngameCommanderData* commander, CommanderSystem::FloatParams values) const override {
    calls.push_back({definitionId(), commander, {values.begin(), values.end()}});
    if (commander && cooldownShare != 0.0f) commander->cooltimeMultiplier += cooldownShare;
  }
  template <class V>
  void Fields(V& v) {
    // Visits the base's fields first, so that they are still read from the definition beside the
    // added one.
    CommanderEffect::Fields(v);
    v("cooldownShare", cooldownShare, defs::optional);
  }
  // Zero leaves the multiplier alone, so a definition without this field only records.
  float cooldownShare = 0.0f;
  static inline std::vector<CommanderCall> calls;
};

// Answers `result`, or the override set for its id.
class TestCommanderCondition : public CommanderSystem::EffectCondition {
 public:
  CommanderSystem::EResultCommanderEffect CanEffect(IngameCommanderData*, CommanderSystem::FloatParams) const override {
    ++asked;
    auto it = answers.find(definitionId());
    // An answer set by the test wins over the `result` of the definition, which itself is Success
    // when left out.
    return it == answers.end() ? result : it->second;
  }
  template <class V>
  void Fields(V& v) {
    EffectCondition::Fields(v);
    v("result", result, defs::optional);
  }
  CommanderSystem::EResultCommanderEffect result = CommanderSystem::EResultCommanderEffect::Success;
  static inline std::map<std::string, CommanderSystem::EResultCommanderEffect> answers;
  static inline int32_t asked = 0;
};

// Each test's set-up calls this, but the static's initialiser runs once per process, so a name is
// registered a single time. It has to happen before definitions that use these names are loaded.
inline void RegisterWorldTestPieces() {
  static bool done = [] {
    defs::Types::Register<TestArtifactEffect>("TestArtifactEffect");
    defs::Types::Register<TestArtifactCondition>("TestArtifactCondition");
    defs::Types::Register<TestAppear>("TestAppear");
    defs::Types::Register<TestCommanderEffect>("TestCommanderEffect");
    defs::Types::Register<TestCommanderCondition>("TestCommanderCondition");
    return true;
  }();
  (void)done;
}

// Empties the answers as well as the calls, so set answers after it. A static added to one of the
// pieces has to be reset here too, or it leaks into the next test.
inline void ClearRecords() {
  TestArtifactEffect::calls.clear();
  TestArtifactCondition::answers.clear();
  TestArtifactCondition::seen.clear();
  TestAppear::answers.clear();
  TestAppear::asked = 0;
  TestCommanderEffect::calls.clear();
  TestCommanderCondition::answers.clear();
  TestCommanderCondition::asked = 0;
}

// ---- fixture rows ----

inline ArtifactDataRow ArtifactRow(int32_t id, float weight, int32_t maxStack = 0, float v1 = 0, float v2 = 0,
                                   float v3 = 0) {
  ArtifactDataRow r;
  r.SetId(id);
  r.SetName(0);
  r.SetProbWeight(weight);
  r.SetMaxStack(maxStack);
  r.SetValue1(v1);
  r.SetValue2(v2);
  r.SetValue3(v3);
  return r;
}

inline CommanderActiveDataRow ActiveRow(int32_t id, int32_t cooltime, float v1, float v2, float v3, GrothValue growth,
                                        std::vector<float> levelValues) {
  CommanderActiveDataRow r;
  r.SetId(id);
  r.SetCooltime(cooltime);
  r.SetValue1(v1);
  r.SetValue2(v2);
  r.SetValue3(v3);
  // The table holds the growth type as text, hence the name instead of the enum.
  r.SetGrowthValue(fixture::Name(growth));
  // One entry per tier, the first for tier 1: {0, 0.25} adds nothing at tier 1 and 0.25 at tier 2.
  r.SetLevelValues(std::move(levelValues));
  return r;
}

// Takes no growth type, unlike the active row, as a passive's growth goes to its second value.
inline CommanderPassiveDataRow PassiveRow(int32_t id, float v1, float v2, float v3, std::vector<float> levelValues) {
  CommanderPassiveDataRow r;
  r.SetId(id);
  r.SetValue1(v1);
  r.SetValue2(v2);
  r.SetValue3(v3);
  r.SetLevelValues(std::move(levelValues));
  return r;
}

inline CommanderDataRow CommanderRow(int32_t id) {
  CommanderDataRow r = fixture::Commander(id, id);
  r.SetHpWeight(1.0f);
  r.SetAtkWeight(1.0f);
  // The active and passive rows are looked up by the commander's own id, so a table set needs both
  // under that number, unless a test wants one to be absent.
  r.SetActive(id);
  r.SetPassive(id);
  return r;
}

inline CommanderLevelDataRow CommanderLevelRow(int32_t level, int32_t tier, int32_t hp, int32_t atk) {
  CommanderLevelDataRow r = fixture::CommanderLevel(level);
  r.SetTier(tier);
  r.SetHp(hp);
  r.SetAtk(atk);
  r.SetBlockBonusStat(0.0f);
  return r;
}

inline CommanderEquipOptionDataRow OptionRow(int32_t id, float v1, float v2) {
  CommanderEquipOptionDataRow r;
  r.SetId(id);
  r.SetValue1(v1);
  r.SetValue2(v2);
  return r;
}

// Artifacts 1 to 5 (weights 1 to 5, artifact 2 holding at most 2), commanders 1 and 2 (cooldowns
// 10 and 4; levels 1 to 20 at tier 1, 2 from level 10, with HP 150 and attack 20), equipment 401
// (option 41, private option 140, made for commander 1).
inline void WorldTables(fixture::Tables& t) {
  // Id 6 is left out and artifact 7 has weight 0, so the weights add up to 1 + 2 + 3 + 4 + 5 = 15.
  t.Put("ArtifactData", std::vector<ArtifactDataRow>{ArtifactRow(1, 1.0f, 0, 30, 0.1f, 2),
                                                     ArtifactRow(2, 2.0f, 2, 5, 0.2f, 3),
                                                     ArtifactRow(3, 3.0f), ArtifactRow(4, 4.0f), ArtifactRow(5, 5.0f),
                                                     ArtifactRow(7, 0.0f)});
  t.Put("CommanderData", std::vector<CommanderDataRow>{CommanderRow(1), CommanderRow(2)});
  std::vector<CommanderLevelDataRow> levels;
  // HP and attack are the same at each level, so a change of level shows only through the tier.
  for (int32_t lv = 1; lv <= 20; ++lv) levels.push_back(CommanderLevelRow(lv, lv < 10 ? 1 : 2, 150, 20));
  t.Put("CommanderLevelData", levels);
  // Commander 2 grows in its cooldown, with 1.7 as an entry that does not come out whole: 4 +
  // trunc(1.7) = 5 at tier 1.
  t.Put("CommanderActiveData", std::vector<CommanderActiveDataRow>{
                                   ActiveRow(1, 10, 1.0f, 0.5f, 3.0f, GrothValue::Value2, {0.0f, 0.25f}),
                                   ActiveRow(2, 4, 2.0f, 0.0f, 0.0f, GrothValue::Cooltime, {1.7f, -2.0f})});
  t.Put("CommanderPassiveData", std::vector<CommanderPassiveDataRow>{PassiveRow(1, 0.0f, 0.1f, 7.0f, {0.0f, 0.05f}),
                                                                     PassiveRow(2, 1.0f, 0.2f, 0.0f, {0.0f, 0.1f})});
  t.Put("CommanderBuffData", std::vector<CommanderBuffDataRow>{fixture::CommanderBuff(1, BlockType::Melee, {0.1f, 0.2f, 0.3f}),
                                                               fixture::CommanderBuff(2, BlockType::None, {0.01f, 0.02f, 0.03f})});
  CommanderEquipDataRow item = fixture::Equip(401, 4);
  item.SetTargetCommander(1);
  item.SetOption(41);
  item.SetPrivateOption(140);
  // The item brings no HP or attack of its own, so the commander's 150 and 20 stay the same with
  // it worn.
  item.SetHp(0);
  item.SetAtk(0);
  t.Put("CommanderEquipData", std::vector<CommanderEquipDataRow>{item});
  t.Put("CommanderEquipOptionData", std::vector<CommanderEquipOptionDataRow>{OptionRow(41, 0.05f, 0.0f),
                                                                             OptionRow(140, -0.25f, 0.0f)});
}

}  // namespace worldtest

// A battle with both services; `world` holds the battle, `artifacts` and `commander` its services,
// `unit` the castle and `button` / `portrait` the commander controls.
class WorldTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    worldtest::RegisterWorldTestPieces();
    worldtest::ClearRecords();
  }
  void TearDown() override {
    // Runs before the base tears the battle down, so no record is left pointing at battle data
    // that is gone.
    worldtest::ClearRecords();
    BattleTest::TearDown();
  }

  // The battle with the extra definitions; the artifact list "Artifacts" is the service's when
  // the definitions hold one.
  battletest::Battle& MakeWorld(const std::string& definitions, GameMode mode = GameMode::Stage) {
    // A second call replaces the battle and the pointers set below; pointers taken from the
    // earlier world must be fetched again.
    battle = std::make_unique<battletest::Battle>(definitions, mode, worldtest::WorldTables);
    engine::GameObject* root = engine::GameObject::Create("Services");
    commander = root->AddComponent<CommanderManager>();
    artifacts = root->AddComponent<ArtifactManager>();
    root->AddComponent<BattleOffers>();  // what a skill finds is put to the player
    // Points into the battle's library, so the service may use its definitions only as long as
    // this battle lives.
    commander->definitions = &battle->library;
    // Many fixtures hold no such list; the service then keeps the value it started with.
    if (battle->library.Find("Artifacts"))
      artifacts->_allArtifacts = battle->library.Get<ArtifactSystem::ArtifactList>("Artifacts");
    unit = engine::GameObject::Create("Castle")->AddComponent<UnitCommander>();
    commander->unit = unit;
    button = engine::GameObject::Create("BtnCommanderSkill")->AddComponent<UIItemBtnCommanderSkill>();
    portrait = engine::GameObject::Create("CommanderInfo")->AddComponent<UICommanderInfo>();
    // The controls have to be on the screen before a commander is set up, since the set-up writes
    // the skill's id to the button and the commander's id to the portrait.
    battle->screen->btnCommanderSkill = button;
    battle->screen->commanderInfo = portrait;
    return *battle;
  }

  // A profile holding commanders 1 and 2 at the levels, wearing the given equipment (0: none),
  // the item owned when worn.
  UserCommanderData* Profile(int32_t level1 = 1, int32_t level2 = 1, int32_t equip1 = 0) {
    auto u = std::make_shared<UserData>();
    // Only commander 1 can wear an item; commander 2 is always given 0.
    for (auto [id, level, equip] : {std::tuple{1, level1, equip1}, std::tuple{2, level2, 0}}) {
      auto c = std::make_shared<UserCommanderData>();
      c->id = id;
      c->level = level;
      c->equip = equip;
      u->commanderList.push_back(c);
    }
    // The owned entry is made for any positive id without asking the tables, which lets a test
    // wear an item that does not exist.
    if (equip1 > 0) {
      auto e = std::make_shared<UserCommanderEquipData>();
      e->id = equip1;
      e->count = 1;
      u->commanderEquipList.push_back(e);
    }
    u->currentCommander = 1;
    UserDataManager::SetUserData(u);
    // Follows the installation, so the reset happens with the new profile in place.
    UserDataManager::ResetUserItemDic();
    // Belongs to the profile just installed. A later call installs another one, so take its result
    // instead of keeping this pointer.
    return UserDataManager::GetUserCommanderData(1);
  }

  // These stay null until `MakeWorld` runs, and the fixture does not own them: they are components
  // of engine objects.
  CommanderManager* commander = nullptr;
  ArtifactManager* artifacts = nullptr;
  UnitCommander* unit = nullptr;
  UIItemBtnCommanderSkill* button = nullptr;
  UICommanderInfo* portrait = nullptr;
};
