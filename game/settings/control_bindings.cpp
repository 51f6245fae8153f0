/*
 * Turns an input control path such as "<Keyboard>/e" into what the player sees: a name for
 * keyboard and mouse controls, a picture path for gamepad ones. Both public functions test the
 * device layout first and return an empty string for devices they do not cover, then work on the
 * part after the first slash.
 */
#include "game/settings/control_bindings.h"

#include <cctype>

#include "engine/input/binding_overrides.h"
#include "game/settings/LocalizationManager.h"

namespace unseen {

namespace {
// Keeps everything after the first slash, so "<Gamepad>/dpad/up" gives "dpad/up"; a path with no
// slash gives an empty view. The result points into the caller's text.
std::string_view ControlOf(std::string_view path) {
    size_t slash = path.find('/');
    return slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
}

// Keys whose name is a word, so it follows the language (the string table's "controls.key..." keys).
constexpr std::pair<std::string_view, const char*> kNamedKeys[] = {
    {"space", "controls.keySpace"},        {"enter", "controls.keyEnter"},
    {"numpadEnter", "controls.keyEnter"},  {"escape", "controls.keyEscape"},
    {"tab", "controls.keyTab"},            {"backspace", "controls.keyBackspace"},
    {"leftShift", "controls.keyShift"},    {"rightShift", "controls.keyShift"},
    {"leftCtrl", "controls.keyCtrl"},      {"rightCtrl", "controls.keyCtrl"},
    {"leftAlt", "controls.keyAlt"},        {"rightAlt", "controls.keyAlt"},
    {"capsLock", "controls.keyCapsLock"},  {"delete", "controls.keyDelete"},
    {"insert", "controls.keyInsert"},      {"home", "controls.keyHome"},
    {"end", "controls.keyEnd"},            {"pageUp", "controls.keyPageUp"},
    {"pageDown", "controls.keyPageDown"},  {"leftButton", "controls.mouseLeft"},
    {"rightButton", "controls.mouseRight"}, {"middleButton", "controls.mouseMiddle"},
};

// Without an entry here a key falls through to its upper-cased control name, "LEFTBRACKET" instead
// of "[".
constexpr std::pair<std::string_view, std::string_view> kSymbols[] = {
    {"upArrow", "↑"},   {"downArrow", "↓"}, {"leftArrow", "←"},    {"rightArrow", "→"},
    {"backquote", "`"}, {"minus", "-"},     {"equals", "="},       {"leftBracket", "["},
    {"rightBracket", "]"}, {"semicolon", ";"}, {"quote", "'"},     {"comma", ","},
    {"period", "."},    {"slash", "/"},     {"backslash", "\\"},
};
}  // namespace

std::string ControlDisplayName(std::string_view path) {
    std::string layout = PathLayout(path);
    if (layout != "Keyboard" && layout != "Mouse") return {};
    std::string_view control = ControlOf(path);
    // Names must match exactly, case included. When the table has no translation, the player sees
    // the table key itself, such as "controls.keySpace".
    for (const auto& [name, key] : kNamedKeys)
        if (control == name) return LocalizationManager::GetLocalizedText("settings", key);
    for (const auto& [name, symbol] : kSymbols)
        if (control == name) return std::string(symbol);
    std::string out(control);
    // toupper is undefined for negative values, hence the cast to unsigned char.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;  // "E", "1", "F5"
}

std::string GlyphSpritePath(std::string_view path) {
    if (PathLayout(path).find("Gamepad") == std::string::npos) return {};
    std::string name;
    bool upper = false;
    // A slash is left out and only sets `upper`, which raises the next character: "leftStick/x"
    // becomes "leftStickX".
    for (char c : ControlOf(path)) {
        if (c == '/') {
            upper = true;
            continue;
        }
        name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
    }
    return name.empty() ? std::string{} : "textures/glyphs/pad_" + name + ".png";
}

}  // namespace unseen
