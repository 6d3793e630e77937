#pragma once
// A small battle for tests: fixture tables, the battle scene's managers (board, roster, pools,
// environment, enemy side, run controller, camera and time scale), a recording battle screen and
// a definitions library of test blocks. Numbers are the fixture's own, not the content's.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/resources.h"
#include "engine/spawn_pool.h"
#include "engine/template.h"
#include "engine/tween/tween.h"
#include "game/abilities/system_random.h"
#include "game/battle/battle_effects.h"
#include "game/battle/camera_controller.h"
#include "game/battle/enemy_manager.h"
#include "game/battle/game_manager.h"
#include "game/battle/ingame_environment.h"
#include "game/battle/object_pool_manager.h"
#include "game/battle/tile_base.h"
#include "game/battle/tile_manager.h"
#include "game/battle/time_scale_manager.h"
#include "game/battle_ui/hud_tile.h"
#include "game/battle_ui/ui_manager_ingame.h"
#include "game/data/data_manager.h"
#include "game/data/definitions.h"
#include "game/data/table_io.h"
#include "game/framework/asset_loader.h"
#include "game/framework/assets.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/global.h"
#include "game/units/block_actor.h"
#include "game/units/block_controller.h"
#include "game/units/block_manager.h"
#include "support/battle_test_kinds.h"
#include "player/profile_fixture.h"
#include "support/engine_fixture.h"

