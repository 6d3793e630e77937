#include <gtest/gtest.h>

#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/camera.h"
#include "engine/engine.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

std::vector<std::string>* gEvents = nullptr;

struct Probe : Behaviour {
  std::string tag = "p";
  void Awake() override { gEvents->push_back(tag + ":Awake"); }
  void OnEnable() override { gEvents->push_back(tag + ":OnEnable"); }
  void Start() override { gEvents->push_back(tag + ":Start"); }
  void Update() override { ++updates; }
  void OnDisable() override { gEvents->push_back(tag + ":OnDisable"); }
  void OnDestroy() override { gEvents->push_back(tag + ":OnDestroy"); }
  void OnApplicationQuit() override { gEvents->push_back(tag + ":Quit"); }
  void OnApplicationPause(bool p) override { gEvents->push_back(tag + (p ? ":Pause" : ":Resume")); }
  int updates = 0;
};

class ObjectTest : public EngineTest {
 protected:
  std::vector<std::string> events;
  void SetUp() override {
    EngineTest::SetUp();
    gEvents = &events;
  }
};

TEST_F(ObjectTest, LifecycleOrder) {
  GameObject* go = GameObject::Create("a");
  Probe* p = go->AddComponent<Probe>();
  EXPECT_EQ(events, (std::vector<std::string>{"p:Awake", "p:OnEnable"}));
  Frames(2);
  EXPECT_EQ(events.back(), "p:Start");
  EXPECT_EQ(p->updates, 2);
  go->SetActive(false);
  Frames(1);
  EXPECT_EQ(p->updates, 2);
  go->SetActive(true);
  Frames(1);
  EXPECT_EQ(p->updates, 3);
  Engine::SetApplicationPaused(true);
  Object::Destroy(go);
  Frames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"p:Awake", "p:OnEnable", "p:Start", "p:OnDisable", "p:OnEnable",
                                              "p:Pause", "p:OnDisable", "p:OnDestroy"}));
}

TEST_F(ObjectTest, InactiveObjectWakesOnFirstActivation) {
  GameObject* parent = GameObject::Create("parent");
  parent->SetActive(false);
  GameObject* child = GameObject::Create("child", parent->transform());
  child->AddComponent<Probe>();
  EXPECT_TRUE(events.empty());
  parent->SetActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"p:Awake", "p:OnEnable"}));
}

TEST_F(ObjectTest, WeakRefReadsNullAfterDestroy) {
  GameObject* go = GameObject::Create("a");
  Probe* p = go->AddComponent<Probe>();
  Ref<Probe> ref(p);
  Ref<GameObject> goRef(go);
  Object::Destroy(go);
  EXPECT_TRUE(ref);  // still alive until the end of the frame
  Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(goRef.Get(), nullptr);
  EXPECT_TRUE(ref == nullptr);

  GameObject* b = GameObject::Create("b");
  GameObject* c = GameObject::Create("c", b->transform());
  Ref<GameObject> cRef(c);
  Object::DestroyImmediate(b);
  EXPECT_FALSE(cRef);  // children go with their parent
}

TEST_F(ObjectTest, ComponentDestroyKeepsObject) {
  GameObject* go = GameObject::Create("a");
  Probe* p = go->AddComponent<Probe>();
  Ref<Probe> ref(p);
  Object::Destroy(p);
  EXPECT_EQ(go->GetComponent<Probe>(), nullptr);  // pending destroy is invisible to lookups
  Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_NE(go->transform(), nullptr);
}

