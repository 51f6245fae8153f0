#pragma once
// Value processors on bindings: "NormalizeVector2", "InvertVector2(invertX=false,invertY=true)".
// Names match without regard to letter case; a list is separated by commas outside parentheses.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace unseen {

struct InputProcessor {
    enum class Kind { NormalizeVector2, InvertVector2 };
    Kind kind = Kind::NormalizeVector2;
    bool invertX = true;
    bool invertY = true;

    Vec2 Apply(Vec2 v) const;
};

// False (with a reason naming the processor) on an unknown name or parameter.
bool ParseProcessors(std::string_view text, std::vector<InputProcessor>& out, std::string& error);
Vec2 ApplyProcessors(const std::vector<InputProcessor>& list, Vec2 v);

// "name(a=1,b=true)": splits the name and its parameters; shared with composite paths.
struct NamedParameters {
    std::string name;
    std::vector<std::pair<std::string, std::string>> parameters;
};
bool ParseNamedParameters(std::string_view text, NamedParameters& out, std::string& error);
// Splits on commas that are not inside parentheses; empty items are dropped.
std::vector<std::string_view> SplitTopLevel(std::string_view text);

}  // namespace unseen
