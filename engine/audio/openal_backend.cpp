/*
 * Plays clips on a fixed pool of OpenAL sources. Start takes a slot, attaches an uploaded buffer
 * or opens a stream on it, sends the full parameter set and returns an id. Later calls turn that
 * id back into a slot and do nothing when the sound is gone. Advance has to run regularly: it
 * feeds the streams and frees the slots of sounds that ended. Public methods make this object's
 * context current before their AL calls, because those act on whichever context is current; the
 * private helpers rely on that.
 */
#include "engine/audio/openal_backend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"

namespace unseen {
namespace {

// Positions and direction vectors both go through this flip, so left and right stay correct: (1,
// 2, 3) becomes (1, 2, -3).
Vec3 ToAL(Vec3 v) { return {v.x, v.y, -v.z}; }

// The game uses no effects (reverb and the like): without auxiliary sends OpenAL Soft's context is
// 0.8 MB smaller (its voices are allocated up front, with room for every send).
constexpr ALCint kNoEffectSends[] = {ALC_MAX_AUXILIARY_SENDS, 0};

// The content path, or the file while the clip is still loading (the store names it afterwards).
const std::string& ClipName(const AudioClip& clip) { return clip.path().empty() ? clip.file() : clip.path(); }

}  // namespace

// Takes ownership of the device and context; the destructor releases both. Sources are generated
// one at a time so that a refusal part way still leaves the earlier ones usable.
OpenALBackend::OpenALBackend(ALCdevice* device, ALCcontext* context, bool loopback)
    : device_(device), context_(context), loopback_(loopback) {
    makeCurrent();
    if (loopback_)
        renderSamples_ = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(device_, "alcRenderSamplesSOFT"));
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);  // the usual logarithmic roll-off
    for (int i = 0; i < kVoices; ++i) {
        // Clears any older error, so the check below speaks only for this source.
        alGetError();
        alGenSources(1, &sources_[i]);
        if (alGetError() != AL_NO_ERROR) break;  // the device offers fewer sources: use those
        ++sourceCount_;
    }
    if (sourceCount_ < kVoices) {
        Log::Warning("Sound: the device offers only " + std::to_string(sourceCount_) + " voices");
        // Slots without a source stay taken for good.
        while (slots_.Acquire() >= 0) {}
        // The loop above took every slot; this gives back those that have a source. With 20
        // sources, slots 0 to 19 become free and 20 to 31 stay busy, so Acquire can't return an
        // index without a source.
        for (int i = 0; i < sourceCount_; ++i) slots_.Release(i);
    }
}

std::unique_ptr<OpenALBackend> OpenALBackend::Open(const std::string& deviceName, std::string& error) {
    ALCdevice* device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (!device) {
        error = deviceName.empty() ? "no sound device" : "no sound device named '" + deviceName + "'";
        return nullptr;
    }
    const ALCint attributes[] = {kNoEffectSends[0], kNoEffectSends[1], 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context) {
        error = "the sound device refused a context";
        // Nothing owns the device yet, so each failing path has to close it by hand.
        alcCloseDevice(device);
        return nullptr;
    }
    return std::unique_ptr<OpenALBackend>(new OpenALBackend(device, context, false));
}

// Needs the loopback extension, whose open function is looked up at run time with a null device
// because no device exists yet.
std::unique_ptr<OpenALBackend> OpenALBackend::OpenLoopback(int sampleRate, std::string& error) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "OpenAL has no loopback devices";
        return nullptr;
    }
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    ALCdevice* device = openLoopback ? openLoopback(nullptr) : nullptr;
    if (!device) {
        error = "cannot open an OpenAL loopback device";
        return nullptr;
    }
    // Name and value pairs, ended by a zero. HRTF is turned off so the mix is plain stereo
    // panning, without head filtering.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,     ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,            sampleRate,
                                 ALC_HRTF_SOFT,            ALC_FALSE,
                                 kNoEffectSends[0],        kNoEffectSends[1],
                                 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context) {
        error = "the loopback device refused stereo float at " + std::to_string(sampleRate) + " Hz";
        alcCloseDevice(device);
        return nullptr;
    }
    return std::unique_ptr<OpenALBackend>(new OpenALBackend(device, context, true));
}

