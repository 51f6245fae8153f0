#pragma once
#include "engine/platform/module_context.h"

namespace unseen {

// Folders, preferences and, when headless, the recording screen. The window backend installs its
// own Screen later and replaces this one.
void InstallPlatform(ModuleContext& context);

}  // namespace unseen
