#pragma once
// A long clip played from its Ogg file in chunks instead of held whole: a few OpenAL buffers queued
// on the voice's source, refilled once a frame as OpenAL finishes them, the file decoded as it
// goes. A loop runs on past the file's end from its start in the same chunk, so the seam is exact.
#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <span>
#include <string>

namespace unseen {

class AudioClip;

class OpenALStream {
public:
    static constexpr int kBuffers = 4;
    static constexpr int kChunkFrames = 8192;  // 0.37 s at 22050 Hz: 1.5 s queued rides out a stall

    // Clips at least this long, read from an Ogg file, are streamed (seconds).
    static constexpr float kStreamFromSeconds = 5;
    static bool Streams(const AudioClip& clip);

    OpenALStream() = default;
    ~OpenALStream() { Close(); }
    OpenALStream(const OpenALStream&) = delete;
    OpenALStream& operator=(const OpenALStream&) = delete;

    // Opens `clip`'s file at `startFrame` and queues the first chunks on `source` (stopped, with no
    // buffer). False with `error` set when the file no longer opens or no longer matches the clip.
    bool Open(const AudioClip& clip, unsigned source, int64_t startFrame, std::span<int16_t> scratch, std::string& error);
    // Unqueues the buffers OpenAL has played, refills and queues them again.
    void Refill(unsigned source, std::span<int16_t> scratch);
    // Stops `source`, empties its queue and starts again `seconds` into the clip (wrapped round
    // its length, as the silent output does), paused or playing as before.
    void SeekSeconds(unsigned source, float seconds, std::span<int16_t> scratch);
    // Closes the file and frees the buffers; the caller has stopped the source and emptied its queue.
    void Close();

    bool open() const { return open_; }
    // No more sound to queue and none left queued: a one-shot that has been heard to its end.
    bool finished(unsigned source) const;
    // Frames into the clip that `source` is playing now, and the same in seconds.
    int64_t position(unsigned source) const;
    float time(unsigned source) const { return rate_ > 0 ? float(position(source)) / float(rate_) : 0.0f; }
    bool loop = false;

private:
    // Decodes up to a chunk into `buffer` and queues it; false when the file has no more sound.
    bool fill(unsigned source, int index, std::span<int16_t> scratch);
    // Empties the queue's books and queues the first chunk (the rest follow, a chunk a frame).
    void queueFirst(unsigned source, std::span<int16_t> scratch);

    OggVorbis_File file_{};
    bool open_ = false;
    bool drained_ = false;  // the decoder reached the end of a one-shot (or damage)
    int channels_ = 1;
    int rate_ = 0;
    int64_t frames_ = 0;     // the clip's length
    int64_t decodeAt_ = 0;   // the clip frame the decoder reads next
    int64_t queueStart_ = 0; // the clip frame at the start of the oldest queued buffer
    unsigned buffers_[kBuffers] = {};
    int queuedFrames_[kBuffers] = {};
};

}  // namespace unseen
