// Scripted input (--input FILE), read from a file as the executable reads it.
#include "engine/core/scripted_input.h"
#include "fuzz/fuzz_support.h"

using namespace unseen;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Prepare();
    static const std::string path = fuzz::ScratchFolder() + "/input.json";
    if (!fuzz::WriteFile(path, fuzz::AsText(data, size))) return 0;
    ScriptedInput script;
    if (script.Load(path))
        for (const ScriptedDeviceEvent& e : script.deviceEvents()) (void)ScriptedInput::ToJson(e).dump();
    return 0;
}
