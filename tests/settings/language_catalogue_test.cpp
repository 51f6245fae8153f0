// The game's own language files: the ten stay in step with en.json, each is read by the game's
// reader, the non-Latin ones are written in their script, and every text a scene or template binds is
// in the table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/ui/unicode_text.h"
#include "game/settings/LocalizationManager.h"
#include "game/settings/language_file.h"

namespace unseen::test {
namespace {

// The folder name comes from LocalizationManager, so a changed constant moves these tests along
// with the game.
std::string LanguageFile(std::string_view code) {
    return std::string(UNSEEN_TEST_CONTENT_DIR) + "/" + std::string(LocalizationManager::kLanguageFolder) + "/" +
           std::string(code) + ".json";
}

// A failed read is recorded as a test failure but does not stop the test. Callers therefore check
// the pointer before they use it: they give up without English, and pass on to the next file for
// another language.
std::shared_ptr<const StringTable> Read(std::string_view code) {
    LanguageFileResult file = ReadLanguageFile(LanguageFile(code));
    EXPECT_EQ(file.status, LanguageFileResult::Status::Loaded) << file.path << ": " << file.error;
    return file.table;
}

// Flattens the two levels into one name, so {"menu": {"quit": "Quit"}} becomes "menu.quit". A
// category without texts adds nothing, so its absence would not show up in a comparison.
std::set<std::string> KeysOf(const StringTable& table) {
    std::set<std::string> keys;
    for (const auto& [category, texts] : table)
        for (const auto& [key, text] : texts) keys.insert(category + "." + key);
    return keys;
}

std::string Listed(const std::set<std::string>& keys) {
    std::string out;
    for (const std::string& k : keys) out += "\n  " + k;
    return out;
}

TEST(LanguageCatalogue, EveryFileHasExactlyTheKeysOfEnglish) {
    auto english = Read("en");
    ASSERT_TRUE(english);
    const std::set<std::string> expected = KeysOf(*english);
    for (const auto& language : LocalizationManager::languageIndex) {
        SCOPED_TRACE(std::string(language.code) + ".json");
        auto table = Read(language.code);
        // Read has already reported the failure; going on lets the remaining languages be checked
        // in the same run.
        if (!table) continue;
        const std::set<std::string> keys = KeysOf(*table);
        std::set<std::string> missing, extra;
        // std::set_difference needs both ranges sorted the same way, which the sets guarantee.
        // With menu.back and menu.quit expected, and menu.quit and menu.stop found, missing gets
        // menu.back and the reverse call below gives menu.stop as extra.
        std::set_difference(expected.begin(), expected.end(), keys.begin(), keys.end(), std::inserter(missing, missing.end()));
        std::set_difference(keys.begin(), keys.end(), expected.begin(), expected.end(), std::inserter(extra, extra.end()));
        EXPECT_TRUE(missing.empty()) << "keys of en.json missing here:" << Listed(missing);
        EXPECT_TRUE(extra.empty()) << "keys that en.json lacks:" << Listed(extra);
        // An empty text has its key, so the comparison above would let it through.
        for (const auto& [category, texts] : *table)
            for (const auto& [key, text] : texts) EXPECT_FALSE(text.empty()) << category << "." << key << " is empty";
    }
}

// Texts that are the same in every language: each language's own name, and frame rates.
bool WrittenAlike(const std::string& category, const std::string& key) {
    // The "controls." prefix is part of the key itself; the category of these entries is still
    // "settings".
    static const std::set<std::string> alike{"languageSpanish", "languagePortuguese", "languageEnglish", "languageRussian",
                                             "languageItalian", "languageGerman", "languageJapanese",
                                             "languageSimplifiedChinese", "languageKorean", "languageHindi",
                                             "frameRate30", "frameRate60",
                                             // Key caps: shown as the keyboard prints them, in Latin letters.
                                             "controls.keyEscape", "controls.keyTab", "controls.keyShift",
                                             "controls.keyCtrl", "controls.keyAlt", "controls.keyEnter",
                                             "controls.keyBackspace", "controls.keyCapsLock", "controls.keyDelete",
                                             "controls.keyInsert", "controls.keyHome", "controls.keyEnd",
                                             "controls.keyPageUp", "controls.keyPageDown"};
    // A key of the same name in another category gets no exemption.
    return category == "settings" && alike.contains(key);
}

TEST(LanguageCatalogue, NonLatinLanguagesAreWrittenInTheirOwnScript) {
    // Cyrillic is tested by its code point range, the others through the engine's own classifier.
    // Japanese accepts kana or Han, because a short label may be written in either alone.
    const std::vector<std::pair<std::string, std::function<bool(char32_t)>>> scripts{
        {"rs", [](char32_t c) { return c >= 0x400 && c <= 0x52F; }},
        {"jp", [](char32_t c) { auto s = ClassifyCodePoint(c); return s == ScriptClass::Kana || s == ScriptClass::Han; }},
        {"zh-CN", [](char32_t c) { return ClassifyCodePoint(c) == ScriptClass::Han; }},
        {"ko", [](char32_t c) { return ClassifyCodePoint(c) == ScriptClass::Hangul; }},
        {"hi", [](char32_t c) { return ClassifyCodePoint(c) == ScriptClass::Devanagari; }},
    };
    for (const auto& [code, inScript] : scripts) {
        SCOPED_TRACE(code + ".json");
        auto table = Read(code);
        if (!table) continue;
        for (const auto& [category, texts] : *table)
            for (const auto& [key, text] : texts) {
                if (WrittenAlike(category, key)) continue;
                bool hasLetters = false, hasScript = false;
                // The loop header has no step because NextCodePoint moves p past the code point it
                // returns. p counts bytes, so a Hangul syllable advances it by three.
                for (size_t p = 0; p < text.size();) {
                    char32_t c = NextCodePoint(text, p);
                    hasLetters |= ClassifyCodePoint(c) != ScriptClass::Common;
                    hasScript |= inScript(c);
                }
                // One code point of the right script is enough, so a translation may keep a Latin
                // name inside it. In ko.json "Quit" fails, "PC 게임" passes, and a text of Common
                // code points alone passes because there is nothing to translate.
                EXPECT_TRUE(!hasLetters || hasScript) << category << "." << key << " looks untranslated: " << text;
            }
    }
}

TEST(LanguageCatalogue, ProgressMessagesHaveTheirCategory) {
    auto english = Read("en");
    ASSERT_TRUE(english);
    // Checking English is enough: as long as the category holds a text, the key comparison demands
    // it of the other languages too.
    EXPECT_TRUE(english->contains("progressionMessages"));
}

// Every LocalizedText in content/scenes and content/templates, with where it sits.
void CollectBindings(const nlohmann::json& objects, const std::string& where,
                     std::vector<std::pair<std::string, std::pair<std::string, std::string>>>& out) {
    // Ends the recursion for anything that is not a list; an object without children passes an
    // empty array and adds nothing.
    if (!objects.is_array()) return;
    for (const auto& o : objects) {
        // The path starts with the file name, as in "localization_test.json/Canvas/Label", so a
        // failure points to the object to correct.
        const std::string path = where + "/" + o.value("name", "?");
        for (const auto& c : o.value("components", nlohmann::json::array()))
            if (c.value("type", "") == "LocalizedText") out.push_back({path, {c.value("category", ""), c.value("key", "")}});
        CollectBindings(o.value("children", nlohmann::json::array()), path, out);
    }
}

TEST(LanguageCatalogue, EveryBoundTextOfTheContentIsInTheTable) {
    auto english = Read("en");
    ASSERT_TRUE(english);
    std::vector<std::pair<std::string, std::pair<std::string, std::string>>> bindings;
    for (const char* folder : {"scenes", "templates"})
        for (const auto& entry : std::filesystem::directory_iterator(std::string(UNSEEN_TEST_CONTENT_DIR) + "/" + folder)) {
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path());
            // The last argument makes the parser return a discarded value instead of throwing. The
            // check below must come before doc.value, which throws on anything but an object.
            nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
            if (doc.is_discarded() || !doc.is_object()) continue;
            CollectBindings(doc.value("objects", nlohmann::json::array()), entry.path().filename().string(), bindings);
        }
    // Without this, a content folder in which no binding is found would pass the loop below
    // without checking anything.
    EXPECT_FALSE(bindings.empty()) << "the localization test scene binds texts";
    for (const auto& [where, binding] : bindings) {
        const auto& [category, key] = binding;
        if (category.empty() || key.empty()) continue;  // not set: the label keeps its text
        auto c = english->find(category);
        // The category has to be tested first, since c->second may not be read at the end
        // iterator.
        EXPECT_TRUE(c != english->end() && c->second.contains(key)) << where << " binds " << category << "." << key;
    }
}

}  // namespace
}  // namespace unseen::test
