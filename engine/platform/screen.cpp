/*
 * Implements the screen that only remembers what it was told, and works out the system language
 * from POSIX locale settings. For the language, the environment gives a locale string, which is
 * split into language, script and region and then looked up in a table. Chinese skips the table
 * because its name depends on script and region.
 */
#include "engine/platform/screen.h"

#include <cctype>
#include <cstdlib>
#include <string_view>

namespace unseen {

HeadlessScreen::HeadlessScreen(int width, int height, bool mobile, std::string language)
    : current_{width, height, 60}, mobile_(mobile), language_(std::move(language)) {
    resolutions_ = {{1280, 720, 60}, {1600, 900, 60}, {1920, 1080, 60}};
    // A width outside the list adds the starting size as a fourth choice, for example 2560x1440.
    if (width != 1280 && width != 1600 && width != 1920) resolutions_.push_back(current_);
}

void HeadlessScreen::SetResolution(int width, int height, FullScreenMode mode) {
    // A size that is zero or negative drops the whole request, the window mode included.
    if (width <= 0 || height <= 0) return;
    current_.width = width;
    current_.height = height;
    mode_ = mode;
}

namespace {

bool AllOf(std::string_view s, int (*test)(int)) {
    // The cast matters: the character tests are undefined for negative values, which a plain char
    // can hold for non-ASCII bytes. Empty text fails.
    for (char c : s)
        if (!test(static_cast<unsigned char>(c))) return false;
    return !s.empty();
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The three ways a platform names Chinese: by script, by region, or not at all.
const char* ChineseName(const std::string& script, const std::string& region) {
    // Expects lowercase input. The script is tested first and so outranks the region: "zh-Hans-HK"
    // is simplified although its region alone would mean traditional.
    if (script == "hans") return "ChineseSimplified";
    if (script == "hant") return "ChineseTraditional";
    if (region == "cn" || region == "sg" || region == "my") return "ChineseSimplified";
    if (region == "tw" || region == "hk" || region == "mo") return "ChineseTraditional";
    return "Chinese";
}

}  // namespace

std::string LanguageFromLocale(const std::string& locale) {
    // language[_-]Script[_-]REGION, then .codeset and @modifier: "ja_JP.UTF-8", "zh-Hant-TW", "sr@latin".
    std::string_view tags(locale);
    tags = tags.substr(0, tags.find_first_of(".@"));
    std::string language, script, region;
    // The first tag is the language; later ones are told apart by shape, four letters for a
    // script, two letters or three digits for a region, and others are skipped. "zh-Hant-TW" gives
    // "zh", "hant" and "tw". An empty locale runs the loop once and leaves the language empty.
    for (size_t start = 0, i = 0; start <= tags.size(); ++i) {
        size_t end = tags.find_first_of("_-", start);
        std::string_view tag = tags.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (i == 0) language = Lower(tag);
        else if (tag.size() == 4 && AllOf(tag, std::isalpha)) script = Lower(tag);
        else if ((tag.size() == 2 && AllOf(tag, std::isalpha)) || (tag.size() == 3 && AllOf(tag, std::isdigit)))
            region = Lower(tag);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    struct Entry {
        const char* code;
        const char* name;
    };
    static const Entry kLanguages[] = {
        {"en", "English"},    {"es", "Spanish"},   {"fr", "French"},   {"de", "German"},     {"it", "Italian"},
        {"pt", "Portuguese"}, {"ru", "Russian"},   {"ja", "Japanese"}, {"ko", "Korean"},     {"hi", "Hindi"},
        {"ar", "Arabic"},     {"tr", "Turkish"},   {"pl", "Polish"},   {"nl", "Dutch"},      {"uk", "Ukrainian"},
        {"el", "Greek"},      {"sv", "Swedish"},   {"da", "Danish"},   {"nb", "Norwegian"},  {"no", "Norwegian"},
        {"fi", "Finnish"},    {"cs", "Czech"},     {"hu", "Hungarian"}, {"ro", "Romanian"},  {"he", "Hebrew"},
        {"th", "Thai"},       {"vi", "Vietnamese"}, {"id", "Indonesian"}, {"ca", "Catalan"}, {"bg", "Bulgarian"},
    };
    if (language == "zh") return ChineseName(script, region);
    // Codes match whole and in lowercase.
    for (const auto& e : kLanguages)
        if (language == e.code) return e.name;
    return "English";
}

std::string LocaleFromEnvironment() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // An unset, empty, "C" or "POSIX" variable passes the choice on: LC_ALL=C with LANG=fr_FR
        // gives "fr_FR". "C.UTF-8" is returned, and LanguageFromLocale then maps it to English.
        if (v && *v && std::string(v) != "C" && std::string(v) != "POSIX") return v;
    }
    return {};
}

std::string SystemLanguageFromEnvironment() {
    std::string locale = LocaleFromEnvironment();
    return locale.empty() ? "English" : LanguageFromLocale(locale);
}

}  // namespace unseen
