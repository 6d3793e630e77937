/*
 * Builds the templates of the battle's effect objects and runs their lives. A Show or StartStorm
 * call activates the object, clears what an earlier use left running and sets its state; timed
 * effects then count down in a coroutine that deactivates them and hands them back to
 * ObjectPoolManager. The storm has no timer for its damage: a caller drives it through
 * ApplyStormDamage, and one object serves both sides. The motion components at the end are
 * independent of the pools and work from their own per-frame updates.
 */
#include "game/battle/battle_effects.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/template.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/battle/attack_info.h"
#include "game/battle/battle_fx.h"
#include "game/battle/camera_controller.h"
#include "game/battle/game_manager.h"
#include "game/battle/ingame_logic.h"
#include "game/battle/status_effects.h"
#include "game/battle/tile_base.h"
#include "game/data/config_data.h"
#include "game/data/rows.h"
#include "game/framework/assets.h"
#include "game/framework/my_util.h"
#include "game/battle/object_pool_manager.h"
#include "game/units/block_actor.h"
#include "game/units/block_manager.h"

namespace {

// The factory keeps the bare name pointer, so the text must outlive the registration, as a string
// literal does.
template <class T>
void RegisterPlain(const char* path, const char* name) {
  engine::Templates::Register(path, [name](engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    go->AddComponent<T>();
    return go;
  });
}

}  // namespace

void RegisterBattleEffectTemplates() {
  for (const auto& [name, type] : EnumTraits<EffectType>::names) {
    const char* path = ObjectPoolManager::EffectTemplatePath(type);
    // Types without a template path are skipped, so nothing is registered for them.
    if (!path) continue;
    engine::Templates::Register(path, [type = type, n = std::string(name)](engine::Transform* parent) {
      engine::GameObject* go = engine::GameObject::Create("Effect_" + n, parent);
      go->AddComponent<Effect_Obj>()->type = type;
      return go;
    });
  }
  engine::Templates::Register("Effect/Effect_BlockFrag", [](engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create("Effect_BlockFrag", parent);
    Effect_BlockFrag* frag = go->AddComponent<Effect_BlockFrag>();
    // Both lists are filled in step, because Show uses one index for a figure's renderer and its
    // transform.
    for (int32_t i = 0; i < 5; ++i) {
      engine::GameObject* unit = engine::GameObject::Create("Unit" + std::to_string(i), go->transform());
      frag->trnUnits.push_back(unit->transform());
      frag->sprUnits.push_back(unit->AddComponent<engine::SpriteRenderer>());
    }
    engine::GameObject* block = engine::GameObject::Create("Block", go->transform());
    frag->trnBlock = block->transform();
    frag->sprBlock = block->AddComponent<engine::SpriteRenderer>();
    return go;
  });
  engine::Templates::Register("Effect/BurnTile", [](engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create("BurnTile", parent);
    BurnTile* burn = go->AddComponent<BurnTile>();
    burn->anim = go->AddComponent<engine::Animator>();
    auto controller = std::make_shared<engine::AnimatorController>("BurnTile");
    controller->AddState("BurnTile_Appear", 0.5f);
    controller->AddState("BurnTile_Disappear", 0.5f);
    burn->anim->SetController(controller);
    return go;
  });
  RegisterPlain<FrozenTile>("Effect/FrozenTile", "FrozenTile");
}

// ---- Effect_SnowStorm ----

void Effect_SnowStorm::StartStorm(int64_t damage, TeamType team) {
  gameObject()->SetActive(true);
  if (team == TeamType::Player) {
    isOn = true;
    dmg = damage;
  } else {
    isEnemyOn = true;
    enemyDmg = damage;
  }
  // A fade left from the last EndStorm would deactivate the object in the middle of the new storm.
  if (fade_.IsRunning()) StopCoroutine(fade_);
  for (engine::ParticleSystem* p : particleList)
    if (p) p->Play();
  SetIsPlaySound(true);
}

void Effect_SnowStorm::EndStorm(TeamType team) {
  if (team == TeamType::Player)
    isOn = false;
  else
    isEnemyOn = false;
  // The visuals are shared, so they go on while the other side's storm is still on.
  if (!gameObject()->activeInHierarchy() || isOn || isEnemyOn) return;
  if (fade_.IsRunning()) StopCoroutine(fade_);
  fade_ = StartCoroutine(CoFadeOut());
  SetIsPlaySound(false);
}

