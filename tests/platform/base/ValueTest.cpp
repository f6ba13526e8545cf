/*
 * Pins down the behaviour of a variant type that holds nil, null, scalars, text, data, dates,
 * objects, arrays and dictionaries. Containers are handles to shared storage: a plain copy sees
 * later edits, while copy() makes an independent tree. Reading comes in two styles, lenient
 * accessors that convert and strict ones that answer only for their own kind. The later tests
 * cover ownership: moves, self-assignment, values kept alive only by what is being overwritten,
 * and reference counts changed by several threads.
 */
#include "base/Value.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>
#include <vector>

using base::Value;

namespace {

// Nil means "nothing here" and is what a missing key reads as, while null is a stored value that
// keeps its key. They also differ as conditions: nil tests false and null tests true.
TEST(ValueTest, NilAndNullAreDifferentKinds) {
    Value record = Value::dictionary({{"a", Value::null()}});
    EXPECT_TRUE(record["a"].isNull());
    EXPECT_TRUE(record.has("a"));
    EXPECT_TRUE(record["missing"].isNil());
    EXPECT_FALSE(record.has("missing"));
    EXPECT_NE(Value(), Value::null());
    EXPECT_FALSE(Value());
    EXPECT_TRUE(Value::null());
}

TEST(ValueTest, KindsFromConstructors) {
    EXPECT_TRUE(Value(true).isBool());
    EXPECT_TRUE(Value(5).isInt());
    EXPECT_TRUE(Value(std::int64_t(1) << 40).isInt());
    EXPECT_TRUE(Value(5u).isInt());
    EXPECT_TRUE(Value(2.5).isDouble());
    EXPECT_TRUE(Value(2.5f).isDouble());
    EXPECT_TRUE(Value("x").isString());
    // The cast selects the C-string constructor, which has to turn a null pointer into nil instead
    // of reading through it.
    EXPECT_TRUE(Value(static_cast<const char*>(nullptr)).isNil());
    // An empty object pointer likewise becomes nil, so a Value of object kind holds a real object.
    EXPECT_TRUE(Value(std::shared_ptr<base::Object>()).isNil());
    EXPECT_EQ(Value(std::int64_t(1) << 40).longLongValue(), std::int64_t(1) << 40);
}

TEST(ValueTest, NumberAndStringAccessors) {
    // One input with the result expected from each lenient accessor.
    struct Case {
        Value value;
        int intValue;
        std::int64_t longLongValue;
        double doubleValue;
        bool boolValue;
        std::string stringValue;
    };
    // Wider than 32 bits on purpose. longLongValue() keeps it whole, while intValue() keeps the
    // low 32 bits: 5000000000 - 4294967296 = 705032704.
    const std::int64_t big = 5'000'000'000;
    // Text is read as a leading number after blanks and a sign, so " 3.9x" gives 3 and 3.9.
    // Integer reads stop at the exponent, so "1e3" is 1 as an int but 1000 as a double. Integers
    // too large for the type clamp when they come from text or a double, unlike the wide integer,
    // which is cut. For a bool, blanks, a sign and zeros are skipped and the next character
    // decides: "  -00y" is true through its y, and "0" is false.
    const Case cases[] = {
        {Value("12"), 12, 12, 12, true, "12"},
        {Value(" 3.9x"), 3, 3, 3.9, true, " 3.9x"},
        {Value("abc"), 0, 0, 0, false, "abc"},
        {Value(""), 0, 0, 0, false, ""},
        {Value("-7"), -7, -7, -7, true, "-7"},
        {Value("+0012"), 12, 12, 12, true, "+0012"},
        {Value("YES"), 0, 0, 0, true, "YES"},
        {Value("true"), 0, 0, 0, true, "true"},
        {Value("  -00y"), 0, 0, 0, true, "  -00y"},
        {Value("no"), 0, 0, 0, false, "no"},
        {Value("0"), 0, 0, 0, false, "0"},
        {Value("99999999999999999999"), std::numeric_limits<int>::max(),
         std::numeric_limits<std::int64_t>::max(), 1e20, true, "99999999999999999999"},
        {Value("1e3"), 1, 1, 1000, true, "1e3"},
        {Value(5), 5, 5, 5, true, "5"},
        {Value(-5), -5, -5, -5, true, "-5"},
        {Value(big), int(std::uint32_t(big)), big, 5e9, true, "5000000000"},
        {Value(2.5), 2, 2, 2.5, true, "2.5"},
        {Value(-2.7), -2, -2, -2.7, true, "-2.7"},
        {Value(0.1), 0, 0, 0.1, true, "0.1"},
        {Value(1e300), std::numeric_limits<int>::max(), std::numeric_limits<std::int64_t>::max(),
         1e300, true, "1e+300"},
        {Value(true), 1, 1, 1, true, "1"},
        {Value(false), 0, 0, 0, false, "0"},
        {Value(), 0, 0, 0, false, ""},
        {Value::null(), 0, 0, 0, false, ""},
        {Value::array({1}), 0, 0, 0, false, ""},
    };
    for (const auto& c : cases) {
        // Adds the input to the failure text, since every row fails at the same source lines.
        SCOPED_TRACE(c.value.debugDescription());
        EXPECT_EQ(c.value.intValue(), c.intValue);
        EXPECT_EQ(c.value.longLongValue(), c.longLongValue);
        EXPECT_DOUBLE_EQ(c.value.doubleValue(), c.doubleValue);
        EXPECT_EQ(c.value.boolValue(), c.boolValue);
        EXPECT_EQ(c.value.stringValue(), c.stringValue);
    }
}

TEST(ValueTest, DoublesPrintShortestRoundTripForm) {
    for (double d : {0.1, 1.0 / 3, 123456.789, 1e-7, 2.0, -0.5}) {
        // Parsing the text has to give back the identical double, hence EXPECT_EQ and not a
        // tolerance. 1.0 / 3 needs many digits for this, 0.1 only one.
        std::string s = Value(d).stringValue();
        EXPECT_EQ(std::stod(s), d) << s;
    }
    // A whole number prints without a decimal point or trailing zero.
    EXPECT_EQ(Value(2.0).stringValue(), "2");
}

TEST(ValueTest, ContainersAreSharedUntilCopied) {
    Value record = Value::dictionary({{"name", "Ann"}});
    Value alias = record;
    // The edit goes through the second handle and is read through the first, which works only if
    // both refer to one storage.
    alias.set("age", 9);
    EXPECT_EQ(record["age"].intValue(), 9);
    EXPECT_TRUE(alias.isIdenticalTo(record));

    Value nested = Value::dictionary({{"list", Value::array({1, 2})}});
    Value deep = nested.copy();
    // deep["list"] returns a temporary handle to the list inside deep, so the append changes that
    // list. The original staying at 2 items shows that copy() duplicated the nested array too.
    deep["list"].append(3);
    EXPECT_EQ(nested["list"].count(), 2u);
    EXPECT_EQ(deep["list"].count(), 3u);
    EXPECT_FALSE(deep.isIdenticalTo(nested));

    // Held once until a second holder shares it; values kept in place have no holders.
    Value list = Value::array({1});
    EXPECT_TRUE(list.isHeldOnce());
    {
        Value other = list;
        EXPECT_FALSE(list.isHeldOnce());
        EXPECT_FALSE(other.isHeldOnce());
    }
    // Leaving the scope destroyed the second handle, so the count is back to one holder.
    EXPECT_TRUE(list.isHeldOnce());
    EXPECT_FALSE(Value(5).isHeldOnce());
}

TEST(ValueTest, DictionaryKeepsInsertionOrderThroughUpdatesAndRemovals) {
    Value d = Value::dictionary();
    // Twenty keys, so that lookups go through the index that larger dictionaries use and the
    // removals below have to keep it right.
    for (int i = 0; i < 20; ++i) d.set("k" + std::to_string(i), i);
    d.set("k3", "changed");  // in place
    d.remove("k0");
    d.set("k5", Value());  // nil removes
    d.set("k0", 0);        // re-added at the end
    std::vector<std::string> expected;
    // Follows the edits above: k0 left the front, k5 is gone and k3 kept its place, so the order
    // is k1 to k19 without k5, then k0, 19 keys in all.
    for (int i = 1; i < 20; ++i)
        if (i != 5) expected.push_back("k" + std::to_string(i));
    expected.push_back("k0");
    EXPECT_EQ(d.keys(), expected);
    EXPECT_EQ(d["k3"].string(), "changed");
    EXPECT_EQ(d["k19"].intValue(), 19);  // the index still finds entries after the removals
    EXPECT_EQ(d["k6"].intValue(), 6);
    EXPECT_FALSE(d.has("k5"));
}

// A list of entries becomes a dictionary as setting them one by one would make it: a nil value
// leaves its key out and a key given twice keeps its first place with the last value; small
// lists and indexed ones alike.
TEST(ValueTest, DictionaryFromAListOfEntries) {
    // Runs the same checks on a short list and on one long enough to be indexed.
    for (const int count : {3, 20}) {
        std::vector<Value::Entry> plain, doubled, withNil;
        for (int i = 0; i < count; ++i) {
            plain.emplace_back("k" + std::to_string(i), i);
            doubled.emplace_back("k" + std::to_string(i), i);
            // Only k1 gets a nil value, so one key fewer should result: 2 for the short list and
            // 19 for the long one.
            withNil.emplace_back("k" + std::to_string(i), i == 1 ? Value() : Value(i));
        }
        // For a count of 3 the list is now k0, k1, k2, k1. The result should have the keys k0, k1,
        // k2, with "again" under k1.
        doubled.emplace_back("k1", "again");
        std::vector<std::string> keys;
        for (auto& [key, value] : plain) keys.push_back(key);

        const Value a = Value::dictionary(plain);
        EXPECT_EQ(a.keys(), keys) << count;
        EXPECT_EQ(a["k2"], Value(2)) << count;

        const Value b = Value::dictionary(doubled);
        EXPECT_EQ(b.keys(), keys) << count;
        EXPECT_EQ(b["k1"], Value("again")) << count;
        // The last distinct key, k2 or k19, still has its own value after the repeated k1 that
        // follows it in the list.
        EXPECT_EQ(b[std::string("k") + std::to_string(count - 1)], Value(count - 1)) << count;

        Value c = Value::dictionary(withNil);
        EXPECT_FALSE(c.has("k1")) << count;
        EXPECT_EQ(c.count(), std::size_t(count - 1)) << count;
        // k1 was left out when the dictionary was built, so this counts as a new key and goes
        // behind the last one.
        c.set("k1", 1);  // the index still places new keys
        EXPECT_EQ(c.keys().back(), "k1") << count;
        EXPECT_EQ(c["k0"], Value(0)) << count;
    }
}

TEST(ValueTest, ArrayEditing) {
    // The steps give [0,1,2,3], then [0,1,2,3,4], then [0,1,3,4] once index 2 is removed, and the
    // first item then becomes "zero". Index 10 is out of range for both setAt and removeAt, which
    // leave the array alone.
    Value a = Value::array({1, 2, 3});
    a.insert(0, 0);
    a.insert(99, 4);  // clamps to the end
    a.removeAt(2);
    a.setAt(0, "zero");
    a.setAt(10, "ignored");
    a.removeAt(10);
    EXPECT_EQ(a, Value::array({"zero", 1, 3, 4}));
    EXPECT_EQ(a.indexOf(3), 2u);
    // A value that is not in the array gives npos, which has to be told apart from index 0.
    EXPECT_EQ(a.indexOf(Value::array()), Value::npos);
    EXPECT_TRUE(a[99].isNil());
    EXPECT_TRUE(a[-1].isNil());
    Value s("text");
    s.append(1);  // not an array: nothing happens
    s.set("k", 1);
    EXPECT_EQ(s, Value("text"));
}

TEST(ValueTest, DeepEquality) {
    // Builds new storage on each call, so two results can be equal only through their contents.
    auto make = [] {
        return Value::dictionary({{"id", 7},
                                  {"tags", Value::array({"a", Value::null()})},
                                  {"blob", Value::data({1, 2})},
                                  {"when", Value::date(5)}});
    };
    EXPECT_EQ(make(), make());
    // Same entries in another order: insertion order shows in keys() but plays no part in
    // equality.
    Value reordered = Value::dictionary({{"when", Value::date(5)},
                                         {"blob", Value::data({1, 2})},
                                         {"tags", Value::array({"a", Value::null()})},
                                         {"id", 7}});
    EXPECT_EQ(make(), reordered);

    Value changed = make();
    // Goes through the shared handle into the nested array, so one changed item deep down has to
    // make the whole records unequal.
    changed["tags"].setAt(1, "b");
    EXPECT_NE(make(), changed);

    EXPECT_EQ(Value(5), Value(5.0));  // numbers compare by value
    EXPECT_NE(Value(5), Value(5.5));
    EXPECT_NE(Value(true), Value(1));  // a bool is not a number here
    EXPECT_NE(Value("5"), Value(5));
    EXPECT_NE(Value::date(5), Value(5.0));
    // The double literal rounds up to 9223372036854775808, one more than the largest int64.
    // Converting the integer to double would round it to the same number and call them equal, so
    // the comparison has to be exact.
    EXPECT_NE(Value(std::numeric_limits<std::int64_t>::max()), Value(9223372036854775807.0));

    auto object = std::make_shared<base::Object>();
    EXPECT_EQ(Value(object), Value(object));
    // Objects compare by identity: two separately made ones differ even though nothing sets them
    // apart.
    EXPECT_NE(Value(object), Value(std::make_shared<base::Object>()));
}

TEST(ValueTest, CyclesDoNotOverflowTheStack) {
    Value a = Value::array();
    a.append(a);  // a reference container holding itself
    // Printing and copying both walk the contents, so each needs a way to stop when an array
    // contains itself.
    EXPECT_FALSE(a.debugDescription().empty());
    Value copy = a.copy();
    EXPECT_EQ(copy.count(), 1u);
    a.removeAll();  // breaks the cycle so the storage is freed
}

// These accessors hand out the stored payload without converting. string() on the number 5 is "",
// where stringValue() gives "5", and a plain double is no date.
TEST(ValueTest, RawPayloadsOfOtherKindsAreEmpty) {
    EXPECT_EQ(Value(5).string(), "");
    EXPECT_TRUE(Value("x").bytes().empty());
    EXPECT_EQ(Value(5.0).dateValue(), 0);
    EXPECT_EQ(Value::date(12.5).dateValue(), 12.5);
    EXPECT_EQ(Value("x").object(), nullptr);
    EXPECT_TRUE(Value("x").items().empty());
    EXPECT_TRUE(Value("x").entries().empty());
    EXPECT_EQ(Value("x").count(), 0u);
}

TEST(ValueTest, StrictAccessorsAnswerOnlyTheirOwnKind) {
    // Each value answers exactly one strict accessor (asNumber also takes integers); the lenient
    // accessors would convert every one of these.
    enum Accessor { None, Bool, Int, Double, String, Data, Date, Array, Dictionary };
    // answers names the one strict accessor expected to return a value, or None.
    struct Case {
        Value value;
        Accessor answers;
    };
    auto object = std::make_shared<base::Object>();
    const Case cases[] = {
        {Value(), None},
        {Value::null(), None},
        {Value(true), Bool},
        {Value(false), Bool},
        {Value(12), Int},
        {Value(12.0), Double},
        {Value("12"), String},
        {Value("true"), String},
        {Value(""), String},
        {Value::data({1, 2}), Data},
        {Value::date(5), Date},
        {Value::array({1, 2}), Array},
        {Value::dictionary({{"a", 1}}), Dictionary},
        {Value(object), None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.debugDescription());
        EXPECT_EQ(c.value.asBool().has_value(), c.answers == Bool);
        EXPECT_EQ(c.value.asInt().has_value(), c.answers == Int);
        EXPECT_EQ(c.value.asDouble().has_value(), c.answers == Double);
        // The one accessor that takes two kinds, so a caller that accepts any number need not ask
        // twice.
        EXPECT_EQ(c.value.asNumber().has_value(), c.answers == Int || c.answers == Double);
        EXPECT_EQ(c.value.asString().has_value(), c.answers == String);
        EXPECT_EQ(c.value.asData().has_value(), c.answers == Data);
        EXPECT_EQ(c.value.asDate().has_value(), c.answers == Date);
        EXPECT_EQ(c.value.asArray().has_value(), c.answers == Array);
        EXPECT_EQ(c.value.asDictionary().has_value(), c.answers == Dictionary);
    }

    // The payloads are the values themselves, at full width.
    const std::int64_t big = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(Value(big).asInt(), big);
    // The smallest int64 is -2^63, a power of two, so it converts to double without rounding.
    EXPECT_EQ(Value(big).asNumber(), double(big));
    EXPECT_EQ(Value(false).asBool(), false);
    EXPECT_EQ(Value(-0.5).asDouble(), -0.5);
    EXPECT_EQ(Value::date(-12.5).asDate(), -12.5);
    EXPECT_EQ(Value("Ann \u00e9").asString(), "Ann \u00e9");
    // Views point into storage the tested value holds, so it is kept in a variable.
    const Value bytes = Value::data({7, 8, 9});
    auto data = bytes.asData();
    ASSERT_TRUE(data);
    EXPECT_EQ(base::Bytes(data->begin(), data->end()), (base::Bytes{7, 8, 9}));
    const Value list = Value::array({"a", 2});
    auto items = list.asArray();
    // Stops the test here if the optional is empty, since the lines below dereference it.
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 2u);
    EXPECT_EQ((*items)[0], Value("a"));
    const Value record = Value::dictionary({{"b", 1}, {"a", 2}});
    auto entries = record.asDictionary();
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_EQ((*entries)[0].first, "b");  // insertion order
    EXPECT_EQ((*entries)[1].second, Value(2));
}

