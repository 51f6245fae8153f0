#pragma once
// Binding paths: "<Keyboard>/w", "<Gamepad>/leftStick/up", "<Touchscreen>/touch*/position", "*/{Submit}".
#include <string>
#include <string_view>
#include <vector>

namespace unseen {

struct ControlPath {
    std::string layout;                 // empty with anyDevice
    bool anyDevice = false;             // "*/..."
    std::string usage;                  // "{Submit}" without braces; empty when the path names controls
    std::vector<std::string> controls;  // "touch*", "position"; each may hold '*' wildcards
};

// False (with a reason) when the text is not a path of that form.
bool ParseControlPath(std::string_view text, ControlPath& out, std::string& error);

// Case-insensitive match of a name against a pattern where '*' stands for any run of characters.
bool GlobMatch(std::string_view pattern, std::string_view name);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace unseen
