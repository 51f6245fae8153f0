// The scene reader: a scene file loaded by its content path, woken and run for two frames, then
// torn down, in a world that has every engine and game type but no servers (as headless tests run).
#include <memory>

#include "engine/core/world.h"
#include "fuzz/all_types.h"
#include "fuzz/fuzz_support.h"

using namespace unseen;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Prepare();
    const TypeRegistry& registry = fuzz::AllTypes();
    static const std::string content = fuzz::ContentFolder("scenes");
    if (!fuzz::WriteFile(content + "/scenes/fuzz.json", fuzz::AsText(data, size))) return 0;
    AssetStore assets(content);
    auto world = std::make_unique<World>(registry, assets);
    world->sceneList().Add({"fuzz", "scenes/fuzz.json"});
    if (world->LoadSceneNow("fuzz")) {
        world->time().fixedDeltaTime = 1.0f / 60.0f;
        world->Tick(1.0f / 60.0f);
        world->Tick(1.0f / 60.0f);
    }
    world->DestroyAllObjects();
    return 0;
}
