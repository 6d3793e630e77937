/*
 * Plays effects, loops and music through a live SoundManager and reads the outcome from its
 * players, its counters, the mixer level and the AudioLog. Time moves only when a test steps the
 * engine, so each check is tied to the sum of the steps before it, and the steps are sized to land
 * clearly before or after an effect, delay or fade ends. The fixture builds the manager anew for
 * each test; the last two suites run without that fixture, for enum name parsing and for playback
 * with no manager present.
 */
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "game/framework/asset_loader.h"
#include "game/framework/assets.h"
#include "game/framework/sound_manager.h"
#include "support/engine_fixture.h"

namespace AL = Quillmarsh::Ovenrow::Libraries::AssetLoader;
using engine::AudioLog;
using engine::LogCapture;

namespace {

// A running manager over the shipped manifests, with the loader container installed.
class SoundTest : public EngineTest {
 protected:
  // Borrowed pointers, set again in SetUp; the tests use them but never delete them.
  SoundManager* sm = nullptr;
  engine::AudioMixer* mixer = nullptr;

  // The order matters: static asset state is reset first, then the loader is created, and only
  // then does the manager start and look for its sounds. One frame runs before the mixer is
  // fetched through the effect group.
  void SetUp() override {
    EngineTest::SetUp();
    engine::PlayerPrefs::Close();
    // The log is shared by the whole process, so without this the CountOf checks would include
    // sounds played by earlier tests.
    AudioLog::Clear();
    engine::Resources::SetRoot(std::string(BLOCKHOLD_SOURCE_DIR) + "/content");
    AL::GameInitializer::ResetForTests();
    Assets::Reset();
    engine::GameObject::Create("init")->AddComponent<AL::GameInitializer>();  // installs on wake
    SoundManager::InitializeOnStartup();
    sm = SoundManager::instance.Get();
    Frames(1);
    mixer = Assets::GetSFXMixerGroup()->audioMixer();
  }
  // The base fixture is torn down before the assets are reset, the reverse of SetUp, so the resets
  // come after anything it still does with loaded assets.
  void TearDown() override {
    EngineTest::TearDown();
    Assets::Reset();
    AL::GameInitializer::ResetForTests();
  }
  float MixerLevel() const {
    // 99 lies outside the range the tests expect, -12 to 0, so a parameter that GetFloat fails to
    // write shows up as a failed check and not as a plausible level.
    float v = 99;
    mixer->GetFloat(SoundManager::SFX_VOLUME_PARAM, v);
    return v;
  }
  // A clip of a given length under a fresh key.
  engine::AudioClipPtr Clip(const std::string& key, float length) {
    // Writing to the manager's cache lets PlaySFX find the key without a manifest entry, and lets
    // a test choose a length that suits its steps. Reusing a key would replace the cached clip.
    auto c = engine::AudioClip::Create(key, length);
    sm->cachedAudioClips[key] = c;
    return c;
  }
};

// The levels 0.75 and 0.7 are the base of the volume sums in the later tests. Player 0 is routed
// to the mixer group, while player 1 has no group and is the one the None channel plays on.
TEST_F(SoundTest, StartsFromTheVolumePreferencesAndRoutesTheEffectChannel) {
  ASSERT_NE(sm, nullptr);
  EXPECT_FLOAT_EQ(sm->SfxVolume(), 0.75f);
  EXPECT_FLOAT_EQ(sm->BgmVolume(), 0.7f);
  EXPECT_EQ(sm->sfxSources.size(), 8u);
  EXPECT_EQ(sm->loopSourceList.size(), 8u);
  EXPECT_EQ(sm->sfxSources[0]->outputAudioMixerGroup(), Assets::GetSFXMixerGroup());
  EXPECT_EQ(sm->sfxSources[1]->outputAudioMixerGroup(), nullptr);
  EXPECT_FLOAT_EQ(sm->sfxSources[3]->volume(), 0.75f);
  // The manager survives a scene load.
  engine::SceneManager::RegisterScene(0, "Init", nullptr);
  engine::SceneManager::LoadScene(0);
  Frames(2);
  EXPECT_TRUE(SoundManager::instance);
}

// The target depends on how many effects are sounding. A start uses the count before the new
// effect is added, giving 0 for the first and -2 for the second, while an end uses the count that
// remains. The mixer then moves to the target over time, which is why the level is read only after
// a step.
TEST_F(SoundTest, DuckingFollowsTheEffectsSoundingWithinItsBounds) {
  Clip("fx_long", 2.0f);
  Clip("fx_short", 0.5f);
  sm->PlaySFX("fx_long");
  EXPECT_FLOAT_EQ(sm->duckTarget(), 0.0f);  // the first effect starts at the level of none sounding
  EXPECT_EQ(sm->sfxCount, 1);
  engine::Engine::StepSeconds(0.6);
  EXPECT_NEAR(MixerLevel(), 0.0f, 1e-4f);
  sm->PlaySFX("fx_short");
  EXPECT_FLOAT_EQ(sm->duckTarget(), -2.0f);
  // The clock is now 0.4 into the second effect: the level has passed -1 on its way to -2, and the
  // 0.5 second clip is still sounding.
  engine::Engine::StepSeconds(0.4);
  EXPECT_LT(MixerLevel(), -1.0f);
  engine::Engine::StepSeconds(0.2);  // the short one ended: back to one sounding
  EXPECT_EQ(sm->sfxCount, 1);
  EXPECT_FLOAT_EQ(sm->duckTarget(), -2.0f);
  // The long effect began 1.2 seconds before this step and lasts 2, so it ends during the step and
  // the count reaches 0.
  engine::Engine::StepSeconds(1.5);
  EXPECT_EQ(sm->sfxCount, 0);
  EXPECT_FLOAT_EQ(sm->duckTarget(), 0.0f);
  engine::Engine::StepSeconds(0.6);
  EXPECT_NEAR(MixerLevel(), 0.0f, 1e-4f);

  // Eight effects are already sounding when the ninth starts. At 2 per effect that would give -16,
  // but the target stops at -12.
  for (int i = 0; i < 9; ++i) sm->PlaySFX("fx_long");
  EXPECT_FLOAT_EQ(sm->duckTarget(), -12.0f);  // floor
  engine::Engine::StepSeconds(0.6);
  EXPECT_NEAR(MixerLevel(), -12.0f, 1e-4f);
}

// Two effects are needed here, because a single one leaves the target at 0 and a frozen tween
// could not be told from a finished one. With the time scale at 0 the level stays at 0 although
// the target is lower, while the 1 second clips still run out after 0.5 + 0.6 seconds.
TEST_F(SoundTest, EffectDurationsCountRealTimeWhileTheDuckTweenWaitsForTheGameClock) {
  Clip("fx_a", 1.0f);
  sm->PlaySFX("fx_a");
  sm->PlaySFX("fx_a");
  engine::Time::SetTimeScale(0);
  engine::Engine::StepSeconds(0.5);
  EXPECT_NEAR(MixerLevel(), 0.0f, 1e-4f);  // the duck tween is frozen
  engine::Engine::StepSeconds(0.6);
  EXPECT_EQ(sm->sfxCount, 0);  // both effects ended on real time
}

// An effect on the None channel is played as a one-shot on the player without a group, so the log
// shows an empty group name and the ducking count stays at 0.
TEST_F(SoundTest, TheNoneChannelNeitherCountsNorDucks) {
  Clip("fx_jingle", 1.0f);
  sm->PlaySFX("fx_jingle", 1.0f, SoundManager::EMixer::None);
  EXPECT_EQ(sm->sfxCount, 0);
  EXPECT_EQ(sm->sfxSources[1]->oneShotCount(), 1u);
  EXPECT_EQ(AudioLog::Last("fx_jingle")->group, "");

  LogCapture log;
  // An unknown key logs an error and leaves the count alone; a count raised here would have no
  // clip whose end could lower it again.
  sm->PlaySFX("sfx_does_not_exist");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "없는 사운드 : sfx_does_not_exist"));
  EXPECT_EQ(sm->sfxCount, 0);
}

