#pragma once
// The forward renderer: every MeshRenderer lit by up to eight point and spot lights each, ambient
// light and distance fog, then a post step (exposure, vignette, film grain), then the UI overlay.
// The frame is drawn into an offscreen target at the screen's resolution and copied to the window,
// so the last frame can always be read back (--screenshot).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/frame_system.h"
#include "engine/render/camera_view.h"
#include "engine/render/gl_overlay.h"
#include "engine/render/gl_program.h"
#include "engine/render/gl_resources.h"
#include "engine/render/render_settings.h"
#include "engine/render/shaders.h"

namespace unseen {

class World;
class SdlWindow;
class MeshRenderer;
class Screen;

struct RenderStats {
    int drawn = 0;            // meshes drawn
    int culled = 0;           // meshes outside the view
    int lights = 0;           // lights in the scene
    double prepareMs = 0;     // CPU: culling, sorting, light choice (no GL calls)
    double submitMs = 0;      // GL calls (mostly driver time)
};

class GlRenderer : public FrameSystem {
public:
    // Needs a current GL context. `window` may be null (offscreen use); then nothing is presented.
    static std::unique_ptr<GlRenderer> Create(World& world, SdlWindow* window, std::string& error);
    ~GlRenderer() override;

    void OnFrame(FramePhase phase, World& world) override;
    // Draws one frame into the offscreen target at width x height.
    void RenderFrame(World& world, int width, int height);

    GlOverlay& overlay() { return overlay_; }
    const RenderStats& stats() const { return stats_; }

    // The last finished frame as RGBA8, top row first.
    bool ReadLastFrame(std::vector<uint8_t>& rgba, int& width, int& height) const;
    bool SaveLastFrame(const std::string& pngPath, std::string& error) const;
    // Saved when the renderer shuts down (after the last frame), when set.
    void setScreenshotPath(std::string path) { screenshotPath_ = std::move(path); }

private:
    explicit GlRenderer(World& world, SdlWindow* window);
    bool init(std::string& error);

    struct Draw {
        MeshRenderer* renderer;
        int mesh;
        Mat4 model;
        Vec3 centre;
        float radius;
        float distance;
        bool transparent;
        uint8_t lightCount;
        uint8_t lightIndex[shaders::kMaxLights];
    };
    struct LightData {
        Vec3 position;
        float range;
        Vec3 color;      // times intensity
        Vec3 direction;
        float cosOuter;  // -2 for point lights
        float cosInner;
    };
    void prepare(World& world, const CameraView& view);
    void drawScene(const CameraView& view, const RenderLook& look);
    void drawOne(const Draw& d);
    void postProcess(const RenderLook& look, float time);
    void present(int width, int height);

    World& world_;
    SdlWindow* window_;
    GlResources resources_;
    GlOverlay overlay_;
    GlProgram lit_, post_;
    struct {
        GLint model, normalMatrix, viewProjection, tiling, color, albedo, emission, ambient, cameraPos, fog, fogColor,
            lightCount, lightPosRange, lightColor, lightDirCos, lightInnerCos;
    } u_{};
    struct {
        GLint scene, vignette, grain, exposure, time, aspect;
    } p_{};
    GLuint emptyVao_ = 0;
    RenderTarget sceneTarget_, finalTarget_;
    std::vector<Draw> draws_;            // reused every frame
    std::vector<LightData> lights_;      // every enabled light this frame
    std::string screenshotPath_;
    RenderStats stats_;
    bool hasFrame_ = false;
};

}  // namespace unseen
