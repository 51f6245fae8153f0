#include "engine/ui/text_block.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>

#include "engine/ui/unicode_text.h"

namespace unseen {

namespace {

FontFace CjkFaceFor(std::string_view text) {
    for (size_t pos = 0; pos < text.size();) {
        ScriptClass s = ClassifyCodePoint(NextCodePoint(text, pos));
        if (s == ScriptClass::Kana) return FontFace::CjkJapanese;
        if (s == ScriptClass::Hangul) return FontFace::CjkKorean;
    }
    return FontFace::CjkSimplifiedChinese;
}

const char* ScriptTag(char32_t c) {
    switch (ClassifyCodePoint(c)) {
        case ScriptClass::Devanagari: return "Deva";
        case ScriptClass::Hangul: return "Hang";
        case ScriptClass::Kana: return "Kana";
        case ScriptClass::Han:
        case ScriptClass::CjkSymbol: return "Hani";
        case ScriptClass::Latin:
            if (c >= 0x400 && c <= 0x52F) return "Cyrl";
            if (c >= 0x370 && c <= 0x3FF) return "Grek";
            return "Latn";
        default: return nullptr;
    }
}

}  // namespace

FontFace TextBlock::faceOf(FontLibrary& fonts, char32_t c, FontFace previous, int size) {
    switch (ClassifyCodePoint(c)) {
        case ScriptClass::Latin: return FontFace::Latin;
        case ScriptClass::Devanagari: return FontFace::Devanagari;
        case ScriptClass::Han:
        case ScriptClass::Kana:
        case ScriptClass::Hangul:
        case ScriptClass::CjkSymbol: return cjkFace_;
        case ScriptClass::Common: break;
    }
    if (previous == FontFace::Latin || IsCombining(c) || c == ' ') return previous;
    // Digits and punctuation stay in the running font when it has them.
    TTF_Font* f = fonts.Get(previous, size);
    return f && TTF_GlyphIsProvided32(f, c) ? previous : FontFace::Latin;
}

void TextBlock::splitRuns(FontLibrary& fonts, std::string_view text, uint32_t begin, uint32_t end, std::vector<Run>& out) {
    out.clear();
    FontFace face = FontFace::Latin;
    // Leading neutral characters take the font of the first real letter.
    for (size_t p = begin; p < end;) {
        char32_t c = NextCodePoint(text, p);
        if (ClassifyCodePoint(c) != ScriptClass::Common) {
            face = faceOf(fonts, c, face, style_.pixelSize);
            break;
        }
    }
    for (size_t pos = begin; pos < end;) {
        size_t at = pos;
        char32_t c = NextCodePoint(text, pos);
        FontFace f = faceOf(fonts, c, out.empty() ? face : out.back().face, style_.pixelSize);
        const char* tag = ScriptTag(c);
        if (out.empty() || out.back().face != f) out.push_back({static_cast<uint32_t>(at), 0, f, tag});
        if (!out.back().script) out.back().script = tag;
        out.back().end = static_cast<uint32_t>(pos);
    }
}

int TextBlock::measure(FontLibrary& fonts, std::string_view text, uint32_t begin, uint32_t end) {
    if (begin >= end) return 0;
    splitRuns(fonts, text, begin, end, runs_);
    int total = 0;
    for (const Run& r : runs_) {
        TTF_Font* font = fonts.Get(r.face, style_.pixelSize);
        if (!font) continue;
        TTF_SetFontScriptName(font, r.script ? r.script : "Latn");
        scratch_.assign(text.data() + r.begin, r.end - r.begin);
        int w = 0, h = 0;
        if (TTF_SizeUTF8(font, scratch_.c_str(), &w, &h) == 0) total += w;
    }
    return total;
}

void TextBlock::render(FontLibrary& fonts, TextLine& line) {
    ++line.revision;
    ++linesRendered_;
    splitRuns(fonts, line.content, 0, static_cast<uint32_t>(line.content.size()), runs_);
    // Render each run first to learn the width, then copy coverage into the line bitmap.
    int total = 0;
    const int h = std::max(lineHeight_, 1);
    struct Piece {
        SDL_Surface* surface;
        int x, y;
    };
    Piece pieces[32];
    int count = 0;
    for (const Run& r : runs_) {
        if (count == 32) break;
        TTF_Font* font = fonts.Get(r.face, style_.pixelSize);
        if (!font) continue;
        TTF_SetFontScriptName(font, r.script ? r.script : "Latn");
        scratch_.assign(line.content.data() + r.begin, r.end - r.begin);
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, scratch_.c_str(), SDL_Color{255, 255, 255, 255});
        if (!s) continue;
        pieces[count++] = {s, total, ascent_ - TTF_FontAscent(font)};
        total += s->w;
    }
    line.bitmapWidth = std::max(total, 1);
    line.bitmapHeight = h;
    line.rgba.assign(static_cast<size_t>(line.bitmapWidth) * h * 4, 0);
    for (size_t i = 0; i < line.rgba.size(); i += 4) line.rgba[i] = line.rgba[i + 1] = line.rgba[i + 2] = 255;
    for (int i = 0; i < count; ++i) {
        SDL_Surface* s = pieces[i].surface;
        SDL_LockSurface(s);
        for (int y = 0; y < s->h; ++y) {
            int ty = y + pieces[i].y;
            if (ty < 0 || ty >= h) continue;
            const uint32_t* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
            uint8_t* dst = line.rgba.data() + (static_cast<size_t>(ty) * line.bitmapWidth + pieces[i].x) * 4;
            for (int x = 0; x < s->w; ++x) {
                uint8_t a = static_cast<uint8_t>(src[x] >> 24);  // blended surfaces are ARGB8888
                if (a > dst[x * 4 + 3]) dst[x * 4 + 3] = a;
            }
        }
        SDL_UnlockSurface(s);
        SDL_FreeSurface(s);
    }
}

