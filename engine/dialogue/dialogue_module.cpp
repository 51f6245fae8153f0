/*
 * Makes the assignment component known to the type registry and gives the world's asset store its
 * dialogue graph loader.
 */
#include "engine/dialogue/dialogue_module.h"

#include "engine/dialogue/dialogue_assign.h"
#include "engine/dialogue/dialogue_graph.h"

namespace unseen {

void RegisterDialogueTypes(TypeRegistry& registry) { registry.Component<DialogueAssign>("DialogueAssign"); }

void InstallDialogue(ModuleContext& context) { RegisterDialogueLoader(context.world.assets()); }

}  // namespace unseen
