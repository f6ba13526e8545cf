/*
 * Looks up service credentials and endpoints by name in one settings group. Each method passes its
 * entry name to a shared helper, which reads the settings again on every call and keeps no copy
 * here. Three of the entries have a built-in fallback for when they are empty; the others hand the
 * empty string to the caller.
 */
#include "src/Common/tools/ServiceKeys.h"

#include "base/Settings.h"

namespace {
std::string key(const char* name) {
    return base::Settings::get("serviceKeys").get(name).stringValue();
}
}  // namespace

std::string ServiceKeys::crashReportApiKey() {
    return key("crashReportApiKey");
}
std::string ServiceKeys::analyticsTeacherAppKey() {
    return key("analyticsTeacherAppKey");
}
std::string ServiceKeys::analyticsStudentAppKey() {
    return key("analyticsStudentAppKey");
}
std::string ServiceKeys::wechatAppId() {
    return key("wechatAppId");
}
std::string ServiceKeys::wechatAppSecret() {
    return key("wechatAppSecret");
}
std::string ServiceKeys::qqAppId() {
    return key("qqAppId");
}
std::string ServiceKeys::qqAppKey() {
    return key("qqAppKey");
}
std::string ServiceKeys::qqOpenApiBase() {
    const std::string base = key("qqOpenApiBase");
    // An entry set to an empty string takes the default too, just as an absent one does.
    return base.empty() ? "https://graph.qq.com" : base;
}
std::string ServiceKeys::wechatOpenApiBase() {
    const std::string base = key("wechatOpenApiBase");
    return base.empty() ? "https://api.weixin.qq.com" : base;
}
std::string ServiceKeys::speechAppId() {
    return key("speechAppId");
}
std::string ServiceKeys::webSiteUrl() {
    return key("webSiteUrl");
}
std::string ServiceKeys::chatPushCertName() {
    const std::string name = key("chatPushCertName");
    // Falls back to a fixed name, so the result is never empty.
    return name.empty() ? "pelinor" : name;
}
std::string ServiceKeys::messageQueueAccessKeyId() {
    // The entry name is shorter than the method's, so a deployment must set mqAccessKeyId; the
    // secret follows the same pattern.
    return key("mqAccessKeyId");
}
std::string ServiceKeys::messageQueueAccessKeySecret() {
    return key("mqAccessKeySecret");
}
std::string ServiceKeys::messageQueueHost() {
    // Read from mnsHost, which does not share the mq prefix of the two entries above.
    return key("mnsHost");
}
std::string ServiceKeys::cloudAccessKeyId() {
    return key("cloudAccessKeyId");
}
std::string ServiceKeys::cloudAccessKeySecret() {
    return key("cloudAccessKeySecret");
}
