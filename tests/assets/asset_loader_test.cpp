/*
 * Exercises the asset loader library: the folder tree that finds loaders by relative path, the
 * path parsing and keys, the import, read and remove steps of the typed loaders, the one-time
 * install of a container, and the building of loaders from manifests. Small helpers build loaders
 * at paths under the managed directory, and a fixture puts one sprite loader into a container
 * before initialising it. Where a failed read must also say why, the log is captured around the
 * call. LoaderContainer::instance is static, so the fixture clears it after each test.
 */
#include <gtest/gtest.h>

#include "engine/resources.h"
#include "game/abilities/commander_data.h"
#include "game/framework/asset_loader.h"
#include "support/engine_fixture.h"

using namespace Quillmarsh::Ovenrow::Libraries::AssetLoader;
using engine::LogCapture;

namespace {

// Takes a path relative to the managed directory: "top.png" becomes the directory name, a slash
// and "top.png".
std::string Managed(const std::string& rel) { return std::string(Define::DIRECTORY_NAME) + "/" + rel; }

// The path decides where the loader sits in the tree, so it is set here, before a caller can pass
// the loader to Add. The extension is appended here too, so callers give the path without it, in
// the same form GetLoader expects.
template <class L>
std::unique_ptr<L> MakeLoader(const std::string& relPath) {
  auto l = std::make_unique<L>();
  l->SetPath(AssetInfo(Managed(relPath) + Define::DATA_ASSET_EXTENSION));
  return l;
}

class LoaderTreeTest : public EngineTest {
 protected:
  // Own takes over the unique_ptr and hands back a raw pointer, so sprites is valid only as long
  // as this container lives.
  LoaderContainer container;
  Loader::SpriteLoader* sprites = nullptr;
  void SetUp() override {
    EngineTest::SetUp();
    sprites = container.Own(MakeLoader<Loader::SpriteLoader>("Texture/SpriteLoader"));
    ASSERT_TRUE(container.Add(sprites));
    container.Initialize();
  }
  void TearDown() override {
    // The container is a member of the fixture and goes away with it, so the static pointer must
    // not stay set for the next test.
    LoaderContainer::instance = nullptr;
    EngineTest::TearDown();
  }
};

TEST_F(LoaderTreeTest, GetFindsLoadersByExactRelativePathOnly) {
  EXPECT_EQ(container.GetLoader("Texture/SpriteLoader"), sprites);
  // Backslashes are accepted as folder separators and find the same loader.
  EXPECT_EQ(container.GetLoader("Texture\\SpriteLoader"), sprites);
  EXPECT_EQ(container.GetLoader("Texture/SpriteLoader.asset"), nullptr);  // the extension is not stripped
  EXPECT_EQ(container.GetLoader("Nope/SpriteLoader"), nullptr);
  // Subfolders are not searched for a bare name; the lookup starts at the root, where no loader of
  // that name sits.
  EXPECT_EQ(container.GetLoader("SpriteLoader"), nullptr);
  EXPECT_EQ(LoaderContainer::GetLoader<Loader::SpriteLoader>("Texture/SpriteLoader"), sprites);
  // The typed form also checks the class: the path is right, but a SpriteLoader sits there, so
  // asking for a SoundLoader gives null.
  EXPECT_EQ(LoaderContainer::GetLoader<Loader::SoundLoader>("Texture/SpriteLoader"), nullptr);
  // A second loader of the same name in the same folder is refused.
  auto* dup = container.Own(MakeLoader<Loader::SoundLoader>("Texture/SpriteLoader"));
  // The clash is by path alone, since dup is a SoundLoader and the loader in place is a
  // SpriteLoader.
  EXPECT_FALSE(container.Add(dup));
}

TEST_F(LoaderTreeTest, RemovingTheLastLoaderOfANestedFolderPrunesEmptyFolders) {
  auto* commander = container.Own(MakeLoader<Loader::AssetLoader>("IngameData/Commander/CommanderDataLoader"));
  auto* equip = container.Own(MakeLoader<Loader::AssetLoader>("IngameData/CommanderEquip/EquipmentDataLoader"));
  ASSERT_TRUE(container.Add(commander));
  ASSERT_TRUE(container.Add(equip));
  // This raw pointer stays usable after the first Remove because CommanderEquip keeps the folder
  // in place. The second Remove drops the folder itself, so the later check starts from the root
  // again.
  auto* ingame = container.loaders.root->Child("IngameData");
  ASSERT_NE(ingame, nullptr);

  EXPECT_TRUE(container.Remove(commander->path()));
  EXPECT_EQ(ingame->Child("Commander"), nullptr);  // emptied and dropped
  EXPECT_NE(container.loaders.root->Child("IngameData"), nullptr);  // still holds CommanderEquip
  // The loader object must outlive its removal from the tree, because its path is read again here;
  // a path that is already gone gives false.
  EXPECT_FALSE(container.Remove(commander->path()));

  EXPECT_TRUE(container.Remove(equip->path()));
  // Pruning climbs: CommanderEquip becomes empty and goes, which leaves IngameData empty, so it
  // goes as well.
  EXPECT_EQ(container.loaders.root->Child("IngameData"), nullptr);
  EXPECT_NE(container.loaders.root->Child("Texture"), nullptr);  // another branch stays
  // A path whose folders do not exist is an ordinary false result.
  EXPECT_FALSE(container.Remove(AssetInfo(Managed("Missing/Folder/X.asset"))));
}

TEST_F(LoaderTreeTest, GetLoadersCollectsMatchingLoadersFromTheRootDown) {
  auto* rootLoader = container.Own(MakeLoader<Loader::AssetLoader>("RootLoader"));
  auto* deep = container.Own(MakeLoader<Loader::AssetLoader>("Texture/UI/UILoader"));
  auto* tmpl = container.Own(MakeLoader<Loader::TemplateLoader>("Texture/TemplateLoader"));
  ASSERT_TRUE(container.Add(rootLoader));
  ASSERT_TRUE(container.Add(deep));
  ASSERT_TRUE(container.Add(tmpl));
  std::vector<ILoader*> out;
  container.GetLoaders(AssetInfo(Managed("Texture/UI/Icon/ui_icon_coin_00.png")), out);
  // The walk follows the folders of the asset: the root gives rootLoader, Texture gives sprites,
  // Texture/UI gives deep, and Icon has no loader. The template loader also sits in Texture but is
  // left out, since a .png counts as an Asset and not as a Template.
  EXPECT_EQ(out, (std::vector<ILoader*>{rootLoader, sprites, deep}));
  out.clear();
  container.GetLoaders(AssetInfo(Managed("top.png")), out);
  // An asset directly in the managed directory meets the root folder alone, so the loaders in
  // Texture do not take part.
  EXPECT_EQ(out, (std::vector<ILoader*>{rootLoader}));
}

TEST(AssetInfoTest, PathsTypesAndKeys) {
  struct Case {
    const char* ext;
    EAssetType type;
  };
  // An empty extension means a folder, and an ordinary one such as .png gives the same type as the
  // data asset extension.
  for (Case c : {Case{"", EAssetType::Folder}, Case{Define::CODE_EXTENSION, EAssetType::Code},
                 Case{Define::TEMPLATE_EXTENSION, EAssetType::Template}, Case{Define::DATA_ASSET_EXTENSION, EAssetType::Asset},
                 Case{".png", EAssetType::Asset}})
    EXPECT_EQ(Utility::GetAssetTypeByExt(c.ext), c.type) << c.ext;
  EXPECT_TRUE(Utility::IsManagedAssetType(EAssetType::Template));
  EXPECT_FALSE(Utility::IsManagedAssetType(EAssetType::Folder));
  // A value outside the known types throws instead of counting as unmanaged.
  EXPECT_THROW(Utility::IsManagedAssetType(static_cast<EAssetType>(7)), std::out_of_range);

  // The second argument is the path the asset was moved from; it lies outside the managed
  // directory, so the moved flag stays false.
  AssetInfo png(Managed("Texture/UI/Icon/ui_icon_coin_00.png"), "Elsewhere/ui_icon_coin_00.png");
  EXPECT_TRUE(png.isManagedPath);
  EXPECT_FALSE(png.isMovedFromManagedPath);
  EXPECT_EQ(png.relativeDirectory, "Texture/UI/Icon");
  EXPECT_EQ(png.file, "ui_icon_coin_00.png");
  EXPECT_FALSE(png.isDataAsset);
  EXPECT_TRUE(png.isManagementTarget());
  AssetInfo atRoot(Managed("LoaderContainer.asset"));
  // A file directly in the managed directory has an empty relative directory, not a dot or a
  // slash.
  EXPECT_EQ(atRoot.relativeDirectory, "");
  EXPECT_TRUE(atRoot.isDataAsset);
  AssetInfo outside("Assets/Other/x.png");
  EXPECT_FALSE(outside.isManagedPath);
  EXPECT_FALSE(outside.isManagementTarget());

  auto loader = MakeLoader<Loader::SpriteLoader>("Texture/SpriteLoader");
  // The key is relative to the folder of the loader and has no extension:
  // Texture/UI/Icon/ui_icon_coin_00.png loses "Texture/" and ".png".
  EXPECT_EQ(Utility::ToRelativePathKey(*loader, png), "UI/Icon/ui_icon_coin_00");
  EXPECT_EQ(loader->name(), "SpriteLoader");
}

TEST_F(LoaderTreeTest, SpriteReadsLogTheRightMessage) {
  sprites->sprites.Set("UI/Icon/ui_icon_coin_00", {engine::Sprite::Make("UI/Icon/ui_icon_coin_00")});
  // A key with an empty list differs from a missing key: the first is reported by GetSprite, the
  // second by GetSprites.
  sprites->sprites.Set("UI/Empty", {});
  EXPECT_EQ(sprites->GetSprite("UI/Icon/ui_icon_coin_00").name(), "UI/Icon/ui_icon_coin_00");
  {
    LogCapture log;
    EXPECT_FALSE(sprites->GetSprite("UI/Missing"));
    // Exactly one entry is expected, so a missing key must not also log the empty-list message.
    // The assert guards the index on the next line.
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].text, "SpriteLoader:GetSprites() 존재하지 않는 경로 - UI/Missing");
  }
  {
    LogCapture log;
    EXPECT_FALSE(sprites->GetSprite("UI/Empty"));
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].text, "SpriteLoader:GetSprite() 텍스쳐에 스프라이트가 존재하지 않음. - UI/Empty");
  }
}

