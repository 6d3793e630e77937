/*
 * Turns file paths into keys, keeps assets in loaders under those keys, and finds a loader by its
 * place in a folder tree. In the run-time path, LoadFromResources reads a list of loaders, fills
 * them from their own manifests, gives them a path and hands them to the container, which owns
 * them while the tree holds raw pointers. GameInitializer then publishes that container through
 * LoaderContainer::instance, so static lookups return null until Install has run. Authoring code
 * instead builds an AssetInfo from a path and passes it to a loader's ApplyImport or ApplyRemove,
 * whose result in most loaders tells whether a dictionary changed.
 */
#include "game/framework/asset_loader.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/outside_json.h"
#include "engine/resources.h"
#include "engine/scene.h"

namespace Quillmarsh::Ovenrow::Libraries::AssetLoader {

const std::string Define::CONTAINER_PATH =
    std::string(Define::DIRECTORY_NAME) + "/LoaderContainer" + Define::DATA_ASSET_EXTENSION;

// A raw pointer that owns nothing. Whoever calls Initialize must keep the container alive;
// GameInitializer does so through installed_.
LoaderContainer* LoaderContainer::instance = nullptr;

// ---- path helpers ----

namespace {
size_t LastSeparator(const std::string& p) { return p.find_last_of("/\\"); }
}  // namespace

std::string Utility::DirectoryOf(const std::string& path) {
  size_t s = LastSeparator(path);
  return s == std::string::npos ? std::string() : path.substr(0, s);
}

std::string Utility::FileNameOf(const std::string& path) {
  size_t s = LastSeparator(path);
  return s == std::string::npos ? path : path.substr(s + 1);
}

// The search covers the file name alone, so a dot in a folder does not count: "a.b/c" gives "".
// The dot is part of the result, and the last one wins: "x.tar.gz" gives ".gz".
std::string Utility::ExtensionOf(const std::string& path) {
  std::string f = FileNameOf(path);
  size_t d = f.rfind('.');
  return d == std::string::npos ? std::string() : f.substr(d);
}

// Cuts by length from the end, so the folder part stays: "ui/icon.v2.png" becomes "ui/icon.v2". A
// second call would take ".v2" as well, so apply it once per path.
std::string Utility::WithoutExtension(const std::string& path) {
  std::string ext = ExtensionOf(path);
  return path.substr(0, path.size() - ext.size());
}

std::vector<std::string> Utility::SplitPath(const std::string& path) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : path) {
    if (c == '/' || c == '\\') {
      // Empty pieces are dropped, so leading, doubled and trailing separators do not matter:
      // "a//b/" gives "a" and "b".
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// ---- utility ----

bool Utility::IsManagedPath(const std::string& path) { return path.rfind(Define::DIRECTORY_NAME, 0) == 0; }

EAssetType Utility::GetAssetTypeByExt(const std::string& extension) {
  // No extension is read as a folder, so a file without one is classed as a folder too. An
  // extension that matches none of these tests falls through to Asset.
  if (extension.empty()) return EAssetType::Folder;
  if (extension == Define::CODE_EXTENSION) return EAssetType::Code;
  if (extension == Define::TEMPLATE_EXTENSION) return EAssetType::Template;
  return EAssetType::Asset;
}

bool Utility::IsManagedAssetType(EAssetType type) {
  switch (type) {
    case EAssetType::Template:
    case EAssetType::Asset: return true;
    case EAssetType::Code:
    case EAssetType::Folder: return false;
  }
  throw std::out_of_range("assetType");
}

// The key is the asset's path below the loader's own folder. With the loader at
// "Assets/ManagedAssets/UI/Icons.asset", the file "Assets/ManagedAssets/UI/shop/coin.png" gets the
// key "shop/coin". A path outside that folder keeps its full length and loses just the extension.
std::string Utility::ToRelativePathKey(const ILoader& loader, const AssetInfo& info) {
  std::string prefix = loader.path().directory + "/";
  std::string p = info.fullName;
  // Both sides are brought to '/' before the comparison; otherwise a path written with '\' would
  // miss the prefix and end up under a different key.
  for (char& c : p)
    if (c == '\\') c = '/';
  for (char& c : prefix)
    if (c == '\\') c = '/';
  if (p.rfind(prefix, 0) == 0) p = p.substr(prefix.size());
  return WithoutExtension(p);
}

// ---- asset info ----

AssetInfo::AssetInfo(const std::string& path, const std::string& previousPath, bool /*load*/) {
  fullName = path;
  if (!previousPath.empty()) {
    fromPath = previousPath;
    isMovedFromManagedPath = Utility::IsManagedPath(previousPath);
  }
  isManagedPath = Utility::IsManagedPath(path);
  // The fields are filled in stages. An unmanaged path stops here with assetType still at its
  // default, Asset, so check isManagedPath before relying on the type.
  if (!isManagedPath) return;
  extensions = Utility::ExtensionOf(path);
  assetType = Utility::GetAssetTypeByExt(extensions);
  isManagedAssetType = Utility::IsManagedAssetType(assetType);
  // Code files and folders stop here: extensions and assetType are set, but file, directory and
  // relativeDirectory stay empty.
  if (!isManagedAssetType) return;
  file = Utility::FileNameOf(path);
  directory = Utility::DirectoryOf(path);
  const std::string root = Define::DIRECTORY_NAME;
  // The extra 1 skips the separator after the root: "Assets/ManagedAssets/UI/Hud" gives "UI/Hud".
  // For a file directly in the root the sizes are equal and the result stays empty, which the tree
  // reads as its root node.
  if (directory.size() > root.size()) relativeDirectory = directory.substr(root.size() + 1);
  isDataAsset = assetType == EAssetType::Asset && extensions == Define::DATA_ASSET_EXTENSION;
}

// ---- loaders ----

namespace Loader {

void LoaderBase::SetPath(AssetInfo info) {
  _path = std::move(info);
  // file is empty when AssetInfo stopped early, for example on an unmanaged path, so the name is
  // then taken from fullName.
  SetName(Utility::WithoutExtension(_path.file.empty() ? Utility::FileNameOf(_path.fullName) : _path.file));
}

std::string AssetLoader::TypeNameOf(const engine::DataAsset* a) { return a ? typeid(*a).name() : "null"; }

bool AssetLoader::ApplyImport(const AssetInfo& info) {
  // Accepts is false for null, so a loader with a base type refuses an info without an asset;
  // without a base type there is no such check.
  if (_baseType && !_baseType.Accepts(info.asset.get())) return false;
  // TryAdd keeps the asset already stored under the key and returns false. SetAsset is the call
  // that replaces one.
  return _assets.TryAdd(Utility::ToRelativePathKey(*this, info), info.asset);
}

bool AssetLoader::ApplyRemove(const AssetInfo& info) { return _assets.Remove(Utility::ToRelativePathKey(*this, info)); }

bool TemplateLoader::ApplyImport(const AssetInfo& info) {
  if (!info.templateObject || info.assetType != EAssetType::Template) return false;
  std::string key = Utility::ToRelativePathKey(*this, info);
  // Without a base type the template's transform stands for the whole template; GetTemplate can
  // still reach other components through its game object.
  engine::Component* c = _baseType ? _baseType.FindOn(info.templateObject) : info.templateObject->transform();
  if (c) return _templates.TryAdd(key, engine::Ref<engine::Component>(c));
  // The template no longer carries the wanted component, so its old entry is dropped, and true
  // reports that change.
  if (_templates.ContainsKey(key)) return _templates.Remove(key);
  return false;
}

bool TemplateLoader::ApplyRemove(const AssetInfo& info) {
  return _templates.Remove(Utility::ToRelativePathKey(*this, info));
}

bool TemplateTypeLoader::ApplyImport(const AssetInfo& info) {
  if (!baseType) {
    engine::Debug::LogError("BaseType이 null일 수 없습니다. 수집할 에셋의 부모 타입을 지정해주세요.");
    return false;
  }
  if (!info.templateObject || info.assetType != EAssetType::Template) return false;
  std::string key = Utility::ToRelativePathKey(*this, info);
  engine::Component* c = baseType.FindOn(info.templateObject);
  if (!c) {
    if (typeContainer.ContainsKey(key)) {
      // Copied because Find points into the dictionary's storage, which the next line changes.
      std::type_index t = *typeContainer.Find(key);
      typeContainer.Remove(key);
      templates.Remove(t);
      return true;
    }
    return false;
  }
  // The key is the component's actual class, not baseType. If baseType is a parent class and the
  // template holds a child class, GetTemplateByType finds it under the child class alone.
  std::type_index t(typeid(*c));
  const engine::Ref<engine::Component>* stored = templates.Find(t);
  if (!stored) {
    templates.TryAdd(t, engine::Ref<engine::Component>(c));
    // Remembers which type this path supplied. ApplyRemove gets just a path and needs this to find
    // the entry in templates, so the two dictionaries must change together.
    typeContainer.Set(key, t);
    return true;
  }
  // One component per type: a second template with the same component class is refused and the
  // first stays. Importing the same component again is no error, but returns false because nothing
  // changed.
  if (stored->Get() != c) {
    engine::Debug::LogError(std::string("Loader 내 중복 타입이 존재합니다. ") + t.name());
    return false;
  }
  return false;
}

bool TemplateTypeLoader::ApplyRemove(const AssetInfo& info) {
  std::string key = Utility::ToRelativePathKey(*this, info);
  const std::type_index* t = typeContainer.Find(key);
  if (!t) return false;
  std::type_index type = *t;
  typeContainer.Remove(key);
  templates.Remove(type);
  return true;
}

bool SoundLoader::ApplyRemove(const AssetInfo& info) { return AudioClips.Remove(Utility::ToRelativePathKey(*this, info)); }

engine::AudioClipPtr SoundLoader::GetAudioClip(const std::string& key) const {
  const engine::AudioClipPtr* c = AudioClips.Find(key);
  return c ? *c : nullptr;
}

bool SpriteLoader::ApplyRemove(const AssetInfo& info) { return sprites.Remove(Utility::ToRelativePathKey(*this, info)); }

const std::vector<engine::Sprite>* SpriteLoader::GetSprites(const std::string& key) const {
  // The pointer leads into the dictionary, so use it before sprites is next changed.
  const std::vector<engine::Sprite>* s = sprites.Find(key);
  if (!s) engine::Debug::LogError("SpriteLoader:GetSprites() 존재하지 않는 경로 - " + key);
  return s;
}

engine::Sprite SpriteLoader::GetSprite(const std::string& key) const {
  const std::vector<engine::Sprite>* s = GetSprites(key);
  // GetSprites has already logged the missing key, so nothing more is logged here.
  if (!s) return {};
  if (s->empty()) {
    engine::Debug::LogError("SpriteLoader:GetSprite() 텍스쳐에 스프라이트가 존재하지 않음. - " + key);
    return {};
  }
  return s->front();
}

}  // namespace Loader

// ---- directory tree ----

namespace DataStructure {

DirectoryTreeNode* DirectoryTreeNode::Child(const std::string& name) const {
  if (!childs) return nullptr;
  auto* c = childs->Find(name);
  return c ? c->get() : nullptr;
}

ILoader* DirectoryTreeNode::LoaderNamed(const std::string& name) const {
  if (!loaders) return nullptr;
  auto* l = loaders->Find(name);
  return l ? *l : nullptr;
}

// The last piece is the loader's name without extension, the rest are folders: "UI/Icons" looks in
// node "UI" for "Icons". "UI/Icons.asset" finds nothing, because Add strips the extension from
// stored names.
ILoader* DirectoryTree::Get(const std::string& relativePath) const {
  std::string d = Utility::DirectoryOf(relativePath);
  if (d.empty()) return root->LoaderNamed(relativePath);
  DirectoryTreeNode* node = root.get();
  for (const std::string& piece : Utility::SplitPath(d)) {
    node = node->Child(piece);
    if (!node) return nullptr;
  }
  return node->LoaderNamed(Utility::FileNameOf(relativePath));
}

bool DirectoryTree::Add(ILoader* loader) {
  if (!loader) return false;
  DirectoryTreeNode* node = root.get();
  for (const std::string& piece : Utility::SplitPath(loader->path().relativeDirectory)) {
    DirectoryTreeNode* next = node->Child(piece);
    if (!next) {
      if (!node->childs) node->childs = std::make_unique<OrderedDict<std::string, std::unique_ptr<DirectoryTreeNode>>>();
      auto child = std::make_unique<DirectoryTreeNode>();
      child->key = piece;
      child->parent = node;
      // The raw pointer is taken before the move on the next line empties child.
      next = child.get();
      node->childs->TryAdd(piece, std::move(child));
    }
    node = next;
  }
  if (!node->loaders) node->loaders = std::make_unique<OrderedDict<std::string, ILoader*>>();
  std::string name = Utility::WithoutExtension(loader->path().file);
  // False means the folder already has a loader of that name, which stays. The tree does not own
  // the loader, so it must outlive its entry here.
  return node->loaders->TryAdd(name, loader);
}

bool DirectoryTree::Remove(const AssetInfo& info) {
  std::string name = Utility::WithoutExtension(info.file);
  if (info.relativeDirectory.empty()) return root->loaders && root->loaders->Remove(name);
  DirectoryTreeNode* node = root.get();
  for (const std::string& piece : Utility::SplitPath(info.relativeDirectory)) {
    node = node->Child(piece);
    if (!node) return false;
  }
  bool removed = node->loaders && node->loaders->Remove(name);
  // Drop folders left empty, up to (not including) the root.
  while (node != root.get() && node->IsEmpty()) {
    // The parent and key are copied first because removing the entry frees node, and the loop
    // still needs the parent to go on upwards.
    DirectoryTreeNode* parent = node->parent;
    std::string key = node->key;
    node->parent = nullptr;
    parent->childs->Remove(key);  // destroys node
    node = parent;
  }
  return removed;
}

// Walks from the root down to the info's folder and appends loaders of the same asset type,
// outermost first. For "UI/Hud" that is the root, "UI" and "UI/Hud", without sibling or deeper
// folders. If a folder is missing the walk ends, but loaders found so far stay in output.
void DirectoryTree::GetRecursively(const AssetInfo& info, std::vector<ILoader*>& output) const {
  auto collect = [&](const DirectoryTreeNode* n) {
    if (!n->loaders) return;
    for (auto& [name, l] : *n->loaders)
      if (l->assetType() == info.assetType) output.push_back(l);
  };
  collect(root.get());
  if (info.relativeDirectory.empty()) return;
  const DirectoryTreeNode* node = root.get();
  for (const std::string& piece : Utility::SplitPath(info.relativeDirectory)) {
    node = node->Child(piece);
    if (!node) return;
    collect(node);
  }
}

}  // namespace DataStructure

// ---- factories ----

namespace {

struct FactoryEntry {
  TypeRef type;
  AssetFactory::Build build;
};

std::map<std::string, FactoryEntry>& Factories() {
  // Created on first use and not deleted, so Register can be called from static initializers in
  // other source files, and the map still exists during shutdown.
  static auto* m = new std::map<std::string, FactoryEntry>();
  static bool builtins = false;
  if (!builtins) {
    builtins = true;
    (*m)["Material"] = {TypeRef::Of<MaterialAsset, engine::DataAsset>("Material"), [](const nlohmann::json& j) {
                          auto a = std::make_shared<MaterialAsset>();
                          a->material = std::make_shared<engine::Material>(j.value("name", j.value("key", std::string())));
                          if (j.contains("floats"))
                            for (auto& [k, v] : j.at("floats").items()) a->material->SetFloat(k, v.get<float>());
                          // A colour needs four numbers. at() throws on a shorter array, and
                          // during a manifest load that makes the whole load fail.
                          if (j.contains("colors"))
                            for (auto& [k, v] : j.at("colors").items())
                              a->material->SetColor(k, engine::Color(v.at(0).get<float>(), v.at(1).get<float>(),
                                                                     v.at(2).get<float>(), v.at(3).get<float>()));
                          return engine::DataAssetPtr(a);
                        }};
  }
  return *m;
}

}  // namespace

void AssetFactory::Register(const std::string& typeName, TypeRef type, Build build) {
  // Registering a name again replaces its entry. This holds for "Material" too, since Factories()
  // adds the built-in before the assignment.
  Factories()[typeName] = {std::move(type), std::move(build)};
}

const TypeRef* AssetFactory::FindType(const std::string& typeName) {
  auto& f = Factories();
  auto it = f.find(typeName);
  // Map entries do not move, so the pointer stays valid when other types are registered later.
  return it == f.end() ? nullptr : &it->second.type;
}

engine::DataAssetPtr AssetFactory::Make(const std::string& typeName, const nlohmann::json& jsonEntry) {
  auto& f = Factories();
  auto it = f.find(typeName);
  if (it == f.end() || !it->second.build) return nullptr;
  return it->second.build(jsonEntry);
}

// ---- container from manifests ----

namespace {

using nlohmann::json;

// Reports both a missing text and a parse failure by throwing, so LoadFromResources can handle
// them in its one catch.
json ReadManifest(const std::string& path) {
  auto text = engine::Resources::LoadText(path);
  if (!text) throw std::runtime_error("missing manifest");
  std::string why;
  auto doc = engine::ParseOutsideJson(*text, &why);
  if (!doc) throw std::runtime_error(why);
  return std::move(*doc);
}

engine::Vector2 Vec2(const json& j, engine::Vector2 fallback) {
  // A missing value arrives here as JSON null and takes the fallback, as does an array with fewer
  // than two elements. Elements past the second are ignored; one that is not a number throws.
  if (!j.is_array() || j.size() < 2) return fallback;
  return {j.at(0).get<float>(), j.at(1).get<float>()};
}

void FillSprites(Loader::SpriteLoader& l, const json& m) {
  engine::Vector2 defSize = Vec2(m.value("size", json()), {100, 100});
  float ppu = m.value("pixelsPerUnit", 100.0f);
  for (auto& t : m.at("textures")) {
    // A plain string is the short form: one sprite named like its key, with the manifest's default
    // size and no pivot.
    if (t.is_string()) {
      std::string key = t.get<std::string>();
      l.sprites.Set(key, {engine::Sprite::Make(key, defSize, std::nullopt, ppu)});
      continue;
    }
    std::string key = t.at("key").get<std::string>();
    engine::Vector2 size = Vec2(t.value("size", json()), defSize);
    std::optional<engine::Vector2> pivot;
    // No "pivot" entry leaves the optional empty, while an unusable one becomes half the size: 64
    // by 32 gives (32, 16).
    if (t.contains("pivot")) pivot = Vec2(t.at("pivot"), {size.x * 0.5f, size.y * 0.5f});
    std::vector<engine::Sprite> cut;
    if (t.contains("sprites")) {
      // With a "sprites" list the key itself is not made into a sprite. An empty list stores an
      // empty vector, which GetSprite later reports.
      for (auto& n : t.at("sprites")) cut.push_back(engine::Sprite::Make(n.get<std::string>(), size, pivot, ppu));
    } else {
      cut.push_back(engine::Sprite::Make(key, size, pivot, ppu));
    }
    l.sprites.Set(key, std::move(cut));
  }
}

void FillSounds(Loader::SoundLoader& l, const json& m) {
  auto mixer = engine::AudioMixer::Create(m.value("mixer", std::string("Master")));
  if (m.contains("groups"))
    for (auto& g : m.at("groups")) mixer->AddGroup(g.get<std::string>());
  if (m.contains("exposed"))
    for (auto& [k, v] : m.at("exposed").items()) mixer->ExposeParameter(k, v.get<float>());
  l.SetMixer(mixer);
  if (m.contains("sfxGroup")) l.SetSFX(mixer->AddGroup(m.at("sfxGroup").get<std::string>()));
  float defLength = m.value("defaultLength", 0.5f);
  for (auto& c : m.at("clips")) {
    // A plain string takes the default length; an object can give its own "length" and otherwise
    // takes the default as well.
    if (c.is_string()) {
      std::string key = c.get<std::string>();
      l.AudioClips.Set(key, engine::AudioClip::Create(key, defLength));
    } else {
      std::string key = c.at("key").get<std::string>();
      l.AudioClips.Set(key, engine::AudioClip::Create(key, c.value("length", defLength)));
    }
  }
}

void FillAssets(Loader::AssetLoader& l, const json& m) {
  for (auto& a : m.at("assets")) {
    std::string key = a.at("key").get<std::string>();
    std::string type = a.at("type").get<std::string>();
    engine::DataAssetPtr asset = AssetFactory::Make(type, a);
    if (!asset) throw std::runtime_error("unknown asset type " + type + " at " + key);
    // Runs after the builder, so this name replaces any the builder gave the asset; without "name"
    // it is the key.
    asset->SetName(a.value("name", key));
    // The base type must be set on the loader before this function runs, or the check is skipped.
    if (l.baseType() && !l.baseType().Accepts(asset.get()))
      throw std::runtime_error("asset " + key + " is not a " + l.baseType().name());
    l.SetAsset(key, asset);
  }
}

}  // namespace

// All or nothing: an exception at any entry drops the loaders built so far. An entry with path
// "UI/Icons" becomes "Assets/ManagedAssets/UI/Icons.asset" and is later found with
// GetLoader("UI/Icons").
std::shared_ptr<LoaderContainer> LoaderContainer::LoadFromResources(const std::string& manifestPath) {
  auto container = std::make_shared<LoaderContainer>();
  container->SetName("LoaderContainer");
  // The manifest being read, named by the log line when it does not load.
  std::string reading = manifestPath;
  auto read = [&](const std::string& path) {
    reading = path;
    return ReadManifest(path);
  };
  try {
    json doc = read(manifestPath);
    for (auto& e : doc.at("loaders")) {
      reading = manifestPath;
      std::string cls = e.at("class").get<std::string>();
      std::string path = e.at("path").get<std::string>();
      AssetInfo info(std::string(Define::DIRECTORY_NAME) + "/" + path + Define::DATA_ASSET_EXTENSION);
      std::unique_ptr<ILoader> loader;
      std::string manifest = e.value("manifest", std::string());
      if (cls == "SpriteLoader") {
        auto l = std::make_unique<Loader::SpriteLoader>();
        // The manifest is optional; without one the loader is still added, but empty.
        if (!manifest.empty()) FillSprites(*l, read(manifest));
        loader = std::move(l);
      } else if (cls == "SoundLoader") {
        auto l = std::make_unique<Loader::SoundLoader>();
        if (!manifest.empty()) FillSounds(*l, read(manifest));
        loader = std::move(l);
      } else if (cls == "AssetLoader") {
        auto l = std::make_unique<Loader::AssetLoader>();
        if (e.contains("baseType")) {
          // The type must be registered by now, otherwise the whole load fails.
          const TypeRef* t = AssetFactory::FindType(e.at("baseType").get<std::string>());
          if (!t) throw std::runtime_error("unknown base type at " + path);
          l->SetBaseType(*t);
        }
        if (!manifest.empty()) FillAssets(*l, read(manifest));
        loader = std::move(l);
      } else {
        throw std::runtime_error("unknown loader class " + cls + " at " + path);
      }
      // The loader's own manifest has been read, so errors from here on belong to the list again
      // and the log should name that.
      reading = manifestPath;
      // Add takes the folder and name from this path, so it has to be set first.
      loader->SetPath(info);
      // Ownership passes to the container before the tree gets its raw pointer.
      ILoader* raw = container->Own(std::move(loader));
      if (!container->Add(raw)) throw std::runtime_error("loader path taken: " + path);
    }
    // Read last, so an error in the loader list leaves the animations untouched.
    if (doc.contains("animations")) engine::AnimatorControllers::LoadParsedManifest(read(doc.at("animations")));
  } catch (const std::exception& ex) {
    engine::Debug::LogError("LoaderContainer manifest unreadable: " + reading + ": " + ex.what());
    auto empty = std::make_shared<LoaderContainer>();
    empty->SetName("LoaderContainer");
    return empty;
  }
  return container;
}

// ---- initializer ----

void GameInitializer::Install() {
  // The flag is set before loading, so a later GameInitializer skips this block and just removes
  // its own object. A container given through SetContainer is used instead of the manifests.
  if (!_isInitialized) {
    _isInitialized = true;
    if (!_container) _container = LoaderContainer::LoadFromResources();
    // This static reference keeps the container alive after the object holding _container is
    // destroyed below.
    installed_ = _container;
    installed_->Initialize();
  }
  // Install can run twice on one object, from the scene hook and again from Awake, hence the check
  // for a pending destroy.
  if (gameObject() && !gameObject()->IsDestroyPending()) engine::Object::Destroy(gameObject());
}

void GameInitializer::Initialize() {
  if (live_ == 0) return;
  if (auto* gi = engine::FindObjectOfType<GameInitializer>(true)) gi->Install();
}

void GameInitializer::InstallStartupHook() {
  static bool hooked = false;
  // ResetForTests leaves this flag alone, so the hook stays subscribed once however many times it
  // is asked for.
  if (hooked) return;
  hooked = true;
  engine::SceneManager::beforeSceneWake().Add([](engine::Scene*) { Initialize(); });
}

void GameInitializer::ResetForTests() {
  _isInitialized = false;
  installed_.reset();
  // Cleared together with installed_, because releasing the last reference would leave this
  // pointer dangling.
  LoaderContainer::instance = nullptr;
}

// ---- pivot list ----

engine::Vector2 ExtraPivotSpriteList::GetPivot(const engine::Sprite& sprite) {
  // Built on the first call and then kept, so later changes to elements have no effect. If a
  // sprite is listed twice, the first pivot counts and the second is logged. A plain list with a
  // linear search needs nothing from Sprite but ==.
  if (!_pivotDict) {
    _pivotDict.emplace();
    for (auto& e : elements) {
      bool dup = std::any_of(_pivotDict->begin(), _pivotDict->end(), [&](auto& p) { return p.first == e.Sprite; });
      if (dup) {
        engine::Debug::LogError("이미 있다. " + e.Sprite.name());
        continue;
      }
      _pivotDict->emplace_back(e.Sprite, e.Pivot);
    }
  }
  for (auto& [s, p] : *_pivotDict)
    if (s == sprite) return p;
  // A sprite without an override keeps its own pivot.
  return sprite.normalizedPivot();
}

}  // namespace Quillmarsh::Ovenrow::Libraries::AssetLoader