// The order matters: sources let go of their buffers before the buffers are deleted, since OpenAL
// refuses to delete one in use, and the context goes before its device.
OpenALBackend::~OpenALBackend() {
    makeCurrent();
    for (int i = 0; i < sourceCount_; ++i) {
        alSourceStop(sources_[i]);
        alSourcei(sources_[i], AL_BUFFER, 0);
        streams_[i].Close();
    }
    alDeleteSources(sourceCount_, sources_);
    for (auto& [clip, upload] : uploads_) alDeleteBuffers(1, &upload.buffer);
    // A context must not be current when it is destroyed.
    if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

// Returns false when the switch fails; callers then skip their AL work and return a neutral result
// such as 0 or false.
bool OpenALBackend::makeCurrent() const {
    // One context per process in the game; tests may hold two outputs one after the other.
    if (alcGetCurrentContext() == context_) return true;
    return alcMakeContextCurrent(context_) == ALC_TRUE;
}

std::string OpenALBackend::deviceName() const {
    const ALCchar* n = alcGetString(device_, ALC_DEVICE_SPECIFIER);
    return n ? n : "";
}

// Uploads are keyed by the clip's address and hold only a weak reference, so the cache doesn't
// keep a clip alive. A hit needs both the address and a clip that still exists.
unsigned OpenALBackend::bufferFor(const std::shared_ptr<const AudioClip>& clip, std::string& error, bool& undecodable) {
    undecodable = false;
    auto it = uploads_.find(clip.get());
    if (it != uploads_.end()) {
        if (!it->second.clip.expired()) return it->second.buffer;
        // A new clip at the address of a freed one: its buffer is stale.
        alDeleteBuffers(1, &it->second.buffer);
        uploads_.erase(it);
    }
    // Drop buffers of clips nobody holds any more (uploads are rare, so this sweep is too).
    for (auto u = uploads_.begin(); u != uploads_.end();) {
        if (u->second.clip.expired()) {
            alDeleteBuffers(1, &u->second.buffer);
            u = uploads_.erase(u);
        } else {
            ++u;
        }
    }
    std::vector<int16_t> decoded;  // freed on return: OpenAL keeps its own copy
    std::span<const int16_t> pcm = clip->Pcm(decoded, error);
    if (pcm.empty()) {
        undecodable = true;
        return 0;
    }
    // Drops older errors, so a failure seen below belongs to this buffer.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    const ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // The size is in bytes, not samples: one second of mono at 22050 Hz is 44100 bytes.
    alBufferData(buffer, format, pcm.data(), ALsizei(pcm.size_bytes()), clip->sampleRate());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        error = "OpenAL refused the sound";
        return 0;
    }
    uploads_[clip.get()] = Upload{clip, buffer};
    return buffer;
}

// False means only that the clip could not be decoded. A refusal by OpenAL is logged and still
// returns true.
bool OpenALBackend::Prepare(const std::shared_ptr<const AudioClip>& clip, std::string& error) {
    if (!clip || clip->empty() || !makeCurrent()) return true;  // nothing to take; Start says no later
    if (OpenALStream::Streams(*clip)) return true;              // read from its file as it plays
    std::string why;
    bool undecodable = false;
    if (bufferFor(clip, why, undecodable)) return true;
    if (undecodable) {
        error = why;
        return false;
    }
    // The clip itself is sound: it loads, and Start tries the upload again.
    Log::Error("Sound: cannot upload clip " + ClipName(*clip) + ": " + why);
    return true;
}

