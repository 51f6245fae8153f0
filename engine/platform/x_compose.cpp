#include "engine/platform/x_compose.h"

#include <cstdlib>

namespace unseen {

void SkipXComposeTable() {
#if defined(__linux__) && !defined(__ANDROID__)
    setenv("XCOMPOSEFILE", "/dev/null", 0);  // 0: a value already set stays
#endif
}

}  // namespace unseen
