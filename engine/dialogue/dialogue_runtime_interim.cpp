// Stand-in for the runtime's process-wide instance until the dialogue module defines it: weak, so the
// module's own definition replaces it without a clash. Remove this file once the module lands.
#include "engine/dialogue/dialogue_runtime.h"

namespace unseen {

[[gnu::weak]] DialogueRuntime& DialogueRuntime::Instance() {
    static DialogueRuntime runtime;
    return runtime;
}

}  // namespace unseen
