// The commander and equipment definitions as assets: their asset types for the loaders, and the
// registry's look-up by id.
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "game/abilities/commander_data.h"
#include "game/framework/asset_loader.h"
#include "game/framework/assets.h"

namespace {

namespace AL = Quillmarsh::Ovenrow::Libraries::AssetLoader;
using AL::AssetFactory;
using AL::TypeRef;

template <class T>
engine::DataAssetPtr MakeWithId(const nlohmann::json& j) {
  auto a = std::make_shared<T>();
  a->id = j.at("id").get<int32_t>();
  return engine::DataAssetPtr(a);
}

// The asset types, known to the loaders before any loader reads its entries.
const bool kFactoriesRegistered = [] {
  AssetFactory::Register("CommanderData", TypeRef::Of<CommanderSystem::CommanderData, engine::DataAsset>("CommanderData"),
                         &MakeWithId<CommanderSystem::CommanderData>);
  AssetFactory::Register("Equipment", TypeRef::Of<CommanderSystem::Equipment, engine::DataAsset>("Equipment"),
                         &MakeWithId<CommanderSystem::Equipment>);
  return true;
}();

struct Definitions {
  std::map<int32_t, std::shared_ptr<CommanderSystem::CommanderData>> commanders;
  std::map<int32_t, std::shared_ptr<CommanderSystem::Equipment>> equipment;
};

template <class T>
void Collect(Assets::AssetLoader* loader, std::map<int32_t, std::shared_ptr<T>>& dic) {
  if (!loader) return;
  auto all = loader->GetAssetAll<T>();
  if (!all) return;
  for (auto& a : *all) {
    if (!a) continue;
    auto [it, added] = dic.emplace(a->id, a);
    if (!added) engine::Debug::LogError("[Same ID Error]" + a->name() + " = " + it->second->name());
  }
}

// Collected from the loaders once per registry.
Definitions& Defs() {
  std::shared_ptr<void>& slot = Assets::Extension("CommanderDefinitions");
  if (!slot) {
    auto d = std::make_shared<Definitions>();
    Collect(Assets::commander(), d->commanders);
    Collect(Assets::equipment(), d->equipment);
    slot = d;
  }
  return *static_cast<Definitions*>(slot.get());
}

}  // namespace

// A loaded definition of the id holds the commander's skills and takes the place of the entry the
// loader made; the definitions live for the run, so the handle does not own it.
std::shared_ptr<const CommanderSystem::CommanderData> Assets::GetCommanderData(int32_t id) {
  (void)kFactoriesRegistered;
  if (const CommanderSystem::CommanderData* def = CommanderSystem::CommanderData::Find(id))
    return std::shared_ptr<const CommanderSystem::CommanderData>(std::shared_ptr<void>(), def);
  auto& d = Defs().commanders;
  auto it = d.find(id);
  if (it == d.end()) {
    engine::Debug::LogError("Assets.GetCommanderData no definition: " + std::to_string(id));
    return nullptr;
  }
  return it->second;
}

std::shared_ptr<const CommanderSystem::Equipment> Assets::GetEquipmentData(int32_t id) {
  if (const CommanderSystem::Equipment* def = CommanderSystem::Equipment::Find(id))
    return std::shared_ptr<const CommanderSystem::Equipment>(std::shared_ptr<void>(), def);
  auto& d = Defs().equipment;
  auto it = d.find(id);
  if (it == d.end()) {
    engine::Debug::LogError("Assets.GetEquipmentData no definition: " + std::to_string(id));
    return nullptr;
  }
  return it->second;
}
