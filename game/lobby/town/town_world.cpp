/*
 * Runs the town scene: its buildings, its wandering citizens and the reward one of them may offer.
 * TownManager::Init wakes the citizens, may schedule an offer and, on its first run only, lays out
 * the roads and buildings. A building's UpdateState asks TownRules for a look, which ApplyLook
 * puts on its sprites, models and tweens. Citizens loop in coroutines that pick a direction, cast
 * a ray for obstacles and walk. Tweens are keyed by transform, so code here kills the old ones
 * before starting motion on the same object.
 */
#include "game/lobby/town/town_world.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/data/rows.h"
#include "game/lobby/town/town_hud.h"
#include "game/lobby/town/town_random.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/global.h"
#include "game/services/infra.h"
#include "game/ui_kit/ui_build.h"

using engine::Ease;
using engine::Tweens;
using engine::Vector2;
using engine::Vector3;

namespace {

void SetShown(const engine::Ref<engine::GameObject>& go, bool on) {
  if (engine::GameObject* g = go.Get()) g->SetActive(on);
}

// A hop of the pivot: up by height and back to rest, over duration, restarting for ever.
void HopForever(engine::Transform* pivot, float height, float duration) {
  if (!pivot) return;
  // A hop still running would fight the new one over the same position.
  Tweens::Kill(pivot);
  pivot->SetLocalPosition({0, 0, 0});
  Tweens::Virtual(pivot, 0.0f, 1.0f, duration, [pivot, height](float t) {
        // 4t(1 - t) is 0 at both ends and 1 at t = 0.5, so each loop joins the next at rest
        // height. The pivot is captured as a bare pointer and must outlive the tween.
        pivot->SetLocalPosition({0, height * 4.0f * t * (1.0f - t), 0});
      })
      .SetEase(Ease::Linear)
      .SetLoops(-1, engine::LoopType::Restart)
      .SetTarget(static_cast<const engine::Object*>(pivot));
}

}  // namespace

// ---- TownBuildingLevel ----

engine::GameObject* TownBuildingLevel::Tier(int32_t tier) const {
  // Tiers count from 1: with three models, 1 to 3 map to indexes 0 to 2, while 0 and 4 give null.
  if (tier < 1 || tier > static_cast<int32_t>(goTierArr.size())) return nullptr;
  return goTierArr[static_cast<size_t>(tier - 1)].Get();
}

void TownBuildingLevel::SetBuilding(const UserBuildingData* data) {
  const BuildingLevelDataRow* row = data ? data->levelData() : nullptr;
  // Missing data or a missing level row becomes tier 0, which has no model; the error is logged
  // and the models stay as they were.
  const int32_t tier = row ? row->tier() : 0;
  engine::GameObject* model = Tier(tier);
  if (!model) {
    engine::Debug::LogError("TownBuildingLevel: no tier model " + std::to_string(tier));
    return;
  }
  for (const auto& t : goTierArr)
    if (engine::GameObject* g = t.Get(); g && g->activeSelf()) g->SetActive(false);
  model->SetActive(true);
  // Remembered because EnableBuilding switches only the model chosen last; before a first
  // successful SetBuilding it does nothing.
  currentBuilding = model;
}

void TownBuildingLevel::EnableBuilding(bool active) {
  if (engine::GameObject* g = currentBuilding.Get()) g->SetActive(active);
}

