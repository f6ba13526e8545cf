// Push registration against the local service: the device registers once a run; tokens that come
// before it succeeded wait for it, later ones go at once; each accepted upload binds the logged-in
// user; a failed registration keeps the tokens back for the run; nobody logged in means no bind.

#include <gtest/gtest.h>

#include <algorithm>

#include "../net/NetTestWorld.h"
#include "base/Crypto.h"
#include "services/CallRecord.h"
#include "src/chat/PushManager.h"
#include "src/tracking/DeviceIdentifierStore.h"

namespace {

class PushRegistrationTest : public nettest::NetWorld {
  protected:
    void SetUp() override {
        NetWorld::SetUp();
        CommonInfoPersistenceManager::saveUserId(base::Value(std::int64_t{1001}));
    }
    // What reached the service on the push paths, in order: "register", "APNS_TOKEN:<token>",
    // "JPUSH_TOKEN:<token>", "bind".
    std::vector<std::string> pushTraffic() const {
        std::vector<std::string> out;
        for (const auto& r : server_.requests()) {
            if (r.path == "/device/add_device") out.push_back("register");
            if (r.path == "/token/addtoken")
                out.push_back(r.formValue("type") + ":" + r.formValue("token"));
            if (r.path == "/relationship/bind") out.push_back("bind");
        }
        return out;
    }
    std::size_t count(const std::string& what) const {
        const auto all = pushTraffic();
        return static_cast<std::size_t>(std::count(all.begin(), all.end(), what));
    }
    static base::Bytes token(std::size_t size) {
        base::Bytes bytes(size);
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
        return bytes;
    }
};

TEST_F(PushRegistrationTest, TokensKeptUntilTheDeviceIsRegisteredThenUploadedAndBound) {
    const base::Bytes apns = token(32);
    PushManager::uploadDeviceToken();
    PushManager::uploadAPNSToken(apns);
    PushManager::uploadJPushToken("");  // ignored
    PushManager::uploadJPushToken("u1001@localhost");
    EXPECT_FALSE(PushManager::hasUploadDeviceToken()) << "no answer has come yet";

    const std::string apnsText = base::crypto::base64Encode(apns);
    ASSERT_EQ(apnsText.size(), 44u) << "a 32-byte token is one line";
    // Two uploads, then two binds (the second goes out on the first one's way).
    ASSERT_TRUE(runUntil([&] {
        return count("bind") == 2 && count("APNS_TOKEN:" + apnsText) &&
               count("JPUSH_TOKEN:u1001@localhost");
    }));
    EXPECT_TRUE(PushManager::hasUploadDeviceToken());
    const auto traffic = pushTraffic();
    ASSERT_FALSE(traffic.empty());
    EXPECT_EQ(traffic.front(), "register") << "no token goes before the device is registered";
    EXPECT_EQ(count("register"), 1u);

    // Each request names the device by the collectors' identifier; the bind names the user.
    const std::string device = DeviceIdentifierStore::identifier();
    for (const auto& r : server_.requests()) {
        if (r.path == "/device/add_device" || r.path == "/token/addtoken" ||
            r.path == "/relationship/bind") {
            EXPECT_EQ(r.formValue("deviceMark"), device) << r.path;
        }
        if (r.path == "/device/add_device") EXPECT_FALSE(r.hasQuery("access_token")) << r.path;
        // A push address goes with the login, so that only the device's own user changes it.
        if (r.path == "/relationship/bind" || r.path == "/token/addtoken") {
            if (r.path == "/relationship/bind") EXPECT_EQ(r.formValue("userId"), "1001");
            EXPECT_EQ(r.queryValue("access_token"), *CommonInfoPersistenceManager::getTokenId());
        }
    }
    const auto calls = services::CallRecord::texts();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "PushManager.bindUserAndDevice"), 2);
}

TEST_F(PushRegistrationTest, LaterTokensGoAtOnceAndARefreshedOneAgainWithABind) {
    PushManager::uploadDeviceToken();
    ASSERT_TRUE(runUntil([] { return PushManager::hasUploadDeviceToken(); }));
    EXPECT_TRUE(pushTraffic() == std::vector<std::string>{"register"}) << "nothing kept to send";

    PushManager::uploadJPushToken("first");
    ASSERT_TRUE(runUntil([&] { return count("bind") == 1; }));
    EXPECT_EQ(count("JPUSH_TOKEN:first"), 1u);

    // A long token is written in 64-character lines.
    const base::Bytes refreshed = token(60);
    PushManager::uploadAPNSToken(refreshed);
    PushManager::uploadAPNSToken({});  // ignored, keeps the refreshed one
    ASSERT_TRUE(runUntil([&] { return count("bind") == 2; }));
    std::string sent;
    for (const auto& r : server_.requestsTo("/token/addtoken"))
        if (r.formValue("type") == "APNS_TOKEN") sent = r.formValue("token");
    const std::string oneLine = base::crypto::base64Encode(refreshed);
    ASSERT_EQ(oneLine.size(), 80u);
    EXPECT_EQ(sent, oneLine.substr(0, 64) + "\r\n" + oneLine.substr(64));
    EXPECT_EQ(base::crypto::base64Decode(sent), refreshed);
    EXPECT_TRUE(PushManager::hasAPNSToken());

    PushManager::uploadJPushToken("second");
    ASSERT_TRUE(runUntil([&] { return count("bind") == 3; }));
    EXPECT_EQ(count("JPUSH_TOKEN:second"), 1u);
    EXPECT_EQ(PushManager::keptJPushToken(), "second");
}

TEST_F(PushRegistrationTest, AFailedRegistrationKeepsTheTokensForTheNextRun) {
    server_.setOverride("/device/add_device", devserver::RouteOverride::answering(500));
    PushManager::uploadDeviceToken();
    ASSERT_TRUE(runUntil([&] { return !server_.requestsTo("/device/add_device").empty(); }));
    PushManager::uploadJPushToken("kept");
    base::RunLoop::main().runFor(0.5);
    EXPECT_FALSE(PushManager::hasUploadDeviceToken());
    EXPECT_EQ(PushManager::keptJPushToken(), "kept");
    EXPECT_TRUE(server_.requestsTo("/token/addtoken").empty());
    EXPECT_TRUE(server_.requestsTo("/relationship/bind").empty());
}

TEST_F(PushRegistrationTest, NobodyLoggedInUploadsTokensButBindsNothing) {
    CommonInfoPersistenceManager::saveTokenId(std::nullopt);
    PushManager::uploadJPushToken("anonymous");
    PushManager::uploadDeviceToken();
    ASSERT_TRUE(runUntil([&] { return count("JPUSH_TOKEN:anonymous") == 1; }));
    base::RunLoop::main().runFor(0.5);
    EXPECT_EQ(count("bind"), 0u);
}

}  // namespace
