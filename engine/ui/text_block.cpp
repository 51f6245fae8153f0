/*
 * Turns a string into lines of RGBA pixels, doing as little work as it can when the text changes
 * by a few characters. Update cuts the text into break units, measures them through splitRuns and
 * the shaper, packs them greedily into lines and hands each changed line to render. That step
 * keeps the unchanged leading glyphs, shapes the rest and draws them with drawGlyph. The style,
 * CJK face and ascent are stored in the block before any measuring or drawing, because faceOf,
 * measure and render read them from there. The run list is scratch space that both measure and
 * render overwrite.
 */
#include "engine/ui/text_block.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>

#include "engine/ui/unicode_text.h"

namespace unseen {

namespace {

// The first kana or hangul character decides the face for the whole block, so Han characters
// before it follow it too. Text with Han alone, or with no CJK at all, gets the Simplified Chinese
// face.
FontFace CjkFaceFor(std::string_view text) {
    for (size_t pos = 0; pos < text.size();) {
        ScriptClass s = ClassifyCodePoint(NextCodePoint(text, pos));
        if (s == ScriptClass::Kana) return FontFace::CjkJapanese;
        if (s == ScriptClass::Hangul) return FontFace::CjkKorean;
    }
    return FontFace::CjkSimplifiedChinese;
}

// Gives the four-letter script code passed on to the shaper. Cyrillic and Greek arrive classed as
// Latin and are told apart by range, so U+0416 gives "Cyrl". Null means the character has no
// script of its own, and splitRuns then takes the tag from a later one.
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
    // Neutral characters reach this point. After Latin, and for spaces and combining marks, the
    // running face is kept without asking the font, so a mark is not split from its base letter.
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
            // With no real letter in the range, the face stays Latin.
            face = faceOf(fonts, c, face, style_.pixelSize);
            break;
        }
    }
    for (size_t pos = begin; pos < end;) {
        size_t at = pos;
        char32_t c = NextCodePoint(text, pos);
        FontFace f = faceOf(fonts, c, out.empty() ? face : out.back().face, style_.pixelSize);
        const char* tag = ScriptTag(c);
        // A new run starts only where the face changes. Its end of 0 is a placeholder that is
        // moved forward after each character, so the runs cover the range without gaps.
        if (out.empty() || out.back().face != f) out.push_back({static_cast<uint32_t>(at), 0, f, tag});
        // A run opened by digits or punctuation has no tag yet and takes that of its first
        // character with a script.
        if (!out.back().script) out.back().script = tag;
        out.back().end = static_cast<uint32_t>(pos);
    }
}

int TextBlock::measure(FontLibrary& fonts, std::string_view text, uint32_t begin, uint32_t end) {
    if (begin >= end) return 0;
    splitRuns(fonts, text, begin, end, runs_);
    int32_t total = 0;
    for (const Run& r : runs_)
        if (GlyphFont* font = fonts.Glyphs(r.face, style_.pixelSize))
            total += fonts.shaper().Advance(*font, text, r.begin, r.end, r.script);
    // The advances are summed in fractional units and rounded once, so rounding errors do not add
    // up from run to run.
    return RoundPixels(total);
}

