#pragma once
// Every engine and game type, registered once per process, for targets whose files name them.
#include "app/modules.h"

namespace unseen::fuzz {

inline const TypeRegistry& AllTypes() {
    static TypeRegistry registry;
    static const bool filled = (RegisterAllTypes(registry), true);
    (void)filled;
    return registry;
}

}  // namespace unseen::fuzz
