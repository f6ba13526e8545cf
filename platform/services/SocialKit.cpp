#include "services/SocialKit.h"

#include "base/TestReset.h"
#include "services/CallRecord.h"

namespace services {

namespace {
std::unique_ptr<SocialKit>& slot() {
    static std::unique_ptr<SocialKit> instance = std::make_unique<SocialKit>();
    return instance;
}
constexpr const char* kClient = "SocialKit";
}  // namespace

SocialKit& SocialKit::sharedInstance() { return *slot(); }
void SocialKit::resetForTesting() { slot() = std::make_unique<SocialKit>(); }
static const base::TestResetRegistration resetRegistration("SocialKit", base::ResetLayer::Services,
                                                           [] { SocialKit::resetForTesting(); });

void SocialKit::openLog(bool on) { CallRecord::add(kClient, "openLog", base::Value(on)); }

void SocialKit::setSupportedInterfaceOrientations(unsigned mask) {
    orientations_ = mask;
    CallRecord::add(kClient, "setSupportedInterfaceOrientations", base::Value(mask));
}

void SocialKit::setAppKey(const std::string& appKey) {
    appKey_ = appKey;
    CallRecord::add(kClient, "setAppKey", base::Value(!appKey.empty()));
}

void SocialKit::setWXAppId_appSecret_url(const std::string& appId, const std::string& appSecret, const std::string& url) {
    wxSecret_ = appSecret;
    CallRecord::add(kClient, "setWXAppId_appSecret_url",
                    base::Value::dictionary({{"appId", base::Value(appId)}, {"url", base::Value(url)}}));
}

void SocialKit::setQQWithAppId_appKey_url(const std::string& appId, const std::string& appKey, const std::string& url) {
    qqKey_ = appKey;
    CallRecord::add(kClient, "setQQWithAppId_appKey_url",
                    base::Value::dictionary({{"appId", base::Value(appId)}, {"url", base::Value(url)}}));
}

void SocialKit::setSupportWebView(bool on) { CallRecord::add(kClient, "setSupportWebView", base::Value(on)); }

bool SocialKit::handleOpenURL(const std::string&) {
    CallRecord::add(kClient, "handleOpenURL");
    return false;
}

void SocialKit::applicationDidBecomeActive() { CallRecord::add(kClient, "applicationDidBecomeActive"); }

}  // namespace services