// Shares only DataAsset with CommanderData, so it fails a base type filter set to CommanderData.
class OtherAsset : public engine::DataAsset {};

TEST(AssetLoaderTest, TypedReadsFiltersAndImports) {
  Loader::AssetLoader l;
  l.SetPath(AssetInfo(Managed("IngameData/Commander/CommanderDataLoader.asset")));
  // The base type is the import filter: an asset that is not a CommanderData is refused even when
  // its key is free.
  l.SetBaseType(TypeRef::Of<CommanderSystem::CommanderData, engine::DataAsset>("CommanderData"));
  auto def = std::make_shared<CommanderSystem::CommanderData>();
  def->id = 3;
  AssetInfo info(Managed("IngameData/Commander/Knight.asset"));
  info.asset = def;
  // The file lies in the loader's own folder, so its key is just "Knight".
  EXPECT_TRUE(l.ApplyImport(info));
  EXPECT_FALSE(l.ApplyImport(info));  // the key is taken
  AssetInfo other(Managed("IngameData/Commander/Other.asset"));
  other.asset = std::make_shared<OtherAsset>();
  EXPECT_FALSE(l.ApplyImport(other));  // filtered out

  EXPECT_EQ(l.GetAsset<CommanderSystem::CommanderData>("Knight")->id, 3);
  {
    LogCapture log;
    // The key exists but holds another type, so the result is null with a cast message, unlike the
    // unknown key below.
    EXPECT_EQ(l.GetAsset<CommanderSystem::Equipment>("Knight"), nullptr);
    EXPECT_TRUE(log.Contains("AssetLoader::GetAsset() 잘못된 타입 캐스팅: - 원본 타입:"));
    EXPECT_EQ(l.GetAsset<CommanderSystem::CommanderData>("Nope"), nullptr);
    EXPECT_TRUE(log.Contains("AssetLoader:GetAsset() 존재하지 않는 경로: - Nope"));
  }
  // A filter that is a sibling of the asked type gives nothing rather than an empty list.
  EXPECT_FALSE(l.GetAssetAll<CommanderSystem::Equipment>().has_value());
  // Asking for a base of the filter type is allowed, because a CommanderData is a DataAsset.
  // Knight is the single result, as the refused asset was not stored.
  auto all = l.GetAssetAll<engine::DataAsset>();
  ASSERT_TRUE(all.has_value());
  EXPECT_EQ(all->size(), 1u);
  EXPECT_TRUE(l.ApplyRemove(info));
  EXPECT_FALSE(l.ApplyRemove(info));
}

