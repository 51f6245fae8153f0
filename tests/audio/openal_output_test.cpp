#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/audio/openal_backend.h"
#include "engine/core/log.h"
#include "tests/audio/audio_world.h"
#include "tests/support/temp_dir.h"

namespace unseen::test {
namespace {

constexpr int kRate = 22050;

// OpenAL Soft without a sound card: a loopback device mixes into memory, so the tests hear the
// actual output. The default device is OpenAL Soft's null driver.
class OpenALOutput : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("ALSOFT_DRIVERS", "null", 1); }

    void SetUp() override {
        std::string error;
        if (!Open(error)) GTEST_SKIP() << "OpenAL loopback device unavailable: " << error;
    }

    // A fresh world on a fresh loopback device (the old one closed first, as a device change would).
    bool Open(std::string& error, std::string contentRoot = {}) {
        audio.reset();
        output = nullptr;
        auto loopback = OpenALBackend::OpenLoopback(kRate, error);
        if (!loopback) return false;
        output = loopback.get();
        audio = std::make_unique<AudioWorld>(std::move(loopback), std::move(contentRoot));
        return true;
    }

    struct Level {
        double left = 0, right = 0;
        double both() const { return std::sqrt((left * left + right * right) / 2); }
    };
    // Mixes `seconds` of output and returns the RMS of each channel.
    Level Listen(float seconds) {
        int frames = int(seconds * kRate);
        buffer.resize(size_t(frames) * 2);
        output->RenderSamples(buffer.data(), frames);
        double l = 0, r = 0;
        for (int i = 0; i < frames; ++i) {
            l += double(buffer[2 * i]) * buffer[2 * i];
            r += double(buffer[2 * i + 1]) * buffer[2 * i + 1];
        }
        return {std::sqrt(l / frames), std::sqrt(r / frames)};
    }

    OpenALBackend* output = nullptr;
    std::unique_ptr<AudioWorld> audio;
    std::vector<float> buffer;
    std::shared_ptr<AudioClip> tone = SineClip(4.0f, 441);
    std::shared_ptr<AudioClip> otherTone = SineClip(4.0f, 661.5f);
};

