#include "engine/render/gl_renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/accessibility.h"
#include "engine/platform/graphics_quality.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_scene.h"
#include "engine/render/sdl_window.h"
#include "engine/render/visibility_zone.h"

namespace unseen {

namespace {

using Clock = std::chrono::steady_clock;
double MsSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

float MaxScale(const Mat4& m) {
    auto col = [&](int c) { return Vec3{m.at(0, c), m.at(1, c), m.at(2, c)}.magnitude(); };
    return std::max(col(0), std::max(col(1), col(2)));
}

float Determinant3(const Mat4& m) {
    return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
           m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
           m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
}

// Whether a mesh goes into the depth pre-pass first: only one whose bounds hold the eye (a room's
// shell, the ground under the player), which can hide anything and is drawn late front to back by
// its far centre. The rest are drawn once, in the lit pass, front to back: what a second pass over
// them saves in shading costs more than the pass itself (the level's 108 views, 2 cores: frame
// -5.8 % against pre-passing every opaque mesh, -2.9 % with those over 128 pixels on screen).
bool WorthPrepass(float radius, float distance) { return distance <= radius; }

// Past this distance linear fog hides everything; 0 when the fog never does.
float SolidFogDistance(const RenderLook& look) {
    if (look.fogMode != FogMode::Linear) return 0;
    return std::max(look.fogEndDistance, look.fogStartDistance + 0.001f);
}

}  // namespace

GlRenderer::GlRenderer(World& world, SdlWindow* window) : world_(world), window_(window), resources_(world.assets()) {
    draws_.reserve(1024);
    lights_.reserve(64);
    lightChoices_.reserve(64);
    zoneBoxes_.reserve(64);
    portalBoxes_.reserve(kMaxVisibilityPortals);
}

std::unique_ptr<GlRenderer> GlRenderer::Create(World& world, SdlWindow* window, std::string& error,
                                              std::string programCacheFolder) {
    std::unique_ptr<GlRenderer> r(new GlRenderer(world, window));
    if (!r->init(error, std::move(programCacheFolder))) return nullptr;
    return r;
}

bool GlRenderer::init(std::string& error, std::string programCacheFolder) {
    programs_.Open(std::move(programCacheFolder));
    // Only the screen overlay's program now: it is all the title's first frame draws. The rest are
    // checked once that frame is shown (CheckShadersNotDrawnAtStart).
    if (!overlay_.Init(error, &programs_)) return false;
    glGenVertexArrays(1, &emptyVao_);
    return true;
}

bool GlRenderer::CheckShadersNotDrawnAtStart(std::string& error) {
    // The lit shader is checked, so a fault in it shows at start, but its programs are linked when a
    // scene first draws with them: each costs the driver a megabyte or so, and the title draws no
    // mesh at all. The background too: a scene without a camera and with a flat grade (the title)
    // never draws it.
    return GlProgram::Compiles("lit", shaders::kLitVertex, LitFragment(FogMode::Linear, 1, false).c_str(), error, &programs_) &&
           GlProgram::Compiles("depth", shaders::kLitVertex, shaders::kDepthFragment, error, &programs_) &&
           GlProgram::Compiles("background", shaders::kBackgroundVertex, BackgroundFragment().c_str(), error, &programs_) &&
           GlProgram::Compiles("stretch", shaders::kStretchVertex, shaders::kStretchFragment, error, &programs_) &&
           overlay_.CheckWorldShader(error);
}

std::string GlRenderer::LitFragment(FogMode mode, int lights, bool gammaCurve, bool manySpots) {
    return "#define FOG_MODE " + std::to_string(static_cast<int>(mode)) + "\n#define LIGHT_COUNT " + std::to_string(lights) +
           "\n" + (gammaCurve ? "" : "#define GAMMA_LINEAR 1\n") + (manySpots ? "#define SPOT_LIGHTS LIGHT_COUNT\n" : "") +
           shaders::kGradeFunctions + shaders::kLitFragment;
}

bool GlRenderer::useDepth() {
    if (!depthTried_) {
        depthTried_ = true;
        std::string error;
        if (depth_.Build("depth", shaders::kLitVertex, shaders::kDepthFragment, error, &programs_)) {
            depthModel_ = depth_.uniform("uModel");
            depthViewProjection_ = depth_.uniform("uViewProjection");
        } else {
            Log::Error("Renderer: " + error + "; drawing without the depth pre-pass");
        }
    }
    if (!depth_.id()) return false;
    glUseProgram(depth_.id());
    return true;
}

GlRenderer::LitProgram* GlRenderer::litProgram(FogMode mode, int lights, bool gammaCurve, bool manySpots) {
    int fog = std::clamp(static_cast<int>(mode), 0, 3);
    lights = std::clamp(lights, 0, shaders::kMaxLights);
    manySpots = manySpots && lights > 1;
    LitProgram& lit = lit_[fog][lights][gammaCurve ? 1 : 0][manySpots ? 1 : 0];
    if (!lit.tried) {
        lit.tried = true;
        std::string fragment = LitFragment(static_cast<FogMode>(fog), lights, gammaCurve, manySpots);
        std::string error;
        if (!lit.program.Build("lit", shaders::kLitVertex, fragment.c_str(), error, &programs_)) {
            Log::Error("Renderer: " + error + (fog == 1 ? "" : "; drawing with linear fog instead"));
        } else {
            const GlProgram& p = lit.program;
            lit.u = {p.uniform("uModel"),     p.uniform("uNormalMatrix"), p.uniform("uViewProjection"),
                     p.uniform("uTiling"),    p.uniform("uColor"),        p.uniform("uAlbedo"),
                     p.uniform("uEmission"),  p.uniform("uAmbient"),      p.uniform("uCameraPos"),
                     p.uniform("uFog"),       p.uniform("uFogColor"),     p.uniform("uLightPosRange"),
                     p.uniform("uLightColor"), p.uniform("uLightSpot"),   p.uniform("uGrade"),
                     p.uniform("uScreen"),    p.uniform("uGamma")};
        }
    }
    if (lit.program.id()) return &lit;
    return fog == 1 ? nullptr : litProgram(FogMode::Linear, lights, gammaCurve, manySpots);
}

void GlRenderer::useLit(LitProgram& lit, const CameraView& view, const RenderLook& look, const FrameGrade& grade) {
    if (current_ == &lit) return;
    current_ = &lit;
    glUseProgram(lit.program.id());
    if (lit.frame == frameCounter_) return;
    lit.frame = frameCounter_;
    Mat4 vp = view.viewProjectionMatrix();
    glUniformMatrix4fv(lit.u.viewProjection, 1, GL_FALSE, vp.m);
    glUniform3f(lit.u.ambient, look.ambientColor.r, look.ambientColor.g, look.ambientColor.b);
    glUniform3f(lit.u.cameraPos, view.position.x, view.position.y, view.position.z);
    float fogScale = 1.0f / std::max(look.fogEndDistance - look.fogStartDistance, 0.001f);
    glUniform4f(lit.u.fog, fogScale, -look.fogStartDistance * fogScale, look.fogDensity, 0);
    glUniform3f(lit.u.fogColor, look.fogColor.r, look.fogColor.g, look.fogColor.b);
    grade.Apply(lit.u.grade, lit.u.screen, lit.u.gamma);
    glUniform1i(lit.u.albedo, 0);
}

GlRenderer::~GlRenderer() {
    if (!screenshotPath_.empty()) {
        std::string error;
        if (SaveLastFrame(screenshotPath_, error)) Log::Info("Screenshot saved to " + screenshotPath_);
        else Log::Error("Cannot save the screenshot: " + error);
    }
    frameTarget_.Release();
    sceneTarget_.Release();
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

void GlRenderer::OnFrame(FramePhase, World& world) {
    const Screen* screen = world.services().Get<Screen>();
    int w = std::max(screen ? screen->width() : 1280, 1), h = std::max(screen ? screen->height() : 720, 1);
    if (!window_) {
        RenderFrame(world, w, h);
        return;
    }
    int dw = w, dh = h;
    window_->drawableSize(dw, dh);
    if (dw == w && dh == h && screenshotPath_.empty()) {
        int sw = w, sh = h;
        ScaledSize(world, sw, sh);
        RenderScene* scene = RenderScene::Of(world);
        if (sw == w && sh == h && !(scene && scene->mainCamera())) {
            // No camera, no depth needed (the title): straight into the window.
            renderScene(world, 0, w, h);
        } else {
            // The view (at the render scale's size) into a target with depth, stretched over the window.
            sceneTarget_.Resize(sw, sh, true);
            renderScene(world, sceneTarget_.fbo, sw, sh);
            blit(sceneTarget_, 0, 0, 0, w, h);
        }
        renderUi(0, 0, 0, w, h);
        hasFrame_ = false;
    } else {
        RenderFrame(world, w, h);
        present(dw, dh);
    }
    window_->Present();
    releaseCompilerAfterCompiles();
}

void GlRenderer::releaseCompilerAfterCompiles() {
    if (programs_.compiledFromSource() == compilesReleased_) return;
    compilesReleased_ = programs_.compiledFromSource();
    glReleaseShaderCompiler();
}

void GlRenderer::ScaledSize(World& world, int& width, int& height) const {
    const float scale = RenderScaleOf(world.services());
    if (scale >= 1) return;
    width = std::max(static_cast<int>(std::lround(static_cast<float>(width) * scale)), 1);
    height = std::max(static_cast<int>(std::lround(static_cast<float>(height) * scale)), 1);
}

void GlRenderer::RenderFrame(World& world, int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    int sw = width, sh = height;
    ScaledSize(world, sw, sh);
    // Depth only when the view is drawn straight into it; without, the view is stretched into it
    // as into the window (the same pixels, by llvmpipe's same fast path).
    frameTarget_.Resize(width, height, sw == width && sh == height);
    if (sw == width && sh == height) {
        renderScene(world, frameTarget_.fbo, width, height);
    } else {
        sceneTarget_.Resize(sw, sh, true);
        renderScene(world, sceneTarget_.fbo, sw, sh);
        blit(sceneTarget_, frameTarget_.fbo, 0, 0, width, height);
    }
    renderUi(frameTarget_.fbo, 0, 0, width, height);
    hasFrame_ = true;
    releaseCompilerAfterCompiles();
}

void GlRenderer::renderScene(World& world, GLuint framebuffer, int width, int height) {
    RenderScene* scene = RenderScene::Of(world);
    const RenderSettings* settings = scene ? scene->activeSettings() : nullptr;
    RenderLook look = settings ? settings->look() : RenderLook{};
    Camera* camera = scene ? scene->mainCamera() : nullptr;
    // Under reduced motion the grain stands still: a fixed pattern, not a 60 Hz shimmer.
    const Accessibility* access = world.services().Get<Accessibility>();
    FrameGrade grade = FrameGrade::From(look, width, height, IsReducedMotion(world.services()) ? 0.0 : world.time().unscaledTime,
                                        access ? access->gamma : 1.0f);

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    // With no camera the frame is the graded background alone: a flat grade makes it one colour,
    // which the clear writes without a full-screen pass.
    const bool plainClear = !camera && grade.flat();
    const Color clear = plainClear ? grade.FlatColor(look.clearColor) : look.clearColor;
    glClearColor(clear.r, clear.g, clear.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    stats_ = {};
    ++frameCounter_;
    current_ = nullptr;
    frameStart_ = Clock::now();
    if (camera) {
        CameraView view = camera->view();
        view.pixelWidth = static_cast<float>(width);
        view.pixelHeight = static_cast<float>(height);
        auto t0 = Clock::now();
        prepare(world, view, look);
        stats_.prepareMs = MsSince(t0);
        frameStart_ = Clock::now();
        drawScene(view, look, grade);
        overlay_.DrawWorldQuads(view.viewProjectionMatrix(), grade);
    } else if (!plainClear) {
        drawBackground(look, grade);
    }
}

void GlRenderer::renderUi(GLuint framebuffer, int x, int y, int width, int height) {
    // The UI's own pixels, at the target's full resolution whatever size the view was drawn at.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(x, y, width, height);
    overlay_.DrawScreenQuads(width, height);
    overlay_.Clear();
    stats_.submitMs = MsSince(frameStart_);
}

bool GlRenderer::useStretch() {
    if (!stretchTried_) {
        stretchTried_ = true;
        std::string error;
        if (!stretch_.Build("stretch", shaders::kStretchVertex, shaders::kStretchFragment, error, &programs_))
            Log::Error("Renderer: " + error + "; stretching the view with glBlitFramebuffer");
    }
    return stretch_.id() != 0;
}

void GlRenderer::blit(const RenderTarget& from, GLuint framebuffer, int x, int y, int width, int height) {
    const bool sameSize = from.width == width && from.height == height;
    if (!sameSize && useStretch()) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(x, y, width, height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glUseProgram(stretch_.id());
        current_ = nullptr;
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, from.color);
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        glBindVertexArray(0);
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    // The same size is a copy, which Mesa does as one.
    glBlitFramebuffer(0, 0, from.width, from.height, x, y, x + width, y + height, GL_COLOR_BUFFER_BIT,
                      sameSize ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

void GlRenderer::prepare(World& world, const CameraView& view, const RenderLook& look) {
    RenderScene* scene = RenderScene::Of(world);
    draws_.clear();
    lights_.clear();
    lightChoices_.clear();
    const ViewFrustum frustum = ViewFrustum::FromViewProjection(view.viewProjectionMatrix());
    const float solidFog = SolidFogDistance(look);

    for (Light* light : scene->lights) {
        if (!light->isActiveAndEnabled() || light->intensity <= 0 || light->range <= 0) continue;
        ++stats_.lights;
        LightChoice c;
        c.position = light->transform().position();
        c.range = light->range;
        Vec3 color = Vec3{light->color.r, light->color.g, light->color.b} * light->intensity;
        c.brightness = std::max(color.x + color.y + color.z, 0.0f);
        c.spot = light->lightType == LightType::Spot;
        c.layers = static_cast<uint32_t>(light->renderingLayerMask);
        LightData d;
        d.position = c.position;
        d.invRangeSquared = 1.0f / (c.range * c.range);
        d.color = color;
        d.spot[0] = d.spot[1] = d.spot[2] = 0;
        d.spot[3] = 1;  // a point light: the cone term is 1 everywhere
        if (c.spot) {
            float outer = Clamp(light->spotAngle, 1, 179) * 0.5f * kDegToRad;
            float inner = Clamp(std::min(light->innerSpotAngle, light->spotAngle), 0, 179) * 0.5f * kDegToRad;
            c.direction = light->transform().forward().normalized();
            c.cosOuter = std::cos(outer);
            c.sinOuter = std::sin(outer);
            float cosInner = std::max(std::cos(inner), c.cosOuter + 1e-3f);
            float scale = 1.0f / (cosInner - c.cosOuter);
            d.spot[0] = c.direction.x * scale;
            d.spot[1] = c.direction.y * scale;
            d.spot[2] = c.direction.z * scale;
            d.spot[3] = -c.cosOuter * scale;
        }
        if (!LightCanShow(frustum, view.position, c, solidFog) || lights_.size() >= 255) continue;
        lightChoices_.push_back(c);
        lights_.push_back(d);
    }
    stats_.lightsInView = static_cast<int>(lights_.size());

    // Where the camera stands and what it looks through say which rooms can show at all; the
    // rest are skipped unweighed.
    CollectVisibility(*scene, zoneBoxes_, portalBoxes_);
    portalView_.Compute(zoneBoxes_.data(), static_cast<int>(zoneBoxes_.size()), portalBoxes_.data(),
                        static_cast<int>(portalBoxes_.size()), view.position, view.viewProjectionMatrix());

    const float pixelsPerRadian = view.pixelHeight / std::max(view.fieldOfView * kDegToRad, 1e-3f);
    for (MeshRenderer* r : scene->meshRenderers) {
        if (!r->isActiveAndEnabled()) continue;
        auto& cache = r->renderCache();
        if (!cache.resolved || cache.resolvedName != r->mesh) {
            cache.meshIndex = resources_.ResolveMesh(r->mesh, r->gameObject().path());
            cache.resolvedName = r->mesh;
            cache.resolved = true;
        }
        const GpuMesh& mesh = resources_.mesh(cache.meshIndex);
        Draw d;
        d.renderer = r;
        d.mesh = cache.meshIndex;
        d.model = r->transform().localToWorldMatrix();
        const WorldBox box = WorldBox::Of(mesh.boundsCentre, mesh.boundsHalfSize, d.model);
        const Vec3 centre = box.centre;
        float radius = mesh.boundsRadius * MaxScale(d.model);
        // The box is the tighter of the two for long flat meshes, the sphere for turned ones.
        if (!frustum.SphereVisible(centre, radius) || !frustum.BoxVisible(box.centre, box.halfSize)) {
            ++stats_.culled;
            continue;
        }
        if (!portalView_.MayShow(static_cast<uint32_t>(r->visibilityGroups), box.centre, box.halfSize)) {
            ++stats_.hidden;
            continue;
        }
        d.distance = Distance(centre, view.position);
        d.transparent = r->color.a < 0.999f;
        d.sortKey = d.transparent ? -d.distance : d.distance;
        // In solid fog a mesh shows as fog whatever lights it.
        bool fogged = solidFog > 0 && d.distance - radius >= solidFog;
        stats_.fogged += fogged ? 1 : 0;
        // Glass shows what is behind it more than its own lighting, and a pane over the whole view
        // is shaded once per layer: it takes the strongest light alone.
        int budget = fogged ? 0 : LightBudget(radius, d.distance, pixelsPerRadian, d.transparent ? 1 : shaders::kMaxLights);
        int spots = 0;
        d.lightCount = static_cast<uint8_t>(ChooseLights(lightChoices_.data(), static_cast<int>(lightChoices_.size()), box,
                                                         static_cast<uint32_t>(r->renderingLayerMask), budget, d.lightIndex,
                                                         spots));
        d.spotCount = static_cast<uint8_t>(spots);
        d.prepass = !d.transparent && WorthPrepass(radius, d.distance);
        stats_.prepassed += d.prepass ? 1 : 0;
        stats_.prepassTriangles += d.prepass ? mesh.indexCount / 3 : 0;
        stats_.lightsUsed += d.lightCount;
        ++stats_.drawsByLights[d.lightCount];
        stats_.triangles += mesh.indexCount / 3;
        draws_.push_back(d);
    }
    // Opaque front to back (hidden pixels fail the depth test before they are shaded), then
    // transparent back to front.
    std::sort(draws_.begin(), draws_.end(), [](const Draw& a, const Draw& b) {
        if (a.transparent != b.transparent) return !a.transparent;
        return a.sortKey < b.sortKey;
    });
    stats_.drawn = static_cast<int>(draws_.size());
}

void GlRenderer::drawScene(const CameraView& view, const RenderLook& look, const FrameGrade& grade) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    size_t opaque = 0;
    while (opaque < draws_.size() && !draws_[opaque].transparent) ++opaque;
    drawDepth(opaque, view);
    // Meshes that skipped the pre-pass write their depth here; the others write what is there.
    glDepthFunc(GL_LEQUAL);
    drawRange(0, opaque, view, look, grade);
    glDepthFunc(GL_LESS);
    drawBackground(look, grade);
    if (opaque < draws_.size()) {
        glEnable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // The frame stays opaque: glass blends its colour, never the target's alpha (a window with
        // an alpha channel would show the desktop through it, a screenshot the viewer's backdrop).
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        drawRange(opaque, draws_.size(), view, look, grade);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
}

void GlRenderer::drawRange(size_t begin, size_t end, const CameraView& view, const RenderLook& look,
                           const FrameGrade& grade) {
    for (size_t i = begin; i < end; ++i) {
        const Draw& d = draws_[i];
        LitProgram* lit = litProgram(look.fogMode, d.lightCount, grade.GammaCurve(), d.spotCount > 1);
        if (!lit) return;
        useLit(*lit, view, look, grade);
        drawOne(*lit, d);
    }
}

void GlRenderer::drawDepth(size_t end, const CameraView& view) {
    if (end == 0 || stats_.prepassed == 0) return;
    current_ = nullptr;
    if (!useDepth()) return;
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    Mat4 vp = view.viewProjectionMatrix();
    glUniformMatrix4fv(depthViewProjection_, 1, GL_FALSE, vp.m);
    for (size_t i = 0; i < end; ++i) {
        const Draw& d = draws_[i];
        if (!d.prepass) continue;
        glUniformMatrix4fv(depthModel_, 1, GL_FALSE, d.model.m);
        glFrontFace(Determinant3(d.model) < 0 ? GL_CCW : GL_CW);
        const GpuMesh& mesh = resources_.mesh(d.mesh);
        glBindVertexArray(mesh.vao);
        glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

std::string GlRenderer::BackgroundFragment() { return std::string(shaders::kGradeFunctions) + shaders::kBackgroundFragment; }

void GlRenderer::drawBackground(const RenderLook& look, const FrameGrade& grade) {
    if (!backgroundTried_) {
        backgroundTried_ = true;
        std::string error;
        if (background_.Build("background", shaders::kBackgroundVertex, BackgroundFragment().c_str(), error, &programs_)) {
            backgroundClear_ = background_.uniform("uClearColor");
            backgroundGrade_ = background_.uniform("uGrade");
            backgroundScreen_ = background_.uniform("uScreen");
            backgroundGamma_ = background_.uniform("uGamma");
        } else {
            Log::Error("Renderer: " + error + "; drawing without the background");
        }
    }
    if (!background_.id()) return;
    // Only where no mesh wrote depth: the cleared depth is the far plane, where this triangle lies.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(background_.id());
    current_ = nullptr;
    glUniform3f(backgroundClear_, look.clearColor.r, look.clearColor.g, look.clearColor.b);
    grade.Apply(backgroundGrade_, backgroundScreen_, backgroundGamma_);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

void GlRenderer::drawOne(const LitProgram& lit, const Draw& d) {
    const MeshRenderer& r = *d.renderer;
    glUniformMatrix4fv(lit.u.model, 1, GL_FALSE, d.model.m);
    Mat4 inv = d.model.inverse();
    // Normals go through the inverse transpose, so non-uniform scale keeps them perpendicular.
    float normal[9] = {inv.at(0, 0), inv.at(0, 1), inv.at(0, 2), inv.at(1, 0), inv.at(1, 1),
                       inv.at(1, 2), inv.at(2, 0), inv.at(2, 1), inv.at(2, 2)};
    glUniformMatrix3fv(lit.u.normalMatrix, 1, GL_FALSE, normal);
    glUniform2f(lit.u.tiling, r.tiling.x, r.tiling.y);
    glUniform4f(lit.u.color, r.color.r, r.color.g, r.color.b, r.color.a);
    float e = std::max(r.emissionIntensity, 0.0f);
    glUniform3f(lit.u.emission, r.emissionColor.r * e, r.emissionColor.g * e, r.emissionColor.b * e);
    float posRange[4 * shaders::kMaxLights], color[3 * shaders::kMaxLights], spot[4 * shaders::kMaxLights];
    for (int i = 0; i < d.lightCount; ++i) {
        const LightData& l = lights_[d.lightIndex[i]];
        posRange[i * 4 + 0] = l.position.x;
        posRange[i * 4 + 1] = l.position.y;
        posRange[i * 4 + 2] = l.position.z;
        posRange[i * 4 + 3] = l.invRangeSquared;
        color[i * 3 + 0] = l.color.x;
        color[i * 3 + 1] = l.color.y;
        color[i * 3 + 2] = l.color.z;
        for (int k = 0; k < 4; ++k) spot[i * 4 + k] = l.spot[k];
    }
    if (d.lightCount) {
        glUniform4fv(lit.u.lightPosRange, d.lightCount, posRange);
        glUniform3fv(lit.u.lightColor, d.lightCount, color);
        glUniform4fv(lit.u.lightSpot, d.lightCount, spot);
    }
    glBindTexture(GL_TEXTURE_2D, resources_.TextureFor(r.albedoTexture.get()));
    // A mirrored transform turns the winding inside out.
    glFrontFace(Determinant3(d.model) < 0 ? GL_CCW : GL_CW);
    const GpuMesh& mesh = resources_.mesh(d.mesh);
    glBindVertexArray(mesh.vao);
    glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
}

void GlRenderer::present(int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Keep the frame's aspect: letterbox when the window's differs.
    float scale = std::min(static_cast<float>(width) / frameTarget_.width, static_cast<float>(height) / frameTarget_.height);
    int w = static_cast<int>(frameTarget_.width * scale), h = static_cast<int>(frameTarget_.height * scale);
    blit(frameTarget_, 0, (width - w) / 2, (height - h) / 2, w, h);
}

bool GlRenderer::ReadLastFrame(std::vector<uint8_t>& rgba, int& width, int& height) const {
    if (!hasFrame_ || !frameTarget_.fbo) return false;
    width = frameTarget_.width;
    height = frameTarget_.height;
    rgba.resize(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frameTarget_.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL's rows start at the bottom.
    size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(rgba.begin() + y * row, rgba.begin() + (y + 1) * row, rgba.begin() + (height - 1 - y) * row);
    return true;
}

bool GlRenderer::SaveLastFrame(const std::string& pngPath, std::string& error) const {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!ReadLastFrame(rgba, w, h)) {
        error = "no frame was rendered";
        return false;
    }
    return WritePng(pngPath, w, h, rgba.data(), error);
}

}  // namespace unseen