TEST_F(SoundTest, DelayedEffectsWaitOnTheGameClock) {
  Clip("fx_d", 0.2f);
  // The last argument is the delay of 0.5 seconds: nothing is logged at the call, and the sound
  // appears within the 0.55 second step. Its volume is the master level times the volume passed
  // in, 0.75 * 0.35 = 0.2625.
  sm->PlaySFX("fx_d", 0.35f, SoundManager::EMixer::SFX, 1.0f, 0.5f);
  EXPECT_EQ(AudioLog::CountOf("fx_d"), 0);
  engine::Engine::StepSeconds(0.55);
  ASSERT_EQ(AudioLog::CountOf("fx_d"), 1);
  EXPECT_FLOAT_EQ(AudioLog::Last("fx_d")->volume, 0.75f * 0.35f);
}

// The master volume is written to the one-shot players only when it changes. A loop takes the
// master level when it starts, so one already running keeps 0.75 even after the master drops to 0.
TEST_F(SoundTest, MasterEffectVolumeReachesOneShotPlayersButNotRunningLoops) {
  sm->PlayLoop("sfx_blizzard_loop", 0, false, 1.0f);
  engine::AudioSource* loop = sm->loopSourceList[0];
  EXPECT_FLOAT_EQ(loop->volume(), 0.75f);
  sm->sfxSources[2]->SetVolume(0.1f);  // marks a player: an unchanged master volume leaves it alone
  sm->SetSfxVolume(0.75f);
  EXPECT_FLOAT_EQ(sm->sfxSources[2]->volume(), 0.1f);
  sm->SetSfxVolume(0.0f);
  for (auto* s : sm->sfxSources) EXPECT_FLOAT_EQ(s->volume(), 0.0f);
  EXPECT_FLOAT_EQ(loop->volume(), 0.75f);
  sm->SetBgmVolume(0.5f);
  EXPECT_FLOAT_EQ(sm->bgmSource->volume(), 0.5f);
}

