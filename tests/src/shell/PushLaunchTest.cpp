// The launch's push registration against the local service: the device registers at launch; the
// push client's login and the system's remote-notification token are uploaded (the token also
// handed to the push client) and each upload binds the signed-in teacher to the device.

#include <gtest/gtest.h>

#include <algorithm>

#include "../EditionTestSupport.h"
#include "LocalServiceLaunchTest.h"
#include "base/Crypto.h"
#include "devserver/PushChannel.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/chat/PushManager.h"

namespace {

using PushLaunchTest = shelltest::LocalServiceLaunchTest;

TEST_F(PushLaunchTest, PushLoginUploadsTheRegistrationIdAndTokensGoToTheClients) {
    editiontest::useTeacherEdition();
    CommonInfoPersistenceManager::setServerId(1);
    CommonInfoPersistenceManager::saveUsername(std::string("teacher"));
    CommonGlobal::sharedInstance().setCurrentUsername(std::string("teacher"));
    CommonInfoPersistenceManager::saveTokenId(server_.issueToken("teacher"));
    CommonInfoPersistenceManager::saveUserId(base::Value(1001));

    auto delegate = std::make_shared<AppDelegate>();
    auto& app = ui::Application::sharedApplication();
    app.setDelegate(delegate);
    app.simulateLaunch();
    auto& loop = base::RunLoop::main();
    ASSERT_TRUE(loop.runUntil([] { return PushManager::hasUploadDeviceToken(); }, 20));
    const auto registrations = server_.requestsTo("/device/add_device");
    ASSERT_EQ(registrations.size(), 1u);
    const std::string device = registrations[0].formValue("deviceMark");
    EXPECT_EQ(device, PushManager::deviceId());

    services::PushClient::sharedInstance().deliverLogin("u1001@localhost");
    app.simulateRemoteNotificationRegistration(base::Bytes{1, 2, 3});
    EXPECT_EQ(PushManager::keptJPushToken(), "u1001@localhost");
    EXPECT_TRUE(PushManager::hasAPNSToken());
    EXPECT_GE(shelltest::indexOf(services::CallRecord::texts(), "PushClient.registerDeviceToken"),
              0);

    auto uploaded = [&](const std::string& type, const std::string& token) {
        const auto all = server_.requestsTo("/token/addtoken");
        return std::any_of(all.begin(), all.end(), [&](const devserver::RecordedRequest& r) {
            return r.formValue("type") == type && r.formValue("token") == token &&
                   r.formValue("deviceMark") == device;
        });
    };
    ASSERT_TRUE(loop.runUntil(
        [&] {
            return uploaded("JPUSH_TOKEN", "u1001@localhost") &&
                   uploaded("APNS_TOKEN", base::crypto::base64Encode(base::Bytes{1, 2, 3}));
        },
        20));
    ASSERT_TRUE(loop.runUntil(
        [&] {
            return server_.pushChannel().addressesOf(1001) ==
                   std::vector<std::string>{"u1001@localhost"};
        },
        20))
        << "the teacher is bound to the device";
    // Every bind asked for reaches the service (a later one does not stop an earlier one on its
    // way) and is answered before the test ends.
    ASSERT_TRUE(loop.runUntil(
        [&] {
            const auto calls = services::CallRecord::texts();
            return server_.requestsTo("/relationship/bind").size() ==
                   static_cast<std::size_t>(
                       std::count(calls.begin(), calls.end(), "PushManager.bindUserAndDevice"));
        },
        20));
    loop.runFor(0.5);
}

}  // namespace
