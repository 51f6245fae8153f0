#include "game/progression/progression_types.h"

#include "game/progression/ProgressionManager.h"

namespace unseen {

void RegisterProgressionTypes(TypeRegistry& registry) { registry.Component<ProgressionManager>("ProgressionManager"); }

}  // namespace unseen
