/*
 * Writes Value trees and graphs of Archivable objects to keyed-archive bytes or files, reads them
 * back, and compares the two. The small classes below store and fetch their fields by key through
 * a Coder and a Decoder, and the reader picks the class to make from the name stored in the
 * archive, so a name has to be registered before its archive is read. Input that cannot be
 * archived must give empty bytes, and input that cannot be read must give nil. Tests that build a
 * loop of references break it again by hand at the end, since the links are shared pointers or
 * shared containers.
 */
#include "base/KeyedArchive.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/FileManager.h"
#include "base/PropertyList.h"
#include "base/Sandbox.h"
#include "testing/TestWorld.h"

using base::Archivable;
using base::Bytes;
using base::Coder;
using base::Decoder;
using base::KeyedArchive;
using base::Value;

namespace {

// A node that can link to another of its kind, which is enough to build chains and rings of
// objects.
class Chapter : public Archivable {
  public:
    std::string title;
    std::int32_t pages = 0;
    std::shared_ptr<Chapter> next;  // may point back to an earlier chapter

    std::string className() const override { return "Chapter"; }
    void encode(Coder& coder) const override {
        coder.encodeString("title", title);
        coder.encodeInt32("pages", pages);
        // Without a next chapter the key is left out altogether, and the reader's answer for a
        // missing key, a null pointer, restores the same state.
        if (next) coder.encodeObject("next", next);
    }
    void decode(const Decoder& decoder) override {
        title = decoder.decodeString("title");
        pages = decoder.decodeInt32("pages");
        next = decoder.decodeObjectOf<Chapter>("next");
    }
};

// Has a field for most of the kinds a Coder can store, so one round trip exercises them together.
// encode and decode meet only through the key strings: a key changed on one side makes the field
// read back as empty and not as an error.
class Book : public Archivable {
  public:
    std::string name;
    std::int64_t id = 0;
    bool published = false;
    double price = 0;
    Bytes cover;
    double added = 0;
    Value categoryArray;
    Value score;  // a number object
    std::vector<std::shared_ptr<Chapter>> chapters;
    std::string dollarField;

    std::string className() const override { return "Book"; }
    void encode(Coder& coder) const override {
        coder.encodeString("name", name);
        coder.encodeInt64("id", id);
        coder.encodeBool("published", published);
        coder.encodeDouble("price", price);
        coder.encodeData("cover", cover);
        coder.encodeDate("added", added);
        coder.encodeValue("categoryArray", categoryArray);
        // The key is spelled with a capital S, unlike the field, and decode and the Probe class
        // further down rely on that spelling.
        coder.encodeValue("Score", score);
        coder.encodeObjects("chapters", chapters);
        coder.encodeString("$class", dollarField);  // must not clash with the layout's key
    }
    void decode(const Decoder& decoder) override {
        name = decoder.decodeString("name");
        id = decoder.decodeInt64("id");
        published = decoder.decodeBool("published");
        price = decoder.decodeDouble("price");
        cover = decoder.decodeData("cover");
        added = decoder.decodeDate("added");
        categoryArray = decoder.decodeValue("categoryArray");
        score = decoder.decodeValue("Score");
        chapters = decoder.decodeObjectsOf<Chapter>("chapters");
        dollarField = decoder.decodeString("$class");
    }
};

// Hands the same list over under two keys.
class TwoKeys : public Archivable {
  public:
    // Only list is written and only first and second are read. After a round trip, comparing the
    // identity of those two tells whether the reader made one list or two.
    Value list, first, second;

    std::string className() const override { return "TwoKeys"; }
    void encode(Coder& coder) const override {
        coder.encodeValue("first", list);
        coder.encodeValue("second", list);
    }
    void decode(const Decoder& decoder) override {
        first = decoder.decodeValue("first");
        second = decoder.decodeValue("second");
    }
};

// Can be written like any other Archivable, because writing only asks the object for its name and
// fields. Reading is where the missing registration must stop it.
class Unregistered : public Archivable {
  public:
    std::string className() const override { return "NeverRegistered"; }
    void encode(Coder& coder) const override { coder.encodeInt32("x", 1); }
    // ADD_FAILURE marks the test as failed without ending it, so even one instance made deep
    // inside a read is reported.
    void decode(const Decoder&) override { ADD_FAILURE() << "an unregistered class was made"; }
};

class KeyedArchiveTest : public TestWorld {
  protected:
    // Registers the names again before each test. That matters because one test puts another class
    // under "Book", and a later registration replaces the earlier one.
    void SetUp() override {
        TestWorld::SetUp();
        base::registerArchivableClass<Book>("Book");
        base::registerArchivableClass<Chapter>("Chapter");
        root_ = base::Sandbox::root();
    }
    std::string root_;

