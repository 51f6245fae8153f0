/*
 * Lays a label out through TextBlock and draws each line as a textured quad. Draw compares each
 * line's revision with the one last uploaded, so unchanged lines reuse their texture. The textures
 * belong to the overlay in owner_ and are destroyed through it.
 */
#include "engine/ui/label_renderer.h"

#include <algorithm>
#include <cmath>

namespace unseen {

void LabelRenderer::Layout(FontLibrary& fonts, std::string_view text, const LabelStyle& style, int maxWidth, float fontScale) {
    // Rounds to whole pixels but never below 1: size 12 at scale 1.5 gives 18, and 0.3 gives 1.
    style_ = TextStyle{std::max(1, static_cast<int>(std::lround(style.fontSize * fontScale))), style.wrap, maxWidth};
    block_.Update(fonts, text, style_, owner_ != nullptr);
}

void LabelRenderer::Draw(FontLibrary& fonts, const UiPainter& painter, const UiRect& rect, std::string_view text,
                         const LabelStyle& style, float fontScale, float rasterPerPaint) {
    // Must come before owner_ changes, since the textures can only be returned to the overlay that
    // made them.
    if (owner_ && owner_ != painter.overlay) Release();
    owner_ = painter.overlay;
    style_ = TextStyle{std::max(1, static_cast<int>(std::lround(style.fontSize * fontScale))), style.wrap,
                       static_cast<int>(std::floor(rect.w * rasterPerPaint))};
    block_.Update(fonts, text, style_, owner_ != nullptr);
    if (!owner_ || block_.lineCount() == 0) return;

    const float inv = 1.0f / rasterPerPaint;
    const float top = rect.y + (rect.h - block_.height() * inv) * VerticalFactor(style.alignment);
    const float hf = HorizontalFactor(style.alignment);
    for (int i = 0; i < block_.lineCount(); ++i) {
        const TextLine& line = block_.line(i);
        // These lists only grow here, so textures of lines that vanish are kept for when the text
        // gets longer again.
        if (static_cast<int>(textures_.size()) <= i) {
            textures_.push_back(0);
            uploaded_.push_back(0);
        }
        if (uploaded_[i] != line.revision) {
            if (!textures_[i]) textures_[i] = owner_->CreateTexture(line.bitmapWidth, line.bitmapHeight, line.rgba.data());
            else owner_->UpdateTexture(textures_[i], line.bitmapWidth, line.bitmapHeight, line.rgba.data());
            uploaded_[i] = line.revision;
        }
        if (line.content.empty()) continue;
        // Alignment goes by the line's text width, while the quad spans the whole bitmap so the
        // texture is not stretched.
        UiRect q{rect.x + (rect.w - line.width * inv) * hf, top + i * block_.lineHeight() * inv, line.bitmapWidth * inv,
                 line.bitmapHeight * inv};
        painter.Quad(q, style.color, textures_[i]);
    }
}

void LabelRenderer::Release() {
    if (owner_)
        for (TextureId id : textures_)
            if (id) owner_->DestroyTexture(id);
    textures_.clear();
    uploaded_.clear();
    owner_ = nullptr;
}

}  // namespace unseen