// The dictionary is keyed by the clip's pointer and holds an entry for each looping clip. Playing
// the same clip again reuses its entry and rewinds the player, while a different clip takes the
// next free player.
TEST_F(SoundTest, LoopsHoldOnePlayerPerClipUntilEnded) {
  sm->PlayLoop("sfx_blizzard_loop");
  ASSERT_EQ(sm->loopSourceIndexDic.size(), 1u);
  engine::AudioSource* p = sm->loopSourceList[0];
  EXPECT_TRUE(p->isPlaying());
  engine::Engine::StepSeconds(1.0);
  sm->PlayLoop("sfx_blizzard_loop");  // restarts on the same player
  EXPECT_EQ(sm->loopSourceIndexDic.size(), 1u);
  EXPECT_NEAR(p->time(), 0.0f, 1e-6f);
  sm->PlayLoop("sfx_touch");
  EXPECT_EQ(sm->loopSourceList[1]->clip()->name(), "sfx_touch");

  sm->EndLoop("sfx_get_gem");  // not looping: nothing
  EXPECT_EQ(sm->loopSourceIndexDic.size(), 2u);
  // A fade of 0 releases the player within the call, with no step needed: the clip is cleared,
  // playback stops and the entry is removed, which is what makes player 0 free for the next loop.
  sm->EndLoop("sfx_blizzard_loop", 0);
  EXPECT_EQ(p->clip(), nullptr);
  EXPECT_FALSE(p->isPlaying());
  EXPECT_EQ(sm->loopSourceIndexDic.count(sm->GetSoundData("sfx_blizzard_loop").get()), 0u);
  sm->PlayLoop("sfx_get_gem");  // the freed player is taken again
  EXPECT_EQ(p->clip()->name(), "sfx_get_gem");
}

TEST_F(SoundTest, LoopFadesRunOnTheGameClockAndARestartCancelsAPendingRelease) {
  // The loop rises from silence to its own volume times the master, 0.8 * 0.75 = 0.6, over one
  // second.
  sm->PlayLoop("sfx_blizzard_loop", 1.0f, false, 0.8f);
  engine::AudioSource* p = sm->loopSourceList[0];
  EXPECT_FLOAT_EQ(p->volume(), 0.0f);
  engine::Engine::StepSeconds(1.05);
  EXPECT_NEAR(p->volume(), 0.6f, 1e-4f);
  sm->EndLoop("sfx_blizzard_loop", 1.0f);
  engine::Engine::StepSeconds(0.5);
  EXPECT_GT(p->volume(), 0.0f);
  sm->PlayLoop("sfx_blizzard_loop");  // back before the fade ended
  // The cancelled fade had 0.5 seconds left, so this step goes past the moment of its release. Had
  // the release survived the restart, it would have cleared the clip of a loop that is in use
  // again.
  engine::Engine::StepSeconds(1.0);
  EXPECT_NE(p->clip(), nullptr);
  EXPECT_FLOAT_EQ(p->volume(), 0.75f);
  sm->EndLoop("sfx_blizzard_loop", 0.5f);
  engine::Engine::StepSeconds(0.6);
  EXPECT_EQ(p->clip(), nullptr);
  EXPECT_TRUE(sm->loopSourceIndexDic.empty());
}

