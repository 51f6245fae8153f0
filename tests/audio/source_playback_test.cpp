/*
 * Checks what AudioSource does over time, using a backend that makes no sound but keeps voices,
 * their parameters and the listener for inspection. Tests call a source's methods, advance the
 * world with ticks, then compare the source's own view (isPlaying, time) with the voices the
 * backend holds. Starting and stopping show at once, while changes to position, volume, mute and
 * listener are checked after a tick. The last test builds its source from a scene file and a real
 * sound instead of the fixture.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/audio_listener.h"
#include "tests/audio/audio_world.h"
#include "tests/support/temp_dir.h"

namespace unseen::test {
namespace {

// Sources on the silent output: the playing state must match what a player would hear.
class SourcePlayback : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so output must stay declared before audio,
    // which takes ownership of the same backend.
    SourcePlayback() : output(new NullAudioBackend()), audio(std::unique_ptr<AudioBackend>(output)) {}

    // Ticks the world in fixed steps. The small margin keeps rounding in t from adding a tick:
    // Run(0.3f) makes 30 ticks of 0.01 s. Inside this method step is the tick length and hides the
    // clip of the same name.
    void Run(float seconds, float step = 0.01f) {
        for (float t = 0; t < seconds - 1e-6f; t += step) audio.world.Tick(step);
    }

    NullAudioBackend* output;
    AudioWorld audio;
    std::shared_ptr<AudioClip> music = SineClip(2.0f);
    std::shared_ptr<AudioClip> step = SineClip(0.2f, 880);
};

TEST_F(SourcePlayback, OneShotOverlapsWhatIsPlaying) {
    AudioSource* source = audio.AddSource("Enemy", music);
    source->loop = true;
    source->Play();
    audio.world.Tick(0.1f);
    source->PlayOneShot(step);
    source->PlayOneShot(step, 0.5f);
    // No tick has passed since the one-shots, so all three voices must exist as soon as the calls
    // return.
    EXPECT_EQ(output->activeVoices(), 3) << "the music and both steps sound together";
    Run(0.3f);
    EXPECT_EQ(output->activeVoices(), 1) << "the steps ended, the music goes on";
    EXPECT_TRUE(source->isPlaying());
    // 0.1 s before the one-shots and 0.3 s after them make 0.4 s.
    EXPECT_NEAR(source->time(), 0.4f, 0.02f) << "the one-shots did not restart the music";
}

TEST_F(SourcePlayback, StopStopsTheClipAndEveryOneShot) {
    AudioSource* source = audio.AddSource("Player", music);
    source->loop = true;
    source->Play();
    source->PlayOneShot(step);
    source->PlayOneShot(step);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    // Checked without a tick in between: Stop must release the voices itself rather than wait for
    // the next frame.
    EXPECT_EQ(output->activeVoices(), 0);
    Run(0.1f);
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    EXPECT_TRUE(source->isPlaying()) << "a stopped source plays again";
    EXPECT_NEAR(source->time(), 0.0f, 1e-6f);
}

// Times are in seconds of ticking since Play.
struct LengthCase {
    const char* name;
    float clipSeconds;
    bool loop;
    float pitch;
    float stillPlayingAt;
    float endedBy;  // < 0: never ends
};

// A clip lasts its length divided by pitch: 0.5 s at pitch 2 ends at 0.25 s, between the checks at
// 0.2 and 0.3; 0.2 s at pitch 0.5 ends at 0.4 s, between 0.35 and 0.45.
TEST_F(SourcePlayback, IsPlayingEndsAfterTheClipLengthInRealTime) {
    const LengthCase cases[] = {
        {"once", 0.5f, false, 1, 0.45f, 0.55f},
        {"loop", 0.5f, true, 1, 1.7f, -1},
        {"double speed", 0.5f, false, 2, 0.2f, 0.3f},
        {"half speed", 0.2f, false, 0.5f, 0.35f, 0.45f},
    };
    for (const LengthCase& c : cases) {
        AudioSource* source = audio.AddSource(c.name, SineClip(c.clipSeconds));
        source->loop = c.loop;
        source->pitch = c.pitch;
        source->Play();
        Run(c.stillPlayingAt);
        EXPECT_TRUE(source->isPlaying()) << c.name << " at " << c.stillPlayingAt << " s";
        if (c.endedBy > 0) {
            // Runs just the remainder, since the time up to stillPlayingAt has already passed.
            Run(c.endedBy - c.stillPlayingAt);
            EXPECT_FALSE(source->isPlaying()) << c.name << " at " << c.endedBy << " s";
        }
        // The looping case would otherwise keep sounding through the cases after it.
        source->Stop();
    }
}

TEST_F(SourcePlayback, PausedGameTimeDoesNotHoldSoundsBack) {
    AudioSource* source = audio.AddSource("Voice");
    source->PlayOneShot(step);
    audio.world.time().timeScale = 0;  // the pause menu
    // The 0.2 s clip must end within these 0.25 s although scaled game time stands still.
    Run(0.25f);
    EXPECT_FALSE(source->isPlaying()) << "the voice line ran out in real time";
}

TEST_F(SourcePlayback, PauseHoldsThePositionAndUnPauseResumes) {
    AudioSource* source = audio.AddSource("Radio", SineClip(0.5f));
    source->Play();
    Run(0.2f);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    Run(1.0f);
    // The margin is just over one 0.01 s tick; a clock that ran on through the pause would be far
    // outside it.
    EXPECT_NEAR(source->time(), 0.2f, 0.011f);
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    // The 0.2 s before the pause count: 0.45 s of the 0.5 s clip is now heard, and the next 0.1 s
    // passes its end.
    Run(0.25f);
    EXPECT_TRUE(source->isPlaying());
    Run(0.1f);
    EXPECT_FALSE(source->isPlaying());
    // Pausing a source that has already ended must not keep a later Play from starting.
    source->Pause();
    source->Play();
    EXPECT_TRUE(source->isPlaying()) << "Play after Pause plays";
}

TEST_F(SourcePlayback, PlayRestartsInsteadOfStacking) {
    AudioSource* source = audio.AddSource("Enemy", music);
    source->Play();
    Run(0.5f);
    source->Play();
    EXPECT_EQ(output->activeVoices(), 1);
    EXPECT_NEAR(source->time(), 0.0f, 1e-6f);
    source->clip = step;  // the angry chase switches clips this way
    source->Play();
    EXPECT_EQ(output->activeVoices(), 1);
    // Longer than the 0.2 s step but far shorter than the 2 s music, so the source ends here only
    // if Play took up the new clip.
    Run(0.25f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(SourcePlayback, VolumeMuteAndPositionFollowTheSourceEveryFrame) {
    AudioSource* source = audio.AddSource("Enemy", music);
    source->spatialBlend = 1;
    source->volume = 0.5f;
    source->minDistance = 2;
    source->maxDistance = 30;
    source->Play();
    source->PlayOneShot(step, 0.5f);
    // Moved after both voices started, so the new position can reach them only through the tick.
    source->transform().setPosition({3, 1, -4});
    audio.world.Tick(0.01f);

    ASSERT_EQ(output->voices().size(), 2u);
    for (const NullAudioBackend::Voice* v : output->voices()) {
        EXPECT_EQ(v->params.position, (Vec3{3, 1, -4}));
        EXPECT_TRUE(v->params.spatial);
        EXPECT_EQ(v->params.minDistance, 2);
        EXPECT_EQ(v->params.maxDistance, 30);
        // A one-shot's gain is the source volume times its own scale: 0.5 * 0.5 = 0.25, while the
        // clip gets the plain 0.5.
        EXPECT_NEAR(v->params.gain, v->clip == music ? 0.5f : 0.25f, 1e-6f);
    }

    // Mute takes the gain to 0, yet the voices go on following the source's position.
    source->mute = true;
    source->transform().setPosition({-1, 0, 0});
    audio.world.Tick(0.01f);
    for (const NullAudioBackend::Voice* v : output->voices()) {
        EXPECT_EQ(v->params.gain, 0.0f);
        EXPECT_EQ(v->params.position, (Vec3{-1, 0, 0}));
    }
}

TEST_F(SourcePlayback, ListenerFollowsTheLatestEnabledListener) {
    GameObject* camera = audio.world.CreateObject("Main Camera");
    camera->AttachComponent(std::make_unique<AudioListener>());
    camera->transform().setPosition({1, 2, 3});
    // Forward is +Z without rotation, so a quarter turn about Y points it along +X and leaves up
    // unchanged.
    camera->transform().setEulerAngles({0, 90, 0});  // facing +X
    audio.world.Tick(0.01f);
    EXPECT_EQ(output->listener().position, (Vec3{1, 2, 3}));
    EXPECT_NEAR(output->listener().forward.x, 1, 1e-5f);
    EXPECT_NEAR(output->listener().up.y, 1, 1e-5f);

    GameObject* cutscene = audio.world.CreateObject("Cutscene Camera");
    cutscene->AttachComponent(std::make_unique<AudioListener>());
    cutscene->transform().setPosition({9, 9, 9});
    audio.world.Tick(0.01f);
    EXPECT_EQ(output->listener().position, (Vec3{9, 9, 9}));
    // With the newer listener inactive, the earlier one must take over again without being
    // touched.
    cutscene->SetActive(false);
    audio.world.Tick(0.01f);
    EXPECT_EQ(output->listener().position, (Vec3{1, 2, 3}));
}

TEST_F(SourcePlayback, DeactivationStopsAndPlayOnAwakePlaysOnActivation) {
    AudioSource* source = audio.AddSource("Ambience", music, /*playOnAwake*/ true);
    source->loop = true;
    EXPECT_TRUE(source->isPlaying());
    source->PlayOneShot(step);
    source->gameObject().SetActive(false);
    // Deactivation ends the clip and the one-shot at once, with no tick needed.
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(output->activeVoices(), 0);
    source->Play();
    source->PlayOneShot(step);
    EXPECT_EQ(output->activeVoices(), 0) << "an inactive source stays silent";
    // playOnAwake acts on every activation, not just the first, so the clip starts again here.
    source->gameObject().SetActive(true);
    EXPECT_TRUE(source->isPlaying());
    audio.world.Destroy(&source->gameObject());
    // Destroy is followed by a tick before the check, which gives the world a frame to carry out
    // the removal.
    audio.world.Tick(0.01f);
    EXPECT_EQ(output->activeVoices(), 0) << "a destroyed source leaves nothing playing";
}

