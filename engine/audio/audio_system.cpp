/*
 * Drives the output from two frame phases and keeps the lists it works from. The lists hold bare
 * pointers, so sources and listeners must take themselves off before they die, which they do in
 * OnDisable. The output is shared only so that loaders can watch it weakly, while the mixer may be
 * held elsewhere and is therefore unbound when the server goes.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"

namespace unseen {
namespace {

template <class T>
void EraseOne(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

}  // namespace

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend, std::shared_ptr<AudioMixer> mixer)
    : backend_(std::move(backend)), mixer_(mixer ? std::move(mixer) : std::make_shared<AudioMixer>()) {
    // Binding pushes the master gain at once, so a volume set on the mixer beforehand already
    // applies to the first sound.
    mixer_->BindOutput(backend_.get());
    sources_.reserve(64);
    listeners_.reserve(4);
}

AudioSystem::~AudioSystem() {
    // The mixer may outlive us in the asset cache; it must not reach a dead output.
    mixer_->BindOutput(nullptr);
}

void AudioSystem::Attach(World& world) {
    world.services().Set<AudioSystem>(this);
    world.services().Set<AudioMixer>(mixer_.get());
    world.AddSystem(FramePhase::Input, this, 100);
    world.AddSystem(FramePhase::Layout, this, 100);  // after the camera rig has placed the camera
}

void AudioSystem::Detach(World& world) {
    world.RemoveSystem(this);
    // Another server may have been attached since and taken over these entries, so each is cleared
    // only while it still points here.
    if (world.services().Get<AudioSystem>() == this) world.services().Set<AudioSystem>(nullptr);
    if (world.services().Get<AudioMixer>() == mixer_.get()) world.services().Set<AudioMixer>(nullptr);
}

void AudioSystem::AddSource(AudioSource* source) {
    // A source listed twice would have its voices synced twice a frame, and RemoveSource would
    // take off just one entry, leaving a dangling pointer later.
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void AudioSystem::RemoveSource(AudioSource* source) { EraseOne(sources_, source); }

void AudioSystem::AddListener(AudioListener* listener) {
    // Taken out first so that it moves to the back, where OnFrame looks. With A and then B enabled
    // B is heard; when B is disabled, A is heard again.
    EraseOne(listeners_, listener);
    listeners_.push_back(listener);
}

void AudioSystem::RemoveListener(AudioListener* listener) { EraseOne(listeners_, listener); }

void AudioSystem::OnFrame(FramePhase phase, World& world) {
    if (phase == FramePhase::Input) {
        backend_->Advance(world.time().unscaledDeltaTime);
        return;
    }
    if (phase != FramePhase::Layout) return;
    if (!listeners_.empty()) {
        const Transform& t = listeners_.back()->transform();
        backend_->SetListener(ListenerPose{t.position(), t.forward(), t.up()});
    }
    // SyncVoices must not add or remove sources, since that would invalidate this loop's
    // iterators.
    for (AudioSource* source : sources_) source->SyncVoices(*backend_);
}

}  // namespace unseen
