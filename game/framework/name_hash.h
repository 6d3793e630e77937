/*
 * Turns animation-state names into 32-bit numbers, with the fixed names hashed by the compiler so
 * that these constants cost no hashing at run time. Fnv1a does the work for both the constants and
 * StringToHash, so a name hashed at run time equals the constant made from the same text. kAll
 * pairs the names with their constants, which lets a hash be traced back to a readable name. Each
 * name is typed twice, in its constant and in kAll, and nothing compares the two, so a renamed
 * state must be changed in both places.
 */
#pragma once
// Hashes of the animation-state names that screens and battle views play, computed at
// compile time with the animator's name hash (FNV-1a, 32 bits, as int32).
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace name_hash_detail {
// Mixes in one byte at a time. For "a", the start value 0x811C9DC5 becomes 0x811C9DA4 after the
// XOR and 0xE40C292C after the multiplication, which is returned as -468965076. Upper and lower
// case are different bytes and so give different hashes.
constexpr int32_t Fnv1a(std::string_view name) {
  // Unsigned on purpose of the arithmetic: the multiplication below regularly overflows and must
  // wrap modulo 2^32. Signed overflow would be undefined, and the compiler would reject it in a
  // constant.
  uint32_t h = 2166136261u;
  for (char c : name) {
    // Plain char is signed on some platforms, where a byte of 0x80 or above would be sign-extended
    // and flip the upper 24 bits as well. The cast gives one result everywhere; ASCII names are
    // unaffected.
    h ^= static_cast<unsigned char>(c);
    // XOR first, multiply second is what makes this FNV-1a. The reverse order is FNV-1 and gives
    // other numbers for the same names.
    h *= 16777619u;
  }
  // The same 32 bits read as signed, so a negative hash is normal and not an error mark.
  return static_cast<int32_t>(h);
}
}  // namespace name_hash_detail

// A new state needs a constant, a row in kAll and a larger array size there. Too many rows for the
// size does not compile, but too few does, and leaves trailing pairs with an empty name and hash
// 0. The constants are implicitly inline, so the header can be included in many source files
// without separate definitions.
class NameHash {
 public:
  // The constants below call Fnv1a directly because a member function's body cannot be used in a
  // constant expression until its class is complete. The name must not come from a null char
  // pointer, which string_view does not accept.
  static constexpr int32_t StringToHash(std::string_view name) { return name_hash_detail::Fnv1a(name); }

