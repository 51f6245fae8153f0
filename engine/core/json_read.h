#pragma once
// Reading JSON that comes from outside the program (content, the data folder, files named on the
// command line). Every reader goes through here, so each gets the same guarantees: nothing nested
// deeper than a cap is ever built (a hostile file cannot exhaust the stack of code that walks the
// tree), a number too large for a double is refused rather than thrown, and every failure is one
// message naming the line and column.
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace unseen {

// The nesting any of our documents needs, with room to spare: scene files, whose objects and
// fields nest a few levels each, are the deepest. The save record, the preferences and the
// language files need far fewer and pass their own caps.
constexpr int kMaxJsonDepth = 64;

// Parses `text` into `out`. False with "parse error at line L, column C: why" in `error` (and `out` null)
// when the text is not JSON, holds a number out of range, or nests deeper than `maxDepth`.
bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& error, int maxDepth = kMaxJsonDepth);
bool ParseJsonText(std::string_view text, nlohmann::ordered_json& out, std::string& error,
                   int maxDepth = kMaxJsonDepth);

// Reads the whole file and parses it. False with "cannot open the file" or "invalid JSON, " and the
// parser's message; the caller puts the file's name in front.
bool ReadJsonFile(const std::string& path, nlohmann::json& out, std::string& error, int maxDepth = kMaxJsonDepth);

// "line L, column C" of a byte offset into `text` (columns count bytes, from 1).
std::string JsonPlace(std::string_view text, size_t byteOffset);
// "parse error at line L, column C: why", C the first byte of the token the parser choked on, from
// what a SAX parse_error hands over (the bytes read, that token, the exception's text); the
// exception's tag and the token itself are left out of the message.
std::string JsonParseError(std::string_view text, size_t position, const std::string& token, const std::string& what);

// The text at `key` of an object, or `fallback` when it is absent or not a text (json's own value()
// throws on a number there).
template <class J>
std::string JsonTextOr(const J& object, const char* key, const std::string& fallback = {}) {
    if (!object.is_object()) return fallback;
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->template get<std::string>() : fallback;
}

// Runs `read`, a reader walking a parsed document. Each reader checks a value's type before taking
// it; should one slip, the JSON exception becomes false with one message in `error` instead of the
// end of the process.
std::string WrongTypeMessage(const std::exception& e);
template <class F>
bool CatchingJsonErrors(std::string& error, F&& read) {
    try {
        return read();
    } catch (const nlohmann::json::exception& e) {
        error = WrongTypeMessage(e);
        return false;
    }
}

// ---- numbers read from outside ----

// A number that is finite as a float: 1e300 parses as a double but is no float, and once in a
// position or a mouse delta it turns everything it touches into NaN.
template <class J>
bool JsonToFloat(const J& v, float& out) {
    if (!v.is_number()) return false;
    const double d = v.template get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(d);
    return true;
}

template <class J>
bool JsonToDouble(const J& v, double& out) {
    if (!v.is_number()) return false;
    const double d = v.template get<double>();
    if (!std::isfinite(d)) return false;
    out = d;
    return true;
}

// An integer within [lo, hi]; the reader's own get<int>() would wrap 4294967304 to 8.
template <class J>
bool JsonToInt64(const J& v, int64_t& out, int64_t lo, int64_t hi) {
    if (v.is_number_unsigned()) {
        const uint64_t u = v.template get<uint64_t>();
        if (hi < 0 || u > static_cast<uint64_t>(hi)) return false;
        if (static_cast<int64_t>(u) < lo) return false;
        out = static_cast<int64_t>(u);
        return true;
    }
    if (!v.is_number_integer()) return false;
    const int64_t i = v.template get<int64_t>();
    if (i < lo || i > hi) return false;
    out = i;
    return true;
}

template <class I, class J>
bool JsonToInt(const J& v, I& out, I lo = std::numeric_limits<I>::min(), I hi = std::numeric_limits<I>::max()) {
    static_assert(std::is_integral_v<I> && (sizeof(I) < sizeof(int64_t) || std::is_signed_v<I>));
    int64_t wide = 0;
    if (!JsonToInt64(v, wide, static_cast<int64_t>(lo), static_cast<int64_t>(hi))) return false;
    out = static_cast<I>(wide);
    return true;
}

}  // namespace unseen
