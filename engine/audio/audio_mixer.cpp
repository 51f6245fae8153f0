/*
 * Keeps a list of named decibel values and mirrors the master one in master_, from which the gain
 * for the bound output is worked out. Values are clamped on the way in, so GetFloat gives back the
 * clamped figure, not the one passed.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_backend.h"

namespace unseen {
namespace {

float ClampDecibels(float db) {
    // Comparisons with NaN are false, so std::clamp cannot be relied on to bring it into range.
    if (std::isnan(db)) return AudioMixer::kMinDecibels;
    return std::clamp(db, AudioMixer::kMinDecibels, AudioMixer::kMaxDecibels);
}

}  // namespace

float DecibelsToGain(float decibels) {
    float db = ClampDecibels(decibels);
    // -20 dB gives 0.1 and +20 dB gives 10. The floor is cut to exactly 0, where the formula would
    // still leave 0.0001.
    return db <= AudioMixer::kMinDecibels ? 0.0f : std::pow(10.0f, db / 20.0f);
}

AudioMixer::AudioMixer() { Expose(kMasterVolume, 0.0f); }

// The pointer goes into parameters_, so it holds only until Expose next adds an entry.
AudioMixer::Parameter* AudioMixer::find(std::string_view name) {
    for (Parameter& p : parameters_)
        if (p.name == name) return &p;
    return nullptr;
}

void AudioMixer::Expose(std::string name, float decibels) {
    if (Parameter* p = find(name)) p->decibels = ClampDecibels(decibels);
    else parameters_.push_back({std::move(name), ClampDecibels(decibels)});
    if (Parameter* m = find(kMasterVolume)) master_ = m->decibels;
    pushMaster();
}

bool AudioMixer::SetFloat(std::string_view name, float decibels) {
    Parameter* p = find(name);
    if (!p) return false;
    p->decibels = ClampDecibels(decibels);
    if (p->name == kMasterVolume) {
        master_ = p->decibels;
        pushMaster();
    }
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& decibels) const {
    for (const Parameter& p : parameters_) {
        if (p.name == name) {
            decibels = p.decibels;
            return true;
        }
    }
    return false;
}

void AudioMixer::BindOutput(AudioBackend* output) {
    output_ = output;
    pushMaster();
}

void AudioMixer::pushMaster() {
    if (output_) output_->SetMasterGain(masterGain());
}

}  // namespace unseen
