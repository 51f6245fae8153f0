#include "engine/audio/audio_clip.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace unseen {
namespace {

// Anything longer is surely a damaged header, not a game sound.
constexpr int64_t kMaxFrames = int64_t(48000) * 60 * 10;

uint32_t ReadLE(const std::string& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint32_t(uint8_t(b[at + i])) << (8 * i);
    return v;
}

int16_t ToInt16(float f) {
    f = std::clamp(f, -1.0f, 1.0f);
    return static_cast<int16_t>(std::lrint(f * 32767.0f));
}

bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad();
}

bool EndsWith(const std::string& s, const char* suffix) {
    size_t n = std::strlen(suffix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
    return true;
}

std::shared_ptr<AudioClip> DecodeOgg(const std::string& path, std::string& error) {
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) {
        error = path + ": not a readable Ogg Vorbis file";
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip;
    const vorbis_info* info = ov_info(&vf, -1);
    if (!info || info->channels < 1 || info->channels > 2 || info->rate <= 0) {
        error = path + ": unsupported Ogg Vorbis stream (only mono or stereo)";
    } else {
        const int channels = info->channels;
        std::vector<int16_t> samples;
        ogg_int64_t total = ov_pcm_total(&vf, -1);
        if (total > 0 && total < kMaxFrames) samples.reserve(size_t(total) * channels);
        char buffer[8192];
        int section = 0;
        bool failed = false;
        for (;;) {
            long got = ov_read(&vf, buffer, sizeof buffer, /*bigendian*/ 0, /*word*/ 2, /*signed*/ 1, &section);
            if (got == 0) break;
            if (got < 0) {
                // A hole in the stream (OV_HOLE) is survivable; anything else means damage.
                if (got == OV_HOLE) continue;
                failed = true;
                break;
            }
            size_t count = size_t(got) / 2;
            size_t at = samples.size();
            samples.resize(at + count);
            std::memcpy(samples.data() + at, buffer, count * 2);
            if (int64_t(samples.size() / channels) > kMaxFrames) {
                failed = true;
                break;
            }
        }
        if (failed) error = path + ": damaged Ogg Vorbis data";
        else if (samples.empty()) error = path + ": the Ogg Vorbis stream holds no sound";
        else clip = std::make_shared<AudioClip>(std::move(samples), channels, int(info->rate));
    }
    ov_clear(&vf);
    return clip;
}

}  // namespace

AudioClip::AudioClip(std::vector<int16_t> samples, int channels, int sampleRate)
    : samples_(std::move(samples)), channels_(channels), sampleRate_(sampleRate) {}

std::shared_ptr<AudioClip> DecodeWav(const std::string& b, const std::string& label, std::string& error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<AudioClip> {
        error = label + ": " + why;
        return nullptr;
    };
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
        return fail("not a RIFF WAVE file");
    int format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    bool haveFmt = false;
    size_t dataAt = 0, dataSize = 0;
    bool haveData = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        uint32_t size = ReadLE(b, at + 4, 4);
        size_t body = at + 8;
        if (size > b.size() - body) {
            // A data chunk cut short keeps what is there; any other chunk cut short is damage.
            if (b.compare(at, 4, "data") != 0) return fail("chunk at byte " + std::to_string(at) + " runs past the end");
            size = uint32_t(b.size() - body);
        }
        if (b.compare(at, 4, "fmt ") == 0) {
            if (size < 16) return fail("format chunk too short");
            format = int(ReadLE(b, body, 2));
            channels = int(ReadLE(b, body + 2, 2));
            rate = ReadLE(b, body + 4, 4);
            bits = int(ReadLE(b, body + 14, 2));
            if (format == 0xFFFE && size >= 26) format = int(ReadLE(b, body + 24, 2));  // extensible: sub-format
            haveFmt = true;
        } else if (b.compare(at, 4, "data") == 0) {
            dataAt = body;
            dataSize = size;
            haveData = true;
        }
        at = body + size + (size & 1);
    }
    if (!haveFmt) return fail("no format chunk");
    if (!haveData) return fail("no data chunk");
    if (channels < 1 || channels > 2) return fail("unsupported channel count " + std::to_string(channels));
    if (rate < 1000 || rate > 192000) return fail("unsupported sample rate " + std::to_string(rate));
    const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool flt = format == 3 && bits == 32;
    if (!pcm && !flt) return fail("unsupported sample format " + std::to_string(format) + "/" + std::to_string(bits) + " bits");
    const size_t bytesPerSample = size_t(bits / 8);
    const size_t count = dataSize / bytesPerSample / channels * channels;
    if (count == 0) return fail("the data chunk holds no sound");
    if (int64_t(count / channels) > kMaxFrames) return fail("too long for a game sound");
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i) {
        size_t p = dataAt + i * bytesPerSample;
        uint32_t raw = ReadLE(b, p, int(bytesPerSample));
        if (flt) {
            float f;
            std::memcpy(&f, &raw, 4);
            samples[i] = ToInt16(std::isfinite(f) ? f : 0.0f);
        } else if (bits == 8) {
            samples[i] = int16_t((int(raw) - 128) << 8);  // 8-bit WAV is unsigned
        } else {
            samples[i] = int16_t(raw >> (bits - 16));     // keep the top 16 bits, sign included
        }
    }
    return std::make_shared<AudioClip>(std::move(samples), channels, int(rate));
}

std::shared_ptr<AudioClip> LoadAudioClip(const std::string& fullPath, std::string& error) {
    if (EndsWith(fullPath, ".ogg")) {
        std::ifstream probe(fullPath, std::ios::binary);
        if (!probe) {
            error = fullPath + ": cannot open the sound file";
            return nullptr;
        }
        return DecodeOgg(fullPath, error);
    }
    if (EndsWith(fullPath, ".wav")) {
        std::string bytes;
        if (!ReadFile(fullPath, bytes)) {
            error = fullPath + ": cannot open the sound file";
            return nullptr;
        }
        return DecodeWav(bytes, fullPath, error);
    }
    error = fullPath + ": not a sound file (expected .ogg or .wav)";
    return nullptr;
}

}  // namespace unseen
