#pragma once
// The one argument a named call may carry: from scene events, dialogue action nodes, timeline signals,
// animation events, UI controls, input messages and scripted input.
#include <memory>
#include <string>
#include <variant>

#include "engine/core/math.h"

namespace unseen {

class Asset;

enum class ArgKind { None, Bool, Int, Float, Text, Vec2, Asset };

const char* ArgKindName(ArgKind kind);

struct CallArg {
    std::variant<std::monostate, bool, int, float, std::string, Vec2, std::shared_ptr<Asset>> value;

    CallArg() = default;
    CallArg(bool v) : value(v) {}
    CallArg(int v) : value(v) {}
    CallArg(float v) : value(v) {}
    CallArg(const char* v) : value(std::string(v)) {}
    CallArg(std::string v) : value(std::move(v)) {}
    CallArg(Vec2 v) : value(v) {}
    CallArg(std::shared_ptr<Asset> v) : value(std::move(v)) {}

    ArgKind kind() const { return static_cast<ArgKind>(value.index()); }
    // Converts to what a method taking `wanted` accepts: exact kinds, and an integer for a float.
    bool convertTo(ArgKind wanted, CallArg& out) const;
};

}  // namespace unseen
