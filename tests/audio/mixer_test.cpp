/*
 * Checks the mixer's exposed parameters and the gain they give the output. A value set in decibels
 * is clamped, stored and turned into a linear gain, which the silent backend records for the test
 * to read. The same mixer is reached as a world service, through the audio system and as a loaded
 * asset, so a change made by one route shows at the output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/audio/audio_world.h"

namespace unseen::test {
namespace {

struct GainCase {
    float decibels;
    // What GetFloat reports afterwards: the clamped value, so 35 reads back as 20 and NaN as -80.
    float storedDecibels;
    float gain;
};

// The output receives 10^(dB/20); the range ends at -80 dB (silence) and +20 dB.
TEST(AudioMixer, MasterVolumeReachesTheOutputAsTenToTheDbOverTwenty) {
    const float inf = std::numeric_limits<float>::infinity();
    const GainCase cases[] = {
        {0, 0, 1.0f},
        {-6.0206f, -6.0206f, 0.5f},
        {-20, -20, 0.1f},
        {20.0f * std::log10(0.8f), 20.0f * std::log10(0.8f), 0.8f},  // the settings' default slider value
        {6.0206f, 6.0206f, 2.0f},
        {35, 20, 10.0f},
        {-80, -80, 0.0f},
        {-79.9f, -79.9f, std::pow(10.0f, -79.9f / 20.0f)},
        {-200, -80, 0.0f},
        {-inf, -80, 0.0f},  // a volume slider at 0
        {std::nanf(""), -80, 0.0f},
    };
    // The world takes ownership of the backend; this raw pointer is for looking only and is valid
    // while audio lives.
    auto* output = new NullAudioBackend();
    AudioWorld audio{std::unique_ptr<AudioBackend>(output)};
    AudioMixer* mixer = audio.world.services().Get<AudioMixer>();
    ASSERT_NE(mixer, nullptr);
    for (const GainCase& c : cases) {
        EXPECT_TRUE(mixer->SetFloat("MasterVolume", c.decibels)) << c.decibels;
        // The tolerance is relative, plus a tiny absolute part so that the cases expecting a gain
        // of 0 still have some margin.
        EXPECT_NEAR(output->masterGain(), c.gain, c.gain * 1e-4f + 1e-9f) << c.decibels << " dB";
        float stored = 123;
        EXPECT_TRUE(mixer->GetFloat("MasterVolume", stored));
        EXPECT_NEAR(stored, c.storedDecibels, 1e-4f) << c.decibels << " dB";
    }
}

TEST(AudioMixer, UnknownParameterIsRefusedAndChangesNothing) {
    auto* output = new NullAudioBackend();
    AudioWorld audio{std::unique_ptr<AudioBackend>(output)};
    AudioMixer& mixer = audio.system.mixer();
    ASSERT_TRUE(mixer.SetFloat("MasterVolume", -20));
    // Names must match exactly: wrong case, a trailing space and an empty name are all refused.
    for (const char* name : {"MusicVolume", "mastervolume", "MasterVolume ", ""}) {
        EXPECT_FALSE(mixer.SetFloat(name, 0)) << '"' << name << '"';
        float out = 42;
        EXPECT_FALSE(mixer.GetFloat(name, out)) << '"' << name << '"';
        EXPECT_EQ(out, 42) << "left as it was";
    }
    float master = 0;
    ASSERT_TRUE(mixer.GetFloat("MasterVolume", master));
    EXPECT_FLOAT_EQ(master, -20);
    EXPECT_NEAR(output->masterGain(), 0.1f, 1e-6f);

    // Once exposed, the name refused above is accepted.
    mixer.Expose("MusicVolume", -3);
    EXPECT_TRUE(mixer.SetFloat("MusicVolume", -6));
    EXPECT_NEAR(output->masterGain(), 0.1f, 1e-6f) << "only the master parameter drives the output";
}

// A scene field of mixer type, whatever path it names, is the server's live mixer.
TEST(AudioMixer, SceneReferenceResolvesToTheInstalledMixer) {
    AudioWorld audio{std::make_unique<NullAudioBackend>()};
    std::string error;
    auto fromScene = audio.assets.Load<AudioMixer>("audio/MainMixer.mixer", error);
    ASSERT_NE(fromScene, nullptr) << error;
    // Comparing pointers shows that the load gives the shared mixer itself, not a copy with equal
    // settings.
    EXPECT_EQ(fromScene.get(), audio.world.services().Get<AudioMixer>());
    fromScene->SetFloat("MasterVolume", -6.0206f);
    EXPECT_NEAR(audio.system.backend().masterGain(), 0.5f, 1e-4f);
}

}  // namespace
}  // namespace unseen::test
