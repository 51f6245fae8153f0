#include "game/settings/settings_types.h"

namespace unseen {

void RegisterSettingsTypes(TypeRegistry& /*registry*/) {}

}  // namespace unseen