namespace {

// Bitmaps grow in steps so a line that gains a character per frame is not re-laid every frame.
constexpr int kWidthStep = 64;

int GlyphLeft(const ShapedGlyph& g) { return FloorPixels(g.x) + g.glyph->left; }
int GlyphRight(const ShapedGlyph& g) { return GlyphLeft(g) + g.glyph->width; }

// Zeroes alpha only. The colour bytes stay white, as FillWhite left them and as drawGlyph, which
// writes alpha alone, expects.
void ClearColumns(TextLine& line, int from, int to) {
    from = std::max(from, 0);
    to = std::min(to, line.bitmapWidth);
    if (from >= to) return;
    for (int y = 0; y < line.bitmapHeight; ++y) {
        uint8_t* p = line.rgba.data() + (static_cast<size_t>(y) * line.bitmapWidth + from) * 4;
        for (int x = from; x < to; ++x, p += 4) p[3] = 0;
    }
}

void FillWhite(uint8_t* p, size_t pixels) {
    for (size_t i = 0; i < pixels; ++i, p += 4) p[0] = p[1] = p[2] = 255, p[3] = 0;
}

// Widens the bitmap in place, keeping what is drawn.
void Widen(TextLine& line, int newWidth) {
    const int oldWidth = line.bitmapWidth, h = line.bitmapHeight;
    line.rgba.resize(static_cast<size_t>(newWidth) * h * 4);
    // Rows move from the bottom up because each new row starts at or after its old place. Going
    // from 64 to 128 pixels, row 0's new tail covers pixels 64 to 127, where row 1 used to lie, so
    // row 1 must have moved already. Source and target can overlap, hence memmove.
    for (int y = h - 1; y >= 0; --y) {
        uint8_t* row = line.rgba.data() + static_cast<size_t>(y) * newWidth * 4;
        std::memmove(row, line.rgba.data() + static_cast<size_t>(y) * oldWidth * 4, static_cast<size_t>(oldWidth) * 4);
        FillWhite(row + static_cast<size_t>(oldWidth) * 4, newWidth - oldWidth);
    }
    line.bitmapWidth = newWidth;
}

}  // namespace

void TextBlock::drawGlyph(TextLine& line, const ShapedGlyph& g) {
    const CachedGlyph& cg = *g.glyph;
    if (cg.width == 0 || cg.height == 0) return;
    ++glyphsDrawn_;
    const int left = GlyphLeft(g);
    // The ascent is shifted into 26.6 units to match g.y; this puts the baseline ascent_ pixels
    // below the top of the bitmap.
    const int top = FloorPixels((ascent_ << 6) + g.y) - cg.top;
    // Clips the glyph to the bitmap in glyph coordinates: with left at -2, drawing starts at the
    // glyph's column 2.
    const int x0 = std::max(0, -left), x1 = std::min(cg.width, line.bitmapWidth - left);
    const int y0 = std::max(0, -top), y1 = std::min(cg.height, line.bitmapHeight - top);
    const uint8_t* coverage = g.font->Coverage(cg);
    for (int y = y0; y < y1; ++y) {
        const uint8_t* src = coverage + static_cast<size_t>(y) * cg.width;
        uint8_t* dst = line.rgba.data() + (static_cast<size_t>(top + y) * line.bitmapWidth + left) * 4 + 3;
        for (int x = x0; x < x1; ++x)
            if (src[x] > dst[x * 4]) dst[x * 4] = src[x];
    }
}

