#pragma once
// The mixer: parameters exposed by name, in decibels. "MasterVolume" scales everything by
// 10^(dB/20). Values are kept within [-80, +20] dB; -80 dB and below is silence. The game has one
// mixer; scene fields of this type name it by any content path (it is not read from a file).
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset.h"

namespace unseen {

class AudioBackend;

float DecibelsToGain(float decibels);

class AudioMixer : public Asset {
public:
    static constexpr float kMinDecibels = -80.0f;
    static constexpr float kMaxDecibels = 20.0f;
    static constexpr const char* kMasterVolume = "MasterVolume";

    AudioMixer();

    // False, changing nothing, for a name the mixer does not expose. -infinity (a volume slider at
    // 0) and NaN give silence.
    bool SetFloat(std::string_view name, float decibels);
    bool GetFloat(std::string_view name, float& decibels) const;
    // Adds a parameter (or resets an existing one) at `decibels`.
    void Expose(std::string name, float decibels);

    float masterGain() const { return DecibelsToGain(master_); }
    // Where the master gain goes; pushed now and on every change. Null detaches.
    void BindOutput(AudioBackend* output);

private:
    struct Parameter {
        std::string name;
        float decibels;
    };
    Parameter* find(std::string_view name);
    void pushMaster();

    std::vector<Parameter> parameters_;
    float master_ = 0;
    AudioBackend* output_ = nullptr;
};

}  // namespace unseen
