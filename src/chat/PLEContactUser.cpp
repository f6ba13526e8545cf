/*
 * Turns friend dictionaries and the customer-service file into plain contact records, and finds
 * contacts by the name they are shown under. Missing or unreadable fields become empty text or 0,
 * so building a contact does not fail on incomplete data. The lookup derives each contact's
 * display name through the same rule the screens use, then compares it and its pinyin with the
 * wanted names. The customer-service half loads its file on first demand: asking for the accounts
 * checks the switch, which in turn reads the file if nothing is held yet.
 */
#include "src/chat/PLEContactUser.h"

#include <mutex>

#include "base/Json.h"
#include "base/Strings.h"
#include "base/TestReset.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/StringTools.h"
#include "src/chat/ChineseToPinyin.h"

namespace {

std::string textOf(const base::Value& dictionary, std::string_view key) {
    auto s = dictionary.get(key).asString();
    return s ? std::string(*s) : std::string();
}

// A number or decimal text; 0 otherwise.
std::int64_t integerOf(const base::Value& v) {
    // The order matters: whole numbers are taken as they are, and other numbers lose their
    // fraction, so 12.9 gives 12.
    if (auto i = v.asInt()) return *i;
    if (auto d = v.asNumber()) return static_cast<std::int64_t>(*d);
    if (auto s = v.asString()) {
        try {
            std::size_t used = 0;
            const long long n = std::stoll(std::string(*s), &used);
            // The whole text must be consumed: "42" gives 42, but "42a" stops after two characters
            // and gives 0. Empty or out-of-range text throws and also ends as 0.
            return used == s->size() ? n : 0;
        } catch (...) {
            return 0;
        }
    }
    return 0;
}

}  // namespace

std::shared_ptr<PLEContactUser> PLEContactUser::initWithDictionary(const base::Value& d) {
    auto user = std::make_shared<PLEContactUser>();
    // Callers get an empty contact here, not a null pointer.
    if (!d.isDictionary()) return user;
    user->userId = integerOf(d.get("id"));
    user->userName = textOf(d, "username");
    user->nickName = textOf(d, "nickname");
    user->realName = textOf(d, "real_name");
    user->aliasName = textOf(d, "alias");
    user->easemobUsername = textOf(d, "easemob_username");
    user->avatarImageUrl = textOf(d, "figure_url");
    const std::string userType = textOf(d, "user_type");
    // Case is ignored, so "teacher" and "Teacher" both give 1; a missing type gives 0.
    user->type = !userType.empty() && base::uppercased(userType) == "TEACHER" ? 1 : 0;
    return user;
}

std::string PLEContactUser::getValidNameWithUser(const PLEContactUser& user) {
    std::vector<const std::string*> order{&user.aliasName};
    if (PLECommonTools::isTeacherVersion()) order.push_back(&user.realName);
    order.push_back(&user.nickName);
    order.push_back(&user.userName);
    for (const std::string* name : order) {
        // Trimming comes before the test, so an alias of only spaces falls through to the next
        // name.
        const std::string trimmed = StringTools::trimString(*name);
        if (!trimmed.empty()) return trimmed;
    }
    return {};
}

std::vector<std::shared_ptr<PLEContactUser>> PLEContactUser::getUsersByNameList_userList(
    const std::vector<std::string>& names, const UserList& userList) {
    std::vector<std::shared_ptr<PLEContactUser>> found;
    // Results follow the order of the names, not of the lists. A contact matching two of the names
    // is added twice, but one whose name and pinyin both equal the same name is added once for it.
    for (const auto& name : names) {
        for (const auto& list : userList)
            for (const auto& item : list)
                for (const auto& contact : item) {
                    if (!contact) continue;
                    const std::string shown = getValidNameWithUser(*contact);
                    if (shown == name ||
                        ChineseToPinyin::pinyinFromChineseString_withSeperater_synchronize(
                            shown, false) == name)
                        found.push_back(contact);
                }
    }
    return found;
}

namespace {
std::unique_ptr<PLECustomerServiceManager>& managerSlot() {
    static std::unique_ptr<PLECustomerServiceManager> manager;
    return manager;
}
std::once_flag managerOnce;
}  // namespace

PLECustomerServiceManager& PLECustomerServiceManager::sharedInstance() {
    std::call_once(managerOnce,
                   [] { managerSlot() = std::make_unique<PLECustomerServiceManager>(); });
    if (!managerSlot()) managerSlot() = std::make_unique<PLECustomerServiceManager>();
    return *managerSlot();
}

// Replacing the manager drops the loaded file and accounts, and destroys the old object, so a
// reference from sharedInstance() must not be kept across a reset.
void PLECustomerServiceManager::resetForTesting() {
    managerSlot() = std::make_unique<PLECustomerServiceManager>();
}
static const base::TestResetRegistration customerServiceReset(
    "PLECustomerServiceManager", base::ResetLayer::App,
    [] { PLECustomerServiceManager::resetForTesting(); });

void PLECustomerServiceManager::initCustomerInfo() {
    const auto path = PathTools::getUpdatableResourcePathBySubpath(std::string("config/kf.json"));
    if (!path) return;
    auto parsed = base::Json::readFile(*path);
    // A damaged file counts as off, and the next call tries again.
    if (parsed.ok() && parsed.value.isDictionary()) originCustomerInfo_ = std::move(parsed.value);
}

bool PLECustomerServiceManager::serviceEnable() {
    if (originCustomerInfo_.isNil()) initCustomerInfo();
    if (originCustomerInfo_.isNil()) return false;
    const base::Value enable = originCustomerInfo_.get("enable");
    if (auto b = enable.asBool()) return *b;
    if (auto n = enable.asNumber()) return *n != 0;
    return false;
}

std::optional<std::vector<PLECustomerUser>> PLECustomerServiceManager::customerUsers() {
    // The list is built once and then returned without asking the switch again. While the service
    // is off nothing is stored, so the result stays nullopt rather than an empty list.
    if (!customerUsers_ && serviceEnable()) {
        std::vector<PLECustomerUser> users;
        for (const auto& item : originCustomerInfo_.get("list").items()) {
            if (!item.isDictionary()) continue;
            // The values are matched to PLECustomerUser by position; reordering its three text
            // fields would still compile but mix them up.
            users.push_back({textOf(item, "easemob_username"), textOf(item, "nickname"),
                             textOf(item, "figure_url"), integerOf(item.get("user_id"))});
        }
        customerUsers_ = std::move(users);
    }
    return customerUsers_;
}
