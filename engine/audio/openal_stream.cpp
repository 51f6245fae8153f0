/*
 * Feeds one OpenAL source from an Ogg file through a small ring of buffers. Open checks the file
 * and queues one chunk; each Refill then takes back played buffers, decodes into them and grows
 * the queue. Two positions are kept apart: where the decoder reads next, and where the oldest
 * queued buffer begins, from which the audible position is derived. Decoding goes through a
 * scratch area lent by the caller, so streams can share one.
 */
#include "engine/audio/openal_stream.h"

#include <AL/al.h>

#include <algorithm>

#include "engine/audio/audio_clip.h"

namespace unseen {

bool OpenALStream::Streams(const AudioClip& clip) {
    return clip.oggFile() && clip.length() >= kStreamFromSeconds;
}

// The source must have an empty queue. On failure the file is closed again and the stream stays
// not open.
bool OpenALStream::Open(const AudioClip& clip, unsigned source, int64_t startFrame, std::span<int16_t> scratch,
                        std::string& error) {
    Close();
    if (ov_fopen(clip.file().c_str(), &file_) != 0) {
        error = clip.file() + ": not a readable Ogg Vorbis file";
        return false;
    }
    // Set before the checks below, because Close does nothing unless it is set and the file would
    // stay open.
    open_ = true;
    const vorbis_info* info = ov_info(&file_, -1);
    if (!info || info->channels != clip.channels() || info->rate != clip.sampleRate()) {
        error = clip.file() + ": the sound file changed since it was loaded";
        Close();
        return false;
    }
    channels_ = clip.channels();
    rate_ = clip.sampleRate();
    frames_ = clip.frames();
    alGenBuffers(kBuffers, buffers_);
    // Nothing is queued yet, so the decoder and the queue start at the same frame, kept inside the
    // clip.
    decodeAt_ = queueStart_ = std::clamp<int64_t>(startFrame, 0, frames_ - 1);
    if (decodeAt_ > 0) ov_pcm_seek(&file_, decodeAt_);
    drained_ = false;
    queueFirst(source, scratch);
    return true;
}

void OpenALStream::Close() {
    if (!open_) return;
    ov_clear(&file_);
    alDeleteBuffers(kBuffers, buffers_);
    // Zeroed so that old buffer names can't be matched or deleted again.
    std::fill(std::begin(buffers_), std::end(buffers_), 0u);
    open_ = false;
}

bool OpenALStream::fill(unsigned source, int index, std::span<int16_t> scratch) {
    // Counted in samples, in whole frames: 16384 scratch samples give 8192 frames in stereo, and
    // also 8192 in mono, where the chunk size is the limit.
    const size_t capacity = std::min(scratch.size() / channels_, size_t(kChunkFrames)) * channels_;
    size_t got = 0;
    bool rewound = false;
    while (got < capacity && !drained_) {
        int section = 0;
        long bytes = ov_read(&file_, reinterpret_cast<char*>(scratch.data() + got), int((capacity - got) * 2),
                             /*bigendian*/ 0, /*word*/ 2, /*signed*/ 1, &section);
        // A hole is a gap in the data; reading can go on after it.
        if (bytes == OV_HOLE) continue;
        if (bytes > 0) {
            // Bytes to samples to frames: 4096 bytes of stereo are 2048 samples, or 1024 frames.
            got += size_t(bytes) / 2;
            decodeAt_ += bytes / 2 / channels_;
            rewound = false;
            continue;
        }
        // The end (or damage, which ends the sound too): a loop goes on from the start.
        if (bytes == 0 && loop && !rewound && ov_pcm_seek(&file_, 0) == 0) {
            decodeAt_ = 0;
            rewound = true;  // an empty file would rewind for ever
            continue;
        }
        drained_ = true;
    }
    // The last chunk may be short. With no frames at all the buffer stays out of the queue, and
    // its count stays 0.
    const int frames = int(got / channels_);
    if (frames == 0) return false;
    alBufferData(buffers_[index], channels_ == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, scratch.data(),
                 ALsizei(size_t(frames) * channels_ * 2), rate_);
    alSourceQueueBuffers(source, 1, &buffers_[index]);
    queuedFrames_[index] = frames;
    return true;
}

// Zero counts mark the buffers as unused, which is how Refill finds those still to be queued.
void OpenALStream::queueFirst(unsigned source, std::span<int16_t> scratch) {
    for (int i = 0; i < kBuffers; ++i) queuedFrames_[i] = 0;
    fill(source, 0, scratch);
}

void OpenALStream::Refill(unsigned source, std::span<int16_t> scratch) {
    if (!open_) return;
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        ALuint done = 0;
        alSourceUnqueueBuffers(source, 1, &done);
        int index = int(std::find(std::begin(buffers_), std::end(buffers_), done) - std::begin(buffers_));
        if (index >= kBuffers) continue;
        // The oldest buffer has been heard, so the queue's start moves past it, wrapping for
        // loops: 98000 + 8192 in a clip of 100000 frames gives 6192.
        queueStart_ = (queueStart_ + queuedFrames_[index]) % frames_;
        queuedFrames_[index] = 0;
        fill(source, index, scratch);
    }
    // After a start or a seek the queue grows to its full length a chunk a frame, so the start
    // decodes one chunk, not four.
    for (int i = 0; i < kBuffers && !drained_; ++i) {
        if (queuedFrames_[i] == 0) {
            fill(source, i, scratch);
            break;
        }
    }
    // Starved (a stall longer than the queue): play on from where the sound stopped.
    ALint state = 0, queued = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    if (state == AL_STOPPED && queued > 0) alSourcePlay(source);
}

// Expects `seconds` not to be negative. A time past the end wraps: 75 s in a 60 s clip lands at 15
// s.
void OpenALStream::SeekSeconds(unsigned source, float seconds, std::span<int16_t> scratch) {
    if (!open_ || frames_ <= 0) return;
    int64_t frame = int64_t(double(seconds) * rate_);
    frame %= frames_;  // as the silent output does
    // Read before the stop below, which would lose whether the voice was paused.
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    decodeAt_ = queueStart_ = frame;
    ov_pcm_seek(&file_, decodeAt_);
    drained_ = false;
    queueFirst(source, scratch);
    if (state == AL_PLAYING || state == AL_PAUSED) alSourcePlay(source);
    // Pausing affects only a playing source, so a paused voice is started first and paused at
    // once.
    if (state == AL_PAUSED) alSourcePause(source);
}

// A closed stream counts as finished. While the decoder still has sound, a stopped source only
// means starvation.
bool OpenALStream::finished(unsigned source) const {
    if (!open_ || !drained_) return !open_;
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_STOPPED;
}

// The offset counts from the oldest queued buffer, so it is added to that buffer's place in the
// clip. The remainder handles a queue that crosses a loop's seam.
int64_t OpenALStream::position(unsigned source) const {
    if (!open_ || frames_ <= 0) return 0;
    ALint offset = 0;
    alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
    return (queueStart_ + offset) % frames_;
}

}  // namespace unseen