engine::Routine Effect_SnowStorm::CoFadeOut() {
  for (engine::ParticleSystem* p : particleList)
    if (p) p->Stop();
  // Stopped particles get this long to die out before the object disappears.
  co_await engine::WaitForSeconds(duration);
  gameObject()->SetActive(false);
}

void Effect_SnowStorm::SetIsPlaySound(bool value) {
  // Starting the second side's storm while the first is on ends here, so the loop is started once
  // and ended once.
  if (value == _isPlaySound) return;
  _isPlaySound = value;
  if (value)
    battle_fx::PlayLoop("sfx_blizzard_loop");
  else
    battle_fx::EndLoop("sfx_blizzard_loop");
}

void Effect_SnowStorm::ApplyStormDamage() {
  if (!isOn && !isEnemyOn) return;
  BlockManager* manager = BlockManager::instance();
  if (!manager) return;
  // Runs backwards and checks the index again, since a hit may shrink the list. If the hit at
  // index 4 of 5 blocks removes three of them, indexes 3 and 2 are past the end and skipped, and
  // the pass goes on at 1.
  for (size_t i = manager->allBlocks.size(); i-- > 0;) {
    if (i >= manager->allBlocks.size()) continue;
    BlockSystem::BlockActor* b = manager->allBlocks[i];
    if (b->Team() == TeamType::Enemy && isOn) {
      IngameLogic::ApplyDamage(b, AttackInfo(dmg, AttackType::Magic));
      // The chance is a fraction: 0.3 applies the effect on draws below 0.3. A zero chance makes
      // no draw at all, which leaves the random sequence untouched.
      if (hasChance() && chance > engine::Random::value()) b->ApplyStatusEffect(statusEffect, 0.0f, turn);
    } else if (b->Team() == TeamType::Player && isEnemyOn) {
      IngameLogic::ApplyDamage(b, AttackInfo(enemyDmg, AttackType::Magic));
      if (enemyHasChance() && enemyChance > engine::Random::value()) b->ApplyStatusEffect(statusEffect, 0.0f, enemyTurn);
    }
  }
}

// ---- Effect_Obj ----

void Effect_Obj::OnEnable() { ReturnPool(); }

void Effect_Obj::Show(engine::Vector3 position) {
  gameObject()->SetActive(true);
  StopAllCoroutines();
  // Cleared only after SetActive, because enabling runs OnEnable and so ReturnPool, which would
  // hand the effect straight back if the flag were already false.
  bReturn = false;
  // Under an inactive parent no life routine starts; the flag stays false, so the next OnEnable
  // returns the effect instead.
  if (gameObject()->activeInHierarchy()) StartCoroutine(CoLife());
  transform()->SetPosition(position);
}

engine::Routine Effect_Obj::CoLife() {
  co_await engine::WaitForSeconds(lifeTime);
  ReturnPool();
}

// Called from both CoLife and OnEnable; bReturn lets only the first call after a Show through.
// Without a pool manager the effect is still deactivated, so it does not linger on screen.
void Effect_Obj::ReturnPool() {
  if (bReturn) return;
  if (ObjectPoolManager* pools = ObjectPoolManager::instance()) {
    pools->ReturnEffect(type, this);
  } else {
    engine::Debug::LogWarning("Effect_Obj.ReturnPool: no pool manager for " + name());
  }
  gameObject()->SetActive(false);
  bReturn = true;
}

// ---- Effect_BlockFrag ----

void Effect_BlockFrag::Awake() {}

void Effect_BlockFrag::Show(engine::Vector3 position, const BlockInfoDataRow* row, int32_t level,
                            const engine::MaterialPtr& material) {
  StopAllCoroutines();
  transform()->SetPosition(engine::Vector3(position.x, position.y, -1.0f));
  gameObject()->SetActive(true);
  finished_ = false;
  level = std::min(level, 10);
  // Splits the capped level into a tier and the figures filled within it. With a unit of 3, level
  // 7 gives tier 2 and n = 1, while level 6 gives tier 1 and n = 0, which means a full tier and
  // shows every figure. A unit of 0 would divide by zero, so it counts as tier 0 with n = level.
  const int32_t u = ConfigData::blockTierUnit;
  const int32_t tier = u == 0 ? 0 : (level - 1) / u;
  const int32_t n = u == 0 ? level : level % u;
  shownTier = tier;
  shownPieces = 0;
  const engine::Scene* scene = gameObject()->scene();
  const bool seen = !(scene && scene->unseen());
  // Passed by reference to each StartFlight of this Show, so that an unseen shatter starts a
  // single timer.
  bool timed = false;
  for (size_t i = 0; i < sprUnits.size(); ++i) {
    engine::SpriteRenderer* r = sprUnits[i];
    if (row) r->SetSprite(Assets::GetBlockUnitSprite(row->id(), tier));
    r->SetSharedMaterial(material);
    const bool shown = static_cast<int32_t>(i) < n || n == 0;
    r->gameObject()->SetActive(shown);
    if (shown && i < trnUnits.size()) {
      ++shownPieces;
      StartFlight(trnUnits[i], 1.0f, seen, timed);
    }
  }
  if (sprBlock) {
    if (row) sprBlock->SetSprite(Assets::GetBlockTileSprite(row->blockType, tier));
    sprBlock->SetSharedMaterial(material);
  }
  if (trnBlock) StartFlight(trnBlock, 0.5f, seen, timed);
}

