/*
 * Checks how per-user settings are read, given defaults and saved. The user name held by
 * CommonGlobal is put before each key, as in `alice-WordRepeatLimitKey`, so the login decides
 * which values a getter or setter touches. Results are examined through the getters, through the
 * shared UserDefaults, and through a second UserDefaults opened on the same path, which shows what
 * has reached the disk. Some getters write their default on the first read, so the order of
 * reading and looking into the store matters.
 */
#include <gtest/gtest.h>

#include <functional>

#include "base/UserDefaults.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/SettingInfoManager.h"
#include "testing/TestWorld.h"

namespace {

class SettingInfoManagerTest : public TestWorld {
  protected:
    void SetUp() override {
        // The base set-up runs first, so that the login is made in the prepared world.
        TestWorld::SetUp();
        login("alice");
    }
    static void login(const std::string& user) {
        CommonGlobal::sharedInstance().setCurrentUsername(user);
    }
    // Looks into the store without going through the settings getters, since some of those would
    // write a default and so change what is being checked. A key that was not written gives a nil
    // value.
    static base::Value stored(const std::string& key) {
        return base::UserDefaults::standard().objectForKey(key);
    }
    SettingInfoManager& settings = SettingInfoManager::sharedInstance();
};

TEST_F(SettingInfoManagerTest, FirstReadsGiveTheDefaultsAndWriteOnlyTheWrittenOnes) {
    // `written` says whether the first read also stores the default. Booleans are widened to
    // integers so that one table serves both kinds of setting.
    struct Case {
        const char* keyName;
        std::function<std::int64_t()> read;
        std::int64_t want;
        bool written;
    };
    const Case cases[] = {
        {"ShowBigFontKey", [&] { return std::int64_t(settings.displayByBigFont()); }, 1, true},
        {"IsFoldCompareKey", [&] { return std::int64_t(settings.isFoldCompare()); }, 1, true},
        {"AutoPronounceKey", [&] { return std::int64_t(settings.autoPronounce()); }, 0, true},
        {"AutoDeleteWordsKey", [&] { return std::int64_t(settings.autoDeleteWords()); }, 1, true},
        {"WordRepeatLimitKey", [&] { return settings.wordRepeatLimit(); }, 3, true},
        {"ShowDirectionButtonKey", [&] { return std::int64_t(settings.showDirectionButton()); }, 0,
         false},
        {"WordsDisplayPositionKey", [&] { return settings.wordDisplayPosition(); }, 0, false},
    };
    for (const auto& c : cases) {
        const std::string key = std::string("alice-") + c.keyName;
        EXPECT_EQ(settings.getSettingKey(c.keyName), key);
        EXPECT_EQ(c.read(), c.want) << c.keyName;
        // This must follow the read, because the read does the writing. Afterwards the repeat
        // limit is stored as 3, while the display position is still nil although its getter
        // answered 0.
        const base::Value value = stored(key);
        EXPECT_EQ(!value.isNil(), c.written) << c.keyName;
        if (c.written) {
            // A stored false counts as written: `AutoPronounceKey` is not nil and reads as 0.
            EXPECT_EQ(value.longLongValue(), c.want) << c.keyName;
        }
    }
    // A written default is on disk, not only in memory.
    base::UserDefaults onDisk(base::UserDefaults::standard().path());
    EXPECT_EQ(onDisk.integerForKey("alice-WordRepeatLimitKey"), 3);
    EXPECT_TRUE(onDisk.boolForKey("alice-IsFoldCompareKey"));
}

TEST_F(SettingInfoManagerTest, StoredValuesWinOverDefaultsAndReachTheDiskAtOnce) {
    // Each value differs from the default for its setting, such as 7 against 3 for the repeat
    // limit, so a getter that fell back to its default would be caught.
    settings.setDisplayByBigFont(false);
    settings.setIsFoldCompare(false);
    settings.setAutoPronounce(true);
    settings.setAutoDeleteWords(false);
    settings.setWordRepeatLimit(7);
    settings.setShowDirectionButton(true);
    settings.setWordDisplayPosition(1);
    EXPECT_FALSE(settings.displayByBigFont());
    EXPECT_FALSE(settings.isFoldCompare());
    EXPECT_TRUE(settings.autoPronounce());
    EXPECT_FALSE(settings.autoDeleteWords());
    EXPECT_EQ(settings.wordRepeatLimit(), 7);
    EXPECT_TRUE(settings.showDirectionButton());
    EXPECT_EQ(settings.wordDisplayPosition(), 1);

    // The second store is opened straight after the setters with no saving call in between, so the
    // setters themselves must have saved.
    base::UserDefaults onDisk(base::UserDefaults::standard().path());
    EXPECT_EQ(onDisk.integerForKey("alice-WordRepeatLimitKey"), 7);
    EXPECT_EQ(onDisk.integerForKey("alice-WordsDisplayPositionKey"), 1);
    EXPECT_TRUE(onDisk.boolForKey("alice-AutoPronounceKey"));
    EXPECT_FALSE(onDisk.boolForKey("alice-ShowBigFontKey"));
}

TEST_F(SettingInfoManagerTest, EachUserKeepsTheirOwnValues) {
    settings.setWordRepeatLimit(5);
    settings.setIsFoldCompare(false);
    login("bob");
    EXPECT_EQ(settings.wordRepeatLimit(), 3);
    EXPECT_TRUE(settings.isFoldCompare());
    // Bob's 2 goes under his own key. Back as alice, the limit is still 5, so neither his first
    // read of the default 3 nor this write touched hers.
    settings.setWordRepeatLimit(2);
    login("alice");
    EXPECT_EQ(settings.wordRepeatLimit(), 5);
    EXPECT_FALSE(settings.isFoldCompare());
}

TEST_F(SettingInfoManagerTest, AnUnusableRepeatLimitReadsAsTheDefault) {
    // A limit below 1 would drop every word page of a lesson and delete its learned records.
    const base::Value stored[] = {base::Value(0), base::Value(-2), base::Value("many"),
                                  base::Value::array()};
    for (const auto& value : stored) {
        // The value is put into the store directly, past the setter, to show that the getter does
        // the checking. Zero, a negative number, a word and an array all read as 3.
        base::UserDefaults::standard().setObject_forKey(value, "alice-WordRepeatLimitKey");
        EXPECT_EQ(settings.wordRepeatLimit(), 3) << value.debugDescription();
    }
    // 1 is the smallest limit that is kept as given.
    settings.setWordRepeatLimit(1);
    EXPECT_EQ(settings.wordRepeatLimit(), 1);
}

TEST_F(SettingInfoManagerTest, TheTestUserNeverDropsLearnedWordPages) {
    login("test");
    settings.setAutoDeleteWords(true);
    // The setter stores true as for other users; the getter is what answers false for this name.
    // The stored value and the getter's answer therefore differ on purpose.
    EXPECT_TRUE(stored("test-AutoDeleteWordsKey").boolValue());
    EXPECT_FALSE(settings.autoDeleteWords());
}

TEST_F(SettingInfoManagerTest, NobodyLoggedInReadsDefaultsAndWritesNothing) {
    // A missing name and an empty one must behave alike.
    for (const std::optional<std::string>& nobody :
         {std::optional<std::string>(), std::optional<std::string>("")}) {
        CommonGlobal::sharedInstance().setCurrentUsername(nobody);
        // With no user there is no key, so the setters below have nowhere to write: 6 is dropped
        // and the limit still reads as 3.
        EXPECT_EQ(settings.getSettingKey("IsFoldCompareKey"), "");
        settings.setWordRepeatLimit(6);
        settings.setAutoPronounce(true);
        EXPECT_EQ(settings.wordRepeatLimit(), 3);
        EXPECT_FALSE(settings.autoPronounce());
        EXPECT_TRUE(settings.isFoldCompare());
        // The names of the stored settings contain "Key", so searching the whole store also finds
        // one written without a user prefix.
        for (const auto& key : base::UserDefaults::standard().keys())
            EXPECT_EQ(key.find("Key"), std::string::npos) << key;
    }
}

}  // namespace
