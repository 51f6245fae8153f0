/*
 * Runs an opener on a worker thread and hands its result over once. The worker writes the output
 * and the error text without a lock, so the join in Take or in the destructor has to come before
 * either is read or destroyed.
 */
#include "engine/audio/audio_device_opening.h"

#include "engine/audio/null_audio_backend.h"
#include "engine/audio/openal_backend.h"
#include "engine/core/log.h"

namespace unseen {

AudioDeviceOpening::AudioDeviceOpening(const std::string& deviceName)
    : AudioDeviceOpening(Opener([deviceName](std::string& error) -> std::unique_ptr<AudioBackend> {
          return OpenALBackend::Open(deviceName, error);
      })) {}

AudioDeviceOpening::AudioDeviceOpening(Opener opener)
    : worker_([this, opener = std::move(opener)] { opened_ = opener(error_); }) {}

AudioDeviceOpening::~AudioDeviceOpening() {
    // A device opened but never taken is closed here, after the worker is done with it.
    if (worker_.joinable()) worker_.join();
}

std::unique_ptr<AudioBackend> AudioDeviceOpening::Take() {
    if (taken_) return nullptr;
    taken_ = true;
    if (worker_.joinable()) worker_.join();
    // The move leaves opened_ null, so the destructor has nothing left to close and the caller
    // alone owns the output.
    if (opened_) return std::move(opened_);
    Log::Warning("Sound: " + (error_.empty() ? std::string("the sound device did not open") : error_) + "; the game runs silent");
    return std::make_unique<NullAudioBackend>();
}

}  // namespace unseen