TEST_F(OpenALOutput, OneShotIsMixedOverThePlayingClip) {
    AudioSource* source = audio->AddSource("Enemy", tone);
    source->Play();
    Listen(0.05f);  // past the start
    double alone = Listen(0.2f).both();
    ASSERT_GT(alone, 0.01) << "the clip is heard";
    source->PlayOneShot(otherTone);
    Listen(0.05f);
    double together = Listen(0.2f).both();
    // Two unrelated tones of equal level add in power.
    EXPECT_NEAR(together / alone, std::sqrt(2.0), 0.08);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(OpenALOutput, StopSilencesEverything) {
    AudioSource* source = audio->AddSource("Enemy", tone);
    source->loop = true;
    source->Play();
    source->PlayOneShot(otherTone);
    ASSERT_GT(Listen(0.1f).both(), 0.01);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    Listen(0.02f);  // the driver's short fade-out
    EXPECT_LT(Listen(0.2f).both(), 1e-4);
}

TEST_F(OpenALOutput, IsPlayingEndsWhenTheClipHasBeenHeard) {
    AudioSource* source = audio->AddSource("Voice");
    source->PlayOneShot(SineClip(0.2f));
    Listen(0.15f);
    EXPECT_TRUE(source->isPlaying());
    Listen(0.1f);
    EXPECT_FALSE(source->isPlaying());
    audio->world.Tick(0.01f);
    EXPECT_FALSE(source->isPlaying()) << "the ended voice went back to the pool";
    EXPECT_LT(Listen(0.1f).both(), 1e-4);
}

struct MasterCase {
    float decibels;
    double ratio;
};

TEST_F(OpenALOutput, MasterVolumeScalesTheOutputAsTenToTheDbOverTwenty) {
    const MasterCase cases[] = {{-6.0206f, 0.5}, {-20, 0.1}, {-1.9382f, 0.8}, {-80, 0}, {0, 1}};
    AudioSource* source = audio->AddSource("Music", tone);
    source->loop = true;
    source->Play();
    Listen(0.05f);
    double reference = Listen(0.2f).both();
    ASSERT_GT(reference, 0.01);
    AudioMixer* mixer = audio->world.services().Get<AudioMixer>();
    for (const MasterCase& c : cases) {
        ASSERT_TRUE(mixer->SetFloat("MasterVolume", c.decibels));
        Listen(0.05f);  // gain changes glide over a few milliseconds
        double level = Listen(0.2f).both();
        EXPECT_NEAR(level / reference, c.ratio, 0.01 + 0.02 * c.ratio) << c.decibels << " dB";
    }
}

TEST_F(OpenALOutput, PositionedSourceIsHeardFromItsSide) {
    GameObject* camera = audio->world.CreateObject("Main Camera");
    camera->AttachComponent(std::make_unique<AudioListener>());
    AudioSource* source = audio->AddSource("Enemy", tone);
    source->spatialBlend = 1;
    source->loop = true;
    source->transform().setPosition({3, 0, 0});  // to the right of a listener facing +Z
    source->Play();
    audio->world.Tick(0.01f);
    Listen(0.05f);
    Level right = Listen(0.2f);
    EXPECT_GT(right.right, 2 * right.left);

    camera->transform().setEulerAngles({0, 180, 0});  // turned round, the enemy is on the left
    audio->world.Tick(0.01f);
    Listen(0.05f);
    Level left = Listen(0.2f);
    EXPECT_GT(left.left, 2 * left.right);

    camera->transform().setEulerAngles({0, 0, 0});
    // Roll-off is minDistance / distance: 1/3 at 3 m before, 3/30 at 30 m with minDistance 3.
    source->transform().setPosition({30, 0, 0});
    source->minDistance = 3;
    audio->world.Tick(0.01f);
    Listen(0.05f);
    EXPECT_NEAR(Listen(0.2f).both() / right.both(), 0.3, 0.02);
}

// ---- clips read from files: OpenAL holds the only copy of their sound ----

TEST_F(OpenALOutput, FileClipIsTakenAsItLoadsAndPlaysWithItsFileGone) {
    TempDir dir;
    dir.write("sounds/tone.wav", SineWav(1.0f));
    std::string error;
    ASSERT_TRUE(Open(error, dir.path())) << error;
    auto clip = audio->assets.Load<AudioClip>("sounds/tone.wav", error);
    ASSERT_NE(clip, nullptr) << error;
    std::filesystem::remove(dir.file("sounds/tone.wav"));
    EXPECT_NEAR(clip->length(), 1.0f, 1e-4f);
    AudioSource* source = audio->AddSource("Radio", clip);
    source->Play();
    Listen(0.05f);
    EXPECT_GT(Listen(0.2f).both(), 0.01) << "the sound was taken before the file went";
    Listen(0.8f);
    EXPECT_FALSE(source->isPlaying()) << "it ends at the length its header gave";
}

TEST_F(OpenALOutput, ClipLoadedBeforeTheOutputPlaysAndPlaysAgainOnTheNextOutput) {
    TempDir dir;
    dir.write("sounds/tone.wav", SineWav(1.0f));
    AssetStore early(dir.path());
    RegisterAudioLoaders(early, std::make_shared<AudioMixer>());  // no output to hand clips to
    std::string error;
    auto clip = early.Load<AudioClip>("sounds/tone.wav", error);
    ASSERT_NE(clip, nullptr) << error;
    for (int device = 0; device < 2; ++device) {
        if (device > 0) {
            ASSERT_TRUE(Open(error)) << error;
        }
        AudioSource* source = audio->AddSource("Radio", clip);
        source->Play();
        Listen(0.05f);
        EXPECT_GT(Listen(0.2f).both(), 0.01) << "device " << device << " decodes the clip on its first play";
    }
}

struct ChangedFile {
    const char* name;
    std::string bytes;  // empty: the file is gone
    const char* why;
};

// A clip decoded on its first play whose file changed since it loaded: silence and one error line,
// never the wrong sound.
TEST_F(OpenALOutput, ClipWhoseFileChangedBeforeItsFirstPlayIsSilentWithOneLine) {
    const ChangedFile cases[] = {
        {"gone", "", "cannot open"},
        {"not a sound any more", "scribbled over", "not a RIFF WAVE"},
        {"stereo now", SineWav(1.0f, 441, 2), "changed since it was loaded"},
        {"another rate now", SineWav(1.0f, 441, 1, 44100), "changed since it was loaded"},
    };
    for (const ChangedFile& c : cases) {
        TempDir dir;
        dir.write("sounds/tone.wav", SineWav(1.0f));
        AssetStore early(dir.path());
        RegisterAudioLoaders(early, std::make_shared<AudioMixer>());
        std::string error;
        auto clip = early.Load<AudioClip>("sounds/tone.wav", error);
        ASSERT_NE(clip, nullptr) << error;
        if (c.bytes.empty()) std::filesystem::remove(dir.file("sounds/tone.wav"));
        else dir.write("sounds/tone.wav", c.bytes);

        LogCapture log;
        AudioSource* source = audio->AddSource("Radio", clip);
        source->Play();
        EXPECT_FALSE(source->isPlaying()) << c.name;
        EXPECT_LT(Listen(0.1f).both(), 1e-4) << c.name;
        EXPECT_EQ(log.count(LogLevel::Error), 1) << c.name;
        EXPECT_TRUE(log.contains(LogLevel::Error, "sounds/tone.wav")) << c.name;
        EXPECT_TRUE(log.contains(LogLevel::Error, c.why)) << c.name;
        audio->world.Tick(0.01f);
    }
}

// ---- long clips streamed from their file ----

class OpenALStreaming : public OpenALOutput {
protected:
    void SetUp() override {
        OpenALOutput::SetUp();
        if (IsSkipped()) return;
        std::string error;
        ASSERT_TRUE(Open(error, UNSEEN_TEST_CONTENT_DIR)) << error;
        music = audio->assets.Load<AudioClip>("sounds/chase.ogg", error);  // 8 s: streamed
        ASSERT_NE(music, nullptr) << error;
        auto pcm = music->Pcm(reference, error);
        ASSERT_EQ(int64_t(pcm.size()), music->frames()) << error;
    }

    // Plays on as the game would, a frame's worth of mixing between ticks; the left channel.
    std::vector<float> PlayFrames(float seconds, float frame = 1.0f / 60) {
        std::vector<float> left;
        for (float t = 0; t < seconds; t += frame) {
            audio->world.Tick(frame);
            const int frames = int(frame * kRate);
            buffer.resize(size_t(frames) * 2);
            output->RenderSamples(buffer.data(), frames);
            for (int i = 0; i < frames; ++i) left.push_back(buffer[2 * i]);
        }
        return left;
    }

    // How far `heard` strays from the clip played from `firstFrame` (wrapping round), after the
    // best single gain: RMS of the difference over RMS of the sound.
    double Mismatch(const std::vector<float>& heard, size_t skip, int64_t firstFrame) const {
        double cross = 0, power = 0;
        auto ref = [&](size_t i) { return reference[size_t((firstFrame + int64_t(i)) % music->frames())] / 32768.0; };
        for (size_t i = skip; i < heard.size(); ++i) cross += heard[i] * ref(i), power += ref(i) * ref(i);
        const double gain = cross / power;
        double error = 0, signal = 0;
        for (size_t i = skip; i < heard.size(); ++i) {
            error += (heard[i] - gain * ref(i)) * (heard[i] - gain * ref(i));
            signal += heard[i] * heard[i];
        }
        return std::sqrt(error / signal);
    }

    std::shared_ptr<AudioClip> music;
    std::vector<int16_t> reference;
};

TEST_F(OpenALStreaming, LoopIsHeardSampleForSampleAcrossChunksAndTheSeam) {
    AudioSource* source = audio->AddSource("Music", music);
    source->loop = true;
    source->Play();
    std::vector<float> heard = PlayFrames(9.0f);  // past the end of the 8 s clip
    EXPECT_LT(Mismatch(heard, 2048, 0), 0.02) << "a lost, repeated or misplaced chunk shows here";
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 9.0f - music->length(), 0.05f) << "the clock wrapped round at the seam";
}

