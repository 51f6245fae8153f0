// Dialogue graphs (content/dialogues/*.json), loaded by content path; voice clips resolve against
// the real content folder.
#include "engine/dialogue/dialogue_graph.h"
#include "fuzz/fuzz_support.h"

using namespace unseen;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Prepare();
    static const std::string content = fuzz::ContentFolder("dialogues");
    if (!fuzz::WriteFile(content + "/dialogues/fuzz.json", fuzz::AsText(data, size))) return 0;
    AssetStore assets(content);
    std::string error;
    if (auto graph = LoadDialogueGraph(assets, "dialogues/fuzz.json", error))
        for (size_t i = 0; i < graph->nodes.size(); ++i) (void)graph->Describe(static_cast<int>(i));
    return 0;
}
