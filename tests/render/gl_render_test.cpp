// Renders small scenes under a private Xvfb with Mesa and checks the pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>

#include "engine/core/core_types.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/keyed_file_cache.h"
#include "engine/platform/accessibility.h"
#include "engine/platform/graphics_quality.h"
#include "engine/render/camera.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/gl_resources.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_module.h"
#include "engine/render/render_scene.h"
#include "engine/render/render_settings.h"
#include "engine/render/sdl_window.h"
#include "engine/render/texture.h"
#include "tests/render/xvfb_display.h"
#include "tests/support/temp_dir.h"

namespace unseen {
namespace {

constexpr int kW = 320, kH = 180;

struct Image {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    // 0..1, Rec. 601 weights.
    float luma(int x, int y) const {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
        return (0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]) / 255.0f;
    }
    float lumaAt(Vec3 screen) const { return luma(static_cast<int>(screen.x), static_cast<int>(screen.y)); }
    const uint8_t* px(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
};

class GlRenderTest : public test::XvfbSuite {
protected:

    void SetUp() override {
        if (!xvfbReady()) GTEST_SKIP() << "no X display for GL tests: " << xvfbWhyNot();
        RegisterCoreTypes(registry_);
        RegisterRenderTypes(registry_);
        world_ = std::make_unique<World>(registry_, assets_);
        world_->time().fixedDeltaTime = 1.0f / 60.0f;
        world_->services().Set<RenderScene>(&scene_);
        AppConfig config;
        config.width = kW;
        config.height = kH;
        window_ = SdlWindow::Open(*world_, config, "English");
        ASSERT_TRUE(window_) << "Xvfb runs but no GL window opened";
        world_->services().Set<Screen>(window_.get());
        std::string error;
        renderer_ = GlRenderer::Create(*world_, window_.get(), error);
        ASSERT_TRUE(renderer_) << error;

        // Plain look: no vignette or grain, so pixels compare exactly.
        settings_ = world_->CreateObject("Settings")->AddComponent<RenderSettings>();
        settings_->vignetteStrength = 0;
        settings_->filmGrainStrength = 0;
        settings_->ambientColor = {0.05f, 0.05f, 0.05f, 1};
        settings_->fogMode = FogMode::Linear;
        settings_->fogStartDistance = 6;
        settings_->fogEndDistance = 20;
        settings_->fogColor = {0.2f, 0.2f, 0.25f, 1};
        settings_->clearColor = {0, 0, 0, 1};

        GameObject* cam = world_->CreateObject("Main Camera");
        cam->setTag("MainCamera");
        cam->transform().setPosition({0, 1, 0});
        camera_ = cam->AddComponent<Camera>();
        camera_->fieldOfView = 60;
    }
    void TearDown() override {
        renderer_.reset();
        world_.reset();
        window_.reset();
    }

    MeshRenderer* Mesh(const char* name, const char* mesh, Vec3 position, Vec3 scale, Color color) {
        GameObject* o = world_->CreateObject(name);
        o->transform().setPosition(position);
        o->transform().setLocalScale(scale);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->color = color;
        return r;
    }
    Light* AddLight(LightType type, Vec3 position, Vec3 aimAt, float intensity, float range, float angle = 30) {
        GameObject* o = world_->CreateObject("Light");
        o->transform().setPosition(position);
        if ((aimAt - position).sqrMagnitude() > 0) o->transform().setRotation(Quat::LookRotation(aimAt - position));
        auto* l = o->AddComponent<Light>();
        l->lightType = type;
        l->color = {1, 1, 1, 1};
        l->intensity = intensity;
        l->range = range;
        l->spotAngle = angle;
        l->innerSpotAngle = angle * 0.5f;
        return l;
    }
    Image Render() {
        world_->Tick(1.0f / 60.0f);
        renderer_->RenderFrame(*world_, kW, kH);
        Image img;
        EXPECT_TRUE(renderer_->ReadLastFrame(img.rgba, img.w, img.h));
        EXPECT_EQ(img.w, kW);
        EXPECT_EQ(img.h, kH);
        return img;
    }
    // Another start on the shader cache in `cacheFolder`: a new renderer, with nothing resolved by
    // the last one.
    void StartAgain(const std::string& cacheFolder, std::initializer_list<MeshRenderer*> meshes) {
        renderer_.reset();
        for (MeshRenderer* m : meshes) m->renderCache() = {};
        std::string error;
        renderer_ = GlRenderer::Create(*world_, window_.get(), error, cacheFolder);
        ASSERT_TRUE(renderer_) << error;
        ASSERT_TRUE(renderer_->CheckShadersNotDrawnAtStart(error)) << error;
    }

