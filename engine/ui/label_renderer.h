#pragma once
// Draws a TextBlock through the overlay: one texture per line, uploaded again only when that line
// was re-rendered. Shared by text labels and the dropdown's open list.
#include <string_view>
#include <vector>

#include "engine/ui/text_block.h"
#include "engine/ui/ui_painter.h"

namespace unseen {

struct LabelStyle {
    float fontSize = 36;
    TextAlignment alignment = TextAlignment::TopLeft;
    bool wrap = true;
    Color color{1, 1, 1, 1};
};

class LabelRenderer {
public:
    LabelRenderer() = default;
    LabelRenderer(const LabelRenderer&) = delete;
    LabelRenderer& operator=(const LabelRenderer&) = delete;
    LabelRenderer(LabelRenderer&&) = default;
    ~LabelRenderer() { Release(); }

    // fontScale: font size to raster pixels; rasterPerPaint: raster pixels per paint unit.
    void Draw(FontLibrary& fonts, const UiPainter& painter, const UiRect& rect, std::string_view text,
              const LabelStyle& style, float fontScale, float rasterPerPaint);
    // Layout only, no drawing.
    void Layout(FontLibrary& fonts, std::string_view text, const LabelStyle& style, int maxWidthPixels, float fontScale);
    void Release();

    const TextBlock& block() const { return block_; }
    const TextStyle& textStyle() const { return style_; }

private:
    TextBlock block_;
    TextStyle style_;
    std::vector<TextureId> textures_;
    std::vector<uint32_t> uploaded_;
    Overlay* owner_ = nullptr;
};

}  // namespace unseen