TEST_F(OpenALStreaming, OneShotEndsAtItsLengthAndSeekPlaysFromThere) {
    AudioSource* source = audio->AddSource("Music", music);
    source->Play();
    PlayFrames(1.0f);
    source->setTime(6.0f);
    EXPECT_NEAR(source->time(), 6.0f, 0.02f);
    std::vector<float> heard = PlayFrames(1.5f);
    EXPECT_LT(Mismatch(heard, 2048, int64_t(6.0f * music->sampleRate())), 0.02);
    EXPECT_TRUE(source->isPlaying());
    PlayFrames(0.6f);
    EXPECT_FALSE(source->isPlaying()) << "it ended 2 s after the seek";
    EXPECT_LT(Listen(0.1f).both(), 1e-4);
}

TEST_F(OpenALStreaming, StallLongerThanTheQueuePlaysOnAfterIt) {
    AudioSource* source = audio->AddSource("Music", music);
    source->loop = true;
    source->Play();
    PlayFrames(0.5f);
    Listen(2.5f);  // no frame for 2.5 s: the queue runs dry
    EXPECT_TRUE(source->isPlaying()) << "a starved stream is not an ended one";
    PlayFrames(0.1f);
    EXPECT_GT(Listen(0.1f).both(), 0.01) << "the sound came back";
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

// The default device (OpenAL Soft's null driver here) and the fallback when there is none.
TEST(AudioOutputChoice, MissingDeviceFallsBackToSilentOutputWithOneWarning) {
    setenv("ALSOFT_DRIVERS", "null", 1);
    {
        LogCapture log;
        auto headless = MakeAudioBackend(/*headless*/ true);
        EXPECT_STREQ(headless->name(), "null");
        EXPECT_TRUE(log.lines().empty());
    }
    {
        LogCapture log;
        auto missing = MakeAudioBackend(false, "Speakers That Are Not There");
        EXPECT_STREQ(missing->name(), "null");
        EXPECT_EQ(log.count(LogLevel::Warning), 1);
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains(LogLevel::Warning, "Speakers That Are Not There"));
        // Still tracks playing state for the game's logic.
        auto clip = SineClip(0.1f);
        VoiceId v = missing->Start(clip, VoiceParams{});
        EXPECT_TRUE(missing->IsPlaying(v));
        missing->Advance(0.11f);
        EXPECT_FALSE(missing->IsPlaying(v));
    }
    auto device = MakeAudioBackend(false);
    EXPECT_STREQ(device->name(), "openal");
}

}  // namespace
}  // namespace unseen::test
