// The scene list (content/scenes/index.json), then every way a scene is looked up in it.
#include "engine/core/scene.h"
#include "fuzz/fuzz_support.h"

using namespace unseen;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Prepare();
    static const std::string path = fuzz::ScratchFolder() + "/index.json";
    if (!fuzz::WriteFile(path, fuzz::AsText(data, size))) return 0;
    SceneList list;
    std::string error;
    if (!list.LoadFromFile(path, error)) return 0;
    for (int i = -1; i <= list.size(); ++i) {
        const SceneInfo* byIndex = list.At(i);
        if (byIndex) list.Resolve(byIndex->name);
        list.Resolve(std::to_string(i));
    }
    list.Resolve("");
    list.Resolve("99999999999999999999");
    return 0;
}