// Two unrelated component types: one becomes a key, the other stands for a type that is not
// registered.
class Marker : public engine::Behaviour {};
class MarkerB : public engine::Behaviour {};

TEST_F(EngineTest, TemplateTypeLoaderKeysTemplatesByComponentType) {
  Loader::TemplateTypeLoader l;
  l.SetPath(AssetInfo(Managed("Templates/TypeLoader.asset")));
  AssetInfo info(Managed("Templates/Popup.template"));
  engine::GameObject* go = engine::GameObject::Create("Popup");
  go->AddComponent<Marker>();
  info.templateObject = go;
  {
    LogCapture log;
    // Without a base type there is nothing to key by, so the import is refused and leaves no
    // entry; the same info goes in once the type is set.
    EXPECT_FALSE(l.ApplyImport(info));
    EXPECT_TRUE(log.Contains("BaseType이 null일 수 없습니다."));
  }
  l.baseType = TypeRef::Of<Marker, engine::Behaviour>("Marker");
  EXPECT_TRUE(l.ApplyImport(info));
  EXPECT_FALSE(l.ApplyImport(info));  // the same component again
  // The key is the component type and not the path, so another file carrying a Marker clashes with
  // the first.
  AssetInfo second(Managed("Templates/Popup2.template"));
  engine::GameObject* go2 = engine::GameObject::Create("Popup2");
  go2->AddComponent<Marker>();
  second.templateObject = go2;
  LogCapture log;
  EXPECT_FALSE(l.ApplyImport(second));
  EXPECT_TRUE(log.Contains("Loader 내 중복 타입이 존재합니다."));
  // The first import wins: the result is the component on go, not the one on go2.
  EXPECT_EQ(l.GetTemplateByType<Marker>(), go->GetComponent<Marker>());
  EXPECT_EQ(l.GetTemplateByType<MarkerB>(), nullptr);
  EXPECT_TRUE(log.Contains("TemplateLoaderByType:GetAsset() 존재하지 않는 타입 키: - "));
  EXPECT_TRUE(l.ApplyRemove(info));
  EXPECT_FALSE(l.ApplyRemove(info));
}

