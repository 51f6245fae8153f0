#pragma once
#include "engine/core/reflection.h"
#include "engine/platform/module_context.h"

namespace unseen {

// Canvas, RectTransform, CanvasGroup, Image, Text, WorldText, Button, Toggle, Slider, Dropdown,
// EventSystem, the touch widgets (VirtualJoystick, VirtualTouchZone, VirtualButton) and the
// DropdownOption record.
void RegisterUiTypes(TypeRegistry& registry);
// The UI server (layout and drawing after the frame's updates) and the picture loader.
void InstallUi(ModuleContext& context);

}  // namespace unseen
