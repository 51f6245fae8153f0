/*
 * Enters the render components and the CameraPose record into the type registry in one pass, using
 * nothing but the registry, so it needs no window or GL context.
 */
#include "engine/render/camera.h"
#include "engine/render/camera_rig.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_module.h"
#include "engine/render/render_settings.h"
#include "engine/render/virtual_camera.h"
#include "engine/render/visibility_zone.h"

namespace unseen {

void RegisterRenderTypes(TypeRegistry& registry) {
    // The string is the registered name, independent of the C++ identifier: renaming a class
    // leaves it unchanged.
    registry.Record<CameraPose>("CameraPose");
    registry.Component<Camera>("Camera");
    registry.Component<VirtualCamera>("VirtualCamera");
    registry.Component<CameraRig>("CameraRig");
    registry.Component<MeshRenderer>("MeshRenderer");
    registry.Component<Light>("Light");
    registry.Component<RenderSettings>("RenderSettings");
    registry.Component<VisibilityZone>("VisibilityZone");
    registry.Component<VisibilityPortal>("VisibilityPortal");
}

}  // namespace unseen
