#pragma once
// The studio's asset loader: loaders placed in the managed-assets folder hold dictionaries from a
// key (the asset's path below the loader's folder, without extension) to the asset, and one
// LoaderContainer indexes the loaders in a directory tree by their own relative path.
//
// At run time the container is read from the manifests under the resource folder "assets/"
// (LoaderContainer.json lists the loaders and the manifest each one is filled from) when the
// first scene's GameInitializer installs it. The registration half (AssetInfo, ApplyImport,
// ApplyRemove, Add, Remove, GetLoaders) serves authoring tools and tests.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/audio/audio.h"
#include "engine/data_asset.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/sprite.h"
#include "game/data/enums.h"

namespace Quillmarsh::Ovenrow::Libraries::AssetLoader {

// Insertion-ordered dictionary (enumeration follows insertion, as the loaders' dictionaries do).
template <class K, class V>
class OrderedDict {
 public:
  bool ContainsKey(const K& k) const { return index_.count(k) > 0; }
  bool TryAdd(const K& k, V v) {
    if (ContainsKey(k)) return false;
    index_[k] = items_.size();
    items_.emplace_back(k, std::move(v));
    return true;
  }
  void Set(const K& k, V v) {
    auto it = index_.find(k);
    if (it == index_.end()) {
      TryAdd(k, std::move(v));
    } else {
      items_[it->second].second = std::move(v);
    }
  }
  bool Remove(const K& k) {
    auto it = index_.find(k);
    if (it == index_.end()) return false;
    size_t i = it->second;
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
    index_.erase(it);
    for (auto& [key, idx] : index_)
      if (idx > i) --idx;
    return true;
  }
  const V* Find(const K& k) const {
    auto it = index_.find(k);
    return it == index_.end() ? nullptr : &items_[it->second].second;
  }
  V* Find(const K& k) {
    auto it = index_.find(k);
    return it == index_.end() ? nullptr : &items_[it->second].second;
  }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  void Clear() {
    items_.clear();
    index_.clear();
  }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<std::pair<K, V>> items_;
  std::map<K, size_t> index_;
};

struct Define {
  static constexpr const char* DIRECTORY_NAME = "Assets/ManagedAssets";
  static constexpr const char* DATA_ASSET_EXTENSION = ".asset";
  static constexpr const char* TEMPLATE_EXTENSION = ".template";
  static constexpr const char* CODE_EXTENSION = ".cpp";
  static const std::string CONTAINER_PATH;  // DIRECTORY_NAME + "/LoaderContainer" + DATA_ASSET_EXTENSION
  // The resource folder the run-time manifests are read from.
  static constexpr const char* MANIFEST_ROOT = "assets";
};

enum class EAssetType : int32_t { Code = 0, Template = 1, Asset = 2, Folder = 3 };

// A type reference kept by loaders: the type itself, its declared bases, and how to find it on an
// asset or a template.
class TypeRef {
 public:
  TypeRef() = default;
  template <class T, class... Bases>
  static TypeRef Of(std::string name) {
    TypeRef r;
    r.name_ = std::move(name);
    r.types_ = {std::type_index(typeid(T)), std::type_index(typeid(Bases))...};
    if constexpr (std::is_base_of_v<engine::DataAsset, T>)
      r.acceptsAsset_ = [](const engine::DataAsset* a) { return dynamic_cast<const T*>(a) != nullptr; };
    if constexpr (std::is_base_of_v<engine::Component, T>)
      r.findComponent_ = [](const engine::GameObject* go) -> engine::Component* {
        return go ? go->GetComponent<T>() : nullptr;
      };
    return r;
  }
  explicit operator bool() const { return !types_.empty(); }
  const std::string& name() const { return name_; }
  std::type_index type() const { return types_.at(0); }
  // Whether this type is T or declares T as a base.
  template <class T>
  bool IsA() const {
    for (auto& t : types_)
      if (t == std::type_index(typeid(T))) return true;
    return false;
  }
  bool Accepts(const engine::DataAsset* a) const { return a && acceptsAsset_ && acceptsAsset_(a); }
  engine::Component* FindOn(const engine::GameObject* go) const { return findComponent_ ? findComponent_(go) : nullptr; }

 private:
  std::string name_;
  std::vector<std::type_index> types_;
  std::function<bool(const engine::DataAsset*)> acceptsAsset_;
  std::function<engine::Component*(const engine::GameObject*)> findComponent_;
};

class ILoader;

// One file path under the managed-assets folder.
class AssetInfo {
 public:
  AssetInfo() = default;
  AssetInfo(const std::string& path, const std::string& previousPath = {}, bool load = false);

