/*
 * Helpers behind the pool templates that don't depend on the item type: the warnings they log, the
 * short type name used in those messages, and the probe that loading by path runs before it
 * replaces anything.
 */
#include "game/framework/object_pool.h"

#include "game/framework/singleton_component.h"

namespace object_pool_detail {

std::string TypeName(const std::type_info& type) {
  std::string full = singleton_detail::FullTypeName(type);
  // FullTypeName has already turned "::" into ".", so "A.B" gives "B" and a name without a dot
  // stays whole.
  size_t dot = full.rfind('.');
  return dot == std::string::npos ? full : full.substr(dot + 1);
}

void LogDoubleReturn() { engine::Debug::LogWarning("!!!!!!!  Try SameObject Return Pool"); }

void LogNullReturn() { engine::Debug::LogWarning("Pool: a null item was given back and is ignored"); }

void LogDeadItem() { engine::Debug::LogWarning("Pool: an idle item was destroyed outside its pool and is skipped"); }

bool TemplateHasComponent(const engine::Template& t, bool (*test)(engine::GameObject*)) {
  engine::GameObject* holder = engine::GameObject::Create("[Pool template probe]");
  holder->SetActive(false);
  engine::GameObject* copy = t.Instantiate(holder->transform());
  const bool has = copy && test(copy);
  // A builder that ignored the parent left its copy elsewhere.
  if (copy && copy->transform()->root() != holder->transform()) engine::Object::DestroyImmediate(copy);
  // Destroys the copy too when it is a child, so the test has to run before this.
  engine::Object::DestroyImmediate(holder);
  return has;
}

}  // namespace object_pool_detail
