/*
 * Turns the JSON text of a route into a BotRoute and reports the first problem it meets.
 * LoadBotRoute reads and parses the text, then hands the document to ParseBotRoute, which takes
 * the scene, the key overrides and the steps in turn, each step going through ParseStep. The inner
 * helpers return false with a bare problem text, and ParseBotRoute puts the route's label and the
 * step number in front of it. Whether a named object or key exists, or an expectation makes sense,
 * is not checked here.
 */
#include "engine/bot/bot_route.h"

#include <cstdio>

#include "engine/platform/files.h"

namespace unseen {

// A point prints with two decimals, so (1, 0.5, -2) becomes "(1.00, 0.50, -2.00)". snprintf cuts
// off text that would overrun the buffer.
std::string BotTarget::describe() const {
    if (isObject) return "\"" + object + "\"";
    char text[96];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", point.x, point.y, point.z);
    return text;
}

namespace {

// An empty string fails both tests and is refused. A point leaves isObject as it was, so `out`
// must come in fresh with isObject false. After a failure `out` may be partly filled and should be
// dropped.
bool ReadTarget(const Json& v, BotTarget& out) {
    if (v.is_string() && !v.get<std::string>().empty()) {
        out.isObject = true;
        out.object = v.get<std::string>();
        return true;
    }
    if (v.is_array() && v.size() == 3 && JsonToFloat(v[0], out.point.x) && JsonToFloat(v[1], out.point.y) &&
        JsonToFloat(v[2], out.point.z))
        return true;
    return false;
}

// A missing key counts as success and leaves `out` at the caller's default, which is how a timeout
// stays 0 when the step gives none.
bool ReadSeconds(const Json& step, const char* key, float& out, std::string& problem) {
    if (!step.contains(key)) return true;
    if (!JsonToFloat(step[key], out) || out < 0) {
        problem = std::string("\"") + key + "\" must be seconds, 0 or more";
        return false;
    }
    return true;
}

bool ParseStep(const Json& j, BotStep& s, std::string& problem) {
    if (!j.is_object()) {
        problem = "a step must be an object";
        return false;
    }
    static const char* kKinds[] = {"walkTo", "lookAt", "interact", "talk", "choose", "press", "wait", "expect"};
    int found = 0;
    for (const char* k : kKinds) found += j.contains(k) ? 1 : 0;
    // {"walkTo": "Kitchen", "interact": true} counts 2 and is refused, as is a step with only a
    // note, which counts 0. The branches below rely on exactly one kind being present.
    if (found != 1) {
        problem = "a step needs exactly one of walkTo, lookAt, interact, talk, choose, press, wait or expect";
        return false;
    }
    // Refusing unknown keys makes a misspelt "timout" an error instead of a silently ignored
    // setting. A new step kind has to be added both here and in kKinds.
    for (auto it = j.begin(); it != j.end(); ++it) {
        static const char* kAllowed[] = {"walkTo", "lookAt", "interact", "talk", "choose", "press", "wait", "expect",
                                         "within", "timeout", "hold", "note", "choices"};
        bool ok = false;
        for (const char* a : kAllowed) ok = ok || it.key() == a;
        if (!ok) {
            problem = "unknown key \"" + it.key() + "\"";
            return false;
        }
    }
    if (j.contains("choices") && !j.contains("talk")) {
        problem = "\"choices\" belongs to a talk step";
        return false;
    }
    s.text = j.dump();
    if (!ReadSeconds(j, "timeout", s.timeout, problem)) return false;
    if (j.contains("walkTo") || j.contains("lookAt")) {
        bool walk = j.contains("walkTo");
        s.kind = walk ? BotStep::Kind::WalkTo : BotStep::Kind::LookAt;
        if (!ReadTarget(walk ? j["walkTo"] : j["lookAt"], s.target)) {
            problem = std::string("\"") + (walk ? "walkTo" : "lookAt") + "\" must be an object's name or path, or [x, y, z]";
            return false;
        }
        if (j.contains("within")) {
            if (!JsonToFloat(j["within"], s.within) || s.within <= 0) {
                problem = "\"within\" must be metres above 0";
                return false;
            }
        }
    } else if (j.contains("interact")) {
        // {"interact": false} is an error, not a way to switch the step off.
        if (j["interact"] != true) {
            problem = "\"interact\" must be true";
            return false;
        }
        s.kind = BotStep::Kind::Interact;
    } else if (j.contains("talk")) {
        if (j["talk"] != true) {
            problem = "\"talk\" must be true";
            return false;
        }
        s.kind = BotStep::Kind::Talk;
        if (j.contains("choices")) {
            const Json& list = j["choices"];
            // An empty list is refused; a talk step without set choices leaves the key out. The
            // loop stops at the first bad entry: [2, 17] has already stored 2 when 17 fails, which
            // does no harm because the caller drops the failed step.
            bool ok = list.is_array() && !list.empty();
            for (size_t i = 0; ok && i < list.size(); ++i) {
                int choice = 0;
                ok = JsonToInt(list[i], choice, 1, 16);
                if (ok) s.choices.push_back(choice);
            }
            if (!ok) {
                problem = "\"choices\" must be a list of choice numbers 1 to 16 (the first choice is 1)";
                return false;
            }
        }
    } else if (j.contains("choose")) {
        if (!JsonToInt(j["choose"], s.choice, 1, 16)) {
            problem = "\"choose\" must be a choice number 1 to 16 (the first choice is 1)";
            return false;
        }
        s.kind = BotStep::Kind::Choose;
    } else if (j.contains("press")) {
        if (!j["press"].is_string() || j["press"].get<std::string>().empty()) {
            problem = "\"press\" must name a key";
            return false;
        }
        s.kind = BotStep::Kind::Press;
        s.key = j["press"].get<std::string>();
        if (!ReadSeconds(j, "hold", s.seconds, problem)) return false;
    } else if (j.contains("wait")) {
        s.kind = BotStep::Kind::Wait;
        if (!ReadSeconds(j, "wait", s.seconds, problem)) return false;
    } else {
        // Only "expect" can get here, since exactly one kind was found above. The expression is
        // kept as plain text.
        if (!j["expect"].is_string()) {
            problem = "\"expect\" must be a text like \"Object/Type.field == value\"";
            return false;
        }
        s.kind = BotStep::Kind::Expect;
        s.expectation = j["expect"].get<std::string>();
    }
    return true;
}

}  // namespace

bool ParseBotRoute(const Json& doc, const std::string& label, BotRoute& route, std::string& error) {
    // Everything is built in this local and moved to `route` at the very end, so a failed parse
    // leaves the caller's route untouched.
    BotRoute r;
    r.file = label;
    if (!doc.is_object() || !doc.contains("steps") || !doc["steps"].is_array()) {
        error = "Route " + label + ": expected {\"steps\": [...]}";
        return false;
    }
    if (doc.contains("scene")) {
        if (!doc["scene"].is_string()) {
            error = "Route " + label + ": \"scene\" must be a scene name";
            return false;
        }
        r.scene = doc["scene"].get<std::string>();
    }
    if (doc.contains("keys")) {
        const Json& k = doc["keys"];
        if (!k.is_object()) {
            error = "Route " + label + ": \"keys\" must be an object";
            return false;
        }
        // Each slot points into r.keys, so an override writes straight over the default and keys
        // not named keep theirs. {"interact": "f"} changes only that one.
        std::pair<const char*, std::string*> slots[] = {{"forward", &r.keys.forward},     {"back", &r.keys.back},
                                                        {"left", &r.keys.left},           {"right", &r.keys.right},
                                                        {"interact", &r.keys.interact},   {"choiceDown", &r.keys.choiceDown},
                                                        {"submit", &r.keys.submit}};
        for (auto it = k.begin(); it != k.end(); ++it) {
            std::string* slot = nullptr;
            for (auto& [name, s] : slots)
                if (it.key() == name) slot = s;
            // A null slot means the name matched no entry in the table. A new key needs a slot and
            // a mention in this message.
            if (!slot || !it.value().is_string()) {
                error = "Route " + label + ": \"keys\": \"" + it.key() +
                        "\" is not forward, back, left, right, interact, choiceDown or submit with a key name";
                return false;
            }
            *slot = it.value().get<std::string>();
        }
    }
    const Json& steps = doc["steps"];
    for (size_t i = 0; i < steps.size(); ++i) {
        BotStep s;
        std::string problem;
        if (!ParseStep(steps[i], s, problem)) {
            // Steps are numbered from 1 in messages, so a problem at index 0 reads "step 1".
            error = "Route " + label + ": step " + std::to_string(i + 1) + ": " + problem;
            return false;
        }
        r.steps.push_back(std::move(s));
    }
    if (r.steps.empty()) {
        error = "Route " + label + ": it has no steps";
        return false;
    }
    route = std::move(r);
    return true;
}

bool LoadBotRoute(const std::string& path, BotRoute& route, std::string& error) {
    std::string text, problem;
    if (!ReadFileText(path, text, &problem)) {
        error = "Route " + path + ": cannot read the file (" + problem + ")";
        return false;
    }
    Json doc;
    if (!ParseJsonText(text, doc, problem)) {
        error = "Route " + path + ": invalid JSON, " + problem;
        return false;
    }
    if (CatchingJsonErrors(error, [&] { return ParseBotRoute(doc, path, route, error); })) return true;
    // Messages from ParseBotRoute already begin with "Route" and the path, which was passed as the
    // label. Other error text gets the prefix here, so the file is named once either way.
    if (error.find("Route") != 0) error = "Route " + path + ": " + error;
    return false;
}

}  // namespace unseen
