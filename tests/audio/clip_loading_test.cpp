/*
 * Checks how sound files turn into clips: content files and WAV bytes built in memory must decode
 * to the expected length, channels, rate and samples, while damaged files must give no clip and an
 * error text. Loads go through an AssetStore, which needs RegisterAudioLoaders called on it first,
 * or straight through DecodeWav and LoadAudioClip. Pcm then hands out the samples, given a
 * caller's vector to decode into. The last test follows a failed load up through the scene loader,
 * where it becomes a logged error.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "tests/audio/audio_world.h"
#include "tests/support/temp_dir.h"

namespace unseen::test {
namespace {

struct ContentSound {
    const char* file;
    // Expected length, compared within 2 ms, which is about 44 frames at 22050 Hz.
    float seconds;
};

// The game's own sounds decode, mono at 22050 Hz, with the lengths the generator gave them.
TEST(AudioClipLoading, GameSoundsDecodeWithTheirLengths) {
    const ContentSound sounds[] = {{"step_a.ogg", 0.16f}, {"step_b.ogg", 0.18f},  {"chase.ogg", 8.0f},
                                   {"chase_angry.ogg", 6.0f}, {"ambience.ogg", 10.0f}, {"ui_click.ogg", 0.035f},
                                   {"voice_blip.ogg", 0.09f}};
    AssetStore assets(UNSEEN_TEST_CONTENT_DIR);
    RegisterAudioLoaders(assets, std::make_shared<AudioMixer>());
    for (const ContentSound& s : sounds) {
        std::string error;
        auto clip = assets.Load<AudioClip>(std::string("sounds/") + s.file, error);
        ASSERT_NE(clip, nullptr) << s.file << ": " << error;
        EXPECT_NEAR(clip->length(), s.seconds, 0.002f) << s.file;
        EXPECT_EQ(clip->channels(), 1) << s.file;
        EXPECT_EQ(clip->sampleRate(), 22050) << s.file;
        // Pcm gets this vector as decoding space, so it is kept alive for as long as pcm is read.
        std::vector<int16_t> decoded;
        auto pcm = clip->Pcm(decoded, error);
        EXPECT_EQ(int64_t(pcm.size()), clip->frames()) << s.file << ": the decoded sound is as long as the header said";
        int peak = 0;
        for (int16_t v : pcm) peak = std::max(peak, std::abs(int(v)));
        // On the 16-bit scale 1000 is about 3% of full level, so a decode of the right length but
        // filled with zeros still fails.
        EXPECT_GT(peak, 1000) << s.file << " is silent";
    }
}

struct WavCase {
    const char* name;
    std::string bytes;
    int channels;
    int rate;
    // Samples in interleaved order: a stereo case lists left then right for each frame.
    std::vector<int16_t> expected;
};

// 8-bit samples are unsigned around 0x80, so 0xFF becomes (255 - 128) << 8 = 32512 and 0x00
// becomes -32768. 24-bit samples keep their top 16 bits: 0x123456 gives 0x1234. Floats scale by
// 32767 and round: 0.5 gives 16383.5, stored as 16384, and -1 gives -32767.
TEST(AudioClipLoading, WavSampleFormatsBecomeSixteenBit) {
    float half = 0.5f, minusOne = -1.0f;
    uint32_t halfBits, minusOneBits;
    // LE writes integers, so the floats' bit patterns are copied into integers first; a plain
    // conversion would turn 0.5 into 0.
    std::memcpy(&halfBits, &half, 4);
    std::memcpy(&minusOneBits, &minusOne, 4);
    const WavCase cases[] = {
        {"pcm16 mono", Wav(1, 1, 22050, 16, LE(1000, 2) + LE(uint16_t(-2000), 2)), 1, 22050, {1000, -2000}},
        {"pcm8 stereo", Wav(1, 2, 11025, 8, std::string{char(0x80), char(0xFF), char(0x00), char(0x80)}), 2, 11025,
         {0, 127 << 8, -32768, 0}},
        {"pcm24 mono", Wav(1, 1, 44100, 24, LE(0x123456, 3) + LE(0xFEDCBA, 3)), 1, 44100, {0x1234, int16_t(0xFEDC)}},
        {"float32 mono", Wav(3, 1, 48000, 32, LE(halfBits, 4) + LE(minusOneBits, 4)), 1, 48000, {16384, -32767}},
        {"extensible pcm16", Wav(1, 1, 22050, 16, LE(7, 2), true), 1, 22050, {7}},
    };
    TempDir dir;
    for (const WavCase& c : cases) {
        // In memory the clip holds its PCM; from a file it reads the header and decodes on request.
        dir.write("case.wav", c.bytes);
        std::string error;
        std::shared_ptr<AudioClip> clips[] = {DecodeWav(c.bytes, c.name, error), LoadAudioClip(dir.file("case.wav"), error)};
        for (const auto& clip : clips) {
            ASSERT_NE(clip, nullptr) << c.name << ": " << error;
            EXPECT_EQ(clip->channels(), c.channels) << c.name;
            EXPECT_EQ(clip->sampleRate(), c.rate) << c.name;
            // The expected list counts samples of both channels, so stereo has 4 / 2 = 2 frames
            // and lasts 2 / 11025 s.
            EXPECT_FLOAT_EQ(clip->length(), float(c.expected.size() / c.channels) / c.rate) << c.name;
            std::vector<int16_t> decoded;
            auto pcm = clip->Pcm(decoded, error);
            EXPECT_EQ(std::vector<int16_t>(pcm.begin(), pcm.end()), c.expected) << c.name << " " << clip->file();
        }
    }
}

// ---- damaged and missing files ----

struct BrokenFile {
    const char* name;
    std::string bytes;  // empty: the file does not exist
};

TEST(AudioClipLoading, DamagedOrMissingFilesGiveNoClipAndNameTheFile) {
    std::string ogg;
    {
        std::ifstream in(std::string(UNSEEN_TEST_CONTENT_DIR) + "/sounds/chase.ogg", std::ios::binary);
        ogg.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(ogg.size(), 4000u);
    std::string fmtOnly = Wav(1, 1, 22050, 16, "");
    // With no data, the last 8 bytes are the "data" tag and its size; cutting them leaves a
    // complete fmt chunk and nothing after it.
    fmtOnly = fmtOnly.substr(0, fmtOnly.size() - 8);  // drop the data chunk header
    // The cut_fmt case keeps 24 bytes: 12 of RIFF header, 8 of chunk header, then just the format
    // and channel fields of the fmt chunk.
    const BrokenFile cases[] = {
        {"missing.ogg", ""},
        {"missing.wav", ""},
        {"text.ogg", "this is not a sound"},
        {"cut_header.ogg", ogg.substr(0, 40)},
        {"cut_stream.ogg", ogg.substr(0, ogg.size() / 2)},
        {"text.wav", "RIFX0000WAVEjunk"},
        {"no_data.wav", fmtOnly},
        {"no_channels.wav", Wav(1, 0, 22050, 16, LE(0, 2))},
        {"six_channels.wav", Wav(1, 6, 22050, 16, std::string(12, '\0'))},
        {"adpcm.wav", Wav(2, 1, 22050, 4, std::string(8, '\0'))},
        {"cut_fmt.wav", Wav(1, 1, 22050, 16, LE(1, 2)).substr(0, 24)},
        {"empty_data.wav", Wav(1, 1, 22050, 16, "")},
        {"music.mp3", "ID3"},
    };
    TempDir dir;
    AssetStore assets(dir.path());
    RegisterAudioLoaders(assets, std::make_shared<AudioMixer>());
    LogCapture log;
    for (const BrokenFile& c : cases) {
        if (!c.bytes.empty()) dir.write(std::string("sounds/") + c.name, c.bytes);
        // Fresh for each case, so a message left by an earlier file cannot satisfy the name check.
        std::string error;
        auto clip = assets.Load<AudioClip>(std::string("sounds/") + c.name, error);
        // Half an Ogg stream may load or fail. A clip must be shorter than the full 8 s; a null
        // one falls through to the error checks below.
        if (std::string(c.name) == "cut_stream.ogg" && clip) {
            // Vorbis may stop cleanly at a page boundary: then the clip is just shorter.
            EXPECT_LT(clip->length(), 8.0f);
            continue;
        }
        EXPECT_EQ(clip, nullptr) << c.name;
        EXPECT_NE(error.find(c.name), std::string::npos) << c.name << ": the error must name the file: " << error;
    }
    EXPECT_TRUE(log.lines().empty()) << "the loader leaves the one log line to its caller";
}

TEST(AudioClipLoading, SceneNamingADamagedClipLogsOneLineAndKeepsRunning) {
    TempDir dir;
    dir.write("scenes/index.json", R"({"scenes": [{"name": "good", "file": "scenes/good.json"},
                                                  {"name": "bad", "file": "scenes/bad.json"}]})");
    // This source names no clip, so the good scene loads without needing a sound file.
    dir.write("scenes/good.json", R"({"objects": [{"name": "Radio", "components": [{"type": "AudioSource"}]}]})");
    dir.write("scenes/bad.json",
              R"({"objects": [{"name": "Speaker", "components": [{"type": "AudioSource", "clip": "sounds/broken.ogg"}]}]})");
    dir.write("sounds/broken.ogg", "OggS but not really");
    AudioWorld audio(std::make_unique<NullAudioBackend>(), dir.path());
    std::string error;
    ASSERT_TRUE(audio.world.sceneList().LoadFromFile(dir.file("scenes/index.json"), error)) << error;
    ASSERT_TRUE(audio.world.LoadSceneNow("good"));

    // Capture starts after the good scene is in, so the count covers the failed load alone.
    LogCapture log;
    EXPECT_FALSE(audio.world.LoadSceneNow("bad"));
    ASSERT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains(LogLevel::Error, "sounds/broken.ogg"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "Speaker")) << "the line says where the clip was named";
    EXPECT_NE(audio.world.FindObject("Radio"), nullptr) << "the loaded scene stays";
    // A tick after the failure shows that the world still runs with the scene it kept.
    audio.world.Tick(0.016f);
}

}  // namespace
}  // namespace unseen::test
