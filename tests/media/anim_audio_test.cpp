/*
 * Checks animation, audio, particles and templates by stepping the engine's clock by hand and
 * reading back what each component reports. The animator tests share a fixture with one
 * three-state controller and a list that collects the events it fires. The audio tests read a
 * static play log that is cleared before each of them, because they count its entries exactly.
 * Frames last a sixtieth of a second, so 15 frames make 0.25 s, and the expected times follow from
 * that. Refused input is checked by its captured log message or by a null or false result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/particle.h"
#include "engine/anim/sprite_renderer.h"
#include "engine/audio/audio.h"
#include "engine/template.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

// Each test gets a fresh animator with an idle state, a one-shot clip with two events and a
// looping clip with one. The tests rely on the clip lengths, 0.5 s for the whip and 1 s for the
// boost, when they turn frame counts into normalized time.
class AnimatorTest : public EngineTest {
 protected:
  Animator* anim = nullptr;
  // Function names in the order their events fired; tests clear it between phases.
  std::vector<std::string> fired;
  void SetUp() override {
    EngineTest::SetUp();
    auto ctl = std::make_shared<AnimatorController>("Trader");
    // No default is named, and the tests expect this state, the first one added, to be current
    // before any Play and after a re-enable.
    ctl->AddState("Trader_Default", 1.0f, true);
    AnimatorState whip;
    whip.name = "Trader_Whip";
    // "Done" sits exactly on the clip's end, the spot where an event is easily skipped when a step
    // runs past it.
    whip.clip = {"Trader_Whip", 0.5f, false, {{0.25f, "Crack", "", 0, 0}, {0.5f, "Done", "", 0, 0}}};
    ctl->AddState(whip);
    AnimatorState step;
    step.name = "Trader_Boost";
    // An event at time 0 of a looping clip has to fire at the start of each loop, including the
    // first.
    step.clip = {"Trader_Boost", 1.0f, true, {{0.0f, "Step", "", 0, 0}}};
    ctl->AddState(step);
    GameObject* go = GameObject::Create("trader");
    anim = go->AddComponent<Animator>();
    anim->SetController(ctl);
    // The handlers are registered under this fixture as owner, which lets a single
    // RemoveEventHandlers(this) drop all three.
    for (const char* n : {"Crack", "Done", "Step"})
      anim->AddEventHandler(n, this, [this](const AnimationEvent& e) { fired.push_back(e.functionName); });
  }
};

TEST_F(AnimatorTest, NormalizedTimeGrowsPastOneAndPlayRestartsOnlyWhenAsked) {
  int32_t whip = Animator::StringToHash("Trader_Whip");
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Trader_Default"));
  anim->Play(whip, 0, 0);
  Engine::StepFrames(15);  // 0.25 s of a 0.5 s clip
  AnimatorStateInfo info = anim->GetCurrentAnimatorStateInfo(0);
  EXPECT_EQ(info.shortNameHash, whip);
  // A state also answers to its name with the layer in front.
  EXPECT_TRUE(info.IsName("Base Layer.Trader_Whip"));
  EXPECT_FLOAT_EQ(info.length, 0.5f);
  EXPECT_NEAR(info.normalizedTime, 0.5f, 1e-4f);
  anim->Play(whip);  // default time: a state already playing keeps going
  EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-4f);
  // Half a second more is one full clip length, so 0.5 becomes 1.5. The time is not held at 1
  // although this clip does not loop.
  Engine::StepFrames(30);
  EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.5f, 1e-3f);
  // An explicit time of 0 restarts a state that is already playing, unlike the call without a time
  // above.
  anim->Play(whip, 0, 0);
  EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);

  // Unscaled update mode keeps playing at time scale 0.
  Time::SetTimeScale(0);
  Engine::StepFrames(15);
  EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
  anim->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
  Engine::StepFrames(15);
  EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-4f);

  LogCapture log;
  // An unknown state is reported and otherwise ignored; the current state stays as it was.
  anim->Play(Animator::StringToHash("Nope"));
  EXPECT_TRUE(log.Contains("Animator state not found"));
  EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).shortNameHash, whip);
}

TEST_F(AnimatorTest, EventsFireOncePerPassAndOncePerLoop) {
  anim->Play(Animator::StringToHash("Trader_Whip"), 0, 0);
  Engine::StepFrames(60);  // well past the clip's end
  // One second is twice the clip's length, yet each event is there once, because a clip that does
  // not loop has only one pass.
  EXPECT_EQ(fired, (std::vector<std::string>{"Crack", "Done"}));

  fired.clear();
  anim->Play(Animator::StringToHash("Trader_Boost"), 0, 0);
  Engine::StepFrames(150);  // 2.5 plays: the step at time 0 of plays 0, 1 and 2
  EXPECT_EQ(fired, (std::vector<std::string>{"Step", "Step", "Step"}));

  fired.clear();
  anim->RemoveEventHandlers(this);
  LogCapture log;
  // These 60 frames carry the clip from 2.5 to 3.5 plays, so the step at play 3 comes due with
  // nobody to receive it and is logged instead.
  Engine::StepFrames(60);
  EXPECT_TRUE(fired.empty());
  EXPECT_TRUE(log.Contains("Animation event has no receiver: Step"));
}

TEST_F(AnimatorTest, ParametersAndReenableRewind) {
  anim->SetBool("Open", true);
  anim->SetInteger("Tier", 3);
  anim->SetFloat("Speed", 0.5f);
  anim->SetTrigger("Hit");
  EXPECT_TRUE(anim->GetBool("Open"));
  EXPECT_EQ(anim->GetInteger("Tier"), 3);
  EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 0.5f);
  EXPECT_TRUE(anim->IsTriggerSet(Animator::StringToHash("Hit")));
  anim->ResetTrigger("Hit");
  EXPECT_FALSE(anim->IsTriggerSet(Animator::StringToHash("Hit")));
  // Reading a parameter that was never set gives false.
  EXPECT_FALSE(anim->GetBool("Missing"));

  // Starting halfway through a state other than the default makes both parts of the rewind
  // visible: the state and its time.
  anim->Play("Trader_Whip", 0, 0.5f);
  anim->gameObject()->SetActive(false);
  anim->gameObject()->SetActive(true);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Trader_Default"));
  EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
}

TEST_F(AnimatorTest, CrossFadeSwitchesAtOnceAndReportsItsTransition) {
  int32_t boost = Animator::StringToHash("Trader_Boost");
  // The fade length is a fraction of the clip, so it lasts 0.25 s, or 15 frames. The 16 stepped
  // below leave one to spare for rounding. The target counts as the current state from the first
  // moment, not from the end of the fade.
  anim->CrossFade(boost, 0.25f, 0);  // a quarter of the 1 s clip
  EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).shortNameHash, boost);
  EXPECT_TRUE(anim->IsInTransition(0));
  Engine::StepFrames(16);
  EXPECT_FALSE(anim->IsInTransition(0));
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).loop);
  EXPECT_TRUE(anim->HasState(0, boost));
  EXPECT_FALSE(anim->HasState(0, Animator::StringToHash("Nope")));
  EXPECT_EQ(anim->playLog().back(), boost);
}

// All three expected hashes are above the int32_t maximum, so they come out negative after the
// cast. The sign of a hash therefore cannot serve as a "not found" mark.
TEST(AnimatorHashTest, StringToHashIsFnv1a32) {
  EXPECT_EQ(Animator::StringToHash(""), static_cast<int32_t>(2166136261u));
  EXPECT_EQ(Animator::StringToHash("a"), static_cast<int32_t>(0xe40c292cu));
  EXPECT_EQ(Animator::StringToHash("foobar"), static_cast<int32_t>(0xbf9cf968u));
}

TEST(AnimatorManifestTest, ReadsControllersAndRefusesMalformedText) {
  AnimatorControllers::Clear();
  LogCapture log;
  // A number where a state's name should be fails the load: the count is 0, and the controller is
  // not registered in part, as the null Get below shows.
  EXPECT_EQ(AnimatorControllers::LoadManifest("{\"controllers\": [{\"name\": \"X\", \"states\": [{\"name\": 5}]}]}"), 0);
  EXPECT_TRUE(log.Contains("Animation manifest unreadable"));
  EXPECT_EQ(AnimatorControllers::Get("X"), nullptr);
  // The default named here is the second state, so a loader that simply took the first one would
  // fail below.
  const char* ok = R"({"controllers": [{"name": "BlockInfo", "default": "BlockInfo_Disappear", "states": [
      {"name": "BlockInfo_Appear", "length": 0.4},
      {"name": "BlockInfo_Disappear", "length": 0.2, "events": [{"time": 0.1, "function": "PlaySfx", "string": "sfx_touch"}]}]}]})";
  EXPECT_EQ(AnimatorControllers::LoadManifest(ok), 1);
  auto c = AnimatorControllers::Get("BlockInfo");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->defaultState()->name, "BlockInfo_Disappear");
  EXPECT_EQ(c->FindState(Animator::StringToHash("BlockInfo_Disappear"))->clip.events.at(0).stringParameter, "sfx_touch");
}

// Plays from an earlier test would upset the exact counts and the lookups by index, so the log is
// emptied before each test.
class AudioTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    AudioLog::Clear();
  }
};

TEST_F(AudioTest, OneShotsAreRecordedWithVolumeGroupAndRealDuration) {
  auto mixer = AudioMixer::Create("Master");
  auto sfx = mixer->AddGroup("SFX");
  GameObject* go = GameObject::Create("src");
  AudioSource* src = go->AddComponent<AudioSource>();
  src->SetVolume(0.5f);
  src->SetOutputAudioMixerGroup(sfx);
  auto clip = AudioClip::Create("sfx_touch", 0.5f);
  Time::SetTimeScale(0);  // audio runs on real time
  // The logged volume is the source's times the shot's: 0.5 * 0.8 = 0.4. The second shot overlaps
  // this one instead of replacing it.
  src->PlayOneShot(clip, 0.8f);
  src->PlayOneShot(clip, 1.0f);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_EQ(src->oneShotCount(), 2u);
  Engine::StepSeconds(0.25);
  EXPECT_TRUE(src->isPlaying());
  // 0.75 s have now passed, but the record's played time stops at the clip's own 0.5 s.
  Engine::StepSeconds(0.5);
  EXPECT_FALSE(src->isPlaying());
  ASSERT_EQ(AudioLog::CountOf("sfx_touch"), 2);
  const AudioPlayRecord& first = AudioLog::entries()[0];
  EXPECT_TRUE(first.oneShot);
  EXPECT_FLOAT_EQ(first.volume, 0.4f);
  EXPECT_EQ(first.group, "SFX");
  EXPECT_TRUE(first.ended);
  EXPECT_NEAR(first.played, 0.5, 1e-6);
  // A null clip is ignored and leaves no record.
  src->PlayOneShot(nullptr);
  EXPECT_EQ(AudioLog::entries().size(), 2u);
}

TEST_F(AudioTest, LoopingClipKeepsPlayingUntilStoppedAndMixerParametersMustBeExposed) {
  GameObject* go = GameObject::Create("bgm");
  AudioSource* src = go->AddComponent<AudioSource>();
  src->SetClip(AudioClip::Create("bgm_town", 1.0f));
  src->SetLoop(true);
  src->Play();
  // Two and a half passes of a 1 s clip: time() wraps to 0.5, while the log's played time keeps
  // adding up to 2.5.
  Engine::StepSeconds(2.5);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_NEAR(src->time(), 0.5f, 1e-3f);
  src->Stop();
  EXPECT_FALSE(src->isPlaying());
  const AudioPlayRecord* r = AudioLog::Last("bgm_town");
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->loop);
  EXPECT_TRUE(r->ended);
  EXPECT_NEAR(r->played, 2.5, 1e-3);

  auto mixer = AudioMixer::Create("Master");
  float v = 1;
  // Until a parameter is exposed, both setting and reading it are refused.
  EXPECT_FALSE(mixer->SetFloat("SFXVolume", -2));
  EXPECT_FALSE(mixer->GetFloat("SFXVolume", v));
  mixer->ExposeParameter("SFXVolume");
  EXPECT_TRUE(mixer->SetFloat("SFXVolume", -4));
  EXPECT_TRUE(mixer->GetFloat("SFXVolume", v));
  EXPECT_FLOAT_EQ(v, -4);
  EXPECT_TRUE(mixer->ClearFloat("SFXVolume"));
  // v still holds -4 from the read above, so the 0 expected next shows that this call wrote the
  // value and that clearing took effect.
  mixer->GetFloat("SFXVolume", v);
  EXPECT_FLOAT_EQ(v, 0);
}

// A long session plays many thousands of sounds: the log keeps the latest, and a source still
// sounding a play that was dropped from it goes on without it.
TEST_F(AudioTest, TheLogKeepsTheLatestPlaysOnly) {
  GameObject* go = GameObject::Create("bgm");
  AudioSource* bgm = go->AddComponent<AudioSource>();
  bgm->SetClip(AudioClip::Create("bgm_town", 1.0f));
  bgm->SetLoop(true);
  bgm->Play();
  AudioSource* sfx = GameObject::Create("sfx")->AddComponent<AudioSource>();
  auto touch = AudioClip::Create("sfx_touch", 0.01f);
  const size_t cap = AudioLog::capacity();
  // No time passes between these shots, so they all sound at once while older records are being
  // dropped.
  for (size_t i = 0; i < cap * 3; ++i) sfx->PlayOneShot(touch);
  EXPECT_LE(AudioLog::entries().size(), cap);
  // The lower bound leaves the log free to drop old plays in blocks, as long as at least half its
  // capacity is kept.
  EXPECT_GE(AudioLog::entries().size(), cap / 2);
  EXPECT_EQ(AudioLog::CountOf("bgm_town"), 0) << "the oldest play is dropped first";
  Engine::StepSeconds(0.5);
  bgm->Stop();  // its play is gone from the log: nothing to mark
  EXPECT_FALSE(bgm->isPlaying());
  // Dropping records must not mix up which play a source marks as ended; a slip would leave an
  // entry open or with a wrong length.
  for (const AudioPlayRecord& r : AudioLog::entries()) {
    EXPECT_TRUE(r.ended) << "every kept play still has its end marked";
    EXPECT_NEAR(r.played, 0.01, 1e-6);
  }
  bgm->Play();
  EXPECT_EQ(AudioLog::Last()->clip, "bgm_town");
}

TEST_F(AudioTest, DisablingASourceStopsIt) {
  GameObject* go = GameObject::Create("src");
  AudioSource* src = go->AddComponent<AudioSource>();
  src->SetClip(AudioClip::Create("sfx_blizzard_loop", 2.0f));
  src->Play();
  src->PlayOneShot(AudioClip::Create("sfx_touch", 1.0f));
  // Deactivating the object ends both the main clip and the one-shot well before their lengths are
  // up, and their records are closed as well.
  go->SetActive(false);
  EXPECT_FALSE(src->isPlaying());
  for (auto& r : AudioLog::entries()) EXPECT_TRUE(r.ended) << r.clip;
}

TEST_F(EngineTest, ParticleOneShotStopsByItselfAndLoopsDoNot) {
  GameObject* go = GameObject::Create("fx");
  auto* p = go->AddComponent<ParticleSystem>();  // plays on enable
  p->duration = 0.5f;
  EXPECT_TRUE(p->isPlaying());
  EXPECT_EQ(p->playCount(), 1);
  // 31 frames are about 0.517 s, just past the duration, which was set after play had begun and
  // still applies.
  Frames(31);
  EXPECT_FALSE(p->isPlaying());
  p->loop = true;
  p->Play();
  Frames(120);
  EXPECT_TRUE(p->isPlaying());
  p->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_TRUE(p->isStopped());
  // Only the explicit clearing stop counts; running out by itself and being played again did not
  // clear.
  EXPECT_EQ(p->clearCount(), 1);
}

TEST_F(EngineTest, TemplatesGiveAFreshCopyEachTime) {
  int built = 0;
  Templates::Register("UI/HUD_Tile", [&](Transform* parent) {
    ++built;
    GameObject* go = GameObject::Create("HUD_Tile", parent);
    go->AddComponent<SpriteRenderer>();
    return go;
  });
  GameObject* root = GameObject::Create("canvas");
  GameObject* a = Templates::Instantiate("UI/HUD_Tile", root->transform());
  // A path with a backslash finds the same template. Looking it up does not build anything: the
  // builder has run twice after two instantiations.
  GameObject* b = Templates::Instantiate(Templates::Get("UI\\HUD_Tile"), root->transform());
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(built, 2);
  EXPECT_EQ(root->transform()->childCount(), 2);
  // Each renderer has a material of its own, so a property set on one copy must not appear on the
  // other.
  a->GetComponent<SpriteRenderer>()->material()->SetFloat("_Gray", 1);
  EXPECT_FALSE(b->GetComponent<SpriteRenderer>()->material()->HasProperty("_Gray"));
  LogCapture log;
  EXPECT_EQ(Templates::Instantiate("UI/Missing"), nullptr);
  EXPECT_TRUE(log.Contains("Template not found: UI/Missing"));
}

}  // namespace