TEST_F(SoundTest, AFadingLoopCutShortByStoppingEveryTweenStillEnds) {
  sm->PlayLoop("sfx_blizzard_loop");
  engine::AudioSource* p = sm->loopSourceList[0];
  sm->EndLoop("sfx_blizzard_loop", 1.0f);
  engine::Engine::StepSeconds(0.3);
  // No step follows, so the release has to happen inside KillAll itself. Otherwise the player
  // would stay taken, with no tween left to free it.
  engine::Tweens::KillAll();  // as a scene change does
  EXPECT_FALSE(p->isPlaying());
  EXPECT_EQ(p->clip(), nullptr);
  EXPECT_TRUE(sm->loopSourceIndexDic.empty());
}

// Music uses two players: a change hands the old clip to fadeBgmSource and leaves bgmSource for
// the new one. Each has a fade factor from 0 to 1 that is multiplied by the music volume, so a
// full factor gives 0.7. The sections run in sequence and each starts from the state the last one
// left.
TEST_F(SoundTest, MusicTransitions) {
  // Cross: the new music rises while the old one falls; both end where they belong.
  sm->PlayBGM("bgm_title", FadeType::None, 0);
  EXPECT_EQ(sm->bgmSource->clip()->name(), "bgm_title");
  engine::Engine::StepSeconds(1.0);
  sm->PlayBGM("bgm_town", FadeType::Cross, 0.5f);
  EXPECT_EQ(sm->fadeBgmSource->clip()->name(), "bgm_title");
  EXPECT_NEAR(sm->fadeBgmSource->time(), 1.0f, 0.02f);  // the outgoing music keeps its place
  EXPECT_EQ(sm->bgmSource->clip()->name(), "bgm_town");
  engine::Engine::StepSeconds(0.25);
  EXPECT_NEAR(sm->BgmSourceVolume(), 0.5f, 0.05f);
  EXPECT_NEAR(sm->FadeBgmSourceVolume(), 0.5f, 0.05f);
  engine::Engine::StepSeconds(0.4);
  EXPECT_FALSE(sm->transitionRunning());
  EXPECT_FALSE(sm->fadeBgmSource->isPlaying());
  EXPECT_FLOAT_EQ(sm->BgmSourceVolume(), 1.0f);
  EXPECT_FLOAT_EQ(sm->bgmSource->volume(), 0.7f);

  // Interrupted cross, then None: the new clip plays at the factor the interruption left.
  sm->PlayBGM("bgm_ingame", FadeType::Cross, 1.0f);
  engine::Engine::StepSeconds(0.3);
  float left = sm->BgmSourceVolume();
  EXPECT_GT(left, 0.2f);
  EXPECT_LT(left, 0.4f);
  // FadeType::None ends the running transition and silences the outgoing player but does not touch
  // the factor, which is about 0.3 after 0.3 of a 1 second cross.
  sm->PlayBGM("bgm_final_wave", FadeType::None, 0);
  EXPECT_FALSE(sm->transitionRunning());
  EXPECT_FALSE(sm->fadeBgmSource->isPlaying());
  EXPECT_FLOAT_EQ(sm->BgmSourceVolume(), left);
  EXPECT_EQ(sm->bgmSource->clip()->name(), "bgm_final_wave");

  // Default stop: the music fades out and the player ends stopped.
  sm->StopBgm(FadeType::Default, 1.0f);
  EXPECT_FALSE(sm->bgmSource->isPlaying());
  EXPECT_TRUE(sm->fadeBgmSource->isPlaying());
  engine::Engine::StepSeconds(1.1);
  EXPECT_FALSE(sm->fadeBgmSource->isPlaying());
  EXPECT_FALSE(sm->bgmSource->isPlaying());

  // OutIn: silence in the middle, then the new music at full volume.
  sm->PlayBGM("bgm_town", FadeType::None, 0);
  sm->PlayBGM("bgm_intro", FadeType::OutIn, 1.0f);
  // The length is split into two halves: at 0.45 the old music is still falling on the other
  // player, at 0.55 the new one has started, and by 1.15 the change is over.
  engine::Engine::StepSeconds(0.45);
  EXPECT_FALSE(sm->bgmSource->isPlaying());
  engine::Engine::StepSeconds(0.1);
  EXPECT_EQ(sm->bgmSource->clip()->name(), "bgm_intro");
  EXPECT_TRUE(sm->bgmSource->isPlaying());
  engine::Engine::StepSeconds(0.6);
  EXPECT_FALSE(sm->transitionRunning());
  EXPECT_FLOAT_EQ(sm->BgmSourceVolume(), 1.0f);

  LogCapture log;
  // A clip that cannot be found is reported and the current music stays in place, so a wrong key
  // does not cost the player's clip.
  sm->PlayBGM("bgm_nope", FadeType::Cross, 0.5f);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "없는클립 : bgm_nope"));
  EXPECT_EQ(sm->bgmSource->clip()->name(), "bgm_intro");
}

