// The input action document (content/input/PlayerControls.json and any PlayerInput.actions file).
#include "engine/input/action_document.h"
#include "fuzz/fuzz_support.h"

using namespace unseen;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Prepare();
    std::string error;
    auto asset = ReadActionDocument(std::string(fuzz::AsText(data, size)), "input/fuzz.json", error);
    (void)asset;
    return 0;
}