    TypeRegistry registry_;
    AssetStore assets_;
    RenderScene scene_;
    std::unique_ptr<World> world_;
    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<GlRenderer> renderer_;
    RenderSettings* settings_ = nullptr;
    Camera* camera_ = nullptr;
};


TEST_F(GlRenderTest, ALitBoxIsBrighterThanTheFogBehindIt) {
    Mesh("Box", "box", {0, 1, 3}, Vec3::one(), {0.8f, 0.8f, 0.8f, 1});
    Mesh("Far Wall", "box", {0, 1, 40}, {80, 40, 1}, {0.8f, 0.8f, 0.8f, 1});
    Light* lamp = AddLight(LightType::Point, {0, 1.5f, 1.2f}, {0, 1.5f, 1.2f}, 2, 6);
    Image lit = Render();
    Vec3 boxPx = camera_->WorldToScreenPoint({0, 1, 2.5f});
    Vec3 fogPx{20, 20, 0};
    EXPECT_GT(lit.lumaAt(boxPx), lit.lumaAt(fogPx) + 0.15f);
    // The far wall has turned into the fog colour.
    const uint8_t* fog = lit.px(20, 20);
    EXPECT_NEAR(fog[0] / 255.0f, 0.2f, 0.03f);
    EXPECT_NEAR(fog[2] / 255.0f, 0.25f, 0.03f);

    lamp->setEnabled(false);
    Image dark = Render();
    EXPECT_GT(lit.lumaAt(boxPx), dark.lumaAt(boxPx) + 0.2f) << "the light adds to the box";
}

// The decoded pixels are dropped once the driver has them; the texture must still be drawn, frame
// after frame, and not fall back to plain white.
TEST_F(GlRenderTest, AnUploadedTextureKeepsDrawingAfterItsPixelsAreDropped) {
    settings_->fogMode = FogMode::Off;
    settings_->ambientColor = {1, 1, 1, 1};
    auto red = std::make_shared<Texture>();
    red->width = red->height = 4;
    for (int i = 0; i < 16; ++i) red->rgba.insert(red->rgba.end(), {255, 0, 0, 255});
    MeshRenderer* wall = Mesh("Wall", "box", {0, 1, 3}, {8, 8, 0.2f}, {1, 1, 1, 1});
    wall->albedoTexture = red;
    for (int frame = 0; frame < 2; ++frame) {
        Image img = Render();
        const uint8_t* p = img.px(kW / 2, kH / 2);
        EXPECT_GT(p[0], 100) << "frame " << frame;
        EXPECT_LT(p[1], 40) << "frame " << frame << ": the texture was lost";
    }
    EXPECT_TRUE(red->rgba.empty()) << "the CPU copy outlived the upload";
}

// An opaque surface texture lives in the driver as 16-bit 5:6:5 down its whole mip chain, with red
// where red belongs; a single transparent pixel keeps the texture RGBA8.
TEST_F(GlRenderTest, OpaqueSurfaceTexturesAreSixteenBitAndTransparentOnesKeepRgba) {
    struct Case {
        const char* name;
        uint8_t r, g, b, lastAlpha;
        GLint format;
    };
    const Case cases[] = {{"red", 255, 0, 0, 255, GL_RGB565},
                          {"on the 5:6:5 steps", 132, 130, 66, 255, GL_RGB565},
                          {"one transparent pixel", 132, 130, 66, 0, GL_RGBA8}};
    constexpr int kSide = 8;
    for (const Case& c : cases) {
        std::vector<uint8_t> px;
        for (int i = 0; i < kSide * kSide; ++i) px.insert(px.end(), {c.r, c.g, c.b, 255});
        px.back() = c.lastAlpha;
        GLuint id = GlResources::UploadSurface(kSide, kSide, px.data());
        glBindTexture(GL_TEXTURE_2D, id);
        GLint format = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        EXPECT_EQ(format, c.format) << c.name;
        for (int level = 0, side = kSide; side >= 1; ++level, side /= 2) {
            std::vector<uint8_t> back(static_cast<size_t>(side) * side * 4);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, back.data());
            EXPECT_EQ(back[0], c.r) << c.name << " level " << level;
            EXPECT_EQ(back[1], c.g) << c.name << " level " << level;
            EXPECT_EQ(back[2], c.b) << c.name << " level " << level;
        }
        glDeleteTextures(1, &id);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Each 16-bit mip level keeps the mean colour of the pixels: a level rounded from the level above's
// dithered steps drifts by up to half a step, which shows as darker, greyer distant walls.
TEST_F(GlRenderTest, SixteenBitMipLevelsKeepTheMeanColour) {
    constexpr int kSide = 16;
    const uint8_t colour[3] = {100, 37, 203};  // between steps in every channel
    std::vector<uint8_t> px;
    for (int i = 0; i < kSide * kSide; ++i) px.insert(px.end(), {colour[0], colour[1], colour[2], 255});
    GLuint id = GlResources::UploadSurface(kSide, kSide, px.data());
    glBindTexture(GL_TEXTURE_2D, id);
    for (int level = 0, side = kSide; side >= 4; ++level, side /= 2) {
        std::vector<uint8_t> back(static_cast<size_t>(side) * side * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, back.data());
        for (int k = 0; k < 3; ++k) {
            double sum = 0;
            for (int i = 0; i < side * side; ++i) sum += back[static_cast<size_t>(i) * 4 + k];
            EXPECT_NEAR(sum / (side * side), colour[k], 0.6) << "level " << level << " channel " << k;
        }
    }
    glDeleteTextures(1, &id);
}

// A model's vertices live in the driver once uploaded: the asset store lets its copy go, and a
// renderer made later (a new GL context) reads the file again and still draws the model.
TEST_F(GlRenderTest, AModelsVerticesAreReadOnceAndLeftToTheDriver) {
    settings_->fogMode = FogMode::Off;
    int loads = 0;
    std::weak_ptr<MeshAsset> loaded;
    world_->assets().RegisterLoader<MeshAsset>([&](const std::string&, std::string&) {
        auto asset = std::make_shared<MeshAsset>();
        BuildPrimitiveMesh("box", asset->mesh);
        loaded = asset;
        ++loads;
        return asset;
    });
    LogCapture log;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first renderer" : "a renderer made later");
        MeshRenderer* model = Mesh("Model", "models/crate.glb", {0, 1, 3}, Vec3::one(), {0, 0, 0, 1});
        model->emissionColor = {1, 1, 1, 1};
        model->emissionIntensity = 1;
        for (int frame = 0; frame < 2; ++frame) EXPECT_GT(Render().luma(kW / 2, kH / 2), 0.9f) << "frame " << frame;
        EXPECT_EQ(loads, round + 1) << "read once per renderer";
        EXPECT_TRUE(loaded.expired()) << "the CPU copy outlived the upload";
        world_->Destroy(&model->gameObject());
        renderer_.reset();
        std::string error;
        renderer_ = GlRenderer::Create(*world_, window_.get(), error);
        ASSERT_TRUE(renderer_) << error;
    }
    EXPECT_FALSE(log.contains(LogLevel::Error, "Model"));
}

TEST_F(GlRenderTest, ThePlayersGammaLiftsTheShadowsOfTheFrame) {
    settings_->fogMode = FogMode::Off;
    settings_->clearColor = {0.04f, 0.04f, 0.04f, 1};
    Accessibility access;
    world_->services().Set<Accessibility>(&access);
    const float asMade = Render().luma(kW / 2, kH / 2);
    EXPECT_NEAR(asMade, 0.04f, 0.01f) << "gamma 1 leaves the frame as the scene made it";
    access.gamma = 2;
    EXPECT_NEAR(Render().luma(kW / 2, kH / 2), 0.2f, 0.02f) << "0.04 to the power 1/2";
    access.gamma = 0.5f;
    EXPECT_LT(Render().luma(kW / 2, kH / 2), 0.01f) << "below 1 the dark goes darker";
    world_->services().Set<Accessibility>(nullptr);
}

TEST_F(GlRenderTest, WithoutACameraTheFrameIsTheGradedBackground) {
    // Exposure and the player's gamma alone give one colour (a plain clear draws it); a vignette
    // still darkens the corners.
    camera_->gameObject().SetActive(false);
    settings_->clearColor = {0.16f, 0.09f, 0.04f, 1};
    settings_->exposure = 1.5f;
    Accessibility access;
    access.gamma = 2;
    world_->services().Set<Accessibility>(&access);
    const uint8_t expected[3] = {static_cast<uint8_t>(std::lround(255 * 0.4f * 1.5f)),
                                 static_cast<uint8_t>(std::lround(255 * 0.3f * 1.5f)),
                                 static_cast<uint8_t>(std::lround(255 * 0.2f * 1.5f))};
    Image flat = Render();
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{kW / 2, kH / 2}, std::pair{kW - 1, kH - 1}})
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(flat.px(x, y)[c], expected[c], 2) << x << "," << y << " channel " << c;
    settings_->vignetteStrength = 0.8f;
    Image vignette = Render();
    EXPECT_NEAR(vignette.px(kW / 2, kH / 2)[0], expected[0], 2);
    EXPECT_LT(vignette.px(0, 0)[0], expected[0] - 40);
    world_->services().Set<Accessibility>(nullptr);
}

