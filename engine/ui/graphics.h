#pragma once
// Things a canvas draws: pictures and text labels. Text is the label inside a canvas; WorldText
// stands alone in the 3D world on its own transform. Both share TextLabel, and code that must tell
// them apart (a screen label versus any other) can.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "engine/ui/label_renderer.h"
#include "engine/ui/ui_painter.h"

namespace unseen {

class SpritePrefetch;
class UiSystem;

// Decodes an image file (PNG, JPEG, TGA) into RGBA8 rows, row 0 at the top; false with `error`.
// Safe to call from any thread.
bool DecodePicture(const std::string& file, int& width, int& height, std::vector<uint8_t>& rgba, std::string& error);

// An RGBA picture from content (PNG, JPEG...). Loading reads its size alone; the pixels are read when
// it is first drawn, and an overlay that keeps its own copy (the GPU's) lets the sprite drop them
// again (they are read from the file once more should another overlay need them).
class Sprite : public Asset {
public:
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // empty until first drawn, and again once a GPU holds them
    std::string file;           // the full path it was loaded from; empty for one made in code
    TextureId texture = 0;
    Overlay* textureOwner = nullptr;
    int shownBy = 0;  // Images alive that drew it
    // Reads an image file's header; null with `error` filled when it cannot.
    static std::shared_ptr<Sprite> Load(const std::string& fullPath, std::string& error);
    // Fills `rgba` from the file when empty (from `prefetch` when it decoded the file ahead); false
    // with `error` when the file cannot be read (or no longer has the size it had).
    bool ReadPixels(std::string& error, SpritePrefetch* prefetch = nullptr);
    // Gives the texture back when the picture can be made again (from its file or its pixels): the
    // title's pictures must not stay in the driver through the level. The next draw uploads anew.
    void ReleaseTexture();
};

class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    // Draws into `rect` (paint space). `alpha` comes from canvas groups above.
    virtual void Draw(const UiPainter& painter, const UiRect& rect, float alpha, float fontScale, float rasterPerPaint) = 0;

    static void Reflect(TypeBuilder<Graphic>& b);

    Color _tint{1, 1, 1, 1};  // set by a Selectable that uses this graphic
    // Text only: lays the label out with the UI's fonts (null when there is no UI server).

protected:
    Color finalColor(float alpha) const {
        return {color.r * _tint.r, color.g * _tint.g, color.b * _tint.b, color.a * _tint.a * alpha};
    }
};

class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;
    bool preserveAspect = false;

    void SetSprite(std::shared_ptr<Sprite> s) { sprite = std::move(s); }
    void Draw(const UiPainter& painter, const UiRect& rect, float alpha, float fontScale, float rasterPerPaint) override;
    void OnDestroy() override { letGoOfShown(); }

    static void Reflect(TypeBuilder<Image>& b);

private:
    void UploadSprite(Sprite& sprite, Overlay& overlay);
    // The last Image that drew a sprite lets its texture go when it goes or shows another.
    void letGoOfShown();

    std::shared_ptr<Sprite> shown_;  // the sprite this image counts itself among the users of
};

class TextLabel : public Graphic {
public:
    std::string text;
    float fontSize = 36;
    TextAlignment alignment = TextAlignment::TopLeft;
    bool enableWordWrapping = true;

    const std::string& GetText() const { return text; }
    void SetText(const std::string& t) { text = t; }
    // The laid-out block from the last draw (lines, sizes in raster pixels).
    const TextBlock& block() const { return renderer_.block(); }
    // Lays the text out now without drawing (code that needs sizes before the next frame).
    void ForceMeshUpdate(FontLibrary& fonts, float pixelWidth, float fontScale = 1);

    void Awake() override;  // an alignment none of the declared ones falls back to TopLeft
    void OnDestroy() override { renderer_.Release(); }
    static void Reflect(TypeBuilder<TextLabel>& b);

protected:
    void DrawText(const UiPainter& painter, const UiRect& rect, float alpha, float fontScale, float rasterPerPaint);

private:
    LabelRenderer renderer_;
};

// A label inside a canvas (screen or world space), laid out by the RectTransform on its object.
class Text : public TextLabel {
public:
    void Draw(const UiPainter& painter, const UiRect& rect, float alpha, float fontScale, float rasterPerPaint) override {
        DrawText(painter, rect, alpha, fontScale, rasterPerPaint);
    }
    static void Reflect(TypeBuilder<Text>& b) { b.base<TextLabel>(); }
};

// A label placed in the 3D world on its own transform, facing along its forward axis. fontSize is in
// points, ten points to a metre; `size` is its box in metres (the wrap width is size.x).
class WorldText : public TextLabel {
public:
    Vec2 size{2, 1};
    float pixelsPerPoint = 4;  // raster resolution

    void OnEnable() override;
    void OnDisable() override;
    void Draw(const UiPainter& painter, const UiRect& rect, float alpha, float fontScale, float rasterPerPaint) override {
        DrawText(painter, rect, alpha, fontScale, rasterPerPaint);
    }
    // Called by the UI pass every frame.
    void DrawInWorld(Overlay* overlay, FontLibrary* fonts);
    static void Reflect(TypeBuilder<WorldText>& b);
};

}  // namespace unseen