namespace battletest {

namespace AL = Quillmarsh::Ovenrow::Libraries::AssetLoader;

// The battle screen as the core reaches it, recording what it is asked to show.
class RecordingScreen : public UIManager_Ingame {
 public:
  void ShowAbilityEffect(engine::Vector2, const engine::Sprite&, BlockType, float) override { ++abilityEffects; }
  void ShowDamageEffect(int64_t amount, engine::Vector2) override { damageNumbers.push_back(amount); }
  void ShowMoneyGain(int32_t amount, engine::Vector2, float) override { moneyGains.push_back(amount); }
  void ShowToast(int32_t textId) override { toasts.push_back(textId); }
  std::vector<int64_t> damageNumbers;
  std::vector<int32_t> moneyGains;
  std::vector<int32_t> toasts;
  int32_t abilityEffects = 0;
};

using fixture::Name;

inline BlockInfoDataRow BlockRow(int32_t id, BlockType type, int32_t hp, int32_t stat, float merge, RangeType range,
                                 int32_t rangeValue, int32_t cost, int32_t interval, std::vector<int32_t> ability) {
  BlockInfoDataRow r;
  r.SetId(id);
  r.SetType(Name(type));
  r.SetRarity(Name(RarityType::Common));
  r.SetHp(hp);
  r.SetStatType(Name(BlockStatType::Attack));
  r.SetStatValue(stat);
  r.SetMergeValue(merge);
  r.SetRangeType(Name(range));
  r.SetRangeValue(rangeValue);
  r.SetCost(cost);
  r.SetActionInterval(interval);
  r.SetAbility(std::move(ability));
  return r;
}

inline BlockAbilityDataRow AbilityRow(int32_t id, float v1, float v2, float v3) {
  BlockAbilityDataRow r;
  r.SetId(id);
  r.SetValue1(v1);
  r.SetValue2(v2);
  r.SetValue3(v3);
  return r;
}

// Block ids of the fixture tables.
inline constexpr int32_t kKnight = 1;   // Melee, 100 HP, attack 10, Front 1, one turn per action
inline constexpr int32_t kArcher = 2;   // Range, 80 HP, attack 8, Around 2, two turns per action
inline constexpr int32_t kGoblin = 100;  // Enemy, 50 HP, attack 5, Front 1, one turn per action
inline constexpr int32_t kTrader = 1002;  // a non-fighting unit
inline constexpr int32_t kGuard = 7;      // Melee, cost 30: takes the artifact layer without its attack

inline fixture::Tables FixtureTables() {
  fixture::Tables t;
  t.Put("BlockInfoData", std::vector<BlockInfoDataRow>{
      BlockRow(kKnight, BlockType::Melee, 100, 10, 2.0f, RangeType::Front, 1, 10, 1, {11, 12, 13}),
      BlockRow(kArcher, BlockType::Range, 80, 8, 2.0f, RangeType::Around, 2, 10, 2, {21, 22, 23}),
      BlockRow(kGoblin, BlockType::Enemy, 50, 5, 1.5f, RangeType::Front, 1, 4, 1, {}),
      BlockRow(kTrader, BlockType::Trader, 10, 1, 1.0f, RangeType::None, 0, 1, 1, {}),
      BlockRow(kGuard, BlockType::Melee, 100, 10, 2.0f, RangeType::Front, 1, 30, 1, {})});
  // Collection levels: abilities open at levels 1, 3 and 5.
  using fixture::BlockLevel;
  t.Put("BlockLevelData", std::vector<BlockLevelDataRow>{
      BlockLevel(1, 0.0f, 10, 10, TechType::AbilityUnlock, 1), BlockLevel(2, 0.1f, 10, 10, TechType::StatusUp, 0.1f),
      BlockLevel(3, 0.2f, 10, 10, TechType::AbilityUnlock, 2), BlockLevel(4, 0.3f, 10, 10),
      BlockLevel(5, 0.5f, 10, 10, TechType::AbilityUnlock, 3)});
  t.Put("BlockAbilityData", std::vector<BlockAbilityDataRow>{
      AbilityRow(11, 1.0f, 0.5f, 3.0f), AbilityRow(12, 2.0f, 0.25f, 4.0f), AbilityRow(13, 3.0f, 0.75f, 5.0f),
      AbilityRow(21, 4.0f, 0.3f, 2.0f), AbilityRow(22, 5.0f, 0.1f, 1.0f), AbilityRow(23, 6.0f, 0.2f, 1.0f)});
  return t;
}

inline void LoadFixtureTables() { FixtureTables().Load(); }

// The test blocks: each with the melee hit as its basic action; extra JSON definitions may add
// abilities and pieces and override the blocks themselves.
inline std::string DefinitionsJson(const std::string& extra = {}) {
  std::string s = R"({
  "Action.Hit": {"$type": "TestMeleeHit"},
  "Action.Heal": {"$type": "TestMeleeHit", "friendly": true},
  "Blocks": {"$type": "BlockDataList", "blockDatas": ["Knight", "Archer", "Goblin", "Trader", "Guard"]},
  "Knight": {"$type": "BlockData", "id": 1, "basicAttackType": "Melee", "defaultAction": "Action.Hit",
             "basicActionParameters": [1, 0, 0]},
  "Archer": {"$type": "BlockData", "id": 2, "basicAttackType": "Range", "defaultAction": "Action.Hit",
             "basicActionParameters": [1, 0, 0]},
  "Goblin": {"$type": "BlockData", "id": 100, "basicAttackType": "Melee", "defaultAction": "Action.Hit",
             "basicActionParameters": [1, 0, 0]},
  "Trader": {"$type": "BlockData", "id": 1002, "basicAttackType": "None", "defaultAction": "Action.Hit"},
  "Guard": {"$type": "BlockData", "id": 7, "basicAttackType": "Melee", "defaultAction": "Action.Hit"})";
  if (!extra.empty()) s += ",\n" + extra;
  return s + "\n}";
}

