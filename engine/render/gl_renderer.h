#pragma once
// The forward renderer: every MeshRenderer lit by up to eight point and spot lights each, ambient
// light and distance fog, the frame's look (exposure, vignette, film grain) applied as pixels are
// written, then the UI overlay.
//
// Built for a software rasteriser as much as for a GPU: meshes and lights outside the view are
// dropped, each mesh takes only the lights that reach it (strongest first, fewer for meshes a few
// pixels across), opaque meshes go front to back so hidden pixels are never shaded, and no pass runs
// over the whole screen. With a window of the frame's size the frame goes straight to the window;
// otherwise (no window, another size, or a screenshot wanted) into an offscreen target that can be
// read back and is then scaled onto the window. Below a render scale of 1 (GraphicsQuality) the 3D
// view is drawn into a smaller target and stretched over the frame before the UI is drawn at full
// resolution.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/frame_system.h"
#include "engine/render/camera_view.h"
#include "engine/render/frame_grade.h"
#include "engine/render/gl_overlay.h"
#include "engine/render/gl_program.h"
#include "engine/render/gl_resources.h"
#include "engine/render/portal_visibility.h"
#include "engine/render/program_binary_cache.h"
#include "engine/render/render_culling.h"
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
    int hidden = 0;           // meshes in view but behind walls (in rooms not seen, or not through their openings)
    int fogged = 0;           // of the meshes drawn, those wholly inside solid fog (they show as flat fog)
    int lights = 0;           // enabled lights in the scene
    int lightsInView = 0;     // of those, the ones that can light something seen
    int lightsUsed = 0;       // lights summed over the meshes drawn
    int drawsByLights[shaders::kMaxLights + 1] = {};  // meshes drawn with each number of lights
    long triangles = 0;       // triangles submitted
    int prepassed = 0;        // of the meshes drawn, those drawn into the depth pre-pass too
    long prepassTriangles = 0;
    double prepareMs = 0;     // CPU: culling, sorting, light choice (no GL calls)
    double submitMs = 0;      // GL calls (mostly driver time)
};

class GlRenderer : public FrameSystem {
public:
    // Needs a current GL context. `window` may be null (offscreen use); then nothing is presented.
    // Linked shader programs are kept in `programCacheFolder` (none when empty), so a later start
    // compiles none of them.
    static std::unique_ptr<GlRenderer> Create(World& world, SdlWindow* window, std::string& error,
                                              std::string programCacheFolder = {});
    ~GlRenderer() override;

    void OnFrame(FramePhase phase, World& world) override;
    // Draws one frame into the offscreen target at width x height (readable with ReadLastFrame).
    void RenderFrame(World& world, int width, int height);

    // Compiles the shaders the first frame did not need (lit, depth pre-pass, background, world
    // overlay) and throws them away: a fault in them shows at start, one frame late, without holding
    // up the first picture. False with the fault in `error`.
    bool CheckShadersNotDrawnAtStart(std::string& error);

    GlOverlay& overlay() { return overlay_; }
    const ProgramBinaryCache& programCache() const { return programs_; }
    const RenderStats& stats() const { return stats_; }

    // The last frame drawn offscreen as RGBA8, top row first; false when the last frame went
    // straight to the window.
    bool ReadLastFrame(std::vector<uint8_t>& rgba, int& width, int& height) const;
    bool SaveLastFrame(const std::string& pngPath, std::string& error) const;
    // Saved when the renderer shuts down (after the last frame), when set. Frames are then drawn
    // offscreen, so the last one can be read.
    void setScreenshotPath(std::string path) { screenshotPath_ = std::move(path); }

private:
    explicit GlRenderer(World& world, SdlWindow* window);
    bool init(std::string& error, std::string programCacheFolder);

    struct Draw {
        MeshRenderer* renderer;
        int mesh;
        Mat4 model;
        float distance;       // eye to the bounds' centre
        float sortKey;        // opaque: front to back; transparent: back to front
        bool transparent;
        bool prepass;         // opaque with bounds that hold the eye: drawn into the depth pre-pass too
        uint8_t lightCount;
        uint8_t spotCount;                         // of those lights
        uint8_t lightIndex[shaders::kMaxLights];  // spot lights first
    };
    struct LightData {
        Vec3 position;
        float invRangeSquared;
        Vec3 color;      // times intensity
        float spot[4];   // spot lights: axis / (cos inner - cos outer), -cos outer / (cos inner - cos outer)
    };
    struct LitProgram {
        GlProgram program;
        bool tried = false;
        long frame = -1;  // the frame whose shared uniforms it holds
        struct {
            GLint model, normalMatrix, viewProjection, tiling, color, albedo, emission, ambient, cameraPos, fog,
                fogColor, lightPosRange, lightColor, lightSpot, grade, screen, gamma;
        } u{};
    };

