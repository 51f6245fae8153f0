#pragma once
// A decoded sound: 16-bit PCM, one or two interleaved channels, kept whole in memory (the game's
// sounds are short; the longest loop is a few seconds).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.h"

namespace unseen {

class AudioClip : public Asset {
public:
    AudioClip() = default;
    AudioClip(std::vector<int16_t> samples, int channels, int sampleRate);

    const std::vector<int16_t>& samples() const { return samples_; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    int64_t frames() const { return channels_ > 0 ? static_cast<int64_t>(samples_.size()) / channels_ : 0; }
    // Seconds at pitch 1. A placeholder clip (no loader installed) is empty and lasts 0 s.
    float length() const { return sampleRate_ > 0 ? static_cast<float>(frames()) / sampleRate_ : 0.0f; }
    bool empty() const { return frames() == 0; }

private:
    std::vector<int16_t> samples_;
    int channels_ = 0;
    int sampleRate_ = 0;
};

// Reads a .wav (PCM 8/16/24/32-bit or 32-bit float) or .ogg (Vorbis) file. On any failure returns
// null and sets `error` to a sentence naming the file; it never logs (the caller owns the one line).
std::shared_ptr<AudioClip> LoadAudioClip(const std::string& fullPath, std::string& error);

// The same for a WAV file already in memory; `label` names it in errors.
std::shared_ptr<AudioClip> DecodeWav(const std::string& bytes, const std::string& label, std::string& error);

}  // namespace unseen
