/*
 * Loads small JSON texts and checks what comes out: linked objects, rewritten JSON, lists of
 * problems or ids that name no table row. Some tests hand their texts straight to Library::Load,
 * while others go through the static Definitions, which finds its files among the resources. A
 * broken text makes the load throw a DefinitionError that carries its issues. Row ids are not part
 * of loading: Check looks them up afterwards and needs the data tables loaded by then.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "data/data_fixture.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "game/data/definition_registry.h"
#include "game/data/definitions.h"
#include "test_kinds.h"

using namespace testpieces;
using defs::Library;
using defs::SourceFile;

namespace {

// Two files: shared pieces referenced across files, inline pieces, enums, records, optional
// fields left out.
const char* kActions = R"({
  "$comment": "actions shared by the blocks",
  "Motion.Jump": {"$type": "TestMotion", "duration": 0.25, "_onComplete": "Motion.Land"},
  "Motion.Land": {"$type": "TestMotion"},
  "Hit.Double": {"$type": "TestHit", "hits": 2, "factor": 0.1, "attackType": "Range",
                 "targets": ["Foe", "Self"], "_motion": "Motion.Jump"},
  "Heal.Small": {"$type": "TestHeal", "amounts": [1, 2.5], "cap": 9, "offset": [1, 2, 3]}
})";

// Slots 0 and 2 of Knight name the same shared action, and slot 1 holds an inline hit with an
// inline motion inside it that points to a shared id. Knight's condition is the third inline
// piece. Priest has a condition that is explicitly null.
const char* kBlocks = R"({
  "Knight": {
    "$type": "TestBlockData",
    "id": 1,
    "slots": [
      {"action": "Hit.Double", "parameters": ["Value2", "Value1"], "nameText": 10},
      {"action": {"$type": "TestHit", "hits": 3, "attackType": "Melee",
                  "_motion": {"$type": "TestMotion", "_onComplete": "Motion.Land"}}},
      {"action": "Hit.Double"}
    ],
    "condition": {"$type": "TestCondition", "method": "MoreOrEqual", "_mode": "Exclude"},
    "icons": ["knight_0", "knight_1"],
    "abilityRows": [101]
  },
  "Priest": {"$type": "TestBlockData", "id": 2, "slots": [{"action": "Heal.Small"}], "condition": null}
})";

// References run from blocks.json into actions.json, and Motion.Jump names Motion.Land before that
// id appears, so linking cannot depend on the order of definitions. Several tests rely on the
// counts and ids in these texts.
std::vector<SourceFile> GoodFiles() { return {{"actions.json", kActions}, {"blocks.json", kBlocks}}; }

class DefinitionsTest : public DataTest {
 protected:
  // Definitions keeps its library and ignores a second Load, so without the reset a later test in
  // the same process would see the pieces of this one.
  void TearDown() override {
    Definitions::Reset();
    DataTest::TearDown();
  }
};

// Pointers are compared rather than contents, since only that proves a shared piece exists once.
// Fields left out of the text are checked against the initial values of their members.
TEST_F(DefinitionsTest, AGoodLoadLinksSharedAndInlinePieces) {
  Library lib = Library::Load(GoodFiles());
  EXPECT_EQ(lib.shared().size(), 6u);
  EXPECT_EQ(lib.pieceCount(), 9u);  // three inline pieces in Knight

  const TestBlock* knight = lib.Get<TestBlock>("Knight");
  ASSERT_NE(knight, nullptr);
  EXPECT_EQ(knight->definitionId(), "Knight");
  EXPECT_EQ(knight->definitionType(), "TestBlockData");
  EXPECT_EQ(knight->definitionFile(), "blocks.json");
  EXPECT_EQ(knight->id, 1);
  ASSERT_EQ(knight->slots.size(), 3u);
  EXPECT_EQ(knight->actionCount, 3u);  // OnLoaded ran
  EXPECT_EQ(knight->icons[1], "knight_1");
  EXPECT_EQ(knight->abilityRows, std::vector<int32_t>{101});

  // One shared object for every use of an id, across files.
  const TestHit* hit = lib.Get<TestHit>("Hit.Double");
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(knight->slots[0].action, hit);
  EXPECT_EQ(knight->slots[2].action, hit);
  EXPECT_EQ(hit->_motion, lib.Get<TestMotion>("Motion.Jump"));
  EXPECT_EQ(hit->_motion->_onComplete, lib.Get<TestMotion>("Motion.Land"));
  EXPECT_EQ(hit->hits, 2);
  EXPECT_FLOAT_EQ(hit->factor, 0.1f);
  EXPECT_EQ(hit->attackType, AttackType::Range);
  EXPECT_EQ(static_cast<int32_t>(hit->targets), 6);  // Foe | Self
  // 100 * 0.1 gives 10 for one hit, and two hits make 20.
  EXPECT_EQ(hit->Damage(100), 20);
  EXPECT_EQ(knight->slots[0].parameters,
            (std::vector<EAbilityValuType>{EAbilityValuType::Value2, EAbilityValuType::Value1}));
  EXPECT_EQ(knight->slots[0].nameText, 10);

  // An inline piece belongs to its owner: no id, found through the owner only.
  const auto* inlineHit = dynamic_cast<const TestHit*>(knight->slots[1].action);
  ASSERT_NE(inlineHit, nullptr);
  EXPECT_TRUE(inlineHit->isInline());
  EXPECT_EQ(inlineHit->definitionPath(), "/Knight/slots/1/action");
  EXPECT_EQ(inlineHit->hits, 3);
  EXPECT_FLOAT_EQ(inlineHit->factor, 1.0f);  // optional, left out
  EXPECT_EQ(inlineHit->targets, TestTargetFlag::Foe);
  ASSERT_NE(inlineHit->_motion, nullptr);
  EXPECT_TRUE(inlineHit->_motion->isInline());
  EXPECT_FLOAT_EQ(inlineHit->_motion->duration, 0.5f);
  EXPECT_EQ(inlineHit->_motion->_onComplete, lib.Get<TestMotion>("Motion.Land"));
  ASSERT_NE(knight->condition, nullptr);
  EXPECT_EQ(knight->condition->method, ECompareMethod::MoreOrEqual);
  EXPECT_EQ(knight->condition->_mode, EMode::Exclude);  // an enum declared in a namespace

  const TestHeal* heal = lib.Get<TestHeal>("Heal.Small");
  ASSERT_NE(heal, nullptr);
  EXPECT_EQ(heal->amounts, (std::vector<float>{1.0f, 2.5f}));
  EXPECT_EQ(heal->cap, 9);
  EXPECT_FALSE(heal->revive);
  EXPECT_FLOAT_EQ(heal->offset.z, 3.0f);
  EXPECT_EQ(lib.Get<TestBlock>("Priest")->condition, nullptr);

  // By kind, in load order; abstract bases included.
  auto actions = lib.All<TestAction>();
  // Knight's inline hit is a TestAction as well but is not among the two, so All covers shared
  // pieces only. Hit.Double comes first because the file lists it first; sorting by id would put
  // Heal.Small ahead.
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[0]->definitionId(), "Hit.Double");
  EXPECT_EQ(actions[1]->definitionId(), "Heal.Small");
  EXPECT_EQ(lib.All<TestBlock>().size(), 2u);
}

TEST_F(DefinitionsTest, LookupsOfMissingIdsAndOtherKindsAnswerNullWithALogLine) {
  Library lib = Library::Load(GoodFiles());
  engine::LogCapture cap;
  EXPECT_EQ(lib.Get<TestBlock>("Nobody"), nullptr);
  EXPECT_TRUE(cap.Contains(engine::LogLevel::Error, "Definition not found: Nobody"));
  // The id exists but belongs to another kind. The message gives the registered name of the piece
  // found and the qualified C++ name of the class asked for.
  EXPECT_EQ(lib.Get<TestCondition>("Hit.Double"), nullptr);
  EXPECT_TRUE(cap.Contains(engine::LogLevel::Error, "Hit.Double is a TestHit, not a testpieces::TestCondition"));
  EXPECT_EQ(lib.Find("Nobody"), nullptr);
}

// The first write cannot be compared with the source text, because it fills in left-out fields and
// drops "$comment". A second load and write must reproduce the first write instead.
TEST_F(DefinitionsTest, WritingBackGivesTheSameDefinitions) {
  Library lib = Library::Load(GoodFiles());
  nlohmann::ordered_json actions = lib.Write("actions.json");
  nlohmann::ordered_json blocks = lib.Write("blocks.json");

  // Left-out optional fields are written with their values; floats in their short form.
  EXPECT_EQ(actions["Motion.Land"].dump(), R"({"$type":"TestMotion","duration":0.5,"_onComplete":null})");
  // The member is a float; widened to a double it would print as 0.10000000149011612.
  EXPECT_EQ(actions["Hit.Double"]["factor"].dump(), "0.1");
  EXPECT_EQ(actions["Hit.Double"]["targets"], nlohmann::ordered_json::array({"Foe", "Self"}));
  // A shared piece is written as its id and an inline one as an object, which keeps the sharing
  // intact for the next load.
  EXPECT_EQ(blocks["Knight"]["slots"][0]["action"], "Hit.Double");
  EXPECT_EQ(blocks["Knight"]["slots"][1]["action"]["$type"], "TestHit");
  EXPECT_FALSE(actions.contains("$comment"));

  Library again = Library::Load({{"actions.json", actions.dump(1)}, {"blocks.json", blocks.dump(1)}});
  EXPECT_EQ(again.Write("actions.json"), actions);
  EXPECT_EQ(again.Write("blocks.json"), blocks);
  EXPECT_EQ(again.pieceCount(), lib.pieceCount());
  EXPECT_EQ(again.Get<TestBlock>("Knight")->slots[0].action, again.Get<TestHit>("Hit.Double"));
}

// One broken input with the single issue it must cause. Each text is otherwise valid, because a
// second mistake would add an issue and fail the count in the loop that runs the cases.
struct BadCase {
  const char* name;
  std::vector<SourceFile> files;
  // When two files clash, this is the one where the problem is noticed: a repeated id is reported
  // for b.json, which comes second.
  const char* file;
  // Built from keys and list indexes, for example /A/amounts/1 for the second entry of amounts. It
  // is empty when the problem concerns the text as a whole, as with a parse error.
  const char* path;
  const char* problem;  // a fragment of the message
};

const char* kMotion = R"({"M": {"$type": "TestMotion"}})";

// The cases go from the text itself through ids, types and field names to values, references and
// Validate. 2147483648 is one above the largest int32_t, and 1e39 fits a double but not a float. A
// missing field is reported at the path where it would stand. A cycle is reported at the reference
// that closes it: from M1 the chain reaches M2, whose _onComplete leads back to M1. An inline
// piece has no id to show, so a loop through one reads M -> M.
std::vector<BadCase> BadCases() {
  return {
      {"Syntax", {{"a.json", R"({"A": {"$type": "TestMotion",}})"}}, "a.json", "", "parse error at line 1"},
      {"NotAnObject", {{"a.json", "[1]"}}, "a.json", "", "expected an object of definitions by id, found a list"},
      {"BadId", {{"a.json", R"({"a b": {"$type": "TestMotion"}})"}}, "a.json", "/a b", "invalid id \"a b\""},
      {"DefinitionNotAnObject", {{"a.json", R"({"A": 5})"}}, "a.json", "/A", "found the number 5"},
      {"NoType", {{"a.json", R"({"A": {"duration": 1}})"}}, "a.json", "/A", "a piece needs \"$type\""},
      {"TypeNotAText", {{"a.json", R"({"A": {"$type": 3}})"}}, "a.json", "/A/$type", "expected a class name"},
      {"UnknownType", {{"a.json", R"({"A": {"$type": "TestMotoin"}})"}}, "a.json", "/A/$type",
       "unknown type \"TestMotoin\""},
      {"AbstractBaseIsNoType", {{"a.json", R"({"A": {"$type": "TestAction"}})"}}, "a.json", "/A/$type",
       "unknown type \"TestAction\""},
      {"IdTwiceAcrossFiles", {{"a.json", kMotion}, {"b.json", kMotion}}, "b.json", "/M",
       "the id \"M\" is already defined in a.json"},
      {"KeyTwiceInOneObject", {{"a.json", R"({"A": {"$type": "TestMotion", "duration": 1, "duration": 2}})"}},
       "a.json", "/A/duration", "the key \"duration\" appears twice"},
      {"TooDeep", {{"a.json", std::string(70, '[') + std::string(70, ']')}}, "a.json",
       "/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/"
       "0/0/0/0/0/0/0/0/0/0",
       "nested deeper than 64 levels"},
      {"UnknownField", {{"a.json", R"({"A": {"$type": "TestMotion", "durration": 1}})"}}, "a.json", "/A/durration",
       "unknown field \"durration\" of TestMotion (fields: _onComplete, duration)"},
      {"MissingField", {{"a.json", R"({"A": {"$type": "TestHit", "hits": 1}})"}}, "a.json", "/A/attackType",
       "missing field \"attackType\" of TestHit"},
      {"TextForInteger", {{"a.json", R"({"A": {"$type": "TestHit", "hits": "2", "attackType": "Melee"}})"}},
       "a.json", "/A/hits", "expected an integer from -2147483648 to 2147483647, found the text \"2\""},
      {"FractionForInteger", {{"a.json", R"({"A": {"$type": "TestHit", "hits": 1.5, "attackType": "Melee"}})"}},
       "a.json", "/A/hits", "expected an integer from -2147483648 to 2147483647, found the number 1.5"},
      {"IntegerOutOfRange",
       {{"a.json", R"({"A": {"$type": "TestHit", "hits": 2147483648, "attackType": "Melee"}})"}}, "a.json",
       "/A/hits", "found 2147483648"},
      {"FloatOutOfRange", {{"a.json", R"({"A": {"$type": "TestMotion", "duration": 1e39}})"}}, "a.json",
       "/A/duration", "number out of range"},
      {"NumberForBool", {{"a.json", R"({"A": {"$type": "TestHeal", "amounts": [], "revive": 1}})"}}, "a.json",
       "/A/revive", "expected true or false, found the number 1"},
      {"NumberForList", {{"a.json", R"({"A": {"$type": "TestHeal", "amounts": 1}})"}}, "a.json", "/A/amounts",
       "expected a list, found the number 1"},
      {"TextInList", {{"a.json", R"({"A": {"$type": "TestHeal", "amounts": [1, "x"]}})"}}, "a.json",
       "/A/amounts/1", "expected a number, found the text \"x\""},
      {"VectorOfTwo", {{"a.json", R"({"A": {"$type": "TestHeal", "amounts": [], "offset": [1, 2]}})"}}, "a.json",
       "/A/offset", "expected a list of 3 numbers"},
      {"ArrayTooLong",
       {{"a.json", R"({"B": {"$type": "TestBlockData", "id": 1, "slots": [], "icons": ["a", "b", "c"]}})"}},
       "a.json", "/B/icons", "expected a list of 2 entries, found 3"},
      {"UnknownEnumName", {{"a.json", R"({"A": {"$type": "TestHit", "hits": 1, "attackType": "Meele"}})"}},
       "a.json", "/A/attackType",
       "\"Meele\" names no member of AttackType (None, Melee, Range, Magic, Support)"},
      {"EnumByNumber", {{"a.json", R"({"A": {"$type": "TestHit", "hits": 1, "attackType": 1}})"}}, "a.json",
       "/A/attackType", "expected a member name of AttackType, found the number 1"},
      {"NamesForAPlainEnum", {{"a.json", R"({"A": {"$type": "TestHit", "hits": 1, "attackType": ["Melee"]}})"}},
       "a.json", "/A/attackType", "expected a member name of AttackType, found a list"},
      {"BadFlagName",
       {{"a.json", R"({"A": {"$type": "TestHit", "hits": 1, "attackType": "Melee", "targets": ["Foe", "Fo"]}})"}},
       "a.json", "/A/targets/1", "\"Fo\" names no member of TestTargetFlag"},
      {"ReferenceToNothing",
       {{"a.json", R"({"A": {"$type": "TestHit", "hits": 1, "attackType": "Melee", "_motion": "Jump"}})"}},
       "a.json", "/A/_motion", "reference to nothing: no definition has the id \"Jump\""},
      {"ReferenceOfTheWrongKind",
       {{"a.json",
         R"({"C": {"$type": "TestCondition", "method": "Equal"},
             "B": {"$type": "TestBlockData", "id": 1, "slots": [{"action": "C"}]}})"}},
       "a.json", "/B/slots/0/action", "wrong kind: \"C\" is a TestCondition, not a testpieces::TestAction"},
      {"InlinePieceOfTheWrongKind",
       {{"a.json",
         R"({"B": {"$type": "TestBlockData", "id": 1, "slots": [{"action": {"$type": "TestMotion"}}]}})"}},
       "a.json", "/B/slots/0/action", "wrong kind: the inline piece is a TestMotion, not a testpieces::TestAction"},
      {"ReferenceNotAnIdOrPiece", {{"a.json", R"({"A": {"$type": "TestMotion", "_onComplete": 4}})"}}, "a.json",
       "/A/_onComplete", "expected an id, an inline piece (an object with \"$type\") or null, found the number 4"},
      {"FieldOfAnInlinePiece",
       {{"a.json",
         R"({"B": {"$type": "TestBlockData", "id": 1,
                   "slots": [{"action": {"$type": "TestHit", "hits": 1, "attackType": "Melee", "power": 2}}]}})"}},
       "a.json", "/B/slots/0/action/power", "unknown field \"power\" of TestHit"},
      {"FieldOfARecord",
       {{"a.json",
         R"({"H": {"$type": "TestHeal", "amounts": []},
             "B": {"$type": "TestBlockData", "id": 1, "slots": [{"action": "H", "$type": "TestSlot"}]}})"}},
       "a.json", "/B/slots/0/$type", "unknown field \"$type\" of testpieces::TestSlot"},
      {"RecordNotAnObject", {{"a.json", R"({"B": {"$type": "TestBlockData", "id": 1, "slots": ["H"]}})"}},
       "a.json", "/B/slots/0", "expected an object, found the text \"H\""},
      {"CycleOfReferences",
       {{"a.json", R"({"M1": {"$type": "TestMotion", "_onComplete": "M2"}})"},
        {"b.json", R"({"M2": {"$type": "TestMotion", "_onComplete": "M1"}})"}},
       "b.json", "/M2/_onComplete", "reference cycle: M1 -> M2 -> M1"},
      {"CycleThroughAnInlinePiece",
       {{"a.json", R"({"M": {"$type": "TestMotion", "_onComplete": {"$type": "TestMotion", "_onComplete": "M"}}})"}},
       "a.json", "/M/_onComplete/_onComplete", "reference cycle: M -> M"},
      {"ValidateRefuses",
       {{"a.json", R"({"B": {"$type": "TestBlockData", "id": 1, "slots": [{"action": null}]}})"}}, "a.json", "/B",
       "slot 0 has no action"},
  };
}

// File and path must match exactly, the problem only by a fragment, so the wording around it can
// change without touching the table of cases.
TEST_F(DefinitionsTest, EachBadFileStopsTheLoadWithItsOwnMessage) {
  for (const BadCase& c : BadCases()) {
    SCOPED_TRACE(c.name);
    try {
      Library::Load(c.files);
      ADD_FAILURE() << "loaded";
    } catch (const defs::DefinitionError& e) {
      // Guards the access to issues()[0]. A failure here leaves the whole test, so the cases after
      // it do not run.
      ASSERT_EQ(e.issues().size(), 1u) << e.what();
      const defs::Issue& issue = e.issues()[0];
      EXPECT_EQ(issue.file, c.file);
      EXPECT_EQ(issue.path, c.path);
      EXPECT_NE(issue.problem.find(c.problem), std::string::npos) << issue.problem;
      EXPECT_NE(std::string(e.what()).find(issue.ToString()), std::string::npos) << e.what();
    }
  }
}

// The 150 definitions each have a "$type" that is no text, and b.json does not parse. The list
// keeps 100 problems and adds one closing entry, which makes 101; what() prints 20 of them and
// sums up the other 81.
TEST_F(DefinitionsTest, EveryProblemOfALoadIsListedAndTheListIsCapped) {
  std::string text = "{";
  for (int i = 0; i < 150; ++i) text += (i ? "," : "") + std::string("\"M") + std::to_string(i) + "\": {\"$type\": 1}";
  text += "}";
  try {
    Library::Load({{"many.json", text}, {"b.json", "{"}});
    ADD_FAILURE() << "loaded";
  } catch (const defs::DefinitionError& e) {
    EXPECT_EQ(e.issues().size(), 101u);
    EXPECT_EQ(e.issues()[0].path, "/M0/$type");
    EXPECT_EQ(e.issues()[100].problem, "further problems are not listed");
    EXPECT_NE(std::string(e.what()).find("(101 problems)"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("... and 81 more"), std::string::npos);
  }
}

// The tables hold just the rows the good files name: blocks 1 and 2, text 10 and ability 101. The
// bad text still loads, as its row ids are examined only by Check.
TEST_F(DefinitionsTest, TheCheckFindsTableAndTextIdsThatNameNoRow) {
  PutAllEmpty();
  std::vector<BlockInfoDataRow> blocks(2);
  for (int32_t i = 0; i < 2; ++i) {
    blocks[i].SetId(i + 1);
    blocks[i].SetType("Melee");
    blocks[i].SetRarity("Common");
    blocks[i].SetStatType("Attack");
    blocks[i].SetRangeType("Cross");
  }
  Put<BlockInfoDataRow>("BlockInfoData", blocks);
  Put<TextDataRow>("TextData", {Text(10, "k", "e", "c")});
  BlockAbilityDataRow ability;
  ability.SetId(101);
  Put<BlockAbilityDataRow>("BlockAbilityData", {ability});
  DataManager::LoadBinary();

  Library good = Library::Load(GoodFiles());
  EXPECT_TRUE(good.Check().empty());

  Library bad = Library::Load({{"a.json", R"({
    "H": {"$type": "TestHeal", "amounts": []},
    "B": {"$type": "TestBlockData", "id": 7, "abilityRows": [101, 102],
          "slots": [{"action": "H", "nameText": 0}, {"action": "H", "nameText": 11}]}})"}});
  std::vector<defs::Issue> issues = bad.Check();
  // The nameText 0 of slot 0 is not reported although TextData was given no row 0: zero stands for
  // no text. The issues follow the order of TestBlock::Fields, slots before abilityRows, and not
  // the order of keys in the JSON.
  ASSERT_EQ(issues.size(), 3u);
  EXPECT_EQ(issues[0].ToString(), "a.json: /B/id: no row 7 in BlockInfoData");
  EXPECT_EQ(issues[1].ToString(), "a.json: /B/slots/1/nameText: no row 11 in TextData");
  EXPECT_EQ(issues[2].ToString(), "a.json: /B/abilityRows/1: no row 102 in BlockAbilityData");
}

// The load succeeds without tables, and Check names the table instead of a missing row. With slots
// and abilityRows empty there is no id to look up in the other tables, so a single issue remains.
TEST_F(DefinitionsTest, TheCheckSaysWhenTheTablesAreNotLoaded) {
  Library lib = Library::Load({{"a.json", R"({"B": {"$type": "TestBlockData", "id": 1, "slots": []}})"}});
  std::vector<defs::Issue> issues = lib.Check();
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_EQ(issues[0].problem, "the table BlockInfoData is not loaded");
}

// Makes three loads: one throws, one succeeds and one is ignored. The failed one leaves neither
// its good file nor the loaded flag behind, so the second call is free to try again.
TEST_F(DefinitionsTest, TheGameLoadsItsFolderOnceAndKeepsNothingOfAFailedLoad) {
  engine::Resources::AddMemoryText("definitions/motions.json", kMotion);
  engine::Resources::AddMemoryText("definitions/readme.txt", "not a definition");
  engine::Resources::AddMemoryText("definitions/more/bad.json", R"({"X": {"$type": "TestMotion", "speed": 1}})");
  EXPECT_THROW(Definitions::Load(), defs::DefinitionError);
  EXPECT_FALSE(Definitions::loaded());
  EXPECT_TRUE(Definitions::library().empty());
  EXPECT_EQ(Definitions::Get<TestMotion>("M"), nullptr);

  engine::Resources::AddMemoryText("definitions/more/bad.json", R"({"X": {"$type": "TestMotion", "duration": 1}})");
  Definitions::Load();
  EXPECT_TRUE(Definitions::loaded());
  // Subfolders are included, readme.txt is left out, and the paths come in sorted order ("mor"
  // before "mot").
  EXPECT_EQ(Definitions::library().files(),
            (std::vector<std::string>{"definitions/more/bad.json", "definitions/motions.json"}));
  const TestMotion* m = Definitions::Get<TestMotion>("M");
  ASSERT_NE(m, nullptr);

  engine::LogCapture cap;
  // The file changes after the load. M staying at the same address, with still two motions in all,
  // shows that the new text was not taken in.
  engine::Resources::AddMemoryText("definitions/motions.json", R"({"Other": {"$type": "TestMotion"}})");
  Definitions::Load();
  EXPECT_TRUE(cap.Contains(engine::LogLevel::Warning, "Definitions.Load called again: ignored"));
  EXPECT_EQ(Definitions::Get<TestMotion>("M"), m);
  EXPECT_EQ(Definitions::All<TestMotion>().size(), 2u);
}

TEST_F(DefinitionsTest, DefinitionFilesAreFoundBelowTheResourceFolder) {
  namespace fs = std::filesystem;
  // The process id keeps test runs that go on side by side out of each other's folder, and
  // remove_all clears what an aborted run may have left.
  const fs::path root = fs::path(::testing::TempDir()) / ("blockhold_defs_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "definitions" / "blocks");
  std::ofstream(root / "definitions" / "blocks" / "knight.json") << kBlocks;
  std::ofstream(root / "definitions" / "actions.json") << kActions;
  std::ofstream(root / "definitions" / "README.md") << "# notes";
  engine::Resources::SetRoot(root.string());
  Definitions::Load();
  // README.md is skipped and the paths are relative to the root. Knight can load only because the
  // actions it names were found in the folder above.
  EXPECT_EQ(Definitions::library().files(),
            (std::vector<std::string>{"definitions/actions.json", "definitions/blocks/knight.json"}));
  EXPECT_NE(Definitions::Get<TestBlock>("Knight"), nullptr);
  fs::remove_all(root);
}

// loaded() tells that a load went through, not that it brought anything; after a failed load it is
// false, here it is true with an empty library.
TEST_F(DefinitionsTest, AnEmptyFolderLoadsAnEmptyLibrary) {
  Definitions::Load();
  EXPECT_TRUE(Definitions::loaded());
  EXPECT_TRUE(Definitions::library().empty());
}

// Exists to be registered under a name that is already taken. It has no fields, so the visitor
// goes unused.
class Twin : public defs::Definition {
 public:
  template <class V>
  void Fields(V&) {}
};

// EXPECT_EXIT runs the block in a child process, so the clashing registration does not reach the
// other tests. The clash surfaces at the next Load, even for a good text. Exit code 3 means the
// message names the taken name, 4 that it says something else, and 5 that the load went through.
TEST(DefinitionRegistryTest, ANameTakenTwiceRefusesEveryLoad) {
  EXPECT_EXIT(
      {
        defs::Types::Register<Twin>("TestMotion");
        try {
          Library::Load({{"a.json", kMotion}});
        } catch (const defs::DefinitionError& e) {
          const bool named = std::string(e.what()).find("two classes are registered as \"TestMotion\"") !=
                             std::string::npos;
          std::exit(named ? 3 : 4);
        }
        std::exit(5);
      },
      ::testing::ExitedWithCode(3), "");
}

}  // namespace
