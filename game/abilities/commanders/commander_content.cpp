/*
 * Compares the loaded data tables with a definition library and reports each mismatch as a line of
 * text. ContentProblems first collects the ids that have definitions, then walks commanders, shop
 * products, equipment and artifacts, with the helpers appending to one shared list. Nothing stops
 * at the first problem, so one run shows them together. Only a missing commander or reward table
 * ends the check early; a missing shop, equipment or artifact table just drops its own part.
 */
#include "game/abilities/commanders/commander_content.h"

#include <set>

#include "game/abilities/artifacts/artifact.h"
#include "game/abilities/commander_data.h"
#include "game/data/data_manager.h"
#include "game/data/definitions.h"

namespace CommanderSystem {

namespace {

std::string Num(int32_t v) { return std::to_string(v); }

// An id of 0 or below counts as no text. While the text table is not loaded this is false for
// every id, so each text checked is then reported as missing.
bool HasText(int32_t id) {
  const TextDataTable* texts = DataManager::textData();
  return id > 0 && texts && texts->Get(id);
}

// Reward rows a shop table's products pay out; 0 where the table allows it (experience of the
// slot's block).
template <class Table>
void CheckProducts(const Table* table, const char* name, bool zeroAllowed, std::vector<std::string>& out) {
  const RewardDataTable* rewards = DataManager::rewardData();
  // Without the reward table no product can be judged, so the whole table is passed over.
  if (!table || !rewards) return;
  for (const auto* row : *table) {
    // Where 0 is not allowed it is looked up like any other id, and reported if no row has it.
    if (row->rewardId() == 0 && zeroAllowed) continue;
    if (!rewards->Get(row->rewardId()))
      out.push_back(std::string(name) + " " + Num(row->id()) + " pays reward " + Num(row->rewardId()) +
                    ", which has no RewardData row");
  }
}

void CheckCommander(int32_t id, const std::set<int32_t>& defined, std::vector<std::string>& out) {
  const std::string who = "commander " + Num(id);
  const CommanderDataRow* row = DataManager::commanderData()->Get(id);
  // The checks below take their ids from this row, so without it they end here, and a missing
  // definition is not reported as well.
  if (!row) {
    out.push_back(who + " has no CommanderData row");
    return;
  }
  if (!HasText(row->name()) || !HasText(row->desc())) out.push_back(who + " lacks its name or description text");
  const CommanderActiveDataRow* active = DataManager::commanderActiveData()->Get(row->active());
  // Texts are looked at only when the row exists, so each skill adds at most one line, while one
  // commander may still add several.
  if (!active)
    out.push_back(who + " names active skill " + Num(row->active()) + ", which has no CommanderActiveData row");
  else if (!HasText(active->name()) || !HasText(active->desc()))
    out.push_back(who + " lacks its active skill's name or description text");
  const CommanderPassiveDataRow* passive = DataManager::commanderPassiveData()->Get(row->passive());
  if (!passive)
    out.push_back(who + " names passive skill " + Num(row->passive()) + ", which has no CommanderPassiveData row");
  else if (!HasText(passive->name()) || !HasText(passive->desc()))
    out.push_back(who + " lacks its passive skill's name or description text");
  const CommanderBuffDataRow* buff = DataManager::commanderBuffData()->Get(row->buff());
  if (!buff)
    out.push_back(who + " names buff " + Num(row->buff()) + ", which has no CommanderBuffData row");
  else if (!HasText(buff->desc()))
    out.push_back(who + " lacks its buff's description text");
  if (!defined.count(id)) out.push_back(who + " has no CommanderData definition");
}

}  // namespace

std::vector<std::string> ContentProblems(const defs::Library& library) {
  std::vector<std::string> out;
  const CommanderDataTable* commanders = DataManager::commanderData();
  const RewardDataTable* rewards = DataManager::rewardData();
  if (!commanders || !rewards) return {"the commander and reward tables are not loaded"};

  // Sets make the membership tests cheap, and definitions that repeat an id count once.
  std::set<int32_t> definedCommanders;
  for (const CommanderData* d : library.All<CommanderData>()) definedCommanders.insert(d->id);

  // Every commander of the table, then every one a reward names that the table lacks.
  std::set<int32_t> named;
  for (const CommanderDataRow* row : *commanders) named.insert(row->id());
  for (const RewardDataRow* row : *rewards)
    if (row->rewardItemType == RewardType::Commander && !commanders->Get(row->itemId())) {
      // Reported per reward: two rewards that grant the same unknown commander give two lines.
      out.push_back("reward " + Num(row->id()) + " grants commander " + Num(row->itemId()) +
                    ", which has no CommanderData row");
      named.erase(row->itemId());
    }
  // The set is ordered, so commanders are reported by ascending id.
  for (int32_t id : named) CheckCommander(id, definedCommanders, out);
  CheckProducts(DataManager::shopData(), "shop product", false, out);
  CheckProducts(DataManager::dailyShopData(), "daily-shop product", true, out);
  CheckProducts(DataManager::saleShopData(), "sale-shop product", true, out);

  std::set<int32_t> definedEquipment;
  for (const Equipment* d : library.All<Equipment>()) definedEquipment.insert(d->id);
  // One direction only: a row without a definition is reported, a definition without a row is not.
  // Artifacts below are treated the same way.
  if (const CommanderEquipDataTable* items = DataManager::commanderEquipData())
    for (const CommanderEquipDataRow* row : *items)
      if (!definedEquipment.count(row->id())) out.push_back("equipment " + Num(row->id()) + " has no definition");

  std::set<int32_t> definedArtifacts;
  for (const ArtifactSystem::Artifact* d : library.All<ArtifactSystem::Artifact>()) definedArtifacts.insert(d->id);
  if (const ArtifactDataTable* table = DataManager::artifactData())
    for (const ArtifactDataRow* row : *table)
      if (!definedArtifacts.count(row->id())) out.push_back("artifact " + Num(row->id()) + " has no definition");
  return out;
}

}  // namespace CommanderSystem
