// Timelines (content/timelines/*.timeline.json), loaded through the asset store as a scene's
// TimelinePlayer loads them: clips, sounds and the calls of signal markers checked against every
// engine and game type.
#include "engine/timeline/timeline_asset.h"
#include "fuzz/all_types.h"
#include "fuzz/fuzz_support.h"

using namespace unseen;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Prepare();
    const TypeRegistry& registry = fuzz::AllTypes();
    static const std::string content = fuzz::ContentFolder("timelines");
    if (!fuzz::WriteFile(content + "/timelines/fuzz.timeline.json", fuzz::AsText(data, size))) return 0;
    AssetStore assets(content);
    RegisterTimelineLoader(assets, registry);
    std::string error;
    if (auto timeline = assets.Load<TimelineAsset>("timelines/fuzz.timeline.json", error))
        for (const TimelineTrack& t : timeline->tracks) (void)t.Describe();
    return 0;
}