// Stopping by cross-fade: the old music falls while the music player rises over nothing; a default
// change fades the handed-over factor and starts the new music at full factor only at its end.
TEST_F(SoundTest, StopByCrossFadeAndTheDefaultFadeFactor) {
  sm->PlayBGM("bgm_title", FadeType::None, 0);
  sm->StopBgm(FadeType::Cross, 1.0f);
  EXPECT_EQ(sm->fadeBgmSource->clip()->name(), "bgm_title");
  EXPECT_TRUE(sm->fadeBgmSource->isPlaying());
  EXPECT_FALSE(sm->bgmSource->isPlaying());
  engine::Engine::StepSeconds(0.5);
  EXPECT_NEAR(sm->FadeBgmSourceVolume(), 0.5f, 0.05f);
  EXPECT_FALSE(sm->bgmSource->isPlaying());
  engine::Engine::StepSeconds(0.6);
  EXPECT_FALSE(sm->transitionRunning());
  EXPECT_FALSE(sm->fadeBgmSource->isPlaying());
  EXPECT_FALSE(sm->bgmSource->isPlaying());

  // A default change from a music factor of 0.5: the outgoing factor runs 0.5 -> 0.
  sm->PlayBGM("bgm_town", FadeType::None, 0);
  sm->SetBgmSourceVolume(0.5f);
  sm->PlayBGM("bgm_ingame", FadeType::Default, 1.0f);
  EXPECT_EQ(sm->fadeBgmSource->clip()->name(), "bgm_town");
  EXPECT_FALSE(sm->bgmSource->isPlaying());
  engine::Engine::StepSeconds(0.5);
  // Halfway through the second the factor has gone from 0.5 to 0.25, which makes the real volume
  // about 0.7 * 0.25 = 0.175. The factor of the waiting music player stays at 0.5 until the fade
  // ends.
  EXPECT_NEAR(sm->FadeBgmSourceVolume(), 0.25f, 0.03f);
  EXPECT_NEAR(sm->fadeBgmSource->volume(), 0.7f * sm->FadeBgmSourceVolume(), 1e-5f);
  EXPECT_FLOAT_EQ(sm->BgmSourceVolume(), 0.5f);
  engine::Engine::StepSeconds(0.6);
  EXPECT_FALSE(sm->fadeBgmSource->isPlaying());
  EXPECT_EQ(sm->bgmSource->clip()->name(), "bgm_ingame");
  EXPECT_TRUE(sm->bgmSource->isPlaying());
  EXPECT_FLOAT_EQ(sm->BgmSourceVolume(), 1.0f);
}