TEST_F(ObjectTest, HierarchyAndWorldPositions) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b", a->transform());
  a->transform()->SetLocalPosition({10, 0, 0});
  a->transform()->SetLocalScale({2, 2, 1});
  b->transform()->SetLocalPosition({1, 1, 0});
  EXPECT_EQ(b->transform()->position(), Vector3(12, 2, 0));
  b->transform()->SetParent(nullptr, true);
  EXPECT_EQ(b->transform()->localPosition(), Vector3(12, 2, 0));
  b->transform()->SetParent(a->transform(), true);
  EXPECT_EQ(b->transform()->localPosition(), Vector3(1, 1, 0));
  EXPECT_EQ(a->transform()->Find("b"), b->transform());
  EXPECT_EQ(a->transform()->childCount(), 1);
  // A parent cannot become its own descendant.
  LogCapture cap;
  a->transform()->SetParent(b->transform());
  EXPECT_EQ(a->transform()->parent(), nullptr);
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "loop"));
}

TEST_F(ObjectTest, SceneLoadCompletesLaterAndKeepsPersistentObjects) {
  int built = 0;
  SceneManager::RegisterScene(0, "Init", [&](Scene&) {
    ++built;
    GameObject::Create("local")->AddComponent<Probe>()->tag = "local";
  });
  SceneManager::RegisterScene(1, "Title", [&](Scene&) { ++built; });
  SceneManager::LoadScene(0);
  EXPECT_EQ(built, 0);
  Frames(1);
  EXPECT_EQ(built, 1);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Init");

  GameObject* keep = GameObject::Create("keep");
  keep->AddComponent<Probe>()->tag = "keep";
  Object::DontDestroyOnLoad(keep);
  Ref<GameObject> keepRef(keep);
  events.clear();
  SceneManager::LoadScene("Title");
  Frames(2);
  EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), 1);
  EXPECT_TRUE(keepRef);
  EXPECT_EQ(events, (std::vector<std::string>{"local:OnDisable", "local:OnDestroy", "keep:Start"}));
}

TEST_F(ObjectTest, SceneObjectsWakeAfterBuildHook) {
  std::vector<std::string> order;
  SceneManager::RegisterScene(0, "Init", [&](Scene&) {
    GameObject::Create("x")->AddComponent<Probe>()->tag = "x";
    order.push_back("built");
  });
  SceneManager::beforeSceneWake() += [&](Scene*) { order.push_back("hook:" + std::to_string(events.size())); };
  SceneManager::LoadScene(0);
  Frames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"built", "hook:0"}));
  EXPECT_EQ(events.front(), "x:Awake");
}

TEST_F(ObjectTest, AsyncLoadWaitsForActivation) {
  SceneManager::RegisterScene(1, "Title", nullptr);
  auto op = SceneManager::LoadSceneAsync(1);
  op->SetAllowSceneActivation(false);
  Frames(5);
  EXPECT_FALSE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  op->SetAllowSceneActivation(true);
  Frames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Title");

  LogCapture cap;
  EXPECT_TRUE(SceneManager::LoadSceneAsync(42)->isDone());
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "42"));
}

TEST_F(ObjectTest, ShutdownSendsQuit) {
  GameObject::Create("a")->AddComponent<Probe>();
  Engine::Shutdown();
  EXPECT_NE(std::find(events.begin(), events.end(), "p:Quit"), events.end());
}

TEST_F(ObjectTest, FindObjectOfTypeSearchesScenes) {
  EXPECT_EQ(FindObjectOfType<Probe>(), nullptr);
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b", a->transform());
  Probe* p = b->AddComponent<Probe>();
  EXPECT_EQ(FindObjectOfType<Probe>(), p);
  a->SetActive(false);
  EXPECT_EQ(FindObjectOfType<Probe>(), nullptr);
  EXPECT_EQ(FindObjectOfType<Probe>(true), p);
}

// Logs "name:Start", "name:Update" and "name:Late" in an ordered frame phase.
struct Ordered : Behaviour {
  std::string tag;
  Ordered(std::string t, int32_t order) : tag(std::move(t)) { SetExecutionOrder(order); }
  void Start() override { gEvents->push_back(tag + ":Start"); }
  void Update() override { gEvents->push_back(tag + ":Update"); }
  void LateUpdate() override { gEvents->push_back(tag + ":Late"); }
  void Reorder(int32_t order) { SetExecutionOrder(order); }
};