TEST(ValueTest, StringReadFromARecordOutlivesTheReadingCopy) {
    Value record = Value::dictionary({{"name", "a name longer than any short-string buffer"}});
    // The view points into the text that record still holds, so it outlives the temporary handle.
    // It stays usable only while record keeps that entry. The text is long so that it cannot sit
    // inside the handle itself.
    std::string_view name = record["name"].asString().value_or("");  // the copy dies here
    EXPECT_EQ(name, "a name longer than any short-string buffer");
}

TEST(ValueTest, CopiesAndMovesKeepHoldersIndependent) {
    // A string shared by two holders: reassigning or dropping one leaves the other intact.
    auto a = std::make_unique<Value>("shared text, long enough to live on the heap");
    // Both handles now share one text buffer, which has to stay alive until the second of them
    // lets go.
    Value b = *a;
    *a = Value("other");
    EXPECT_EQ(b.string(), "shared text, long enough to live on the heap");
    a.reset();
    EXPECT_EQ(b.string(), "shared text, long enough to live on the heap");

    Value moved = std::move(b);
    EXPECT_TRUE(b.isNil());  // a moved-from value is defined to be nil
    EXPECT_EQ(moved.string(), "shared text, long enough to live on the heap");

    Value self = Value::array({1});
    // Assigning through a reference makes source and target the same object. Releasing the old
    // contents before taking the new ones would destroy the array being assigned.
    Value& alias = self;  // self-assignment, copying and moving, keeps the storage
    self = alias;
    self = std::move(alias);
    EXPECT_EQ(self, Value::array({1}));

    // Assigning a value that only the old contents keep alive.
    Value outer = Value::array({Value::array({"inner"})});
    // The inner array lives in storage that only outer holds. The assignment has to take hold of
    // the new value before it lets go of the old one, or it would read freed memory.
    outer = outer.items()[0];
    EXPECT_EQ(outer, Value::array({"inner"}));
    Value record = Value::dictionary({{"child", Value::dictionary({{"k", "v"}})}});
    record = record.entries()[0].second;
    EXPECT_EQ(record["k"].string(), "v");
}

