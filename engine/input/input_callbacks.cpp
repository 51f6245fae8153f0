/*
 * Treats a value as pressed from the same press point the actions use.
 */
#include "engine/input/input_callbacks.h"

#include "engine/input/input_action.h"

namespace unseen {

bool CallbackContext::ReadValueAsButton() const { return value.magnitude() >= InputAction::kPressPoint; }

}  // namespace unseen
