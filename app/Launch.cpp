#include "app/Launch.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <thread>

#include "base/Clock.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "src/shell/AppDelegate.h"
#include "ui/Application.h"
#include "ui/DeviceProfile.h"
#include "ui/FramePipeline.h"
#include "ui/Window.h"

namespace app {

LaunchResult launchToFirstScreen(const LaunchOptions& options) {
    if (!ui::DeviceProfile::select(options.device)) return LaunchResult::UnknownDevice;
    // Reading the font configuration is the longest single step of a start (tens of ms of XML
    // and cache files) and the first text measured waits for it. Started here on its own thread,
    // it overlaps the sandbox, defaults and stores that start-up sets up before any text.
    std::thread([] { FcInit(); }).detach();
    auto& loop = base::RunLoop::main();
    loop.setClock(std::make_shared<base::SystemClock>());
    if (!options.sandbox.empty()) base::Sandbox::setRoot(options.sandbox);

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
    return loop.runUntil(
               [&] { return options.waitForRest ? pipeline.firstScreenDrawn() : firstFrame(); },
               options.firstScreenTimeoutSeconds)
               ? LaunchResult::FirstScreenDrawn
               : LaunchResult::TimedOut;
}

}  // namespace app
