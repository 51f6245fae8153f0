// The preferences file: read, every kind of value asked for, one change written back.
#include "engine/platform/preferences.h"
#include "fuzz/fuzz_support.h"

using namespace unseen;

// Writes the input to one scratch path, reused by every run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Prepare();
    static const std::string path = fuzz::ScratchFolder() + "/preferences.json";
    if (!fuzz::WriteFile(path, fuzz::AsText(data, size))) return 0;
    Preferences prefs(path);
    // Each key is read as int, float and string whatever the file holds, so a value of one type
    // also meets the getters of the others.
    for (const char* key : {"masterVolume", "selectedLanguage", "FirstTimeIntro", "cameraSensitivity", "resolutionSetting", ""}) {
        (void)prefs.GetInt(key, 1);
        (void)prefs.GetFloat(key, 0.5f);
        (void)prefs.GetString(key, "x");
        (void)prefs.Kind(key);
    }
    // Replaces a key read above, whatever type the input gave it, before Save.
    prefs.SetInt("FirstTimeIntro", 1);
    prefs.Save();
    return 0;
}
