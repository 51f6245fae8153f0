#pragma once
// Fonts for the ten game languages, opened with SDL_ttf at the pixel sizes labels ask for. Each script
// has a preferred family found through fontconfig; a missing family falls back to the Latin one with
// one warning, so text still shows (as boxes) instead of vanishing.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/glyph_cache.h"
#include "engine/ui/unicode_text.h"

typedef struct _TTF_Font TTF_Font;

namespace unseen {

enum class FontFace : uint8_t { Latin, Devanagari, CjkJapanese, CjkSimplifiedChinese, CjkKorean, Count };

const char* FontFaceName(FontFace face);
// The families tried for a face, best first.
const std::vector<std::string>& FontFamiliesFor(FontFace face);

struct FontFile {
    std::string path;
    int index = 0;  // face inside a collection (.ttc)
};

// Finds the file of a font family; empty when the family is not installed.
using FontLocator = std::function<std::optional<FontFile>(const std::string& family)>;
std::optional<FontFile> FindFontWithFontconfig(const std::string& family);
// Debian's usual file for the family when it is there and holds that family, else fontconfig.
std::optional<FontFile> FindFont(const std::string& family);

class FontLibrary {
public:
    explicit FontLibrary(FontLocator locator = FindFont);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Null only when no font at all could be opened (logged once).
    TTF_Font* Get(FontFace face, int pixelSize);
    // The same font for shaping and cached glyphs; null under the same condition as Get.
    GlyphFont* Glyphs(FontFace face, int pixelSize);
    GlyphShaper& shaper() { return shaper_; }
    // The file a face resolved to (after fallback); empty when none.
    const FontFile* FileFor(FontFace face);

private:
    struct Resolved {
        bool done = false;
        std::optional<FontFile> file;
    };
    struct Opened {
        FontFace face;
        int size;
        TTF_Font* font;
        std::unique_ptr<GlyphFont> glyphs;  // opened on first use
    };
    const std::optional<FontFile>& resolve(FontFace face);
    Opened* open(FontFace face, int pixelSize);

    FontLocator locator_;
    bool ttfReady_ = false;
    bool reportedNoFont_ = false;
    Resolved resolved_[static_cast<int>(FontFace::Count)];
    std::vector<Opened> opened_;
    FT_Library freetype_ = nullptr;
    GlyphShaper shaper_;
};

}  // namespace unseen
