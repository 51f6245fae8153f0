// The shared reader of outside JSON: numbers it cannot hold, nesting beyond the cap, and the place of
// every failure.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/json_read.h"
#include "tests/hostile/hostile_text.h"

namespace unseen::test {
namespace {

// Checks the JSON reader in two stages: turning text into a document, and turning a number of that
// document into an int or a float. A failed parse must return false, leave the document null and
// say where it stopped; a failed conversion must return false instead of a wrapped or infinite
// value. The limits are tried from both sides, so an off-by-one in the cap or in a range shows up.
TEST(JsonRead, RefusesWhatTheParserWouldThrowOnOrOverflowTheStackWith) {
    // The places can be worked out from the texts. With a cap of 64, the first bracket too many
    // stands in column 65; the cut-off text is 11 characters long, so its end is met at column 12.
    const struct {
        const char* name;
        std::string text;
        std::string fragment;
    } cases[] = {
        {"a number beyond a double", "{\"a\": [1,\n  1e400]}", "line 2, column 3: number overflow"},
        {"a negative one", "[-1e400]", "number overflow"},
        {"lists 100,000 deep", Nested(100000, '[', ']'), "line 1, column 65: nested deeper than 64 levels"},
        {"objects 100,000 deep", NestedObjects(100000), "nested deeper than 64 levels"},
        {"cut short", "{\"a\": [1, 2", "line 1, column 12: syntax error while parsing array - unexpected end of input"},
        {"empty", "", "parse error at line 1, column 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as a number, so finding null afterwards proves that the failed parse cleared it.
        nlohmann::json doc = 5;
        std::string error;
        EXPECT_FALSE(ParseJsonText(c.text, doc, error));
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
        EXPECT_TRUE(doc.is_null()) << "nothing half-read is kept";
        EXPECT_LT(error.size(), 300u) << "the message quotes no more than a snippet";
    }
}

TEST(JsonRead, NestingUpToTheCapAndBracketsInsideTextsAreFine) {
    nlohmann::json doc;
    std::string error;
    // Exactly at the cap is still accepted; the cap is the deepest level allowed.
    EXPECT_TRUE(ParseJsonText(Nested(kMaxJsonDepth, '[', ']'), doc, error)) << error;
    // A thousand brackets inside a text add no depth, as the nesting here is a single object.
    EXPECT_TRUE(ParseJsonText("{\"a\": \"" + std::string(1000, '[') + "\"}", doc, error)) << error;
    // The last argument replaces the cap: with 3, the fourth bracket is refused, at column 4.
    EXPECT_FALSE(ParseJsonText(Nested(4, '[', ']'), doc, error, 3));
    EXPECT_NE(error.find("column 4: nested deeper than 3"), std::string::npos) << error;
}

TEST(JsonRead, NumbersConvertOnlyWhenTheTargetHoldsThem) {
    // Parses without the shared reader, so only the conversions are under test.
    auto parse = [](const char* text) { return nlohmann::json::parse(text); };
    int i = 0;
    EXPECT_FALSE(JsonToInt(parse("4294967304"), i)) << "2^32 + 8 is not 8";
    EXPECT_FALSE(JsonToInt(parse("2147483648"), i)) << "2^31 is not -2^31";
    EXPECT_FALSE(JsonToInt(parse("18446744073709551615"), i));
    // Written with a fraction, the number is stored as floating point and is not taken as an int,
    // though its value is whole.
    EXPECT_FALSE(JsonToInt(parse("3.0"), i));
    // The bounds given are inclusive, so 32 is the first value above 0 to 31.
    EXPECT_FALSE(JsonToInt(parse("32"), i, 0, 31));
    EXPECT_TRUE(JsonToInt(parse("-2147483648"), i));
    EXPECT_EQ(i, std::numeric_limits<int>::min());
    uint32_t u = 0;
    EXPECT_TRUE(JsonToInt(parse("4294967295"), u));
    EXPECT_FALSE(JsonToInt(parse("-1"), u));

    float f = 0;
    // A perfectly good double that would turn infinite as a float.
    EXPECT_FALSE(JsonToFloat(parse("1e300"), f));
    EXPECT_FALSE(JsonToFloat(parse("-1e39"), f));
    EXPECT_FALSE(JsonToFloat(parse("null"), f));
    // Just under the largest float, about 3.4e38, so it must be accepted and stay finite.
    EXPECT_TRUE(JsonToFloat(parse("3e38"), f));
    EXPECT_TRUE(std::isfinite(f));
}

}  // namespace
}  // namespace unseen::test