TEST_F(GlRenderTest, ASpotLightLightsWhatItPointsAt) {
    Mesh("Wall", "box", {0, 1, 5}, {20, 20, 0.2f}, {0.8f, 0.8f, 0.8f, 1});
    settings_->fogMode = FogMode::Off;
    Vec3 left{-2, 1, 4.9f}, right{2, 1, 4.9f};
    Light* spot = AddLight(LightType::Spot, {0, 1, 0}, left, 3, 12, 20);
    struct Case {
        const char* what;
        Vec3 aim, lit, unlit;
    };
    const Case cases[] = {{"aimed left", left, left, right}, {"aimed right", right, right, left}};
    for (const auto& c : cases) {
        spot->transform().setRotation(Quat::LookRotation(c.aim - spot->transform().position()));
        Image img = Render();
        float litLuma = img.lumaAt(camera_->WorldToScreenPoint(c.lit));
        float unlitLuma = img.lumaAt(camera_->WorldToScreenPoint(c.unlit));
        EXPECT_GT(litLuma, 0.25f) << c.what;
        EXPECT_LT(unlitLuma, 0.1f) << c.what;
    }
}

// The shader works the cone out for the first light alone unless a draw has more spot lights: each
// spot must still light only its own patch, whichever slot it lands in.
TEST_F(GlRenderTest, SpotLightsSharingAMeshEachKeepTheirCone) {
    Mesh("Wall", "box", {0, 1, 5}, {20, 20, 0.2f}, {0.8f, 0.8f, 0.8f, 1});
    settings_->fogMode = FogMode::Off;
    Vec3 left{-2.5f, 1, 4.9f}, middle{0, 1, 4.9f}, right{2.5f, 1, 4.9f};
    struct Case {
        const char* what;
        int spots;
        bool withPointLight;
    };
    const Case cases[] = {{"two spots", 2, false}, {"three spots and a point light", 3, true}};
    for (const auto& c : cases) {
        std::vector<GameObject*> made;
        made.push_back(&AddLight(LightType::Spot, {0, 1, 0}, left, 3, 12, 16)->gameObject());
        made.push_back(&AddLight(LightType::Spot, {0, 1, 0}, right, 3, 12, 16)->gameObject());
        if (c.spots > 2) made.push_back(&AddLight(LightType::Spot, {0, 1, 0}, {0, 4, 4.9f}, 3, 12, 10)->gameObject());
        // Dim and far, so it ranks below the spots and hardly lights the wall.
        if (c.withPointLight) made.push_back(&AddLight(LightType::Point, {0, 1, -6}, {0, 1, 0}, 0.05f, 12)->gameObject());
        Image img = Render();
        EXPECT_GT(img.lumaAt(camera_->WorldToScreenPoint(left)), 0.25f) << c.what;
        EXPECT_GT(img.lumaAt(camera_->WorldToScreenPoint(right)), 0.25f) << c.what;
        EXPECT_LT(img.lumaAt(camera_->WorldToScreenPoint(middle)), 0.1f) << c.what;
        for (GameObject* o : made) world_->Destroy(o);
    }
}