  // The literal has to match the animator's state name exactly, underscores and capitals included;
  // a misspelt one still compiles and simply yields another number.
  static constexpr int32_t ANIM_TRADER_DEFAULT = name_hash_detail::Fnv1a("Trader_Default");
  static constexpr int32_t ANIM_TRADER_BRATTLE = name_hash_detail::Fnv1a("Trader_Brattle");
  static constexpr int32_t ANIM_TRADER_WHIP = name_hash_detail::Fnv1a("Trader_Whip");
  static constexpr int32_t ANIM_TRADER_BOOST = name_hash_detail::Fnv1a("Trader_Boost");
  static constexpr int32_t ANIM_TRADER_STOP = name_hash_detail::Fnv1a("Trader_Stop");
  // Field names do not always mirror the state names, as here, so search by the literal when
  // looking for a state.
  static constexpr int32_t ANIM_LOOTBOX_COIN = name_hash_detail::Fnv1a("LootBoxCoinGroup_Appear");
  static constexpr int32_t ANIM_BLOCK_LEVELUP = name_hash_detail::Fnv1a("BlockLevelUp_Appear");
  // Begins with the whole name of the state above, but the hash covers the full text, so the two
  // numbers have nothing in common to match on.
  static constexpr int32_t ANIM_BLOCK_LEVELUP_ABILITY = name_hash_detail::Fnv1a("BlockLevelUp_AppearAbility");
  static constexpr int32_t ANIM_CASTLE_LEVELUP = name_hash_detail::Fnv1a("CastleLevelUp_Appear");
  // The field says DECO while the state is an attack animation; the hash depends on the literal
  // alone, so renaming the field is harmless to the value.
  static constexpr int32_t ANIM_BARRACK_DECO1 = name_hash_detail::Fnv1a("BarrackUnit_Attack1");
  static constexpr int32_t ANIM_BARRACK_DECO2 = name_hash_detail::Fnv1a("BarrackUnit_Attack2");
  static constexpr int32_t ANIM_TOWN_WORKER_PATTERN1 = name_hash_detail::Fnv1a("Worker_Pattern1");
  static constexpr int32_t ANIM_TOWN_WORKER_PATTERN2 = name_hash_detail::Fnv1a("Worker_Pattern2");
  static constexpr int32_t ANIM_CASTLE_TALKBOX = name_hash_detail::Fnv1a("CastleTalkbox");
  static constexpr int32_t ANIM_GET_NEWBLOCK = name_hash_detail::Fnv1a("GetNewBlock_Open");
  static constexpr int32_t ANIM_POPUP_ARTIFACT_DISAPPEAR = name_hash_detail::Fnv1a("PopupArtifact_Disappear");
  static constexpr int32_t ANIM_NPC_APPEAR = name_hash_detail::Fnv1a("Npc_Appear");
  static constexpr int32_t ANIM_NPC_DISAPPEAR = name_hash_detail::Fnv1a("Npc_Disappear");
  // Belongs with ANIM_CASTLE_TALKBOX by its state name, though the field name leaves CASTLE out.
  static constexpr int32_t ANIM_TALKBOX_IMPACT = name_hash_detail::Fnv1a("CastleTalkbox_Impact");
  static constexpr int32_t ANIM_GET_PRODUCT = name_hash_detail::Fnv1a("GetProduct_Appear");
  static constexpr int32_t ANIM_TIME_GODDESS_IMPACT = name_hash_detail::Fnv1a("TimeGoddess_Impact");
  static constexpr int32_t ANIM_QUEST_SCOUT_RUN = name_hash_detail::Fnv1a("ItemQuestScout_Run");
  static constexpr int32_t ANIM_QUEST_SCOUT_IDLE = name_hash_detail::Fnv1a("ItemQuestScout_Idle");
  static constexpr int32_t ANIM_PACKAGE_STARTER = name_hash_detail::Fnv1a("PackageProduct_StarterPack");
  static constexpr int32_t ANIM_PACKAGE_SPECIAL = name_hash_detail::Fnv1a("PackageProduct_SpecialPack");
  static constexpr int32_t ANIM_PACKAGE_BIZARRE = name_hash_detail::Fnv1a("PackageProduct_Bizarre");
  static constexpr int32_t ANIM_PACKAGE_GEMMINE = name_hash_detail::Fnv1a("PackageProduct_GemMine");
  static constexpr int32_t ANIM_PACKAGE_COFFER = name_hash_detail::Fnv1a("PackageProduct_Coffer");
  static constexpr int32_t ANIM_PACKAGE_SALE = name_hash_detail::Fnv1a("PackageProduct_Sale");
  static constexpr int32_t ANIM_PACKAGE_BLOCK = name_hash_detail::Fnv1a("PackageProduct_Block");
  static constexpr int32_t ANIM_PACKAGE_EQUIPMENT = name_hash_detail::Fnv1a("PackageProduct_Equipment");
  static constexpr int32_t ANIM_PACKAGE_HONOR = name_hash_detail::Fnv1a("PackageProduct_Honor");
  static constexpr int32_t ANIM_PACKAGE_COMMANDER = name_hash_detail::Fnv1a("PackageProduct_Commander");
  static constexpr int32_t ANIM_INGAMERESULT_WIN = name_hash_detail::Fnv1a("IngameResult_Win");
  static constexpr int32_t ANIM_INGAMERESULT_LOSE = name_hash_detail::Fnv1a("IngameResult_Lose");
  static constexpr int32_t ANIM_INGAMERESULT_STAGELV = name_hash_detail::Fnv1a("IngameResult_StageLvUp");
  static constexpr int32_t ANIM_INGAMERESULT_ENDLESS = name_hash_detail::Fnv1a("IngameResult_EndlessMode");
  static constexpr int32_t ANIM_INGAMERESULT_ENDLESS_BEST = name_hash_detail::Fnv1a("IngameResult_EndlessModeBest");
  static constexpr int32_t ANIM_STAGEINFO_UNLOCK = name_hash_detail::Fnv1a("StageInfoLock_Unlock");
  static constexpr int32_t ANIM_TITLE_START = name_hash_detail::Fnv1a("TitleAnim_Start");
  static constexpr int32_t ANIM_TITLE_START_WINTER = name_hash_detail::Fnv1a("TitleAnim_Start_Winter");
  static constexpr int32_t ANIM_COMMANDER_IDLE = name_hash_detail::Fnv1a("UnitCommander_Idle");
  static constexpr int32_t ANIM_COMMANDER_UP = name_hash_detail::Fnv1a("UnitCommander_Up");
  // The spelling "Avartar" is part of the hashed text; correcting it here alone would change the
  // number and stop it matching a state of that name.
  static constexpr int32_t ANIM_COMMANDER_AVARTAR = name_hash_detail::Fnv1a("CommanderAvartarEffect_Appear");
  static constexpr int32_t ANIM_COMMANDER_TIERUP_READY = name_hash_detail::Fnv1a("CommanderTierUp_Ready");
  static constexpr int32_t ANIM_COMMANDER_TIERUP_UP = name_hash_detail::Fnv1a("CommanderTierUp_Up");
  // The two _UI constants hash ItemCommander states, not the UnitCommander ones above, so they are
  // not interchangeable with them. The UP one maps to a state called Jump.
  static constexpr int32_t ANIM_COMMANDER_IDLE_UI = name_hash_detail::Fnv1a("ItemCommander_Idle");
  static constexpr int32_t ANIM_COMMANDER_UP_UI = name_hash_detail::Fnv1a("ItemCommander_Jump");
  static constexpr int32_t ANIM_COMMANDER_EQUIP_MERGE = name_hash_detail::Fnv1a("PopupEquipMerge_Merge");
  // Last in field order, which kAll follows; a constant added after it takes its row at the end of
  // the table.
  static constexpr int32_t ANIM_COMMANDER_EQUIP_RESULT = name_hash_detail::Fnv1a("PopupEquipMerge_Result");