  std::string fullName;
  std::string file;
  std::string extensions;
  std::string directory;
  std::string relativeDirectory;
  EAssetType assetType = EAssetType::Asset;
  engine::DataAssetPtr asset;               // a data asset
  engine::GameObject* templateObject = nullptr;  // a template's root object
  bool isDataAsset = false;
  ILoader* loader = nullptr;
  std::string fromPath;
  bool isManagedPath = false;
  bool isManagedAssetType = false;
  bool isMovedFromManagedPath = false;

  bool isLoader() const { return loader != nullptr; }
  bool isManagementTarget() const { return isManagedAssetType && (isManagedPath || isMovedFromManagedPath); }
};

class ILoader : public engine::DataAsset {
 public:
  virtual EAssetType assetType() const = 0;
  virtual const AssetInfo& path() const = 0;
  virtual void SetPath(AssetInfo info) = 0;
  const std::string& loaderName() const { return name(); }
  virtual bool ApplyImport(const AssetInfo& info) = 0;
  virtual bool ApplyRemove(const AssetInfo& info) = 0;
};

class Utility {
 public:
  static bool IsManagedPath(const std::string& path);
  static EAssetType GetAssetTypeByExt(const std::string& extension);
  // Throws std::out_of_range("assetType") for a value outside the enum.
  static bool IsManagedAssetType(EAssetType type);
  static std::string ToRelativePathKey(const ILoader& loader, const AssetInfo& info);

  template <class T>
  static std::shared_ptr<T> GetAsset(ILoader* loader, const std::string& key);
  template <class T>
  static T* GetTemplateByPath(ILoader* loader, const std::string& key);
  template <class T>
  static T* GetTemplateByType(ILoader* loader);

  // Path helpers ('/' and '\' both separate folders).
  static std::string DirectoryOf(const std::string& path);
  static std::string FileNameOf(const std::string& path);
  static std::string ExtensionOf(const std::string& path);
  static std::string WithoutExtension(const std::string& path);
  static std::vector<std::string> SplitPath(const std::string& path);
};

namespace Loader {

class LoaderBase : public ILoader {
 public:
  const AssetInfo& path() const override { return _path; }
  void SetPath(AssetInfo info) override;

 protected:
  AssetInfo _path;
};

class AssetLoader : public LoaderBase {
 public:
  EAssetType assetType() const override { return EAssetType::Asset; }
  bool ApplyImport(const AssetInfo& info) override;
  bool ApplyRemove(const AssetInfo& info) override;

  template <class T>
  std::shared_ptr<T> GetAsset(const std::string& key) const {
    const engine::DataAssetPtr* a = _assets.Find(key);
    if (!a) {
      engine::Debug::LogError("AssetLoader:GetAsset() 존재하지 않는 경로: - " + key);
      return nullptr;
    }
    auto t = std::dynamic_pointer_cast<T>(*a);
    if (!t) {
      engine::Debug::LogError("AssetLoader::GetAsset() 잘못된 타입 캐스팅: - 원본 타입:" + TypeNameOf(a->get()));
      return nullptr;
    }
    return t;
  }
  // Null when the base type filter is set and is not a T; else one slot per asset (null when not a T).
  template <class T>
  std::optional<std::vector<std::shared_ptr<T>>> GetAssetAll() const {
    if (_baseType && !_baseType.IsA<T>()) return std::nullopt;
    std::vector<std::shared_ptr<T>> out;
    for (auto& [k, a] : _assets) out.push_back(std::dynamic_pointer_cast<T>(a));
    return out;
  }

  const TypeRef& baseType() const { return _baseType; }
  void SetBaseType(TypeRef t) { _baseType = std::move(t); }
  const OrderedDict<std::string, engine::DataAssetPtr>& assets() const { return _assets; }
  // Authoring: put an asset under a key (replacing one already there).
  void SetAsset(const std::string& key, engine::DataAssetPtr asset) { _assets.Set(key, std::move(asset)); }

  static std::string TypeNameOf(const engine::DataAsset* a);

 private:
  TypeRef _baseType;
  OrderedDict<std::string, engine::DataAssetPtr> _assets;
};

class TemplateLoader : public LoaderBase {
 public:
  EAssetType assetType() const override { return EAssetType::Template; }
  bool ApplyImport(const AssetInfo& info) override;
  bool ApplyRemove(const AssetInfo& info) override;

  template <class T>
  T* GetTemplate(const std::string& key) const {
    const engine::Ref<engine::Component>* c = _templates.Find(key);
    if (!c) {
      engine::Debug::LogError("TemplateLoader:GetTemplate() 존재하지 않는 경로: - " + key);
      return nullptr;
    }
    engine::Component* comp = c->Get();
    T* t = comp ? dynamic_cast<T*>(comp) : nullptr;
    if (!t && comp && comp->gameObject()) t = comp->gameObject()->GetComponent<T>();
    if (!t) {
      engine::Debug::LogError(std::string("TemplateLoader::GetTemplate() 잘못된 타입 캐스팅: - 원본 타입:") +
                              (comp ? typeid(*comp).name() : "null"));
      return nullptr;
    }
    return t;
  }
  const TypeRef& baseType() const { return _baseType; }
  void SetBaseType(TypeRef t) { _baseType = std::move(t); }
  const OrderedDict<std::string, engine::Ref<engine::Component>>& templates() const { return _templates; }

