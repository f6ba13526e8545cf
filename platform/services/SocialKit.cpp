/*
 * Plays the part of the social platforms' apps by answering logins, shares and installed-app
 * questions from scripts. A value set by a test goes first, then the "socialKit" settings, then a
 * built-in answer. A successful login stores its account under the platform's name before the
 * completion is posted to the main run loop, so the completion can read it with
 * accountForPlatform(). Many calls are also written to CallRecord, with keys and secrets left out.
 */
#include "services/SocialKit.h"

#include "base/RunLoop.h"
#include "base/Settings.h"
#include "base/TestReset.h"
#include "gfx/Image.h"
#include "media/MoviePlayerController.h"
#include "services/CallRecord.h"
#include "ui/AlertView.h"

namespace services {

namespace {
// Holds the one shared kit. A reset destroys the old object with its scripts, accounts and request
// lists, so references to it must not be kept across resets.
std::unique_ptr<SocialKit>& socialKitSlot() {
    static std::unique_ptr<SocialKit> instance = std::make_unique<SocialKit>();
    return instance;
}
constexpr const char* kSocialKit = "SocialKit";

// The settings' script of the kit (headless and demo runs).
base::Value settingsScript() {
    return base::Settings::get("socialKit");
}

// A missing key and a value that is not a string both give nullopt, which leaves the account's
// field unset instead of empty.
std::optional<std::string> scriptText(const base::Value& record, const char* key) {
    const base::Value value = record.get(key);
    if (!value.isString()) return std::nullopt;
    return value.string();
}

// An account written in the settings, its keys named as the record's members.
std::optional<SocialAccount> scriptAccount(const base::Value& record) {
    // Only a dictionary makes an account. An empty one still does, with its text fields unset, and
    // that is enough for a scripted login to succeed.
    if (!record.isDictionary()) return std::nullopt;
    SocialAccount account;
    account.userName = scriptText(record, "userName");
    account.usid = scriptText(record, "usid");
    account.iconURL = scriptText(record, "iconURL");
    account.accessToken = scriptText(record, "accessToken");
    account.profileURL = scriptText(record, "profileURL");
    account.isFirstOauth = record.get("isFirstOauth").boolValue();
    account.openId = scriptText(record, "openId");
    // The date is taken only from a number, so an absent one stays unset and does not turn into
    // 1970.
    if (record.get("expirationDate").isNumber())
        account.expirationDate = record.get("expirationDate").doubleValue();
    account.refreshToken = scriptText(record, "refreshToken");
    account.unionId = scriptText(record, "unionId");
    return account;
}
}  // namespace

SocialKit& SocialKit::sharedInstance() {
    return *socialKitSlot();
}
void SocialKit::resetForTesting() {
    socialKitSlot() = std::make_unique<SocialKit>();
}
static const base::TestResetRegistration socialKitReset("SocialKit", base::ResetLayer::Services,
                                                        [] { SocialKit::resetForTesting(); });

void SocialKit::openLog(bool on) {
    CallRecord::add(kSocialKit, "openLog", base::Value(on));
}

void SocialKit::setSupportedInterfaceOrientations(unsigned mask) {
    orientations_ = mask;
    CallRecord::add(kSocialKit, "setSupportedInterfaceOrientations", base::Value(mask));
}

void SocialKit::setAppKey(const std::string& appKey) {
    appKey_ = appKey;
    // Records whether a key was given, not the key itself.
    CallRecord::add(kSocialKit, "setAppKey", base::Value(!appKey.empty()));
}

void SocialKit::setWXAppId_appSecret_url(const std::string& appId, const std::string& appSecret,
                                         const std::string& url) {
    // The secret is kept in the member but left out of the record below, which names only the app
    // id and URL.
    wxSecret_ = appSecret;
    CallRecord::add(
        kSocialKit, "setWXAppId_appSecret_url",
        base::Value::dictionary({{"appId", base::Value(appId)}, {"url", base::Value(url)}}));
}

void SocialKit::setQQWithAppId_appKey_url(const std::string& appId, const std::string& appKey,
                                          const std::string& url) {
    // As with the WeChat secret, the key stays out of the record.
    qqKey_ = appKey;
    CallRecord::add(
        kSocialKit, "setQQWithAppId_appKey_url",
        base::Value::dictionary({{"appId", base::Value(appId)}, {"url", base::Value(url)}}));
}

void SocialKit::setSupportWebView(bool on) {
    CallRecord::add(kSocialKit, "setSupportWebView", base::Value(on));
}

bool SocialKit::handleOpenURL(const std::string&) {
    CallRecord::add(kSocialKit, "handleOpenURL");
    return false;
}

void SocialKit::applicationDidBecomeActive() {
    CallRecord::add(kSocialKit, "applicationDidBecomeActive");
}

void SocialKit::loginWithPlatform_presentingController_completion(
    const std::string& platformName, const std::shared_ptr<ui::ViewController>&,
    LoginCompletion completion) {
    // Noted before any script is looked up, so refused logins appear in loginRequests() too.
    loginRequests_.push_back(platformName);
    CallRecord::add(kSocialKit, "login", base::Value(platformName));
    LoginScript script;
    // A test's script hides the settings' one for the same platform completely; the two are not
    // merged. It is copied and stays in place, so later logins get the same answer.
    if (auto found = scripts_.find(platformName); found != scripts_.end()) {
        script = found->second;
    } else {
        const base::Value written = settingsScript().get("logins").get(platformName);
        if (written.isDictionary()) {
            // The code comes straight from the settings. With code 200 and no account dictionary,
            // the check further down turns the answer into 5010.
            script.responseCode = static_cast<int>(written.get("code").longLongValue());
            script.account = scriptAccount(written.get("account"));
        } else {
            script.responseCode = kResponseNotAvailable;
            // "qzone" and "qq" both show the QQ name; any other platform name shows the WeChat
            // one.
            const std::string name = platformName == kQzone || platformName == kQQ ? "QQ" : "微信";
            ui::AlertView::create(name + "登录", "本机没有" + name + "，无法用" + name + "登录。",
                                  {}, std::string("好"))
                ->show();
        }
    }
    // A success with no account to store would leave the caller reading nothing: refuse instead.
    int code = script.responseCode;
    if (code == kResponseSuccess && !script.account) code = kResponseCancel;
    if (code == kResponseSuccess) {
        SocialAccount account = *script.account;
        // Set from the argument, so a different platformName in the script's account has no
        // effect. A later successful login at the same platform replaces the stored account, while
        // a failed one leaves it alone.
        account.platformName = platformName;
        accounts_[platformName] = std::move(account);
    }
    // As the platform's authorisation screen would, the answer comes after this call returns.
    base::RunLoop::main().post([completion = std::move(completion), code] {
        // The code is captured by value and the completion moved in, so nothing here depends on
        // this call's locals still existing. An empty completion is allowed.
        if (completion) completion(code);
    });
}

bool SocialKit::isWXAppInstalled() const {
    // The optional tells "not set" from "set to false": a test that sets false gets false even
    // when the settings say true.
    if (wxInstalled_) return *wxInstalled_;
    return settingsScript().get("wechatInstalled").boolValue();
}

bool SocialKit::isQQInstalled() const {
    if (qqInstalled_) return *qqInstalled_;
    return settingsScript().get("qqInstalled").boolValue();
}

int SocialKit::handOffShare(const ShareHandOff& share) {
    // Kept whatever the answer will be, so shareHandOffs() lists refused shares as well.
    shareHandOffs_.push_back(share);
    if (shareScript_) return *shareScript_;
    const base::Value scripted = settingsScript().get("shareCode");
    // A "shareCode" that is absent or not a number counts as no script and gives 5030.
    return scripted.isNumber() ? static_cast<int>(scripted.integerValue()) : kResponseNotAvailable;
}

std::optional<SocialAccount> SocialKit::accountForPlatform(const std::string& platformName) const {
    if (auto found = accounts_.find(platformName); found != accounts_.end()) return found->second;
    return std::nullopt;
}

void SocialKit::setLoginScript(const std::string& platformName, int responseCode,
                               std::optional<SocialAccount> account) {
    // Replaces an earlier script for the platform as a whole, its account included. Success
    // without an account is accepted here and turned into a cancel at login.
    scripts_[platformName] = LoginScript{responseCode, std::move(account)};
}

std::shared_ptr<const gfx::Image> SocialKit::screenshotOfMoviePlayer(
    const std::shared_ptr<media::MoviePlayerController>& player) const {
    return player ? player->currentFrame() : nullptr;
}

}  // namespace services
