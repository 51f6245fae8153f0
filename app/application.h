#pragma once
#include "app/command_line.h"

namespace unseen {

// Runs the game as the options say; returns the process exit status.
int RunApplication(const AppOptions& options);

}  // namespace unseen
