/*
 * Registers the three player components under fixed names, which lets the type registry refer to
 * them by string rather than by C++ type.
 */
#include "game/player/player_types.h"

#include "game/player/FirstPersonController.h"
#include "game/player/PlayerInputs.h"
#include "game/player/UICanvasControllerInput.h"

namespace unseen {

void RegisterPlayerTypes(TypeRegistry& registry) {
    registry.Component<PlayerInputs>("PlayerInputs");
    registry.Component<UICanvasControllerInput>("UICanvasControllerInput");
    registry.Component<FirstPersonController>("FirstPersonController");
}

}  // namespace unseen