    // The 3D view (and world-space UI) at width x height into `framebuffer`.
    void renderScene(World& world, GLuint framebuffer, int width, int height);
    // The screen-space UI over the rectangle x, y, width, height of `framebuffer`.
    void renderUi(GLuint framebuffer, int x, int y, int width, int height);
    // `from` stretched (filtered) over the rectangle x, y, width, height of `framebuffer`: drawn
    // with the stretch program, by glBlitFramebuffer when that does not build.
    void blit(const RenderTarget& from, GLuint framebuffer, int x, int y, int width, int height);
    bool useStretch();  // links the stretch program on first use
    // width x height as the render scale in force makes them for the 3D view.
    void ScaledSize(World& world, int& width, int& height) const;
    void prepare(World& world, const CameraView& view, const RenderLook& look);
    // `manySpots`: more than the first light may be a spot light, so every light works out its cone.
    static std::string LitFragment(FogMode mode, int lights, bool gammaCurve, bool manySpots = false);
    // The program for a fog mode, a number of lights, whether the gamma curve applies (the player's
    // gamma is not 1) and whether more than one of the lights is a spot light, linked on first use;
    // null only when not even the linear-fog one builds.
    LitProgram* litProgram(FogMode mode, int lights, bool gammaCurve, bool manySpots);
    // Makes the depth pre-pass program current (linked on first use); false when it cannot build.
    bool useDepth();
    // Makes `lit` current, with this frame's shared uniforms.
    void useLit(LitProgram& lit, const CameraView& view, const RenderLook& look, const FrameGrade& grade);
    void drawScene(const CameraView& view, const RenderLook& look, const FrameGrade& grade);
    void drawBackground(const RenderLook& look, const FrameGrade& grade);
    void drawOne(const LitProgram& lit, const Draw& d);
    // The opaque meshes' depth alone, so the lit pass shades only the pixels that show.
    void drawDepth(size_t end, const CameraView& view);
    void drawRange(size_t begin, size_t end, const CameraView& view, const RenderLook& look, const FrameGrade& grade);
    void present(int width, int height);
    // After a frame that compiled a shader: Mesa's GLSL compiler lets its built-in function library
    // go (~6 MB, built again by the next compile). A start with every program cached compiles none.
    void releaseCompilerAfterCompiles();

    World& world_;
    SdlWindow* window_;
    GlResources resources_;
    ProgramBinaryCache programs_;  // before the overlay, which keeps a pointer to it
    GlOverlay overlay_;
    // By fog mode, light count, gamma curve and more than one spot light, built on first use.
    LitProgram lit_[4][shaders::kMaxLights + 1][2][2];
    LitProgram* current_ = nullptr;
    long frameCounter_ = 0;
    GlProgram depth_;
    bool depthTried_ = false;
    GLint depthModel_ = -1, depthViewProjection_ = -1;
    GlProgram background_;  // linked on first use
    bool backgroundTried_ = false;
    static std::string BackgroundFragment();
    GLint backgroundClear_ = -1, backgroundGrade_ = -1, backgroundScreen_ = -1, backgroundGamma_ = -1;
    GlProgram stretch_;  // linked on first use
    bool stretchTried_ = false;
    GLuint emptyVao_ = 0;
    int compilesReleased_ = 0;  // the program cache's compile count at the last release
    RenderTarget frameTarget_;
    RenderTarget sceneTarget_;  // the 3D view drawn for the window (which has no depth buffer)
    std::chrono::steady_clock::time_point frameStart_;
    std::vector<Draw> draws_;              // reused every frame
    std::vector<LightChoice> lightChoices_;  // the lights that can show this frame
    std::vector<VisibilityBox> zoneBoxes_;    // the enabled visibility zones this frame
    std::vector<VisibilityBox> portalBoxes_;  // and portals
    PortalView portalView_;                   // what they let the camera see this frame
    std::vector<LightData> lights_;          // the same, as the shader takes them
    std::string screenshotPath_;
    RenderStats stats_;
    bool hasFrame_ = false;
};

}  // namespace unseen