 private:
  TypeRef _baseType;
  OrderedDict<std::string, engine::Ref<engine::Component>> _templates;
};

class TemplateTypeLoader : public LoaderBase {
 public:
  EAssetType assetType() const override { return EAssetType::Template; }
  bool ApplyImport(const AssetInfo& info) override;
  bool ApplyRemove(const AssetInfo& info) override;

  template <class T>
  T* GetTemplateByType() const {
    const engine::Ref<engine::Component>* c = templates.Find(std::type_index(typeid(T)));
    if (!c) {
      engine::Debug::LogError(std::string("TemplateLoaderByType:GetAsset() 존재하지 않는 타입 키: - ") + typeid(T).name());
      return nullptr;
    }
    engine::Component* comp = c->Get();
    T* t = comp ? dynamic_cast<T*>(comp) : nullptr;
    if (!t) {
      engine::Debug::LogError(std::string("TemplateLoaderByType::GetAsset() 잘못된 타입 캐스팅: - 원본 타입:") +
                              (comp ? typeid(*comp).name() : "null"));
      return nullptr;
    }
    return t;
  }

  TypeRef baseType;
  OrderedDict<std::type_index, engine::Ref<engine::Component>> templates;
  OrderedDict<std::string, std::type_index> typeContainer;
};

class SoundLoader : public LoaderBase {
 public:
  EAssetType assetType() const override { return EAssetType::Asset; }
  bool ApplyImport(const AssetInfo&) override { return true; }
  bool ApplyRemove(const AssetInfo& info) override;

  // The clip, or null (silently) when the key is missing or its clip is gone.
  engine::AudioClipPtr GetAudioClip(const std::string& key) const;
  const engine::AudioMixerGroupPtr& SFX() const { return _sfx; }
  void SetSFX(engine::AudioMixerGroupPtr g) { _sfx = std::move(g); }
  const engine::AudioMixerPtr& mixer() const { return _mixer; }
  void SetMixer(engine::AudioMixerPtr m) { _mixer = std::move(m); }

  OrderedDict<std::string, engine::AudioClipPtr> AudioClips;

 private:
  engine::AudioMixerGroupPtr _sfx;
  engine::AudioMixerPtr _mixer;
};

class SpriteLoader : public LoaderBase {
 public:
  EAssetType assetType() const override { return EAssetType::Asset; }
  bool ApplyImport(const AssetInfo&) override { return true; }
  bool ApplyRemove(const AssetInfo& info) override;

  // The sprites cut from the texture at the key; null with an error log when the key is missing.
  const std::vector<engine::Sprite>* GetSprites(const std::string& key) const;
  // The first of them; an empty sprite when the key is missing or the texture has none.
  engine::Sprite GetSprite(const std::string& key) const;

  OrderedDict<std::string, std::vector<engine::Sprite>> sprites;
};

}  // namespace Loader

namespace DataStructure {

class DirectoryTreeNode {
 public:
  std::string key;
  DirectoryTreeNode* parent = nullptr;
  std::unique_ptr<OrderedDict<std::string, std::unique_ptr<DirectoryTreeNode>>> childs;
  std::unique_ptr<OrderedDict<std::string, ILoader*>> loaders;
  bool IsEmpty() const { return (!childs || childs->empty()) && (!loaders || loaders->empty()); }
  DirectoryTreeNode* Child(const std::string& name) const;
  ILoader* LoaderNamed(const std::string& name) const;
};

class DirectoryTree {
 public:
  DirectoryTree() : root(std::make_unique<DirectoryTreeNode>()) {}
  std::unique_ptr<DirectoryTreeNode> root;
  static constexpr char _directorySeparatorChars[2] = {'/', '\\'};

  ILoader* Get(const std::string& relativePath) const;
  bool Add(ILoader* loader);
  bool Remove(const AssetInfo& info);
  void GetRecursively(const AssetInfo& info, std::vector<ILoader*>& output) const;
  void Clear() { root = std::make_unique<DirectoryTreeNode>(); }
};

}  // namespace DataStructure

class LoaderContainer : public engine::DataAsset {
 public:
  static LoaderContainer* instance;
  bool isLogging = false;
  DataStructure::DirectoryTree loaders;