void TextBlock::render(FontLibrary& fonts, TextLine& line, uint32_t keepBytes) {
    ++line.revision;
    ++linesRendered_;
    const TextLine::Key key{style_.pixelSize, ascent_, std::max(lineHeight_, 1), cjkFace_};
    // A change of size, ascent, height or CJK face makes the old pixels and glyph positions
    // useless, so the line starts from nothing.
    if (!(line.key == key)) keepBytes = 0;
    line.key = key;

    // Drop the glyphs from the first changed cluster on; the pen continues where they began.
    size_t kept = 0;
    while (kept < line.glyphs.size() && line.glyphs[kept].cluster < keepBytes) ++kept;
    if (keepBytes == 0) kept = 0;
    // Shaping resumes at the pen position of the first dropped glyph, or at the old end of the
    // line when every glyph is kept.
    int32_t pen = kept < line.glyphs.size() ? line.glyphs[kept].pen : (kept ? line.penEnd : 0);
    int clearFrom = FloorPixels(pen);
    // A glyph can reach left of its pen, so clearing starts at the leftmost edge among the dropped
    // glyphs; the new glyphs may move it further left below.
    for (size_t i = kept; i < line.glyphs.size(); ++i) clearFrom = std::min(clearFrom, GlyphLeft(line.glyphs[i]));
    line.glyphs.resize(kept);

    // Runs split over the whole line, as a full render would; only their parts past the kept bytes are shaped.
    std::string_view content = line.content;
    splitRuns(fonts, content, 0, static_cast<uint32_t>(content.size()), runs_);
    for (const Run& r : runs_) {
        // With runs 0-6 and 6-12 and 8 bytes kept, the first run is skipped and the second is
        // shaped from byte 8.
        if (r.end <= keepBytes) continue;
        GlyphFont* font = fonts.Glyphs(r.face, style_.pixelSize);
        if (!font) continue;
        pen = fonts.shaper().Shape(*font, content, std::max(r.begin, keepBytes), r.end, r.script, pen, line.glyphs);
    }
    line.penEnd = pen;

    // At least one pixel, so an empty line still gets a bitmap.
    int needed = std::max(FloorPixels(pen), 1);
    for (size_t i = kept; i < line.glyphs.size(); ++i) {
        needed = std::max(needed, GlyphRight(line.glyphs[i]));
        clearFrom = std::min(clearFrom, GlyphLeft(line.glyphs[i]));
    }
    const bool fresh = kept == 0 || line.bitmapHeight != key.height;
    if (fresh) {
        line.bitmapHeight = key.height;
        // Rounds up to a multiple of 64: 64 stays 64, 65 becomes 128.
        line.bitmapWidth = (needed + kWidthStep - 1) / kWidthStep * kWidthStep;
        line.rgba.resize(static_cast<size_t>(line.bitmapWidth) * line.bitmapHeight * 4);
        FillWhite(line.rgba.data(), static_cast<size_t>(line.bitmapWidth) * line.bitmapHeight);
        clearFrom = 0;
        // The pixels were wiped, so every glyph in the line has to be drawn again.
        kept = 0;
    } else {
        if (needed > line.bitmapWidth) Widen(line, (needed + kWidthStep - 1) / kWidthStep * kWidthStep);
        // inkRight still holds the previous render's value here, which bounds the old ink. It is
        // replaced only after drawing.
        ClearColumns(line, clearFrom, line.inkRight);
    }
    // Kept glyphs reaching into the cleared columns are drawn again; coverage combines by maximum.
    int inkRight = 0;
    for (size_t i = 0; i < line.glyphs.size(); ++i) {
        const ShapedGlyph& g = line.glyphs[i];
        if (i >= kept || GlyphRight(g) > clearFrom) drawGlyph(line, g);
        inkRight = std::max(inkRight, GlyphRight(g));
    }
    line.inkRight = inkRight;
}

