#pragma once
// Scripted input written relative to now: frame 1 is the next frame the world runs.
#include <string>

#include "engine/core/scripted_input.h"

namespace unseen::test {

inline bool LoadRelativeScript(ScriptedInput& script, long currentFrame, const std::string& events) {
    Json list = Json::parse(events);
    for (auto& e : list) e["frame"] = e["frame"].get<long>() + currentFrame;
    return script.LoadFromJson(Json{{"events", list}}, "test script");
}

}  // namespace unseen::test