// Copies the visible sprites of a tier model into UI images, all directly under one new root. The
// root has no parent yet, so placing it is left to the caller. An unknown tier logs an error and
// returns null.
engine::GameObject* TownBuildingLevel::GetUICurrentBuilding(int32_t tier) {
  engine::GameObject* model = Tier(tier);
  if (!model) {
    engine::Debug::LogError("TownBuildingLevel: no tier model " + std::to_string(tier));
    return nullptr;
  }
  engine::GameObject* root = engine::ui::CreateUIObject("UIBuilding", nullptr);
  root->SetLayer(5);
  for (engine::SpriteRenderer* r : model->transform()->GetComponentsInChildren<engine::SpriteRenderer>()) {
    if (!r->isActiveAndEnabled()) continue;
    engine::GameObject* image = engine::ui::CreateUIObject("image", root->transform());
    image->SetLayer(5);
    engine::ui::Image* img = image->AddComponent<engine::ui::Image>();
    img->SetSprite(r->sprite());
    // The copies are for show only and must not catch taps meant for the UI around them.
    img->SetRaycastTarget(false);
    engine::ui::RectTransform* rt = uibuild::RectOf(image);
    rt->SetSizeDelta(r->sprite().size());
    const float h = r->sprite().size().y;
    // A sprite pivot in the lowest tenth of the height counts as standing on its base: height 200
    // with pivot y 10 gives 0.05 and takes the lowered pivot. The h > 0 test avoids dividing by
    // zero for an empty sprite.
    if (h > 0 && r->sprite().pivot().y / h < 0.1f) rt->SetPivot({0.5f, -0.5f});
    const Vector3 s = r->transform()->localScale();
    // The rect has the sprite's own size while positions stay in the model's units, so width and
    // height shrink to a hundredth: a size of 200 at scale 1 spans 2.
    rt->SetLocalScale({s.x * 0.01f, s.y * 0.01f, s.z});
    rt->SetLocalPosition(r->transform()->localPosition());
    rt->SetLocalRotation(r->transform()->localRotation());
  }
  return root;
}

// ---- TownBuilding ----

bool TownBuilding::IsUpgradable(const UserBuildingData* data, BuildingState state) {
  UserData* u = UserDataManager::userData();
  if (!data || !u || state != BuildingState::None) return false;
  // Without a next level there is nothing to buy, so this returns before the price is asked for.
  if (!data->targetLevelData()) return false;
  // A result of 0 from CheckBuildingCond means that no condition stands in the way.
  return u->IsPayable(data->currencyType(), data->price()) && UserDataManager::CheckBuildingCond(data) == 0;
}

void TownBuilding::UpdateState(UserBuildingData* data, BuildingState state) {
  if (!data) return;
  const bool upgradable = IsUpgradable(data, state);
  // An empty model list counts as having no tiers, and the look then falls back to the sprite.
  const bool hasTiers = buildingLevel && !buildingLevel->goTierArr.empty();
  ApplyLook(TownRules::Look(data->level, state, upgradable, hasTiers), data, state);
}

void TownBuildingCastle::UpdateState(UserBuildingData* data, BuildingState state) {
  if (!data) return;
  // Shares ApplyLook with the other buildings but takes its look from the castle's own rules.
  ApplyLook(TownRules::CastleLook(data->level, state, IsUpgradable(data, state)), data, state);
}

// Puts a computed look on the scene objects. Both building kinds pass through here, and the castle
// skips sprite visibility, tier models, icon and tile light, leaving those objects as they are.
void TownBuilding::ApplyLook(const TownRules::BuildingLook& k, UserBuildingData* data, BuildingState state) {
  const bool castle = dynamic_cast<TownBuildingCastle*>(this) != nullptr;
  look = k;
  SetShown(goUpgrade, k.upgradeMarker);
  if (engine::SpriteRenderer* s = sprBuilding.Get()) {
    s->SetSprite(k.townSprite ? Assets::GetTownBuildingSprite(data) : Assets::GetTownBuildProcessSprite(state));
    if (!castle) s->gameObject()->SetActive(k.spriteShown);
  }
  if (!castle) {
    TownBuildingLevel* tiers = buildingLevel.Get();
    // Keep matches neither test, so the current model stays untouched during an upgrade.
    if (tiers && k.tiers == TownRules::TierAction::Set) tiers->SetBuilding(data);
    if (tiers && k.tiers == TownRules::TierAction::Off) tiers->EnableBuilding(false);
    SetShown(goIcon, k.icon);
    if (engine::SpriteRenderer* icon = sprIcon.Get()) icon->SetSprite(Assets::GetTownBuildingIconSprite(type, k.iconOn));
    SetShown(goTileLight, k.tileLight);
  }
  SetUpgradableArrow(k.arrow);
  // Must come before StartPivotMotion, which does not kill tweens itself; an endless pulse from
  // the Build state would otherwise go on beside the new motion.
  if (engine::Transform* pivot = trnPivot.Get()) Tweens::Kill(pivot);
  if (engine::Transform* t = trnSprite.Get()) t->SetLocalScale({k.spriteScale, k.spriteScale, 1});
  const BuildingInfoDataRow* info = data->infoData();
  // Without an info row the level is never treated as the maximum.
  SetLevelSprite(data->level, info && data->level == info->maxLevel());
  SetShown(goDeco, k.deco);
  SetShown(goWorkers, k.workers);
  SetShown(goLight, k.light);
  // The castle pulses with half the swing of other buildings.
  StartPivotMotion(k.pivot, castle ? 0.015f : 0.03f);
}