// Every piece draws its flight from the shared random source, seen or not. Unseen, the pieces'
// lives, all as long and counted down on the same frames, run in one routine: the first piece to
// land ended the effect, on the frame this one ends it.
void Effect_BlockFrag::StartFlight(engine::Transform* piece, float spinWeight, bool seen, bool& timed) {
  if (seen) {
    StartCoroutine(CoFlight(piece, spinWeight));
    return;
  }
  // Matches the four Range calls in CoFlight; a draw added or removed there must be changed here
  // too, or seen and unseen battles get different random results afterwards.
  for (int32_t draw = 0; draw < 4; ++draw) engine::Random::Range(0.0f, 1.0f);
  if (timed) return;
  timed = true;
  StartCoroutine(CoUnseenFlights());
}

engine::Routine Effect_BlockFrag::CoUnseenFlights() {
  float life = duration;
  while (true) {
    co_await engine::NextFrame{};
    life -= engine::Time::deltaTime();
    if (life <= 0.0f) {
      Finish();
      co_return;
    }
  }
}

engine::Routine Effect_BlockFrag::CoFlight(engine::Transform* piece, float spinWeight) {
  // The flight is local and starts at zero, so pieces of a reused effect begin together at its
  // centre again.
  engine::Vector3 at{};
  float angle = engine::Random::Range(0.0f, 360.0f);
  const float horizontal = engine::Random::Range(-7.0f, 7.0f);
  float vertical = engine::Random::Range(3.0f, 8.0f);
  const float spin = engine::Random::Range(-30.0f, 30.0f) * spinWeight;
  float life = duration;
  bool first = true;
  const engine::Scene* scene = gameObject()->scene();
  const bool shown = !(scene && scene->unseen());
  while (true) {
    // The first pass moves the piece without spending life. The countdown thus begins one frame
    // later, just as in CoUnseenFlights, which waits a frame before its first subtraction.
    if (!first) {
      life -= engine::Time::deltaTime();
      if (life <= 0.0f) {
        Finish();
        co_return;
      }
    }
    first = false;
    // The pull is 0.3 per frame at time scale 1, not per second: a piece thrown up at 6 stops
    // rising after about 20 frames. The spin is per frame as well; only the position uses the
    // frame time.
    vertical -= 0.3f * engine::Time::timeScale();
    at = at + engine::Vector3{horizontal, vertical, 0.0f} * engine::Time::deltaTime();
    angle += spin * engine::Time::timeScale();
    if (shown) {
      piece->SetLocalPosition(at);
      piece->SetLocalEulerAngles({0.0f, 0.0f, angle});
    }
    co_await engine::NextFrame{};
  }
}

// Pieces can run out of life on the same frame, so the flag keeps the effect from entering the
// pool twice. Stopping all coroutines ends the flights of the other pieces.
void Effect_BlockFrag::Finish() {
  if (finished_) return;
  finished_ = true;
  StopAllCoroutines();
  gameObject()->SetActive(false);
  if (ObjectPoolManager* pools = ObjectPoolManager::instance()) pools->ReturnBlockFrag(this);
}

// ---- BurnTile ----

void BurnTile::Show(TileBase* tile, int64_t damageToHalve, TeamType targetTeam) {
  gameObject()->SetActive(true);
  StopAllCoroutines();
  tile_ = tile;
  target = targetTeam;
  // Integer division drops the remainder: 25 becomes 12.
  damage = damageToHalve / 2;
  if (tile) transform()->SetPosition(tile->position() + engine::Vector3{0.0f, 0.0f, -0.98f});
  if (anim) anim->Play("BurnTile_Appear", 0, 0.0f);
  CameraController::ShakeDefault();
  // SetLifeTurnCount must come before Show: the count is not reset here and CoBurn leaves it at 0,
  // so a reused tile would go straight to its disappear animation.
  StartCoroutine(CoBurn());
}

