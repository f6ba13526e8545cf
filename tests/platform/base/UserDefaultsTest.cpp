/*
 * Checks a key-value preferences store against the property-list file behind it. Several tests
 * write through one object, save with synchronize() or by destroying the object, then build a
 * second one on the same path, so that what they compare has been through the file. The fixture
 * places that file inside the test sandbox. Two tests go further: one covers the process-wide
 * instance, whose state has to be reset around it, and one shares a single object between threads.
 */
#include "base/UserDefaults.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "base/FileManager.h"
#include "base/Log.h"
#include "base/PropertyList.h"
#include "base/Sandbox.h"
#include "testing/TestWorld.h"

using base::UserDefaults;
using base::Value;

namespace {

class UserDefaultsTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        root_ = base::Sandbox::root();
        path_ = root_ + "/Library/Preferences/test.plist";
    }
    std::string root_;
    std::string path_;
};

TEST_F(UserDefaultsTest, TypedValuesPersistAcrossInstances) {
    {
        UserDefaults defaults(path_);
        // 1 << 40 is 1099511627776, too wide for 32 bits, so a value narrowed on the way to the
        // file or back would fail the comparison below.
        defaults.setInteger_forKey(std::int64_t(1) << 40, "UserIdKey");
        defaults.setBool_forKey(true, "HasShownDialogTemplate");
        defaults.setDouble_forKey(0.25, "volume");
        defaults.setString_forKey("老师", "t-name");
        defaults.setObject_forKey(Value::dictionary({{"a", Value::array({1, "x"})}}), "settings");
        defaults.setObject_forKey(Value::data({1, 2, 3}), "blob");
        EXPECT_TRUE(defaults.synchronize());
    }
    UserDefaults reread(path_);
    EXPECT_EQ(reread.integerForKey("UserIdKey"), std::int64_t(1) << 40);
    EXPECT_TRUE(reread.boolForKey("HasShownDialogTemplate"));
    // Exact equality works here because 0.25 is a power of two and has an exact binary form.
    EXPECT_EQ(reread.doubleForKey("volume"), 0.25);
    EXPECT_EQ(reread.stringForKey("t-name"), "老师");
    EXPECT_EQ(reread.dictionaryForKey("settings"),
              Value::dictionary({{"a", Value::array({1, "x"})}}));
    EXPECT_EQ(reread.dataForKey("blob"), (base::Bytes{1, 2, 3}));
    // The vectors compare in order, so the file has to keep the keys in the order they were first
    // set.
    EXPECT_EQ(reread.keys(), (std::vector<std::string>{"UserIdKey", "HasShownDialogTemplate",
                                                       "volume", "t-name", "settings", "blob"}));
    EXPECT_EQ(reread.dictionaryRepresentation().count(), 6u);
}

// Reads convert between text and numbers, but not between containers and scalars: the text "12"
// reads as 12 and the number 7 as "7", while a list read as a string gives "" and as a dictionary
// gives nil.
TEST_F(UserDefaultsTest, AbsentAndMismatchedKinds) {
    UserDefaults defaults(path_);
    defaults.setObject_forKey(Value("12"), "numericText");
    defaults.setObject_forKey(Value(7), "number");
    defaults.setObject_forKey(Value::array({1}), "list");

    EXPECT_EQ(defaults.integerForKey("AppType"), 0);
    EXPECT_FALSE(defaults.boolForKey("AppType"));
    EXPECT_FALSE(defaults.has("AppType"));
    EXPECT_TRUE(defaults.objectForKey("AppType").isNil());
    EXPECT_EQ(defaults.stringForKey("AppType"), "");

    EXPECT_EQ(defaults.integerForKey("numericText"), 12);
    EXPECT_EQ(defaults.stringForKey("number"), "7");
    EXPECT_TRUE(defaults.dictionaryForKey("list").isNil());
    EXPECT_TRUE(defaults.arrayForKey("number").isNil());
    EXPECT_EQ(defaults.stringForKey("list"), "");
    EXPECT_TRUE(defaults.dataForKey("number").empty());
}

TEST_F(UserDefaultsTest, RemovalAndRefusedValues) {
    UserDefaults defaults(path_);
    defaults.setInteger_forKey(1, "a");
    defaults.setInteger_forKey(2, "b");
    defaults.setObject_forKey(Value(), "a");  // nil removes
    defaults.removeObjectForKey("b");
    EXPECT_FALSE(defaults.has("a"));
    EXPECT_FALSE(defaults.has("b"));

    // A good value goes in first, so the refused writes below can be seen to leave it in place.
    defaults.setInteger_forKey(3, "c");
    EXPECT_FALSE(defaults.setObject_forKey(Value::null(), "c"));
    // The null sits inside an array, so checking only the outermost value would let it through.
    EXPECT_FALSE(defaults.setObject_forKey(Value::array({Value::null()}), "c"));
    EXPECT_TRUE(
        base::Log::containsForTesting(base::LogLevel::Warning, "refusing a value for \"c\""));
    EXPECT_EQ(defaults.integerForKey("c"), 3);
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(UserDefaults(path_).keys(), std::vector<std::string>{"c"});
}