void TownBuilding::StartPivotMotion(TownRules::PivotMotion motion, float amount) {
  engine::Transform* pivot = trnPivot.Get();
  if (!pivot) return;
  switch (motion) {
    case TownRules::PivotMotion::Pulse:
      // With an amount of 0.03 the pivot swings between (1.03, 0.97) and (0.97, 1.03), half a
      // second each way, until ApplyLook kills it.
      pivot->SetLocalScale({1 + amount, 1 - amount, 1});
      Tweens::Scale(pivot, Vector3{1 - amount, 1 + amount, 1}, 0.5f)
          .SetEase(Ease::InOutSine)
          .SetLoops(-1, engine::LoopType::Yoyo);
      break;
    case TownRules::PivotMotion::Spring:
      pivot->SetLocalScale({1.2f, 0.8f, 1});
      Tweens::Scale(pivot, 1.0f, 0.6f).SetEase(Ease::OutElastic);
      break;
    // Restores full scale, since a killed pulse or spring stops wherever it was.
    case TownRules::PivotMotion::Still: pivot->SetLocalScale({1, 1, 1}); break;
  }
}

void TownBuilding::SetLevelSprite(int32_t level, bool isMax) {
  const TownRules::LevelSprite s = TownRules::LevelSpriteOf(level, isMax);
  SetShown(goLevelGroup, s.groupShown);
  if (engine::SpriteRenderer* f = sprFlag.Get()) f->SetSprite(Assets::GetSprite(s.flagKey));
  if (engine::SpriteRenderer* n = sprNum1.Get()) {
    n->SetColor(s.digitColor);
    n->SetSprite(Assets::GetNumberTextSprite(2, s.units));
    n->transform()->SetLocalPosition(s.unitsPos);
  }
  if (engine::SpriteRenderer* n = sprNum10.Get()) {
    n->SetColor(s.digitColor);
    // Below level 10 the tens digit is hidden and its sprite left unchanged.
    n->gameObject()->SetActive(s.tensShown);
    if (s.tensShown) n->SetSprite(Assets::GetNumberTextSprite(2, s.tens));
  }
}

void TownBuilding::SetUpgradableArrow(bool active) {
  SetShown(goArrow, active);
  engine::Transform* arrow = trnArrow.Get();
  if (!active || !arrow) return;
  // Repeated calls would otherwise stack tweens on the arrow.
  Tweens::Kill(arrow);
  // The tweens start from the present pose, so scale and position are reset first. Both take 0.35
  // s per leg, which keeps the stretch in step with the bob.
  arrow->SetLocalScale({0.215f, 0.185f, 1});
  arrow->SetLocalPosition({0.15f, 0.57f, -0.0002f});
  Tweens::Scale(arrow, Vector3{0.185f, 0.215f, 1}, 0.35f).SetEase(Ease::InOutSine).SetLoops(9999, engine::LoopType::Yoyo);
  Tweens::LocalMoveY(arrow, 0.55f, 0.35f).SetEase(Ease::InOutSine).SetLoops(9999, engine::LoopType::Yoyo);
}

