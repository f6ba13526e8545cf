#pragma once
// PLEContactUser: a chat partner made from one friend dictionary of the friends cache, with the
// one rule for the name every screen shows it under, and the lookup of contacts by a name or by
// the pinyin of their names. Plain values: nothing is stored or cached.
//
// PLECustomerServiceManager: the customer-service chat accounts of "config/kf.json" (an updatable
// resource), read once per process.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"

class PLEContactUser {
  public:
    PLEContactUser() = default;
    // A nil dictionary gives a contact with every field empty.
    static std::shared_ptr<PLEContactUser> initWithDictionary(const base::Value& dictionary);

    // The alias, the legal name (teacher edition), the nickname or the user name: the first not
    // blank, trimmed; "" when all are blank.
    static std::string getValidNameWithUser(const PLEContactUser& user);
    // For each name in order, every contact of userList (a list of lists whose items are contacts
    // or non-empty lists of contacts) whose display name, or its pinyin, equals it exactly.
    using UserList = std::vector<std::vector<std::vector<std::shared_ptr<PLEContactUser>>>>;
    static std::vector<std::shared_ptr<PLEContactUser>> getUsersByNameList_userList(
        const std::vector<std::string>& names, const UserList& userList);

    std::int64_t userId = 0;
    std::string userName;
    std::string nickName;
    std::string realName;
    std::string aliasName;
    std::string easemobUsername;
    std::string avatarImageUrl;
    std::int64_t type = 0;  // 1: a teacher
};

struct PLECustomerUser {
    std::string easemob_username;
    std::string nickname;
    std::string figure_url;
    std::int64_t userId = 0;
};

class PLECustomerServiceManager {
  public:
    static PLECustomerServiceManager& sharedInstance();
    static void resetForTesting();

    // Reads "config/kf.json" until it could be read once; off when it is missing or damaged.
    bool serviceEnable();
    // The accounts in file order while customer service is on; nullopt otherwise.
    std::optional<std::vector<PLECustomerUser>> customerUsers();

  private:
    void initCustomerInfo();

    base::Value originCustomerInfo_;  // nil until the file was read
    std::optional<std::vector<PLECustomerUser>> customerUsers_;
};