TEST_F(GlRenderTest, TheCameraDoesNotSeeWhatIsBehindIt) {
    MeshRenderer* glow = Mesh("Glow", "box", {0, 1, -3}, Vec3::one(), {0, 0, 0, 1});
    glow->emissionColor = {1, 1, 1, 1};
    glow->emissionIntensity = 1;
    settings_->fogMode = FogMode::Off;
    struct Case {
        const char* what;
        float yaw;
        bool seen;
    };
    const Case cases[] = {{"facing away", 0, false}, {"turned round", 180, true}};
    for (const auto& c : cases) {
        camera_->transform().setRotation(Quat::Euler(0, c.yaw, 0));
        Image img = Render();
        float brightest = 0;
        for (int y = 0; y < img.h; y += 2)
            for (int x = 0; x < img.w; x += 2) brightest = std::max(brightest, img.luma(x, y));
        if (c.seen) EXPECT_GT(img.luma(kW / 2, kH / 2), 0.9f) << c.what;
        else EXPECT_LT(brightest, 0.05f) << c.what;
    }
}

// Only a mesh whose bounds hold the eye goes into the depth pre-pass; the rest write their depth
// in the lit pass. Either way a lamp behind a wall stays hidden and one in front of it shows.
TEST_F(GlRenderTest, AWallHidesWhatIsBehindItWhetherOrNotItIsPrepassed) {
    settings_->fogMode = FogMode::Off;
    struct Case {
        const char* what;
        float wallZ, wallSize;
        int prepassed;
    };
    const Case cases[] = {{"a near wall around the eye", 6, 20, 1}, {"a far wall", 15, 12, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* root = world_->CreateObject("Case");
        auto add = [&](const char* name, Vec3 at, Vec3 scale, Color color, bool glow) {
            MeshRenderer* r = Mesh(name, "box", at, scale, color);
            r->gameObject().SetParent(root);
            if (glow) r->emissionColor = {1, 1, 1, 1}, r->emissionIntensity = 1;
        };
        // The lamp behind is farther than the wall and drawn after it; the one in front before it.
        add("Behind", {-1.5f, 1, c.wallZ + 2}, Vec3::one(), {0, 0, 0, 1}, true);
        add("Front", {1.5f, 1, c.wallZ - 3}, Vec3::one(), {0, 0, 0, 1}, true);
        add("Wall", {0, 1, c.wallZ}, {c.wallSize, c.wallSize, 0.2f}, {0.1f, 0.1f, 0.1f, 1}, false);
        Image img = Render();
        EXPECT_EQ(renderer_->stats().prepassed, c.prepassed);
        EXPECT_LT(img.lumaAt(camera_->WorldToScreenPoint({-1.5f, 1, c.wallZ + 2})), 0.1f) << "behind the wall";
        EXPECT_GT(img.lumaAt(camera_->WorldToScreenPoint({1.5f, 1, c.wallZ - 3})), 0.9f) << "in front of the wall";
        world_->Destroy(root);
    }
}

TEST_F(GlRenderTest, OverlayQuadsAndScreenshotsUseTopLeftPixels) {
    renderer_->overlay().AddQuad(OverlayQuad{0, 0, 80, 40, {1, 0, 0, 1}});
    Image img = Render();
    EXPECT_GT(img.px(10, 10)[0], 240);
    EXPECT_LT(img.px(10, kH - 10)[0], 20);

    test::TempDir dir;
    std::string error;
    ASSERT_TRUE(renderer_->SaveLastFrame(dir.file("shot.png"), error)) << error;
    auto shot = Texture::Load(dir.file("shot.png"), error);
    ASSERT_TRUE(shot) << error;
    ASSERT_EQ(shot->width, kW);
    EXPECT_GT(shot->rgba[(10 * kW + 10) * 4], 240) << "the file's first row is the top of the screen";

    // The lists are per frame: the next frame has no quad.
    Image next = Render();
    EXPECT_LT(next.px(10, 10)[0], 20);
}

// The world canvas's program is linked on its first draw, not at start; that draw must show.
TEST_F(GlRenderTest, AWorldQuadDrawsOnItsFirstFrame) {
    settings_->fogMode = FogMode::Off;
    renderer_->overlay().AddWorldQuad(WorldQuad{Mat4::TRS({0, 1, 3}, Quat{}, {4, 4, 1}), {1, 0, 0, 1}});
    Image img = Render();
    const uint8_t* p = img.px(kW / 2, kH / 2);
    EXPECT_GT(p[0], 200);
    EXPECT_LT(p[1], 30);
}

TEST_F(GlRenderTest, GlassBlendsItsColourAndLeavesTheFrameOpaque) {
    // Pale glass in front of a dark wall, both past the fog's start: the pane tints what is behind
    // it, is fogged like it, and the frame (a window's pixels, a screenshot) keeps alpha 1.
    Mesh("Wall", "box", {0, 1, 12}, {20, 20, 0.2f}, {0.1f, 0.1f, 0.1f, 1});
    MeshRenderer* glass = Mesh("Glass", "box", {0, 1, 10}, {2, 2, 0.05f}, {0.9f, 0.9f, 0.9f, 0.3f});
    glass->emissionColor = {1, 1, 1, 1};
    glass->emissionIntensity = 1;
    Image img = Render();
    Vec3 pane = camera_->WorldToScreenPoint({0, 1, 9.9f});
    Vec3 wall = camera_->WorldToScreenPoint({3, 1, 11.8f});
    const uint8_t* p = img.px(static_cast<int>(pane.x), static_cast<int>(pane.y));
    const uint8_t* w = img.px(static_cast<int>(wall.x), static_cast<int>(wall.y));
    for (const uint8_t* px : {p, w}) EXPECT_EQ(px[3], 255) << "the frame's alpha";
    EXPECT_GT(img.lumaAt(pane), img.lumaAt(wall) + 0.05f) << "the pane shows";
    // 0.3 of fogged white over the fogged wall: well below white.
    EXPECT_LT(img.lumaAt(pane), 0.6f) << "the pane is blended and fogged";
}

TEST_F(GlRenderTest, ARenderScaleBelowOneStretchesTheViewButNotTheUi) {
    // A glowing box's edge is hard at full scale; drawn at half size and stretched, it is filtered
    // over neighbouring pixels. The UI quad's edge stays hard, at the frame's own pixels, either way.
    MeshRenderer* glow = Mesh("Glow", "box", {0.37f, 1, 3}, Vec3::one(), {0, 0, 0, 1});
    glow->emissionColor = {1, 1, 1, 1};
    glow->emissionIntensity = 1;
    settings_->fogMode = FogMode::Off;
    GraphicsQuality quality;
    world_->services().Set<GraphicsQuality>(&quality);
    auto between = [](const Image& img, int y, int x0, int x1) {
        int n = 0;
        for (int x = x0; x < x1; ++x) n += img.luma(x, y) > 0.1f && img.luma(x, y) < 0.9f;
        return n;
    };
    struct Case {
        float scale;
        bool softEdges;
    };
    for (const Case c : {Case{1.0f, false}, Case{0.5f, true}, Case{0.0f, true}}) {  // 0: clamped, not nothing
        quality.renderScale = c.scale;
        renderer_->overlay().AddQuad(OverlayQuad{0, 0, 33, 21, {1, 0, 0, 1}});
        Image img = Render();
        ASSERT_EQ(img.w, kW) << "the frame keeps the window's size";
        EXPECT_GT(img.px(32, 10)[0], 240) << c.scale;
        EXPECT_LT(img.px(33, 10)[0], 20) << c.scale;
        EXPECT_LT(img.px(10, 21)[0], 20) << c.scale;
        EXPECT_GT(img.luma(kW / 2 + 40, kH / 2), 0.9f) << "the box shows at " << c.scale;
        int soft = between(img, kH / 2, 60, kW - 1);
        if (c.softEdges) EXPECT_GE(soft, 2) << c.scale;
        else EXPECT_EQ(soft, 0) << c.scale;
    }
    world_->services().Set<GraphicsQuality>(nullptr);
}

TEST_F(GlRenderTest, TheWindowShowsTheNearMeshInFrontAtEveryRenderScale) {
    // The window has no depth buffer of its own: a view with meshes goes through a target that
    // has one, then onto the window. Drawn the other way round the far box would cover the near one.
    MeshRenderer* near = Mesh("Near", "box", {0, 1, 3}, Vec3::one(), {0, 0, 0, 1});
    near->emissionColor = {1, 0, 0, 1};
    near->emissionIntensity = 1;
    MeshRenderer* far = Mesh("Far", "box", {0, 1, 6}, {4, 4, 1}, {0, 0, 0, 1});
    far->emissionColor = {0, 1, 0, 1};
    far->emissionIntensity = 1;
    settings_->fogMode = FogMode::Off;
    GraphicsQuality quality;
    world_->services().Set<GraphicsQuality>(&quality);
    for (float scale : {1.0f, 0.5f}) {
        quality.renderScale = scale;
        renderer_->overlay().AddQuad(OverlayQuad{0, 0, 8, 8, {0, 0, 1, 1}});
        world_->Tick(1.0f / 60.0f);
        renderer_->OnFrame(FramePhase::Render, *world_);
        // What the window was sent: Mesa's software driver keeps the back buffer as it was swapped.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        std::vector<uint8_t> px(4 * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(kW / 2, kH / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &px[0]);        // the near box
        glReadPixels(kW / 2 + 42, kH / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &px[4]);   // the far box beside it
        glReadPixels(2, kH - 3, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &px[8]);             // the UI quad, top left
        EXPECT_GT(px[0], 240) << "near, red, at scale " << scale;
        EXPECT_LT(px[1], 20) << "the far box hidden behind the near one at scale " << scale;
        EXPECT_GT(px[5], 240) << "far, green, at scale " << scale;
        EXPECT_GT(px[10], 240) << "the UI on top at scale " << scale;
    }
    world_->services().Set<GraphicsQuality>(nullptr);
}

TEST_F(GlRenderTest, AMeshThatCannotLoadIsLoggedAndDrawnAsABox) {
    MeshRenderer* broken = Mesh("Broken", "models/missing.glb", {0, 1, 3}, Vec3::one(), {0, 0, 0, 1});
    broken->emissionColor = {1, 1, 1, 1};
    broken->emissionIntensity = 1;
    world_->assets().RegisterLoader<MeshAsset>(&MeshAsset::Load);
    LogCapture log;
    Image img = Render();
    EXPECT_TRUE(log.contains(LogLevel::Error, "Broken")) << "the log names the object";
    EXPECT_TRUE(log.contains(LogLevel::Error, "models/missing.glb"));
    EXPECT_GT(img.luma(kW / 2, kH / 2), 0.9f);
}

TEST_F(GlRenderTest, AStartAfterTheFirstLinksItsProgramsFromTheCacheAndCompilesNone) {
    test::TempDir dir;
    const std::string folder = dir.file("shadercache");
    AddLight(LightType::Point, {0, 2, 3}, {0, 0, 0}, 2, 8);
    MeshRenderer* box = Mesh("Box", "box", {0, 1, 4}, Vec3::one(), {0.8f, 0.6f, 0.4f, 1});
    // A floor round the eye: it goes into the depth pre-pass, so the depth program is drawn too.
    MeshRenderer* floor = Mesh("Floor", "box", {0, -0.1f, 0}, {20, 0.2f, 20}, {0.5f, 0.5f, 0.5f, 1});
    auto start = [&] {
        StartAgain(folder, {box, floor});
        renderer_->overlay().AddQuad(OverlayQuad{0, 0, 20, 20, {1, 0, 0, 1}});
    };
    start();
    Image first = Render();
    EXPECT_GT(renderer_->programCache().compiledFromSource(), 0);
    EXPECT_EQ(renderer_->programCache().linkedFromBinary(), 0);

    LogCapture log;
    start();
    Image second = Render();
    EXPECT_EQ(renderer_->programCache().compiledFromSource(), 0) << "nothing compiled, not even the checks at start";
    EXPECT_GE(renderer_->programCache().linkedFromBinary(), 4) << "lit, depth, background, overlay";
    EXPECT_EQ(first.rgba, second.rgba);
    EXPECT_EQ(log.count(LogLevel::Warning), 0);
}

TEST_F(GlRenderTest, ADamagedOrRefusedProgramFileIsLoggedCompiledAgainAndRepaired) {
    // Header: magic (8), version (4), key (8), size (8), checksum (8); then the binary's format (4).
    constexpr size_t kHeader = 36, kChecksumAt = 28;
    const test::FileDamage cases[] = {
        {"cut short", [](std::string& b) { b.resize(b.size() / 2); }},
        {"one byte flipped", [](std::string& b) { b[b.size() - 7] ^= 0x10; }},
        {"a binary the driver refuses, under a good checksum",
         [](std::string& b) {
             for (size_t i = kHeader + 4; i < b.size(); ++i) b[i] = static_cast<char>(i * 31);
             Fnv64 f;
             f.Bytes(b.data() + kHeader, b.size() - kHeader);
             std::memcpy(b.data() + kChecksumAt, &f.h, sizeof f.h);
         }},
    };
    MeshRenderer* box = Mesh("Box", "box", {0, 1, 4}, Vec3::one(), {0.8f, 0.6f, 0.4f, 1});
    // A floor round the eye: it goes into the depth pre-pass, so the depth program is drawn.
    MeshRenderer* floor = Mesh("Floor", "box", {0, -0.1f, 0}, {20, 0.2f, 20}, {0.5f, 0.5f, 0.5f, 1});
    for (const auto& c : cases) {
        test::TempDir dir;
        const std::string folder = dir.file("shadercache");
        auto start = [&] { StartAgain(folder, {box, floor}); };
        start();
        Image first = Render();
        const std::string depth = renderer_->programCache().PathFor(
            renderer_->programCache().KeyFor(shaders::kLitVertex, shaders::kDepthFragment));
        ASSERT_TRUE(std::filesystem::exists(depth)) << "the depth program was stored";
        test::ChangeFile(depth, c.damage);

        LogCapture log;
        start();
        Image second = Render();
        EXPECT_EQ(first.rgba, second.rgba) << c.name;
        ASSERT_EQ(log.count(LogLevel::Warning), 1) << c.name;
        EXPECT_NE(log.texts(LogLevel::Warning)[0].find(depth), std::string::npos) << c.name;
        EXPECT_EQ(log.count(LogLevel::Error), 0) << c.name;
        EXPECT_GT(renderer_->programCache().compiledFromSource(), 0) << c.name;

        start();
        Render();
        EXPECT_EQ(renderer_->programCache().compiledFromSource(), 0) << c.name << ": the file was written again";
    }
}

}  // namespace
}  // namespace unseen
