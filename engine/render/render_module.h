#pragma once
#include "engine/core/reflection.h"
#include "engine/platform/module_context.h"

namespace unseen {

// Camera, VirtualCamera, CameraRig, MeshRenderer, Light, RenderSettings and the CameraPose record.
void RegisterRenderTypes(TypeRegistry& registry);
// Always: the RenderScene service and the camera rig. With a display (not --headless): the SDL
// window (Screen and SdlEventHub services), the GL renderer (Overlay service), texture and mesh
// loaders, and --screenshot.
void InstallRender(ModuleContext& context);

}  // namespace unseen
