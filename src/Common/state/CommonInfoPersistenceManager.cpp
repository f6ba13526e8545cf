/*
 * Keeps login and account values in the user defaults, except for the access token, which lives in
 * the secrets file. Most keys are built at call time from the current user name and the edition,
 * so CommonGlobal must hold the right name before a per-user value is read or saved. Some getters
 * also write: they move values left under older keys to the present ones before answering.
 */
#include "src/Common/state/CommonInfoPersistenceManager.h"

#include "base/Log.h"
#include "base/Regex.h"
#include "base/UserDefaults.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/IdentitySecretStore.h"
#include "src/Common/tools/PLECommonTools.h"

namespace {

constexpr std::string_view kTokenIdKey = "TokenIdKey";

base::UserDefaults& defaults() {
    return base::UserDefaults::standard();
}

std::string currentUser() {
    return CommonGlobal::sharedInstance().currentUsername().value_or("");
}

void store(const std::string& key, const base::Value& value) {
    defaults().setObject_forKey(value, key);
    defaults().synchronize();
}

// Keeps "no text" apart from an empty string, which is stored as a real value.
base::Value stringOrNil(const std::optional<std::string>& text) {
    return text ? base::Value(*text) : base::Value();
}

std::optional<std::string> readString(const std::string& key) {
    const base::Value v = defaults().objectForKey(key);
    // A value of another type is treated as absent, not converted.
    if (!v.isString()) return std::nullopt;
    return v.string();
}

bool collectionAllowed() {
    return CommonGlobal::sharedInstance().allowToCollectDatas();
}

// Takes a token an older run kept in the user defaults (under `key`) into the secrets file and
// removes it from the defaults. A value already in the file is newer and wins. Should the file
// not be writable, the old entry stays where it is so the token is not lost.
void moveTokenEntry(const std::string& fromKey, const std::string& toKey) {
    const base::Value old = defaults().objectForKey(fromKey);
    if (old.isNil()) return;
    bool moved = true;
    // An entry that is not a string is never copied, yet moved stays true, so it is removed below.
    if (old.isString() && !IdentitySecretStore::get(toKey))
        moved = IdentitySecretStore::set(toKey, old.string());
    if (!moved) return;
    defaults().removeObjectForKey(fromKey);
    defaults().synchronize();
}

}  // namespace

// Must not depend on the current user: CommonGlobal reads the saved name while it is being
// constructed, and asking it for the name then would lock its mutex twice.
std::string CommonInfoPersistenceManager::getKeyUserName() {
    return PLECommonTools::isStudentVersion() ? "com.pelinoredu.app.username"
                                              : "com.pelinoredu.app.teacherusername";
}

// For user "amy" and "Mailbox" this gives "amy-Mailbox" in the student edition and "t-amy-Mailbox"
// in the teacher one. With nobody logged in the name part is empty: "-Mailbox".
std::string CommonInfoPersistenceManager::getUserDefaultsKey(std::string_view keyName) {
    const std::string key = currentUser() + "-" + std::string(keyName);
    return PLECommonTools::isStudentVersion() ? key : "t-" + key;
}

// Both editions get the same key, so a nickname is stored as "amy-NicknameKey" in either.
std::string CommonInfoPersistenceManager::getUserDefaultsKeyWithoutEditionPrefix(
    std::string_view keyName) {
    return currentUser() + "-" + std::string(keyName);
}

// Contains no user name, so these values stay readable when the user changes.
std::string CommonInfoPersistenceManager::getLoginTypeUserDefaultsKey(std::string_view keyName) {
    // The teacher form really is "t-" + "-" + key: two hyphens in a row.
    return PLECommonTools::isStudentVersion() ? std::string(keyName) : "t--" + std::string(keyName);
}

std::string CommonInfoPersistenceManager::getBindMailboxKey() {
    return getUserDefaultsKey("Mailbox");
}

// Differs by edition but not by user, so login and logout do not affect which server is found.
std::string CommonInfoPersistenceManager::getServerIdKey() {
    return PLECommonTools::isStudentVersion() ? "ServerAddress" : "t-ServerAddress";
}

