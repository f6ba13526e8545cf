/*
 * Checks the PLECommonTools helpers, largely through tables of inputs and expected answers:
 * edition, version order, once-only flags, picture names, empty values, page links, saved files,
 * typed text and the rating page. Several helpers read process-wide state, namely user defaults,
 * the selected device, the deployment's settings and files in the sandbox. A test therefore starts
 * from a reset world and changes the piece it needs before it calls the helper. Side effects are
 * read back where they land, such as a defaults key, a file or the list of opened addresses.
 */
#include "../EditionTestSupport.h"
#include "src/Common/state/PLECommonTools_User.h"
#include "src/Common/tools/PLECommonTools.h"

#include <gtest/gtest.h>

#include "CommonTestWorld.h"
#include "base/FileManager.h"
#include "base/NotificationCenter.h"
#include "base/Random.h"
#include "base/UserDefaults.h"
#include "src/Common/state/PathTools.h"
#include "ui/Application.h"

namespace {

class PLECommonToolsTest : public ::testing::Test {
  protected:
    // The 1 selects the teacher edition, which is why flags below are stored under "t-" keys. The
    // user is alice unless a test names another.
    void SetUp() override { commontest::resetWorld(1); }
};

// Only AppType 1 is the teacher edition; 0 and a missing entry are the student edition. With 2
// both yes-or-no answers are false, yet the names are still the student ones, so "not teacher"
// does not imply isStudentVersion.
TEST_F(PLECommonToolsTest, EditionAnswers) {
    struct Case {
        std::optional<int> appType;
        bool teacher, student;
        const char *prefix, *folder, *bundle;
    } cases[] = {
        {1, true, false, "Teacher", "teacher", "com.pelinoredu.teacher"},
        {0, false, true, "Student", "student", "com.pelinoredu.student"},
        {std::nullopt, false, true, "Student", "student", "com.pelinoredu.student"},
        {2, false, false, "Student", "student", "com.pelinoredu.student"},
    };
    for (const auto& c : cases) {
        auto& defaults = base::UserDefaults::standard();
        if (c.appType)
            defaults.setInteger_forKey(*c.appType, "AppType");
        else
            defaults.removeObjectForKey("AppType");
        SCOPED_TRACE(c.prefix);
        EXPECT_EQ(PLECommonTools::isTeacherVersion(), c.teacher);
        EXPECT_EQ(PLECommonTools::isStudentVersion(), c.student);
        EXPECT_EQ(PLECommonTools::getAppClassPrefix(), c.prefix);
        EXPECT_EQ(PLECommonTools::getAppDocumentFolder(), c.folder);
        EXPECT_EQ(PLECommonTools::getBundleId(), c.bundle);
        EXPECT_EQ(PLECommonTools::getAppKey(), c.bundle);
    }
}

// Parts are compared as numbers: 6.10.0 is newer than 6.9.5 because 10 > 9, where comparing text
// would say the opposite. Letters after digits are ignored, so "3b" counts as 3, and "x" is not
// above 0. Equal versions, and a nil on either side, give false.
TEST_F(PLECommonToolsTest, VersionComparison) {
    struct Case {
        std::optional<std::string> a, b;
        bool newer;
    } cases[] = {
        {"6.10.0", "6.9.5", true}, {"6.9.5", "6.10.0", false},   {"1.9", "2.0", false},
        {"7", "6.9.9", true},      {"6", "6.0.1", false},        {"6.1", "6.1", false},
        {"1.2", "1.2.0", false},   {"1.2.1", "1.2", true},       {"2.x", "2.0", false},
        {"3b.1", "3.0", true},     {std::nullopt, "1.0", false}, {"1.0", std::nullopt, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PLECommonTools::isVersion_newerThanVersion(c.a, c.b), c.newer)
            << c.a.value_or("nil") << " vs " << c.b.value_or("nil");
}

TEST_F(PLECommonToolsTest, OnceOnlyFlagsArePerEdition) {
    int runs = 0;
    // The answer tells whether the key was marked before this call, and the call itself marks it.
    // The block runs both times, so code that must happen once has to look at the answer and not
    // rely on the block.
    EXPECT_FALSE(PLECommonTools::isEverDoneByKey_completion("guide", [&] { ++runs; }));
    EXPECT_TRUE(PLECommonTools::isEverDoneByKey_completion("guide", [&] { ++runs; }));
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(base::UserDefaults::standard().boolForKey("t-guide"));
    EXPECT_FALSE(base::UserDefaults::standard().has("guide"));
    // The student edition keeps the bare key, a different flag.
    editiontest::useStudentEdition();
    EXPECT_FALSE(PLECommonTools::isEverDoneByKey("guide"));
    EXPECT_TRUE(PLECommonTools::isEverDoneByKey("guide"));
    EXPECT_TRUE(base::UserDefaults::standard().boolForKey("guide"));
    // Stored at once: a fresh defaults object reads the flag from the file.
    base::UserDefaults::resetForTesting();
    // Both flags lie in the same defaults file, so the teacher's key is still there while the
    // student edition is active.
    EXPECT_TRUE(base::UserDefaults::standard().boolForKey("t-guide"));
    EXPECT_EQ(PLECommonTools::getUserDistinguishKey("help"), "help-alice");
}

// Phones ignore the teacher variant. "_iPhone4" needs both the 3.5-inch profile and its flag, and
// "_teacher" needs the tablet, AppType 1 and its flag; otherwise the plain phone or tablet name is
// used.
TEST_F(PLECommonToolsTest, DevicePictureNames) {
    struct Case {
        const char* profile;
        int appType;
        bool iphone4, teacher;
        const char* png;
    } cases[] = {
        {"tablet", 1, false, true, "bg_teacher.png"},
        {"tablet", 0, false, true, "bg.png"},
        {"tablet", 1, false, false, "bg.png"},
        {"phone-4.7", 1, true, true, "bg_iPhone.png"},
        {"phone-3.5", 1, true, false, "bg_iPhone4.png"},
        {"phone-3.5", 1, false, false, "bg_iPhone.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.png);
        ui::DeviceProfile::select(c.profile);
        editiontest::useEdition(c.appType);
        EXPECT_EQ(PLECommonTools::getImageNameByDeviceBasedOnPad_handleIPhone4_handleTeacherVersion(
                      "bg", c.iphone4, c.teacher),
                  c.png);
        const std::string png = c.png;
        // The variant with an image type must choose the same name and differ only in the ending,
        // so the last three letters are swapped: "bg_iPhone4.png" becomes "bg_iPhone4.jpg".
        EXPECT_EQ(
            PLECommonTools::
                getImageNameByImageTypeAndDeviceBasedOnPad_handleIPhone4_handleTeacherVersion_imageType(
                    "bg", c.iphone4, c.teacher, "jpg"),
            png.substr(0, png.size() - 3) + "jpg");
    }
    ui::DeviceProfile::select("tablet");
    EXPECT_EQ(PLECommonTools::changeImageNameFromPngToJpg(base::Value("a.png")),
              base::Value("a.jpg"));
    // A name with another ending comes back unchanged, but a value that is not text gives nil.
    EXPECT_EQ(PLECommonTools::changeImageNameFromPngToJpg(base::Value("a.gif")),
              base::Value("a.gif"));
    EXPECT_TRUE(PLECommonTools::changeImageNameFromPngToJpg(base::Value(3)).isNil());
}

TEST_F(PLECommonToolsTest, FontNamesBeforeAndAfterSystem9) {
    EXPECT_EQ(PLECommonTools::getPingFangFontNameByName("PingFangSC-Light"), "PingFangSC-Light");
    EXPECT_TRUE(PLECommonTools::isAfterIOS9());
    EXPECT_EQ(PLECommonTools::getHelveticaNeueThinFontName(), "HelveticaNeue-Thin");
}

TEST_F(PLECommonToolsTest, DataHelpers) {
    // A bare number gives no JSON data, while a dictionary is accepted and written over several
    // lines.
    EXPECT_EQ(PLECommonTools::toJSONData(base::Value(1)), std::nullopt);
    const auto json = PLECommonTools::toJSONData(base::Value::dictionary({{"a", 1}}));
    ASSERT_TRUE(json);
    EXPECT_NE(std::string(json->begin(), json->end()).find('\n'), std::string::npos);  // pretty

    EXPECT_TRUE(PLECommonTools::isEmptyObject(base::Value()));
    EXPECT_TRUE(PLECommonTools::isEmptyObject(base::Value::null()));
    EXPECT_FALSE(PLECommonTools::isEmptyObject(base::Value("")));
    // These four come back as a single space, so testing the result for emptiness would miss them.
    // isEmptyObject draws the line elsewhere: an empty string is not empty to it.
    for (const base::Value& v :
         {base::Value(), base::Value::null(), base::Value(""), base::Value("(null)")})
        EXPECT_EQ(PLECommonTools::dealWithNullString(v), " ");
    EXPECT_EQ(PLECommonTools::dealWithNullString(base::Value("x")), "x");

    base::Value dict = base::Value::dictionary();
    PLECommonTools::safelySetDictionary_key_value(dict, "a", base::Value());
    PLECommonTools::safelySetDictionary_key_value(dict, "b", base::Value(2));
    EXPECT_EQ(dict, base::Value::dictionary({{"b", 2}}));

    // "nick" has priority but is empty, so the next key answers with "Li". When no key yields text
    // the result is an empty string, not nil.
    const base::Value names = base::Value::dictionary({{"nick", ""}, {"real", "Li"}});
    EXPECT_EQ(PLECommonTools::getValueFromDictionary_byPriorityKeyList(names, {"nick", "real"}),
              "Li");
    EXPECT_EQ(PLECommonTools::getValueFromDictionary_byPriorityKeyList(names, {"none"}), "");
    EXPECT_EQ(PLECommonTools::getValueFromDictionary_byPriorityKeyList(names, {}), "");
}

// The address is the text before the first ">", without its "<" if there is one, so "x>" gives
// "x". The rel part is not looked at: a lone "prev" link is returned too. The header name works in
// both spellings, and a blank address gives nothing.
TEST_F(PLECommonToolsTest, NextPageAddressFromLinkHeader) {
    struct Case {
        base::Value headers;
        std::optional<std::string> next;
    } cases[] = {
        {base::Value::dictionary(
             {{"Link", "<http://h/p?page=2>; rel=\"next\", <http://h/p?page=9>; rel=\"last\""}}),
         "http://h/p?page=2"},
        {base::Value::dictionary({{"link", "<http://h/x>; rel=\"prev\""}}), "http://h/x"},
        {base::Value::dictionary({{"Link", ""}}), std::nullopt},
        {base::Value::dictionary({{"Link", "<  >"}}), std::nullopt},
        {base::Value::dictionary({{"Link", "x>"}}), "x"},
        {base::Value::dictionary({{"Other", "<a>"}}), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PLECommonTools::getNextUrlStringByHeaderInfo(c.headers), c.next)
            << c.headers.debugDescription();
}

TEST_F(PLECommonToolsTest, ShufflesKeepEveryElement) {
    base::Random::shared().seed(7);
    const base::Value items = base::Value::array({1, 2, 3, 4, 5, 6, 7, 8});
    for (const base::Value& shuffled :
         {PLECommonTools::shuffle(items), PLECommonTools::getShuffledArray(items)}) {
        std::vector<std::int64_t> values;
        for (const auto& v : shuffled.items()) values.push_back(v.longLongValue());
        std::sort(values.begin(), values.end());
        EXPECT_EQ(values, (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6, 7, 8}));
        // Both functions return a separate list, unlike the shuffle that works in place.
        EXPECT_FALSE(shuffled.isIdenticalTo(items));
    }
    EXPECT_EQ(PLECommonTools::shuffle(base::Value::array()).count(), 0u);
}

TEST_F(PLECommonToolsTest, RemovesObserverForTheNamedMessagesOnly) {
    int calls = 0;
    int owner = 0;
    auto& center = base::NotificationCenter::defaultCenter();
    for (const char* name : {"A", "B", "C"})
        center.addObserver(&owner, name, [&](const base::Notification&) { ++calls; });
    PLECommonTools::removeObserver_forMessages(&owner, {"A", "B"});
    for (const char* name : {"A", "B", "C"}) center.post(name);
    EXPECT_EQ(calls, 1);
    // The observer is known by the address of a local variable, and its handler refers to the
    // local calls, so the one left for "C" must be removed before both go out of scope.
    center.removeObserver(&owner);
}

TEST_F(PLECommonToolsTest, SavingFiles) {
    const base::Bytes data{1, 2, 3};
    const std::string path = base::Sandbox::documentsPath() + "/deep/er/file.bin";
    // Nothing in this test creates the two folders on the way, so saving has to make them. A
    // relative or empty path is refused with false.
    EXPECT_TRUE(PLECommonTools::saveData_toFile(data, path));
    EXPECT_EQ(base::FileManager::readFile(path), data);
    EXPECT_FALSE(PLECommonTools::saveData_toFile(data, "relative/file.bin"));
    EXPECT_FALSE(PLECommonTools::saveData_toFile(data, ""));
    const std::string id = "0123456789abcdef0123456789abcdef";
    EXPECT_TRUE(PLECommonTools::saveDataToFile_withResourceId(data, id));
    EXPECT_EQ(base::FileManager::readFile(*PathTools::getResourcePath(id)), data);
    // The id becomes part of the path, so one that contains path steps is refused.
    EXPECT_FALSE(PLECommonTools::saveDataToFile_withResourceId(data, "../../escape"));
    EXPECT_GT(PLECommonTools::getFreeSpace(), 0);
}

// A null message means that the text is accepted. Three blanks are reported as spaces, not as an
// empty text. The special flag lets "#" through but not an emoji. A nil text counts as empty, and
// without a name the message only loses its prefix.
TEST_F(PLECommonToolsTest, TypedTextCheckOrderAndMessages) {
    struct Case {
        std::optional<std::string> text;
        // A Latin letter counts half: 24 of them make 12 and pass, 25 make 12.5 and exceed 12.
        // When a limit of 5 is raised to 10, the message also names 10.
        std::int64_t limit;
        bool special, canEmpty;
        std::optional<std::string> name, message;
    } cases[] = {
        {" ab", 10, true, false, "昵称", "昵称不支持空格"},
        {"   ", 10, true, false, "昵称", "昵称不支持空格"},
        {"#ab", 10, false, false, "昵称", "昵称不支持特殊字符"},
        {"#ab", 10, true, false, "昵称", std::nullopt},
        {"a\U0001F600b", 10, true, false, "昵称", "昵称不支持此类表情的使用"},
        {"一二三四五六七八九十", 5, true, false, "班级", std::nullopt},  // a limit of 5 acts as 10
        {"一二三四五六七八九十一", 5, true, false, "班级", "班级不能多于10个字"},
        {std::string(24, 'a'), 12, true, false, "名", std::nullopt},  // 24 Latin letters count 12
        {std::string(25, 'a'), 12, true, false, "名", "名不能多于12个字"},
        {"", 10, true, true, "名", std::nullopt},
        {"", 10, true, false, "名", "名不能为空"},
        {"", 10, true, false, std::nullopt, "不能为空"},
        {std::nullopt, 10, true, false, std::nullopt, "不能为空"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PLECommonTools::userInputRejectionMessage(c.text, c.limit, c.special, c.canEmpty,
                                                            c.name),
                  c.message)
            << c.text.value_or("nil");
}

// A suffix is added only when the address belongs to the configured avatar server and the config
// file supplies one; otherwise the address comes back as it was.
TEST_F(PLECommonToolsTest, AvatarSuffixOnlyForTheAvatarServer) {
    commontest::resetWorld(
        1, "alice", base::Value::dictionary({{"avatarServerBaseUrl", "http://avatar.test/"}}));
    const std::string url = "http://avatar.test/u/1.png";
    EXPECT_EQ(PLECommonTools::getAvatarAppendUrlString(), std::nullopt);
    EXPECT_EQ(PLECommonTools::getMagicAvatarUrlStringByUrlString(url), url);  // no suffix file yet
    ASSERT_TRUE(base::FileManager::writeFileAtomically(
        PathTools::getUpdatableResourcePath() + "/config/avatars.json",
        std::string(R"({"thumbnail":{"figure_magic":"@!120"}})")));
    EXPECT_EQ(PLECommonTools::getAvatarAppendUrlString(), "@!120");
    EXPECT_EQ(PLECommonTools::getMagicAvatarUrlStringByUrlString(url), url + "@!120");
    EXPECT_EQ(PLECommonTools::getMagicAvatarUrlStringByUrlString("http://other.test/u.png"),
              "http://other.test/u.png");
    // This is valid JSON but a list, so it holds no thumbnail entry and counts as no suffix. The
    // changed answer also shows that the file is read again and not remembered from the earlier
    // call.
    ASSERT_TRUE(base::FileManager::writeFileAtomically(
        PathTools::getUpdatableResourcePath() + "/config/avatars.json", std::string("[1,2]")));
    EXPECT_EQ(PLECommonTools::getAvatarAppendUrlString(), std::nullopt);
    // Without a configured avatar server nothing is changed.
    commontest::resetWorld(1);
    EXPECT_EQ(PLECommonTools::getMagicAvatarUrlStringByUrlString(url), url);
}

TEST_F(PLECommonToolsTest, RatingOpensTheStorePage) {
    PLECommonTools::gotoRate("12345");
    const auto& opened = ui::Application::sharedApplication().openedURLs();
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back(), "itms-apps://itunes.apple.com/app/id12345");

    // The rating rows: the deployment's app id when it names one, else its store page.
    struct Case {
        base::Value settings;
        std::string opened;
    } cases[] = {
        {base::Value::dictionary(
             {{"appStoreAppId", "777"}, {"appStoreUrl", "https://store.test/pelinor"}}),
         "itms-apps://itunes.apple.com/app/id777"},
        {base::Value::dictionary({{"appStoreUrl", "https://store.test/pelinor"}}),
         "https://store.test/pelinor"},
    };
    for (const auto& c : cases) {
        // The reset puts this case's settings in place before gotoRate reads them. The first case
        // names both an app id and a store page, and the id wins.
        commontest::resetWorld(1, "alice", c.settings);
        PLECommonTools::gotoRate();
        const auto& urls = ui::Application::sharedApplication().openedURLs();
        // Calling back() on an empty list is undefined, so the test stops here if nothing was
        // opened.
        ASSERT_FALSE(urls.empty()) << c.opened;
        EXPECT_EQ(urls.back(), c.opened);
    }
}

}  // namespace
