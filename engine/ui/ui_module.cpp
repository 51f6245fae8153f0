/*
 * Connects the UI to the engine: one function enters its component and record types in the type
 * registry under string names, the other sets up sprite loading and creates the UI system for a
 * world.
 */
#include "engine/ui/ui_module.h"

#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphics.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/virtual_button.h"
#include "engine/ui/virtual_joystick.h"
#include "engine/ui/virtual_touch_zone.h"

namespace unseen {

// DropdownOption is entered as a record, unlike the components around it.
void RegisterUiTypes(TypeRegistry& r) {
    r.Component<Canvas>("Canvas");
    r.Component<RectTransform>("RectTransform");
    r.Component<CanvasGroup>("CanvasGroup");
    r.Component<VerticalLayoutGroup>("VerticalLayoutGroup");
    r.Component<Graphic>("Graphic");
    r.Component<Image>("Image");
    r.Component<TextLabel>("TextLabel");
    r.Component<Text>("Text");
    r.Component<WorldText>("WorldText");
    r.Record<DropdownOption>("DropdownOption");
    r.Component<Selectable>("Selectable");
    r.Component<Button>("Button");
    r.Component<Toggle>("Toggle");
    r.Component<Slider>("Slider");
    r.Component<Dropdown>("Dropdown");
    r.Component<EventSystem>("EventSystem");
    r.Component<VirtualJoystick>("VirtualJoystick");
    r.Component<VirtualTouchZone>("VirtualTouchZone");
    r.Component<VirtualButton>("VirtualButton");
}

void InstallUi(ModuleContext& context) {
    context.world.assets().RegisterLoader<Sprite>(&Sprite::Load);
    // The system is handed over as a unique_ptr, so the context, not this function, owns it from
    // here on.
    context.Keep(std::make_unique<UiSystem>(context.world));
}

}  // namespace unseen
