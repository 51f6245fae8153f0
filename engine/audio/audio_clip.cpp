/*
 * Reads Ogg Vorbis and WAV sounds into 16-bit interleaved samples. LoadAudioClip looks only at the
 * format and length and returns a clip that remembers its path; the samples are decoded each time
 * Pcm is called. DecodeWav instead converts bytes already in memory and returns a clip that owns
 * its samples. Both WAV routes go through ParseWav, which validates the layout, and then
 * ConvertWav, which relies on that validation. Failures are reported through an error string that
 * starts with the path or label.
 */
#include "engine/audio/audio_clip.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>

namespace unseen {
namespace {

// Anything longer is surely a damaged header, not a game sound.
constexpr int64_t kMaxFrames = int64_t(48000) * 60 * 10;

// Assembles up to four bytes, lowest first: 0x44 0xAC gives 0xAC44, or 44100. The range is not
// checked here, so callers must have made sure that `at + bytes` lies within the string.
uint32_t ReadLE(const std::string& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint32_t(uint8_t(b[at + i])) << (8 * i);
    return v;
}

// Clamping comes first because louder float samples would not fit into 16 bits. 1.0 becomes 32767
// and -1.0 becomes -32767.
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

// Ignores case in `s` only, so the suffix must be given in lower case: "A.OGG" matches ".ogg".
bool EndsWith(const std::string& s, const char* suffix) {
    size_t n = std::strlen(suffix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
    return true;
}

// What a sound file's header says.
struct Header {
    int channels = 0;
    int rate = 0;
    // One frame holds one sample per channel, so stereo has twice as many samples as frames.
    int64_t frames = 0;
};

// ---- Ogg Vorbis ----

// Opens `path` and checks its header; on success `vf` is open and the caller clears it.
bool OpenOgg(const std::string& path, OggVorbis_File& vf, Header& header, std::string& error) {
    if (ov_fopen(path.c_str(), &vf) != 0) {
        error = path + ": not a readable Ogg Vorbis file";
        return false;
    }
    const vorbis_info* info = ov_info(&vf, -1);
    // Asks for the length of the whole stream. OV_EINVAL is negative too, so it has to be tested
    // before the general `total < 0` case to get its own message.
    const ogg_int64_t total = ov_pcm_total(&vf, -1);
    if (!info || info->channels < 1 || info->channels > 2 || info->rate <= 0) {
        error = path + ": unsupported Ogg Vorbis stream (only mono or stereo)";
    } else if (total == 0 || total == OV_EINVAL) {
        error = path + ": the Ogg Vorbis stream holds no sound";
    } else if (total < 0 || total > kMaxFrames) {
        error = path + ": damaged Ogg Vorbis data";
    } else {
        header = {info->channels, int(info->rate), int64_t(total)};
        return true;
    }
    // Every failure after a successful open ends up here, so a caller that gets false has nothing
    // to clear.
    ov_clear(&vf);
    return false;
}

bool DecodeOgg(const std::string& path, Header& header, std::vector<int16_t>& samples, std::string& error) {
    OggVorbis_File vf;
    if (!OpenOgg(path, vf, header, error)) return false;
    samples.clear();
    // Only a reservation from the declared length; the loop appends what the decoder really
    // delivers.
    samples.reserve(size_t(header.frames) * header.channels);
    char buffer[8192];
    int section = 0;
    bool failed = false;
    for (;;) {
        // Asks for little-endian signed 16-bit samples. The result is a byte count that may be
        // less than the buffer, 0 at the end and negative on an error. 4096 bytes are 2048
        // samples, or 1024 stereo frames.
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
        // OpenOgg checked only the length the stream declares, so the decoded amount is held to
        // the same limit.
        if (int64_t(samples.size() / header.channels) > kMaxFrames) {
            failed = true;
            break;
        }
    }
    ov_clear(&vf);
    if (failed) error = path + ": damaged Ogg Vorbis data";
    else if (samples.empty()) error = path + ": the Ogg Vorbis stream holds no sound";
    else return true;
    return false;
}

// ---- WAV ----

struct WavLayout {
    Header header;
    int format = 0;  // 1 integer PCM, 3 float
    int bits = 0;
    // An offset into the string that was parsed, so ConvertWav must be given the same bytes.
    size_t dataAt = 0;
    size_t count = 0;  // samples (frames times channels)
};

// Walks the RIFF chunks, picks out the format and data chunks in whichever order they come, and
// skips unknown ones. If a kind appears twice, the later one counts. The combination of format,
// bits and channels is checked only after the walk.
std::optional<WavLayout> ParseWav(const std::string& b, const std::string& label, std::string& error) {
    auto fail = [&](const std::string& why) -> std::optional<WavLayout> {
        error = label + ": " + why;
        return std::nullopt;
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
        // The loop condition guarantees body <= b.size(), so this subtraction cannot wrap, whereas
        // body + size could where size_t has 32 bits.
        if (size > b.size() - body) {
            // A data chunk cut short keeps what is there; any other chunk cut short is damage.
            if (b.compare(at, 4, "data") != 0) return fail("chunk at byte " + std::to_string(at) + " runs past the end");
            // In a 1000-byte file whose data starts at 44 but claims 2000 bytes, 956 are used.
            size = uint32_t(b.size() - body);
        }
        if (b.compare(at, 4, "fmt ") == 0) {
            if (size < 16) return fail("format chunk too short");
            format = int(ReadLE(b, body, 2));
            channels = int(ReadLE(b, body + 2, 2));
            rate = ReadLE(b, body + 4, 4);
            bits = int(ReadLE(b, body + 14, 2));
            // The extensible layout keeps the real format code in the first two bytes of its
            // sub-format field, at offset 24, hence the minimum size of 26.
            if (format == 0xFFFE && size >= 26) format = int(ReadLE(b, body + 24, 2));  // extensible: sub-format
            haveFmt = true;
        } else if (b.compare(at, 4, "data") == 0) {
            dataAt = body;
            dataSize = size;
            haveData = true;
        }
        // RIFF pads chunks to an even length without counting the pad byte: a size of 5 advances
        // by 6.
        at = body + size + (size & 1);
    }
    if (!haveFmt) return fail("no format chunk");
    if (!haveData) return fail("no data chunk");
    if (channels < 1 || channels > 2) return fail("unsupported channel count " + std::to_string(channels));
    if (rate < 1000 || rate > 192000) return fail("unsupported sample rate " + std::to_string(rate));
    const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool flt = format == 3 && bits == 32;
    if (!pcm && !flt) return fail("unsupported sample format " + std::to_string(format) + "/" + std::to_string(bits) + " bits");
    // Rounds down to whole samples and then to whole frames: 1003 bytes of 16-bit stereo are 501
    // samples, of which 500 are kept. The checks above must come first, as they rule out dividing
    // by zero bits or channels.
    const size_t count = dataSize / size_t(bits / 8) / channels * channels;
    if (count == 0) return fail("the data chunk holds no sound");
    // The limit counts frames, not time: 28,800,000 frames last ten minutes at 48000 Hz but only
    // two and a half at 192000.
    if (int64_t(count / channels) > kMaxFrames) return fail("too long for a game sound");
    return WavLayout{{channels, int(rate), int64_t(count / channels)}, format, bits, dataAt, count};
}

void ConvertWav(const std::string& b, const WavLayout& w, std::vector<int16_t>& samples) {
    const size_t bytesPerSample = size_t(w.bits / 8);
    samples.resize(w.count);
    for (size_t i = 0; i < w.count; ++i) {
        uint32_t raw = ReadLE(b, w.dataAt + i * bytesPerSample, int(bytesPerSample));
        if (w.format == 3) {
            float f;
            // Reinterprets the four bytes as a float. NaN and infinity become silence, since
            // clamping would let a NaN through to the integer conversion.
            std::memcpy(&f, &raw, 4);
            samples[i] = ToInt16(std::isfinite(f) ? f : 0.0f);
        } else if (w.bits == 8) {
            // Silence is 128 here: 128 becomes 0, 0 becomes -32768 and 255 becomes 32512.
            samples[i] = int16_t((int(raw) - 128) << 8);  // 8-bit WAV is unsigned
        } else {
            // A 24-bit 0x123456 is shifted by 8 to 0x1234; 16-bit samples are shifted by 0 and
            // pass unchanged.
            samples[i] = int16_t(raw >> (w.bits - 16));   // keep the top 16 bits, sign included
        }
    }
}

bool DecodeWavFile(const std::string& path, Header& header, std::vector<int16_t>& samples, std::string& error) {
    std::string bytes;
    if (!ReadFile(path, bytes)) {
        error = path + ": cannot open the sound file";
        return false;
    }
    auto layout = ParseWav(bytes, path, error);
    if (!layout) return false;
    header = layout->header;
    ConvertWav(bytes, *layout, samples);
    return true;
}

}  // namespace

// A clip held in memory: file_ stays empty, which is how Pcm recognises it. An incomplete last
// frame is not counted in frames_.
AudioClip::AudioClip(std::vector<int16_t> samples, int channels, int sampleRate)
    : samples_(std::move(samples)),
      channels_(channels),
      sampleRate_(sampleRate),
      frames_(channels > 0 ? int64_t(samples_.size()) / channels : 0) {}

// oggFile_ is worked out from the member, because the parameter has already been moved from. This
// needs file_ to be declared before oggFile_ in the class.
AudioClip::AudioClip(std::string file, int channels, int sampleRate, int64_t frames)
    : file_(std::move(file)), channels_(channels), sampleRate_(sampleRate), frames_(frames), oggFile_(EndsWith(file_, ".ogg")) {}

// For a clip in memory the span views the clip's own samples and `scratch` is untouched. For a
// clip on disk it views `scratch`, so it is valid only until that vector is changed or destroyed.
// A failure gives an empty span with `error` set.
std::span<const int16_t> AudioClip::Pcm(std::vector<int16_t>& scratch, std::string& error) const {
    if (file_.empty()) return samples_;
    Header header;
    const bool decoded = oggFile_ ? DecodeOgg(file_, header, scratch, error)
                                                 : DecodeWavFile(file_, header, scratch, error);
    if (!decoded) return {};
    if (header.channels != channels_ || header.rate != sampleRate_) {
        // Replaced on disk since it loaded: another format would play at the wrong speed or as noise.
        error = file_ + ": the sound file changed since it was loaded";
        scratch.clear();
        return {};
    }
    return scratch;
}

// `label` serves only to name the sound in error messages. The samples are copied out, so `bytes`
// need not outlive the call.
std::shared_ptr<AudioClip> DecodeWav(const std::string& bytes, const std::string& label, std::string& error) {
    auto layout = ParseWav(bytes, label, error);
    if (!layout) return nullptr;
    std::vector<int16_t> samples;
    ConvertWav(bytes, *layout, samples);
    return std::make_shared<AudioClip>(std::move(samples), layout->header.channels, layout->header.rate);
}

std::shared_ptr<AudioClip> LoadAudioClip(const std::string& fullPath, std::string& error) {
    const bool ogg = EndsWith(fullPath, ".ogg");
    if (!ogg && !EndsWith(fullPath, ".wav")) {
        error = fullPath + ": not a sound file (expected .ogg or .wav)";
        return nullptr;
    }
    // Tells a file that cannot be opened from a damaged one; OpenOgg would give the same message
    // for both.
    std::ifstream probe(fullPath, std::ios::binary);
    if (!probe) {
        error = fullPath + ": cannot open the sound file";
        return nullptr;
    }
    Header header;
    if (ogg) {
        OggVorbis_File vf;
        if (!OpenOgg(fullPath, vf, header, error)) return nullptr;
        // Only the header values were wanted, so the decoder is closed again; Pcm opens the file
        // anew.
        ov_clear(&vf);
    } else {
        // The header sits before the data, but a chunk may follow it: read the (small) file whole.
        std::string bytes;
        if (!ReadFile(fullPath, bytes)) {
            error = fullPath + ": cannot open the sound file";
            return nullptr;
        }
        auto layout = ParseWav(bytes, fullPath, error);
        if (!layout) return nullptr;
        header = layout->header;
    }
    // The samples are not kept, so the file must stay in place for later Pcm calls.
    return std::make_shared<AudioClip>(fullPath, header.channels, header.rate, header.frames);
}

}  // namespace unseen
