#include "engine/platform/screen.h"

#include <cstdlib>

namespace unseen {

HeadlessScreen::HeadlessScreen(int width, int height, bool mobile, std::string language)
    : current_{width, height, 60}, mobile_(mobile), language_(std::move(language)) {
    resolutions_ = {{1280, 720, 60}, {1600, 900, 60}, {1920, 1080, 60}};
    if (width != 1280 && width != 1600 && width != 1920) resolutions_.push_back(current_);
}

void HeadlessScreen::SetResolution(int width, int height, FullScreenMode mode) {
    if (width <= 0 || height <= 0) return;
    current_.width = width;
    current_.height = height;
    mode_ = mode;
}

std::string LanguageFromLocale(const std::string& locale) {
    std::string code = locale.substr(0, locale.find_first_of("_.@"));
    std::string region;
    if (size_t u = locale.find('_'); u != std::string::npos) region = locale.substr(u + 1, 2);
    struct Entry {
        const char* code;
        const char* name;
    };
    static const Entry kLanguages[] = {
        {"en", "English"}, {"es", "Spanish"}, {"fr", "French"},  {"de", "German"},  {"it", "Italian"},
        {"pt", "Portuguese"}, {"ru", "Russian"}, {"ja", "Japanese"}, {"ko", "Korean"}, {"hi", "Hindi"},
        {"ar", "Arabic"},  {"tr", "Turkish"}, {"pl", "Polish"},  {"nl", "Dutch"},   {"uk", "Ukrainian"},
    };
    if (code == "zh") return region == "TW" || region == "HK" ? "ChineseTraditional" : "ChineseSimplified";
    for (const auto& e : kLanguages)
        if (code == e.code) return e.name;
    return "English";
}

std::string SystemLanguageFromEnvironment() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v && std::string(v) != "C" && std::string(v) != "POSIX") return LanguageFromLocale(v);
    }
    return "English";
}

}  // namespace unseen
