/*
 * Parses a JSON script into two lists sorted by frame, device events and operation calls, and
 * plays them back as the world's frame count advances. Loading goes from file to text to parsed
 * document, and the first bad event rejects the whole script. In each Input phase two cursors move
 * through the lists: device events go to the sink service, or to a kept list when none is
 * registered, and calls are resolved against the world and invoked.
 */
#include "engine/core/scripted_input.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <tuple>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/scene_event.h"
#include "engine/core/world.h"

namespace unseen {

namespace {
bool ReadVec2(const Json& v, Vec2& out) {
    return v.is_array() && v.size() == 2 && JsonToFloat(v[0], out.x) && JsonToFloat(v[1], out.y);
}

// An optional number member: absent gives `fallback`; present, it must be a number in the float range.
bool ReadOptionalFloat(const Json& o, const char* key, float fallback, float& out) {
    auto it = o.find(key);
    if (it == o.end()) {
        out = fallback;
        return true;
    }
    return JsonToFloat(*it, out);
}
}  // namespace

bool ScriptedInput::Load(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        Log::Error("Input script " + path + ": cannot open the file");
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    return LoadFromText(buffer.str(), path);
}

bool ScriptedInput::LoadFromText(std::string_view text, const std::string& label) {
    Json doc;
    std::string error;
    if (!ParseJsonText(text, doc, error)) {
        Log::Error("Input script " + label + ": invalid JSON, " + error);
        return false;
    }
    if (CatchingJsonErrors(error, [&] { return LoadFromJson(doc, label); })) return true;
    // LoadFromJson logs its own refusals without touching `error`, so text here comes from the
    // JSON wrapper; the check keeps a refused event to a single log line.
    if (!error.empty()) Log::Error("Input script " + label + ": " + error);
    return false;
}

bool ScriptedInput::LoadFromJson(const Json& doc, const std::string& label) {
    // Gathered in locals, so a refusal at any event leaves the script already loaded, and its
    // cursors, as they were.
    std::vector<ScriptedDeviceEvent> devices;
    std::vector<ScriptedCall> calls;
    auto fail = [&](size_t index, const std::string& message) {
        Log::Error("Input script " + label + ": event [" + std::to_string(index) + "]: " + message);
        return false;
    };
    if (!doc.is_object() || !doc.contains("events") || !doc["events"].is_array()) {
        Log::Error("Input script " + label + ": expected {\"events\": [...]}");
        return false;
    }
    const Json& events = doc["events"];
    for (size_t i = 0; i < events.size(); ++i) {
        const Json& e = events[i];
        int64_t frame = 0;
        if (!e.is_object() || !e.contains("frame") ||
            !JsonToInt64(e["frame"], frame, 0, std::numeric_limits<long>::max()))
            return fail(i, "needs a \"frame\" number 0 or more");
        ScriptedDeviceEvent d;
        d.frame = frame;
        auto readDown = [&](bool& ok) {
            ok = e.contains("down") && e["down"].is_boolean();
            if (ok) d.down = e["down"].get<bool>();
        };
        bool ok = true;
        // The first member found in this chain decides the kind and the others are ignored: an
        // entry with both "key" and "mouse" is a key event.
        if (e.contains("call")) {
            if (!e["call"].is_string()) return fail(i, "\"call\" must be a text");
            std::string objectPath, type, op;
            // Only the shape is checked and the parts are thrown away; no world is at hand here,
            // so RunCall splits the text again and looks the names up.
            if (!SplitCallTarget(e["call"].get<std::string>(), objectPath, type, op))
                return fail(i, "\"call\" must look like \"Object/ComponentType.Operation\"");
            // An absent "arg" is stored as null, so writing null and leaving it out mean the same
            // to RunCall. `continue` keeps the entry out of the device list.
            calls.push_back({frame, e["call"].get<std::string>(), e.contains("arg") ? e["arg"] : Json()});
            continue;
        } else if (e.contains("key")) {
            if (!e["key"].is_string()) return fail(i, "\"key\" must be a text");
            d.kind = ScriptedDeviceEvent::Kind::Key;
            d.control = e["key"].get<std::string>();
            readDown(ok);
            if (!ok) return fail(i, "a key event needs \"down\": true or false");
        } else if (e.contains("mouse")) {
            const Json& m = e["mouse"];
            if (!m.is_object() || !ReadOptionalFloat(m, "dx", 0.0f, d.delta.x) || !ReadOptionalFloat(m, "dy", 0.0f, d.delta.y))
                return fail(i, "\"mouse\" must be {\"dx\": X, \"dy\": Y} with numbers in the float range");
            d.kind = ScriptedDeviceEvent::Kind::MouseMove;
            // A position is all or nothing, and unlike dx, dy and scroll it is clamped: {"x": 1.5,
            // "y": -0.2} becomes (1, 0).
            if (m.contains("x") || m.contains("y")) {
                Vec2 at;
                if (!m.contains("x") || !m.contains("y") || !JsonToFloat(m["x"], at.x) || !JsonToFloat(m["y"], at.y))
                    return fail(i, "a mouse position needs both \"x\" and \"y\" numbers (0..1 of the screen)");
                d.hasPointerPosition = true;
                d.pointerPosition = {Clamp01(at.x), Clamp01(at.y)};
            }
            if (m.contains("scroll")) {
                if (!ReadVec2(m["scroll"], d.scroll)) return fail(i, "\"scroll\" must be [x, y]");
                d.hasScroll = true;
            }
        } else if (e.contains("button")) {
            std::string b = e["button"].is_string() ? e["button"].get<std::string>() : "";
            if (b != "left" && b != "right" && b != "middle") return fail(i, "\"button\" is left, right or middle");
            d.kind = ScriptedDeviceEvent::Kind::MouseButton;
            d.control = b;
            readDown(ok);
            if (!ok) return fail(i, "a button event needs \"down\": true or false");
        } else if (e.contains("pad")) {
            const Json& p = e["pad"];
            if (!p.is_object()) return fail(i, "\"pad\" must be an object");
            d.kind = ScriptedDeviceEvent::Kind::Pad;
            // The has flags tell a stick written as [0, 0] from one the event leaves out, and
            // ToJson uses them to write back only what was given. Stick and dpad values are kept
            // as written, without clamping.
            if (p.contains("leftStick")) {
                if (!ReadVec2(p["leftStick"], d.leftStick)) return fail(i, "\"leftStick\" must be [x, y]");
                d.hasLeftStick = true;
            }
            if (p.contains("rightStick")) {
                if (!ReadVec2(p["rightStick"], d.rightStick)) return fail(i, "\"rightStick\" must be [x, y]");
                d.hasRightStick = true;
            }
            if (p.contains("dpad")) {
                if (!ReadVec2(p["dpad"], d.dpad)) return fail(i, "\"dpad\" must be [x, y]");
                d.hasDpad = true;
            }
            for (auto [key, has, value] : {std::tuple{"leftTrigger", &d.hasLeftTrigger, &d.leftTrigger},
                                           std::tuple{"rightTrigger", &d.hasRightTrigger, &d.rightTrigger}}) {
                if (!p.contains(key)) continue;
                if (!JsonToFloat(p[key], *value)) return fail(i, std::string("\"") + key + "\" must be a number 0..1");
                *has = true;
                *value = Clamp01(*value);
            }
        } else if (e.contains("padButton")) {
            std::string b = e["padButton"].is_string() ? e["padButton"].get<std::string>() : "";
            if (!IsPadButtonName(b))
                return fail(i, "\"padButton\" is south, east, west, north, start, select, leftShoulder, rightShoulder, "
                               "leftStickPress or rightStickPress");
            d.kind = ScriptedDeviceEvent::Kind::PadButton;
            d.control = b;
            readDown(ok);
            if (!ok) return fail(i, "a padButton event needs \"down\": true or false");
        } else if (e.contains("touch")) {
            const Json& t = e["touch"];
            std::string phase = t.is_object() && t.contains("phase") && t["phase"].is_string() ? t["phase"].get<std::string>() : "";
            if (!t.is_object() || (phase != "down" && phase != "move" && phase != "up"))
                return fail(i, "\"touch\" needs \"phase\": down, move or up");
            d.kind = ScriptedDeviceEvent::Kind::Touch;
            d.phase = phase;
            if (t.contains("id") && !JsonToInt(t["id"], d.touchId))
                return fail(i, "a touch \"id\" must be a whole number");
            // Absent coordinates count as 0, so an "up" without them lands at the top-left corner
            // and not where the touch last was; a script has to repeat the position.
            Vec2 at;
            if (!ReadOptionalFloat(t, "x", 0.0f, at.x) || !ReadOptionalFloat(t, "y", 0.0f, at.y))
                return fail(i, "a touch's \"x\" and \"y\" must be numbers (0..1 of the screen)");
            d.touchPosition = {Clamp01(at.x), Clamp01(at.y)};
        } else {
            return fail(i, "needs one of key, mouse, button, pad, padButton, touch or call");
        }
        devices.push_back(d);
    }
    auto byFrame = [](const auto& a, const auto& b) { return a.frame < b.frame; };
    // OnFrame stops at the first entry still in the future, so both lists must be in frame order.
    // The sort is stable so that a key's down and up, both at frame 10, keep their file order.
    std::stable_sort(devices.begin(), devices.end(), byFrame);
    std::stable_sort(calls.begin(), calls.end(), byFrame);
    devices_ = std::move(devices);
    calls_ = std::move(calls);
    nextDevice_ = nextCall_ = 0;
    return true;
}

void ScriptedInput::OnFrame(FramePhase phase, World& world) {
    if (phase != FramePhase::Input) return;
    long frame = world.time().frameCount;
    // Looked up anew each frame, so a sink registered later receives events from then on. Those
    // already put in unhandled_ are not sent again.
    ScriptedDeviceSink* sink = world.services().Get<ScriptedDeviceSink>();
    // `<=` catches up after a gap: if this runs at frame 9 and next at 12, entries for 10 and 11
    // are played at 12.
    while (nextDevice_ < devices_.size() && devices_[nextDevice_].frame <= frame) {
        if (sink) sink->OnScriptedEvent(devices_[nextDevice_]);
        else unhandled_.push_back(devices_[nextDevice_]);
        ++nextDevice_;
    }
    // Calls run after all device events that are due, even when the file lists them first. The
    // result is ignored, so a failed call is logged and passed over, never retried.
    while (nextCall_ < calls_.size() && calls_[nextCall_].frame <= frame) {
        RunCall(world, calls_[nextCall_].target, calls_[nextCall_].arg);
        ++nextCall_;
    }
}

bool ScriptedInput::IsPadButtonName(const std::string& name) {
    static const char* kButtons[] = {"south",        "east",          "west",           "north",          "start",
                                     "select",       "leftShoulder",  "rightShoulder",  "leftStickPress", "rightStickPress"};
    return std::find(std::begin(kButtons), std::end(kButtons), name) != std::end(kButtons);
}

Json ScriptedInput::ToJson(const ScriptedDeviceEvent& e) {
    Json j;
    j["frame"] = e.frame;
    auto vec = [](Vec2 v) { return Json::array({v.x, v.y}); };
    // Each case writes the member name that LoadFromJson looks for; a kind without a case would
    // give only "frame", which the loader refuses.
    switch (e.kind) {
        case ScriptedDeviceEvent::Kind::Key:
            j["key"] = e.control;
            j["down"] = e.down;
            break;
        case ScriptedDeviceEvent::Kind::MouseMove: {
            Json m = {{"dx", e.delta.x}, {"dy", e.delta.y}};
            if (e.hasPointerPosition) {
                m["x"] = e.pointerPosition.x;
                m["y"] = e.pointerPosition.y;
            }
            if (e.hasScroll) m["scroll"] = vec(e.scroll);
            j["mouse"] = m;
            break;
        }
        case ScriptedDeviceEvent::Kind::MouseButton:
            j["button"] = e.control;
            j["down"] = e.down;
            break;
        case ScriptedDeviceEvent::Kind::Pad: {
            // Starts as an object, not null: a pad event with nothing set must come out as {},
            // since the loader refuses a "pad" that is not an object.
            Json p = Json::object();
            if (e.hasLeftStick) p["leftStick"] = vec(e.leftStick);
            if (e.hasRightStick) p["rightStick"] = vec(e.rightStick);
            if (e.hasDpad) p["dpad"] = vec(e.dpad);
            if (e.hasLeftTrigger) p["leftTrigger"] = e.leftTrigger;
            if (e.hasRightTrigger) p["rightTrigger"] = e.rightTrigger;
            j["pad"] = p;
            break;
        }
        case ScriptedDeviceEvent::Kind::PadButton:
            j["padButton"] = e.control;
            j["down"] = e.down;
            break;
        case ScriptedDeviceEvent::Kind::Touch:
            j["touch"] = {{"id", e.touchId}, {"x", e.touchPosition.x}, {"y", e.touchPosition.y}, {"phase", e.phase}};
            break;
    }
    return j;
}

bool ScriptedInput::SplitCallTarget(const std::string& text, std::string& objectPath, std::string& type,
                                    std::string& operation) {
    // Cuts at the last slash, then at the first dot after it, so the path may contain dots:
    // "UI/Menu.v2/Door.Open" gives "UI/Menu.v2", "Door" and "Open". The outputs are written only
    // once every check has passed.
    size_t slash = text.rfind('/');
    if (slash == std::string::npos || slash == 0) return false;
    std::string tail = text.substr(slash + 1);
    size_t dot = tail.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 >= tail.size()) return false;
    objectPath = text.substr(0, slash);
    type = tail.substr(0, dot);
    operation = tail.substr(dot + 1);
    return true;
}