void CommonInfoPersistenceManager::saveUsername(const std::optional<std::string>& name) {
    store(getKeyUserName(), stringOrNil(name));
}
std::optional<std::string> CommonInfoPersistenceManager::getSavedUsername() {
    return readString(getKeyUserName());
}

void CommonInfoPersistenceManager::saveNickname(const std::optional<std::string>& nickname) {
    store(getUserDefaultsKeyWithoutEditionPrefix("NicknameKey"), stringOrNil(nickname));
}
std::optional<std::string> CommonInfoPersistenceManager::getNickname() {
    return readString(getUserDefaultsKeyWithoutEditionPrefix("NicknameKey"));
}

void CommonInfoPersistenceManager::saveRealName(const std::optional<std::string>& realName) {
    store(getUserDefaultsKey("RealNameKey"), stringOrNil(realName));
}
std::optional<std::string> CommonInfoPersistenceManager::getSavedRealName() {
    return readString(getUserDefaultsKey("RealNameKey"));
}

void CommonInfoPersistenceManager::saveFigureUrl(const std::optional<std::string>& url) {
    store(getUserDefaultsKey("FigureUrlKey"), stringOrNil(url));
}
std::optional<std::string> CommonInfoPersistenceManager::getFigureUrl() {
    return readString(getUserDefaultsKey("FigureUrlKey"));
}

void CommonInfoPersistenceManager::saveBindMailBox(const std::optional<std::string>& mailbox) {
    // Unlike the setters above, a missing value leaves the saved address alone.
    if (!mailbox) return;
    store(getBindMailboxKey(), *mailbox);
}
std::optional<std::string> CommonInfoPersistenceManager::getBindMailBox() {
    return readString(getBindMailboxKey());
}

void CommonInfoPersistenceManager::saveUserId(const base::Value& userId) {
    // Keeps an earlier id from being overwritten by an empty one; StudentGlobal::submitCachedInfo
    // goes ahead only when an id is present.
    if (userId.isNilOrNull()) return;
    store(getUserDefaultsKey("UserIdKey"), userId);
}
base::Value CommonInfoPersistenceManager::getSavedUserId() {
    return upgradeUserDefaultKey("UserIdKey");
}

void CommonInfoPersistenceManager::saveTokenId(const std::optional<std::string>& token) {
    const std::string key = getUserDefaultsKey(kTokenIdKey);
    if (!IdentitySecretStore::set(key, token)) {
        base::logError() << "CommonInfoPersistenceManager: the access token could not be saved";
        return;
    }
    // A clear-text copy an older run left behind must not outlive the new value.
    if (defaults().has(key)) {
        // Reached only after the secrets file took the new value, so a failed save leaves the
        // defaults untouched.
        defaults().removeObjectForKey(key);
        defaults().synchronize();
    }
}

std::optional<std::string> CommonInfoPersistenceManager::getTokenId() {
    const std::string key = getUserDefaultsKey(kTokenIdKey);
    // Older student entries sit under the bare key and go to whoever is the current user. This
    // runs before the per-user move, so if both old entries exist and the file has none, the bare
    // one is taken and the other is just removed.
    if (PLECommonTools::isStudentVersion()) moveTokenEntry(std::string(kTokenIdKey), key);
    // Same key on both sides: only the place changes, from the defaults to the secrets file.
    moveTokenEntry(key, key);
    if (auto token = IdentitySecretStore::get(key)) return token;
    // Only when the file could not take an old token does it still sit in the defaults.
    return readString(key);
}

void CommonInfoPersistenceManager::saveIsSnsLogin(bool isSnsLogin) {
    store(getUserDefaultsKey("IsSnsLoginKey"), isSnsLogin);
}
bool CommonInfoPersistenceManager::getIsSnsLogin() {
    return upgradeUserDefaultKey("IsSnsLoginKey").boolValue();
}

void CommonInfoPersistenceManager::saveQQFigurerUrl(const std::optional<std::string>& url) {
    store(getUserDefaultsKey("QQFigureUrlKey"), stringOrNil(url));
}
std::optional<std::string> CommonInfoPersistenceManager::getQQFigureUrl() {
    const base::Value v = upgradeUserDefaultKey("QQFigureUrlKey");
    if (!v.isString()) return std::nullopt;
    return v.string();
}