bool TextBlock::Update(FontLibrary& fonts, std::string_view text, const TextStyle& style, bool rasterize) {
    if (valid_ && style == style_ && text == text_) return false;
    // Units that lie wholly inside the part shared with the previous text keep their measured widths.
    size_t shared = 0;
    if (valid_ && style.pixelSize == style_.pixelSize) {
        const size_t n = std::min(text.size(), text_.size());
        while (shared < n && text[shared] == text_[shared]) ++shared;
    }
    previousUnits_.swap(units_);
    valid_ = true;
    text_.assign(text);
    style_ = style;
    cjkFace_ = CjkFaceFor(text);

    // Line metrics from every font the text uses, so lines of mixed scripts share one baseline.
    lineHeight_ = 0;
    ascent_ = 0;
    bool used[static_cast<int>(FontFace::Count)] = {};
    used[static_cast<int>(FontFace::Latin)] = true;
    for (size_t pos = 0; pos < text.size();) {
        ScriptClass s = ClassifyCodePoint(NextCodePoint(text, pos));
        if (s == ScriptClass::Devanagari) used[static_cast<int>(FontFace::Devanagari)] = true;
        if (IsCjk(s)) used[static_cast<int>(cjkFace_)] = true;
    }
    int descent = 0;
    for (int f = 0; f < static_cast<int>(FontFace::Count); ++f) {
        if (!used[f]) continue;
        TTF_Font* font = fonts.Get(static_cast<FontFace>(f), style.pixelSize);
        if (!font) continue;
        ascent_ = std::max(ascent_, TTF_FontAscent(font));
        descent = std::max(descent, -TTF_FontDescent(font));
        lineHeight_ = std::max(lineHeight_, TTF_FontLineSkip(font));
    }
    lineHeight_ = std::max(lineHeight_, ascent_ + descent);

    // Break units: a word with its trailing spaces, or a single CJK character.
    units_.clear();
    std::string_view t = text_;
    size_t pos = 0;
    while (pos < t.size()) {
        Unit u{static_cast<uint32_t>(pos), 0, 0, 0, 0, false};
        char32_t prev = 0;
        bool inSpaces = false;
        size_t spaces = 0;
        while (pos < t.size()) {
            size_t at = pos;
            char32_t c = NextCodePoint(t, pos);
            if (c == '\n') {
                u.forcedBreak = true;
                if (!inSpaces) u.trimmedEnd = static_cast<uint32_t>(at);
                break;
            }
            if (c == ' ' || c == 0x3000) {
                if (!inSpaces) u.trimmedEnd = static_cast<uint32_t>(at);
                inSpaces = true;
                ++spaces;
                continue;
            }
            if (inSpaces || (prev && CanBreakBetween(prev, c))) {
                pos = at;
                break;
            }
            prev = c;
            u.trimmedEnd = static_cast<uint32_t>(pos);
        }
        u.end = static_cast<uint32_t>(pos);
        if (u.trimmedEnd < u.begin) u.trimmedEnd = u.begin;
        const size_t index = units_.size();
        if (index < previousUnits_.size() && u.end < shared && previousUnits_[index].begin == u.begin &&
            previousUnits_[index].end == u.end && previousUnits_[index].trimmedEnd == u.trimmedEnd) {
            u.width = previousUnits_[index].width;
            u.spaceWidth = previousUnits_[index].spaceWidth;
        } else {
            u.width = measure(fonts, t, u.begin, u.trimmedEnd);
            if (spaces) u.spaceWidth = measure(fonts, t, u.trimmedEnd, u.trimmedEnd + 1) * static_cast<int>(spaces);
        }
        units_.push_back(u);
    }

    // Greedy lines.
    int count = 0;
    width_ = 0;
    auto emit = [&](uint32_t begin, uint32_t end, int w) {
        if (static_cast<int>(lines_.size()) <= count) lines_.emplace_back();
        TextLine& line = lines_[count++];
        std::string_view content = t.substr(begin, end - begin);
        width_ = std::max(width_, w);
        if (line.content == content && line.pixelSize == style.pixelSize && line.revision) return;
        line.content.assign(content);
        line.pixelSize = style.pixelSize;
        line.width = w;
        if (rasterize) render(fonts, line);
        else line.revision = 0;
    };
    const bool limit = style.wrap && style.maxWidth > 0;
    size_t i = 0;
    while (i < units_.size()) {
        uint32_t begin = units_[i].begin, end = units_[i].trimmedEnd;
        int w = units_[i].width, run = units_[i].width + units_[i].spaceWidth;
        bool forced = units_[i].forcedBreak;
        ++i;
        while (!forced && i < units_.size() && !(limit && run + units_[i].width > style.maxWidth)) {
            const Unit& u = units_[i++];
            if (u.trimmedEnd > u.begin) {
                end = u.trimmedEnd;
                w = run + u.width;
            }
            run += u.width + u.spaceWidth;
            forced = u.forcedBreak;
        }
        emit(begin, end, w);
        if (forced && i == units_.size()) emit(static_cast<uint32_t>(t.size()), static_cast<uint32_t>(t.size()), 0);
    }
    lineCount_ = count;
    return true;
}

}  // namespace unseen