// With no length there is no step at which a partial factor could be seen. Two frames must be
// enough to finish, with the new music at 1 and the old player stopped.
TEST_F(SoundTest, ACrossFadeOfZeroLengthStillEndsAtFullVolume) {
  sm->PlayBGM("bgm_title", FadeType::None, 0);
  sm->PlayBGM("bgm_town", FadeType::Cross, 0.0f);
  engine::Engine::StepFrames(2);
  EXPECT_FALSE(sm->transitionRunning());
  EXPECT_FLOAT_EQ(sm->BgmSourceVolume(), 1.0f);
  EXPECT_FALSE(sm->fadeBgmSource->isPlaying());
}

// Pitch is limited to 0.3 to 1.5, so 3 becomes 1.5 and 0 becomes 0.3. It reaches the effect
// players and both music players, while loops stay at 1.
TEST_F(SoundTest, PitchIsClampedAndSparesTheLoops) {
  sm->PlayLoop("sfx_blizzard_loop");
  sm->SetPitch(3.0f);
  EXPECT_FLOAT_EQ(sm->sfxSources[0]->pitch(), 1.5f);
  EXPECT_FLOAT_EQ(sm->bgmSource->pitch(), 1.5f);
  EXPECT_FLOAT_EQ(sm->loopSourceList[0]->pitch(), 1.0f);
  sm->SetPitch(0.0f);
  EXPECT_FLOAT_EQ(sm->fadeBgmSource->pitch(), 0.3f);
}

TEST_F(SoundTest, SoundPlayersAndAnimationHooksPlayThroughTheManager) {
  engine::GameObject* go = engine::GameObject::Create("popup");
  // The object is inactive while its parts are added, so the SoundPlayer already has its element
  // when activation plays it. Each later activation plays it again.
  go->SetActive(false);
  auto* player = go->AddComponent<SoundPlayer>();
  player->SetElement({Assets::GetSound("sfx_get_item"), 0.5f});
  auto ctl = std::make_shared<engine::AnimatorController>("Reward");
  engine::AnimatorState st;
  st.name = "Reward_Open";
  // The two events sit at 0.2 and 0.4 of a 1 second clip, so the 0.5 second step passes both. The
  // first hook has its sound built in, and the second plays the key given in its string argument.
  st.clip = {"Reward_Open", 1.0f, false, {{0.2f, "PlaySfx_Reward", "", 0, 0}, {0.4f, "PlaySfx", "sfx_get_star", 0, 0}}};
  ctl->AddState(st);
  auto* anim = go->AddComponent<engine::Animator>();
  anim->SetController(ctl);
  go->AddComponent<AnimatorSoundEvent>();
  go->SetActive(true);
  EXPECT_EQ(AudioLog::CountOf("sfx_get_item"), 1);
  EXPECT_FLOAT_EQ(AudioLog::Last("sfx_get_item")->volume, 0.75f * 0.5f);
  anim->Play("Reward_Open", 0, 0);
  engine::Engine::StepSeconds(0.5);
  EXPECT_EQ(AudioLog::CountOf("sfx_get_reward_mid"), 1);
  EXPECT_EQ(AudioLog::CountOf("sfx_get_star"), 1);
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_EQ(AudioLog::CountOf("sfx_get_item"), 2);
}

// Parsing is case sensitive, and a name that does not match gives an empty optional, not a default
// value.
TEST(SoundEnumsTest, NameTablesParseExactNames) {
  EXPECT_EQ(ParseEnum<FadeType>("OutIn"), FadeType::OutIn);
  EXPECT_FALSE(ParseEnum<FadeType>("outin").has_value());
  EXPECT_EQ(ParseEnum<SoundManager::EMixer>("None"), SoundManager::EMixer::None);
  EXPECT_EQ(EnumName(AL::EAssetType::Folder), "Folder");
}

// Neither an element with a clip nor an empty one may log a sound or crash when no manager exists
// to play it.
TEST(SoundManagerAbsentTest, SmallPlayersDoNothingWithoutAManager) {
  AudioLog::Clear();  // what earlier tests of the process played
  SoundElement e{engine::AudioClip::Create("x", 1.0f), 1.0f};
  e.PlayOneShot();
  SoundElement none;
  EXPECT_FALSE(none.HasClip());
  none.PlayOneShot();
  EXPECT_TRUE(AudioLog::entries().empty());
}

}  // namespace
