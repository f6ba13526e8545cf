#pragma once
// ui::openURLOnDesktop: hands a web address to the desktop session's default handler for its
// scheme (the desktop's browser), as the desktop's own opener does, without waiting for it to
// show. Part of the desktop window host's library: only the executable with a desktop window
// installs it (ui::Application::setURLOpener); headless runs never call it.

#include <string>

namespace ui {

// True once the handler was started; false, with the reason in `error`, when the desktop has
// no handler for the scheme or it could not be started.
bool openURLOnDesktop(const std::string& url, std::string* error = nullptr);

}  // namespace ui
