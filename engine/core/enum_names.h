#pragma once
// Names of an enumeration's values, so scene files and --dump write them as text ("Linear") rather
// than numbers. Declared once beside the enumeration, in the same namespace:
//
//   enum class FogMode : int { Off = 0, Linear = 1 };
//   UNSEEN_ENUM_NAMES(FogMode, {FogMode::Off, "Off"}, {FogMode::Linear, "Linear"})
//
// Every enumeration used as a reflected field should declare its names; scene files still accept the
// values' numbers (and an enumeration without names is read and written as numbers only).
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace unseen {

template <class E>
struct EnumName {
    E value;
    std::string_view name;
};

// The names declared for E (found by argument-dependent lookup), or nothing.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { EnumNames(e) } -> std::convertible_to<std::span<const EnumName<E>>>;
};

// Scene files may give an enumeration as a number, and the reader passes any number through; the
// component that holds the field calls this when it wakes: a value that is none of the declared
// ones becomes `fallback`, and `warn` gets one line ("<field> 99 is not one of Off, Linear, ...;
// using Linear").
template <NamedEnum E, class Warn>
void KeepDeclared(E& value, E fallback, std::string_view field, Warn&& warn) {
    std::string known;
    std::string fallbackName = "?";
    for (const auto& n : EnumNames(E{})) {
        if (n.value == value) return;
        known += (known.empty() ? "" : ", ") + std::string(n.name);
        if (n.value == fallback) fallbackName = std::string(n.name);
    }
    warn(std::string(field) + " " + std::to_string(static_cast<int64_t>(value)) + " is not one of " + known +
         "; using " + fallbackName);
    value = fallback;
}

}  // namespace unseen

#define UNSEEN_ENUM_NAMES(E, ...)                                       \
    inline std::span<const ::unseen::EnumName<E>> EnumNames(E) {        \
        static constexpr ::unseen::EnumName<E> kNames[] = {__VA_ARGS__}; \
        return kNames;                                                  \
    }
