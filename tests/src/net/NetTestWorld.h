#pragma once
// A clean world for the REST client tests: the local learning service in-process on loopback,
// the settings pointing server 1 (the saved one) at it, a temporary sandbox, fresh user
// defaults, the teacher edition and a logged-in teacher with the service's sample token.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../EditionTestSupport.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "base/Settings.h"
#include "base/TestReset.h"
#include "base/UserDefaults.h"
#include "devserver/Server.h"
#include "net/HttpRequest.h"
#include "services/ChatClient.h"
#include "services/UsageAnalytics.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/tools/ProgressWrapper.h"
#include "src/Common/widgets/SimpleOnceAlert.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/net/NetworkTools.h"
#include "src/net/OnlineConfigParameters.h"
#include "src/net/ReachabilityManager.h"
#include "src/net/ServerCommunicator.h"
#include "src/net/ServerManager.h"
#include "src/net/StoreRequestCommunicator.h"
#include "src/storage/StorageEnvironment.h"
#include "src/tracking/PLEDataCollector.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "testing/TestWorld.h"
#include "ui/AlertPresenter.h"
#include "ui/Application.h"
#include "ui/DeviceProfile.h"
#include "ui/TouchRouter.h"
#include "ui/Window.h"

namespace nettest {

// Records every delegate callback in order.
class RecordingDelegate : public ServerCommunicatorDelegate {
  public:
    std::vector<std::string> events;
    int lastStatus = 0;
    std::string lastBody;
    base::Value lastInfo;
    bool done = false;
    bool implementFail = true;
    bool implementInfoPair = true;

    void handleReceivedResponseHeaders(net::HttpRequest&) override { events.push_back("headers"); }
    void handleRequestCompletion(net::HttpRequest& r) override { record("completion", r); }
    void handleRequestFail(net::HttpRequest& r) override { record("fail", r); }
    void handleRequestCompletion_additionalInfo(net::HttpRequest& r,
                                                const base::Value& info) override {
        if (!implementInfoPair) return;  // as an owner that does not override it
        lastInfo = info;
        record("completion+info", r);
    }
    void handleRequestFail_additionalInfo(net::HttpRequest& r, const base::Value& info) override {
        lastInfo = info;
        record("fail+info", r);
    }
    void handleRequestUnauthorized(net::HttpRequest& r) override { record("unauthorized", r); }
    bool respondsToRequestFail() const override { return implementFail; }
    bool respondsToRequestFail_additionalInfo() const override { return implementInfoPair; }

  private:
    void record(const char* what, net::HttpRequest& r) {
        events.push_back(what);
        lastStatus = r.responseStatus();
        lastBody = r.responseString();
        done = true;
    }
};

class NetWorld : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        sandbox_ = base::Sandbox::root();
        // The test device has a network whatever the machine running the tests has.
        NetworkTools::setLinkProbeForTesting([] { return true; });
        ASSERT_TRUE(server_.start(0));
        editiontest::useTeacherEdition();
        configureServers(extraSettings());
        CommonGlobal::sharedInstance().setCurrentUsername(std::string("teacher"));
        CommonInfoPersistenceManager::saveTokenId(server_.issueToken("teacher"));
        alerts_.clear();
        ServerCommunicator::setUnauthorizedAlertPresenter([this](const std::string& title,
                                                                 const std::string& message,
                                                                 std::function<void()> onOK) {
            alerts_.push_back(title + "|" + message);
            pendingOK_ = std::move(onOK);
        });
        unauthorizedPosts_ = 0;
        token_ = base::NotificationCenter::defaultCenter().addObserver(
            "Unauthorized", [this](const base::Notification&) { ++unauthorizedPosts_; });
    }

    void TearDown() override {
        ServerCommunicator::setUnauthorizedAlertPresenter(nullptr);
        NetworkTools::setLinkProbeForTesting(nullptr);
        server_.stop();
        TestWorld::TearDown();
    }

    // Settings a fixture merges on top of the local service's (called once the service runs).
    virtual base::Value extraSettings() { return {}; }

    // Server 1 is the local service; `extra` merges on top of the settings. The server list is
    // made from the settings on first use, so this comes before anything uses it.
    void configureServers(base::Value extra) {
        base::Value server = base::Value::dictionary({{"name", "皮林诺云服务器"},
                                                      {"host", server_.hostAndPort()},
                                                      {"assetUrl", server_.assetHost()}});
        base::Value settings = base::Value::dictionary(
            {{"servers", base::Value::dictionary(
                             {{"0", base::Value::dictionary({{"name", "皮林诺本地服务器"},
                                                             {"host", server_.hostAndPort()}})},
                              {"1", server}})}});
        for (const auto& [k, v] : extra.entries()) settings.set(k, v);
        base::Settings::reloadForTesting(settings);
        StoreRequestCommunicator::registerStoreRequests();
        PLEDataCollector::registerLookedUpWords();
        CommonInfoPersistenceManager::setServerId(1);
    }

    // The student edition with the local service's sample student signed in.
    void signInAsStudent() {
        editiontest::useStudentEdition();
        CommonGlobal::sharedInstance().setCurrentUsername(std::string("student"));
        CommonInfoPersistenceManager::saveTokenId(server_.issueToken("student"));
    }

  public:
    // Tables of expected requests name the token signed in now (one the service issued, new in
    // each test) as kSignedInToken: `pairs` as a request carried them, with that token so named.
    static constexpr const char* kSignedInToken = "<the signed-in token>";

  protected:
    static devserver::Pairs namingToken(devserver::Pairs pairs) {
        const auto token = CommonInfoPersistenceManager::getTokenId();
        for (auto& [name, value] : pairs) {
            if (name == "access_token" && token && !token->empty() && value == *token)
                value = kSignedInToken;
        }
        return pairs;
    }

    bool runUntil(const std::function<bool()>& condition, double seconds = 10) {
        return base::RunLoop::main().runUntil(condition, seconds);
    }

    devserver::Server server_;
    std::string sandbox_;
    std::vector<std::string> alerts_;
    std::function<void()> pendingOK_;
    int unauthorizedPosts_ = 0;
    base::ObserverToken token_;
};

// The same world with a screen: a fresh UI (device, application, alerts, touches, the shared
// overlay) and a key window, for tests that look at what the user sees.
class NetUIWorld : public NetWorld {
  protected:
    void SetUp() override {
        NetWorld::SetUp();
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
    }
    void TearDown() override {
        window_.reset();
        NetWorld::TearDown();
    }
    std::shared_ptr<ui::Window> window_;
};

}  // namespace nettest
