/*
 * Checks reading and writing of JSON through Value, in memory and in files. Parsing returns a
 * result holding either a value or an error text, and a failed parse leaves the value nil. Two
 * properties run through the tests: numbers keep their kind, so 1.0 does not become the integer 1,
 * and dictionaries keep the order of their keys. The writer has to play along, for example by
 * printing 3.0 with its decimal, or a round trip would lose the kind.
 */
#include "base/Json.h"

#include <gtest/gtest.h>

#include "base/Sandbox.h"
#include "base/TestReset.h"

using base::Json;
using base::Value;

namespace {

TEST(JsonTest, ParseKeepsKindsAndOrder) {
    auto result = Json::parse(
        R"({"z": 1, "a": 1.0, "e": 1e2, "n": null, "t": true, "s": "\u4e2d\ud83d\ude00",
            "big": 18446744073709551615, "neg": -9223372036854775808, "list": [], "obj": {}})");
    ASSERT_TRUE(result.ok()) << result.error;
    const Value& v = result.value;
    EXPECT_EQ(v.keys(), (std::vector<std::string>{"z", "a", "e", "n", "t", "s", "big", "neg",
                                                  "list", "obj"}));
    EXPECT_TRUE(v["z"].isInt());
    // A point or an exponent makes a number a double even if its value is whole, as in 1.0 and
    // 1e2.
    EXPECT_TRUE(v["a"].isDouble());
    EXPECT_TRUE(v["e"].isDouble());
    EXPECT_TRUE(v["n"].isNull());
    EXPECT_TRUE(v["t"].isBool());
    EXPECT_EQ(v["s"].string(), "中😀");
    // 2^64 - 1 doesn't fit a signed 64-bit integer and falls back to a double, while the smallest
    // such integer still fits and stays exact.
    EXPECT_TRUE(v["big"].isDouble());
    EXPECT_DOUBLE_EQ(v["big"].doubleValue(), 18446744073709551615.0);
    EXPECT_EQ(v["neg"].longLongValue(), std::numeric_limits<std::int64_t>::min());
    EXPECT_TRUE(v["list"].isArray());
    EXPECT_TRUE(v["obj"].isDictionary());
}

TEST(JsonTest, ParsedContainersAreMutable) {
    auto result = Json::parse(R"({"items": [{"id": 1}]})");
    // The copy shares its dictionary with the parsed tree, so a change made through first shows up
    // in result.
    Value first = result.value["items"][0];
    first.set("seen", true);
    EXPECT_TRUE(result.value["items"][0]["seen"].boolValue());
}

TEST(JsonTest, DamagedInputGivesNilAndAnError) {
    // The brackets are balanced, so the depth, ten above the limit, is the sole reason to refuse
    // this text.
    std::string deep(Json::kMaxDepth + 10, '[');
    deep += std::string(Json::kMaxDepth + 10, ']');
    // A million open brackets would overflow the stack of a recursive parser that didn't stop at a
    // depth limit.
    std::string veryDeep(1'000'000, '[');
    const std::string cases[] = {
        "",
        "{",
        R"({"a": [1, 2)",
        R"({"a" 1})",
        R"([1,])",
        "\"\xff\xfe\"",  // bad UTF-8
        "\"\xe4\xb8\"",  // truncated UTF-8 sequence
        R"("\ud800")",   // lone surrogate escape
        "1e400",         // beyond double
        "[1] trailing",
        "nul",
        deep,
        veryDeep,
        std::string("{\"a\":\0}", 7),
    };
    for (const auto& text : cases) {
        // Cut to 40 bytes, since one of the texts is a million long.
        SCOPED_TRACE(text.substr(0, 40));
        auto result = Json::parse(text);
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.value.isNil());
    }
}

TEST(JsonTest, NestingUpToTheLimitIsRead) {
    // The limit is inclusive: exactly kMaxDepth levels are accepted.
    std::string text(Json::kMaxDepth, '[');
    text += std::string(Json::kMaxDepth, ']');
    EXPECT_TRUE(Json::parse(text).ok());
}

