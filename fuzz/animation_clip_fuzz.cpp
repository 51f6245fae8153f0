// Animation clip files (content/animations/*.clip.json).
#include "engine/anim/animation_clip.h"
#include "fuzz/fuzz_support.h"

using namespace unseen;

// Writes the input to a scratch clip file and loads it, discarding the clip, since the loader
// merely has to survive arbitrary bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Prepare();
    static const std::string path = fuzz::ScratchFolder() + "/fuzz.clip.json";
    if (!fuzz::WriteFile(path, fuzz::AsText(data, size))) return 0;
    auto clip = LoadAnimationClipFile(path);
    (void)clip;
    return 0;
}
