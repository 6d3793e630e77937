#include "game/units/block_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/time.h"
#include "engine/tween/tween.h"
#include "game/data/config_data.h"
#include "game/framework/assets.h"
#include "game/framework/my_util.h"
#include "game/units/aura_behavior.h"
#include "game/units/block_actor.h"
#include "game/units/shooter.h"

namespace BlockSystem {

namespace {
constexpr float kUnitScale = 0.7f;
constexpr float kUnitSize = 0.185f;

// The board layout of the shown figures around (0, 0, 0).
void LayOut(const std::vector<engine::Transform*>& figures, int32_t count) {
  const float s = kUnitSize;
  const float a = 0.6f * s;
  std::vector<engine::Vector3> at;
  switch (count) {
    case 1: at = {{0, 0, 0}}; break;
    case 2: at = {{s, 0, 0}, {-s, 0, 0.0001f}}; break;
    case 3: at = {{0, a, 0.001f}, {s, -a, 0.0001f}, {-s, -a, 0.0002f}}; break;
    case 4: at = {{s, a, 0.001f}, {-s, a, 0.0011f}, {s, -a, 0}, {-s, -a, 0.0001f}}; break;
    case 5: at = {{s, a, 0.002f}, {-s, a, 0.002f}, {0, 0, 0.001f}, {s, -a, 0}, {-s, -a, 0}}; break;
    default: return;
  }
  for (size_t i = 0; i < at.size() && i < figures.size(); ++i) {
    engine::Tweens::Kill(figures[i]);
    figures[i]->SetLocalPosition(at[i]);
  }
}
}  // namespace

void BlockController::RegisterTemplate() {
  engine::Templates::Register(kTemplatePath, [](engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create("BlockBase", parent);
    BlockController* c = go->AddComponent<BlockController>();
    engine::GameObject* squeeze = engine::GameObject::Create("SqueezePivot", go->transform());
    engine::GameObject* sprite = engine::GameObject::Create("SpritePivot", squeeze->transform());
    c->trnSqueezePivot = squeeze->transform();
    c->trnSpritePivot = sprite->transform();
    c->blockRenderer = engine::GameObject::Create("Tile", sprite->transform())->AddComponent<engine::SpriteRenderer>();
    for (int32_t i = 0; i < kUnitCount; ++i) {
      engine::GameObject* unit = engine::GameObject::Create("Unit" + std::to_string(i), sprite->transform());
      c->sprUnitList.push_back(unit->AddComponent<engine::SpriteRenderer>());
      c->goUnitList.push_back(unit);
      c->trnUnitList.push_back(unit->transform());
    }
    engine::GameObject* buff = engine::GameObject::Create("Buff", sprite->transform());
    c->buffRenderer = buff->AddComponent<engine::SpriteRenderer>();
    c->objBuffEffect = buff;
    c->objAtkUp = engine::GameObject::Create("AtkUp", sprite->transform());
    c->objAtkDown = engine::GameObject::Create("AtkDown", sprite->transform());
    for (engine::GameObject* mark : {c->objBuffEffect, c->objAtkUp, c->objAtkDown}) mark->SetActive(false);
    engine::GameObject* shield = engine::GameObject::Create("Shield", sprite->transform());
    c->shieldEffect = shield->AddComponent<BlockShieldEffect>();
    c->shieldEffect->spr = shield->AddComponent<engine::SpriteRenderer>();
    shield->SetActive(false);
    go->AddComponent<BlockActor>();
    go->AddComponent<AuraBehavior>()->SetEnabled(false);
    go->AddComponent<::Shooter>();
    return go;
  });
}

void BlockController::OnDisable() { ResetAll(); }

void BlockController::SetBlockShape(BlockActor* block, int32_t id) {
  if (!block || !block->UserData()) return;
  const int32_t level = std::min(block->Level(), 10);
  const int32_t u = ConfigData::blockTierUnit;
  const int32_t tier = u == 0 ? 0 : (level - 1) / u;
  const int32_t n = u == 0 ? level : level % u;
  const int32_t spriteId = id == -1 ? block->ID() : id;
  std::vector<engine::Transform*> shown;
  for (size_t i = 0; i < sprUnitList.size(); ++i) {
    sprUnitList[i]->SetSprite(Assets::GetBlockUnitSprite(spriteId, tier));
    const bool on = static_cast<int32_t>(i) < n || n == 0;
    goUnitList[i]->SetActive(on);
    if (on) shown.push_back(trnUnitList[i]);
  }
  if (blockRenderer) blockRenderer->SetSprite(Assets::GetBlockTileSprite(block->BlockType(), tier));
  LayOut(shown, static_cast<int32_t>(shown.size()));
}

void BlockController::SetUnitSprite(const engine::Sprite& sprite) {
  for (engine::SpriteRenderer* r : sprUnitList) r->SetSprite(sprite);
}

void BlockController::SetMaterial(const engine::MaterialPtr& material, bool all) {
  if (blockRenderer) blockRenderer->SetSharedMaterial(material);
  if (all)
    for (engine::SpriteRenderer* r : sprUnitList) r->SetSharedMaterial(material);
}

void BlockController::SetBlockColor(engine::Color color, float duration) {
  std::vector<engine::SpriteRenderer*> renderers;
  for (size_t i = 0; i < sprUnitList.size(); ++i)
    if (goUnitList[i]->activeSelf()) renderers.push_back(sprUnitList[i]);
  if (blockRenderer) renderers.push_back(blockRenderer);
  for (engine::SpriteRenderer* r : renderers) {
    engine::Tweens::Kill(r);
    if (duration <= 0.0f) {
      r->SetColor(color);
      continue;
    }
    engine::Tweens::To(r, [r] { return r->color(); }, [r](engine::Color c) { r->SetColor(c); }, color, duration)
        .SetTarget(r)
        .SetUpdate(true);
  }
}

void BlockController::Impact() {
  InitState();
  if (!trnSqueezePivot) return;
  engine::Tweens::Kill(trnSqueezePivot);
  trnSqueezePivot->SetLocalScale({0.8f, 0.8f, 1.0f});
  engine::Tweens::Scale(trnSqueezePivot, engine::Vector3{1, 1, 1}, 0.8f).SetEase(engine::Ease::OutElastic).SetUpdate(true);
}

void BlockController::InitState() {
  if (trnSqueezePivot) {
    trnSqueezePivot->SetLocalPosition({});
    trnSqueezePivot->SetLocalScale({1, 1, 1});
    trnSqueezePivot->SetLocalRotation(engine::Quaternion{});
  }
  if (trnSpritePivot) trnSpritePivot->SetLocalRotation(engine::Quaternion{});
}

void BlockController::ResetState() {
  for (engine::Transform* t : trnUnitList) {
    engine::Tweens::Kill(t);
    t->SetLocalScale({kUnitScale, kUnitScale, 1.0f});
  }
  SetBlockColor(engine::Color::white(), 0.0f);
}

void BlockController::ResetAll() {
  if (trnSqueezePivot) engine::Tweens::Kill(trnSqueezePivot);
  if (trnSpritePivot) engine::Tweens::Kill(trnSpritePivot);
  InitState();
  if (trnSpritePivot) trnSpritePivot->SetLocalScale({1, 1, 1});
  ResetState();
}

void BlockController::SqueezeBody(engine::Vector3 target) {
  if (!trnSqueezePivot || !trnSpritePivot) return;
  const engine::Vector3 p = blockPosition();
  engine::Vector2 d{p.x - target.x, p.y - target.y};
  const float distance = std::sqrt(d.x * d.x + d.y * d.y);
  const float t = std::clamp(distance, 0.0f, 1.0f);
  if (distance > 0.0f) d = {d.x / distance, d.y / distance};
  const float g = MyUtill::AngleGap(engine::Vector2{1, 0}, d);
  trnSqueezePivot->SetLocalPosition(engine::Vector3{d.x, d.y, 0.0f} * (-0.5f * t));
  trnSqueezePivot->SetLocalScale({1.0f + 0.7f * t, 1.0f - 0.4f * t, 1.0f});
  trnSqueezePivot->SetLocalEulerAngles({0, 0, g});
  trnSpritePivot->SetLocalEulerAngles({0, 0, -g});
}

void BlockController::PlayUnitAnim(BlockUnitAnimType type, bool) {
  if (!gameObject()->activeInHierarchy()) return;
  lastUnitAnim = type;
  ++unitAnimCount;
}

void BlockShieldEffect::SetColor(engine::Color color) {
  if (spr) spr->SetColor(color);
  engine::Tweens::Kill(transform());
  transform()->SetLocalScale({1, 1, 1});
  engine::Tweens::Scale(transform(), engine::Vector3{1.2f, 1.2f, 1.0f}, 0.6f).SetEase(engine::Ease::OutElastic);
}

void BlockShieldEffect::Update() {
  if (!spr) return;
  engine::Color c = spr->color();
  const float dt = engine::Time::deltaTime();
  if (flag) {
    if (c.a > 0.2f) c.a -= dt;
    else flag = false;
  }
  if (!flag) {
    if (c.a < 0.4f) c.a += 0.5f * dt;
    else flag = true;
  }
  spr->SetColor(c);
}

}  // namespace BlockSystem