TEST(JsonTest, WriteCompactAndPretty) {
    Value v = Value::dictionary({{"b", 1},
                                 {"a", Value::array({true, Value::null(), 2.5, 3.0})},
                                 {"e", Value::dictionary()},
                                 {"s", "q\"\\/\n\x01"}});
    EXPECT_EQ(Json::write(v), R"({"b":1,"a":[true,null,2.5,3.0],"e":{},"s":"q\"\\/\n\u0001"})");
    // Empty containers stay on one line even in pretty output, and the default indent is two
    // spaces.
    EXPECT_EQ(Json::writePretty(v),
              "{\n"
              "  \"b\": 1,\n"
              "  \"a\": [\n"
              "    true,\n"
              "    null,\n"
              "    2.5,\n"
              "    3.0\n"
              "  ],\n"
              "  \"e\": {},\n"
              "  \"s\": \"q\\\"\\\\/\\n\\u0001\"\n"
              "}");
    EXPECT_EQ(Json::writePretty(Value::array({1}), 4), "[\n    1\n]");

    base::JsonWriteOptions options;
    options.escapeSlashes = true;
    options.sortedKeys = true;
    EXPECT_EQ(Json::write(Value::dictionary({{"b", "x/y"}, {"a", 1}}), options),
              R"({"a":1,"b":"x\/y"})");
}

TEST(JsonTest, WriteOfNonJsonKinds) {
    struct Case {
        Value value;
        std::string json;
    };
    // Data becomes Base64, where three bytes need no padding, two need one "=" and one needs two.
    // Dates become plain seconds. JSON has no form for NaN, infinity or a general object, so these
    // turn into null and the output stays valid.
    const Case cases[] = {
        {Value::data({'h', 'i', '!'}), R"("aGkh")"},
        {Value::data({'h', 'i'}), R"("aGk=")"},
        {Value::data({'h'}), R"("aA==")"},
        {Value::data({}), R"("")"},
        {Value::date(1500000000), "1500000000"},
        {Value::date(1.5), "1.5"},
        {Value(), "null"},
        {Value(std::numeric_limits<double>::quiet_NaN()), "null"},
        {Value(std::numeric_limits<double>::infinity()), "null"},
        {Value(std::make_shared<base::Object>()), "null"},
        {Value(-0.000001), "-1e-06"},
    };
    for (const auto& c : cases) EXPECT_EQ(Json::write(c.value), c.json);
}

TEST(JsonTest, RoundTripKeepsValueAndKinds) {
    // Picks values that are easy to damage: an integer far beyond 32 bits, a fraction with no
    // exact binary form, the smallest positive double, and a whole double that could come back as
    // an integer.
    Value v = Value::dictionary({
        {"int", std::int64_t(-1) << 60},
        {"double", 0.1},
        {"whole", 2.0},
        {"tiny", 5e-324},
        {"text", "ä中😀\t"},
        {"nested", Value::array({Value::dictionary({{"x", Value::null()}}), Value::array()})},
        {"flag", false},
    });
    for (bool pretty : {false, true}) {
        base::JsonWriteOptions options;
        options.pretty = pretty;
        auto back = Json::parse(Json::write(v, options));
        ASSERT_TRUE(back.ok()) << back.error;
        EXPECT_EQ(back.value, v);
        // Kind and key order get checks of their own and aren't left to what == happens to
        // compare.
        EXPECT_TRUE(back.value["whole"].isDouble());
        EXPECT_EQ(back.value.keys(), v.keys());
    }
}

TEST(JsonTest, Files) {
    base::resetAllForTesting();
    std::string root = base::Sandbox::root();
    // The test makes no folders for this path itself, so writeFile has to manage with missing
    // parents.
    std::string path = root + "/Documents/sub/dir/data.json";
    Value v = Value::dictionary({{"a", Value::array({1, 2})}});
    std::string error;
    ASSERT_TRUE(Json::writeFile(path, v, {}, &error)) << error;
    auto back = Json::readFile(path);
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(back.value, v);

    // A file that can't be read is reported just like damaged text: not ok, and a nil value.
    auto missing = Json::readFile(root + "/nothing.json");
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.value.isNil());
}

}  // namespace
