#pragma once
// ServiceKeys: the keys, ids and secrets of the outside services, read from the deployment
// settings ("serviceKeys"), never built into the code. An absent entry reads as "". Values are
// secrets: never log or show them.

#include <string>

class ServiceKeys {
  public:
    ServiceKeys() = delete;
    static std::string crashReportApiKey();
    static std::string analyticsTeacherAppKey();  // also the feedback and sharing-kit key
    static std::string analyticsStudentAppKey();
    static std::string wechatAppId();
    static std::string wechatAppSecret();
    static std::string qqAppId();
    static std::string qqAppKey();
    // Scheme and host of the QQ and WeChat open APIs that answer a social user's profile
    // ("qqOpenApiBase", "wechatOpenApiBase"); https with the platforms' own hosts when unset.
    static std::string qqOpenApiBase();
    static std::string wechatOpenApiBase();
    static std::string speechAppId();
    static std::string webSiteUrl();
    // The cloud message queue: access key id and secret (they sign every queued message) and the
    // host of the account's queue endpoint.
    static std::string messageQueueAccessKeyId();
    static std::string messageQueueAccessKeySecret();
    static std::string messageQueueHost();
    // The push-certificate name the chat client registers with.
    static std::string chatPushCertName();
    // The cloud account's access key id and secret: they sign object-storage uploads and
    // message-queue requests.
    static std::string cloudAccessKeyId();
    static std::string cloudAccessKeySecret();
};
