// The reader of language files on its own: what it accepts, and that what it says about a damaged
// file stays one short line.
#include <gtest/gtest.h>

#include "game/settings/language_file.h"

namespace unseen::test {
namespace {

TEST(LanguageFile, AcceptsTheTwoLevelShapeWithOrWithoutAByteOrderMark) {
    // The second text starts with the three bytes of the UTF-8 byte order mark. It is an ordinary
    // literal because a raw one would keep the escapes as written.
    for (const char* text : {R"({"menu": {"quit": "Beenden"}, "empty": {}})", "\xEF\xBB\xBF{\"menu\": {\"quit\": \"Beenden\"}, \"empty\": {}}"}) {
        StringTable table;
        std::string error;
        ASSERT_TRUE(ParseLanguageText(text, table, error)) << error;
        EXPECT_EQ(table.at("menu").at("quit"), "Beenden");
        EXPECT_TRUE(table.at("empty").empty());
    }
}

TEST(LanguageFile, ARefusedFileLeavesNoHalfTable) {
    // The table starts filled, so finding it empty proves that a refusal also clears what the
    // caller had before, not just the valid "menu" part.
    StringTable table{{"old", {{"k", "v"}}}};
    std::string error;
    EXPECT_FALSE(ParseLanguageText(R"({"menu": {"quit": "Beenden"}, "bad": {"x": 1}})", table, error));
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(error, "bad.x: expected a text, got a number");
}

TEST(LanguageFile, TheParsersWordsNameThePlaceAndQuoteNothingOfTheFile) {
    for (const std::string& text : {R"({"menu": {"quit": ")" + std::string(100000, 'x'), std::string("{\"menu\": {\"quit\": \"\xff\xfe\"}}")}) {
        StringTable table;
        std::string error;
        EXPECT_FALSE(ParseLanguageText(text, table, error));
        EXPECT_NE(error.find("line 1, column"), std::string::npos) << error;
        EXPECT_EQ(error.find("xxx"), std::string::npos) << error;
        EXPECT_EQ(error.find('\xff'), std::string::npos) << "a log line of text only";
        EXPECT_LE(error.size(), 170u);
    }
}

TEST(LanguageFile, CodesAreFileNamesInTheLanguagesFolderOnly) {
    for (const char* ok : {"en", "zh-CN", "pt_BR", "x1"}) EXPECT_TRUE(IsSafeLanguageCode(ok)) << ok;
    // A dot is refused even without a slash, as "en.json" shows, because the extension is added
    // later.
    for (const char* bad : {"", "..", "../en", "/etc/passwd", "en/../../x", "en.json", "en ", "e\\n"})
        EXPECT_FALSE(IsSafeLanguageCode(bad)) << bad;
}

}  // namespace
}  // namespace unseen::test