void TownBuilding::OnPress() {
  // Shared by all buildings: it records the tier set of the one pressed last, or an empty
  // reference if it has none.
  TownBuildingLevel::currentBuildingLevel = buildingLevel;
  if (engine::Transform* body = trnBody.Get()) {
    Tweens::Kill(body);
    Tweens::Scale(body, Vector3{0.9f, 0.9f, 1}, 0.1f);
  }
  // The level flag stands in for the level here, as SetLevelSprite shows its group only above
  // level 0.
  const bool built = goLevelGroup && goLevelGroup->activeSelf();
  uibuild::PlaySfx(built ? "sfx_" + GetBuildingSFX() : "sfx_touch");
}

void TownBuilding::OnRelease() { Impact(); }

void TownBuilding::Impact() {
  engine::Transform* body = trnBody.Get();
  if (!body) return;
  // Stops the press tween, which would otherwise pull the scale to 0.9 while this one springs back
  // to 1.
  Tweens::Kill(body);
  body->SetLocalScale({1.1f, 0.9f, 1});
  Tweens::Scale(body, 1.0f, 0.6f).SetEase(Ease::OutElastic);
}

void TownBuilding::OnSelect(bool on) {
  if (engine::SpriteRenderer* t = sprTile.Get()) t->SetSprite(Assets::GetSprite(on ? "Tile/town_empty_01" : "Tile/town_empty_00"));
}

// ---- TownCitizen ----

void TownCitizen::Init(bool active) {
  engine::Transform* body = trnBody.Get();
  // CoMove needs this parent to turn world targets into local ones.
  if (body) trnParent = body->parent();
  gameObject()->SetActive(active);
  if (body) {
    const Vector3 p = body->localPosition();
    // Depth follows height, as in CoMove: y = 2 gives z = 0.02, so a citizen lower on the screen
    // has the smaller z.
    body->SetLocalPosition({p.x, p.y, p.y * 0.01f});
  }
  // Must follow SetActive, because PlayCitizen starts nothing on an inactive object.
  if (active) PlayCitizen();
  // The figure is drawn once per citizen; later calls only refresh activity, depth and the walking
  // loop.
  if (mInit) return;
  mInit = true;
  const int32_t draw = TownRandom::Range(0, 100);
  engine::Sprite figure;
  // Draws run 0 to 99, so 89 in 100 citizens get the common figure and 11 in 100 a block unit at
  // half scale.
  if (draw >= 11) {
    figure = Assets::GetSprite("Town/Citizen/cha_citizen_00");
    scale = 1.0f;
  } else {
    // A block the player owns, drawn from the town's own source.
    std::vector<int32_t> owned;
    if (UserData* u = UserDataManager::userData())
      for (const auto& b : u->blockList)
        if (b && b->level > 0) owned.push_back(b->id);
    // A player who owns no block gets the unit with id 1, which also avoids indexing an empty
    // list.
    const int32_t id = owned.empty() ? 1 : owned[static_cast<size_t>(TownRandom::Range(0, static_cast<int32_t>(owned.size())))];
    figure = Assets::GetBlockUnitSprite(id, 0);
    scale = 0.5f;
  }
  if (engine::SpriteRenderer* s = sprUnit.Get()) {
    s->SetSprite(figure);
    s->transform()->SetLocalScale({scale, scale, 1});
  }
}

void TownCitizen::StopHop() {
  if (engine::Transform* pivot = trnPivot.Get()) {
    Tweens::Kill(pivot);
    // Killing the tween alone could leave the citizen hanging in mid-hop.
    pivot->SetLocalPosition({0, 0, 0});
  }
}

void TownCitizen::PlayCitizen() {
  StopHop();
  if (!isActiveAndEnabled()) return;
  if (playHandle_.IsRunning()) StopCoroutine(playHandle_);
  playHandle_ = StartCoroutine(CoPlayCitizen());
}

