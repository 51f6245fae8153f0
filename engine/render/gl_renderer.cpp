#include "engine/render/gl_renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/accessibility.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_scene.h"
#include "engine/render/sdl_window.h"

namespace unseen {

namespace {

using Clock = std::chrono::steady_clock;
double MsSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

struct Plane {
    float a, b, c, d;
};

// The six clip planes of a view-projection matrix (Gribb and Hartmann), not normalised.
void FrustumPlanes(const Mat4& m, Plane out[6]) {
    auto row = [&](int r) { return Plane{m.at(r, 0), m.at(r, 1), m.at(r, 2), m.at(r, 3)}; };
    Plane w = row(3);
    for (int k = 0; k < 3; ++k) {
        Plane r = row(k);
        out[k * 2] = {w.a + r.a, w.b + r.b, w.c + r.c, w.d + r.d};
        out[k * 2 + 1] = {w.a - r.a, w.b - r.b, w.c - r.c, w.d - r.d};
    }
}

bool SphereVisible(const Plane planes[6], Vec3 c, float radius) {
    for (int i = 0; i < 6; ++i) {
        const Plane& p = planes[i];
        float len = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
        if (p.a * c.x + p.b * c.y + p.c * c.z + p.d < -radius * len) return false;
    }
    return true;
}

float MaxScale(const Mat4& m) {
    auto col = [&](int c) { return Vec3{m.at(0, c), m.at(1, c), m.at(2, c)}.magnitude(); };
    return std::max(col(0), std::max(col(1), col(2)));
}

float Determinant3(const Mat4& m) {
    return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
           m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
           m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
}

}  // namespace

GlRenderer::GlRenderer(World& world, SdlWindow* window) : world_(world), window_(window), resources_(world.assets()) {
    draws_.reserve(1024);
    lights_.reserve(64);
}

std::unique_ptr<GlRenderer> GlRenderer::Create(World& world, SdlWindow* window, std::string& error) {
    std::unique_ptr<GlRenderer> r(new GlRenderer(world, window));
    if (!r->init(error)) return nullptr;
    return r;
}

bool GlRenderer::init(std::string& error) {
    if (!lit_.Build("lit", shaders::kLitVertex, shaders::kLitFragment, error)) return false;
    if (!post_.Build("post", shaders::kFullscreenVertex, shaders::kPostFragment, error)) return false;
    if (!overlay_.Init(error)) return false;
    GLuint l = lit_.id();
    u_ = {glGetUniformLocation(l, "uModel"),        glGetUniformLocation(l, "uNormalMatrix"),
          glGetUniformLocation(l, "uViewProjection"), glGetUniformLocation(l, "uTiling"),
          glGetUniformLocation(l, "uColor"),        glGetUniformLocation(l, "uAlbedo"),
          glGetUniformLocation(l, "uEmission"),     glGetUniformLocation(l, "uAmbient"),
          glGetUniformLocation(l, "uCameraPos"),    glGetUniformLocation(l, "uFog"),
          glGetUniformLocation(l, "uFogColor"),     glGetUniformLocation(l, "uLightCount"),
          glGetUniformLocation(l, "uLightPosRange"), glGetUniformLocation(l, "uLightColor"),
          glGetUniformLocation(l, "uLightDirCos"),  glGetUniformLocation(l, "uLightInnerCos")};
    GLuint p = post_.id();
    p_ = {glGetUniformLocation(p, "uScene"), glGetUniformLocation(p, "uVignette"), glGetUniformLocation(p, "uGrain"),
          glGetUniformLocation(p, "uExposure"), glGetUniformLocation(p, "uTime"), glGetUniformLocation(p, "uAspect")};
    glGenVertexArrays(1, &emptyVao_);
    return true;
}

GlRenderer::~GlRenderer() {
    if (!screenshotPath_.empty()) {
        std::string error;
        if (SaveLastFrame(screenshotPath_, error)) Log::Info("Screenshot saved to " + screenshotPath_);
        else Log::Error("Cannot save the screenshot: " + error);
    }
    sceneTarget_.Release();
    finalTarget_.Release();
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

void GlRenderer::OnFrame(FramePhase, World& world) {
    const Screen* screen = world.services().Get<Screen>();
    int w = screen ? screen->width() : 1280, h = screen ? screen->height() : 720;
    RenderFrame(world, w, h);
    if (window_) {
        int dw = w, dh = h;
        window_->drawableSize(dw, dh);
        present(dw, dh);
        window_->Present();
    }
}

void GlRenderer::RenderFrame(World& world, int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    RenderScene* scene = RenderScene::Of(world);
    const RenderSettings* settings = scene ? scene->activeSettings() : nullptr;
    RenderLook look = settings ? settings->look() : RenderLook{};
    Camera* camera = scene ? scene->mainCamera() : nullptr;

    sceneTarget_.Resize(width, height, true);
    finalTarget_.Resize(width, height, false);

    glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget_.fbo);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glClearColor(look.clearColor.r, look.clearColor.g, look.clearColor.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    stats_ = {};
    if (camera) {
        CameraView view = camera->view();
        view.pixelWidth = static_cast<float>(width);
        view.pixelHeight = static_cast<float>(height);
        auto t0 = Clock::now();
        prepare(world, view);
        stats_.prepareMs = MsSince(t0);
        auto t1 = Clock::now();
        drawScene(view, look);
        overlay_.DrawWorldQuads(view.viewProjectionMatrix());
        stats_.submitMs = MsSince(t1);
    }
    auto t2 = Clock::now();
    // Under reduced motion the grain stands still: a fixed pattern, not a 60 Hz shimmer.
    postProcess(look, IsReducedMotion(world.services()) ? 0.0f : static_cast<float>(world.time().unscaledTime));
    overlay_.DrawScreenQuads(width, height);
    overlay_.Clear();
    stats_.submitMs += MsSince(t2);
    hasFrame_ = true;
}

void GlRenderer::prepare(World& world, const CameraView& view) {
    RenderScene* scene = RenderScene::Of(world);
    draws_.clear();
    lights_.clear();
    for (Light* light : scene->lights) {
        if (!light->isActiveAndEnabled() || light->intensity <= 0 || light->range <= 0) continue;
        LightData d;
        d.position = light->transform().position();
        d.range = light->range;
        d.color = Vec3{light->color.r, light->color.g, light->color.b} * light->intensity;
        d.direction = light->transform().forward();
        if (light->lightType == LightType::Spot) {
            float outer = Clamp(light->spotAngle, 1, 179) * 0.5f * kDegToRad;
            float inner = Clamp(std::min(light->innerSpotAngle, light->spotAngle), 0, 179) * 0.5f * kDegToRad;
            d.cosOuter = std::cos(outer);
            d.cosInner = std::max(std::cos(inner), d.cosOuter + 1e-3f);
        } else {
            d.cosOuter = -2;
            d.cosInner = -2;
        }
        lights_.push_back(d);
    }
    stats_.lights = static_cast<int>(lights_.size());

    Plane planes[6];
    FrustumPlanes(view.viewProjectionMatrix(), planes);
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
        d.centre = d.model.transformPoint(mesh.boundsCentre);
        d.radius = mesh.boundsRadius * MaxScale(d.model);
        if (!SphereVisible(planes, d.centre, d.radius)) {
            ++stats_.culled;
            continue;
        }
        d.distance = Distance(d.centre, view.position);
        d.transparent = r->color.a < 0.999f;
        // The lights that reach the mesh's bounds; past eight, the ones that reach deepest.
        d.lightCount = 0;
        float strength[shaders::kMaxLights];
        for (size_t i = 0; i < lights_.size() && i < 255; ++i) {
            const LightData& l = lights_[i];
            float dist = Distance(l.position, d.centre);
            float reach = l.range + d.radius;
            if (dist >= reach) continue;
            float s = (1 - dist / reach) * (l.color.x + l.color.y + l.color.z);
            if (d.lightCount < shaders::kMaxLights) {
                strength[d.lightCount] = s;
                d.lightIndex[d.lightCount++] = static_cast<uint8_t>(i);
            } else {
                int weakest = 0;
                for (int k = 1; k < shaders::kMaxLights; ++k)
                    if (strength[k] < strength[weakest]) weakest = k;
                if (s > strength[weakest]) {
                    strength[weakest] = s;
                    d.lightIndex[weakest] = static_cast<uint8_t>(i);
                }
            }
        }
        draws_.push_back(d);
    }
    // Opaque front to back (cheap depth rejection on a software rasteriser), then transparent back to front.
    std::sort(draws_.begin(), draws_.end(), [](const Draw& a, const Draw& b) {
        if (a.transparent != b.transparent) return !a.transparent;
        return a.transparent ? a.distance > b.distance : a.distance < b.distance;
    });
    stats_.drawn = static_cast<int>(draws_.size());
}

void GlRenderer::drawScene(const CameraView& view, const RenderLook& look) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glUseProgram(lit_.id());
    Mat4 vp = view.viewProjectionMatrix();
    glUniformMatrix4fv(u_.viewProjection, 1, GL_FALSE, vp.m);
    glUniform3f(u_.ambient, look.ambientColor.r, look.ambientColor.g, look.ambientColor.b);
    glUniform3f(u_.cameraPos, view.position.x, view.position.y, view.position.z);
    glUniform4f(u_.fog, static_cast<float>(look.fogMode), look.fogStartDistance, look.fogEndDistance, look.fogDensity);
    glUniform3f(u_.fogColor, look.fogColor.r, look.fogColor.g, look.fogColor.b);
    glUniform1i(u_.albedo, 0);
    glActiveTexture(GL_TEXTURE0);
    bool blending = false;
    for (const Draw& d : draws_) {
        if (d.transparent && !blending) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            blending = true;
        }
        drawOne(d);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void GlRenderer::drawOne(const Draw& d) {
    const MeshRenderer& r = *d.renderer;
    glUniformMatrix4fv(u_.model, 1, GL_FALSE, d.model.m);
    Mat4 inv = d.model.inverse();
    // Normals go through the inverse transpose, so non-uniform scale keeps them perpendicular.
    float normal[9] = {inv.at(0, 0), inv.at(0, 1), inv.at(0, 2), inv.at(1, 0), inv.at(1, 1),
                       inv.at(1, 2), inv.at(2, 0), inv.at(2, 1), inv.at(2, 2)};
    glUniformMatrix3fv(u_.normalMatrix, 1, GL_FALSE, normal);
    glUniform2f(u_.tiling, r.tiling.x, r.tiling.y);
    glUniform4f(u_.color, r.color.r, r.color.g, r.color.b, r.color.a);
    float e = std::max(r.emissionIntensity, 0.0f);
    glUniform3f(u_.emission, r.emissionColor.r * e, r.emissionColor.g * e, r.emissionColor.b * e);
    float posRange[4 * shaders::kMaxLights], color[3 * shaders::kMaxLights], dirCos[4 * shaders::kMaxLights],
        inner[shaders::kMaxLights];
    for (int i = 0; i < d.lightCount; ++i) {
        const LightData& l = lights_[d.lightIndex[i]];
        posRange[i * 4 + 0] = l.position.x;
        posRange[i * 4 + 1] = l.position.y;
        posRange[i * 4 + 2] = l.position.z;
        posRange[i * 4 + 3] = l.range;
        color[i * 3 + 0] = l.color.x;
        color[i * 3 + 1] = l.color.y;
        color[i * 3 + 2] = l.color.z;
        dirCos[i * 4 + 0] = l.direction.x;
        dirCos[i * 4 + 1] = l.direction.y;
        dirCos[i * 4 + 2] = l.direction.z;
        dirCos[i * 4 + 3] = l.cosOuter;
        inner[i] = l.cosInner;
    }
    glUniform1i(u_.lightCount, d.lightCount);
    if (d.lightCount) {
        glUniform4fv(u_.lightPosRange, d.lightCount, posRange);
        glUniform3fv(u_.lightColor, d.lightCount, color);
        glUniform4fv(u_.lightDirCos, d.lightCount, dirCos);
        glUniform1fv(u_.lightInnerCos, d.lightCount, inner);
    }
    glBindTexture(GL_TEXTURE_2D, resources_.TextureFor(r.albedoTexture.get()));
    // A mirrored transform turns the winding inside out.
    glFrontFace(Determinant3(d.model) < 0 ? GL_CCW : GL_CW);
    const GpuMesh& mesh = resources_.mesh(d.mesh);
    glBindVertexArray(mesh.vao);
    glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
}

void GlRenderer::postProcess(const RenderLook& look, float time) {
    glBindFramebuffer(GL_FRAMEBUFFER, finalTarget_.fbo);
    glViewport(0, 0, finalTarget_.width, finalTarget_.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(post_.id());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneTarget_.color);
    glUniform1i(p_.scene, 0);
    glUniform1f(p_.vignette, Clamp01(look.vignetteStrength));
    glUniform1f(p_.grain, std::max(look.filmGrainStrength, 0.0f));
    glUniform1f(p_.exposure, std::max(look.exposure, 0.0f));
    glUniform1f(p_.time, time);
    float aspect = static_cast<float>(finalTarget_.width) / static_cast<float>(std::max(finalTarget_.height, 1));
    glUniform2f(p_.aspect, aspect > 1 ? 1 : 1 / aspect, aspect > 1 ? 1 / aspect : 1);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

void GlRenderer::present(int width, int height) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, finalTarget_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Keep the frame's aspect: letterbox when the window's differs.
    float scale = std::min(static_cast<float>(width) / finalTarget_.width, static_cast<float>(height) / finalTarget_.height);
    int w = static_cast<int>(finalTarget_.width * scale), h = static_cast<int>(finalTarget_.height * scale);
    int x = (width - w) / 2, y = (height - h) / 2;
    glBlitFramebuffer(0, 0, finalTarget_.width, finalTarget_.height, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool GlRenderer::ReadLastFrame(std::vector<uint8_t>& rgba, int& width, int& height) const {
    if (!hasFrame_ || !finalTarget_.fbo) return false;
    width = finalTarget_.width;
    height = finalTarget_.height;
    rgba.resize(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, finalTarget_.fbo);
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
