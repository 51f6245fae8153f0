/*
 * Hands the settings components and the plain records they go with to the type registry in one
 * call, each under a string equal to its class name. Component and Record are separate calls, so a
 * type added here needs the one that fits its kind.
 */
#include "game/settings/settings_types.h"

#include "game/settings/BrightnessCalibration.h"
#include "game/settings/ControlsMenu.h"
#include "game/settings/DropdownLocalizedText.h"
#include "game/settings/DrowdownOptionsLocalizer.h"
#include "game/settings/GameSettings.h"
#include "game/settings/LocalizationManager.h"
#include "game/settings/LocalizedText.h"
#include "game/settings/SettingsMenu.h"
#include "game/settings/SettingsMenuOpener.h"

namespace unseen {

void RegisterSettingsTypes(TypeRegistry& registry) {
    registry.Component<LocalizationManager>("LocalizationManager");
    registry.Component<LocalizedText>("LocalizedText");
    registry.Record<DropdownLocalizedText>("DropdownLocalizedText");
    // The name keeps the class's own spelling, "Drowdown" included, so a lookup by name has to
    // spell it the same way.
    registry.Component<DrowdownOptionsLocalizer>("DrowdownOptionsLocalizer");
    registry.Component<GameSettings>("GameSettings");
    registry.Record<SettingsPage>("SettingsPage");
    registry.Component<SettingsMenu>("SettingsMenu");
    registry.Record<ControlsRow>("ControlsRow");
    registry.Component<ControlsMenu>("ControlsMenu");
    registry.Record<CalibrationSymbol>("CalibrationSymbol");
    registry.Component<BrightnessCalibration>("BrightnessCalibration");
    registry.Component<SettingsMenuOpener>("SettingsMenuOpener");
}

}  // namespace unseen
