/*
 * Shows a desktop notification by calling the session bus's notification service. The caller only
 * queues the work; the blocking bus calls run on one serial worker, and `done` is called there
 * too, not on the caller's thread.
 */
#include "ui/DesktopNotifier.h"

#include <gio/gio.h>

#include <memory>

#include "base/DispatchQueue.h"

namespace ui {

namespace {
// Limits how long a Notify call without an answer can hold up the notices queued behind it.
constexpr int kTimeoutMs = 5000;
constexpr int kExpireMs = -1;  // the service's own time

// One serial worker: notices keep their order and never pile up threads.
base::DispatchQueue& notifierQueue() {
    static const std::shared_ptr<base::DispatchQueue> queue =
        base::DispatchQueue::serial("desktop-notifier");
    return *queue;
}
}  // namespace

void showDesktopNotification(const std::string& appName, const std::string& summary,
                             const std::string& body,
                             std::function<void(bool, const std::string&)> done) {
    // The strings are captured by value because the work may run after the caller's are gone.
    notifierQueue().async([appName, summary, body, done = std::move(done)] {
        GError* failure = nullptr;
        GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &failure);
        GVariant* answer = nullptr;
        if (bus) {
            // Markup in the body would be read by the service: none of ours is meant as markup.
            gchar* plain = g_markup_escape_text(body.c_str(), -1);
            GVariantBuilder actions;
            g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
            GVariantBuilder hints;
            g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
            // g_variant_new copies the strings and consumes both builders, so only `plain` is left
            // to free afterwards.
            answer = g_dbus_connection_call_sync(
                bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                "org.freedesktop.Notifications", "Notify",
                g_variant_new("(susssasa{sv}i)", appName.c_str(), 0u, "", summary.c_str(), plain,
                              &actions, &hints, kExpireMs),
                G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, kTimeoutMs, nullptr, &failure);
            g_free(plain);
            g_object_unref(bus);
        }
        // Any reply counts as shown; without a bus or a reply, `failure` holds the reason.
        const bool shown = answer != nullptr;
        if (answer) g_variant_unref(answer);
        // Copied before the GError that owns the message is freed.
        const std::string error = failure ? failure->message : "";
        if (failure) g_error_free(failure);
        if (done) done(shown, error);
    });
}

}  // namespace ui