TEST_F(UserDefaultsTest, StoredContainersAreCopies) {
    UserDefaults defaults(path_);
    // A container Value is a handle to shared storage, so a store that kept the handle would see
    // both later set() calls.
    Value settings = Value::dictionary({{"n", 1}});
    defaults.setObject_forKey(settings, "settings");
    settings.set("n", 2);  // the caller's later change is not stored
    EXPECT_EQ(defaults.dictionaryForKey("settings")["n"].intValue(), 1);
    Value read = defaults.dictionaryForKey("settings");
    read.set("n", 3);  // nor is a change to what was read
    EXPECT_EQ(defaults.dictionaryForKey("settings")["n"].intValue(), 1);
}

// No synchronize() here: the temporary object is destroyed at the end of its statement, and that
// has to write the change.
TEST_F(UserDefaultsTest, PendingChangesAreWrittenWhenTheObjectGoesAway) {
    { UserDefaults(path_).setString_forKey("kept", "k"); }
    EXPECT_EQ(UserDefaults(path_).stringForKey("k"), "kept");
}

TEST_F(UserDefaultsTest, DamagedFileReadsAsEmptyAndIsReplaced) {
    // The temporary stream closes at the semicolon, so the bytes are in the file before the store
    // opens it. They begin like a binary property list, but no valid one follows.
    std::ofstream(path_) << "bplist00 damaged";
    UserDefaults defaults(path_);
    EXPECT_TRUE(defaults.keys().empty());
    EXPECT_TRUE(base::Log::containsForTesting(base::LogLevel::Warning,
                                              "UserDefaults: ignoring unreadable " + path_));
    defaults.setInteger_forKey(5, "n");
    ASSERT_TRUE(defaults.synchronize());
    // Reads the file without UserDefaults, to prove that a whole new property list replaced the
    // damaged bytes.
    auto file = base::PropertyList::readFile(path_);
    ASSERT_TRUE(file.ok()) << file.error;
    EXPECT_EQ(file.value, Value::dictionary({{"n", 5}}));
}

TEST_F(UserDefaultsTest, ReadsAnXmlFileWrittenElsewhere) {
    ASSERT_TRUE(base::PropertyList::writeFile(path_, Value::dictionary({{"AppType", 2}}),
                                              base::PropertyListFormat::Xml));
    EXPECT_EQ(UserDefaults(path_).integerForKey("AppType"), 2);
}

TEST_F(UserDefaultsTest, StandardLivesInPreferencesAndResets) {
    // Drops an instance that an earlier test may have left, so standard() starts from this test's
    // sandbox.
    UserDefaults::resetForTesting();
    UserDefaults& standard = UserDefaults::standard();
    // rfind with position 0 can match only at the start, which makes this a "starts with" check.
    EXPECT_EQ(standard.path().rfind(base::Sandbox::preferencesPath(), 0), 0u) << standard.path();
    EXPECT_EQ(base::pathExtension(standard.path()), "plist");
    standard.setInteger_forKey(9, "AppType");
    ASSERT_TRUE(standard.synchronize());
    EXPECT_TRUE(base::FileManager::exists(standard.path()));

    // The sandbox is reset before the defaults, so the next standard() call is made with the new
    // root in place.
    base::Sandbox::resetForTesting();
    UserDefaults::resetForTesting();
    EXPECT_EQ(UserDefaults::standard().integerForKey("AppType"), 0);  // a fresh sandbox
    UserDefaults::resetForTesting();
}

TEST_F(UserDefaultsTest, ConcurrentWritersAndReaders) {
    UserDefaults defaults(path_);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&defaults, t] {
            for (int i = 0; i < 200; ++i) {
                // i % 20 gives each thread 20 keys of its own, "k0-0" to "k0-19" for thread 0,
                // each overwritten ten times. Four threads make the 80 keys expected at the end.
                defaults.setInteger_forKey(i,
                                           "k" + std::to_string(t) + "-" + std::to_string(i % 20));
                (void)defaults.dictionaryRepresentation();
                if (i % 50 == 0) defaults.synchronize();
            }
        });
    }
    for (auto& thread : threads) thread.join();
    // The last save inside the loop comes at i = 150, so later writes may still be pending when
    // the threads finish.
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(UserDefaults(path_).keys().size(), 80u);
}

}  // namespace
