#pragma once
// Opens the sound device on a worker thread: OpenAL's start (~20 ms with a device) runs while the
// window and OpenGL start on the main thread. The audio server takes the result when it installs,
// waiting for the worker if it is not done; a failure is reported there, once, on the main thread.
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/audio/audio_backend.h"

namespace unseen {

class AudioDeviceOpening {
public:
    // Returns the opened output, or null with `error` saying why.
    using Opener = std::function<std::unique_ptr<AudioBackend>(std::string& error)>;

    // OpenAL on `deviceName` (empty: the default device).
    explicit AudioDeviceOpening(const std::string& deviceName = {});
    explicit AudioDeviceOpening(Opener opener);
    ~AudioDeviceOpening();
    AudioDeviceOpening(const AudioDeviceOpening&) = delete;
    AudioDeviceOpening& operator=(const AudioDeviceOpening&) = delete;

    // The opened output, waiting for the worker; the silent output with one warning when the device
    // did not open. Once: later calls return null.
    std::unique_ptr<AudioBackend> Take();

private:
    std::unique_ptr<AudioBackend> opened_;  // written by the worker, read after the join
    std::string error_;
    bool taken_ = false;
    std::thread worker_;  // last: it starts once the members it writes exist
};

}  // namespace unseen
