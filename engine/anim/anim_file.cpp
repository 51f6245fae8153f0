/*
 * Checks JSON values while reading them and turns a mismatch into an error text that begins with
 * its place in the document. The optional readers return true both when they stored a value and
 * when the key is absent or null; in the second case out keeps what the caller put there, so
 * defaults are set before the call.
 */
#include "engine/anim/anim_file.h"

namespace unseen {

bool ReadAnimJsonFile(const std::string& fullPath, Json& doc, std::string& error) {
    if (!ReadJsonFile(fullPath, doc, error)) return false;
    if (!doc.is_object()) {
        error = "the top level must be an object";
        return false;
    }
    return true;
}

// An empty place means the document root, where the key stands alone: "length" at the root, but
// "events[2]" and "time" give "events[2].time".
static std::string At(const std::string& place, const char* key) {
    return place.empty() ? std::string(key) : place + "." + key;
}

bool ReadOptionalNumber(const Json& obj, const char* key, const std::string& place, float& out, std::string& error) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return true;
    if (!it->is_number()) {
        error = At(place, key) + ": expected a number, got " + std::string(JsonTypeName(*it));
        return false;
    }
    // A JSON number can be larger than a float can hold: 1e39 parses as a number and is refused
    // here.
    if (!JsonToFloat(*it, out)) {
        error = At(place, key) + ": " + it->dump() + " is beyond the float range";
        return false;
    }
    return true;
}

bool ReadOptionalBool(const Json& obj, const char* key, const std::string& place, bool& out, std::string& error) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return true;
    if (!it->is_boolean()) {
        error = At(place, key) + ": expected true or false, got " + std::string(JsonTypeName(*it));
        return false;
    }
    out = it->get<bool>();
    return true;
}

bool ReadOptionalText(const Json& obj, const char* key, const std::string& place, std::string& out, std::string& error) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return true;
    if (!it->is_string()) {
        error = At(place, key) + ": expected a text, got " + std::string(JsonTypeName(*it));
        return false;
    }
    out = it->get<std::string>();
    return true;
}

bool ReadRequiredText(const Json& obj, const char* key, const std::string& place, std::string& out, std::string& error) {
    if (!obj.contains(key)) {
        error = At(place, key) + ": missing";
        return false;
    }
    return ReadOptionalText(obj, key, place, out, error);
}

// The order of the tests picks the type. 3 becomes an int; 3.0 becomes a float because it is not
// stored as an integer; an integer that JsonToInt refuses falls through to the float test. Null
// gives a default CallArg.
bool CallArgFromJson(const Json& v, const std::string& place, CallArg& out, std::string& error) {
    if (v.is_null()) out = CallArg();
    else if (v.is_boolean()) out = CallArg(v.get<bool>());
    else if (int i = 0; v.is_number_integer() && JsonToInt(v, i)) out = CallArg(i);
    else if (float f = 0; v.is_number() && JsonToFloat(v, f)) out = CallArg(f);
    else if (v.is_number()) {
        error = place + ": " + v.dump() + " is beyond the float range";
        return false;
    } else if (v.is_string()) out = CallArg(v.get<std::string>());
    else {
        error = place + ": expected a bool, a number or a text, got " + std::string(JsonTypeName(v));
        return false;
    }
    return true;
}

}  // namespace unseen