bool TextBlock::Update(FontLibrary& fonts, std::string_view text, const TextStyle& style, bool rasterize) {
    if (valid_ && style == style_ && text == text_) return false;
    // Units that lie wholly inside the part shared with the previous text keep their measured widths.
    size_t shared = 0;
    // Must run before text_ is overwritten below. A different pixel size leaves nothing shared,
    // since all widths change with it.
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
    // Latin always counts, so a block without letters still gets a line height.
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
        // SDL_ttf reports the descent as a negative number, hence the sign change.
        descent = std::max(descent, -TTF_FontDescent(font));
        lineHeight_ = std::max(lineHeight_, TTF_FontLineSkip(font));
    }
    // The tallest ascent and deepest descent may come from different fonts. With 30 and 8 in one,
    // 28 and 12 in the other and line skips of 38 and 40, the line needs 42.
    lineHeight_ = std::max(lineHeight_, ascent_ + descent);

    // Break units: a word with its trailing spaces, or a single CJK character.
    units_.clear();
    std::string_view t = text_;
    size_t pos = 0;
    while (pos < t.size()) {
        // In "ab  cd" the first unit has begin 0, trimmedEnd 2 and end 4, and the second starts at
        // 4. A newline belongs to the unit it ends but lies outside its trimmed part.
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
            // The character just read opens the next unit, so the position steps back to it. With
            // prev at 0 and no spaces seen, a unit's first character cannot stop here, so each
            // pass makes progress.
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
        // The comparison is strict because the byte after the unit must be shared as well: what
        // follows a unit decides where it ends.
        if (index < previousUnits_.size() && u.end < shared && previousUnits_[index].begin == u.begin &&
            previousUnits_[index].end == u.end && previousUnits_[index].trimmedEnd == u.trimmedEnd) {
            u.width = previousUnits_[index].width;
            u.spaceWidth = previousUnits_[index].spaceWidth;
        } else {
            u.width = measure(fonts, t, u.begin, u.trimmedEnd);
            // One space is measured and multiplied, so three spaces of 8 pixels give 24. The
            // one-byte range still covers a wide space, as splitRuns decodes whole characters.
            if (spaces) u.spaceWidth = measure(fonts, t, u.trimmedEnd, u.trimmedEnd + 1) * static_cast<int>(spaces);
        }
        units_.push_back(u);
    }

    // Greedy lines.
    int count = 0;
    width_ = 0;
    const TextLine::Key key{style.pixelSize, ascent_, std::max(lineHeight_, 1), cjkFace_};
    auto emit = [&](uint32_t begin, uint32_t end, int w, size_t firstUnit, size_t lastUnit) {
        // Line slots are reused by index and not removed when the text shrinks; lineCount_ tells
        // how many are current.
        if (static_cast<int>(lines_.size()) <= count) lines_.emplace_back();
        TextLine& line = lines_[count++];
        std::string_view content = t.substr(begin, end - begin);
        width_ = std::max(width_, w);
        // A revision of 0 marks a line without a valid bitmap, either new or last laid out without
        // rasterizing, so its pixels are not reused.
        const bool drawn = line.revision && line.key == key;
        if (drawn && line.content == content) return;
        // The old glyphs are kept up to a word or CJK character edge inside the shared bytes: the one
        // before the last, since kerning between the last kept glyph and its new neighbour (CJK fonts
        // kern kana and punctuation) changes that glyph's advance.
        uint32_t keep = 0;
        if (drawn && rasterize) {
            size_t same = 0;
            const size_t n = std::min(content.size(), line.content.size());
            while (same < n && content[same] == line.content[same]) ++same;
            uint32_t last = 0;
            // When "hello wor" grows to "hello world", 9 bytes are the same. The edges 5 and 6 fit
            // and 11 does not, so last ends at 6 and keep at 5: the space and "world" are shaped
            // again.
            for (size_t u = firstUnit; u < lastUnit; ++u) {
                for (uint32_t edge : {units_[u].begin, units_[u].trimmedEnd}) {
                    if (edge < begin || edge - begin > same || edge - begin <= last) continue;
                    keep = last;
                    last = edge - begin;
                }
            }
        }
        line.content.assign(content);
        line.pixelSize = style.pixelSize;
        line.width = w;
        if (rasterize) render(fonts, line, keep);
        else line.revision = 0;
    };
    const bool limit = style.wrap && style.maxWidth > 0;
    size_t i = 0;
    while (i < units_.size()) {
        const size_t first = i;
        uint32_t begin = units_[i].begin, end = units_[i].trimmedEnd;
        // w is the visible width up to the last trimmed end, while run also counts trailing spaces
        // and tells where the next unit would start.
        int w = units_[i].width, run = units_[i].width + units_[i].spaceWidth;
        bool forced = units_[i].forcedBreak;
        ++i;
        // With a limit of 100, a 60-pixel word, an 8-pixel space and a 40-pixel word reach 108, so
        // the second word wraps and the line is 60 wide. The first unit is taken without this
        // test, so a word wider than the limit gets a line of its own.
        while (!forced && i < units_.size() && !(limit && run + units_[i].width > style.maxWidth)) {
            const Unit& u = units_[i++];
            if (u.trimmedEnd > u.begin) {
                end = u.trimmedEnd;
                w = run + u.width;
            }
            run += u.width + u.spaceWidth;
            forced = u.forcedBreak;
        }
        emit(begin, end, w, first, i);
        // A final newline opens one more, empty line, so "a\n" has two lines. Empty text has no
        // units and gives no lines.
        if (forced && i == units_.size()) emit(static_cast<uint32_t>(t.size()), static_cast<uint32_t>(t.size()), 0, i, i);
    }
    lineCount_ = count;
    return true;
}

}  // namespace unseen
