#pragma once
// Checks on one label in a screenshot of the game: real glyphs reached the screen (not missing-glyph
// boxes), on one line, as wide as the layout measured for its text. Shared by the screenshot tests.
#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/font_library.h"
#include "tests/ui_screen/ink_shapes.h"

namespace unseen::test {

struct ScreenLabel {
    PixelRect rect;
    std::string text;
    int pixelSize = 0;
};

// The PNG's ink (pixels whose brightest channel reaches `inkLevel`); null with `error` when the file
// cannot be read or is not `width` x `height`.
std::unique_ptr<InkImage> ReadScreenshot(const std::string& png, int width, int height, int inkLevel, std::string& error);

// Characters that take room of their own: no spaces, no marks that join the one before.
int Letters(const std::string& s);
int CodePoints(const std::string& s);
int LaidOutWidth(FontLibrary& fonts, std::string_view text, int pixelSize);

void ExpectGlyphsNotBoxes(const ScreenLabel& l, const InkSummary& ink);
void ExpectOneLineAsWideAsItsLayout(const ScreenLabel& l, const InkSummary& ink, FontLibrary& fonts);

}  // namespace unseen::test