engine::Routine TownCitizen::CoPlayCitizen() {
  // Init starts this loop before it has set scale; waiting for a physics step lets it finish
  // before Look reads that value.
  co_await engine::WaitForFixedUpdate{};
  for (;;) {
    // One chance in three, tried again after each one-second pause.
    if (TownRandom::Range(0, 3) == 0) {
      const Vector2 d{TownRandom::Range(-1.0f, 1.0f), TownRandom::Range(-1.0f, 1.0f)};
      // The sign is flipped: walking left (d.x = -0.5) keeps the figure unmirrored, walking right
      // mirrors it.
      Look(-d.x);
      Move(GetDestination(d.normalized()));
      engine::RoutineHandle walk = moveHandle_;
      // Waits for the walk to end, so the pause and the next draw come after arrival.
      co_await walk;
    }
    co_await engine::WaitForSeconds(1.0f);
  }
}

void TownCitizen::Look(float dir) {
  if (engine::Transform* s = trnSprite.Get()) s->SetLocalScale({dir > 0 ? scale : -scale, scale, scale});
}

engine::RaycastHit2D TownCitizen::Ray(Vector2 start, Vector2 dir, float distance) {
  // The raycast takes a bit mask, so the layer number is shifted into its bit.
  return engine::Physics2D::Raycast(start, dir, distance, 1 << kObstacleLayer);
}

Vector2 TownCitizen::GetDestination(Vector2 dir) {
  engine::Transform* body = trnBody.Get();
  if (!body) return {};
  const Vector3 p = body->position();
  const Vector2 from{p.x, p.y};
  // Stops 0.2 short of the obstacle: a hit 1.0 away gives a target 0.8 away. This needs dir to
  // have length 1, as does the free path of 1.5 below.
  if (engine::RaycastHit2D hit = Ray(from, dir, 1.5f)) return hit.point - dir * 0.2f;
  return from + dir * 1.5f;
}

void TownCitizen::Move(Vector2 target) {
  if (moveHandle_.IsRunning()) StopCoroutine(moveHandle_);
  // An inactive citizen starts no walk, though a running one has already been stopped.
  if (!isActiveAndEnabled()) return;
  moveHandle_ = StartCoroutine(CoMove(target));
}

engine::Routine TownCitizen::CoMove(Vector2 target) {
  engine::Transform* body = trnBody.Get();
  if (!body) co_return;
  engine::Transform* parent = trnParent.Get();
  const Vector3 origin = parent ? parent->position() : Vector3{};
  // Only the parent's position is subtracted, so this holds for a parent without rotation or
  // scale.
  const Vector2 local{target.x - origin.x, target.y - origin.y};
  if (engine::Transform* pivot = trnPivot.Get()) HopForever(pivot, 0.1f, 0.25f);
  Vector3 c = body->localPosition();
  float t = 0.0f;
  for (;;) {
    t += engine::Time::deltaTime();
    const Vector2 here{c.x, c.y};
    // Arrival counts within 0.15. The 3-second limit ends walks whose target cannot be reached,
    // for instance one outside the bounds clamped below.
    if ((local - here).magnitude() < 0.15f || t > 3.0f) break;
    const Vector3 now = body->localPosition();
    const Vector2 dir = (local - Vector2{now.x, now.y}).normalized();
    // The ray starts where the body stands in the world, so obstacles are met wherever the town
    // has been moved to.
    const Vector3 w = body->position();
    // Destinations keep 0.2 away from obstacles seen at the start, so this mainly catches
    // something met on the way.
    if (engine::RaycastHit2D hit = Ray({w.x, w.y}, dir, 1.5f); hit && hit.distance < 0.15f) break;
    const float dt = engine::Time::deltaTime();
    c.x += dir.x * MOVE_SPEED * dt;
    c.y += dir.y * MOVE_SPEED * dt;
    c.z = 0.01f * c.y;
    // Keeps citizens inside the town's walking area, whatever target was picked.
    c.x = std::clamp(c.x, -3.4f, 3.4f);
    c.y = std::clamp(c.y, -3.0f, 2.78f);
    body->SetLocalPosition(c);
    co_await engine::NextFrame{};
  }
  // Each way out of the loop ends here, so the endless hop stops with the walk.
  StopHop();
}

// ---- TownManager ----

TownBuilding* TownManager::GetBuilding(int32_t id) const {
  auto it = buildingDic.find(id);
  // The first Init fills the dictionary, so a lookup before it fails. An entry whose building has
  // been destroyed counts as missing too.
  if (it == buildingDic.end() || !it->second) {
    engine::Debug::LogError("TownManager: no building " + std::to_string(id));
    return nullptr;
  }
  return it->second.Get();
}

