// The contact model: pinyin keys and the letter index, the one display-name rule, the lookup by
// name or pinyin, and the customer-service accounts of config/kf.json.

#include <gtest/gtest.h>

#include "../EditionTestSupport.h"
#include "base/FileManager.h"
#include "base/UserDefaults.h"
#include "src/Common/state/PathTools.h"
#include "src/chat/ChineseToPinyin.h"
#include "src/chat/PLEContactUser.h"
#include "testing/TestWorld.h"

namespace {

using Dict = std::initializer_list<base::Value::Entry>;

// A null pointer is turned into an absent string, since building a std::string from null is
// undefined. This lets a test pass "no text" as well as empty text.
std::optional<std::string> pinyin(const char* text, bool separator = false) {
    return ChineseToPinyin::pinyinFromChineseString_withSeperater_synchronize(
        text ? std::optional<std::string>(text) : std::nullopt, separator);
}

class ContactModelTest : public TestWorld {
  protected:
    // The edition decides whether real_name counts as a display name. It is set for each test, so
    // a test that switches to the student edition does not affect the next.
    void SetUp() override {
        TestWorld::SetUp();
        editiontest::useTeacherEdition();  // the teacher edition
    }
    // Replaces the file but does not reset the manager. After a successful read, call
    // resetForTesting before expecting new contents, as the loop in the last test does.
    void writeKf(const std::string& json) {
        const auto path = PathTools::getSandBoxUpdatableResourcePathBySubpath("config/kf.json");
        ASSERT_TRUE(path);
        ASSERT_TRUE(base::FileManager::writeFileAtomically(*path, json));
    }
};

TEST_F(ContactModelTest, PinyinAndLetterIndex) {
    struct Case {
        const char* text;
        // The separator goes between converted characters: 张三 gives "zhang san", but Tom王 gives
        // "Tomwang" either way. Blank text gives no value, while the leading space of " 李雷" is
        // kept and sends it to #.
        std::optional<std::string> plain, separated;
        const char* section;
    } cases[] = {
        {"张三", "zhangsan", "zhang san", "Z"}, {"Tom王", "Tomwang", "Tomwang", "T"},
        {"李雷", "lilei", "li lei", "L"},       {" 李雷", " lilei", " li lei", "#"},
        {"女生", "nvsheng", "nv sheng", "N"},   {"123", "123", "123", "#"},
        {"", std::nullopt, std::nullopt, "#"},  {" \n ", std::nullopt, std::nullopt, "#"},
    };
    const auto& titles = PLEIndexedCollation::sectionTitles();
    // The 27 titles are the letters A to Z followed by #, which takes whatever does not begin with
    // a letter.
    ASSERT_EQ(titles.size(), 27u);
    EXPECT_EQ(titles.front(), "A");
    EXPECT_EQ(titles.back(), "#");
    for (const auto& c : cases) {
        EXPECT_EQ(pinyin(c.text), c.plain) << c.text;
        EXPECT_EQ(pinyin(c.text, true), c.separated) << c.text;
        EXPECT_EQ(titles[PLEIndexedCollation::sectionForString(c.text)], c.section) << c.text;
    }
    EXPECT_EQ(pinyin(nullptr), std::nullopt);
}

// The cases fix the order alias, then real_name, then nickname. Blank or non-string fields are
// passed over, and the chosen name is trimmed, so " tom \n" reads "tom". A user_type of "teacher"
// in either spelling gives type 1, but the number 1 gives 0, because the text is what counts.
TEST_F(ContactModelTest, DisplayNameAndTypeFromTheFriendDictionary) {
    struct Case {
        Dict fields;
        const char* name;
        int type;
    } cases[] = {
        {{{"alias", base::Value("   ")}, {"nickname", base::Value("小明")}}, "小明", 0},
        {{}, "", 0},
        {{{"real_name", base::Value("王芳")}, {"nickname", base::Value("Fang")}}, "王芳", 0},
        {{{"alias", base::Value("王老师")}, {"real_name", base::Value("王芳")}}, "王老师", 0},
        {{{"username", base::Value(" tom \n")}, {"nickname", base::Value::null()}}, "tom", 0},
        {{{"nickname", base::Value(5)}, {"username", base::Value("u5")}}, "u5", 0},
        {{{"user_type", base::Value("teacher")}}, "", 1},
        {{{"user_type", base::Value("Teacher")}}, "", 1},
        {{{"user_type", base::Value("STUDENT")}}, "", 0},
        {{{"user_type", base::Value(1)}}, "", 0},
    };
    for (const auto& c : cases) {
        auto user = PLEContactUser::initWithDictionary(base::Value::dictionary(c.fields));
        EXPECT_EQ(PLEContactUser::getValidNameWithUser(*user), c.name);
        EXPECT_EQ(user->type, c.type) << c.name;
    }
    // An id sent as text is converted, so "2001" becomes 2001. An empty value still yields a user,
    // with id 0.
    auto ids = PLEContactUser::initWithDictionary(base::Value::dictionary(
        {{"id", base::Value("2001")}, {"easemob_username", base::Value("u2001")}}));
    EXPECT_EQ(ids->userId, 2001);
    EXPECT_EQ(ids->easemobUsername, "u2001");
    EXPECT_EQ(PLEContactUser::initWithDictionary(base::Value())->userId, 0);

    // The student edition leaves the legal name out.
    editiontest::useStudentEdition();
    // The same two fields gave 王芳 in the teacher edition above.
    auto student = PLEContactUser::initWithDictionary(base::Value::dictionary(
        {{"real_name", base::Value("王芳")}, {"nickname", base::Value("Fang")}}));
    EXPECT_EQ(PLEContactUser::getValidNameWithUser(*student), "Fang");
}

TEST_F(ContactModelTest, LookupByNameOrPinyinIsExact) {
    auto make = [](const char* nick) {
        return PLEContactUser::initWithDictionary(
            base::Value::dictionary({{"nickname", base::Value(nick)}}));
    };
    auto chinese = make("李雷"), latin = make("lilei"), mixed = make("LiLei"),
         other = make("韩梅梅");
    // The list is nested three deep, groups holding sections holding users, and the last section
    // is empty to show that the lookup passes over it.
    const PLEContactUser::UserList list{{{chinese}, {latin, mixed}}, {{other}, {}}};
    // "lilei" finds 李雷 by pinyin and the second user by name, in list order. "LiLei" is left out
    // because case counts.
    const auto found = PLEContactUser::getUsersByNameList_userList({"lilei"}, list);
    EXPECT_EQ(found, (std::vector<std::shared_ptr<PLEContactUser>>{chinese, latin}));
    // Both search words match the same user, and he is returned once for each: the result is not
    // reduced to distinct users.
    const auto twice = PLEContactUser::getUsersByNameList_userList({"韩梅梅", "hanmeimei"}, list);
    EXPECT_EQ(twice, (std::vector<std::shared_ptr<PLEContactUser>>{other, other}));
}

TEST_F(ContactModelTest, CustomerServiceAccountsFromTheConfiguration) {
    auto& manager = PLECustomerServiceManager::sharedInstance();
    EXPECT_FALSE(manager.serviceEnable()) << "no file: off";
    writeKf("{broken");
    EXPECT_FALSE(manager.serviceEnable());
    EXPECT_FALSE(manager.customerUsers());
    writeKf(R"({"enable": true, "list": [
        {"easemob_username": "kf1", "nickname": "客服", "figure_url": "figure_kf", "user_id": "77"},
        {"easemob_username": "kf2", "user_id": "x"}]})");
    // The same manager object is asked again without a reset, so a failed read must not be
    // remembered as the answer.
    EXPECT_TRUE(manager.serviceEnable()) << "read again after a failure";
    const auto users = manager.customerUsers();
    ASSERT_TRUE(users);
    ASSERT_EQ(users->size(), 2u);
    EXPECT_EQ(users->at(0).nickname, "客服");
    // The text "77" converts to 77, while "x" is no number and leaves the id at 0 without dropping
    // the account.
    EXPECT_EQ(users->at(0).userId, 77);
    EXPECT_EQ(users->at(1).userId, 0);

    struct Case {
        const char* json;
        bool enabled;
        // No value means there is no list at all, and 0 means the service is on but has no
        // accounts. A disabled service gives no value even when its file names one.
        std::optional<std::size_t> count;
    } cases[] = {
        {R"({"enable": true})", true, 0u},
        {R"({"enable": false, "list": [{"easemob_username": "kf"}]})", false, std::nullopt},
        {R"({"enable": 1, "list": []})", true, 0u},
        {R"([1, 2])", false, std::nullopt},
    };
    for (const auto& c : cases) {
        // The reset comes before the new file and the next sharedInstance call, so that each case
        // is read afresh. The instance is fetched again each time instead of reusing the earlier
        // reference.
        PLECustomerServiceManager::resetForTesting();
        writeKf(c.json);
        auto& fresh = PLECustomerServiceManager::sharedInstance();
        EXPECT_EQ(fresh.serviceEnable(), c.enabled) << c.json;
        const auto list = fresh.customerUsers();
        EXPECT_EQ(list ? std::optional<std::size_t>(list->size()) : std::nullopt, c.count)
            << c.json;
    }
}

}  // namespace
