#pragma once
// A sound: 16-bit PCM, one or two interleaved channels. A clip read from a sound file keeps only its
// header (channels, rate, length) and decodes its PCM when an output asks for it: OpenAL copies the
// PCM into its own buffer, so holding it here too would keep it twice, and the silent output only
// needs the length. A clip made in code holds its PCM, the only copy there is.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/asset.h"

namespace unseen {

class AudioClip : public Asset {
public:
    AudioClip() = default;
    // PCM made in memory, held by the clip.
    AudioClip(std::vector<int16_t> samples, int channels, int sampleRate);
    // A sound file whose header says `frames` frames of `channels` at `sampleRate`.
    AudioClip(std::string file, int channels, int sampleRate, int64_t frames);

    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    int64_t frames() const { return frames_; }
    // Seconds at pitch 1. A placeholder clip (no loader installed) is empty and lasts 0 s.
    float length() const { return sampleRate_ > 0 ? static_cast<float>(frames_) / sampleRate_ : 0.0f; }
    bool empty() const { return frames_ == 0; }
    // The file the PCM is decoded from; empty for a clip made in memory.
    const std::string& file() const { return file_; }
    // The file is Ogg Vorbis (which OpenAL can stream from it).
    bool oggFile() const { return oggFile_; }

    // The PCM for an output to take: the held samples, or the file decoded into `scratch` (the
    // caller drops it once the output has the sound). Empty with `error` naming the file when the
    // file no longer decodes or no longer matches its header.
    std::span<const int16_t> Pcm(std::vector<int16_t>& scratch, std::string& error) const;

private:
    std::vector<int16_t> samples_;
    std::string file_;
    int channels_ = 0;
    int sampleRate_ = 0;
    int64_t frames_ = 0;
    bool oggFile_ = false;
};

// Reads the header of a .wav (PCM 8/16/24/32-bit or 32-bit float) or .ogg (Vorbis) file; the PCM
// is decoded later, by whoever asks the clip for it. On any failure returns null and sets `error` to
// a sentence naming the file; it never logs (the caller owns the one line).
std::shared_ptr<AudioClip> LoadAudioClip(const std::string& fullPath, std::string& error);

// Decodes a WAV file already in memory into a clip holding its PCM; `label` names it in errors.
std::shared_ptr<AudioClip> DecodeWav(const std::string& bytes, const std::string& label, std::string& error);

}  // namespace unseen
