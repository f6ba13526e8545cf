/*
 * Checks that PropertyList reads and writes the binary, XML and OpenStep forms of a property list
 * and refuses what it cannot hold or rebuild. Valid trees are written, read back and compared,
 * with the form recognised from the bytes alone. Binary files with cycles, odd keys or heavy
 * sharing are laid out by hand: the objects, then a table of their offsets, then a 32-byte trailer
 * that locates the table. A refused read leaves a nil value, and a refused write returns no bytes
 * and sets the error text. Only the last test goes through files, so it resets the shared test
 * state first.
 */
#include "base/PropertyList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "base/Sandbox.h"
#include "base/TestReset.h"

using base::Bytes;
using base::PropertyList;
using base::PropertyListFormat;
using base::Value;

namespace {

// One entry for each kind of value the binary and XML forms share, with empty containers, an empty
// string and text that XML must escape. The date is a whole second because XML property lists
// store no fractions, and 1 << 62 needs a 64-bit integer.
Value sampleTree() {
    return Value::dictionary({
        {"name", "Ann 中文 😀 & <tag>"},
        {"count", 42},
        {"negative", -5},
        {"large", std::int64_t(1) << 62},
        {"ratio", 0.1},
        {"yes", true},
        {"no", false},
        {"blob", Value::data({0, 1, 2, 255})},
        {"when", Value::date(1500000000)},
        {"list", Value::array({"a", Value::array(), Value::dictionary(), ""})},
        {"zeta", "last"},
    });
}

// Writes the low `size` bytes of v, highest first, as binary property lists store their numbers.
// For v = 258 and size 2 it appends 1, then 2. Higher bytes are dropped silently, so the caller
// must pick a width that fits.
void appendBigEndian(Bytes& out, std::uint64_t v, int size) {
    for (int i = size - 1; i >= 0; --i) out.push_back(std::uint8_t(v >> (8 * i)));
}

// A binary property list whose objects are one-element arrays, each holding the next.
Bytes chainOfArrays(std::uint64_t count, bool cycle) {
    // The header takes eight bytes, so object 0 starts at offset 8. Each linking object is a
    // marker and a four-byte reference: with count 3 and no cycle they start at 8, 13 and 18, and
    // the table at 19.
    Bytes out = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<std::uint64_t> offsets;
    for (std::uint64_t i = 0; i < count; ++i) {
        offsets.push_back(out.size());
        if (i + 1 < count || cycle) {
            out.push_back(0xA1);
            // The remainder matters only for the last object of a cycle, where it wraps the
            // reference back to object 0. With count 3 the references are 1, 2 and 0.
            appendBigEndian(out, (i + 1) % count, 4);
        } else {
            // An empty array ends the chain, so without a cycle the file is well formed and only
            // its depth can be objected to.
            out.push_back(0xA0);
        }
    }
    std::uint64_t table = out.size();
    for (auto o : offsets) appendBigEndian(out, o, 4);
    // Start of the trailer: six bytes left zero, the width of a table entry, the width of a
    // reference, then the object count, the top object and the table's position, eight bytes each.
    // The two widths must match the sizes passed to appendBigEndian above.
    out.insert(out.end(), 6, 0);
    out.push_back(4);
    out.push_back(4);
    appendBigEndian(out, count, 8);
    appendBigEndian(out, 0, 8);
    appendBigEndian(out, table, 8);
    return out;
}

// A small binary property list of the given objects (marker and content bytes each; references
// are one byte), the first being the top.
Bytes binaryOf(const std::vector<Bytes>& objects) {
    // References are indexes into `objects`, so {0xD1, 1, 2} at index 0 is a dictionary of one
    // pair with objects[1] as key and objects[2] as value.
    Bytes out = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    Bytes offsets;
    for (const auto& object : objects) {
        // Table entries are one byte wide, so each object has to start below offset 256. A larger
        // offset would be cut by the cast and point into the wrong object.
        offsets.push_back(std::uint8_t(out.size()));
        out.insert(out.end(), object.begin(), object.end());
    }
    std::uint64_t table = out.size();
    out.insert(out.end(), offsets.begin(), offsets.end());
    out.insert(out.end(), 6, 0);
    out.push_back(1);
    out.push_back(1);
    appendBigEndian(out, objects.size(), 8);
    appendBigEndian(out, 0, 8);
    appendBigEndian(out, table, 8);
    return out;
}

// A date object is the marker 0x33 and a big-endian double counted from the start of 2001, not
// 1970. Copying the bits with memcpy lets NaN and huge values through as they are.
Bytes dateObject(double secondsSince2001) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &secondsSince2001, sizeof bits);
    Bytes object = {0x33};
    appendBigEndian(object, bits, 8);
    return object;
}

