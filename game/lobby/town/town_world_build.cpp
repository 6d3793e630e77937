// The town scenery built by code: twelve buildings in three rows of four with their tier models,
// workers and decorations, the roads and the ground, an obstacle box on the citizens' ray layer
// under each building, eight citizens and the daily-reward NPC.
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "engine/anim/animator.h"
#include "engine/anim/sprite_renderer.h"
#include "engine/physics2d.h"
#include "game/lobby/town/town_daily_reward.h"
#include "game/lobby/town/town_deco.h"
#include "game/lobby/town/town_random.h"
#include "game/lobby/town/town_world.h"

using engine::Vector3;

namespace {

// The picture keeps a local scale of 1. Callers that need another size set it through the returned
// renderer's transform, which is why so many calls chain straight into SetLocalScale. A higher
// order draws over a lower one.
engine::SpriteRenderer* Picture(engine::Transform* parent, const std::string& name, const std::string& key,
                                Vector3 pos = {}, int32_t order = 0) {
  engine::GameObject* go = engine::GameObject::Create(name, parent);
  go->transform()->SetLocalPosition(pos);
  auto* r = go->AddComponent<engine::SpriteRenderer>();
  r->SetSprite(Assets::GetSprite(key));
  r->SetSortingOrder(order);
  return r;
}

engine::GameObject* Group(engine::Transform* parent, const std::string& name, Vector3 pos = {}) {
  engine::GameObject* go = engine::GameObject::Create(name, parent);
  go->transform()->SetLocalPosition(pos);
  return go;
}

// The x is the building's local position across the row. The row number is merely copied to the
// building: MakeBuilding places every building at y 0, so the rows share one height when Build
// returns.
struct Placement {
  BuildingType type;
  int32_t row;
  float x;
};

// Columns are 1.7 apart and centred on 0. Build walks this table, so its order becomes the order
// of buildingList, and an entry added here adds a building.
constexpr Placement kPlacements[] = {
    {BuildingType::GoddessStatue, 0, -2.55f}, {BuildingType::Castle, 0, -0.85f},
    {BuildingType::Inn, 0, 0.85f},            {BuildingType::TaxOffice, 0, 2.55f},
    {BuildingType::GemMine, 1, -2.55f},       {BuildingType::Hospital, 1, -0.85f},
    {BuildingType::WatchTower, 1, 0.85f},     {BuildingType::WizardTower, 1, 2.55f},
    {BuildingType::Monastery, 2, -2.55f},     {BuildingType::Barracks, 2, -0.85f},
    {BuildingType::Stall, 2, 0.85f},          {BuildingType::SupplyBase, 2, 2.55f},
};

// Enlarges what hangs under the pivot, the plain sprite and the tier models. The flag, icon,
// workers and obstacle hang from the building itself and keep their own sizes. A tier 1 model at
// 0.42 therefore shows at 0.42 * 1.6 = 0.672.
constexpr float kBuildingScale = 1.6f;

// An animator with the given states (name, length), the first one the default, looping.
engine::Animator* Animated(engine::GameObject* go, const std::string& name,
                           std::initializer_list<std::pair<const char*, float>> states) {
  auto* animator = go->AddComponent<engine::Animator>();
  auto controller = std::make_shared<engine::AnimatorController>(name);
  // The looping default is this added idle state, named after the controller ("BarrackUnit" gives
  // "BarrackUnit_Idle"); the states passed in come after it, without the loop flag.
  // SetDefaultState below has to use the same spelling.
  controller->AddState(std::string(name) + "_Idle", 1.0f, true);
  for (const auto& [state, length] : states) controller->AddState(state, length);
  controller->SetDefaultState(std::string(name) + "_Idle");
  animator->SetController(controller);
  return animator;
}

// Two soldiers drilling in front of the barracks.
engine::GameObject* MakeBarrackDeco(engine::Transform* building) {
  engine::GameObject* deco = Group(building, "deco", {0, -0.32f, -0.0008f});
  auto* drill = deco->AddComponent<TownBuildingDecoBarrack>();
  // The second soldier stands at the mirrored x with a negative x scale, so the pair are mirror
  // images of each other.
  for (int32_t i = 0; i < 2; ++i)
    Picture(deco->transform(), "soldier" + std::to_string(i), "Town/Citizen/cha_citizen_00", {i == 0 ? -0.42f : 0.42f, 0, 0}, 2)
        ->transform()->SetLocalScale({i == 0 ? 0.35f : -0.35f, 0.35f, 1});
  // One animator on the deco object serves both soldiers, unlike the workers, who each get their
  // own.
  drill->unitAnim = Animated(deco, "BarrackUnit",
                             {{TownBuildingDecoBarrack::kAttack1, 0.6f}, {TownBuildingDecoBarrack::kAttack2, 0.8f}});
  deco->SetActive(false);
  return deco;
}

// Three birds about the stall (the flights are laid out at half the building's scale).
engine::GameObject* MakeStallDeco(engine::Transform* building) {
  engine::GameObject* deco = Group(building, "deco");
  // Positions below are halved by this scale: bird1 at (-0.44, 1.62) ends up at (-0.22, 0.81) from
  // the building, and its sprite at 0.22 shows at 0.11.
  deco->transform()->SetLocalScale({0.5f, 0.5f, 1});
  auto* birds = deco->AddComponent<TownBuildingDecoStall>();
  const Vector3 at[] = {{-0.44f, 1.62f, -0.0004f}, {-1.42f, 0.1f, -0.0004f}, {0.43f, 1.07f, -0.0004f}};
  // Pointers to the three named fields let the loop fill them by index, so this order must match
  // the positions in the array above.
  engine::Ref<engine::Transform>* slots[] = {&birds->bird1, &birds->bird2, &birds->bird3};
  for (int32_t i = 0; i < 3; ++i) {
    // The component is given this outer transform, while size and tint sit on the sprite below it,
    // so moving the bird leaves its look alone.
    engine::GameObject* bird = Group(deco->transform(), "bird" + std::to_string(i + 1), at[i]);
    engine::SpriteRenderer* r = Picture(bird->transform(), "sprite", "Town/Citizen/cha_citizen_00", {}, 7);
    r->transform()->SetLocalScale({0.22f, 0.22f, 1});
    r->SetColor(engine::Color(0.25f, 0.25f, 0.3f, 1));
    *slots[i] = bird->transform();
  }
  deco->SetActive(false);
  return deco;
}

// A building's three tier models, each hidden until its level row names it: the building grows
// with each tier and puts up flags (the gem mine starts as its humble dig).
TownBuildingLevel* MakeTiers(engine::GameObject* building, engine::Transform* pivot, BuildingType type) {
  // The component sits on the building, but the models hang under the pivot, so they follow the
  // pivot's motion and the building scale.
  auto* tiers = building->AddComponent<TownBuildingLevel>();
  engine::GameObject* group = Group(pivot, "tiers");
  constexpr float kScale[] = {0.42f, 0.5f, 0.56f};
  for (int32_t t = 1; t <= 3; ++t) {
    engine::GameObject* tier = Group(group->transform(), "tier" + std::to_string(t));
    const float scale = kScale[t - 1];
    // Tiers 2 and 3 share the sprite key made with 10; what tells them apart is the scale (0.5
    // against 0.56), the flag picture and the second flag.
    Picture(tier->transform(), "model", Assets::TownBuildingSpriteKey(static_cast<int32_t>(type), t == 1 ? 1 : 10))
        ->transform()->SetLocalScale({scale, scale, 1});
    if (t >= 2) {
      const char* flag = t == 3 ? "Town/town_flag_02" : "Town/town_flag_01";
      Picture(tier->transform(), "flag", flag, {0.26f, 0.28f, -0.0001f}, 1)->transform()->SetLocalScale({0.1f, 0.16f, 1});
      if (t == 3)
        Picture(tier->transform(), "flag2", flag, {-0.26f, 0.28f, -0.0001f}, 1)->transform()->SetLocalScale({-0.1f, 0.16f, 1});
    }
    tier->SetActive(false);
    // Tiers must be added in ascending order, since the list holds tier 1 first and tiers are
    // asked for by 1-based number.
    tiers->goTierArr.emplace_back(tier);
  }
  return tiers;
}

TownBuilding* MakeBuilding(engine::Transform* parent, const Placement& p) {
  engine::GameObject* go = engine::GameObject::Create(std::string(EnumName(p.type)), parent);
  go->transform()->SetLocalPosition({p.x, 0, 0});
  // The castle needs its own class because it overrides UpdateState; the rest of the wiring goes
  // through the base pointer and is the same for both.
  TownBuilding* b = p.type == BuildingType::Castle ? go->AddComponent<TownBuildingCastle>() : go->AddComponent<TownBuilding>();
  b->type = p.type;
  b->row = p.row;
  b->trnBody = go->transform();
  b->sprTile = Picture(go->transform(), "tile", "Tile/town_empty_00", {0, -0.3f, 0.001f}, -1);
  b->sprTile->transform()->SetLocalScale({1.5f, 0.6f, 1});
  // The fixed scale has an object of its own above the pivot. The pivot thus rests at a local
  // scale of 1, and scaling it multiplies the 1.6 instead of overwriting it.
  engine::GameObject* scaler = Group(go->transform(), "scaler");
  scaler->transform()->SetLocalScale({kBuildingScale, kBuildingScale, 1});
  engine::GameObject* pivot = Group(scaler->transform(), "pivot");
  b->trnPivot = pivot->transform();
  b->sprBuilding = Picture(pivot->transform(), "sprite", "Town/town_build_00");
  b->trnSprite = b->sprBuilding->transform();
  // The castle gets no tier models, so its buildingLevel stays null and code that handles any
  // building must check for that.
  if (p.type != BuildingType::Castle) b->buildingLevel = MakeTiers(go, pivot->transform(), p.type);

  engine::GameObject* level = Group(go->transform(), "level", {-0.55f, 0.1f, -0.0005f});
  b->goLevelGroup = level;
  b->sprFlag = Picture(level->transform(), "flag", "Town/town_flag_01", {0, 0.3f, 0}, 2);
  b->sprFlag->transform()->SetLocalScale({0.35f, 0.5f, 1});
  b->sprNum1 = Picture(level->transform(), "num1", "UI/NumberText/ui_text_num2_0", {0, 0.41f, -0.0001f}, 3);
  b->sprNum1->transform()->SetLocalScale({0.15f, 0.15f, 1});
  // The tens digit sits 0.065 left of the units digit. Both start with the same digit picture, as
  // a placeholder until a level is set.
  b->sprNum10 = Picture(level->transform(), "num10", "UI/NumberText/ui_text_num2_0", {-0.065f, 0.41f, -0.0001f}, 3);
  b->sprNum10->transform()->SetLocalScale({0.15f, 0.15f, 1});

  b->goUpgrade = Picture(go->transform(), "upgrade", "Town/town_build_01", {0.45f, 0.45f, -0.0003f}, 2)->gameObject();
  b->goUpgrade->transform()->SetLocalScale({0.4f, 0.4f, 1});
  engine::GameObject* icon = Group(go->transform(), "icon", {0, 0.1f, -0.0004f});
  b->goIcon = icon;
  b->sprIcon = Picture(icon->transform(), "sprIcon", "Town/town_icon_castle", {}, 3);
  b->sprIcon->transform()->SetLocalScale({0.6f, 0.6f, 1});
  b->goTileLight = Picture(go->transform(), "tileLight", "Tile/town_empty_01", {0, -0.3f, 0.0005f}, -1)->gameObject();
  b->goTileLight->transform()->SetLocalScale({1.5f, 0.6f, 1});
  // goArrow is the group and trnArrow the picture inside it, so the arrow can be shown or hidden
  // as a whole and moved separately.
  engine::GameObject* arrow = Group(go->transform(), "arrow");
  b->goArrow = arrow;
  b->trnArrow = Picture(arrow->transform(), "trnArrow", "Projectile/arrow", {0.15f, 0.57f, -0.0002f}, 4)->transform();
  b->goWorkers = Group(go->transform(), "workers", {0, -0.35f, -0.0006f});
  auto* crew = b->goWorkers->AddComponent<TownWorkerGroup>();
  for (int32_t i = 0; i < 2; ++i) {
    engine::SpriteRenderer* w =
        Picture(b->goWorkers->transform(), "worker" + std::to_string(i), "Town/Citizen/cha_citizen_00", {i == 0 ? -0.3f : 0.3f, 0, 0}, 2);
    w->transform()->SetLocalScale({i == 0 ? 0.4f : -0.4f, 0.4f, 1});
    // The animator and transform lists run in parallel: index i in both is the same worker, so add
    // to them together.
    crew->unitAnimList.emplace_back(Animated(w->gameObject(), "TownWorker",
                                             {{TownWorkerGroup::kPattern1, 0.8f}, {TownWorkerGroup::kPattern2, 1.2f}}));
    crew->unitTrnList.emplace_back(w->transform());
  }
  // Workers, decorations and tier models start hidden. The upgrade mark, icon, tile light, arrow
  // and light are not switched off here, so their visibility depends on the look applied later.
  b->goWorkers->SetActive(false);
  // Building types other than the barracks and the stall leave goDeco null.
  if (p.type == BuildingType::Barracks) b->goDeco = MakeBarrackDeco(go->transform());
  if (p.type == BuildingType::Stall) b->goDeco = MakeStallDeco(go->transform());
  b->goLight = Picture(go->transform(), "light", "Town/town_build_02", {0, 0, -0.0007f}, 1)->gameObject();
  b->goLight->transform()->SetLocalScale({0.5f, 0.5f, 1});

  // The citizens' rays stop at the building's foot.
  engine::GameObject* block = Group(go->transform(), "obstacle");
  // The layer must be the one the citizens' ray cast tests, or they would walk through the
  // building.
  block->SetLayer(TownCitizen::kObstacleLayer);
  // The box is outside the scaler, so its size is not multiplied by 1.6. With centres 1.7 apart
  // and boxes 1.1 wide, neighbours in a row leave a gap of 0.6 for citizens.
  block->AddComponent<engine::BoxCollider2D>()->SetSize({1.1f, 0.9f});
  return b;
}

TownCitizen* MakeCitizen(engine::Transform* parent, int32_t i) {
  // Spreads citizens from -2.9 to 3.05, alternating between two heights. Citizen 3 gets x -2.9 +
  // 2.55 = -0.35 and y -1.0. An index of 8 would wrap round to exactly where citizen 0 stands.
  const float x = -2.9f + 0.85f * static_cast<float>(i % 8);
  const float y = (i % 2 == 0) ? 0.7f : -1.0f;
  engine::GameObject* go = engine::GameObject::Create("Citizen" + std::to_string(i), parent);
  // Depth follows height at a hundredth: y -1.0 gives z -0.01 and y 0.7 gives 0.007. The
  // daily-reward NPC's position keeps the same ratio.
  go->transform()->SetLocalPosition({x, y, y * 0.01f});
  auto* c = go->AddComponent<TownCitizen>();
  c->trnBody = go->transform();
  engine::GameObject* pivot = Group(go->transform(), "pivot");
  c->trnPivot = pivot->transform();
  c->sprUnit = Picture(pivot->transform(), "sprite", "Town/Citizen/cha_citizen_00", {}, 5);
  c->trnSprite = c->sprUnit->transform();
  c->sprUnit->transform()->SetLocalScale({0.5f, 0.5f, 1});
  return c;
}

}  // namespace

