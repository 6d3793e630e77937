#include "game/battle/battle_effects.h"

#include "engine/log.h"
#include "engine/template.h"
#include "game/battle/tile_base.h"
#include "game/framework/object_pool_manager.h"

namespace {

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
    if (!path) continue;
    engine::Templates::Register(path, [type = type, n = std::string(name)](engine::Transform* parent) {
      engine::GameObject* go = engine::GameObject::Create("Effect_" + n, parent);
      go->AddComponent<Effect_Obj>()->type = type;
      return go;
    });
  }
  RegisterPlain<Effect_BlockFrag>("Effect/Effect_BlockFrag", "Effect_BlockFrag");
  RegisterPlain<BurnTile>("Effect/BurnTile", "BurnTile");
  RegisterPlain<FrozenTile>("Effect/FrozenTile", "FrozenTile");
}

// ---- Effect_Obj ----

void Effect_Obj::OnEnable() { ReturnPool(); }

void Effect_Obj::Show(engine::Vector3 position) {
  gameObject()->SetActive(true);
  StopAllCoroutines();
  bReturn = false;
  if (gameObject()->activeInHierarchy()) StartCoroutine(CoLife());
  transform()->SetPosition(position);
}

engine::Routine Effect_Obj::CoLife() {
  co_await engine::WaitForSeconds(lifeTime);
  ReturnPool();
}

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

// ---- the other pooled effects ----

void Effect_BlockFrag::Show(engine::Vector3 position, const BlockInfoDataRow* /*row*/, int32_t /*level*/,
                            const engine::MaterialPtr& /*material*/) {
  StopAllCoroutines();
  transform()->SetPosition(engine::Vector3(position.x, position.y, -1.0f));
  gameObject()->SetActive(true);
}

void FrozenTile::Show(TileBase* tile) {
  gameObject()->SetActive(true);
  StopAllCoroutines();
  if (tile) transform()->SetPosition(tile->position());
}