// Compares against the values last passed for this slot and sends the differences, which keeps
// per-frame updates cheap. Whether the slot's stream is open decides who handles looping, so a
// stream must be opened before this is called for it.
void OpenALBackend::apply(int slot, const VoiceParams& p, bool force) {
    const unsigned source = sources_[slot];
    // Holds the caller's raw values, not the clamped ones sent below.
    VoiceParams& was = sent_[slot];
    // OpenAL rejects a negative gain, so it becomes silence.
    if (force || p.gain != was.gain) alSourcef(source, AL_GAIN, std::max(p.gain, 0.0f));
    // Pitch stays above zero: 0 is sent as 0.01, and 5 as 3.
    if (force || p.pitch != was.pitch) alSourcef(source, AL_PITCH, std::clamp(p.pitch, 0.01f, 3.0f));
    if (streams_[slot].open()) {
        streams_[slot].loop = p.loop;  // a looping queue would replay its chunks, not the clip
        // The source may still have looping switched on from the clip it played before.
        if (force) alSourcei(source, AL_LOOPING, AL_FALSE);
    } else if (force || p.loop != was.loop) {
        alSourcei(source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    }
    if (p.spatial) {
        if (force || !was.spatial) {
            alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
            alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
        }
        // Position is sent again on a change to spatial even if it is the same, because the
        // non-spatial branch moved the source to the origin.
        if (force || !was.spatial || p.position != was.position) {
            Vec3 at = ToAL(p.position);
            alSource3f(source, AL_POSITION, at.x, at.y, at.z);
        }
        if (force || p.minDistance != was.minDistance || p.maxDistance != was.maxDistance) {
            alSourcef(source, AL_REFERENCE_DISTANCE, std::max(p.minDistance, 0.01f));
            // The maximum can't fall below the minimum: with 5 and 2, both distances are sent as
            // 5.
            alSourcef(source, AL_MAX_DISTANCE, std::max(p.maxDistance, p.minDistance));
        }
    } else if (force || was.spatial) {
        // At the listener: no panning, no roll-off.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0, 0, 0);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    }
    was = p;
}

// Returns 0 when nothing was started. A failure after the slot is taken must release it, or the
// pool would shrink by one each time.
VoiceId OpenALBackend::Start(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params,
                             float offsetSeconds) {
    if (!clip || clip->empty() || !makeCurrent()) return 0;
    int slot = slots_.Acquire();
    if (slot < 0) {
        // One warning per shortage: release clears the flag once a voice is freed.
        if (!warnedFull_) Log::Warning("Sound: every voice is busy; new sounds are dropped until one ends");
        warnedFull_ = true;
        return 0;
    }
    unsigned source = sources_[slot];
    // The source is reused, so it is stopped and its buffer detached; a source that holds a plain
    // buffer can't accept a stream's queue.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    std::string error;
    if (OpenALStream::Streams(*clip)) {
        // Set before Open, which already decodes the first chunk and needs to know whether to wrap
        // at the end.
        streams_[slot].loop = params.loop;
        // An offset outside the clip starts from the beginning instead of wrapping: 75 s into a 60
        // s clip plays from 0.
        const float start = offsetSeconds > 0 && offsetSeconds < clip->length() ? offsetSeconds : 0.0f;
        if (!streams_[slot].Open(*clip, source, int64_t(start * clip->sampleRate()), streamScratch_, error)) {
            Log::Error("Sound: cannot play clip " + ClipName(*clip) + ": " + error);
            slots_.Release(slot);
            return 0;
        }
        // Forced, because the cached values belong to the slot's previous voice.
        apply(slot, params, /*force*/ true);
        alSourcePlay(source);
        return slots_.IdOf(slot);
    }
    bool undecodable = false;
    unsigned buffer = bufferFor(clip, error, undecodable);
    if (!buffer) {
        Log::Error("Sound: cannot upload clip " + ClipName(*clip) + ": " + error);
        slots_.Release(slot);
        return 0;
    }
    alSourcei(source, AL_BUFFER, ALint(buffer));
    apply(slot, params, /*force*/ true);
    if (offsetSeconds > 0 && offsetSeconds < clip->length()) alSourcef(source, AL_SEC_OFFSET, offsetSeconds);
    alSourcePlay(source);
    return slots_.IdOf(slot);
}

// Expects the context to be current. The source drops its queue before Close deletes the stream's
// buffers, and freeing the slot changes its generation, so old ids stop matching.
void OpenALBackend::release(int slot) {
    alSourceStop(sources_[slot]);
    alSourcei(sources_[slot], AL_BUFFER, 0);
    streams_[slot].Close();
    slots_.Release(slot);
    warnedFull_ = false;
}

void OpenALBackend::Stop(VoiceId voice) {
    int slot = slots_.SlotOf(voice);
    if (slot >= 0 && makeCurrent()) release(slot);
}

// Checks the state first, because playing a source that already plays would restart it, and one
// that has stopped must not be revived.
void OpenALBackend::SetPaused(VoiceId voice, bool paused) {
    int slot = slots_.SlotOf(voice);
    if (slot < 0 || !makeCurrent()) return;
    ALint state = 0;
    alGetSourcei(sources_[slot], AL_SOURCE_STATE, &state);
    if (paused && state == AL_PLAYING) alSourcePause(sources_[slot]);
    if (!paused && state == AL_PAUSED) alSourcePlay(sources_[slot]);
}

void OpenALBackend::Update(VoiceId voice, const VoiceParams& params) {
    int slot = slots_.SlotOf(voice);
    if (slot >= 0 && makeCurrent()) apply(slot, params, /*force*/ false);
}

// A paused voice counts as not playing, though it keeps its slot.
bool OpenALBackend::IsPlaying(VoiceId voice) const {
    int slot = slots_.SlotOf(voice);
    if (slot < 0 || !makeCurrent()) return false;
    ALint state = 0;
    alGetSourcei(sources_[slot], AL_SOURCE_STATE, &state);
    // A stream starved by a stall is still playing: the next Advance queues more and plays on.
    if (state == AL_STOPPED && streams_[slot].open()) return !streams_[slot].finished(sources_[slot]);
    return state == AL_PLAYING;
}

float OpenALBackend::Time(VoiceId voice) const {
    int slot = slots_.SlotOf(voice);
    if (slot < 0 || !makeCurrent()) return 0;
    // A stream's source knows only its queued chunks, so the stream works out the clip time
    // itself.
    if (streams_[slot].open()) return streams_[slot].time(sources_[slot]);
    ALfloat seconds = 0;
    alGetSourcef(sources_[slot], AL_SEC_OFFSET, &seconds);
    return seconds;
}

// Infinite and NaN times are ignored, since a stream converts the value to a whole frame number.
// Negative times go to the start.
void OpenALBackend::Seek(VoiceId voice, float seconds) {
    int slot = slots_.SlotOf(voice);
    if (slot < 0 || !makeCurrent() || !std::isfinite(seconds)) return;
    if (streams_[slot].open()) {
        streams_[slot].SeekSeconds(sources_[slot], std::max(seconds, 0.0f), streamScratch_);
        return;
    }
    alSourcef(sources_[slot], AL_SEC_OFFSET, std::max(seconds, 0.0f));
}

void OpenALBackend::SetListener(const ListenerPose& pose) {
    if (!makeCurrent()) return;
    Vec3 p = ToAL(pose.position), f = ToAL(pose.forward), u = ToAL(pose.up);
    // OpenAL expects the forward vector first, then up.
    const ALfloat orientation[6] = {f.x, f.y, f.z, u.x, u.y, u.z};
    alListener3f(AL_POSITION, p.x, p.y, p.z);
    alListenerfv(AL_ORIENTATION, orientation);
}

void OpenALBackend::SetMasterGain(float gain) {
    if (makeCurrent()) alListenerf(AL_GAIN, std::max(gain, 0.0f));
}

// Reads the gain back from the listener, so it reports the clamped value, or 0 when the context
// can't be made current.
float OpenALBackend::masterGain() const {
    ALfloat gain = 0;
    if (makeCurrent()) alGetListenerf(AL_GAIN, &gain);
    return gain;
}

// The elapsed time is ignored because OpenAL runs its own clock.
void OpenALBackend::Advance(float) {
    if (!makeCurrent()) return;
    for (int slot = 0; slot < sourceCount_; ++slot) {
        if (!slots_.busy(slot)) continue;
        if (OpenALStream& stream = streams_[slot]; stream.open()) {
            // Refill comes before the finished check, as it may queue more sound, restart a
            // starved source or find the end of the file.
            stream.Refill(sources_[slot], streamScratch_);
            if (stream.finished(sources_[slot])) release(slot);
            continue;
        }
        ALint state = 0;
        alGetSourcei(sources_[slot], AL_SOURCE_STATE, &state);
        // Only stopped sources are freed; a paused voice keeps its slot and its id.
        if (state == AL_STOPPED) release(slot);
    }
}

// The caller provides room for two floats per frame: 512 frames need 1024. Without a loopback
// device `out` is left untouched.
void OpenALBackend::RenderSamples(float* out, int frames) {
    if (!loopback_ || frames <= 0) return;
    if (renderSamples_ && makeCurrent()) renderSamples_(device_, out, frames);
}

}  // namespace unseen
