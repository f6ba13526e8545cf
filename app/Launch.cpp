#include "app/Launch.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <thread>

#include "base/Clock.h"
#include "base/DispatchQueue.h"
#include "base/FileManager.h"
#include "base/FlushHold.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "base/TestReset.h"
#include "base/UserDefaults.h"
#include "net/HttpRequest.h"
#include "src/shell/AppDelegate.h"
#include "ui/Application.h"
#include "ui/DeviceProfile.h"
#include "ui/FramePipeline.h"
#include "ui/Window.h"

namespace app {

LaunchResult launchToFirstScreen(const LaunchOptions& options) {
    if (!ui::DeviceProfile::select(options.device)) return LaunchResult::UnknownDevice;
    if (!options.edition.empty() && options.edition != "student" && options.edition != "teacher")
        return LaunchResult::UnknownEdition;
    // Reading the font configuration is the longest single step of a start (tens of ms of XML
    // and cache files) and the first text measured waits for it. Started here on its own thread,
    // it overlaps the sandbox, defaults and stores that start-up sets up before any text.
    std::thread([] { FcInit(); }).detach();
    // The files start-up writes (the defaults, the device's identifier) are flushed to the disk
    // once the first screen is drawn, on a worker: each flush is milliseconds of waiting for the
    // disk that the first screen does not need.
    base::holdFlushes();
    auto& loop = base::RunLoop::main();
    loop.setClock(std::make_shared<base::SystemClock>());
    if (!options.sandbox.empty()) base::Sandbox::setRoot(options.sandbox);
    // A run killed in the middle of an atomic write leaves its temporary file beside the target;
    // they are swept away off the main thread, while start-up goes on.
    base::DispatchQueue::global().async(
        [root = base::Sandbox::root()] { base::FileManager::removeLeftoverTemporaryFiles(root); });

    if (!options.edition.empty()) {
        // The edition switch's own record: 0 the student edition, 1 the teacher edition.
        auto& defaults = base::UserDefaults::standard();
        defaults.setInteger_forKey(options.edition == "student" ? 0 : 1, "AppType");
        defaults.synchronize();
    }

    auto& app = ui::Application::sharedApplication();
    app.setDelegate(std::make_shared<AppDelegate>());  // the app's delegate class
    app.simulateLaunch();
    auto& pipeline = ui::FramePipeline::shared();
    // A saved login starts with the service's answers still to come, and their loading boxes
    // come and go until the last one is in: only a screenshot waits for that.
    const auto firstFrame = [&] {
        auto window = app.keyWindow();
        return pipeline.frameCount() > 0 && window && window->rootViewController() &&
               !window->subviews().empty();
    };
    const bool drawn = loop.runUntil(
        [&] { return options.waitForRest ? pipeline.firstScreenDrawn() : firstFrame(); },
        options.firstScreenTimeoutSeconds);
    base::DispatchQueue::global().async([] { base::releaseFlushes(); });
    return drawn ? LaunchResult::FirstScreenDrawn : LaunchResult::TimedOut;
}

void shutDown() {
    auto& loop = base::RunLoop::main();
    ui::Application::sharedApplication().releaseForExit();
    loop.discardPending();
    base::releaseSingletonsAtExit();
    loop.discardPending();
    net::HttpRequest::stopAllTransfers();
    // Reports the worker posted before it stopped.
    loop.discardPending();
}

}  // namespace app
