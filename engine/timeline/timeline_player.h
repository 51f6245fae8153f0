#pragma once
// A timeline player component: plays a timeline asset over the scene objects it binds.
//
// (Interface first, so that the systems driving timelines can be built against it; the timeline
// module fills in the file format, the tracks and the playable graph.)
#include "engine/core/component.h"
#include "engine/core/signal.h"

namespace unseen {

class TimelinePlayer : public Component {
public:
    void Play();
    void Stop();
    bool isPlaying() const;
    // Rebuilds the playable graph from the timeline, keeping the current time.
    void RebuildGraph();
    // Speed of the graph's root playable (1 is normal speed).
    void SetRootSpeed(double speed);

    // Raised when the player stops: at its end (wrap mode none) or when stopped.
    Signal<TimelinePlayer&> stopped;
};

}  // namespace unseen
