/*
 * Draws pictures and labels, and manages how long a picture's pixels and texture live. A Sprite
 * starts as a size and a file name; the first Image to draw it has the pixels read and uploaded,
 * and the texture is released when the last Image showing it lets go. Labels pass their fields to
 * a LabelRenderer, and WorldText builds its own painter from its transform instead of getting one
 * from a canvas.
 */
#include "engine/ui/graphics.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/sprite_prefetch.h"
#include "engine/ui/ui_system.h"

// Private copy of the decoder, so it never clashes with another module's.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_TGA
#include <stb/stb_image.h>

namespace unseen {

std::shared_ptr<Sprite> Sprite::Load(const std::string& fullPath, std::string& error) {
    // Only the header now: the pixels are read when the picture is first drawn, so pictures a scene
    // carries but does not show (a locked gallery, another page's medallions) cost neither time nor memory.
    int w = 0, h = 0, n = 0;
    if (!stbi_info(fullPath.c_str(), &w, &h, &n) || w <= 0 || h <= 0) {
        error = "cannot read image " + fullPath + ": " + stbi_failure_reason();
        return nullptr;
    }
    // ReadPixels later holds the decoded picture to the width and height stored here.
    auto s = std::make_shared<Sprite>();
    s->width = w;
    s->height = h;
    s->file = fullPath;
    return s;
}

// The last argument of stbi_load forces four channels whatever the file has, so a 4 by 2 picture
// always gives 32 bytes; `n` receives the file's own channel count and is not used. On failure
// `rgba` is left as it was.
bool DecodePicture(const std::string& file, int& width, int& height, std::vector<uint8_t>& rgba, std::string& error) {
    int n = 0;
    unsigned char* pixels = stbi_load(file.c_str(), &width, &height, &n, 4);  // thread-safe: no shared state
    if (!pixels) {
        error = "cannot read image " + file + ": " + stbi_failure_reason();
        return false;
    }
    rgba.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
    stbi_image_free(pixels);
    return true;
}

// Tries the cheapest source first: pixels already here, then the prefetched copy, then decoding on
// this thread. A prefetch that lacks the file or failed on it just leads to the decode, which
// supplies the error text.
bool Sprite::ReadPixels(std::string& error, SpritePrefetch* prefetch) {
    if (!rgba.empty()) return true;
    if (file.empty()) {
        error = "cannot read image " + path();
        return false;
    }
    int w = 0, h = 0;
    if (!(prefetch && prefetch->Take(file, w, h, rgba)) && !DecodePicture(file, w, h, rgba, error)) return false;
    // The upload reads `rgba` as width by height, so pixels of another size must not stay: the
    // next call would accept them for not being empty.
    if (w != width || h != height) {
        // Swapping with an empty vector frees the memory, which clear() would keep as capacity.
        std::vector<uint8_t>().swap(rgba);
        error = "image " + file + " changed size since it was loaded";
        return false;
    }
    return true;
}

// Does nothing for a sprite with neither file nor pixels, whose texture is the only copy left.
void Sprite::ReleaseTexture() {
    if (!texture || !textureOwner || (file.empty() && rgba.empty())) return;
    textureOwner->DestroyTexture(texture);
    texture = 0;
    textureOwner = nullptr;
}

// shownBy counts Images, not draws. With two Images on one sprite, the first to leave takes it
// from 2 to 1 and the texture stays; the second takes it to 0 and releases it.
void Image::letGoOfShown() {
    if (shown_ && --shown_->shownBy == 0) shown_->ReleaseTexture();
    shown_.reset();
}

void Image::UploadSprite(Sprite& s, Overlay& overlay) {
    std::string error;
    if (!s.ReadPixels(error, world().services().Get<SpritePrefetch>())) {
        Log::Error("Image on '" + gameObject().path() + "': " + error + "; drawn as a plain colour");
        s.texture = 0;
        // Draw tests width > 0, so a zero width keeps later frames from reading the file and
        // logging again.
        s.width = s.height = 0;  // not asked again
        return;
    }
    s.texture = overlay.CreateTexture(s.width, s.height, s.rgba.data());
    s.textureOwner = &overlay;
    if (overlay.KeepsTexturePixels()) std::vector<uint8_t>().swap(s.rgba);
}

void Graphic::Reflect(TypeBuilder<Graphic>& b) {
    b.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
}

void Image::Draw(const UiPainter& painter, const UiRect& rect, float alpha, float, float) {
    if (!painter.overlay) return;
    // Also covers a sprite that was set to null, so the old texture goes at the next draw and not
    // only when the Image is destroyed.
    if (shown_ && shown_ != sprite) letGoOfShown();
    TextureId tex = 0;
    UiRect r = rect;
    if (sprite && sprite->width > 0 && (sprite->texture || !sprite->rgba.empty() || !sprite->file.empty())) {
        if (!sprite->texture || sprite->textureOwner != painter.overlay) UploadSprite(*sprite, *painter.overlay);
        tex = sprite->texture;
        // Counts this Image once, on its first draw of the sprite; letGoOfShown is the matching
        // decrement.
        if (!shown_) {
            shown_ = sprite;
            ++sprite->shownBy;
        }
        if (preserveAspect && r.w > 0 && r.h > 0) {
            float aspect = static_cast<float>(sprite->width) / sprite->height;
            // The rect is too wide for the picture, so it is narrowed and centred. A square sprite
            // in a 200 by 100 rect becomes 100 wide and moves right by 50.
            if (r.w / r.h > aspect) {
                float w = r.h * aspect;
                r.x += (r.w - w) * 0.5f;
                r.w = w;
            } else {
                // Too tall: the same square in a 100 by 200 rect becomes 100 high and moves down
                // by 50.
                float h = r.w / aspect;
                r.y += (r.h - h) * 0.5f;
                r.h = h;
            }
        }
    }
    painter.Quad(r, finalColor(alpha), tex);
}

void Image::Reflect(TypeBuilder<Image>& b) {
    b.base<Graphic>().field("sprite", &Image::sprite).field("preserveAspect", &Image::preserveAspect).method("SetSprite", &Image::SetSprite);
}

// The width is already in raster pixels and loses its fraction, so 199.8 wraps at 199.
void TextLabel::ForceMeshUpdate(FontLibrary& fonts, float pixelWidth, float fontScale) {
    renderer_.Layout(fonts, text, LabelStyle{fontSize, alignment, enableWordWrapping, color}, static_cast<int>(pixelWidth), fontScale);
}

// Tint and alpha go in with the colour, which the renderer applies to the quads and not to the
// layout, so a fade does not change the text style. Without fonts nothing is drawn.
void TextLabel::DrawText(const UiPainter& painter, const UiRect& rect, float alpha, float fontScale, float rasterPerPaint) {
    if (!painter.fonts) return;
    renderer_.Draw(*painter.fonts, painter, rect, text, LabelStyle{fontSize, alignment, enableWordWrapping, finalColor(alpha)},
                   fontScale, rasterPerPaint);
}

void TextLabel::Reflect(TypeBuilder<TextLabel>& b) {
    b.base<Graphic>()
        .field("text", &TextLabel::text)
        .field("fontSize", &TextLabel::fontSize)
        .field("alignment", &TextLabel::alignment)
        .field("enableWordWrapping", &TextLabel::enableWordWrapping)
        .method("SetText", &TextLabel::SetText);
}

void TextLabel::Awake() {
    KeepDeclared(alignment, TextAlignment::TopLeft, "alignment",
                 [this](const std::string& m) { Log::Warning("TextLabel on '" + gameObject().path() + "': " + m); });
}

// Registration is what puts the label in the UI pass, as no canvas draws it. In a world without a
// UiSystem both calls do nothing.
void WorldText::OnEnable() {
    if (auto* ui = world().services().Get<UiSystem>()) ui->Register(this);
}
void WorldText::OnDisable() {
    if (auto* ui = world().services().Get<UiSystem>()) ui->Unregister(this);
}

void WorldText::DrawInWorld(Overlay* overlay, FontLibrary* fonts) {
    UiPainter p;
    p.overlay = overlay;
    p.fonts = fonts;
    p.world = true;
    p.toWorld = transform().localToWorldMatrix();
    // Centres the box on the transform: a size of 2 by 1 starts at (-1, 0.5).
    p.topLeft = {-size.x * 0.5f, size.y * 0.5f};
    // Paint space is metres; ten points make a metre.
    DrawText(p, UiRect{0, 0, size.x, size.y}, 1, pixelsPerPoint, pixelsPerPoint * 10);
}

void WorldText::Reflect(TypeBuilder<WorldText>& b) {
    b.base<TextLabel>().field("size", &WorldText::size).field("pixelsPerPoint", &WorldText::pixelsPerPoint);
}

}  // namespace unseen