TEST_F(ObjectTest, PhasesFollowExecutionOrderThenTheOrderEnabled) {
  // Enabled in this order; lower orders run first, equal orders in the order enabled.
  GameObject* go = GameObject::Create("managers");
  go->AddComponent<Ordered>("screen", 20);
  go->AddComponent<Ordered>("a", 0);
  go->AddComponent<Ordered>("board", -10);
  Ordered* b = go->AddComponent<Ordered>("b", 0);
  go->AddComponent<Ordered>("roster", -5);
  Frames(1);
  const std::vector<std::string> names = {"board", "roster", "a", "b", "screen"};
  std::vector<std::string> want;
  for (const char* phase : {":Start", ":Update", ":Late"})
    for (const auto& n : names) want.push_back(n + phase);
  EXPECT_EQ(events, want);

  // Re-enabling moves a behaviour to the end of its order, not past a lower order.
  events.clear();
  go->GetComponents<Ordered>()[1]->SetEnabled(false);  // "a"
  go->GetComponents<Ordered>()[1]->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 5),
            (std::vector<std::string>{"board:Update", "roster:Update", "b:Update", "a:Update", "screen:Update"}));

  // A new order takes effect from the next phase; a behaviour made later waits for its Start.
  events.clear();
  b->Reorder(-20);
  GameObject::Create("late")->AddComponent<Ordered>("late", -100);
  Frames(1);
  EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 6),
            (std::vector<std::string>{"late:Start", "late:Update", "b:Update", "board:Update", "roster:Update",
                                      "a:Update"}));
}

TEST_F(ObjectTest, RefsKeyMapsByInstanceIdAlsoAfterTheTargetDies) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  Ref<GameObject> ra(a), rb(b), ra2(a);
  EXPECT_NE(ra.instanceId(), 0u);
  EXPECT_EQ(ra.instanceId(), a->GetInstanceID());
  EXPECT_TRUE(ra == ra2);
  EXPECT_FALSE(ra == rb);
  EXPECT_TRUE(ra < rb);  // made first
  EXPECT_EQ(Ref<GameObject>().instanceId(), 0u);

  std::unordered_map<Ref<GameObject>, int> hp{{ra, 10}, {rb, 20}};
  std::map<Ref<GameObject>, int> ordered{{rb, 2}, {ra, 1}};
  EXPECT_EQ(hp.at(ra2), 10);
  EXPECT_EQ(ordered.begin()->second, 1);

  // A dead target keeps its key: the entry can still be found and removed.
  Object::DestroyImmediate(a);
  EXPECT_TRUE(ra.IsDestroyed());
  EXPECT_FALSE(Ref<GameObject>().IsDestroyed());
  EXPECT_TRUE(ra == nullptr);
  EXPECT_FALSE(ra == Ref<GameObject>());  // a dead target is still that target
  EXPECT_EQ(hp.erase(ra), 1u);
  EXPECT_EQ(hp.count(rb), 1u);
  std::unordered_set<Ref<Object>> base{Ref<Object>(rb)};
  EXPECT_EQ(base.count(Ref<Object>(b)), 1u);  // a converted handle keeps the id
}

#ifndef NDEBUG
TEST_F(ObjectTest, DebugBuildsLogTheUseOfADeadRef) {
  GameObject* go = GameObject::Create("a");
  Probe* p = go->AddComponent<Probe>();
  const uint64_t id = p->GetInstanceID();
  Ref<Probe> ref(p);
  Ref<Probe> empty;
  Object::DestroyImmediate(go);
  LogCapture logs;
  EXPECT_EQ(ref.operator->(), nullptr);
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "destroyed object, instance id " + std::to_string(id)));
  EXPECT_EQ(empty.operator->(), nullptr);
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "empty reference"));
  const size_t lines = logs.entries().size();
  EXPECT_FALSE(ref);  // reading liveness is not a use
  EXPECT_EQ(ref.Get(), nullptr);
  EXPECT_EQ(logs.entries().size(), lines);
}
#endif

}  // namespace