  template <class T>
  static T* GetLoader(const std::string& relativePath) {
    if (!instance) return nullptr;
    return dynamic_cast<T*>(instance->GetLoader(relativePath));
  }
  ILoader* GetLoader(const std::string& relativePath) const { return loaders.Get(relativePath); }
  bool Add(ILoader* loader) { return loaders.Add(loader); }
  bool Remove(const AssetInfo& info) { return loaders.Remove(info); }
  void GetLoaders(const AssetInfo& info, std::vector<ILoader*>& output) const { loaders.GetRecursively(info, output); }
  void Initialize() { instance = this; }

  // Keeps a loader alive with the container (loaders are assets of the container's run).
  template <class T>
  T* Own(std::unique_ptr<T> loader) {
    T* raw = loader.get();
    owned_.push_back(std::move(loader));
    return raw;
  }

  // Builds a container from the run-time manifests under the resource folder "assets/": the
  // manifest "assets/LoaderContainer" lists {"loaders": [{"class", "path", "manifest", ...}]}.
  // A missing or malformed manifest logs an error and gives an empty container.
  static std::shared_ptr<LoaderContainer> LoadFromResources(const std::string& manifestPath = "assets/LoaderContainer");

 private:
  std::vector<std::unique_ptr<ILoader>> owned_;
};

// Data-asset kinds the manifests can name ("type"), each with how to build one from its entry.
class AssetFactory {
 public:
  // An entry as the manifest parsed it (it is not written out and parsed again).
  using Build = std::function<engine::DataAssetPtr(const nlohmann::json& entry)>;
  static void Register(const std::string& typeName, TypeRef type, Build build);
  static const TypeRef* FindType(const std::string& typeName);
  static engine::DataAssetPtr Make(const std::string& typeName, const nlohmann::json& entry);
};

// The material asset kind: a shared material by key.
class MaterialAsset : public engine::DataAsset {
 public:
  engine::MaterialPtr material;
};

// Placed in the first scene; installs the container once per run and removes its own object.
class GameInitializer : public engine::Behaviour {
 public:
  static bool Isinitialized() { return _isInitialized; }
  // Runs the install step of the GameInitializer found in the active scene (nothing without one).
  static void Initialize();
  // Subscribes Initialize to the engine's before-wake hook of every scene load.
  static void InstallStartupHook();
  // Forgets the installed container (tests).
  static void ResetForTests();

  GameInitializer() { ++live_; }
  ~GameInitializer() override { --live_; }

  void SetContainer(std::shared_ptr<LoaderContainer> c) { _container = std::move(c); }
  const std::shared_ptr<LoaderContainer>& container() const { return _container; }
  void Awake() override { Install(); }

 private:
  void Install();
  // Live instances: with none, a scene load need not search its objects for one.
  static inline int32_t live_ = 0;
  std::shared_ptr<LoaderContainer> _container;
  static inline bool _isInitialized = false;
  static inline std::shared_ptr<LoaderContainer> installed_;
};

// Authoring-tool component that points at a container.
class EditorLoaderContainer : public engine::Behaviour {
 public:
  std::shared_ptr<LoaderContainer> _container;
  LoaderContainer* GetLoaderContainer() const { return _container.get(); }
};

// Sprite pivot overrides used by the battle's buy strip.
class ExtraPivotSpriteList : public engine::DataAsset {
 public:
  struct Element {
    engine::Sprite Sprite;
    engine::Vector2 Pivot;
  };
  std::vector<Element> elements;
  engine::Vector2 GetPivot(const engine::Sprite& sprite);

 private:
  std::optional<std::vector<std::pair<engine::Sprite, engine::Vector2>>> _pivotDict;
};

// ---- templates of Utility ----

template <class T>
std::shared_ptr<T> Utility::GetAsset(ILoader* loader, const std::string& key) {
  auto* l = dynamic_cast<Loader::AssetLoader*>(loader);
  return l ? l->GetAsset<T>(key) : nullptr;
}
template <class T>
T* Utility::GetTemplateByPath(ILoader* loader, const std::string& key) {
  auto* l = dynamic_cast<Loader::TemplateLoader*>(loader);
  return l ? l->GetTemplate<T>(key) : nullptr;
}
template <class T>
T* Utility::GetTemplateByType(ILoader* loader) {
  auto* l = dynamic_cast<Loader::TemplateTypeLoader*>(loader);
  return l ? l->GetTemplateByType<T>() : nullptr;
}

}  // namespace Quillmarsh::Ovenrow::Libraries::AssetLoader

template <>
struct EnumTraits<Quillmarsh::Ovenrow::Libraries::AssetLoader::EAssetType> {
  using EnumType = Quillmarsh::Ovenrow::Libraries::AssetLoader::EAssetType;
  static constexpr std::string_view typeName = "EAssetType";
  static constexpr std::pair<std::string_view, EnumType> names[] = {
      {"Code", EnumType::Code}, {"Template", EnumType::Template}, {"Asset", EnumType::Asset}, {"Folder", EnumType::Folder}};
};
