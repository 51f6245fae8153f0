#include "engine/services/services_module.h"

namespace unseen {

void RegisterServicesTypes(TypeRegistry& /*registry*/) {}

void InstallServices(ModuleContext& /*context*/) {}

}  // namespace unseen
