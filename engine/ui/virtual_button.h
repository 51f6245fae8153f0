#pragma once
// An on-screen button for held and pressed game actions. Its events, for entries written without
// an "arg": buttonStateOutputEvent receives true on press and false on release (held actions such as
// sprint); buttonPressOutputEvent receives true on press only (latched actions such as jump, which a
// release must not clear); buttonClickOutputEvent receives true on a click (released over it, or
// submitted).
#include "engine/core/reflection.h"
#include "engine/core/scene_event.h"
#include "engine/ui/controls.h"

namespace unseen {

class VirtualButton : public Selectable {
public:
    SceneEvent buttonStateOutputEvent;
    SceneEvent buttonPressOutputEvent;
    SceneEvent buttonClickOutputEvent;

    void OnPointerDown(Vec2 p) override;
    void OnPointerUp(Vec2 p) override;
    void OnSubmit() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<VirtualButton>& b);

    bool _held = false;

private:
    void release();
};

}  // namespace unseen