engine::Routine BurnTile::CoBurn() {
  while (lifeTurnCount > 0) {
    const GameManager* gm = GameManager::instance();
    // The wait comes before the burn, so 3 turns at 0.95 s hit at about 0.95, 1.9 and 2.85 s. The
    // tempo is read anew for each period.
    co_await engine::WaitForSeconds(gm ? gm->gameTempoWeight : 0.95f);
    // Looked up after each wait, so the burn hits whoever stands there now; a turn with no target
    // is still used up.
    TileBase* tile = tile_.Get();
    BlockSystem::BlockActor* b = tile ? tile->Block() : nullptr;
    if (b && b->Team() == target) {
      battle_fx::PlaySFX("sfx_hit_default");
      IngameLogic::ApplyDamage(b, AttackInfo(damage, AttackType::Magic));
    }
    lifeTurnCount -= 1;
  }
  if (anim) {
    anim->Play("BurnTile_Disappear", 0, 0.0f);
    engine::Animator* a = anim;
    // Reaches 1 when the disappear state has played through once, so the tile is not pooled
    // halfway through it.
    engine::WaitUntil ended([a] { return a->GetCurrentAnimatorStateInfo(0).normalizedTime >= 1.0f; });
    co_await ended;
  }
  gameObject()->SetActive(false);
  if (ObjectPoolManager* pools = ObjectPoolManager::instance()) pools->ReturnBurnTile(this);
}

// ---- FrozenTile ----

void FrozenTile::Show(TileBase* tile) {
  gameObject()->SetActive(true);
  StopAllCoroutines();
  // Taken once; a block that enters the tile later is not picked up.
  targetBlock = tile ? tile->Block() : nullptr;
  if (tile) transform()->SetPosition(tile->position());
  CameraController::ShakeDefault();
  StartCoroutine(CoIdle());
}

// Never finishes by itself; the StopAllCoroutines in Show keeps repeated calls from piling up
// routines.
engine::Routine FrozenTile::CoIdle() {
  while (true) co_await engine::NextFrame{};
}

// ---- motion components ----

void TrailRendererWidthByScale::Awake() {
  m_trail = GetComponent<engine::TrailRenderer>();
  if (!m_trail) {
    engine::Object::Destroy(this);
    return;
  }
  // Computed once, so referenceScale must be set before Awake and must not be zero; later changes
  // have no effect.
  referenceScaleMultiplier = 1.0f / referenceScale;
  currentStartWidth = startWidth;
  currentEndWidth = endWidth;
}

void TrailRendererWidthByScale::LateUpdate() {
  if (!m_trail || !target) return;
  // With a reference of 2 and a target x scale of 3, f is 1.5 and a start width of 0.4 becomes
  // 0.6.
  const float f = target->localScale().x * referenceScaleMultiplier;
  currentStartWidth = f * startWidth;
  currentEndWidth = f * endWidth;
}

void Rotate::Start() { angle = transform()->eulerAngles(); }

void Rotate::Update() {
  // Adds to the stored angle instead of reading the transform back, so a rotation set elsewhere is
  // overwritten on the next update.
  angle.y += 100.0f * engine::Time::deltaTime();
  transform()->SetEulerAngles(angle);
}

void ObjectAutoRotate::Awake() { cachedTransform = transform(); }

void ObjectAutoRotate::LateUpdate() {
  if (!cachedTransform) return;
  // Not scaled by frame time, so the speed follows the frame rate: 7.5 at 60 frames per second is
  // 450 degrees a second.
  const float step = clockwise ? -rotateSpeed : rotateSpeed;
  engine::Vector3 e = cachedTransform->localEulerAngles();
  e.z += step;
  cachedTransform->SetLocalEulerAngles(e);
}

void ObjectAutoScale::Awake() { cachedTransform = transform(); }

void ObjectAutoScale::LateUpdate() {
  if (!cachedTransform) return;
  curTime += engine::Time::deltaTime() * spd;
  // Maps the sine from [-1, 1] to [0, 1]. Time 0 gives 0.5, so the motion starts midway between
  // the scales; at spd 0.5 a full cycle takes about 12.6 s.
  const float t = (std::sin(curTime) + 1.0f) * 0.5f;
  cachedTransform->SetLocalScale(engine::Vector3::Lerp(startScale, endScale, t));
}
