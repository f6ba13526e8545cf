/*
 * Checks the order in which registered resets run, and that a full reset leaves nothing of an
 * earlier test behind. Registrations at namespace scope add their names to one shared list, so its
 * contents show the order. The second test changes state shared by the whole process, resets it,
 * and then looks for each leftover.
 */
#include "base/TestReset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/Random.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "base/Settings.h"
#include "base/UserDefaults.h"

namespace base {
namespace {

// Stand-ins for singletons of each layer, registered here as real ones are in their .cpp files.
std::vector<std::string>& resets() {
    // Built on first use, so the list exists whenever a reset callback runs, whatever order static
    // objects are initialized in.
    static std::vector<std::string> names;
    return names;
}
// Objects in one source file are initialized from top to bottom, so the position of these
// definitions decides who registered first. Moving one changes the order expected below.
const TestResetRegistration uiFirst("ui-first", ResetLayer::Ui,
                                    [] { resets().push_back("ui-first"); });
const TestResetRegistration appFirst("app-first", ResetLayer::App,
                                     [] { resets().push_back("app-first"); });
const TestResetRegistration services("services", ResetLayer::Services,
                                     [] { resets().push_back("services"); });
const TestResetRegistration appLater("app-later", ResetLayer::App, [] {
    // A reset runs before the platform state is reset: the old sandbox is still there.
    resets().push_back("app-later:" +
                       std::to_string(UserDefaults::standard().integerForKey("Mark")));
});
const TestResetRegistration uiLater("ui-later", ResetLayer::Ui,
                                    [] { resets().push_back("ui-later"); });

TEST(TestResetTest, ResetsTheAppThenServicesThenUiLaterRegisteredFirst) {
    resetAllForTesting();
    UserDefaults::standard().setInteger_forKey(7, "Mark");
    // The first reset has already run the callbacks and filled the list, so it is emptied before
    // the reset under test.
    resets().clear();
    resetAllForTesting();
    EXPECT_EQ(resets(), (std::vector<std::string>{"app-later:7", "app-first", "services",
                                                  "ui-later", "ui-first"}));
}

TEST(TestResetTest, LeavesACleanPlatform) {
    resetAllForTesting();
    const std::string oldRoot = Sandbox::root();
    UserDefaults::standard().setInteger_forKey(3, "AppType");
    UserDefaults::standard().synchronize();
    int delivered = 0;
    // The token is held past the reset, so dropping it cannot be what silences the observer.
    auto token = NotificationCenter::defaultCenter().addObserver(
        "Ping", [&](const Notification&) { ++delivered; });
    bool ran = false;
    RunLoop::main().post([&] { ran = true; });
    RunLoop::main().postDelayed(5, [&] { ran = true; });
    Settings::reloadForTesting(Value::dictionary({{"forceReachability", "WWAN"}}));
    // This must be the first draw since the reset, because it is compared with the first draw
    // after the next one.
    const auto firstDraw = Random::shared().next64();
    logWarning() << "left over";

    ManualClock& clock = resetAllForTesting();

    EXPECT_NE(Sandbox::root(), oldRoot);
    EXPECT_FALSE(UserDefaults::standard().has("AppType"));
    NotificationCenter::defaultCenter().post("Ping");
    EXPECT_EQ(delivered, 0);
    // Ten seconds go past the 5 second delay, so a surviving delayed task would have run by now.
    RunLoop::main().runFor(10);
    EXPECT_FALSE(ran);
    EXPECT_EQ(&RunLoop::main().clock(), &clock);
    EXPECT_TRUE(Settings::get("forceReachability").isNil());
    EXPECT_EQ(Random::shared().next64(), firstDraw);  // the same seed again
    EXPECT_TRUE(Log::capturedForTesting().empty());
}

}  // namespace
}  // namespace base
