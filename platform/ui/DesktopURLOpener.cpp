/*
 * Starts the default handler through GIO and copies the GError's message into the caller's string
 * before freeing the error.
 */
#include "ui/DesktopURLOpener.h"

#include <gio/gio.h>

namespace ui {

bool openURLOnDesktop(const std::string& url, std::string* error) {
    GError* failure = nullptr;
    const bool started = g_app_info_launch_default_for_uri(url.c_str(), nullptr, &failure);
    if (!started && error) *error = failure ? failure->message : "no handler";
    if (failure) g_error_free(failure);
    return started;
}

}  // namespace ui
