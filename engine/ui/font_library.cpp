/*
 * Finds font files for the script faces and keeps the opened fonts for reuse. Get and Glyphs both
 * go through open(), which looks for an entry with the same face and size and otherwise asks
 * resolve() for a file. resolve() tries the face's families in order through the locator and
 * remembers the outcome, and a face with no font of its own borrows the Latin one. FindFont is a
 * lookup that tries fixed paths before fontconfig. The SDL_ttf font and the glyph cache of an
 * entry come from the same file and size, so they can stand in for each other.
 */
#include "engine/ui/font_library.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <memory>

#include "engine/core/log.h"

namespace unseen {

const char* FontFaceName(FontFace face) {
    switch (face) {
        case FontFace::Latin: return "Latin";
        case FontFace::Devanagari: return "Devanagari";
        case FontFace::CjkJapanese: return "Japanese";
        case FontFace::CjkSimplifiedChinese: return "Simplified Chinese";
        case FontFace::CjkKorean: return "Korean";
        default: return "?";
    }
}

// The rows are indexed by the face's numeric value, so their order must follow the FontFace enum,
// and a new face needs a row here. Within a row, earlier families are preferred.
const std::vector<std::string>& FontFamiliesFor(FontFace face) {
    static const std::vector<std::string> families[] = {
        {"Noto Sans", "DejaVu Sans", "Liberation Sans"},
        {"Noto Sans Devanagari", "Noto Serif Devanagari"},
        {"Noto Sans CJK JP", "Noto Serif CJK JP"},
        {"Noto Sans CJK SC", "Noto Serif CJK SC"},
        {"Noto Sans CJK KR", "Noto Serif CJK KR"},
    };
    return families[static_cast<int>(face)];
}

namespace {

// Compares whole names without regard to case: "noto sans" equals "Noto Sans" but not "Noto Sans
// CJK JP". The casts matter because tolower is undefined for negative char values. The first
// argument must not be null.
bool SameFamily(const char* a, const std::string& b) {
    std::string x(a);
    if (x.size() != b.size()) return false;
    for (size_t i = 0; i < x.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(x[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

struct FcConfigDeleter {
    void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};

}  // namespace

std::optional<FontFile> FindFontWithFontconfig(const std::string& family) {
    // Loaded on the first call and kept until exit. A failed load is kept too, so later calls
    // return nothing without trying again.
    static std::unique_ptr<FcConfig, FcConfigDeleter> config(FcInitLoadConfigAndFonts());
    if (!config) return std::nullopt;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    // fontconfig expects both substitution steps on a pattern before FcFontMatch; they apply the
    // configured rules and fill in unset properties.
    FcConfigSubstitute(config.get(), pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config.get(), pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return std::nullopt;
    std::optional<FontFile> out;
    // fontconfig always answers with something; only the family asked for counts.
    bool familyMatches = false;
    FcChar8* name = nullptr;
    // A font can carry several family names, so they are read by index until fontconfig reports no
    // more, and one equal name is enough.
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (SameFamily(reinterpret_cast<const char*>(name), family)) familyMatches = true;
    FcChar8* file = nullptr;
    int index = 0;
    if (familyMatches && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        // The string belongs to match, so the path has to be copied out before match is destroyed
        // below. The index stays 0 if the pattern has none.
        out = FontFile{reinterpret_cast<const char*>(file), index};
    }
    FcPatternDestroy(match);
    return out;
}

namespace {

// Where Debian's font packages put the families the game asks for, so the usual case needs no
// fontconfig: loading its configuration and caches takes ~30 ms of a 0.2 s start.
struct KnownFontFile {
    const char* family;
    const char* path;
    // Position of the face inside the file. The CJK entries share one collection and differ only
    // in this number.
    int index;
};
constexpr KnownFontFile kDebianFontFiles[] = {
    {"Noto Sans", "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", 0},
    {"DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0},
    {"Noto Sans Devanagari", "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf", 0},
    {"Noto Sans CJK JP", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0},
    {"Noto Sans CJK KR", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 1},
    {"Noto Sans CJK SC", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 2},
};

// The face at path/index, only when FreeType opens it and it names the family asked for (another
// packaging may order a collection differently).
std::optional<FontFile> KnownFileOf(const std::string& family) {
    for (const KnownFontFile& known : kDebianFontFiles) {
        if (!SameFamily(known.family, family)) continue;
        FT_Library library = nullptr;
        // A private FreeType instance just for this check, so the lookup works without a
        // FontLibrary. The face must be released before it.
        if (FT_Init_FreeType(&library) != 0) return std::nullopt;
        std::optional<FontFile> out;
        FT_Face face = nullptr;
        if (FT_New_Face(library, known.path, known.index, &face) == 0) {
            if (face->family_name && SameFamily(face->family_name, family)) out = FontFile{known.path, known.index};
            FT_Done_Face(face);
        }
        FT_Done_FreeType(library);
        // The first entry with this name decides. A missing file or a different family inside it
        // gives nothing, and FindFont then goes on to fontconfig.
        return out;
    }
    return std::nullopt;
}

}  // namespace

std::optional<FontFile> FindFont(const std::string& family) {
    if (std::optional<FontFile> known = KnownFileOf(family)) return known;
    return FindFontWithFontconfig(family);
}

// Neither failure is fatal. Without SDL_ttf open() returns null, so no font is handed out; without
// FreeType only Glyphs() does, and Get() still works.
FontLibrary::FontLibrary(FontLocator locator) : locator_(std::move(locator)) {
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_) Log::Error(std::string("UI text: SDL_ttf failed to start: ") + TTF_GetError());
    if (FT_Init_FreeType(&freetype_) != 0) {
        freetype_ = nullptr;
        Log::Error("UI text: FreeType failed to start; text is rendered without the glyph cache");
    }
}

// Order matters: each glyph cache was built on freetype_ and must go before it, and the fonts must
// be closed before TTF_Quit.
FontLibrary::~FontLibrary() {
    for (Opened& o : opened_) {
        o.glyphs.reset();
        TTF_CloseFont(o.font);
    }
    if (freetype_) FT_Done_FreeType(freetype_);
    if (ttfReady_) TTF_Quit();
}

const std::optional<FontFile>& FontLibrary::resolve(FontFace face) {
    Resolved& r = resolved_[static_cast<int>(face)];
    if (r.done) return r.file;
    // Set before the search so that a failed lookup is remembered as well, and its warning is
    // logged once instead of at each request.
    r.done = true;
    for (const std::string& family : FontFamiliesFor(face)) {
        if ((r.file = locator_(family))) return r.file;
    }
    const std::string& wanted = FontFamiliesFor(face).front();
    if (face != FontFace::Latin) {
        // Recurses one level at most, since Latin never enters this branch. The Latin result is
        // copied even when empty, so this face then has no file either.
        const std::optional<FontFile>& latin = resolve(FontFace::Latin);
        r.file = latin;
        if (latin)
            Log::Warning("UI text: font '" + wanted + "' for " + FontFaceName(face) +
                         " text is not installed; using " + latin->path + " instead");
        return r.file;
    }
    if ((r.file = locator_("sans-serif")))
        Log::Warning("UI text: font '" + wanted + "' is not installed; using " + r.file->path + " instead");
    return r.file;
}

const FontFile* FontLibrary::FileFor(FontFace face) {
    const auto& f = resolve(face);
    return f ? &*f : nullptr;
}

// The library keeps ownership and closes the font in its destructor, so callers must not close it.
// Null means that no font could be opened.
TTF_Font* FontLibrary::Get(FontFace face, int pixelSize) {
    Opened* o = open(face, pixelSize);
    return o ? o->font : nullptr;
}

GlyphFont* FontLibrary::Glyphs(FontFace face, int pixelSize) {
    Opened* o = open(face, pixelSize);
    if (!o || !freetype_) return nullptr;
    if (!o->glyphs) {
        const FontFile& file = *resolve(face);  // open() succeeded, so the face resolved
        // Uses the entry's size, not the argument, because open() may have clamped it: a request
        // for 600 is built at 512, like the SDL_ttf font.
        o->glyphs = std::make_unique<GlyphFont>(freetype_, file.path, file.index, o->size);
    }
    // A cache that failed to load stays in the entry, so later calls return null without opening
    // the file again.
    return o->glyphs->ok() ? o->glyphs.get() : nullptr;
}

FontLibrary::Opened* FontLibrary::open(FontFace face, int pixelSize) {
    if (!ttfReady_) return nullptr;
    // Clamped before the search, so requests for 0 and 1 share one entry instead of opening the
    // font twice.
    pixelSize = std::clamp(pixelSize, 1, 512);
    for (Opened& o : opened_)
        if (o.face == face && o.size == pixelSize) return &o;
    const std::optional<FontFile>& file = resolve(face);
    TTF_Font* font = file ? TTF_OpenFontIndex(file->path.c_str(), pixelSize, file->index) : nullptr;
    if (!font) {
        // One flag covers all faces and sizes, so only the first failure is logged and text drawn
        // each frame does not flood the log.
        if (!reportedNoFont_)
            Log::Error(std::string("UI text: no usable font for ") + FontFaceName(face) + " text" +
                       (file ? " (" + file->path + ": " + TTF_GetError() + ")" : std::string()) +
                       "; such text is not drawn");
        reportedNoFont_ = true;
        return nullptr;
    }
    // Light hinting here and in GlyphFont: both paths must raster alike.
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    // The glyph cache starts empty; Glyphs() builds it on its first request for this entry.
    opened_.push_back({face, pixelSize, font, nullptr});
    return &opened_.back();
}

}  // namespace unseen
