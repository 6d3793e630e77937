/*
 * Compares the loaded content with what the catalog expects and returns each mismatch as a line of
 * text. First the rows of the block table are held against the library's block definitions, down
 * to the single ability positions. Then each library file is written back as JSON, the type names
 * in it are gathered into one set, and that set is compared with the fixed class list and the
 * exemption list. The two halves share only the list of problems, so a failure in the first does
 * not stop the second.
 */
#include "game/abilities/catalog_coverage.h"

#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "game/data/data_manager.h"
#include "game/data/definitions.h"
#include "game/units/block_data.h"

namespace BlockSystem::catalog {

namespace {

// The catalog's classes by their type names in the definition format.
const char* const kCatalogClasses[] = {
    // actions
    "ApplyShield", "BasicAction", "BasicActionOverride", "Bite", "ExplodeMine", "GainMoneyFromFarm",
    "GainMoneyFromOre", "HealAlly", "LevelUp", "MeleeAttack", "SetAdditionalActionCount", "ShootProjectile",
    "StatusEffectAction", "SummonBlock", "SwingAttack", "TickActionSlot", "MoveTrader", "ShootRandomCard",
    "TickCommanderActive", "TraderProcess", "PivotUpdate", "ScaleMotion",
    // effects on stats, slots and states
    "AddPropertyModifier", "SetPropertyModifier", "LinearAttackGrowth", "SetMaxMergeLevel", "ReduceAggressive",
    "SummonBonus", "CannotSelect", "CanMoveOutsideOfLand", "EnableAura", "SetEvasionVFXTemplate", "ShapeShift",
    "AddAttackResultEffect", "AbilityModifier", "AddActionCount", "AddActionTargetCount", "AddStackPerInterval",
    "ModifyActionSlot", "MultiplyActionSlotParameter", "ReduceActionInterval", "SetAdditionalActionSlot",
    "TickAction", "AddChargeStateRequirement", "ReduceChargeStateRequirement", "UpgradeChargeState",
    "SetCardProperty", "AttachBlockState", "AddProjectileEffect", "ModifyProjectileRange", "OverrideProjectile",
    "ProjectileAttackResultEffect", "ProjectileModifier", "ShooterBoundCount", "SetProjectilePreset",
    // effects on the board and the battle
    "AddLevel", "AddMoney", "StealMoney", "ApplyHeal", "ApplyStatusEffect", "ReflectDamage", "Explode",
    "PlayerDamage", "GameOver", "ChangeBlock", "MakeBlock", "MakeSameBlock", "ObtainArtifact", "BlizzardAddon",
    "TryCastBlizzard", "MyNamespace.ApplyShield",
    // conditions, filters, values and previews
    "BlockFilterCondition", "Chance", "ChanceByCompare", "ChanceByLevel", "CheckFieldCondition",
    "CompareBlockProperty", "CompareHPRatio", "CompareLevel", "CompareTargetCount", "CompareWithinSameID",
    "ConsumeActionSlotCounter", "GameModeFilter", "HasShield", "IsShapeShift", "IsTargetAdjust", "TileCondition",
    "CanLevelUp", "CanTickActionSlot", "HasAdditionalActionCount", "HasStatusEffect", "IsHurt", "FilteredProperty",
    "ValueBlockCount", "ValueBlockCountInRange", "ValueBlockProperty", "ValueEvasion", "ValueLevel",
    "ValueLinkCount", "ValueTableByLevel", "ValueTagCount", "OnGetDamagedTarget", "PropertyPreview",
    "RangeTilePreview", "CompareAverageCost", "Discount",
    // state templates
    "ChargeStateTemplate", "CardDrawStateTemplate", "NonActionBonusStateTemplate",
};

// Catalog classes no shipped block uses yet, each with the reason.
const std::map<std::string, std::string> kNotInContent = {
    {"BasicAction", "no block fires another's basic attack"},
    {"BasicActionOverride", "no block queues a replacement attack"},
    {"LevelUp", "no block levels another block"},
    {"StatusEffectAction", "status effects come with hits"},
    {"ShootRandomCard", "the card thrower is not in the content"},
    {"TickCommanderActive", "no block speeds the commander's skill"},
    {"SetPropertyModifier", "no ability scales with a count"},
    {"LinearAttackGrowth", "no block grows its attack by level"},
    {"SetMaxMergeLevel", "no block changes the merge cap"},
    {"ReduceAggressive", "no block draws or sheds aggression"},
    {"SummonBonus", "no summon carries a bonus"},
    {"CannotSelect", "every block can be picked"},
    {"CanMoveOutsideOfLand", "no block leaves the land"},
    {"SetEvasionVFXTemplate", "the evasion effect is the default one"},
    {"ShapeShift", "the werewolf's wolf form is not in the content"},
    {"AbilityModifier", "no ability changes another's numbers"},
    {"AddStackPerInterval", "no slot stacks"},
    {"ModifyActionSlot", "no ability swaps a slot's action"},
    {"MultiplyActionSlotParameter", "no ability scales a slot's numbers"},
    {"ReduceActionInterval", "no ability speeds a slot up"},
    {"SetAdditionalActionSlot", "no block has a second slot"},
    {"TickAction", "no ability ticks a slot"},
    {"AddChargeStateRequirement", "no charging block"},
    {"ReduceChargeStateRequirement", "no charging block"},
    {"UpgradeChargeState", "no charging block"},
    {"SetCardProperty", "the card thrower is not in the content"},
    {"AttachBlockState", "no idle range bonus"},
    {"AddProjectileEffect", "no ability adds an effect to a shot"},
    {"ModifyProjectileRange", "no ability changes a shot's range"},
    {"OverrideProjectile", "every block keeps its projectile"},
    {"ProjectileAttackResultEffect", "after-hit effects are the block's own"},
    {"ProjectileModifier", "no ability changes a shot's numbers"},
    {"SetProjectilePreset", "projectiles have one look"},
    {"AddLevel", "no ability levels its owner"},
    {"StealMoney", "no enemy steals silver"},
    {"ApplyHeal", "heals are actions"},
    {"ApplyStatusEffect", "status effects come with hits"},
    {"ReflectDamage", "no block reflects damage"},
    {"Explode", "blasts come with hits"},
    {"PlayerDamage", "no block hurts the castle"},
    {"GameOver", "no block ends the battle"},
    {"ChangeBlock", "no block turns into another"},
    {"MakeBlock", "the engineer lays its mines by its basic action"},
    {"MakeSameBlock", "no block copies itself"},
    {"ObtainArtifact", "artifacts come from offers, tile events and the trader"},
    {"BlockFilterCondition", "no ability depends on being the highest"},
    {"ChanceByCompare", "chances are flat"},
    {"ChanceByLevel", "chances are flat"},
    {"CheckFieldCondition", "no ability reads the field"},
    {"CompareBlockProperty", "no ability compares stats"},
    {"CompareLevel", "no ability depends on its level"},
    {"CompareTargetCount", "no ability counts targets"},
    {"CompareWithinSameID", "no ability compares with its kind"},
    {"ConsumeActionSlotCounter", "no slot counter"},
    {"GameModeFilter", "no ability depends on the mode"},
    {"HasShield", "no ability depends on a shield"},
    {"IsShapeShift", "the wolf form is not in the content"},
    {"IsTargetAdjust", "no ability depends on neighbours"},
    {"TileCondition", "no ability depends on its tile"},
    {"CanLevelUp", "no slot condition"},
    {"HasStatusEffect", "no slot condition"},
    {"FilteredProperty", "no value provider"},
    {"ValueBlockCount", "no value provider"},
    {"ValueBlockCountInRange", "no value provider"},
    {"ValueEvasion", "no value provider"},
    {"ValueLevel", "no value provider"},
    {"ValueLinkCount", "no value provider"},
    {"ValueTableByLevel", "no value provider"},
    {"ValueTagCount", "no value provider"},
    {"OnGetDamagedTarget", "no ability targets its attacker"},
    {"PropertyPreview", "no preview in the content"},
    {"RangeTilePreview", "no preview in the content"},
    {"CompareAverageCost", "no deck ability in the content"},
    {"Discount", "no deck ability in the content"},
    {"ChargeStateTemplate", "no charging block"},
    {"CardDrawStateTemplate", "the card thrower is not in the content"},
    {"NonActionBonusStateTemplate", "no idle range bonus"},
};

// Walks a document depth first and puts the string under "$type" of each object it reaches into
// `out`, which the caller shares between files. For {"$type": "Chance", "x": [{"$type":
// "IsHurt"}]} the root at depth 0 adds Chance, the array is depth 1, and the object inside it adds
// IsHurt at depth 2. Strings, numbers and nulls match neither branch and end the walk.
void CollectTypes(const nlohmann::ordered_json& j, std::set<std::string>& out, int depth) {
  // The root is depth 0, so values down to depth 64 are read; anything nested deeper adds no names
  // and gives no message. This bounds the recursion.
  if (depth > 64) return;
  if (j.is_object()) {
    auto t = j.find("$type");
    // The string check has to come before get, which throws for a value of another kind. An object
    // with no string here adds nothing itself, but its members are still walked.
    if (t != j.end() && t->is_string()) out.insert(t->get<std::string>());
    for (const auto& [key, value] : j.items()) CollectTypes(value, out, depth + 1);
  } else if (j.is_array()) {
    for (const auto& value : j) CollectTypes(value, out, depth + 1);
  }
}

}  // namespace

// The texts come in a set order: block problems follow the table's rows, class problems follow
// kCatalogClasses. A new catalog class is checked only once its name stands in that list, and
// kNotInContent is consulted only for names from it.
std::vector<std::string> CoverageProblems(const defs::Library& library) {
  std::vector<std::string> problems;
  std::map<int32_t, const BlockData*> blocks;
  // emplace keeps the first definition of an id, so a later one with the same id plays no part in
  // the ability check.
  for (const BlockData* d : library.All<BlockData>()) blocks.emplace(d->id, d);
  // Without a block table the row checks are skipped as a whole and only class problems can be
  // returned.
  if (const BlockInfoDataTable* infos = DataManager::blockInfoData()) {
    for (const BlockInfoDataRow* row : *infos) {
      auto it = blocks.find(row->id());
      if (it == blocks.end()) {
        problems.push_back("block " + std::to_string(row->id()) + " has no definition");
        // A row without a definition gives this one problem and none for its abilities; going on
        // would read the end iterator below.
        continue;
      }
      const std::vector<int32_t>& abilities = row->ability();
      for (size_t i = 0; i < abilities.size(); ++i) {
        // A slot binds an ability by its position in the row's list, not by the ability's id, and
        // it must have content: an empty slot at the right index does not count. One filled slot
        // is enough when several share an index. If block 7 lists abilities 31 and 32 and its only
        // filled slot has Index 0, position 0 passes and the text reads "ability 32 (index 1 of
        // block 7) has no definition".
        bool bound = false;
        for (const ActorAbilitySlot& slot : it->second->actorAbilities)
          bound = bound || (slot.Index == static_cast<int32_t>(i) && slot.HasContent());
        if (!bound)
          problems.push_back("ability " + std::to_string(abilities[i]) + " (index " + std::to_string(i) +
                             " of block " + std::to_string(row->id()) + ") has no definition");
      }
    }
  }
  // One set serves all files, so a class counts as used when a single file names it. The names are
  // copied into the set, so the written document need not outlive the call.
  std::set<std::string> used;
  for (const std::string& file : library.files()) CollectTypes(library.Write(file), used, 0);
  for (const char* name : kCatalogClasses) {
    // Names are compared as whole strings: ApplyShield and MyNamespace.ApplyShield are separate
    // entries, and each needs its own use or exemption.
    const bool exempt = kNotInContent.count(name) != 0;
    if (!used.count(name) && !exempt) problems.push_back(std::string("the catalog class ") + name + " is used by nothing");
    // The exemption must be true in both directions. Once the content uses LevelUp, this text
    // appears until its entry leaves kNotInContent. A class is in order when exactly one of used
    // and exempt holds, so it gives at most one problem.
    if (used.count(name) && exempt)
      problems.push_back(std::string("the catalog class ") + name + " is used but listed as unused");
  }
  return problems;
}

}  // namespace BlockSystem::catalog
