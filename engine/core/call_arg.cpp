/*
 * Names the kinds of call argument and converts an argument to the kind a method wants. kind() is
 * the variant's index, so ArgKind and the variant's alternatives must stay in the same order.
 */
#include "engine/core/call_arg.h"

namespace unseen {

const char* ArgKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::None: return "none";
        case ArgKind::Bool: return "bool";
        case ArgKind::Int: return "int";
        case ArgKind::Float: return "float";
        case ArgKind::Text: return "text";
        case ArgKind::Vec2: return "vector2";
        case ArgKind::Asset: return "content object";
    }
    return "?";
}

bool CallArg::convertTo(ArgKind wanted, CallArg& out) const {
    ArgKind have = kind();
    if (wanted == ArgKind::None) {
        out = CallArg();
        return true;  // an operation without an argument ignores whatever it is given
    }
    if (have == wanted) {
        out = *this;
        return true;
    }
    // An int 3 becomes 3.0f, but a float is not turned into an int; out is left untouched on
    // failure.
    if (wanted == ArgKind::Float && have == ArgKind::Int) {
        out = CallArg(static_cast<float>(std::get<int>(value)));
        return true;
    }
    return false;
}

}  // namespace unseen
