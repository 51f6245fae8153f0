// Field lists and registration with the render scene for MeshRenderer, Light and RenderSettings.
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_scene.h"
#include "engine/render/render_settings.h"

namespace unseen {

// The quoted names are separate from the members: renaming a member leaves its reflected name as
// it was.
void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& b) {
    b.field("mesh", &MeshRenderer::mesh)
        .field("color", &MeshRenderer::color)
        .field("albedoTexture", &MeshRenderer::albedoTexture)
        .field("tiling", &MeshRenderer::tiling)
        .field("emissionColor", &MeshRenderer::emissionColor)
        .field("emissionIntensity", &MeshRenderer::emissionIntensity)
        .field("castShadows", &MeshRenderer::castShadows)
        .field("renderingLayerMask", &MeshRenderer::renderingLayerMask)
        .field("visibilityGroups", &MeshRenderer::visibilityGroups);
}

// Hands the scene a raw `this`, so OnDisable must take it out of the same list before the
// component goes away. In a world without a render scene both do nothing.
void MeshRenderer::OnEnable() {
    if (auto* scene = RenderScene::Of(world())) RenderScene::Add(scene->meshRenderers, this);
}

void MeshRenderer::OnDisable() {
    if (auto* scene = RenderScene::Of(world())) RenderScene::Remove(scene->meshRenderers, this);
}

void Light::Reflect(TypeBuilder<Light>& b) {
    b.field("lightType", &Light::lightType)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("spotAngle", &Light::spotAngle)
        .field("innerSpotAngle", &Light::innerSpotAngle)
        .field("shadows", &Light::shadows)
        .field("renderingLayerMask", &Light::renderingLayerMask);
}

// The lambda builds its text only when KeepDeclared reports something, and adds the object's path
// so the light can be found. It captures `this`, which is enough for a call made within Awake.
void Light::Awake() {
    KeepDeclared(lightType, LightType::Point, "lightType",
                 [this](const std::string& m) { Log::Warning("Light on '" + gameObject().path() + "': " + m); });
}

void Light::OnEnable() {
    if (auto* scene = RenderScene::Of(world())) RenderScene::Add(scene->lights, this);
}

void Light::OnDisable() {
    if (auto* scene = RenderScene::Of(world())) RenderScene::Remove(scene->lights, this);
}

// A new setting needs an entry here and another in look(), or it is reflected but never reaches
// the look.
void RenderSettings::Reflect(TypeBuilder<RenderSettings>& b) {
    b.field("ambientColor", &RenderSettings::ambientColor)
        .field("clearColor", &RenderSettings::clearColor)
        .field("fogMode", &RenderSettings::fogMode)
        .field("fogColor", &RenderSettings::fogColor)
        .field("fogStartDistance", &RenderSettings::fogStartDistance)
        .field("fogEndDistance", &RenderSettings::fogEndDistance)
        .field("fogDensity", &RenderSettings::fogDensity)
        .field("vignetteStrength", &RenderSettings::vignetteStrength)
        .field("filmGrainStrength", &RenderSettings::filmGrainStrength)
        .field("exposure", &RenderSettings::exposure);
}

// Returns a copy of the current values, so later changes to the component show only in the next
// call. The values are matched by position, not name: swapping two floats such as fogStartDistance
// and fogEndDistance would still compile, so keep this order in step with RenderLook.
RenderLook RenderSettings::look() const {
    return {ambientColor, clearColor, fogMode, fogColor, fogStartDistance, fogEndDistance, fogDensity,
            vignetteStrength, filmGrainStrength, exposure};
}

void RenderSettings::Awake() {
    // Takes the mode from a default-built RenderLook, so the default is not written a second time
    // here.
    KeepDeclared(fogMode, RenderLook{}.fogMode, "fogMode",
                 [this](const std::string& m) { Log::Warning("RenderSettings on '" + gameObject().path() + "': " + m); });
}

// Lists the component rather than its look(), so a field changed while it is enabled is picked up
// by the next look() call.
void RenderSettings::OnEnable() {
    if (auto* scene = RenderScene::Of(world())) RenderScene::Add(scene->settings, this);
}

void RenderSettings::OnDisable() {
    if (auto* scene = RenderScene::Of(world())) RenderScene::Remove(scene->settings, this);
}

}  // namespace unseen