TEST_F(EngineTest, GameInitializerInstallsOnceAndRemovesItself) {
  engine::Resources::SetRoot(std::string(BLOCKHOLD_SOURCE_DIR) + "/content");
  // The initialised state is static, so it is reset before and after to keep other tests out of
  // the result.
  GameInitializer::ResetForTests();
  auto first = std::make_shared<LoaderContainer>();
  // Built as a scene would build it: the component is set up before the object wakes.
  engine::GameObject* a = engine::GameObject::Create("init");
  a->SetActive(false);
  auto* gi = a->AddComponent<GameInitializer>();
  gi->SetContainer(first);
  // The object is still inactive here, yet its initializer is found and its container installed.
  GameInitializer::Initialize();
  EXPECT_TRUE(GameInitializer::Isinitialized());
  EXPECT_EQ(LoaderContainer::instance, first.get());
  EXPECT_TRUE(a->IsDestroyPending());
  // A second initializer (the scene loaded again) changes nothing.
  engine::GameObject* b = engine::GameObject::Create("init2");
  b->SetActive(false);
  b->AddComponent<GameInitializer>()->SetContainer(std::make_shared<LoaderContainer>());
  // Waking the object is the other way in; it too must leave the installed container alone and
  // mark its own object for destruction.
  b->SetActive(true);
  EXPECT_EQ(LoaderContainer::instance, first.get());
  EXPECT_TRUE(b->IsDestroyPending());
  Frames(1);
  GameInitializer::ResetForTests();
}

