#include "services/SocialKit.h"

#include "base/TestReset.h"
#include "services/CallRecord.h"

namespace services {

namespace {
std::unique_ptr<SocialKit>& socialKitSlot() {
    static std::unique_ptr<SocialKit> instance = std::make_unique<SocialKit>();
    return instance;
}
constexpr const char* kSocialKit = "SocialKit";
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
    CallRecord::add(kSocialKit, "setAppKey", base::Value(!appKey.empty()));
}

void SocialKit::setWXAppId_appSecret_url(const std::string& appId, const std::string& appSecret,
                                         const std::string& url) {
    wxSecret_ = appSecret;
    CallRecord::add(
        kSocialKit, "setWXAppId_appSecret_url",
        base::Value::dictionary({{"appId", base::Value(appId)}, {"url", base::Value(url)}}));
}

void SocialKit::setQQWithAppId_appKey_url(const std::string& appId, const std::string& appKey,
                                          const std::string& url) {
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

}  // namespace services
