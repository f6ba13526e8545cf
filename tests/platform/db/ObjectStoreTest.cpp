/*
 * Drives ObjectStore through its public calls against a store file in a temporary folder and
 * checks what can be read back. Most tests share a fixture that opens the store with one schema;
 * they change it inside write blocks or explicit begin/commit/cancel pairs, then read through
 * queries, object references and values. References and query results are often kept across
 * several writes, so the order of the steps within a test matters. The later tests turn to refused
 * calls, refused schemas, a file that gains properties, and a commit that runs out of room.
 */
#include "db/ObjectStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "FileGrowthLimit.h"
#include "TempDir.h"

using base::Value;
using db::ClassSchema;
using db::ObjectRef;
using db::ObjectStore;
using db::Predicate;
using db::PropertyType;

namespace {

// The shape of the exam-item selection store, plus a keyed class with every property kind.
std::vector<ClassSchema> testSchema() {
    // Everything is keyed by "name", so a second add with the same name updates the stored object.
    // The itemArray property names ExamItemInfo as the class its entries belong to, and that class
    // has to be declared in the same schema.
    return {
        {"ExamItemInfo", {{"itemId", PropertyType::String}}, ""},
        {"SelectedExamInfo",
         {{"mainCatalog", PropertyType::String, Value("")},
          {"categoryId", PropertyType::String},
          {"type", PropertyType::Int},
          {"selectRule", PropertyType::String},
          {"itemArray", PropertyType::ObjectList, {}, "ExamItemInfo"}},
         ""},
        {"Everything",
         {{"name", PropertyType::String},
          {"count", PropertyType::Int, Value(7)},
          {"flag", PropertyType::Bool},
          {"ratio", PropertyType::Double},
          {"when", PropertyType::Date},
          {"blob", PropertyType::Data},
          {"tags", PropertyType::StringList},
          {"numbers", PropertyType::IntList}},
         "name"},
    };
}

// Builds the dictionary form of one SelectedExamInfo record. Each id becomes a small dictionary of
// its own, so {"a", "b"} gives an itemArray of [{itemId: a}, {itemId: b}], and an empty list gives
// an empty array.
Value selection(const char* catalog, const char* category, int type, const char* rule,
                std::initializer_list<const char*> items) {
    Value list = Value::array();
    for (const char* id : items) list.append(Value::dictionary({{"itemId", id}}));
    return Value::dictionary({{"mainCatalog", catalog},
                              {"categoryId", category},
                              {"type", type},
                              {"selectRule", rule},
                              {"itemArray", list}});
}

// Reads through the store it is handed, not the fixture's, so the same helper can show what a
// second instance sees. Ids come back in list order, which lets callers check order and content in
// one comparison.
std::vector<std::string> itemIds(ObjectStore& store, const ObjectRef& ref) {
    std::vector<std::string> ids;
    // Held in a named variable so that it outlives the loop. With the call written straight into
    // the range expression, the temporary could be gone before the first step while items() still
    // refers to it.
    const Value list = store.valueForProperty(ref, "itemArray");
    for (const auto& item : list.items()) ids.push_back(item["itemId"].stringValue());
    return ids;
}

// GoogleTest builds a new fixture object for each test, so no test depends on records left by
// another.
class ObjectStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        store = ObjectStore::open(path, testSchema(), &error);
        // A fatal failure here makes GoogleTest skip the test body, so tests can use the store
        // without checking the pointer.
        ASSERT_TRUE(store) << error;
    }
    // Declaration order matters: path is computed from dir, so dir must come first. Members are
    // destroyed in reverse, so the fixture lets go of its store before the folder object goes
    // away.
    dbtest::TempDir dir;
    std::string path = dir.file("user/examCacheInfo.realm");
    std::shared_ptr<ObjectStore> store;
};