TEST_F(EngineTest, ContainerManifestsBuildTheFiveLoaders) {
  engine::Resources::SetRoot(std::string(BLOCKHOLD_SOURCE_DIR) + "/content");
  auto c = LoaderContainer::LoadFromResources();
  // The cast checks that the manifest entry built the right class, not merely that something sits
  // at the path.
  EXPECT_NE(dynamic_cast<Loader::SpriteLoader*>(c->GetLoader("Texture/SpriteLoader")), nullptr);
  EXPECT_NE(dynamic_cast<Loader::AssetLoader*>(c->GetLoader("Material/AssetLoader")), nullptr);
  auto* sound = dynamic_cast<Loader::SoundLoader*>(c->GetLoader("Sound/SoundLoader"));
  ASSERT_NE(sound, nullptr);
  ASSERT_NE(sound->SFX(), nullptr);
  float v = 1;
  EXPECT_TRUE(sound->SFX()->audioMixer()->GetFloat("SFXVolume", v));
  EXPECT_NE(sound->GetAudioClip("bgm_title"), nullptr);
  EXPECT_EQ(sound->GetAudioClip("bgm_nope"), nullptr);
  EXPECT_NE(c->GetLoader("IngameData/Commander/CommanderDataLoader"), nullptr);
  EXPECT_NE(c->GetLoader("IngameData/CommanderEquip/EquipmentDataLoader"), nullptr);

  // A manifest that does not load is named in the log line, also when it is one a loader points to.
  engine::Resources::AddMemoryText("assets/Broken", "{\"loaders\": [{\"class\": \"Nope\", \"path\": \"X/Y\"}]}");
  engine::Resources::AddMemoryText(
      "assets/Outer", "{\"loaders\": [{\"class\": \"SpriteLoader\", \"path\": \"X/Y\", \"manifest\": \"assets/Torn\"}]}");
  // Outer itself is well-formed JSON, so the error has to name Torn, the manifest that is cut
  // short.
  engine::Resources::AddMemoryText("assets/Torn", "{\"textures\": [");
  // One hundred nested arrays are valid JSON, so this case reaches the depth limit and not the
  // parse error.
  engine::Resources::AddMemoryText("assets/Deep", std::string(100, '[') + std::string(100, ']'));
  struct Case {
    const char* manifest;
    const char* logged;
  } cases[] = {
      {"assets/Broken", "LoaderContainer manifest unreadable: assets/Broken: unknown loader class Nope"},
      {"assets/Outer", "LoaderContainer manifest unreadable: assets/Torn: parse error"},
      {"assets/Deep", "LoaderContainer manifest unreadable: assets/Deep: nested deeper than"},
      {"assets/Missing", "LoaderContainer manifest unreadable: assets/Missing: missing manifest"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    // A failed load still returns a container that can be queried; it just has no loader at X/Y.
    auto broken = LoaderContainer::LoadFromResources(c.manifest);
    EXPECT_EQ(broken->GetLoader("X/Y"), nullptr) << c.manifest;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.logged)) << c.manifest;
  }
}

TEST(ExtraPivotSpriteListTest, ListedPivotFirstElseTheSpritesOwn) {
  ExtraPivotSpriteList list;
  // The pivot is given in pixels and read back as a fraction of the size: 25 of 100 is 0.25 and 10
  // of 50 is 0.2. A sprite made without one, such as b, reads as the centre.
  engine::Sprite a = engine::Sprite::Make("a", {100, 50}, engine::Vector2{25, 10});
  engine::Sprite b = engine::Sprite::Make("b", {100, 100});
  list.elements = {{a, {0.1f, 0.2f}}, {a, {0.9f, 0.9f}}};
  // Capture starts after the list is filled, so the duplicate must be reported by GetPivot, which
  // still returns the first entry.
  LogCapture log;
  EXPECT_EQ(list.GetPivot(a), engine::Vector2(0.1f, 0.2f));
  EXPECT_TRUE(log.Contains("이미 있다. a"));
  EXPECT_EQ(list.GetPivot(b), engine::Vector2(0.5f, 0.5f));
  engine::Sprite c = engine::Sprite::Make("c", {100, 50}, engine::Vector2{25, 10});
  EXPECT_EQ(list.GetPivot(c), engine::Vector2(0.25f, 0.2f));
}

}  // namespace