void CommonInfoPersistenceManager::saveIsQQLogin(bool isQQLogin) {
    // With collection switched off nothing is written and the getter answers false, but a value
    // stored earlier stays and counts again once collection is allowed.
    if (!collectionAllowed()) return;
    store(getLoginTypeUserDefaultsKey("IsQQLoginForDataCollectionKey"), isQQLogin);
}
bool CommonInfoPersistenceManager::getIsQQLogin() {
    return collectionAllowed() &&
           defaults().boolForKey(getLoginTypeUserDefaultsKey("IsQQLoginForDataCollectionKey"));
}

void CommonInfoPersistenceManager::saveIsWeChatLogin(bool isWeChatLogin) {
    if (!collectionAllowed()) return;
    store(getLoginTypeUserDefaultsKey("IsWeChatLoginForDataCollectionkey"), isWeChatLogin);
}
bool CommonInfoPersistenceManager::getIsWeChatLogin() {
    return collectionAllowed() &&
           defaults().boolForKey(getLoginTypeUserDefaultsKey("IsWeChatLoginForDataCollectionkey"));
}

// Sets both flags for each known type so the previous login's flag does not linger: "weixin" after
// "qzone" turns QQ off and WeChat on. An unknown type changes neither.
void CommonInfoPersistenceManager::saveLoginType(const std::optional<std::string>& loginType) {
    if (!collectionAllowed() || !loginType) return;
    if (*loginType == "email") {
        saveIsQQLogin(false);
        saveIsWeChatLogin(false);
    } else if (*loginType == "weixin") {
        saveIsQQLogin(false);
        saveIsWeChatLogin(true);
    } else if (*loginType == "qzone") {
        saveIsQQLogin(true);
        saveIsWeChatLogin(false);
    }
}

void CommonInfoPersistenceManager::setServerId(std::int32_t serverId) {
    store(getServerIdKey(), serverId);
}
int CommonInfoPersistenceManager::getServerId() {
    return static_cast<int>(defaults().integerForKey(getServerIdKey()));
}
bool CommonInfoPersistenceManager::hasSavedServerId() {
    // Looks for the key, not the value, so a saved id of 0 counts as saved.
    return defaults().has(getServerIdKey());
}

void CommonInfoPersistenceManager::markEnteredWelcome() {
    store("EverEnteredWelcome", true);
}
bool CommonInfoPersistenceManager::isFirstEnterWelcome() {
    // One mark for all users and both editions. Ask before calling markEnteredWelcome, since the
    // answer is false afterwards.
    return !defaults().has("EverEnteredWelcome");
}

// Reads a per-user value, first adopting one stored under the bare key. In the student edition an
// old "UserIdKey" becomes "amy-UserIdKey", replacing what was there, and the bare entry goes, so
// the move happens once. The teacher edition skips this and reads "t-amy-UserIdKey" directly.
base::Value CommonInfoPersistenceManager::upgradeUserDefaultKey(std::string_view keyName) {
    // The token is not kept in the defaults, so it has to take getTokenId's path.
    if (keyName == kTokenIdKey) {
        auto token = getTokenId();
        return token ? base::Value(*token) : base::Value();
    }
    const std::string key = getUserDefaultsKey(keyName);
    if (PLECommonTools::isStudentVersion()) {
        const base::Value old = defaults().objectForKey(keyName);
        if (!old.isNil()) {
            // Written before the old entry is removed, so the value always exists under at least
            // one key.
            defaults().setObject_forKey(old, key);
            defaults().removeObjectForKey(keyName);
            defaults().synchronize();
        }
    }
    return defaults().objectForKey(key);
}

// Recognises names of exactly 24 characters: "user", 12 digits, then 8 letters or digits, as in
// "user000000000123Ab3dE9xZ". Letter case is ignored, so "USER" passes too, while one character
// more or less fails.
bool CommonInfoPersistenceManager::isSNSLogByUserName(const base::Value& name) {
    if (!name.isString()) return false;
    static const base::Regex pattern(R"(^user\d{12}[a-zA-Z0-9]{8}$)", base::Regex::CaseInsensitive);
    return pattern.matchesEntirely(name.string());
}