namespace {

// Frame hooks run without a copy: one removed by an earlier hook in the same run does not run, one
// added during a run waits for the next, and a hook may remove itself while it runs.
TEST_F(EngineTest, FrameHooksAddedOrRemovedWhileTheyRunKeepTheirOrder) {
  std::vector<std::string> log;
  int32_t second = 0, self = 0, added = 0;
  Engine::AddFrameHook(FramePhase::Update, [&] {
    log.push_back("first");
    if (second) Engine::RemoveFrameHook(second);
    if (!added) added = Engine::AddFrameHook(FramePhase::Update, [&] { log.push_back("added"); });
  });
  second = Engine::AddFrameHook(FramePhase::Update, [&] { log.push_back("second"); });
  self = Engine::AddFrameHook(FramePhase::Update, [&, big = std::string(64, 'x')] {
    log.push_back("self" + big.substr(0, 0));
    Engine::RemoveFrameHook(self);
  });
  Engine::StepFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "self"}));
  EXPECT_FALSE(Engine::HasFrameHook(second));
  EXPECT_FALSE(Engine::HasFrameHook(self));
  log.clear();
  Engine::StepFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "added"}));
}

struct Quiet : Behaviour {};
struct Counting : Quiet {
  void Update() override { ++updates; }
  int updates = 0;
};

// A behaviour that keeps the base's empty Update is left out of later frames; one that overrides it
// keeps getting it, also after being disabled and enabled again.
TEST_F(EngineTest, OnlyBehavioursWithAnUpdateOfTheirOwnAreUpdated) {
  GameObject* go = GameObject::Create("g");
  go->AddComponent<Quiet>();
  Counting* c = go->AddComponent<Counting>();
  Engine::StepFrames(3);
  EXPECT_EQ(c->updates, 3);
  c->SetEnabled(false);
  Engine::StepFrames(2);
  c->SetEnabled(true);
  Engine::StepFrames(2);
  EXPECT_EQ(c->updates, 5);
  EXPECT_EQ(Engine::liveBehaviourCount(), 2u);
}

// A behaviour that says its Update (or its LateUpdate) is idle is not sent it until it says
// otherwise; one woken by an earlier behaviour in the same phase still gets that frame's message,
// one woken by a later behaviour gets the next frame's, as without the flag. A behaviour disabled
// by an earlier one during the phase is not sent it, and those after it still are.
struct Sleeper : Behaviour {
  void Update() override { ++updates; }
  void LateUpdate() override { ++lates; }
  void Idle(bool idle) { SetUpdateIdle(idle); }
  void IdleLate(bool idle) { SetLateUpdateIdle(idle); }
  int updates = 0;
  int lates = 0;
};
struct Waker : Behaviour {
  void Update() override {
    if (!late) Act();
  }
  void LateUpdate() override {
    if (late) Act();
  }
  void Act() {
    if (wake) late ? wake->IdleLate(false) : wake->Idle(false);
    if (disable) disable->SetEnabled(false);
    wake = nullptr;
    disable = nullptr;
  }
  bool late = false;
  Sleeper* wake = nullptr;
  Sleeper* disable = nullptr;
};