  // Every (state name, hash) pair, in field order.
  static constexpr std::array<std::pair<std::string_view, int32_t>, 50> kAll{{
      {"Trader_Default", ANIM_TRADER_DEFAULT},
      {"Trader_Brattle", ANIM_TRADER_BRATTLE},
      {"Trader_Whip", ANIM_TRADER_WHIP},
      {"Trader_Boost", ANIM_TRADER_BOOST},
      {"Trader_Stop", ANIM_TRADER_STOP},
      {"LootBoxCoinGroup_Appear", ANIM_LOOTBOX_COIN},
      {"BlockLevelUp_Appear", ANIM_BLOCK_LEVELUP},
      {"BlockLevelUp_AppearAbility", ANIM_BLOCK_LEVELUP_ABILITY},
      {"CastleLevelUp_Appear", ANIM_CASTLE_LEVELUP},
      {"BarrackUnit_Attack1", ANIM_BARRACK_DECO1},
      {"BarrackUnit_Attack2", ANIM_BARRACK_DECO2},
      {"Worker_Pattern1", ANIM_TOWN_WORKER_PATTERN1},
      {"Worker_Pattern2", ANIM_TOWN_WORKER_PATTERN2},
      {"CastleTalkbox", ANIM_CASTLE_TALKBOX},
      {"GetNewBlock_Open", ANIM_GET_NEWBLOCK},
      {"PopupArtifact_Disappear", ANIM_POPUP_ARTIFACT_DISAPPEAR},
      {"Npc_Appear", ANIM_NPC_APPEAR},
      {"Npc_Disappear", ANIM_NPC_DISAPPEAR},
      {"CastleTalkbox_Impact", ANIM_TALKBOX_IMPACT},
      {"GetProduct_Appear", ANIM_GET_PRODUCT},
      {"TimeGoddess_Impact", ANIM_TIME_GODDESS_IMPACT},
      {"ItemQuestScout_Run", ANIM_QUEST_SCOUT_RUN},
      {"ItemQuestScout_Idle", ANIM_QUEST_SCOUT_IDLE},
      {"PackageProduct_StarterPack", ANIM_PACKAGE_STARTER},
      {"PackageProduct_SpecialPack", ANIM_PACKAGE_SPECIAL},
      {"PackageProduct_Bizarre", ANIM_PACKAGE_BIZARRE},
      {"PackageProduct_GemMine", ANIM_PACKAGE_GEMMINE},
      {"PackageProduct_Coffer", ANIM_PACKAGE_COFFER},
      {"PackageProduct_Sale", ANIM_PACKAGE_SALE},
      {"PackageProduct_Block", ANIM_PACKAGE_BLOCK},
      {"PackageProduct_Equipment", ANIM_PACKAGE_EQUIPMENT},
      {"PackageProduct_Honor", ANIM_PACKAGE_HONOR},
      {"PackageProduct_Commander", ANIM_PACKAGE_COMMANDER},
      {"IngameResult_Win", ANIM_INGAMERESULT_WIN},
      {"IngameResult_Lose", ANIM_INGAMERESULT_LOSE},
      {"IngameResult_StageLvUp", ANIM_INGAMERESULT_STAGELV},
      {"IngameResult_EndlessMode", ANIM_INGAMERESULT_ENDLESS},
      {"IngameResult_EndlessModeBest", ANIM_INGAMERESULT_ENDLESS_BEST},
      {"StageInfoLock_Unlock", ANIM_STAGEINFO_UNLOCK},
      {"TitleAnim_Start", ANIM_TITLE_START},
      {"TitleAnim_Start_Winter", ANIM_TITLE_START_WINTER},
      {"UnitCommander_Idle", ANIM_COMMANDER_IDLE},
      {"UnitCommander_Up", ANIM_COMMANDER_UP},
      {"CommanderAvartarEffect_Appear", ANIM_COMMANDER_AVARTAR},
      {"CommanderTierUp_Ready", ANIM_COMMANDER_TIERUP_READY},
      {"CommanderTierUp_Up", ANIM_COMMANDER_TIERUP_UP},
      {"ItemCommander_Idle", ANIM_COMMANDER_IDLE_UI},
      {"ItemCommander_Jump", ANIM_COMMANDER_UP_UI},
      {"PopupEquipMerge_Merge", ANIM_COMMANDER_EQUIP_MERGE},
      {"PopupEquipMerge_Result", ANIM_COMMANDER_EQUIP_RESULT},
  }};
};
