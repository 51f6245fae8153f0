// The sound device opened on a worker: the audio server gets the opened output whenever it asks
// (waiting for a slow device), and a device that does not open still means silence and one line.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/audio/audio_device_opening.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/log.h"

namespace unseen::test {
namespace {

TEST(AudioDeviceOpeningTest, TheOutputIsTakenOnceTheWorkerHasOpenedIt) {
    std::atomic<bool> opened{false};
    AudioDeviceOpening opening([&](std::string&) -> std::unique_ptr<AudioBackend> {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));  // a slow device
        opened = true;
        return std::make_unique<NullAudioBackend>();
    });
    LogCapture log;
    std::unique_ptr<AudioBackend> output = opening.Take();
    EXPECT_TRUE(opened) << "taking waits for the worker";
    ASSERT_TRUE(output);
    EXPECT_TRUE(log.texts(LogLevel::Warning).empty());
    EXPECT_FALSE(opening.Take()) << "one output, handed over once";
}

TEST(AudioDeviceOpeningTest, ADeviceThatDoesNotOpenMeansSilenceAndOneLine) {
    struct Case {
        const char* error;
        const char* line;
    } cases[] = {{"no sound device", "Sound: no sound device; the game runs silent"},
                 {"", "Sound: the sound device did not open; the game runs silent"}};
    for (const Case& c : cases) {
        AudioDeviceOpening opening([&](std::string& error) -> std::unique_ptr<AudioBackend> {
            error = c.error;
            return nullptr;
        });
        LogCapture log;
        std::unique_ptr<AudioBackend> output = opening.Take();
        ASSERT_TRUE(output);
        EXPECT_STREQ(output->name(), "null");
        ASSERT_EQ(log.texts(LogLevel::Warning).size(), 1u);
        EXPECT_EQ(log.texts(LogLevel::Warning)[0], c.line);
    }
}

TEST(AudioDeviceOpeningTest, ADeviceNeverTakenIsClosedOnceTheWorkerIsDone) {
    std::atomic<bool> finished{false};
    {
        AudioDeviceOpening opening([&](std::string&) -> std::unique_ptr<AudioBackend> {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            finished = true;
            return std::make_unique<NullAudioBackend>();
        });
    }  // the game did not get as far as the audio server (no window, say)
    EXPECT_TRUE(finished) << "the opening waited for its worker";
}

}  // namespace
}  // namespace unseen::test
