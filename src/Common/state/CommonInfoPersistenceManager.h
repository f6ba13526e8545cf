#pragma once
// CommonInfoPersistenceManager: the saved identity of the logged-in user (login name, server
// user id, access token, login kind), a few per-user profile values, the chosen server id and the
// welcome flag. Class operations only; main thread.
//
// Keys are formed from the edition and from CommonGlobal's current user name (a missing name
// counts as ""): per-user keys are "<user>-<key>", with "t-" in front in the teacher edition;
// the login name, server id and login-kind flags are kept per edition. The key names and forms
// are a stored format shared by the whole app.
//
// The access token is a secret: it lives in the owner-only IdentitySecretStore under its
// per-user key, never in the user defaults. A token that an older run left in the user defaults
// is moved into that file the first time it is read.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/Value.h"

class CommonInfoPersistenceManager {
  public:
    CommonInfoPersistenceManager() = delete;

    // --- Keys ---
    static std::string getKeyUserName();
    static std::string getUserDefaultsKey(std::string_view keyName);
    // "<user>-<key>" in both editions (the nickname and the two score keys).
    static std::string getUserDefaultsKeyWithoutEditionPrefix(std::string_view keyName);
    static std::string getLoginTypeUserDefaultsKey(std::string_view keyName);
    static std::string getBindMailboxKey();
    static std::string getServerIdKey();

    // --- Identity and profile. A nullopt string removes the entry (except where noted). ---
    static void saveUsername(const std::optional<std::string>& name);
    static std::optional<std::string> getSavedUsername();
    static void saveNickname(const std::optional<std::string>& nickname);
    static std::optional<std::string> getNickname();
    static void saveRealName(const std::optional<std::string>& realName);
    static std::optional<std::string> getSavedRealName();
    static void saveFigureUrl(const std::optional<std::string>& url);
    static std::optional<std::string> getFigureUrl();
    // nullopt stores nothing.
    static void saveBindMailBox(const std::optional<std::string>& mailbox);
    static std::optional<std::string> getBindMailBox();
    // The server's user id object as given (usually a number); nil or null stores nothing.
    static void saveUserId(const base::Value& userId);
    static base::Value getSavedUserId();
    // Secret: kept in the owner-only file. "" after a logout; nullopt when none was saved.
    static void saveTokenId(const std::optional<std::string>& token);
    static std::optional<std::string> getTokenId();
    static void saveIsSnsLogin(bool isSnsLogin);
    static bool getIsSnsLogin();
    static void saveQQFigurerUrl(const std::optional<std::string>& url);
    static std::optional<std::string> getQQFigureUrl();

    // --- Login kind, only while data collection is allowed (CommonGlobal::allowToCollectDatas) ---
    static void saveIsQQLogin(bool isQQLogin);
    static bool getIsQQLogin();
    static void saveIsWeChatLogin(bool isWeChatLogin);
    static bool getIsWeChatLogin();
    // "email" clears both flags, "weixin" sets WeChat only, "qzone" QQ only; others change nothing.
    static void saveLoginType(const std::optional<std::string>& loginType);

    // --- Server and welcome ---
    static void setServerId(std::int32_t serverId);
    static int getServerId();  // 0 when none was saved
    static bool hasSavedServerId();
    static void markEnteredWelcome();
    static bool isFirstEnterWelcome();

    // In the student edition, moves a value an old run kept under the bare key name to the
    // current user's key; then answers the value under the user's key.
    static base::Value upgradeUserDefaultKey(std::string_view keyName);
    // Whether the name has the form the service gives accounts made by a social login:
    // "user", twelve digits, eight letters or digits (any case).
    static bool isSNSLogByUserName(const base::Value& name);
};
