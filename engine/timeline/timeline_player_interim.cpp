// Stand-ins for the timeline player's operations until the timeline module defines them: weak, so the
// module's own definitions replace them without a clash. Remove this file once the module lands.
#include "engine/timeline/timeline_player.h"

namespace unseen {

[[gnu::weak]] void TimelinePlayer::Play() {}
[[gnu::weak]] void TimelinePlayer::Stop() {}
[[gnu::weak]] bool TimelinePlayer::isPlaying() const { return false; }
[[gnu::weak]] void TimelinePlayer::RebuildGraph() {}
[[gnu::weak]] void TimelinePlayer::SetRootSpeed(double) {}

}  // namespace unseen