TEST_F(SourcePlayback, NamedOneShotFromSceneDataPlays) {
    AudioSource* source = audio.AddSource("Door");
    const TypeInfo* type = audio.registry.typeOf(source);
    ASSERT_NE(type, nullptr);
    // Calls the method by name through the type registry. The clip is cast to Asset first, so the
    // call itself has to get back to the clip type.
    EXPECT_TRUE(type->Invoke(source, "PlayOneShot", CallArg(std::static_pointer_cast<Asset>(step))));
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(type->Invoke(source, "Stop", CallArg()));
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(SourcePlayback, ManyOneShotsKeepTheNewestAndStopReachesThemAll) {
    AudioSource* source = audio.AddSource("Footsteps");
    // Three more one-shots than the limit: the voice count must stay at kMaxOneShots instead of
    // growing.
    for (int i = 0; i < AudioSource::kMaxOneShots + 3; ++i) source->PlayOneShot(step);
    EXPECT_EQ(output->activeVoices(), AudioSource::kMaxOneShots);
    source->Stop();
    EXPECT_EQ(output->activeVoices(), 0);
}

// Headless: a scene's source with a content clip knows its length and plays it out.
TEST(HeadlessScene, ContentClipPlaysOnAwakeAndEndsOnTime) {
    // A content root of its own holds just the scene files and one real sound, so the load depends
    // on nothing else.
    TempDir dir;
    std::filesystem::create_directories(dir.file("sounds"));
    std::filesystem::copy_file(std::string(UNSEEN_TEST_CONTENT_DIR) + "/sounds/step_a.ogg", dir.file("sounds/step_a.ogg"));
    dir.write("scenes/index.json", R"({"scenes": [{"name": "level", "file": "scenes/level.json"}]})");
    dir.write("scenes/level.json", R"({"objects": [{"name": "Player", "position": [0, 1, 0], "components": [
        {"type": "AudioSource", "clip": "sounds/step_a.ogg", "volume": 0.7, "spatialBlend": 1, "playOnAwake": true}]}]})");
    AudioWorld audio(MakeAudioBackend(/*headless*/ true), dir.path());
    EXPECT_STREQ(audio.system.backend().name(), "null");
    std::string error;
    ASSERT_TRUE(audio.world.sceneList().LoadFromFile(dir.file("scenes/index.json"), error)) << error;
    ASSERT_TRUE(audio.world.LoadSceneNow("level"));
    auto* source = audio.world.FindObject("Player")->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->clip, nullptr);
    EXPECT_NEAR(source->clip->length(), 0.16f, 0.002f);
    EXPECT_FLOAT_EQ(source->volume, 0.7f);
    EXPECT_TRUE(source->isPlaying());
    // 15 ticks make 0.15 s, just short of the 0.16 s clip; two more reach 0.17 s, past its end.
    for (int i = 0; i < 15; ++i) audio.world.Tick(0.01f);
    EXPECT_TRUE(source->isPlaying());
    for (int i = 0; i < 2; ++i) audio.world.Tick(0.01f);
    EXPECT_FALSE(source->isPlaying());
}

}  // namespace
}  // namespace unseen::test
