#pragma once
// A fixture for starts against the local learning service: a fresh shell world whose servers "0"
// and "1" are the service on loopback (queue clock = the run loop's), a network that is up, the
// service keys of the tests, and every subsystem registered as at launch.

#include <gtest/gtest.h>

#include "ShellTestWorld.h"
#include "base/RunLoop.h"
#include "devserver/Server.h"
#include "src/net/NetworkTools.h"

namespace shelltest {

class LocalServiceLaunchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server_.start(0));
        resetWorld();
        server_.setQueueClock([] { return base::RunLoop::main().now(); });
        NetworkTools::setLinkProbeForTesting([] { return true; });
        base::Value settings = serviceKeySettings();
        const base::Value local = base::Value::dictionary({{"name", "local"},
                                                           {"host", server_.hostAndPort()},
                                                           {"assetUrl", server_.assetHost()}});
        settings.set("servers", base::Value::dictionary({{"0", local}, {"1", local.copy()}}));
        base::Settings::reloadForTesting(settings);
        AppDelegate::registerSubsystems();
    }
    void TearDown() override {
        NetworkTools::setLinkProbeForTesting(nullptr);
        base::resetAllForTesting();
        server_.stop();
    }

    devserver::Server server_;
};

}  // namespace shelltest