// Takes the length from the view, so a NUL inside a std::string argument is kept.
Bytes text(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

// The kinds are checked apart from the values, so the test does not depend on how equality treats
// 42 against 42.0 or true against 1. The keys are compared as sequences to cover their order too.
TEST(PropertyListTest, BinaryAndXmlRoundTrip) {
    for (auto format : {PropertyListFormat::Binary, PropertyListFormat::Xml}) {
        std::string error;
        Bytes bytes = PropertyList::write(sampleTree(), format, &error);
        ASSERT_FALSE(bytes.empty()) << error;
        auto back = PropertyList::read(bytes);
        ASSERT_TRUE(back.ok()) << back.error;
        EXPECT_EQ(back.format, format);
        EXPECT_EQ(back.value, sampleTree()) << back.value.debugDescription();
        EXPECT_EQ(back.value.keys(), sampleTree().keys());
        EXPECT_TRUE(back.value["count"].isInt());
        EXPECT_TRUE(back.value["ratio"].isDouble());
        EXPECT_TRUE(back.value["yes"].isBool());
        EXPECT_TRUE(back.value["when"].isDate());
    }
}

// The fractions .25 and .5 are exact in binary, so the dates themselves add no rounding. The
// second date lies before 1970, where the fraction belongs to a negative number.
TEST(PropertyListTest, BinaryKeepsSubSecondDates) {
    Value v = Value::array({Value::date(1500000000.25), Value::date(-1e6 - 0.5)});
    auto back = PropertyList::read(PropertyList::write(v, PropertyListFormat::Binary));
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_DOUBLE_EQ(back.value[0].dateValue(), 1500000000.25);
    EXPECT_DOUBLE_EQ(back.value[1].dateValue(), -1e6 - 0.5);

    // A date read back is written again unchanged, though libplist truncates microseconds.
    std::vector<Value> dates;
    // Steps of 1.000001 s move the microsecond part by one each time, so a thousand different
    // fractions are tried, from about .250476 to .251475.
    for (int i = -500; i < 500; ++i) dates.push_back(Value::date(979162291.250976 + i * 1.000001));
    auto first = PropertyList::read(
        PropertyList::write(Value::array(std::move(dates)), PropertyListFormat::Binary));
    auto again = PropertyList::read(PropertyList::write(first.value, PropertyListFormat::Binary));
    // Compared with the first reading rather than the original dates: the first write may lose
    // what lies below a microsecond, but a second one must lose nothing more.
    EXPECT_EQ(again.value, first.value);
}

TEST(PropertyListTest, ValuesAPropertyListCannotHoldAreRefused) {
    // The nested null and the object inside a dictionary show that the whole tree is examined, not
    // just its top value. One bad leaf refuses everything, with no partial output.
    const Value cases[] = {
        Value(),
        Value::null(),
        Value::array({1, Value::null()}),
        Value::dictionary({{"o", Value(std::make_shared<base::Object>())}}),
    };
    for (auto format :
         {PropertyListFormat::Binary, PropertyListFormat::Xml, PropertyListFormat::OpenStep}) {
        for (const auto& v : cases) {
            std::string error;
            EXPECT_TRUE(PropertyList::write(v, format, &error).empty());
            EXPECT_FALSE(error.empty());
        }
    }
    // libplist takes strings as C strings: a NUL would silently cut them.
    const std::string withNul("a\0b", 3);
    for (auto format : {PropertyListFormat::Binary, PropertyListFormat::Xml}) {
        // The NUL is tried as a value and as a dictionary key, since either string could be cut.
        for (const auto& v : {Value(withNul), Value::dictionary({{withNul, 1}})}) {
            std::string error;
            EXPECT_TRUE(PropertyList::write(v, format, &error).empty());
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(PropertyListTest, DamagedInputGivesNilAndAnError) {
    Bytes good = PropertyList::write(sampleTree(), PropertyListFormat::Binary);
    Bytes truncated(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2));
    Bytes badTrailer = good;
    // The last eight bytes hold the table's position, and the third from the end counts in units
    // of 65536. It is zero in a file this small, so flipping it moves the table 0x7F0000 bytes,
    // about 8 million, past its real place.
    badTrailer[badTrailer.size() - 3] ^= 0x7F;  // offset table points elsewhere
    Bytes badOffsets = good;
    // The trailer is the last 32 bytes, so the eight bytes before it are the end of the offset
    // table. The trailer stays intact here and only the object positions are wrong.
    std::memset(badOffsets.data() + badOffsets.size() - 40, 0xEE, 8);
    std::string xml;
    {
        Bytes x = PropertyList::write(sampleTree(), PropertyListFormat::Xml);
        xml.assign(x.begin(), x.end());
    }
    std::string deepXml = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    // These arrays are left open, so the text is both unfinished and far too deep.
    for (int i = 0; i < 100000; ++i) deepXml += "<array>";
    // In the handmade cases 0xD1 is a dictionary of one pair, 0x10 a one-byte integer, 0x52 an
    // ASCII string of two characters and 0x61 a UTF-16 string of one unit. They are laid out
    // correctly, so it is the content of the key that must cause the refusal.
    const std::vector<Bytes> cases = {
        Bytes{'b', 'p', 'l', 'i', 's', 't', '0', '0'},
        truncated,
        badTrailer,
        badOffsets,
        Bytes(xml.begin(), xml.begin() + std::ptrdiff_t(xml.size() / 2)),
        Bytes(deepXml.begin(), deepXml.end()),
        chainOfArrays(200000, false),  // deeper than libplist's recursion can take
        chainOfArrays(3, true),        // an array that holds itself
        binaryOf({{0xD1, 1, 2}, {0x10, 1}, {0x10, 2}}),       // a dictionary key that is a number
        binaryOf({{0xD1, 1, 2}, {0x52, 'k', 0}, {0x10, 2}}),  // a key holding NUL
        binaryOf({{0xD1, 1, 2}, {0x61, 0, 0}, {0x10, 2}}),    // a UTF-16 key holding NUL
        text(std::string("<plist><dict><key><![CDATA[k") + '\0' +
             "]]></key><true/></dict></plist>"),
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The inputs have no readable name, so a failure is traced by its index in the list.
        SCOPED_TRACE(i);
        auto result = PropertyList::read(cases[i]);
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.value.isNil());
    }
    // Shallow chains are fine.
    auto shallow = PropertyList::read(chainOfArrays(10, false));
    // The same helper with ten levels must read, which shows that the long chain is refused for
    // its depth and not for a mistake in the handmade layout.
    ASSERT_TRUE(shallow.ok()) << shallow.error;
    EXPECT_EQ(shallow.format, PropertyListFormat::Binary);
}

TEST(PropertyListTest, XmlNestingIsMeasuredOnTheParsedTree) {
    // Deep nesting that a scan of the text for closing tags would miss: each level's closing tag
    // is doubled by one hidden in a comment, a CDATA section, a processing instruction or an
    // attribute value. Each is well formed, so libplist builds the whole tree.
    auto nested = [](std::string_view level, int count, std::string_view closing = "") {
        // Repeats `level`, then `closing`, count times each. With no closing text the end tag of
        // plist is left out too, giving an unfinished document.
        std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
        xml.reserve(xml.size() + (level.size() + closing.size()) * std::size_t(count));
        for (int i = 0; i < count; ++i) xml += level;
        for (int i = 0; i < count && !closing.empty(); ++i) xml += closing;
        return xml + (closing.empty() ? "" : "</plist>");
    };
    // The number of open elements at the deepest point. The case that opens two dictionaries per
    // level therefore passes half of it as its count.
    const int deep = 100000;
    const std::string cases[] = {
        nested("<array><!-- </array> -->", deep, "</array>"),
        nested("<array><string><![CDATA[</array>]]></string>", deep, "</array>"),
        nested("<dict><key>k</key><!--</dict>--><dict><key>k</key>", deep / 2, "</dict></dict>"),
        nested("<array><?pi </array> ?>", deep, "</array>"),
        nested("<array a=\"</array>\">", deep, "</array>"),
        nested("<array>", deep, "</array>"),
        nested("<dict><key>k</key>", deep, "</dict>"),
    };
    for (const auto& xml : cases) {
        // Each case shares a 42-character header, so starting at 44 shows the repeated level, the
        // part that differs.
        SCOPED_TRACE(xml.substr(44, 40));
        auto result = PropertyList::read(std::string_view(xml));
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.value.isNil());
    }
    // Nesting up to the limit, comments and CDATA included, still reads.
    std::string fine = nested("<array><!-- </array> --><string><![CDATA[</array>]]></string>",
                              PropertyList::kMaxDepth - 1, "</array>");
    // The text has kMaxDepth - 1 arrays because the string inside the innermost one lies a level
    // deeper, which brings the nesting to kMaxDepth.
    auto result = PropertyList::read(std::string_view(fine));
    ASSERT_TRUE(result.ok()) << result.error;
    // Each array holds its string before the next array, so item 0 of the outermost is that
    // string. The tag inside CDATA must come back as plain text.
    EXPECT_EQ(result.value.items().at(0).string(), "</array>");
}

// Inputs found by fuzzing: each reads, and what it reads writes back in its form to bytes that
// read as the same value.
TEST(PropertyListTest, HostileInputReadsBackTheSame) {
    const std::string bad = "\xEF\xBF\xBD";  // U+FFFD
    // The smallest 32-bit count of seconds from 2001, moved to the 1970 base of Value::date by
    // adding 978307200. Dates outside the 32-bit range, above as well as below, and NaN all read
    // as this one value.
    const Value firstDate = Value::date(-2147483648.0 + 978307200.0);
    struct Case {
        const char* what;
        Bytes input;
        Value expected;
    };
    // A NUL cuts a string value to what precedes it, so 'a', 0, 'b' reads as "a", whereas a key
    // holding NUL is refused in the damaged input test. Broken UTF-8 becomes U+FFFD, and the two
    // bytes C0 AF together give just one.
    const Case cases[] = {
        {"date past 2069", binaryOf({dateObject(1e86)}), firstDate},
        {"date before 1932", binaryOf({dateObject(-3e9)}), firstDate},
        {"date not a number", binaryOf({dateObject(std::nan(""))}), firstDate},
        // libplist truncates microseconds, and no whole microsecond it can be given reads back
        // as this one.
        {"date between microseconds", binaryOf({dateObject(3027149.0039065)}),
         Value::date((3027149.0 + 0.003906) + 978307200.0)},
        {"binary string of bad UTF-8", binaryOf({{0x53, 'a', 0xFF, 'b'}}), Value("a" + bad + "b")},
        {"binary string holding NUL", binaryOf({{0x53, 'a', 0, 'b'}}), Value("a")},
        {"binary key of bad UTF-8", binaryOf({{0xD1, 1, 2}, {0x51, 0xFF}, {0x10, 1}}),
         Value::dictionary({{bad, 1}})},
        {"XML string of bad UTF-8", text("<plist><string>\xC0\xAF</string></plist>"), Value(bad)},
        {"old-style text like a comment", text("( '//a', \"/*b\" )"), Value::array({"//a", "/*b"})},
        {"old-style escaped non-ASCII byte", text("\"\\\xA4\\\xE4\xB8\xAD\""), Value(bad + "中")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto first = PropertyList::read(c.input);
        ASSERT_TRUE(first.ok()) << first.error;
        EXPECT_EQ(first.value, c.expected) << first.value.debugDescription();
        std::string error;
        // Written in the form the input was found to be in, so each repaired value has to be
        // acceptable to the writer of that same form.
        Bytes written = PropertyList::write(first.value, first.format, &error);
        ASSERT_TRUE(error.empty()) << error;
        auto again = PropertyList::read(written);
        ASSERT_TRUE(again.ok()) << again.error;
        EXPECT_EQ(again.value, first.value) << again.value.debugDescription();
    }
}

TEST(PropertyListTest, BinaryObjectsSharedManyTimesAreRefused) {
    // Forty arrays each holding the next one twice: libplist would copy 2^40 nodes.
    Bytes out = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<std::uint64_t> offsets;
    const int count = 40;
    // Objects of three bytes keep the file tiny: the last starts at 8 + 39 * 3 = 125 and the table
    // at 127. References run forward only, so there is no cycle, and a check for loops alone would
    // let this through.
    for (int i = 0; i < count; ++i) {
        offsets.push_back(out.size());
        if (i + 1 < count) {
            out.push_back(0xA2);
            out.push_back(std::uint8_t(i + 1));
            out.push_back(std::uint8_t(i + 1));
        } else {
            out.push_back(0x10);
            out.push_back(7);
        }
    }
    std::uint64_t table = out.size();
    for (auto o : offsets) appendBigEndian(out, o, 2);
    out.insert(out.end(), 6, 0);
    // Offsets are two bytes wide and references one, matching the loop above and the single-byte
    // indexes in the arrays.
    out.push_back(2);
    out.push_back(1);
    appendBigEndian(out, count, 8);
    appendBigEndian(out, 0, 8);
    appendBigEndian(out, table, 8);
    auto result = PropertyList::read(out);
    EXPECT_FALSE(result.ok());
}

TEST(PropertyListTest, OpenStepReading) {
    struct Case {
        std::string text;
        Value expected;
    };
    // Separators before a closing bracket are optional, and unquoted numbers read as strings, so
    // (1, 2) gives "1" and "2". Pairs without braces form a dictionary. Two \U escapes that make a
    // surrogate pair join into one character, a lone half becomes U+FFFD, and \101 is octal for
    // 65, "A".
    const Case cases[] = {
        {"( a, \"b c\", )", Value::array({"a", "b c"})},
        {"{ key = value; \"quoted key\" = (1, 2); }",
         Value::dictionary({{"key", "value"}, {"quoted key", Value::array({"1", "2"})}})},
        {"{ k = v }", Value::dictionary({{"k", "v"}})},
        {"\"tab\\there \\\"q\\\" back\\\\slash\\nline\"",
         Value("tab\there \"q\" back\\slash\nline")},
        {"\"\\U4e2d\\U6587\"", Value("中文")},
        {"\"\\Ud83d\\Ude00!\"", Value("😀!")},
        {"\"\\Ud83d alone\"", Value("\xEF\xBF\xBD alone")},
        {"\"\\101\\012\"", Value("A\n")},
        {"<0fbd7788 1122>", Value::data({0x0f, 0xbd, 0x77, 0x88, 0x11, 0x22})},
        {"<>", Value::data({})},
        {"// comment\n( /* inline */ x )", Value::array({"x"})},
        {"a = 1;\nb = \"two\";", Value::dictionary({{"a", "1"}, {"b", "two"}})},
        {"{}", Value::dictionary()},
        {"()", Value::array()},
        {"'single'", Value("single")},
        {"\xEF\xBB\xBF( utf8 )", Value::array({"utf8"})},
        {"{ \"中\" = \"文\"; }", Value::dictionary({{"中", "文"}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto result = PropertyList::read(std::string_view(c.text));
        ASSERT_TRUE(result.ok()) << result.error;
        // The form is not passed in, so this also covers telling OpenStep text apart from the
        // other two, even after a byte order mark.
        EXPECT_EQ(result.format, PropertyListFormat::OpenStep);
        EXPECT_EQ(result.value, c.expected) << result.value.debugDescription();
    }
}

TEST(PropertyListTest, OpenStepDamagedText) {
    std::string deep(100000, '(');
    // Among the less obvious cases, <0fb> has an odd number of hex digits, \U has no digits after
    // it, and "extra" follows a value that is already complete. The long run of brackets must give
    // an error instead of exhausting the stack.
    const std::string cases[] = {
        "",        "   ",      "( a, b",       "( a b )",
        "{ k = v", "{ k v; }", "{ (a) = v; }", "\"unterminated",
        "<0fb>",   "<zz>",     "( a ) extra",  "\"\\U\"",
        "#",       deep,
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text.substr(0, 20));
        // Calls the OpenStep parser directly, so the refusal cannot come from the step that
        // recognises the form.
        auto result = PropertyList::parseOpenStep(text);
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.value.isNil());
    }
}

TEST(PropertyListTest, OpenStepWriting) {
    Value logins = Value::array(
        {Value::dictionary({{"ann", "pw1"}}), Value::dictionary({{"李雷", "p w\"2"}})});
    // Each level indents by four spaces. Array items are separated by commas with none after the
    // last, while each dictionary pair ends in a semicolon.
    EXPECT_EQ(PropertyList::writeOpenStep(logins),
              "(\n"
              "    {\n"
              "        ann = pw1;\n"
              "    },\n"
              "    {\n"
              "        \"\\U674e\\U96f7\" = \"p w\\\"2\";\n"
              "    }\n"
              ")");
    struct Case {
        Value value;
        std::string text;
    };
    // A string goes unquoted only if it is not empty and its characters all allow it. The hyphen
    // does not, so -7 is quoted and 7 is not. The emoji U+1F600 is written as its two UTF-16
    // halves, and data is grouped four bytes at a time.
    const Case cases[] = {
        {Value("plain_$./:9"), "plain_$./:9"},
        {Value(""), "\"\""},
        {Value("a-b"), "\"a-b\""},
        {Value("😀"), "\"\\Ud83d\\Ude00\""},
        {Value("tab\tnl\n\\"), "\"tab\\tnl\\n\\\\\""},
        {Value::data({1, 2, 3, 4, 5}), "<01020304 05>"},
        {Value(7), "7"},
        {Value(-7), "\"-7\""},
        {Value(2.5), "2.5"},
        {Value(true), "1"},
        {Value::array(), "(\n)"},
        {Value::dictionary(), "{\n}"},
    };
    for (const auto& c : cases) EXPECT_EQ(PropertyList::writeOpenStep(c.value), c.text);
}

TEST(PropertyListTest, OpenStepRoundTrip) {
    // Holds only strings, data, arrays and dictionaries, because OpenStep text has no numbers or
    // booleans: 7 is written as 7 and would come back as the string "7".
    Value v = Value::dictionary({
        {"plain", "abc"},
        {"spaces and = ; signs", "x\"y\\z\n\t"},
        {"cjk", "中文字"},
        {"emoji", "a😀b"},
        {"control", std::string("\x01\x7f", 2)},
        {"list", Value::array({"", "(", Value::dictionary({{"n", "1"}})})},
        {"blob", Value::data({0xde, 0xad, 0xbe, 0xef, 0x01})},
    });
    std::string text = PropertyList::writeOpenStep(v);
    // The loop variable is unsigned because with a signed char bytes from 0x80 up would be
    // negative and pass the check.
    for (unsigned char c : text) EXPECT_LT(c, 0x80) << "non-ASCII is written as \\U escapes";
    auto back = PropertyList::read(std::string_view(text));
    ASSERT_TRUE(back.ok()) << back.error << "\n" << text;
    EXPECT_EQ(back.value, v);
    EXPECT_EQ(back.value.keys(), v.keys());
}

TEST(PropertyListTest, OpenStepMalformedUtf8ReadsAsTheWriterWritesIt) {
    struct Case {
        std::string bytes;  // inside a quoted string
        std::string expected;
    };
    const std::string bad = "\xEF\xBF\xBD";  // U+FFFD
    // The number of U+FFFD matters: a sequence cut short gives one for each byte, so E4 B8 gives
    // two, while the overlong, surrogate and out-of-range forms give one for the whole sequence.
    const Case cases[] = {
        {"a\xFFz", "a" + bad + "z"},             // a byte that never starts a sequence
        {"\x80x", bad + "x"},                    // a stray continuation byte
        {"\xE4\xB8", bad + bad},                 // a sequence cut short by the quote
        {"\xC0\xAF", bad},                       // overlong "/"
        {"\xED\xA0\x80", bad},                   // an encoded surrogate
        {"\xF4\x90\x80\x80", bad},               // past U+10FFFF
        {"\xE4\xB8\xAD ok", "\xE4\xB8\xAD ok"},  // well formed text is kept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        auto read = PropertyList::parseOpenStep("\"" + c.bytes + "\"");
        ASSERT_TRUE(read.ok()) << read.error;
        EXPECT_EQ(read.value, Value(c.expected));
        // Written from the raw bytes or from what was read, the text reads back the same.
        for (const Value& v : {Value(c.bytes), read.value}) {
            // Writer and parser must agree on how many replacements a bad sequence becomes, or the
            // text written from the raw bytes would read differently from the text written from
            // the repaired string.
            auto back = PropertyList::parseOpenStep(PropertyList::writeOpenStep(v));
            EXPECT_EQ(back.value, read.value);
        }
    }
}

TEST(PropertyListTest, Files) {
    base::resetAllForTesting();
    std::string root = base::Sandbox::root();
    for (auto format :
         {PropertyListFormat::Binary, PropertyListFormat::Xml, PropertyListFormat::OpenStep}) {
        // The path is the same for each form, so the later passes have to replace the earlier
        // file. The format check below would notice an old one left in place.
        std::string path = root + "/Library/new/folder/list.plist";
        Value v = Value::dictionary({{"k", Value::array({"v"})}});
        std::string error;
        ASSERT_TRUE(PropertyList::writeFile(path, v, format, &error)) << error;
        auto back = PropertyList::readFile(path);
        ASSERT_TRUE(back.ok()) << back.error;
        EXPECT_EQ(back.format, format);
        EXPECT_EQ(back.value, v);
    }
    // A missing file is reported through the result, like damaged content.
    EXPECT_FALSE(PropertyList::readFile(root + "/missing.plist").ok());
}

}  // namespace
