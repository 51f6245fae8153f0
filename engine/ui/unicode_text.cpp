/*
 * Decodes UTF-8 into code points and sorts them by fixed ranges to choose fonts and line breaks. A
 * caller walks a string by passing the same pos to NextCodePoint again and again. CanBreakBetween
 * builds on the other tests: it first rules out marks and punctuation that must stay attached,
 * then asks for a CJK character on either side.
 */
#include "engine/ui/unicode_text.h"

namespace unseen {

// pos must be below s.size(), since the first byte is read unchecked. The bytes E2 82 AC start
// with c = 2, grow to 0x82, then to 0x20AC, and pos moves by 3.
char32_t NextCodePoint(std::string_view s, size_t& pos) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char b0 = byte(pos);
    int extra = 0;
    char32_t c = 0;
    if (b0 < 0x80) {
        ++pos;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        c = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        c = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        c = b0 & 0x07;
    } else {
        ++pos;
        return 0xFFFD;
    }
    // pos + extra is the index of the last byte needed, so a sequence cut off by the end of the
    // text is malformed.
    if (pos + extra >= s.size()) {
        ++pos;
        return 0xFFFD;
    }
    for (int i = 1; i <= extra; ++i) {
        unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80) {
            // Moving one byte keeps what follows a broken lead: C3 41 yields U+FFFD and then 'A'.
            ++pos;
            return 0xFFFD;
        }
        c = (c << 6) | (b & 0x3F);
    }
    pos += extra + 1;
    return c;
}

ScriptClass ClassifyCodePoint(char32_t c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return ScriptClass::Latin;
    if (c < 0xC0) return ScriptClass::Common;
    // The multiplication and division signs sit among the Latin letters but belong to no script.
    if (c <= 0x24F || (c >= 0x1E00 && c <= 0x1EFF)) return c == 0xD7 || c == 0xF7 ? ScriptClass::Common : ScriptClass::Latin;
    if (c >= 0x370 && c <= 0x52F) return ScriptClass::Latin;  // Greek, Cyrillic
    if ((c >= 0x900 && c <= 0x97F) || (c >= 0xA8E0 && c <= 0xA8FF) || (c >= 0x1CD0 && c <= 0x1CFF))
        return ScriptClass::Devanagari;
    if ((c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) || (c >= 0xAC00 && c <= 0xD7AF))
        return ScriptClass::Hangul;
    if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF)) return ScriptClass::Kana;
    if ((c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
        (c >= 0x20000 && c <= 0x3FFFF))
        return ScriptClass::Han;
    // Full-width letters land here too: U+FF21 is CjkSymbol, not Latin.
    if ((c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFFEF)) return ScriptClass::CjkSymbol;
    return ScriptClass::Common;
}

bool IsCombining(char32_t c) {
    if (c == 0x200C || c == 0x200D) return true;
    if (c >= 0x300 && c <= 0x36F) return true;
    // Devanagari signs, virama and nukta (the letters and digits are not combining).
    if ((c >= 0x900 && c <= 0x903) || (c >= 0x93A && c <= 0x94F) || (c >= 0x951 && c <= 0x957) ||
        (c >= 0x962 && c <= 0x963))
        return true;
    // These voicing marks classify as Kana, so without this test a line could break between a kana
    // and its mark.
    if (c == 0x3099 || c == 0x309A) return true;
    return false;
}

bool IsNoBreakBefore(char32_t c) {
    // Besides punctuation the list holds small kana such as 0x3063 and the long-vowel mark 0x30FC.
    switch (c) {
        case 0x3001: case 0x3002: case 0xFF0C: case 0xFF0E: case 0xFF01: case 0xFF1F: case 0xFF1A:
        case 0xFF1B: case 0x300D: case 0x300F: case 0xFF09: case 0x3011: case 0x30FC: case 0x3009:
        case 0x300B: case 0x3063: case 0x30C3: case 0x3083: case 0x3085: case 0x3087: case 0x30E3:
        case 0x30E5: case 0x30E7: case 0x3041: case 0x3043: case 0x3045: case 0x3047: case 0x3049:
        case '.': case ',': case '!': case '?': case ')': case ':': case ';': case 0x2026:
            return true;
        default:
            return false;
    }
}

bool CanBreakBetween(char32_t before, char32_t after) {
    if (IsCombining(after) || IsNoBreakBefore(after)) return false;
    // An opening bracket must not be left at the end of a line.
    if (before == 0x300C || before == 0x300E || before == 0xFF08 || before == 0x3010 || before == '(') return false;
    // Two Latin letters give false, so Latin words stay whole.
    return IsCjk(ClassifyCodePoint(before)) || IsCjk(ClassifyCodePoint(after));
}

}  // namespace unseen
