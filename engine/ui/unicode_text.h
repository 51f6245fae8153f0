#pragma once
// The little of Unicode the text layout needs: UTF-8 decoding, which font family a character belongs
// to, and where a line may break.
#include <cstdint>
#include <string_view>

namespace unseen {

// Decodes the code point at `pos` and advances it. A malformed byte yields U+FFFD and moves one byte.
char32_t NextCodePoint(std::string_view text, size_t& pos);

enum class ScriptClass : uint8_t {
    Common,      // spaces, digits, punctuation: take the font of their neighbours
    Latin,       // Latin, Greek and Cyrillic share one font
    Devanagari,
    Han,
    Kana,
    Hangul,
    CjkSymbol,   // CJK punctuation and full-width forms
};

ScriptClass ClassifyCodePoint(char32_t c);
inline bool IsCjk(ScriptClass s) {
    return s == ScriptClass::Han || s == ScriptClass::Kana || s == ScriptClass::Hangul || s == ScriptClass::CjkSymbol;
}
// Marks that join the previous character (virama, vowel signs, zero-width joiners).
bool IsCombining(char32_t c);
// CJK closing punctuation that must not begin a line.
bool IsNoBreakBefore(char32_t c);
// A line may break between `before` and `after` (spaces are handled by the caller).
bool CanBreakBetween(char32_t before, char32_t after);

}  // namespace unseen
