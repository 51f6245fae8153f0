/*
 * Defines the shared journal pointer, null until a fixture sets it.
 */
#include "probe.h"

namespace unseen::test {
Journal* Probe::journal = nullptr;
}
