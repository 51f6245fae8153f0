#pragma once
// Switches between the blink timelines (whose signals may close and open the player's eyes on the
// enemy): every switch stops the first timeline of the list and plays the chosen one.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflection.h"

namespace unseen {

class TimelinePlayer;

class BlinkManager : public Component {
public:
    std::vector<Handle<TimelinePlayer>> blinkTimelines;

    static void Reflect(TypeBuilder<BlinkManager>& b);

    // An index outside the list: one warning, the first timeline is still stopped and nothing plays.
    void SwitchBlinkTimeline(int index);

    int activeIndex() const { return currentActiveIndex; }

private:
    int currentActiveIndex = 0;  // the timeline every switch stops; never changes
};

}  // namespace unseen
