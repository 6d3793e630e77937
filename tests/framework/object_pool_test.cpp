/*
 * Exercises the object pools, first with small test items and then through the battle's pool
 * manager. In the scene and plain pools, Request hands out an idle item or makes a new one, Return
 * only queues it, and removeObjectUpdate later moves the queue back to the idle stack. The simple
 * Get and Release pool has no queue and takes items back at once. The manager tests run frames,
 * which is when its pools take their returned objects back. Templates, the Awake counter and
 * several services are static, so the fixtures and tests reset them.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/template.h"
#include "game/battle/battle_effects.h"
#include "game/framework/asset_loader.h"
#include "game/framework/assets.h"
#include "game/framework/object_pool.h"
#include "game/battle/object_pool_manager.h"
#include "game/framework/sound_manager.h"
#include "game/units/block_controller.h"
#include "support/engine_fixture.h"

using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;

namespace {

// Counts the Awake calls of all PoolItem objects, so a test can prove that a refused template
// never woke one.
int gAwakes = 0;

// Keeps the pool's flag as plain data and counts how often the init callback ran on this copy,
// which shows whether a copy was prepared once or again on reuse.
struct PoolItem : engine::Behaviour, IPooledObject {
  bool isInPool() const override { return inPool; }
  void SetIsInPool(bool v) override { inPool = v; }
  void Awake() override { ++gAwakes; }
  bool inPool = false;
  int inits = 0;
};

struct PlainItem : IPooledObject {
  bool isInPool() const override { return inPool; }
  void SetIsInPool(bool v) override { inPool = v; }
  bool inPool = false;
};

constexpr const char* kPath = "Test/PoolItem";
// This is the full warning for the path Test/Nothing and the type PoolItem. The match is on text,
// so a change to the wording or the type name in the message has to be made here as well.
const char* kMissing = "경로 'Test/Nothing'에 리소스가 있는지. 혹은 컴포넌트 타입 'PoolItem'가 붙여져 있는지, 확인해주세요!";

class ObjectPoolTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Templates::Clear();
    gAwakes = 0;
    // The component sits on the root object, which is where the pool looks for it.
    engine::Templates::Register(kPath, [](engine::Transform* parent) {
      GameObject* go = GameObject::Create("PoolItem", parent);
      go->AddComponent<PoolItem>();
      return go;
    });
  }
  void TearDown() override {
    engine::Templates::Clear();
    EngineTest::TearDown();
  }
  // The callback deactivates the copy itself. The tests that expect idle copies to be inactive
  // rely on this.
  static void Init(PoolItem* item) {
    ++item->inits;
    item->gameObject()->SetActive(false);
  }
  // Passing true includes inactive objects; without it idle copies would not be counted.
  static size_t ItemsInScene() { return engine::FindObjectsOfType<PoolItem>(true).size(); }
};

TEST_F(ObjectPoolTest, LoadMakesIdleCopiesAndRequestHandsOutTheLastPushedFirst) {
  SceneObjectPool<PoolItem> pool;
  pool.Load(kPath, 3, Init);
  ASSERT_EQ(pool.Count(), 3u);
  EXPECT_EQ(ItemsInScene(), 3u);
  std::vector<PoolItem*> items = engine::FindObjectsOfType<PoolItem>(true);
  for (PoolItem* i : items) {
    EXPECT_EQ(i->inits, 1);
    EXPECT_TRUE(i->isInPool());
    EXPECT_FALSE(i->gameObject()->activeSelf());
    EXPECT_TRUE(pool.Contains(i));
  }

  PoolItem* c = pool.Request();
  PoolItem* b = pool.Request();
  ASSERT_NE(c, nullptr);
  EXPECT_NE(c, b);
  EXPECT_FALSE(c->isInPool());
  EXPECT_FALSE(pool.Contains(c));
  EXPECT_FALSE(c->gameObject()->activeSelf());  // the caller shows it

  // b then c go back; after the drain the last returned is handed out first.
  pool.Return(b);
  // The drain pushes b and then c, so c ends on top and comes out first. The scene still holds
  // three items, so no copy was made along the way.
  pool.Return(c);
  EXPECT_FALSE(pool.Contains(c));  // only queued until the drain
  pool.removeObjectUpdate();
  EXPECT_EQ(pool.Request(), c);
  EXPECT_EQ(pool.Request(), b);
  EXPECT_EQ(ItemsInScene(), 3u);
}

// The only copy is still in the queue when the second request comes, so the pool makes another and
// runs the init callback on it. After the drain both are idle, and the pool has grown from 1 to 2.
TEST_F(ObjectPoolTest, AnItemReturnedThisFrameIsNotHandedOutUntilTheDrain) {
  SceneObjectPool<PoolItem> pool;
  pool.Load(kPath, 1, Init);
  PoolItem* only = pool.Request();
  pool.Return(only);
  PoolItem* fresh = pool.Request();
  EXPECT_NE(fresh, only);
  EXPECT_EQ(fresh->inits, 1);
  pool.Return(fresh);
  pool.removeObjectUpdate();
  EXPECT_EQ(pool.Count(), 2u);
  EXPECT_EQ(ItemsInScene(), 2u);
}

// One copy is idle and the other is queued twice. The drain pushes it once and refuses the second
// entry with a warning, which gives 2 idle and not 3.
TEST_F(ObjectPoolTest, ADoubleReturnIsCaughtAtTheDrainAndPushedOnce) {
  SceneObjectPool<PoolItem> pool;
  pool.Load(kPath, 2, Init);
  PoolItem* a = pool.Request();
  LogCapture cap;
  pool.Return(a);
  pool.Return(a);
  pool.removeObjectUpdate();
  EXPECT_EQ(pool.Count(), 2u);
  EXPECT_EQ(cap.Count(LogLevel::Warning), 1u);
  EXPECT_TRUE(cap.Contains("!!!!!!!  Try SameObject Return Pool"));

  // An idle item returned is refused the same way.
  cap.Clear();
  pool.Return(a);
  pool.removeObjectUpdate();
  EXPECT_EQ(pool.Count(), 2u);
  EXPECT_TRUE(cap.Contains("!!!!!!!  Try SameObject Return Pool"));
  // Had the item been pushed twice, both requests could return the same object to two owners.
  EXPECT_NE(pool.Request(), pool.Request());
}

// The second item is returned after the first drain has finished, so the pool holds 1 idle and 1
// queued until the next drain makes it 2 idle.
TEST_F(ObjectPoolTest, ReturnsQueuedDuringADrainWaitForTheNextOne) {
  SceneObjectPool<PoolItem> pool;
  pool.Load(kPath, 2, Init);
  PoolItem* a = pool.Request();
  PoolItem* b = pool.Request();
  pool.Return(a);
  pool.removeObjectUpdate();
  pool.Return(b);
  EXPECT_EQ(pool.Count(), 1u);
  EXPECT_EQ(pool.queuedCount(), 1u);
  pool.removeObjectUpdate();
  EXPECT_EQ(pool.Count(), 2u);
}

TEST_F(ObjectPoolTest, AMissingTemplateWarnsAtLoadAndAtRequest) {
  SceneObjectPool<PoolItem> pool;
  LogCapture cap;
  pool.Load("Test/Nothing", 3, Init);
  EXPECT_TRUE(cap.Contains(LogLevel::Warning, kMissing));
  EXPECT_EQ(pool.Request(), nullptr);
  EXPECT_TRUE(cap.Contains(LogLevel::Warning, "You must call Load() first."));
  // A failed load warns once although three copies were asked for, and the request adds the second
  // warning.
  EXPECT_EQ(cap.Count(LogLevel::Warning), 2u);
  EXPECT_FALSE(pool.loaded());
  // Without a template Add has nothing to copy and creates no items.
  pool.Add(2);
  EXPECT_EQ(ItemsInScene(), 0u);
}

TEST_F(ObjectPoolTest, ATemplateWithoutTheComponentIsRefusedWithoutWakingAnything) {
  engine::Templates::Register("Test/Bare", [](engine::Transform* parent) {
    GameObject* go = GameObject::Create("Bare", parent);
    // A PoolItem on a child does not count. The zero Awake count also shows that this child was
    // never woken while the template was being examined.
    GameObject::Create("Child", go->transform())->AddComponent<PoolItem>();  // not on the root
    return go;
  });
  // The number of scene roots is compared before and after, so a rejected trial copy left behind
  // would be noticed.
  const size_t before = engine::SceneManager::GetActiveScene()->rootCount();
  SceneObjectPool<PoolItem> pool;
  LogCapture cap;
  pool.Load("Test/Bare", 2, Init);
  EXPECT_TRUE(cap.Contains(LogLevel::Warning, "컴포넌트 타입 'PoolItem'"));
  EXPECT_FALSE(pool.loaded());
  EXPECT_EQ(gAwakes, 0);
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->rootCount(), before);
}

TEST_F(ObjectPoolTest, ASecondLoadForgetsTheEarlierCopies) {
  SceneObjectPool<PoolItem> pool;
  pool.Load(kPath, 2, Init);
  std::vector<PoolItem*> first = engine::FindObjectsOfType<PoolItem>(true);
  int otherInits = 0;
  // The new callback replaces the old one and runs for the three new copies only.
  pool.Load(kPath, 3, [&](PoolItem* i) {
    ++otherInits;
    Init(i);
  });
  EXPECT_EQ(otherInits, 3);
  EXPECT_EQ(pool.Count(), 3u);
  // The 2 earlier copies and the 3 new ones are all in the scene. The pool has merely dropped the
  // first two, so a second load does not free them.
  EXPECT_EQ(ItemsInScene(), 5u);  // the first copies stay, deactivated
  for (PoolItem* i : first) {
    EXPECT_FALSE(pool.Contains(i));
    EXPECT_FALSE(i->gameObject()->activeSelf());
  }
}

TEST_F(ObjectPoolTest, ParentAddClearAndDispose) {
  GameObject* holder = GameObject::Create("Holder");
  SceneObjectPool<PoolItem> pool;
  // The parent is set before loading so that the loaded copy, and the two that Add makes, end up
  // under the holder.
  pool.SetParent(holder->transform());
  pool.Load(kPath, 1, Init);
  pool.Add(2);
  EXPECT_EQ(pool.Count(), 3u);
  EXPECT_EQ(holder->transform()->childCount(), 3);

  // This item is on loan while the pool is cleared, so it can be returned later to a pool that has
  // been loaded again and then disposed.
  PoolItem* out = pool.Request();
  pool.Clear();
  EXPECT_EQ(pool.Count(), 0u);
  EXPECT_EQ(pool.Request(), nullptr);  // the template is forgotten too

  pool.Load(kPath, 1, Init);
  pool.Return(out);
  pool.Dispose();
  pool.removeObjectUpdate();  // a disposed pool drops what comes back
  EXPECT_EQ(pool.Count(), 0u);
  // The dropped item is not marked as pooled, so its flag still agrees with where it really is.
  EXPECT_FALSE(out->isInPool());
  EXPECT_EQ(pool.Request(), nullptr);
}

TEST_F(ObjectPoolTest, AnIdleCopyDestroyedBehindThePoolIsSkipped) {
  SceneObjectPool<PoolItem> pool;
  pool.Load(kPath, 2, Init);
  PoolItem* top = pool.Request();
  pool.Return(top);
  pool.removeObjectUpdate();
  // The destroyed copy is the one on top of the stack, the first that Request meets. The pool
  // passes over it with a warning and hands out the other, which leaves 0 idle.
  engine::Object::DestroyImmediate(top->gameObject());
  LogCapture cap;
  PoolItem* next = pool.Request();
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(cap.Contains(LogLevel::Warning, "destroyed outside its pool"));
  EXPECT_EQ(pool.Count(), 0u);
}

// Items here are not scene objects, so Load takes a count and no template path. The third request
// finds the pool empty, makes an item and runs the callback, hence 3 inits for a load of 2.
TEST_F(ObjectPoolTest, PlainPoolsFollowTheSameProtocol) {
  ObjectPool<PlainItem> pool;
  int inits = 0;
  pool.Load(2, [&](PlainItem*) { ++inits; });
  EXPECT_EQ(pool.Count(), 2);
  PlainItem* a = pool.Request();
  PlainItem* b = pool.Request();
  PlainItem* c = pool.Request();  // made on demand
  EXPECT_EQ(inits, 3);
  EXPECT_EQ(std::set<PlainItem*>({a, b, c}).size(), 3u);
  pool.Return(a);
  pool.Return(c);
  pool.Return(c);
  // Capturing starts after the returns, so the warning can only come from the drain.
  LogCapture cap;
  pool.removeObjectUpdate();
  EXPECT_TRUE(cap.Contains("!!!!!!!  Try SameObject Return Pool"));
  EXPECT_EQ(pool.Count(), 2);
  EXPECT_EQ(pool.Request(), c);
  pool.Return(c);
  pool.Dispose();
  pool.removeObjectUpdate();
  EXPECT_EQ(pool.Count(), 0);
}

// Release takes effect at once here. The repeated release logs an error and skips the release
// callback, so the count stays at 1 and the object is handed out only once.
TEST_F(ObjectPoolTest, ReleasingTheItemOnTopTwiceDoesNotHandItOutTwice) {
  int gets = 0;
  int releases = 0;
  SObjectPool<std::vector<int>> pool([&](std::vector<int>*) { ++gets; }, [&](std::vector<int>*) { ++releases; });
  std::vector<int>* a = pool.Get();
  std::vector<int>* b = pool.Get();
  EXPECT_EQ(pool.countAll(), 2);
  EXPECT_EQ(pool.countActive(), 2);
  pool.Release(a);
  LogCapture cap;
  pool.Release(a);
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "Internal error. Trying to destroy object that is already released to pool."));
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(pool.countInactive(), 1);
  EXPECT_EQ(pool.Get(), a);
  std::vector<int>* c = pool.Get();
  EXPECT_NE(c, a);
  EXPECT_NE(c, b);
  // Four gets were served by three objects, because a was used twice.
  EXPECT_EQ(gets, 4);
  EXPECT_EQ(pool.countAll(), 3);
  EXPECT_EQ(pool.countActive(), 3);
}

TEST_F(ObjectPoolTest, ListPoolListsComeBackEmpty) {
  std::vector<int>* list = SListPool<int>::Get();
  list->assign({1, 2, 3});
  SListPool<int>::Release(list);
  // The list is emptied on release, not on the next Get, so a released list must no longer be read
  // for its old contents.
  EXPECT_TRUE(list->empty());
  EXPECT_EQ(SListPool<int>::Get(), list);
  EXPECT_NE(SListPool<int>::Get(), list);
}

// ---- the battle's pools ----

class PoolManagerTest : public ObjectPoolTest {
 protected:
  void SetUp() override {
    ObjectPoolTest::SetUp();
    // The base SetUp clears all templates, so these have to be registered after it.
    RegisterBattleEffectTemplates();
    engine::Templates::Register(BlockSystem::BlockController::kTemplatePath, [](engine::Transform* parent) {
      GameObject* go = GameObject::Create("Block", parent);
      go->AddComponent<BlockSystem::BlockController>();
      return go;
    });
  }
  ObjectPoolManager* MakeManager() {
    GameObject* go = GameObject::Create("ObjectPoolManager");
    // The scale of 2 is there to be noticed: an effect parented while keeping its world size would
    // get a local scale of 0.5 instead of 1.
    go->transform()->SetLocalScale({2, 2, 2});
    ObjectPoolManager* m = go->AddComponent<ObjectPoolManager>();
    Frames(1);  // Start loads the pools
    return m;
  }
};

TEST_F(PoolManagerTest, StartFillsEveryPoolAndParksTheEffectsUnderTheManager) {
  ObjectPoolManager* m = MakeManager();
  EXPECT_EQ(ObjectPoolManager::instance(), m);
  EXPECT_EQ(m->blockObjectPool.Count(), 10u);
  EXPECT_EQ(m->blockFragPool.Count(), 10u);
  EXPECT_EQ(m->burnTilePool.Count(), 6u);
  EXPECT_EQ(m->frozenTilePool.Count(), 4u);
  size_t effects = 0;
  // Walking the enum's name table means that a new effect type without a pool fails here. The
  // total of 98 below must be updated when a copy count changes.
  for (const auto& [name, type] : EnumTraits<EffectType>::names) {
    SCOPED_TRACE(std::string(name));
    ASSERT_NE(m->EffectPool(type), nullptr);
    EXPECT_EQ(m->EffectPool(type)->Count(), static_cast<size_t>(ObjectPoolManager::EffectCopies(type)));
    effects += m->EffectPool(type)->Count();
  }
  EXPECT_EQ(effects, 98u);
  EXPECT_EQ(m->poisonExpEffectPool.Count(), 9u);
  EXPECT_STREQ(ObjectPoolManager::EffectTemplatePath(EffectType::Silver), "Effect/Effect_SilverExp");

  BlockSystem::BlockController* block = m->GetBlock();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->transform()->parent(), nullptr);  // block views stay at the scene root
  EXPECT_FALSE(block->gameObject()->activeSelf());
  Effect_Obj* e = m->poisonExpEffectPool.Request();
  EXPECT_EQ(e->transform()->parent(), m->transform());
  EXPECT_FLOAT_EQ(e->transform()->localScale().x, 1.0f);
  EXPECT_EQ(e->type, EffectType::PoisonExp);
}

TEST_F(PoolManagerTest, AnEffectShowsLivesAndReturnsToItsPoolAtTheNextFrame) {
  ObjectPoolManager* m = MakeManager();
  Effect_Obj* e = m->ShowEffect(EffectType::Swing, {1, 2, 3});
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->gameObject()->activeSelf());
  EXPECT_FALSE(e->bReturn);
  // Swing effects are raised by 0.15 above the requested position, from 2 to 2.15, and tilted by
  // 30 degrees. Heal, checked at the end, gets neither.
  EXPECT_NEAR(e->transform()->position().y, 2.15f, 1e-5f);
  EXPECT_NEAR(e->transform()->position().z, 3.0f, 1e-5f);
  EXPECT_NEAR(e->transform()->localEulerAngles().z, 30.0f, 1e-3f);
  EXPECT_EQ(m->swingEffectPool.Count(), 3u);

  // The step is longer than the effect's life by enough time for it to expire and for a following
  // frame to drain the queue, so the count is back from 3 to 4.
  engine::Engine::StepSeconds(1.1);  // its life is 1 s
  EXPECT_TRUE(e->bReturn);
  EXPECT_FALSE(e->gameObject()->activeSelf());
  EXPECT_EQ(m->swingEffectPool.Count(), 4u);
  EXPECT_EQ(m->ShowEffect(EffectType::Swing, {}), e);  // last in, first out

  Effect_Obj* heal = m->ShowEffect(EffectType::Heal, {5, 5, 5});
  EXPECT_NEAR(heal->transform()->position().y, 5.0f, 1e-5f);
  EXPECT_NEAR(heal->transform()->localEulerAngles().z, 0.0f, 1e-3f);
}

TEST_F(PoolManagerTest, HealStunAndHeartEffectsPlayTheirSounds) {
  namespace AL = Quillmarsh::Ovenrow::Libraries::AssetLoader;
  engine::PlayerPrefs::Close();
  engine::AudioLog::Clear();
  engine::Resources::SetRoot(std::string(BLOCKHOLD_SOURCE_DIR) + "/content");
  // The loader and asset state is static, so it is reset before the sounds are set up and again at
  // the end for the tests that follow.
  AL::GameInitializer::ResetForTests();
  Assets::Reset();
  GameObject::Create("init")->AddComponent<AL::GameInitializer>();
  SoundManager::InitializeOnStartup();
  ObjectPoolManager* m = MakeManager();
  const struct {
    EffectType type;
    const char* clip;
  } cases[] = {{EffectType::Heal, "sfx_buff_heal"}, {EffectType::StunImpact, "sfx_stunned"}, {EffectType::Heart, "sfx_enchant"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clip);
    ASSERT_NE(m->ShowEffect(c.type, {}), nullptr);
    EXPECT_EQ(engine::AudioLog::CountOf(c.clip), 1);
  }
  // Comparing the whole log size shows that Magic plays no sound whatever, not just none of the
  // three listed clips.
  const size_t played = engine::AudioLog::entries().size();
  m->ShowEffect(EffectType::Magic, {});
  EXPECT_EQ(engine::AudioLog::entries().size(), played);
  Assets::Reset();
  AL::GameInitializer::ResetForTests();
}

TEST_F(PoolManagerTest, AnEffectDisabledAndEnabledAgainGoesBackToItsPool) {
  ObjectPoolManager* m = MakeManager();
  Effect_Obj* e = m->ShowEffect(EffectType::Bite, {});
  e->gameObject()->SetActive(false);
  // Being enabled a second time without a new ShowEffect counts as finished. The effect marks
  // itself returned at once, but the pool has it back only after the next frame.
  e->gameObject()->SetActive(true);
  EXPECT_TRUE(e->bReturn);
  Frames(1);
  EXPECT_EQ(m->biteEffectPool.Count(), 3u);
  EXPECT_TRUE(m->biteEffectPool.Contains(e));
}

TEST_F(PoolManagerTest, AnEffectTypeOutsideTheTableHasNoPool) {
  ObjectPoolManager* m = MakeManager();
  LogCapture cap;
  // 25 lies past the known effect types. The caller gets a null pointer and an error is logged, so
  // callers with unchecked types must test the result.
  EXPECT_EQ(m->ShowEffect(static_cast<EffectType>(25), {}), nullptr);
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "no pool for effect type 25"));
  Effect_Obj* e = m->ShowEffect(EffectType::Magic, {});
  GameObject* elsewhere = GameObject::Create("Elsewhere");
  e->transform()->SetParent(elsewhere->transform());
  // With an invalid type the effect is still moved back under the manager, but no pool takes it.
  // It therefore stays out of the magic pool even after a frame.
  m->ReturnEffect(static_cast<EffectType>(-1), e);
  EXPECT_EQ(e->transform()->parent(), m->transform());
  Frames(1);
  EXPECT_FALSE(m->magicEffectPool.Contains(e));
}

TEST_F(PoolManagerTest, ReturnedTilesAndShattersAreDeactivatedAndReused) {
  ObjectPoolManager* m = MakeManager();
  m->ShowBlockFrag({1, 1, 1}, nullptr, 3, nullptr);
  EXPECT_EQ(m->blockFragPool.Count(), 9u);
  BurnTile* burn = m->ShowBurnTile();
  ASSERT_NE(burn, nullptr);
  // The tile is shown first so that the deactivation by ReturnBurnTile can be seen. It is hidden
  // at once, while the idle count goes from 5 to 6 only in the next frame.
  burn->gameObject()->SetActive(true);
  m->ReturnBurnTile(burn);
  EXPECT_FALSE(burn->gameObject()->activeSelf());
  EXPECT_EQ(m->burnTilePool.Count(), 5u);
  Frames(1);
  EXPECT_EQ(m->burnTilePool.Count(), 6u);
  EXPECT_EQ(m->ShowBurnTile(), burn);

  LogCapture cap;
  m->ShowFrozenTile({0, 0, 0});  // no board in this scene
  EXPECT_TRUE(cap.Contains(LogLevel::Warning, "ShowFrozenTile: no board tile"));
  // The count is still 4, so a missing board does not use up a tile.
  EXPECT_EQ(m->frozenTilePool.Count(), 4u);
}

TEST_F(PoolManagerTest, MissingTemplatesLeaveTheirPoolsUnloaded) {
  // Templates are removed before the manager exists because its Start loads the pools. The two
  // affected pools then hand out null, while the others, such as Bite, keep working.
  engine::Templates::Unregister(BlockSystem::BlockController::kTemplatePath);
  engine::Templates::Unregister("Effect/Effect_Heart");
  LogCapture cap;
  ObjectPoolManager* m = MakeManager();
  EXPECT_TRUE(cap.Contains(LogLevel::Warning, "경로 'Block/BlockBase'에 리소스가 있는지"));
  EXPECT_TRUE(cap.Contains(LogLevel::Warning, "컴포넌트 타입 'Effect_Obj'"));
  EXPECT_EQ(m->GetBlock(), nullptr);
  EXPECT_EQ(m->ShowEffect(EffectType::Heart, {}), nullptr);
  EXPECT_TRUE(cap.Contains(LogLevel::Warning, "You must call Load() first."));
  EXPECT_NE(m->ShowEffect(EffectType::Bite, {}), nullptr);
}

}  // namespace
