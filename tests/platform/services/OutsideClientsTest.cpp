/*
 * Drives the app's wrappers for outside services through their shared instances and checks what
 * the rest of the app can observe. Push deliveries are followed through the notification center,
 * start-up calls through the call record, and analytics parameters through the settings. Because
 * the wrappers and the record are shared, each check depends on what was called before it.
 */
#include <gtest/gtest.h>

#include "base/NotificationCenter.h"
#include "base/Settings.h"
#include "services/CallRecord.h"
#include "services/ChatClient.h"
#include "services/CrashReporter.h"
#include "services/PushClient.h"
#include "services/SocialKit.h"
#include "services/UsageAnalytics.h"
#include "testing/TestWorld.h"

namespace {

class OutsideClientsTest : public TestWorld {};

TEST_F(OutsideClientsTest, PushClientAnnouncesWhatTheServiceDelivers) {
    std::vector<std::string> seen;
    base::Value payload;
    // The observers write to this test's locals by reference, so they must be removed before the
    // test returns.
    auto& center = base::NotificationCenter::defaultCenter();
    for (const char* name : {services::PushClient::kNetworkDidRegisterNotification,
                             services::PushClient::kNetworkDidLoginNotification,
                             services::PushClient::kNetworkDidReceiveMessageNotification})
        center.addObserver(this, name, [&](const base::Notification& n) {
            seen.push_back(n.name);
            // Each notification overwrites the last payload, so the final check sees the custom
            // message, which is delivered last.
            payload = n.userInfo;
        });
    auto& push = services::PushClient::sharedInstance();
    EXPECT_EQ(push.registrationID(), "");
    push.deliverRegistered();
    push.deliverLogin("abc");
    push.deliverCustomMessage(base::Value::dictionary({{"title", "t"}, {"content", "c"}}));
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(push.registrationID(), "abc");
    EXPECT_EQ(payload.get("content").stringValue(), "c");
    center.removeObserver(this);
}

TEST_F(OutsideClientsTest, KeysAndSecretsNeverReachTheRecord) {
    services::CrashReporter::sharedInstance().startWithAPIKey("secret-crash-key");
    services::ChatClient::sharedInstance().registerSDKWithAppKey_apnsCertName("secret-chat-key",
                                                                              "pelinor");
    services::SocialKit::sharedInstance().setWXAppId_appSecret_url("wx1", "secret-wx",
                                                                   "https://example.com");
    services::SocialKit::sharedInstance().setQQWithAppId_appKey_url("qq1", "secret-qq",
                                                                    "https://example.com");
    services::UsageAnalytics::sharedInstance().startWithAppkey_reportPolicy_channelId(
        "secret-analytics", 1, "App Store");
    // Without this count an empty record would pass the loop below unchecked. The five are one
    // crash reporter, one chat, two social and one analytics call.
    ASSERT_EQ(services::CallRecord::calls().size(), 5u);
    for (const auto& call : services::CallRecord::calls())
        EXPECT_EQ(call.detail.debugDescription().find("secret"), std::string::npos) << call.text();
    EXPECT_TRUE(services::CrashReporter::sharedInstance().isStarted());
    // Clears the started state left by the first call, so that the last check rests on the second
    // call alone.
    base::resetAllForTesting();
    services::CrashReporter::sharedInstance().startWithAPIKey("");
    EXPECT_FALSE(services::CrashReporter::sharedInstance().isStarted()) << "no key, no client";
}

TEST_F(OutsideClientsTest, OnlineParametersComeFromTheSettings) {
    base::Settings::reloadForTesting(base::Value::dictionary(
        {{"onlineParameters", base::Value::dictionary({{"UmDownloadWorkerCount", 4}})}}));
    auto& analytics = services::UsageAnalytics::sharedInstance();
    EXPECT_EQ(analytics.getConfigParams("UmDownloadWorkerCount").intValue(), 4);
    // An absent parameter comes back as nil, which callers can tell apart from a configured 0.
    EXPECT_TRUE(analytics.getConfigParams("missing").isNil());
    EXPECT_FALSE(services::SocialKit::sharedInstance().handleOpenURL("wx://x"));
}

}  // namespace
