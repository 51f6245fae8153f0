#include "engine/dialogue/dialogue_module.h"

namespace unseen {

void RegisterDialogueTypes(TypeRegistry& /*registry*/) {}

void InstallDialogue(ModuleContext& /*context*/) {}

}  // namespace unseen