// A battle: tables, managers, a stage board and the test definitions.
class Battle {
 public:
  // moreTables may add tables to the fixture's before they load.
  explicit Battle(const std::string& extraDefinitions = {}, GameMode mode = GameMode::Stage,
                  const std::function<void(fixture::Tables&)>& moreTables = {}) {
    RegisterBattleTestPieces();
    Global::currentGameMode = mode;
    // The shipped asset manifests give sprites and materials by key.
    engine::Resources::SetRoot(std::string(BLOCKHOLD_SOURCE_DIR) + "/content");
    assetContainer = AL::LoaderContainer::LoadFromResources();
    if (assetContainer) assetContainer->Initialize();
    Assets::Reset();
    fixture::Tables tables = FixtureTables();
    if (moreTables) moreTables(tables);
    tables.Load();
    library = defs::Library::Load({defs::SourceFile{"test.json", DefinitionsJson(extraDefinitions)}});
    BlockSystem::BlockController::RegisterTemplate();
    RegisterBattleEffectTemplates();
    TimeScaleManager::ResetTimeScale();

    engine::GameObject* root = engine::GameObject::Create("Battle");
    screen = root->AddComponent<RecordingScreen>();
    game = root->AddComponent<GameManager>();
    environment = root->AddComponent<IngameEnvironment>();
    enemies = root->AddComponent<EnemyManager>();
    timeScale = root->AddComponent<TimeScaleManager>();
    engine::GameObject* cam = engine::GameObject::Create("Camera");
    camera = cam->AddComponent<CameraController>();
    camera->mainCamera = cam->AddComponent<engine::Camera>();
    camera->Init();
    pools = engine::GameObject::Create("Pools")->AddComponent<ObjectPoolManager>();
    manager = engine::GameObject::Create("Blocks")->AddComponent<BlockManager>();
    manager->_allBlocks = library.Get<BlockSystem::BlockDataList>("Blocks");
    board = engine::GameObject::Create("Board")->AddComponent<TileManager>();
    game->SetSilver(0);
    game->SetLife(20);
    engine::Engine::StepFrames(1);  // the pools load when their manager starts
    board->Init(5, 9, mode, -1);
    board->UpdateTileState();
  }

  // The player's record of a block at a collection level (owned by the battle).
  UserBlockData* Record(int32_t id, int32_t collectionLevel = 1) {
    auto r = std::make_unique<UserBlockData>();
    r->id = id;
    r->level = collectionLevel;
    records.push_back(std::move(r));
    return records.back().get();
  }

  BlockSystem::BlockActor* Place(int32_t id, int32_t x, int32_t y, TeamType team = TeamType::Player,
                                 int32_t level = 1, int32_t collectionLevel = 1) {
    UserBlockData* record = team == TeamType::Enemy ? enemies->GetEnemyBlockData(id) : Record(id, collectionLevel);
    return manager->MakeBlock(record, level, x, y, 0, 0.0f, team);
  }

  TileBase* Tile(int32_t x, int32_t y) const { return board->GetTile(x, y); }

  ~Battle() {
    Assets::Reset();
    AL::LoaderContainer::instance = nullptr;
  }

  std::shared_ptr<AL::LoaderContainer> assetContainer;
  defs::Library library;
  std::vector<std::unique_ptr<UserBlockData>> records;
  RecordingScreen* screen = nullptr;
  GameManager* game = nullptr;
  IngameEnvironment* environment = nullptr;
  EnemyManager* enemies = nullptr;
  TimeScaleManager* timeScale = nullptr;
  CameraController* camera = nullptr;
  ObjectPoolManager* pools = nullptr;
  BlockManager* manager = nullptr;
  TileManager* board = nullptr;
};

}  // namespace battletest

// A fresh engine, tables and statics per test; `battle` is built by the test (its definitions
// may differ) through MakeBattle.
class BattleTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ResetStatics();
  }
  void TearDown() override {
    battle.reset();
    EngineTest::TearDown();
    ResetStatics();
  }
  static void ResetStatics() {
    DataManager::Reset();
    engine::Resources::ClearMemory();
    engine::SpawnPool::Clear();
    engine::Templates::Clear();
    engine::Random::ClearScript();
    engine::Random::InitState(7);
    SystemRandom::Reset();
    UserDataManager::ResetForTests();
    TimeScaleManager::ResetTimeScale();
    Global::currentGameMode = GameMode::None;
  }
  battletest::Battle& MakeBattle(const std::string& extraDefinitions = {}, GameMode mode = GameMode::Stage) {
    battle = std::make_unique<battletest::Battle>(extraDefinitions, mode);
    return *battle;
  }
  std::unique_ptr<battletest::Battle> battle;
};