// Creates and wires the objects but does not call Init on the manager or the citizens, nor fill
// buildingDic or hudCitizen itself.
TownManager* TownManager::Build(engine::Transform* root) {
  engine::GameObject* go = engine::GameObject::Create("TownManager", root);
  TownManager* m = go->AddComponent<TownManager>();
  // Seeding with a constant makes each build start from the same random state.
  TownRandom::Seed(TownRandom::kSeed);
  engine::Transform* town = go->transform();
  // Sorting orders stack the scene from the back: ground at -10, roads at -5, building tiles at
  // -1, buildings at 0, with marks, workers and citizens above.
  engine::SpriteRenderer* bottom = Picture(town, "bottom", "Tile/tile_bg1_ground_00", {0, -4, -1}, -10);
  bottom->transform()->SetLocalScale({7.2f, 2.0f, 1});
  m->trnBottom = bottom->transform();
  engine::SpriteRenderer* roadV = Picture(town, "roadVertical", "Tile/tile_bg", {0, 0.225f, -0.001f}, -5);
  m->sprRoadVertical = roadV;
  m->trnRoadVertical = roadV->transform();
  engine::SpriteRenderer* roadH = Picture(town, "roadHorizontal", "Tile/tile_bg", {0, -2.95f, 0}, -5);
  roadH->transform()->SetLocalScale({7.2f, 0.36f, 1});
  m->trnRoadHorizontal = roadH->transform();
  for (const Placement& p : kPlacements) m->buildingList.emplace_back(MakeBuilding(town, p));
  // The count of eight matches the eight columns in MakeCitizen; raising it alone would stack
  // citizens on top of each other.
  for (int32_t i = 0; i < 8; ++i) m->citizenList.emplace_back(MakeCitizen(town, i));
  // The daily-reward NPC by the road at the town's foot.
  engine::GameObject* npc = Group(town, "DailyRewardCitizen", {-3.05f, -2.45f, -0.0245f});
  engine::GameObject* body = Group(npc->transform(), "body");
  Picture(body->transform(), "sprite", "Town/Citizen/cha_citizen_00", {}, 6)->transform()->SetLocalScale({0.6f, 0.6f, 1});
  auto* citizen = npc->AddComponent<TownDailyRewardCitizen>();
  // The component sits on the outer NPC object and is given the inner body, so the body can move
  // without shifting the NPC's place in town.
  citizen->rtBody = body->transform();
  m->dailyRewardCitizen = citizen;
  return m;
}
