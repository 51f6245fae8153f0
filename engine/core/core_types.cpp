/*
 * Registers nothing: the registry is left just as it was passed.
 */
#include "engine/core/core_types.h"

namespace unseen {

void RegisterCoreTypes(TypeRegistry& registry) { (void)registry; }

}  // namespace unseen