// Runs a table of predicates over six records. The expected lists follow the order of the adds
// below, so adding or moving a record means going through each row again.
TEST_F(ObjectStoreTest, QueriesWithEqualNotEqualAndAndKeepStoreOrder) {
    ASSERT_TRUE(store->write([&] {
        store->add("SelectedExamInfo", selection("1", "c1", 0, "grammar", {"a"}));
        store->add("SelectedExamInfo", selection("1", "c2", 0, "grammar", {"b"}));
        store->add("SelectedExamInfo", selection("1", "c1", 2, "topic", {"c"}));
        store->add("SelectedExamInfo", selection("2", "c3", 1, "topic", {"d"}));
        store->add("SelectedExamInfo", selection("1", "c1", 0, "tense", {"e"}));
        // No categoryId: unset, which equals nil and differs from every id.
        store->add("SelectedExamInfo", Value::dictionary({{"type", 0}, {"selectRule", "grammar"}}));
    }));
    // Turns each match into "category/rule" so that a failure shows which records came back. The
    // record without a categoryId reads as empty text there and shows up as "/grammar".
    auto rules = [&](const Predicate& p) {
        std::vector<std::string> out;
        const Value values = store->objects("SelectedExamInfo", p).values();
        for (const auto& v : values.items())
            out.push_back(v["categoryId"].stringValue() + "/" + v["selectRule"].stringValue());
        return out;
    };
    using V = std::vector<std::string>;
    // The label goes into SCOPED_TRACE, so a failing row can be told from the others although they
    // share the same checks.
    struct Case {
        const char* label;
        Predicate predicate;
        V expected;
    };
    // Worked example for "catalog and other course": catalog "1" leaves the three c1 records and
    // c2, and leaving out c1 keeps c2/grammar. The record without a category also differs from c1,
    // but its catalog is not "1". In "int as text" the text "2" has to match the number 2. The SQL
    // text in the last row must be compared as plain data: it matches nothing, and the queries
    // after the loop still find their records.
    const Case cases[] = {
        {"all", {}, V{"c1/grammar", "c2/grammar", "c1/topic", "c3/topic", "c1/tense", "/grammar"}},
        {"equal", Predicate::equal("categoryId", "c1"), V{"c1/grammar", "c1/topic", "c1/tense"}},
        {"and",
         Predicate::equal("categoryId", "c1") && Predicate::equal("selectRule", "grammar") &&
             Predicate::equal("type", 0),
         V{"c1/grammar"}},
        {"int as text", Predicate::equal("type", "2"), V{"c1/topic"}},
        {"catalog and other course",
         Predicate::equal("mainCatalog", "1") && Predicate::notEqual("categoryId", "c1"),
         V{"c2/grammar"}},
        {"not equal includes unset",
         Predicate::notEqual("categoryId", "c1") && Predicate::equal("type", 0),
         V{"c2/grammar", "/grammar"}},
        {"unset equals nil", Predicate::equal("categoryId", Value()), V{"/grammar"}},
        {"not nil", Predicate::notEqual("categoryId", Value::null()).andEqual("type", 1),
         V{"c3/topic"}},
        {"no match", Predicate::equal("categoryId", "'); DROP TABLE \"SelectedExamInfo\";--"), V{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(rules(c.predicate), c.expected);
        // The count is checked apart from the values, so the two ways of reading one query have to
        // agree.
        EXPECT_EQ(store->objects("SelectedExamInfo", c.predicate).count(), c.expected.size());
    }
    // Defaults: mainCatalog "" when not given; ints 0.
    auto last = store->objects("SelectedExamInfo", Predicate::equal("categoryId", Value()));
    EXPECT_EQ(store->valueForProperty(last.first(), "mainCatalog"), Value(""));
    // An unset property without a default is left out of the dictionary altogether, not stored
    // under its name as nil.
    EXPECT_FALSE(store->value(last.first()).has("categoryId"));

    auto filtered = store->objects("SelectedExamInfo", Predicate::equal("categoryId", "c1"))
                        .filter(Predicate::notEqual("selectRule", "topic"));
    // The filter narrows the c1 query further: c1/grammar, c1/topic and c1/tense become c1/grammar
    // and c1/tense. Index 1 is therefore the record holding "e", and index 2 is past the end,
    // which yields an invalid reference.
    EXPECT_EQ(itemIds(*store, filtered.at(1)), std::vector<std::string>{"e"});
    EXPECT_FALSE(filtered.at(2).isValid());
}

TEST_F(ObjectStoreTest, ListsAppendRemoveAndKeepOrder) {
    // Both references are set inside the first write and used in later ones, so they must stay
    // usable after the commit.
    ObjectRef rec;
    ObjectRef every;
    ASSERT_TRUE(store->write([&] {
        rec = store->add("SelectedExamInfo", selection("1", "c1", 0, "r", {"a", "b"}));
        every = store->add("Everything",
                           Value::dictionary({{"name", "n"}, {"tags", Value::array({"x", "y"})}}));
    }));
    ASSERT_TRUE(rec.isValid());
    // Indexes refer to the list as it stands at that moment, within the same write. Traced: a,b
    // grows to a,b,c,d; removing index 1 leaves a,c,d; adding e gives a,c,d,e; removing index 0
    // leaves c,d,e. Index 3 is then one past the end and is refused.
    ASSERT_TRUE(store->write([&] {
        EXPECT_TRUE(store->appendToList(rec, "itemArray", Value::dictionary({{"itemId", "c"}})));
        EXPECT_TRUE(store->appendToList(rec, "itemArray", Value::dictionary({{"itemId", "d"}})));
        EXPECT_TRUE(store->removeFromList(rec, "itemArray", 1));  // "b"
        EXPECT_TRUE(store->appendToList(rec, "itemArray", Value::dictionary({{"itemId", "e"}})));
        EXPECT_TRUE(store->removeFromList(rec, "itemArray", 0));   // "a"
        EXPECT_FALSE(store->removeFromList(rec, "itemArray", 3));  // out of range
        // A refused call does not spoil the write around it: the block still commits, and the
        // changes before and after the refusal are kept.
        EXPECT_FALSE(store->appendToList(rec, "itemArray", "not a dictionary"));
        EXPECT_FALSE(store->appendToList(rec, "type", 1));  // not a list

        EXPECT_TRUE(store->appendToList(every, "tags", "z"));
        EXPECT_TRUE(store->removeFromList(every, "tags", 0));
        EXPECT_TRUE(store->appendToList(every, "numbers", 5));
        // Text that holds a number is accepted by an integer list and reads back as the integer 6.
        EXPECT_TRUE(store->appendToList(every, "numbers", "6"));
    }));
    EXPECT_EQ(itemIds(*store, rec), (std::vector<std::string>{"c", "d", "e"}));
    EXPECT_EQ(store->listCount(rec, "itemArray"), 3u);
    EXPECT_EQ(store->valueForProperty(every, "tags"), Value::array({"y", "z"}));
    EXPECT_EQ(store->valueForProperty(every, "numbers"), Value::array({5, 6}));

    // Linking a stored object, and replacing a whole list.
    auto items = store->listObjects(rec, "itemArray");
    // Fatal on purpose: the next write uses items[0], which would be out of bounds on an empty
    // result.
    ASSERT_EQ(items.size(), 3u);
    ASSERT_TRUE(store->write([&] {
        // Links the existing "c" object once more instead of copying its values. The list may hold
        // one object twice, so the ids end as c,d,e,c.
        EXPECT_TRUE(store->appendObjectToList(rec, "itemArray", items[0]));
        // The key belongs to a stored object, but of class Everything; the list takes ExamItemInfo
        // objects, so the link is refused.
        EXPECT_FALSE(
            store->appendObjectToList(rec, "itemArray", ObjectRef{"Everything", every.key}));
        EXPECT_TRUE(store->setValue(every, "tags", Value::array({"only"})));
    }));
    EXPECT_EQ(itemIds(*store, rec), (std::vector<std::string>{"c", "d", "e", "c"}));
    EXPECT_EQ(store->valueForProperty(every, "tags"), Value::array({"only"}));
}

// The query c1 is made while the store is still empty and then reused throughout, so each count
// below shows the state after the latest commit.
TEST_F(ObjectStoreTest, DeletingUnlinksAndResultsStayLive) {
    auto c1 = store->objects("SelectedExamInfo", Predicate::equal("categoryId", "c1"));
    EXPECT_EQ(c1.count(), 0u);
    EXPECT_FALSE(c1.first().isValid());
    ObjectRef keep;
    ASSERT_TRUE(store->write([&] {
        keep = store->add("SelectedExamInfo", selection("1", "c1", 0, "r1", {"a", "b"}));
        store->add("SelectedExamInfo", selection("1", "c1", 1, "r2", {"c"}));
        store->add("SelectedExamInfo", selection("1", "c2", 1, "r2", {"d"}));
    }));
    EXPECT_EQ(c1.count(), 2u);  // the same results object sees the commit

    // Deleting a linked item takes it out of the list that holds it.
    auto itemB = store->listObjects(keep, "itemArray")[1];
    // itemB was taken from index 1 of the list, which is "b". Only the item is deleted; its owner
    // stays stored with "a" alone.
    ASSERT_TRUE(store->write([&] { EXPECT_TRUE(store->deleteObject(itemB)); }));
    EXPECT_EQ(itemIds(*store, keep), std::vector<std::string>{"a"});
    EXPECT_FALSE(store->isStored(itemB));

    // The filter adds to the query it is called on, so this deletes the record with category c1
    // and type 1. The c2 record also has type 1 but must survive; it is the one counted at the
    // end.
    ASSERT_TRUE(store->write(
        [&] { EXPECT_TRUE(store->deleteObjects(c1.filter(Predicate::equal("type", 1)))); }));
    EXPECT_EQ(c1.count(), 1u);
    EXPECT_EQ(c1.first(), keep);
    ASSERT_TRUE(store->write([&] { EXPECT_TRUE(store->deleteObject(keep)); }));
    EXPECT_EQ(c1.count(), 0u);
    EXPECT_TRUE(store->value(keep).isNil());
    EXPECT_EQ(store->objects("SelectedExamInfo").count(), 1u);
    // A deleted object cannot be changed.
    ASSERT_TRUE(store->beginWrite());
    // Done inside an open write, so that the refusal comes from the deleted object and not from a
    // missing transaction, which would fail these calls too.
    EXPECT_FALSE(store->appendToList(keep, "itemArray", Value::dictionary({{"itemId", "z"}})));
    EXPECT_FALSE(store->setValue(keep, "type", 3));
    store->cancelWrite();
}

// Every read sees what was committed before it, also through another store on the same file;
// uncommitted and cancelled changes stay invisible.
TEST_F(ObjectStoreTest, OtherInstancesSeeCommitsOnly) {
    auto other = ObjectStore::open(path, testSchema());
    ASSERT_TRUE(other);
    auto theirs = other->objects("SelectedExamInfo");

    // Begin and commit are called by hand here, because the second instance has to be read while
    // the write is still open.
    ASSERT_TRUE(store->beginWrite());
    ObjectRef rec = store->add("SelectedExamInfo", selection("1", "c1", 0, "r", {"a"}));
    EXPECT_EQ(store->objects("SelectedExamInfo").count(), 1u);  // own change, inside the write
    EXPECT_EQ(theirs.count(), 0u);
    ASSERT_TRUE(store->commitWrite());
    EXPECT_EQ(theirs.count(), 1u);
    EXPECT_EQ(itemIds(*other, theirs.first()), std::vector<std::string>{"a"});

    // The reference comes from the second store's own query, and the change is then read through
    // the first store with its older reference, so commits are seen in both directions.
    ASSERT_TRUE(other->write([&] {
        other->appendToList(theirs.first(), "itemArray", Value::dictionary({{"itemId", "b"}}));
    }));
    EXPECT_EQ(itemIds(*store, rec), (std::vector<std::string>{"a", "b"}));

    ASSERT_TRUE(store->beginWrite());
    store->deleteObject(rec);
    store->cancelWrite();
    EXPECT_EQ(theirs.count(), 1u);
    EXPECT_EQ(store->objects("SelectedExamInfo").count(), 1u);

    // A block that throws leaves nothing behind.
    EXPECT_THROW(store->write([&] {
        // The delete runs before the throw, so there is a real change to undo. The exception must
        // still reach the caller, with the transaction closed and the record back.
        store->deleteObject(rec);
        throw std::runtime_error("stop");
    }),
                 std::runtime_error);
    EXPECT_FALSE(store->isInWriteTransaction());
    EXPECT_EQ(theirs.count(), 1u);

    // A fresh open of the file after both are gone still has it.
    store.reset();
    other.reset();
    auto reopened = ObjectStore::open(path, testSchema());
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->objects("SelectedExamInfo").count(), 1u);
}

TEST_F(ObjectStoreTest, TypedPropertiesDefaultsAndPrimaryKeyUpdates) {
    // Quotes, SQL text and a non-ASCII character in a primary key: the value must come back
    // unchanged and must also find the same object when it is added again.
    const std::string odd = "'); DROP TABLE \"Everything\";-- 请";
    ObjectRef a;
    ASSERT_TRUE(store->write([&] {
        // The values are picked to show loss. 0.25 and the half second are exact in binary, so
        // plain equality works, and the blob starts with zero bytes, which would cut it short if
        // it were handled as a C string.
        a = store->add("Everything", Value::dictionary({{"name", odd},
                                                        {"flag", true},
                                                        {"ratio", 0.25},
                                                        {"when", Value::date(1'600'000'000.5)},
                                                        {"blob", Value::data({0, 0, 1})},
                                                        {"numbers", Value::array({3, 1, 2})}}));
        store->add("Everything", Value::dictionary({{"name", "b"}}));
    }));
    Value v = store->value(a);
    EXPECT_EQ(v["name"], Value(odd));
    EXPECT_EQ(v["count"], Value(7));  // declared default
    EXPECT_EQ(v["flag"], Value(true));
    EXPECT_EQ(v["ratio"], Value(0.25));
    EXPECT_EQ(v["when"], Value::date(1'600'000'000.5));
    EXPECT_EQ(v["blob"], Value::data({0, 0, 1}));
    EXPECT_EQ(v["numbers"], Value::array({3, 1, 2}));
    // Never given and without a default, a list reads as an empty array and, below, a Bool reads
    // as false.
    EXPECT_EQ(v["tags"], Value::array());
    EXPECT_EQ(store->valueForProperty(
                  store->objects("Everything", Predicate::equal("name", "b")).first(), "flag"),
              Value(false));

    // Adding the same key again updates the given properties of that object.
    ASSERT_TRUE(store->write([&] {
        ObjectRef again = store->add(
            "Everything",
            Value::dictionary({{"name", odd}, {"count", 9}, {"tags", Value::array({"t"})}}));
        // The returned reference equals the first one, so the add updated the object in place. Of
        // the two objects stored, count goes from 7 to 9 and tags from empty to "t", while ratio,
        // not given this time, stays 0.25.
        EXPECT_EQ(again, a);
    }));
    EXPECT_EQ(store->objects("Everything").count(), 2u);
    v = store->value(a);
    EXPECT_EQ(v["count"], Value(9));
    EXPECT_EQ(v["ratio"], Value(0.25));
    EXPECT_EQ(v["tags"], Value::array({"t"}));
    EXPECT_EQ(store->objects("Everything", Predicate::equal("flag", true)).first(), a);
}

TEST_F(ObjectStoreTest, MisuseFailsWithAnErrorAndChangesNothing) {
    struct Case {
        const char* label;
        std::function<bool()> call;
    };
    ObjectRef rec;
    ASSERT_TRUE(store->write(
        [&] { rec = store->add("SelectedExamInfo", selection("1", "c", 0, "r", {})); }));
    // No write is open here, so each call has to fail and leave an error text. The reference is a
    // valid one, which leaves the missing transaction as the reason.
    const Case outside[] = {
        {"add",
         [&] {
             return store->add("ExamItemInfo", Value::dictionary({{"itemId", "x"}})).isValid();
         }},
        {"set", [&] { return store->setValue(rec, "type", 1); }},
        {"delete", [&] { return store->deleteObject(rec); }},
        {"append", [&] { return store->appendToList(rec, "itemArray", Value::dictionary()); }},
        {"commit", [&] { return store->commitWrite(); }},
    };
    for (const auto& c : outside) {
        SCOPED_TRACE(c.label);
        EXPECT_FALSE(c.call());
        EXPECT_FALSE(store->lastError().empty());
    }
    ASSERT_TRUE(store->beginWrite());
    EXPECT_FALSE(store->beginWrite());  // already open
    // These run inside an open write, so the bad argument is what each call fails on. The last row
    // gives an otherwise valid object whose list of texts holds an array.
    const Case inside[] = {
        {"unknown class", [&] { return store->add("Nope", Value::dictionary()).isValid(); }},
        {"not a dictionary", [&] { return store->add("ExamItemInfo", Value("x")).isValid(); }},
        {"unknown property", [&] { return store->setValue(rec, "nope", 1); }},
        {"invalid ref", [&] { return store->deleteObject(ObjectRef{}); }},
        {"no primary key",
         [&] {
             return store->add("Everything", Value::dictionary({{"count", 1}})).isValid();
         }},
        {"list of arrays",
         [&] {
             return store
                 ->add("Everything",
                       Value::dictionary({{"name", "q"}, {"tags", Value::array({Value::array()})}}))
                 .isValid();
         }},
    };
    for (const auto& c : inside) {
        SCOPED_TRACE(c.label);
        EXPECT_FALSE(c.call());
        EXPECT_FALSE(store->lastError().empty());
    }
    // Cancelling ends the write opened above; the counts that follow show that none of the refused
    // adds left an object behind.
    store->cancelWrite();
    // Queries are lenient where changes are not: an unknown class, an unknown property or a
    // comparison on a list property gives an empty result.
    EXPECT_EQ(store->objects("Nope").count(), 0u);
    EXPECT_EQ(store->objects("SelectedExamInfo", Predicate::equal("nope", 1)).count(), 0u);
    EXPECT_EQ(store->objects("SelectedExamInfo", Predicate::equal("itemArray", 1)).count(), 0u);
    EXPECT_EQ(store->objects("SelectedExamInfo").count(), 1u);
    EXPECT_EQ(store->objects("Everything").count(), 0u);
    // Still the 0 it was added with, although the calls outside a write tried to set 1 and to
    // delete the record.
    EXPECT_EQ(store->valueForProperty(rec, "type"), Value(0));
}

// Does without the fixture, which would already have created a file with the full schema; here the
// file must start out with other classes.
TEST(ObjectStoreOpenTest, SchemaChecksAndAddedPropertiesOnAnOlderFile) {
    dbtest::TempDir dir;
    const std::string path = dir.file("store.realm");
    struct Case {
        const char* label;
        std::vector<ClassSchema> schema;
    };
    // Each schema breaks one rule: names with characters that are not allowed, the reserved
    // "_key", SQLite's own "sqlite_" prefix, a class declared twice, a link to an undeclared
    // class, and a list used as primary key. They share one path, so the good schema opened there
    // later also shows that a refusal leaves the path usable.
    const Case bad[] = {
        {"class name", {{"Bad Name", {}, ""}}},
        {"property name", {{"A", {{"x\"; DROP", PropertyType::Int}}, ""}}},
        {"reserved", {{"A", {{"_key", PropertyType::Int}}, ""}}},
        {"sqlite name", {{"sqlite_master2", {}, ""}}},
        {"twice", {{"A", {}, ""}, {"A", {}, ""}}},
        {"unknown link", {{"A", {{"l", PropertyType::ObjectList, {}, "B"}}, ""}}},
        {"list key", {{"A", {{"l", PropertyType::StringList}}, "l"}}},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.label);
        std::string error;
        EXPECT_EQ(ObjectStore::open(path, c.schema, &error), nullptr);
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    EXPECT_EQ(ObjectStore::open(dir.path(), testSchema(), &error), nullptr);  // a folder
    EXPECT_FALSE(error.empty());

    // A file made with fewer properties gains the new ones; stored objects get the default.
    {
        // The inner scope releases this store before the same file is opened with the larger
        // schema.
        auto old = ObjectStore::open(path, {{"A", {{"name", PropertyType::String}}, ""}});
        ASSERT_TRUE(old);
        ASSERT_TRUE(old->write([&] { old->add("A", Value::dictionary({{"name", "first"}})); }));
    }
    auto now = ObjectStore::open(path,
                                 {{"A",
                                   {{"name", PropertyType::String},
                                    {"level", PropertyType::Int, Value(3)},
                                    {"words", PropertyType::StringList}},
                                   ""}},
                                 &error);
    ASSERT_TRUE(now) << error;
    auto first = now->objects("A").first();
    // The object stored under the old schema keeps its name, takes level 3 from the declared
    // default and gets an empty list for words.
    EXPECT_EQ(now->value(first),
              Value::dictionary({{"name", "first"}, {"level", 3}, {"words", Value::array()}}));
}

// A COMMIT that cannot write (no room for the file to grow) may end the transaction in SQLite
// itself: the store does not roll back a transaction that is gone, so the commit's own error is
// the one reported and no "cannot rollback" is logged. Nothing of the write is kept.
TEST_F(ObjectStoreTest, ACommitThatCannotWriteReportsItsOwnError) {
    // Commits one small object before the limit is set; it is the one that must still be there at
    // the end.
    ASSERT_TRUE(store->write([&] {
        store->add("Everything", Value::dictionary({{"name", "a"}}));
    }));
    // Files may grow only a little past what they hold now (as on a disk that is nearly full).
    dbtest::FileGrowthLimit limit(dir.path(), 16 * 1024);
    // Without a working limit the commit below would succeed and the test would fail for a
    // misleading reason, so it stops here.
    ASSERT_TRUE(limit.active());
    testing::internal::CaptureStderr();
    ASSERT_TRUE(store->beginWrite());
    // 400000 characters cannot fit in the 16384 bytes of room. The add itself is expected to
    // succeed, so the failure has to come from the commit.
    const bool added =
        store->add("Everything", Value::dictionary({{"name", std::string(400000, 'x')}})).isValid();
    const bool committed = store->commitWrite();
    // Outcomes are copied into locals and checked only after the limit is lifted, since it covers
    // the whole process, including files that test output may go to. The error is read right after
    // the commit, before other store calls can replace it.
    const std::string error = store->lastError();
    const bool stillOpen = store->isInWriteTransaction();
    const std::string logged = testing::internal::GetCapturedStderr();
    limit.restore();

    EXPECT_TRUE(added);
    EXPECT_FALSE(committed);
    EXPECT_FALSE(stillOpen);
    EXPECT_NE(error.find("cannot commit"), std::string::npos) << error;
    // This text would mean that a rollback was tried after SQLite had already ended the
    // transaction, and that its error had taken the place of the commit's.
    EXPECT_EQ(error.find("no transaction is active"), std::string::npos) << error;
    EXPECT_EQ(logged.find("cannot rollback"), std::string::npos) << logged;
    // One object, not two: the large one is gone, and the store still answers queries after the
    // failed commit.
    EXPECT_EQ(store->objects("Everything").count(), 1u);
}

}  // namespace
