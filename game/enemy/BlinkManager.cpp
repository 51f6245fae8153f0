/*
 * Switches playback within a reflected list of timelines, with SwitchBlinkTimeline callable by
 * name through reflection. A call first stops the timeline at currentActiveIndex, then checks the
 * requested index, then plays it.
 */
#include "game/enemy/BlinkManager.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/timeline/timeline_player.h"

namespace unseen {

void BlinkManager::Reflect(TypeBuilder<BlinkManager>& b) {
    b.field("blinkTimelines", &BlinkManager::blinkTimelines)
        .state("currentActiveIndex", &BlinkManager::currentActiveIndex)
        .method("SwitchBlinkTimeline", &BlinkManager::SwitchBlinkTimeline);
}

void BlinkManager::SwitchBlinkTimeline(int index) {
    const int count = static_cast<int>(blinkTimelines.size());
    // With an empty list 0 < 0 is false, so nothing is indexed; an entry whose handle gives null
    // is skipped.
    if (currentActiveIndex < count)
        if (TimelinePlayer* current = blinkTimelines[currentActiveIndex].get()) current->Stop();
    if (index < 0 || index >= count) {
        Log::Warning("BlinkManager on '" + gameObject().path() + "' in scene '" +
                     (gameObject().scene() ? gameObject().scene()->name() : std::string()) +
                     "': SwitchBlinkTimeline(" + std::to_string(index) + ") is outside blinkTimelines (" +
                     std::to_string(count) + " entries); nothing plays");
        return;
    }
    // Play follows the stop above, so asking for the entry just stopped starts it again instead of
    // leaving it stopped.
    if (TimelinePlayer* next = blinkTimelines[index].get()) next->Play();
}

}  // namespace unseen