TEST(ValueTest, NestedContainersAreSharedAndDeepCopiesAreNot) {
    // A record large enough to be indexed, holding a list shared with another holder.
    Value list = Value::array({1});
    Value record = Value::dictionary({{"list", list}});
    // With "list" this makes 31 entries.
    for (int i = 0; i < 30; ++i) record.set("k" + std::to_string(i), i);
    Value holder = Value::dictionary({{"record", record}});

    // Each [] returns a handle to shared storage, so this append reaches the same array that the
    // variable list holds.
    holder["record"]["list"].append(2);
    EXPECT_EQ(list.count(), 2u);  // one storage seen through every path

    Value copy = holder.copy();
    // The copy's list grows to 3 items while the original stays at 2, as checked below.
    copy["record"]["list"].append(3);
    copy["record"].set("k7", "changed");
    copy["record"].remove("k3");
    EXPECT_EQ(list.count(), 2u);
    EXPECT_EQ(record["k7"].intValue(), 7);
    EXPECT_TRUE(record.has("k3"));
    EXPECT_EQ(copy["record"]["k29"].intValue(), 29);  // the copy's index finds every key
    EXPECT_EQ(copy["record"]["k7"].string(), "changed");
    EXPECT_FALSE(copy["record"].has("k3"));
    EXPECT_EQ(copy["record"].keys().front(), "list");  // order kept through the copy
}

TEST(ValueTest, CopiesOnManyThreadsKeepSharedStorageAlive) {
    // The reference count is shared by threads (results posted to the main loop, notification
    // user info): concurrent copies and drops must neither free the storage early nor leak it.
    Value text("a string long enough to need its own heap buffer, shared by every thread");
    Value record = Value::dictionary({{"text", text}});
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // Four threads make 80,000 rounds in total, each raising and dropping the counts of
            // the record and of its text, so that an unprotected count has many chances to go
            // wrong.
            for (int i = 0; i < 20'000; ++i) {
                Value copy = record;
                Value inner = copy["text"];
                // Reads the text through the thread's own handle and ends the process at once if
                // its length is wrong.
                if (inner.string().size() != text.string().size()) std::abort();
            }
        });
    // The threads use record and text by reference, so they have to finish before those variables
    // go out of scope.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(record["text"], text);
}

}  // namespace