bool ScriptedInput::RunCall(World& world, const std::string& target, const Json& arg) {
    std::string objectPath, typeName, op;
    if (!SplitCallTarget(target, objectPath, typeName, op)) {
        Log::Error("Scripted call '" + target + "' is not \"Object/ComponentType.Operation\"");
        return false;
    }
    GameObject* object = world.FindByPath(objectPath, true);
    // A name without a slash that FindByPath does not resolve falls back to the first object of
    // that name ForEachObject visits. A longer path gets no such second chance.
    if (!object && objectPath.find('/') == std::string::npos) {
        world.ForEachObject([&](GameObject& o) {
            if (!object && o.name() == objectPath) object = &o;
        });
    }
    SceneCall call;
    std::string error;
    const Json* given = arg.is_null() ? nullptr : &arg;
    // `object` may still be null: BindCall refuses that with a message, except for persistent
    // singletons, which need no object. It works on the call PrepareCall has filled in, so the
    // order is fixed.
    if (!PrepareCall(world.registry(), world.assets(), objectPath, typeName, op, given, call, error) ||
        !BindCall(call, object, world.registry(), error)) {
        Log::Error("Scripted call '" + target + "': " + error);
        return false;
    }
    // A scene event entry may leave out its argument and receive one from a control when it is
    // raised. Nothing would supply it here, so an operation that takes one is refused before it
    // runs.
    if (!given && call.method->arg != ArgKind::None) {
        Log::Error("Scripted call '" + target + "': " + op + " takes " + ArgKindName(call.method->arg) + ", was given none");
        return false;
    }
    return call.Invoke();
}

}  // namespace unseen