    // Builds a fresh book whose values are picked to show loss: text beyond ASCII, integers beyond
    // 32 bits, bytes ending in zero, and fractions such as 12.5 that a double holds exactly and
    // that can be compared with plain equality.
    static std::shared_ptr<Book> sampleBook() {
        auto book = std::make_shared<Book>();
        book->name = "English 中文 😀";
        // 2^40 is 1,099,511,627,776, so its low 32 bits are all zero. The test that reads this
        // field as 32 bits counts on that.
        book->id = std::int64_t(1) << 40;
        book->published = true;
        book->price = 12.5;
        // The zero at the end would be lost if the data were handled as a C string.
        book->cover = {0x89, 'P', 'N', 'G', 0};
        book->added = 1500000000.5;
        book->categoryArray =
            Value::array({Value::dictionary({{"id", 3}, {"name", "Reading"}}), Value::null(), 2.5});
        // 5,000,000,007 is past the 32-bit range, so it must be stored as a 64-bit number to
        // survive.
        book->score = Value(5'000'000'007LL);
        for (int i = 1; i <= 2; ++i) {
            auto c = std::make_shared<Chapter>();
            c->title = "Unit " + std::to_string(i);
            c->pages = i * 10;
            book->chapters.push_back(c);
        }
        book->dollarField = "dollar";
        return book;
    }
};

TEST_F(KeyedArchiveTest, ValueTreeRoundTrip) {
    // Covers the edges of each kind: a negative and a very large integer, 0.1, which has no exact
    // binary form and must keep its whole double, a date before the zero point with a quarter
    // second, and empty containers inside a list.
    Value tree = Value::dictionary({
        {"int", -42},
        {"big", std::int64_t(1) << 62},
        {"double", 0.1},
        {"bool", false},
        {"text", "中文 😀"},
        {"empty", ""},
        {"null", Value::null()},
        {"data", Value::data({0, 255})},
        {"date", Value::date(-86400.25)},
        {"list", Value::array({Value::array(), Value::dictionary(), "x"})},
    });
    std::string error;
    Bytes bytes = KeyedArchive::archivedDataWithRootObject(tree, &error);
    ASSERT_FALSE(bytes.empty()) << error;
    Value back = KeyedArchive::unarchiveObjectWithData(bytes, &error);
    EXPECT_EQ(back, tree) << back.debugDescription();
    EXPECT_EQ(back.keys(), tree.keys());
    EXPECT_TRUE(back["null"].isNull());
    // Kinds are checked besides equality: false must come back as a bool and not as the number 0.
    EXPECT_TRUE(back["bool"].isBool());
    EXPECT_TRUE(back["int"].isInt());

    // The root need not be a container; a bare string, number or null goes through the same calls.
    for (const Value& scalar : {Value("just text"), Value(7), Value::null()})
        EXPECT_EQ(
            KeyedArchive::unarchiveObjectWithData(KeyedArchive::archivedDataWithRootObject(scalar)),
            scalar);
}

TEST_F(KeyedArchiveTest, LargeTreesRoundTripThroughFiles) {
    // Past 255 and 65,535 objects references and offsets take two and four bytes, and
    // containers past 14 items carry their count after the marker. Past a megabyte an archive
    // counts as large for the heap. Most strings are met once, "Page" and "Seite ä" thousands
    // of times.
    Value pages = Value::array();
    // Each of the 12,000 dictionaries brings an id string and a number of its own, which makes
    // about 36,000 distinct values before the key and item lists of the dictionaries are counted.
    for (int i = 0; i < 12'000; ++i) {
        pages.append(Value::dictionary({{"id", "page" + std::to_string(i)},
                                        {"n", i * 1'000},
                                        {"title", i % 2 ? Value("Seite ä") : Value("Page")}}));
    }
    Value course = Value::dictionary({{"pages", pages}, {"kinds", Value::array({0, 1, 9})}});
    // With "pages", "kinds" and "notes" these twenty keys make 23 entries, so the root dictionary
    // itself is past the 14-item mark.
    for (int i = 0; i < 20; ++i) course.set("key" + std::to_string(i), Value::array({i, "x"}));
    // 2^20 is 1,048,576 characters, so this string alone carries the file past the megabyte that
    // is checked below.
    course.set("notes", std::string(std::size_t(1) << 20, 'n'));
    const std::string path = root_ + "/Documents/courses/big.course";
    std::string error;
    ASSERT_TRUE(KeyedArchive::archiveRootObject_toFile(course, path, &error)) << error;
    EXPECT_EQ(KeyedArchive::unarchiveObjectWithFile(path, &error), course) << error;
    auto onDisk = base::FileManager::readFile(path);
    ASSERT_TRUE(onDisk);
    EXPECT_GT(onDisk->size(), std::size_t(1) << 20);
    // Archiving the same tree twice gives the same bytes, and the file holds exactly those bytes
    // with nothing added around them.
    EXPECT_EQ(*onDisk, KeyedArchive::archivedDataWithRootObject(course));
}

// Reads the bytes as an ordinary property list, without the unarchiver, and follows the references
// by hand: $top names the root's place in $objects, and the root's $class names the place of its
// class record.
TEST_F(KeyedArchiveTest, BytesAreAStandardKeyedArchive) {
    Value tree = Value::dictionary({{"k", Value::array({"v", 1})}});
    auto plist = base::PropertyList::read(KeyedArchive::archivedDataWithRootObject(tree));
    ASSERT_TRUE(plist.ok()) << plist.error;
    EXPECT_EQ(plist.format, base::PropertyListFormat::Binary);
    const Value& archive = plist.value;
    EXPECT_EQ(archive["$archiver"].string(), "NSKeyedArchiver");
    EXPECT_EQ(archive["$version"].intValue(), 100000);
    const Value& objects = archive["$objects"];
    // Place 0 is taken by the "$null" marker, so a reference to 0 means no object and real ones
    // start at 1.
    EXPECT_EQ(objects[0].string(), "$null");
    // A reference is an index into $objects. Read through PropertyList it can be taken as an
    // integer, which is why intValue works here.
    Value root = objects[std::size_t(archive["$top"]["root"].intValue())];
    ASSERT_TRUE(root.isDictionary());
    Value cls = objects[std::size_t(root["$class"].intValue())];
    EXPECT_EQ(cls["$classname"].string(), "NSMutableDictionary");
    // The class record lists the class and then its ancestors, nearest first.
    EXPECT_EQ(cls["$classes"], Value::array({"NSMutableDictionary", "NSDictionary", "NSObject"}));
    EXPECT_EQ(root["NS.keys"].count(), 1u);
    // Keys are references too: the entry in NS.keys is the place of the string "k" and not the
    // string itself.
    EXPECT_EQ(objects[std::size_t(root["NS.keys"][0].intValue())].string(), "k");
}

TEST_F(KeyedArchiveTest, RegisteredClassesRoundTripWithNestedObjects) {
    auto book = sampleBook();
    std::string path = root_ + "/Documents/books/book.archive";
    std::string error;
    ASSERT_TRUE(KeyedArchive::archiveRootObject_toFile(book, path, &error)) << error;

    // The typed call gives a null pointer when no Book can be made, so the ASSERT has to come
    // before the fields are used.
    auto back = KeyedArchive::unarchiveObjectOfFile<Book>(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, book->name);
    EXPECT_EQ(back->id, book->id);
    EXPECT_TRUE(back->published);
    EXPECT_EQ(back->price, 12.5);
    EXPECT_EQ(back->cover, book->cover);
    EXPECT_EQ(back->added, 1500000000.5);
    EXPECT_EQ(back->categoryArray, book->categoryArray);
    EXPECT_EQ(back->score.longLongValue(), 5'000'000'007LL);
    EXPECT_EQ(back->dollarField, "dollar");
    // An ASSERT and not an EXPECT, because the next lines index chapters[1].
    ASSERT_EQ(back->chapters.size(), 2u);
    EXPECT_EQ(back->chapters[1]->title, "Unit 2");
    EXPECT_EQ(back->chapters[1]->pages, 20);
}

TEST_F(KeyedArchiveTest, FieldsReadWithOtherWidthsAndKinds) {
    // A number object read as 32 bits keeps the low 32 bits, as an int value of it would; a
    // plain 64-bit field reads the same way; missing keys read as empty.
    auto book = sampleBook();
    // The bytes are made while "Book" still means Book; Probe takes over the name only afterwards
    // and reads what Book wrote.
    Bytes bytes = KeyedArchive::archivedDataWithRootObject(book);

    // Stands in for Book on the reading side and asks for its fields with the wrong width, the
    // wrong kind or a key that was never written.
    class Probe : public Archivable {
      public:
        std::string className() const override { return "Book"; }
        void encode(Coder&) const override {}
        void decode(const Decoder& d) override {
            score32 = d.decodeInt32("Score");
            id32 = d.decodeInt32("id");
            nameAsInt = d.decodeInt64("name");
            missing = d.decodeString("missing");
            hasMissing = d.containsValueForKey("missing");
            hasName = d.containsValueForKey("name");
            missingObjectIsNull = d.decodeObject("missing") == nullptr;
        }
        // Each starting value differs from the result expected below, so a field that decode left
        // untouched would fail its check.
        std::int32_t score32 = -1, id32 = -1;
        std::int64_t nameAsInt = -1;
        std::string missing = "x";
        bool hasMissing = true, hasName = false;
        bool missingObjectIsNull = false;
    };
    base::registerArchivableClass<Probe>("Book");
    auto probe = KeyedArchive::unarchiveObjectOf<Probe>(bytes);
    ASSERT_TRUE(probe);
    // 5,000,000,007 less 2^32 (4,294,967,296) is 705,032,711, which fits in a positive 32-bit int.
    // The check compares with Value's own narrowing so that both follow one rule.
    EXPECT_EQ(probe->score32, Value(5'000'000'007LL).intValue());
    EXPECT_EQ(probe->id32, 0);  // 2^40 has no low bits
    // A string read as an integer gives 0; the key's presence is not enough to make it a number.
    EXPECT_EQ(probe->nameAsInt, 0);
    EXPECT_EQ(probe->missing, "");
    EXPECT_FALSE(probe->hasMissing);
    EXPECT_TRUE(probe->hasName);
    EXPECT_TRUE(probe->missingObjectIsNull);
}

TEST_F(KeyedArchiveTest, SharedObjectsAndCyclesComeBackShared) {
    auto first = std::make_shared<Chapter>();
    auto second = std::make_shared<Chapter>();
    first->title = "one";
    second->title = "two";
    first->next = second;
    second->next = first;  // a cycle
    Value shared = Value::array({"x"});
    // Both chapters are reachable in two ways, from the tree and from each other's next, so each
    // is met again while the archive is being written.
    Value tree = Value::dictionary({{"a", Value(std::shared_ptr<base::Object>(first))},
                                    {"b", Value(std::shared_ptr<base::Object>(second))},
                                    {"s1", shared},
                                    {"s2", shared}});
    Value back =
        KeyedArchive::unarchiveObjectWithData(KeyedArchive::archivedDataWithRootObject(tree));
    auto a = back["a"].objectAs<Chapter>();
    auto b = back["b"].objectAs<Chapter>();
    ASSERT_TRUE(a && b);
    // Comparing shared pointers compares identity: a's next must be the very object stored under
    // "b", not a second chapter with the same title.
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(b->next, a);
    EXPECT_TRUE(back["s1"].isIdenticalTo(back["s2"]));
    first->next.reset();  // break the cycles so the test does not leak
    // The chapters that were read form a ring of their own, apart from the originals. Cutting one
    // link of a ring is enough for both of its members to be freed.
    a->next.reset();
}

// A list met twice is stored once however few hold it: one that only the tree holds (in two
// places), or one that only an object holds and hands over twice.
TEST_F(KeyedArchiveTest, ContainersMetTwiceComeBackSharedWithNoOtherHolder) {
    Value tree = Value::dictionary({{"s1", Value::array({"x"})}});
    // This stores a second handle to the same list, not a copy, and no variable outside the tree
    // holds it.
    tree.set("s2", tree["s1"]);
    Value back =
        KeyedArchive::unarchiveObjectWithData(KeyedArchive::archivedDataWithRootObject(tree));
    EXPECT_TRUE(back["s1"].isIdenticalTo(back["s2"]));

    base::registerArchivableClass<TwoKeys>("TwoKeys");
    auto object = std::make_shared<TwoKeys>();
    object->list = Value::array({"y"});
    auto backObject = KeyedArchive::unarchiveObjectOf<TwoKeys>(
        KeyedArchive::archivedDataWithRootObject(std::shared_ptr<Archivable>(object)));
    ASSERT_TRUE(backObject);
    EXPECT_EQ(backObject->first, Value::array({"y"}));
    // Equal contents would also pass with two separate lists, so identity is what proves that one
    // was stored.
    EXPECT_TRUE(backObject->first.isIdenticalTo(backObject->second));
}

// A list or dictionary that holds itself could never be let go of once read (containers are
// shared by reference): the reader takes such an archive for damage, however the loop runs, and
// the writer refuses to write one (it used to write archives that could not be read back).
TEST_F(KeyedArchiveTest, ContainersThatHoldThemselvesAreNeitherWrittenNorRead) {
    Value selfList = Value::array({"x"});
    selfList.append(selfList);
    // A Value copy refers to the same container. inner therefore holds the live outer, and setting
    // "inner" on outer afterwards closes the loop.
    Value outer = Value::dictionary({{"name", "outer"}});
    Value inner = Value::array({outer});
    outer.set("inner", inner);
    auto book = std::make_shared<Book>();
    Value throughObject = Value::array({Value(std::shared_ptr<base::Object>(book))});
    // Closes a loop of mixed kinds: the list holds the book, and the book's categoryArray is that
    // same list.
    book->categoryArray = throughObject;
    // Entered at the list, the loop through the book holds the list; entered at the book, the
    // book is made before its fields and the same loop is an object's cycle, which reads back.

    const struct {
        const char* what;
        Value root;
    } cases[] = {
        {"a list holding itself", selfList},
        {"a dictionary holding itself through a list", Value::array({1, outer})},
        {"a list holding itself through an object's field", throughObject},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_TRUE(KeyedArchive::archivedDataWithRootObject(c.root, &error).empty());
        EXPECT_NE(error.find("holds itself"), std::string::npos) << error;
        // The file form must refuse as well, here called without an error argument.
        EXPECT_FALSE(KeyedArchive::archiveRootObject_toFile(c.root, root_ + "/Documents/loop"));
    }
    // The same list and book as in the last case, entered at the other end. This time the write
    // must succeed.
    const Bytes cycle =
        KeyedArchive::archivedDataWithRootObject(Value(std::shared_ptr<base::Object>(book)));
    ASSERT_FALSE(cycle.empty());
    auto back = KeyedArchive::unarchiveObjectOf<Book>(cycle);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->categoryArray.items().size(), 1u);
    // The single item must be the very book that was read, so the loop came back as a loop and not
    // as a copy one level deep.
    EXPECT_EQ(back->categoryArray.items()[0].objectAs<Book>(), back);
    // The book that was read now holds itself through its list; emptying the list lets both be
    // freed.
    back->categoryArray.removeAll();

    // An archive made elsewhere whose list lists itself: the list ["x"] with its item's
    // reference (UID 2: root 1, item 2, class 3) turned into the list's own (UID 1).
    Bytes loop = KeyedArchive::archivedDataWithRootObject(Value::array({"x"}));
    std::size_t patched = 0;
    // In a binary property list the byte 0x80 marks a one-byte UID and the next byte is its value,
    // so 80 02 becomes 80 01. The bound i + 1 keeps the look-ahead inside the buffer.
    for (std::size_t i = 0; i + 1 < loop.size(); ++i)
        if (loop[i] == 0x80 && loop[i + 1] == 2) loop[i + 1] = 1, ++patched;
    // Exactly one match shows that only the item's reference was changed and that no other pair of
    // bytes happened to look the same.
    ASSERT_EQ(patched, 1u);
    std::string error;
    EXPECT_TRUE(KeyedArchive::unarchiveObjectWithData(loop, &error).isNil());
    EXPECT_NE(error.find("holds itself"), std::string::npos) << error;

    // A list shared by two places of a tree is no loop, nor is one met again after its items.
    Value shared = Value::array({"s"});
    EXPECT_TRUE(KeyedArchive::unarchiveObjectWithData(
                    KeyedArchive::archivedDataWithRootObject(Value::array({shared, shared})))
                    .isArray());
    // Here the shared list is finished once as the first item and then met again one level deeper.
    // Only a container that is still open when it is met again counts as a loop.
    EXPECT_TRUE(
        KeyedArchive::unarchiveObjectWithData(KeyedArchive::archivedDataWithRootObject(
                                                  Value::array({shared, Value::array({shared})})))
            .isArray());
    selfList.removeAll();  // the loops made above
    // Emptying inner is enough for the pair, since outer is then no longer held by what it holds.
    inner.removeAll();
    throughObject.removeAll();
}

TEST_F(KeyedArchiveTest, ObjectsThatCannotBeArchivedFailTheWrite) {
    // An app object that is not Archivable; a string holding NUL, which libplist would cut.
    const std::string withNul("a\0b", 3);
    // The NUL is tried both as a list item and as a dictionary key, since either one has to stop
    // the write.
    for (const Value& tree : {Value::array({Value(std::make_shared<base::Object>())}),
                              Value::array({Value(withNul)}), Value::dictionary({{withNul, 1}})}) {
        std::string error;
        EXPECT_TRUE(KeyedArchive::archivedDataWithRootObject(tree, &error).empty());
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(KeyedArchive::archiveRootObject_toFile(tree, root_ + "/Documents/x", &error));
        // A refused write must not leave an empty or partial file behind.
        EXPECT_FALSE(base::FileManager::exists(root_ + "/Documents/x"));
    }
}

TEST_F(KeyedArchiveTest, MalformedUtf8IsArchivedAsReplacementCharacters) {
    // libplist's binary writer made a damaged archive of such strings (found by fuzzing).
    const std::string bad = "\xEF\xBF\xBD";
    // The byte FF never occurs in UTF-8, and C0 AF is an overlong form of a slash, which is
    // malformed too. The expected result has one replacement character for the C0 AF pair, not one
    // for each byte, and leaves valid text beside it alone.
    Value tree = Value::dictionary({{"k\xFF", Value::array({"\xC0\xAF", "ok 中"})}});
    Value back =
        KeyedArchive::unarchiveObjectWithData(KeyedArchive::archivedDataWithRootObject(tree));
    EXPECT_EQ(back, Value::dictionary({{"k" + bad, Value::array({bad, "ok 中"})}}))
        << back.debugDescription();
}

TEST_F(KeyedArchiveTest, UnregisteredClassesAreNeverMade) {
    auto stranger = std::make_shared<Unregistered>();
    // Writing succeeds although the name was never registered, which gives the reader a
    // well-formed archive to refuse.
    Bytes asRoot = KeyedArchive::archivedDataWithRootObject(stranger);
    ASSERT_FALSE(asRoot.empty());
    std::string error;
    EXPECT_TRUE(KeyedArchive::unarchiveObjectWithData(asRoot, &error).isNil());
    // The error names the class, so a forgotten registration can be found from the message.
    EXPECT_NE(error.find("NeverRegistered"), std::string::npos) << error;

    // Deep inside a tree, or inside a registered object, it spoils the whole archive.
    Value tree = Value::dictionary(
        {{"list", Value::array({1, Value(std::shared_ptr<base::Object>(stranger))})}});
    EXPECT_TRUE(
        KeyedArchive::unarchiveObjectWithData(KeyedArchive::archivedDataWithRootObject(tree))
            .isNil());
    auto chapter = std::make_shared<Chapter>();
    // Writes under the registered name "Chapter" but puts an unregistered object under "next". The
    // outer object alone would be accepted, so the null result comes from the nested one.
    class Sneaky : public Chapter {
      public:
        std::string className() const override { return "Chapter"; }
        void encode(Coder& coder) const override {
            coder.encodeObject("next", std::make_shared<Unregistered>());
        }
    };
    EXPECT_EQ(KeyedArchive::unarchiveObjectOf<Chapter>(
                  KeyedArchive::archivedDataWithRootObject(std::make_shared<Sneaky>())),
              nullptr);

    // Registering a name without a factory must leave it unregistered, or the reader would have
    // nothing to make the object with.
    base::registerArchivableClass("NeverRegistered", nullptr);
    EXPECT_FALSE(base::isArchivableClassRegistered("NeverRegistered"));
    EXPECT_TRUE(base::isArchivableClassRegistered("Book"));
}

TEST_F(KeyedArchiveTest, MissingEmptyOrDamagedFilesReadAsNothing) {
    Bytes good = KeyedArchive::archivedDataWithRootObject(sampleBook());
    // A binary property list keeps its trailer, which locates everything else, at the very end, so
    // half a file has lost it.
    Bytes truncated(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2));
    Bytes garbage(good.size(), 0xAB);
    // A valid property list that has none of the archive's own keys.
    Bytes notAnArchive =
        base::PropertyList::write(Value::dictionary({{"a", 1}}), base::PropertyListFormat::Binary);
    // Builds the outer shape of an archive around any $objects and $top, so that a case can get
    // one part wrong while the file still parses.
    auto archiveWith = [](Value objects, Value top) {
        return base::PropertyList::write(
            Value::dictionary(
                {{"$archiver", "NSKeyedArchiver"}, {"$objects", objects}, {"$top", top}}),
            base::PropertyListFormat::Binary);
    };
    // Values cannot hold UIDs, so these carry integers where references belong.
    Bytes intInsteadOfUid =
        archiveWith(Value::array({"$null", "x"}), Value::dictionary({{"root", 1}}));
    Bytes objectsNotArray = archiveWith(Value("x"), Value::dictionary({{"root", 1}}));

    // Flip bytes one at a time across the whole archive: none may crash, all give nil or a value.
    for (std::size_t i = 0; i < good.size(); ++i) {
        // A fresh copy each round means that only one byte is wrong at a time. XOR with FF inverts
        // all eight of its bits, so the byte is sure to change.
        Bytes damaged = good;
        damaged[i] ^= 0xFF;
        (void)KeyedArchive::unarchiveObjectWithData(damaged);
    }

    const std::vector<Bytes> cases = {Bytes(),      truncated,       garbage,
                                      notAnArchive, intInsteadOfUid, objectsNotArray};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        std::string error;
        EXPECT_TRUE(KeyedArchive::unarchiveObjectWithData(cases[i], &error).isNil());
        EXPECT_FALSE(error.empty());
    }

    EXPECT_TRUE(KeyedArchive::unarchiveObjectWithFile(root_ + "/missing").isNil());
    std::string empty = root_ + "/Documents/empty.archive";
    // Opening and closing the stream leaves a file of zero bytes.
    std::ofstream(empty).close();
    EXPECT_TRUE(KeyedArchive::unarchiveObjectWithFile(empty).isNil());
    // A folder where the file should be is an error, not bytes.
    std::string folderError;
    EXPECT_TRUE(KeyedArchive::unarchiveObjectWithFile(root_ + "/Documents", &folderError).isNil());
    // The message must say that the path is a folder, so this failure can be told from damaged
    // contents.
    EXPECT_NE(folderError.find("folder"), std::string::npos) << folderError;
}

TEST_F(KeyedArchiveTest, RewritingAFileReplacesItWhole) {
    std::string path = root_ + "/Documents/cache.archive";
    ASSERT_TRUE(
        KeyedArchive::archiveRootObject_toFile(Value::array({"old", "longer content here"}), path));
    // The second content is shorter than the first, so writing over the old bytes in place would
    // leave a tail of them behind.
    ASSERT_TRUE(KeyedArchive::archiveRootObject_toFile(Value::array({"new"}), path));
    EXPECT_EQ(KeyedArchive::unarchiveObjectWithFile(path), Value::array({"new"}));
    auto names = base::FileManager::contentsOfDirectory(root_ + "/Documents");
    ASSERT_TRUE(names);
    EXPECT_EQ(*names, std::vector<std::string>{"cache.archive"}) << "no temporary files left";
}

}  // namespace
