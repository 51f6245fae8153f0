#include "game/settings/settings_types.h"

#include "game/settings/DropdownLocalizedText.h"
#include "game/settings/DrowdownOptionsLocalizer.h"
#include "game/settings/LocalizationManager.h"
#include "game/settings/LocalizedText.h"

namespace unseen {

void RegisterSettingsTypes(TypeRegistry& registry) {
    registry.Component<LocalizationManager>("LocalizationManager");
    registry.Component<LocalizedText>("LocalizedText");
    registry.Record<DropdownLocalizedText>("DropdownLocalizedText");
    registry.Component<DrowdownOptionsLocalizer>("DrowdownOptionsLocalizer");
}

}  // namespace unseen