TEST_F(EngineTest, AnIdleMessageIsSkippedUntilWokenAndTheWakingFrameKeepsTheOrder) {
  for (const bool late : {false, true}) {
    SCOPED_TRACE(late ? "LateUpdate" : "Update");
    Engine::ResetAll();
    GameObject* go = GameObject::Create("g");
    Waker* before = go->AddComponent<Waker>();
    Sleeper* s = go->AddComponent<Sleeper>();
    Waker* after = go->AddComponent<Waker>();
    Sleeper* last = go->AddComponent<Sleeper>();
    before->late = after->late = late;
    auto idle = [&](bool on) { late ? s->IdleLate(on) : s->Idle(on); };
    auto count = [&] { return late ? s->lates : s->updates; };
    auto other = [&] { return late ? s->updates : s->lates; };
    Engine::StepFrames(1);
    EXPECT_EQ(count(), 1);
    idle(true);
    Engine::StepFrames(3);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(other(), 4);  // the other message is not idle
    before->wake = s;  // runs before it: sent the message in the same frame
    Engine::StepFrames(1);
    EXPECT_EQ(count(), 2);
    idle(true);
    after->wake = s;  // runs after it: from the next frame
    Engine::StepFrames(1);
    EXPECT_EQ(count(), 2);
    Engine::StepFrames(1);
    EXPECT_EQ(count(), 3);
    // Idle survives being disabled and enabled again.
    idle(true);
    s->SetEnabled(false);
    s->SetEnabled(true);
    Engine::StepFrames(2);
    EXPECT_EQ(count(), 3);
    // Disabled by an earlier behaviour in the phase: skipped, and the one after it is not.
    idle(false);
    const int lastBefore = late ? last->lates : last->updates;
    before->disable = s;
    Engine::StepFrames(1);
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(late ? last->lates : last->updates, lastBefore + 1);
  }
}

// A behaviour that goes idle in its own Update (as a sound source does when its last sound ends)
// leaves the frame's walk at once: the behaviours after it are still updated that frame, and one
// it wakes on its way out is too, being after it.
struct SelfIdler : Behaviour {
  void Update() override {
    ++updates;
    SetUpdateIdle(true);
    if (wake) wake->Idle(false);
    wake = nullptr;
  }
  void Wake() { SetUpdateIdle(false); }
  Sleeper* wake = nullptr;
  int updates = 0;
};

TEST_F(EngineTest, GoingIdleDuringItsOwnUpdateSkipsNoOtherBehaviour) {
  GameObject* go = GameObject::Create("g");
  SelfIdler* idler = go->AddComponent<SelfIdler>();
  Sleeper* busy = go->AddComponent<Sleeper>();
  Sleeper* woken = go->AddComponent<Sleeper>();
  woken->Idle(true);
  idler->wake = woken;
  Engine::StepFrames(1);
  EXPECT_EQ(idler->updates, 1);
  EXPECT_EQ(busy->updates, 1);
  EXPECT_EQ(woken->updates, 1);
  Engine::StepFrames(2);
  EXPECT_EQ(idler->updates, 1);
  EXPECT_EQ(busy->updates, 3);
  EXPECT_EQ(woken->updates, 3);
  // Woken again from outside, it goes idle again after one Update; the others keep their frames.
  idler->Wake();
  busy->Idle(true);
  Engine::StepFrames(2);
  EXPECT_EQ(idler->updates, 2);
  EXPECT_EQ(busy->updates, 3);
  EXPECT_EQ(woken->updates, 5);
}

// The main camera comes from the cameras' own registry: the tagged one first, then the first made;
// disabled or destroyed cameras never.
TEST_F(EngineTest, TheMainCameraIsTheTaggedOneThenTheFirstEnabled) {
  for (Camera* c : std::vector<Camera*>(Camera::allCameras())) Object::DestroyImmediate(c->gameObject());
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* plain = GameObject::Create("plain")->AddComponent<Camera>();
  Camera* other = GameObject::Create("other")->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), plain);
  GameObject* tagged = GameObject::Create("main");
  tagged->SetTag("MainCamera");
  Camera* mainCam = tagged->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), mainCam);
  mainCam->SetEnabled(false);
  EXPECT_EQ(Camera::main(), plain);
  Object::Destroy(plain->gameObject());
  EXPECT_EQ(Camera::main(), other) << "a camera marked for destruction is not the main one";
  Engine::StepFrames(1);
  Object::DestroyImmediate(other->gameObject());
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(Camera::allCameras().size(), 1u);
}

}  // namespace