// May be called repeatedly: citizens and the pending reward are refreshed each time, while layout
// and building lookup are set up once.
void TownManager::Init() {
  citizenCount = TownRules::CitizenCount(UserDataManager::townLevel(), static_cast<int32_t>(citizenList.size()));
  for (size_t i = 0; i < citizenList.size(); ++i)
    if (TownCitizen* c = citizenList[i].Get()) c->Init(static_cast<int32_t>(i) < citizenCount);
  // Cancels a waiting offer so that two calls cannot lead to two.
  if (rewardHandle_.IsRunning()) StopCoroutine(rewardHandle_);
  UserData* u = UserDataManager::userData();
  HudCitizen* bubble = hudCitizen.Get();
  const bool showing = bubble && bubble->isShowing();
  // A negative value means the reward time has passed: due at 10:00 and now 10:05 gives -300. A
  // bubble already on show blocks a new offer.
  if (u && !showing && u->nextCitizenRewardTime.SecondsSince(Infra::serverTime()) < 0 && citizenCount > 0)
    rewardHandle_ = StartCoroutine(CoCitizenReward());
  if (mInit) return;
  mInit = true;
  const bool isLong = Global::isLongScreen();
  const TownRules::TownLayout l = TownRules::Layout(isLong);
  if (engine::SpriteRenderer* road = sprRoadVertical.Get()) road->transform()->SetLocalScale({l.roadVerticalSize.x, l.roadVerticalSize.y, 1});
  if (engine::Transform* t = trnRoadVertical.Get()) t->SetLocalPosition(l.roadVerticalPos);
  if (engine::Transform* t = trnBottom.Get()) t->SetLocalPosition(l.bottomPos);
  if (engine::Transform* t = trnRoadHorizontal.Get()) t->SetLocalPosition(l.roadHorizontalPos);
  for (const auto& ref : buildingList) {
    TownBuilding* b = ref.Get();
    if (!b) continue;
    // Registered before the body check, so a building without a body can still be found by id.
    buildingDic[b->id()] = ref;
    engine::Transform* body = b->trnBody.Get();
    if (!body) continue;
    const Vector3 p = body->localPosition();
    const float y = TownRules::RowY(b->row, isLong, p.y);
    // Row 1 on a long screen gives y = -1.1 and z = -0.011, the same depth rule the citizens use.
    body->SetLocalPosition({p.x, y, y * 0.01f});
  }
}

engine::Routine TownManager::CoCitizenReward() {
  // No offers while the tutorial is still unfinished.
  if (UserDataManager::CheckNeedTutorial(TutorialType::End)) co_return;
  co_await engine::WaitForSeconds(TownRandom::Range(5.0f, 15.0f));
  // No citizen, no draw.
  if (citizenCount <= 0) co_return;
  // Init activates citizens from the front of the list, so drawing below citizenCount picks an
  // active one.
  const int32_t i = TownRandom::Range(0, citizenCount);
  if (i < static_cast<int32_t>(citizenList.size())) MakeCitizenReward(citizenList[static_cast<size_t>(i)].Get());
}

bool TownManager::MakeCitizenReward(TownCitizen* citizen) {
  UserData* u = UserDataManager::userData();
  HudCitizen* bubble = hudCitizen.Get();
  if (!u || !citizen || !bubble) return false;
  const UserBuildingData* tax = UserDataManager::GetUserBuildingData(BuildingType::TaxOffice);
  const int32_t taxLevel = tax ? tax->level : 0;
  const TownRules::CitizenOffer offer = TownRules::CitizenReward(u->citizenRewardIndex, taxLevel, tax ? tax->effectValue() : 0.0f);
  // An unbuilt tax office makes a coin offer worth 0, and no bubble appears. The reward index and
  // the next reward time are not changed here.
  if (offer.value <= 0) return false;
  bubble->Show(citizen, offer.value, offer.type);
  return true;
}
