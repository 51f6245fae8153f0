// Language files (content/languages/<code>.json), read as the game reads them.
#include "fuzz/fuzz_support.h"
#include "game/settings/language_file.h"

using namespace unseen;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Prepare();
    static const std::string path = fuzz::ScratchFolder() + "/language.json";
    if (!fuzz::WriteFile(path, fuzz::AsText(data, size))) return 0;
    LanguageFileResult result = ReadLanguageFile(path);
    (void)result;
    return 0;
}
