/*
 * Gathers the sprite keys the game may ask for, so that the table check can report those the
 * manifest lacks. One half calls the game's own key builders over enum ranges and the rows of the
 * loaded tables; the other scans source text for literals passed to sprite look-ups. Both give
 * pairs of a key and who asks for it, and share no state. The tables must be loaded before the
 * builder half runs, as Check in main.cpp does. Repeated keys stay in the lists, and the caller
 * drops them.
 */
#include "tools/tablec/code_sprite_keys.h"

#include <filesystem>
#include <fstream>
#include <regex>

#include "game/data/data_manager.h"
#include "game/data/rows.h"
#include "game/framework/assets.h"
#include "game/lobby/ui_menu_group.h"

namespace codekeys {

namespace {

// Both ends are included and the values between must be contiguous. The callers write the bounds
// by hand, so an enum value added past the upper one is reached once that bound is raised.
template <class E, class F>
void EachEnum(int32_t from, int32_t to, F&& f) {
  for (int32_t i = from; i <= to; ++i) f(static_cast<E>(i));
}

}  // namespace

std::vector<Asked> FromBuilders() {
  std::vector<Asked> out;
  // An empty key means the builder has no picture to ask for, so it is not recorded.
  auto add = [&out](const std::string& key, const std::string& by) {
    if (!key.empty()) out.push_back({key, by});
  };
  EachEnum<MenuType>(0, 4, [&](MenuType m) {
    for (bool focused : {false, true})
      add(UIMenuItem::IconKey(m, focused), std::string("the tab icon of ") + std::string(EnumName(m)));
  });
  EachEnum<CurrencyType>(0, 15, [&](CurrencyType c) {
    add(Assets::CurrencyIconSpriteKey(c), std::string("the icon of currency ") + std::string(EnumName(c)));
  });
  EachEnum<RewardType>(0, 12, [&](RewardType r) {
    add(Assets::RewardIconSpriteKey(r), std::string("the icon of reward ") + std::string(EnumName(r)));
  });
  EachEnum<RarityType>(0, 3, [&](RarityType r) {
    const std::string of = " of rarity " + std::string(EnumName(r));
    add(Assets::BlockRarityNameTagKey(r), "the name tag" + of);
    add(Assets::BlockRarityIconKey(r), "the icon" + of);
    add(Assets::BlockRarityBgKey(r, false), "the backdrop" + of);
    add(Assets::BlockRarityBgKey(r, true), "the upper backdrop" + of);
  });
  for (int32_t tempo = 0; tempo < 3; ++tempo) add(Assets::IngameTempoIconSpriteKey(tempo), "the battle's tempo icon");
  for (const BlockInfoDataRow* row : DataManager::blockInfoData()->dataList()) {
    // Enemy blocks are left out here, and the tile loop below does not list their type either.
    if (row->blockType == BlockType::Enemy) continue;
    for (int32_t tier = 0; tier < 4; ++tier)
      add(Assets::BlockUnitSpriteKey(row->id(), tier), "block " + std::to_string(row->id()) + "'s figure");
  }
  // Four types by four tiers make 16 calls, none of which depends on a table row.
  for (BlockType t : {BlockType::Melee, BlockType::Range, BlockType::Support, BlockType::Magic})
    for (int32_t tier = 0; tier < 4; ++tier) add(Assets::BlockTileSpriteKey(t, tier), "the block tile");
  for (const ChestDataRow* row : DataManager::chestData()->dataList())
    add(Assets::ChestSpriteKey(row->id()), "chest " + std::to_string(row->id()));
  for (const ArtifactDataRow* row : DataManager::artifactData()->dataList())
    add(Assets::ArtifactSpriteKey(row->id()), "artifact " + std::to_string(row->id()));
  for (const StageDataRow* row : DataManager::stageData()->dataList())
    add(Assets::StageSpriteKey(row->id()), "stage " + std::to_string(row->id()));
  for (const CommanderDataRow* row : DataManager::commanderData()->dataList())
    add(Assets::CommanderUnitSpriteKey(row->id(), 1), "commander " + std::to_string(row->id()));
  for (const CommanderActiveDataRow* row : DataManager::commanderActiveData()->dataList())
    add(Assets::CommanderActiveIconKey(row->id()), "active skill " + std::to_string(row->id()));
  for (const CommanderPassiveDataRow* row : DataManager::commanderPassiveData()->dataList())
    add(Assets::CommanderPassiveIconKey(row->id()), "passive skill " + std::to_string(row->id()));
  for (const CommanderEquipDataRow* row : DataManager::commanderEquipData()->dataList())
    add(Assets::CommanderEquipSpriteKey(row->id()), "equipment " + std::to_string(row->id()));
  for (const BuildingInfoDataRow* row : DataManager::buildingInfoData()->dataList())
    add(Assets::TownBuildingSpriteKey(row->id()), "building " + std::to_string(row->id()));
  for (const EventStageRuleDataRow* row : DataManager::eventStageRuleData()->dataList())
    add(Assets::EventStageRuleIconKey(row->id()), "challenge rule " + std::to_string(row->id()));
  return out;
}

std::vector<Asked> FromSources(const std::string& dir) {
  namespace fs = std::filesystem;
  std::vector<Asked> out;
  const std::regex call(R"((GetIconSprite|IconKey|GetSprite)\()");
  // The pattern itself contains )" and would end a plain raw string early, hence the re delimiter.
  const std::regex literal(R"re("([^"\\]*)")re");
  std::error_code ec;
  // With the error code a missing or unreadable folder ends the walk instead of throwing, and the
  // keys found so far are returned.
  for (fs::recursive_directory_iterator it(dir, ec), end; it != end && !ec; it.increment(ec)) {
    const fs::path& p = it->path();
    if (p.extension() != ".cpp" && p.extension() != ".h") continue;
    std::ifstream in(p);
    int32_t n = 0;
    for (std::string line; std::getline(in, line);) {
      ++n;
      const std::string where = p.lexically_relative(dir).string() + ":" + std::to_string(n);
      for (std::sregex_iterator c(line.begin(), line.end(), call), cend; c != cend; ++c) {
        const bool icon = (*c)[1] != "GetSprite";
        // The match includes the opening parenthesis, so the arguments start right behind it and
        // the depth below starts at 1.
        const size_t from = static_cast<size_t>(c->position() + c->length());
        // The call's arguments: up to its closing parenthesis on this line.
        size_t to = from;
        for (int depth = 1; to < line.size() && depth > 0; ++to) depth += line[to] == '(' ? 1 : line[to] == ')' ? -1 : 0;
        const std::string args = line.substr(from, to - from);
        for (std::sregex_iterator l(args.begin(), args.end(), literal), lend; l != lend; ++l) {
          const std::string text = (*l)[1];
          const size_t before = static_cast<size_t>(l->position()), after = before + static_cast<size_t>(l->length());
          // A plus sign as the nearest non-blank neighbour marks a part of a key. In
          // IconKey("gold_" + id) the literal ends at offset 7 and the next non-blank is the plus,
          // so it is skipped. Testing before > 0 first keeps before - 1 from wrapping round.
          const bool joined = (after < args.size() && args.find_first_not_of(' ', after) != std::string::npos &&
                               args[args.find_first_not_of(' ', after)] == '+') ||
                              (before > 0 && args.find_last_not_of(' ', before - 1) != std::string::npos &&
                               args[args.find_last_not_of(' ', before - 1)] == '+');
          if (text.empty() || joined || text.find('{') != std::string::npos) continue;
          // Icon names go through the game's own IconKey to become full keys. A GetSprite literal
          // is taken as it stands, provided it contains a slash.
          if (icon) out.push_back({Assets::IconKey(text), where});
          else if (text.find('/') != std::string::npos) out.push_back({text, where});
        }
      }
    }
  }
  return out;
}

}  // namespace codekeys
