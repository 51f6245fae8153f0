#pragma once
// What an action tells its listeners: the phase it entered and its value at that moment.
#include "engine/core/math.h"
#include "engine/core/signal.h"

namespace unseen {

class InputAction;
struct InputControl;

enum class InputActionPhase { Disabled, Waiting, Started, Performed, Canceled };

struct CallbackContext {
    InputAction* action = nullptr;
    InputActionPhase phase = InputActionPhase::Waiting;
    Vec2 value;  // 2-vectors as they are; buttons and axes in x
    const InputControl* control = nullptr;  // the control that drove the action, null when at rest
    double time = 0;  // real seconds

    bool started() const { return phase == InputActionPhase::Started; }
    bool performed() const { return phase == InputActionPhase::Performed; }
    bool canceled() const { return phase == InputActionPhase::Canceled; }
    Vec2 ReadVector2() const { return value; }
    float ReadFloat() const { return value.x; }
    bool ReadValueAsButton() const;
};

// Listeners of one action phase.
using ActionSignal = Signal<const CallbackContext&>;

}  // namespace unseen
