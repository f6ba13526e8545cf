/*
 * Reads and writes per-user display settings straight through the user defaults. Each access first
 * builds its key from the current login name; an empty key means nobody is logged in, so readers
 * answer a fallback and the store helpers return without writing. Setters go through the two store
 * helpers, while some getters also use them to write a default when they find no value.
 */
#include "src/Common/state/SettingInfoManager.h"

#include "base/UserDefaults.h"
#include "src/Common/state/CommonGlobal.h"

namespace {
// Changing one of these names cuts users off from the values already stored under it, since the
// name is part of the stored key.
constexpr std::string_view kShowDirectionButtonKey = "ShowDirectionButtonKey";
constexpr std::string_view kShowBigFontKey = "ShowBigFontKey";
constexpr std::string_view kIsFoldCompareKey = "IsFoldCompareKey";
constexpr std::string_view kAutoPronounceKey = "AutoPronounceKey";
constexpr std::string_view kWordsDisplayPositionKey = "WordsDisplayPositionKey";
constexpr std::string_view kAutoDeleteWordsKey = "AutoDeleteWordsKey";
constexpr std::string_view kWordRepeatLimitKey = "WordRepeatLimitKey";
constexpr std::int64_t kDefaultWordRepeatLimit = 3;
}  // namespace

SettingInfoManager& SettingInfoManager::sharedInstance() {
    // A function-local static is made exactly once, also under concurrent first calls.
    static SettingInfoManager instance;
    return instance;
}

std::string SettingInfoManager::getSettingKey(std::string_view keyName) const {
    const auto& user = CommonGlobal::sharedInstance().currentUsername();
    if (!user || user->empty()) return {};
    // For the user "u1" and kShowBigFontKey this gives "u1-ShowBigFontKey".
    return *user + "-" + std::string(keyName);
}

void SettingInfoManager::storeBool(std::string_view keyName, bool value) {
    const std::string key = getSettingKey(keyName);
    if (key.empty()) return;
    auto& defaults = base::UserDefaults::standard();
    defaults.setBool_forKey(value, key);
    // Written through at once: a setting chosen just before the app is killed is kept.
    defaults.synchronize();
}

void SettingInfoManager::storeInteger(std::string_view keyName, std::int64_t value) {
    const std::string key = getSettingKey(keyName);
    if (key.empty()) return;
    auto& defaults = base::UserDefaults::standard();
    defaults.setInteger_forKey(value, key);
    defaults.synchronize();
}

bool SettingInfoManager::boolWithWrittenDefault(std::string_view keyName, bool fallback) {
    const std::string key = getSettingKey(keyName);
    if (key.empty()) return fallback;
    auto& defaults = base::UserDefaults::standard();
    // The test is for an absent value and not for false, because boolForKey answers false in both
    // cases. Without it, a user's stored false would be overwritten by a fallback of true. On a
    // first read the fallback is stored, and the line below reads it back.
    if (defaults.objectForKey(key).isNil()) storeBool(keyName, fallback);
    return defaults.boolForKey(key);
}

bool SettingInfoManager::showDirectionButton() const {
    const std::string key = getSettingKey(kShowDirectionButtonKey);
    return !key.empty() && base::UserDefaults::standard().boolForKey(key);
}

void SettingInfoManager::setShowDirectionButton(bool value) {
    storeBool(kShowDirectionButtonKey, value);
}

bool SettingInfoManager::displayByBigFont() {
    return boolWithWrittenDefault(kShowBigFontKey, true);
}

void SettingInfoManager::setDisplayByBigFont(bool value) {
    storeBool(kShowBigFontKey, value);
}

bool SettingInfoManager::isFoldCompare() {
    return boolWithWrittenDefault(kIsFoldCompareKey, true);
}

void SettingInfoManager::setIsFoldCompare(bool value) {
    storeBool(kIsFoldCompareKey, value);
}

bool SettingInfoManager::autoPronounce() {
    return boolWithWrittenDefault(kAutoPronounceKey, false);
}

void SettingInfoManager::setAutoPronounce(bool value) {
    storeBool(kAutoPronounceKey, value);
}

std::int64_t SettingInfoManager::wordDisplayPosition() const {
    const std::string key = getSettingKey(kWordsDisplayPositionKey);
    // integerForKey gives 0 for an absent value, the same answer as with nobody logged in, so no
    // default has to be written.
    return key.empty() ? 0 : base::UserDefaults::standard().integerForKey(key);
}

void SettingInfoManager::setWordDisplayPosition(std::int64_t value) {
    storeInteger(kWordsDisplayPositionKey, value);
}

bool SettingInfoManager::autoDeleteWords() {
    // The shared demonstration account must show every page of a lesson every time.
    if (CommonGlobal::sharedInstance().isTestUser()) return false;
    return boolWithWrittenDefault(kAutoDeleteWordsKey, true);
}

void SettingInfoManager::setAutoDeleteWords(bool value) {
    storeBool(kAutoDeleteWordsKey, value);
}

std::int64_t SettingInfoManager::wordRepeatLimit() {
    const std::string key = getSettingKey(kWordRepeatLimitKey);
    if (key.empty()) return kDefaultWordRepeatLimit;
    auto& defaults = base::UserDefaults::standard();
    if (defaults.objectForKey(key).isNil())
        storeInteger(kWordRepeatLimitKey, kDefaultWordRepeatLimit);
    // Below 1 every word page counts as learned, and dropping a page also deletes the class's
    // record of it: a damaged or zero limit falls back to the default instead.
    const std::int64_t limit = defaults.integerForKey(key);
    // A stored 1 is returned as it is, while 0 or -2 gives 3. The stored value is left unchanged,
    // so the fallback applies again at each read.
    return limit >= 1 ? limit : kDefaultWordRepeatLimit;
}

// The value is stored as given; the lower bound of 1 is applied by wordRepeatLimit when it reads.
void SettingInfoManager::setWordRepeatLimit(std::int64_t value) {
    storeInteger(kWordRepeatLimitKey, value);
}
