/*
 * Maps a tutorial step to the text ids the guide speaks for it, through one switch with no stored
 * state. Each call builds a new vector, so a caller may change or keep its list without touching
 * another's. The order inside the braces is the order of speech. An id may belong to more than one
 * step, so changing the text behind an id changes each step that lists it.
 */
#include "game/tutorial/scenario_script.h"

namespace ScenarioScript {

std::vector<int32_t> Get(TutorialType type) {
  switch (type) {
    case TutorialType::Start: return {7000, 7001};
    // 7002 is a shared line: it is the whole list here and the first line of Outgame_2, Outgame_7
    // and Commander5.
    case TutorialType::Ingame_1: return {7002};
    case TutorialType::Ingame_2: return {7003};
    case TutorialType::Outgame_1: return {7004, 7005, 7006, 7007, 7008, 7009};
    case TutorialType::Outgame_2: return {7002, 7010};
    case TutorialType::Outgame_3: return {7011, 7012};
    case TutorialType::Outgame_4: return {7013};
    case TutorialType::Outgame_5: return {7014};
    case TutorialType::Outgame_6: return {7015, 7016};
    case TutorialType::Outgame_7: return {7002, 7017, 7018, 7019};
    case TutorialType::Ingame_3: return {7020, 7021};
    case TutorialType::End: return {7023, 7024, 7025};
    case TutorialType::PlayerLevelUp_1: return {7026, 7027, 7028, 7029};
    case TutorialType::PlayerLevelUp_2: return {7030, 7031};
    case TutorialType::BattleField: return {7032, 7033, 7034, 7035, 7036, 7037};
    case TutorialType::LootBoxStar: return {7038, 7039, 7040, 7041, 7042, 7043, 7044, 7045};
    case TutorialType::EndlessMode1: return {7046, 7047, 7048, 7049};
    case TutorialType::EndlessMode2: return {7050, 7051, 7052};
    // Ends on 7045, which is also the last line of LootBoxStar, so this list is not one unbroken
    // run of ids.
    case TutorialType::EndlessMode3: return {7056, 7057, 7058, 7045};
    case TutorialType::IngameTrader: return {7053, 7054, 7055};
    case TutorialType::Quest1: return {7059, 7060};
    case TutorialType::Quest2: return {7061, 7062, 7063, 7064};
    case TutorialType::EventStage1: return {7065};
    case TutorialType::EventStage2: return {7066, 7067, 7068, 7069};
    case TutorialType::EventStage3: return {7070, 7071};
    case TutorialType::Commander1: return {7072};
    case TutorialType::Commander2: return {7073, 7074, 7075};
    case TutorialType::Commander3: return {7076};
    case TutorialType::Commander4: return {7077, 7078, 7079};
    case TutorialType::Commander5: return {7002, 7080, 7081};
    case TutorialType::Honor1: return {7084, 7085};
    case TutorialType::Honor2: return {7086, 7087};
    case TutorialType::Honor3: return {7088, 7089, 7090, 7091, 7092, 7093};
    case TutorialType::Honor4: return {7094, 7095, 7096};
    case TutorialType::Forge1: return {7097, 7098, 7099};
    case TutorialType::Forge2: return {7100, 7101, 7102};
    case TutorialType::Forge3: return {7103, 7104, 7105, 7106};
    case TutorialType::Forge4: return {7107, 7108, 7109};
    case TutorialType::Defeat1: return {7110, 7111, 7112, 7113, 7114, 7115};
    // The last three lines of Defeat1, without its 7110 to 7112.
    case TutorialType::Defeat2: return {7113, 7114, 7115};
    case TutorialType::Defeat3: return {7116, 7117, 7118};
    case TutorialType::Defeat4: return {7119, 7120, 7121};
    case TutorialType::Defeat5: return {7122, 7123, 7124};
    case TutorialType::Defeat6: return {7125, 7126, 7127};
    // Two lines of its own, then 7095 and 7096, which also close Honor4.
    case TutorialType::Defeat7: return {7128, 7129, 7095, 7096};
    case TutorialType::Encyclopedia_1: return {7130, 7131, 7132, 7133};
    case TutorialType::Encyclopedia_2: return {7134, 7135, 7136};
    case TutorialType::SeasonWinter1: return {7137, 7138};
    case TutorialType::SeasonWinter2: return {7139, 7140, 7141, 7142};
    // Takes each value that has no case above, Max among them. A new step therefore builds without
    // an error here and stays silent until it gets its own case.
    default: return {};
  }
}

}  // namespace ScenarioScript
