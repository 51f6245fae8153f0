#pragma once
// What an action tells its listeners: the phase it entered and its value at that moment.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/math.h"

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

// Listeners of one action phase. Each carries an owner key so a receiver can take back exactly the
// handlers it added; removal while the list is being called is safe.
class CallbackList {
public:
    using Callback = std::function<void(const CallbackContext&)>;
    void Add(const void* owner, Callback callback);
    void RemoveOwner(const void* owner);
    bool HasOwner(const void* owner) const;
    size_t size() const;
    void Invoke(const CallbackContext& context);

private:
    struct Entry {
        const void* owner;
        Callback callback;
        bool live;
    };
    std::vector<std::unique_ptr<Entry>> entries_;  // stable while a handler adds more
    int invoking_ = 0;
};

}  // namespace unseen
