/*
 * Splits the text of a binding path into a device part and either a usage or a chain of control
 * names, and compares names with wildcard patterns. Parsing checks only the form: whether a layout
 * or control exists is not looked up here.
 */
#include "engine/input/control_path.h"

#include <cctype>

namespace unseen {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter because tolower is undefined for negative char values.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

bool GlobMatch(std::string_view pattern, std::string_view name) {
    size_t star = pattern.find('*');
    if (star == std::string_view::npos) return EqualsIgnoreCase(pattern, name);
    std::string_view head = pattern.substr(0, star);
    std::string_view rest = pattern.substr(star + 1);
    if (name.size() < head.size() || !EqualsIgnoreCase(head, name.substr(0, head.size()))) return false;
    // Tries every length for the star, including the whole remainder. For "touch*" and "touch12"
    // the head takes 5 characters and the empty rest fails at 5 and 6, then matches at 7, the end
    // of the name. Further stars are handled by the recursion.
    for (size_t i = head.size(); i <= name.size(); ++i)
        if (GlobMatch(rest, name.substr(i))) return true;
    return false;
}

// "<Gamepad>/leftStick/up" gives the layout "Gamepad" and the controls "leftStick" and "up". After
// a failure `out` may be partly filled.
bool ParseControlPath(std::string_view text, ControlPath& out, std::string& error) {
    out = ControlPath{};
    size_t slash = text.find('/');
    if (slash == std::string_view::npos || slash + 1 >= text.size()) {
        error = "path '" + std::string(text) + "' needs a device and a control, like <Keyboard>/w";
        return false;
    }
    std::string_view device = text.substr(0, slash);
    if (device == "*") {
        out.anyDevice = true;
    } else if (device.size() > 2 && device.front() == '<' && device.back() == '>') {
        out.layout = std::string(device.substr(1, device.size() - 2));
    } else {
        error = "path '" + std::string(text) + "' must start with <Layout>/ or */";
        return false;
    }
    std::string_view rest = text.substr(slash + 1);
    // A usage must be the whole remainder; "{Submit}/x" falls through to the loop, which refuses
    // its braces.
    if (rest.size() > 2 && rest.front() == '{' && rest.back() == '}') {
        out.usage = std::string(rest.substr(1, rest.size() - 2));
        return true;
    }
    while (!rest.empty()) {
        size_t next = rest.find('/');
        std::string_view part = rest.substr(0, next);
        if (part.empty() || part.find_first_of("<>{}") != std::string_view::npos) {
            error = "path '" + std::string(text) + "' has an empty or malformed control name";
            return false;
        }
        out.controls.emplace_back(part);
        if (next == std::string_view::npos) break;
        rest = rest.substr(next + 1);
        // Without this check "<Gamepad>/dpad/" would end the loop normally and pass as
        // "<Gamepad>/dpad".
        if (rest.empty()) {
            error = "path '" + std::string(text) + "' ends with '/'";
            return false;
        }
    }
    return true;
}

}  // namespace unseen
