#pragma once
// ui::showDesktopNotification: shows a notice in the desktop session's notification area (the
// freedesktop notification service on the session bus, through GIO), as a device shows an app's
// local notification while it is in the background. The call goes out on a worker, so a slow or
// missing service never holds up the app; `done`, when given, hears on that worker whether the
// service took it (and the reason when not). Part of the desktop window host's library: only the
// executable with a desktop window installs it (ui::Application::setLocalNotificationPresenter).

#include <functional>
#include <string>

namespace ui {

void showDesktopNotification(const std::string& appName, const std::string& summary,
                             const std::string& body,
                             std::function<void(bool shown, const std::string& error)> done = {});

}  // namespace ui
