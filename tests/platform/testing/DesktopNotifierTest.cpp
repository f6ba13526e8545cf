// The desktop notifier against a private session bus (its own dbus-daemon) where the test itself
// plays the desktop's notification service: a notice the application presents arrives there with
// the app's name, its text (markup escaped) and no wait for the app; without the service the
// notifier says so and the app goes on. Skipped when no dbus-daemon can be started.

#include <gtest/gtest.h>

#include <gio/gio.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "base/RunLoop.h"
#include "testing/TestWorld.h"
#include "ui/Application.h"
#include "ui/DesktopNotifier.h"

namespace {

// A session bus of the test's own, stopped when it goes.
class PrivateBus {
  public:
    PrivateBus() {
        std::FILE* out = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1", "r");
        if (!out) return;
        char line[512] = {0};
        if (std::fgets(line, sizeof line, out)) address_ = line;
        if (std::fgets(line, sizeof line, out)) pid_ = std::atoi(line);
        pclose(out);
        while (!address_.empty() && (address_.back() == '\n' || address_.back() == '\r'))
            address_.pop_back();
    }
    ~PrivateBus() {
        if (pid_ > 0) kill(pid_, SIGTERM);
    }
    bool ok() const { return !address_.empty() && pid_ > 0; }
    const std::string& address() const { return address_; }

  private:
    std::string address_;
    int pid_ = 0;
};

// The notification service: owns the well-known name and answers Notify, recording each call.
class FakeNotificationService {
  public:
    struct Notice {
        std::string appName, summary, body;
    };
    explicit FakeNotificationService(const std::string& address) {
        GError* error = nullptr;
        connection_ = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        if (!connection_) {
            g_error_free(error);
            return;
        }
        // Calls are answered on the bus connection's own thread: no main loop needed.
        g_dbus_connection_add_filter(connection_, &FakeNotificationService::filter, this, nullptr);
        GVariant* owned = g_dbus_connection_call_sync(
            connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "RequestName", g_variant_new("(su)", "org.freedesktop.Notifications", 4u),
            G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
        if (owned) {
            guint32 reply = 0;
            g_variant_get(owned, "(u)", &reply);
            owner_ = reply == 1;  // the primary owner
            g_variant_unref(owned);
        } else {
            g_error_free(error);
        }
    }
    ~FakeNotificationService() {
        if (connection_) {
            g_dbus_connection_close_sync(connection_, nullptr, nullptr);
            g_object_unref(connection_);
        }
    }
    bool ok() const { return owner_; }
    std::vector<Notice> notices() const {
        std::lock_guard lock(mutex_);
        return notices_;
    }

  private:
    static GDBusMessage* filter(GDBusConnection* connection, GDBusMessage* message,
                                gboolean incoming, gpointer self) {
        if (!incoming ||
            g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL ||
            g_strcmp0(g_dbus_message_get_member(message), "Notify") != 0)
            return message;
        auto* service = static_cast<FakeNotificationService*>(self);
        GVariant* body = g_dbus_message_get_body(message);
        if (body && g_variant_is_of_type(body, G_VARIANT_TYPE("(susssasa{sv}i)"))) {
            const gchar *app = nullptr, *icon = nullptr, *summary = nullptr, *text = nullptr;
            guint32 replaces = 0;
            g_variant_get_child(body, 0, "&s", &app);
            g_variant_get_child(body, 1, "u", &replaces);
            g_variant_get_child(body, 2, "&s", &icon);
            g_variant_get_child(body, 3, "&s", &summary);
            g_variant_get_child(body, 4, "&s", &text);
            std::lock_guard lock(service->mutex_);
            service->notices_.push_back({app, summary, text});
        }
        GDBusMessage* reply = g_dbus_message_new_method_reply(message);
        g_dbus_message_set_body(reply, g_variant_new("(u)", 7u));
        g_dbus_connection_send_message(connection, reply, G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr,
                                       nullptr);
        g_object_unref(reply);
        g_object_unref(message);
        return nullptr;
    }

    GDBusConnection* connection_ = nullptr;
    bool owner_ = false;
    mutable std::mutex mutex_;
    std::vector<Notice> notices_;
};

class DesktopNotifierTest : public TestWorld {};

TEST_F(DesktopNotifierTest, APresentedNoticeReachesTheDesktopsNotificationService) {
    static PrivateBus bus;  // the process's session bus for good: GIO keeps its connection
    if (!bus.ok()) GTEST_SKIP() << "no dbus-daemon for a private session bus";
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);

    // Nobody serves notifications yet: the notifier says so, and nothing waits for it.
    std::mutex mutex;
    std::vector<std::pair<bool, std::string>> results;
    auto record = [&](bool shown, const std::string& why) {
        std::lock_guard lock(mutex);
        results.emplace_back(shown, why);
    };
    auto resultCount = [&] {
        std::lock_guard lock(mutex);
        return results.size();
    };
    ui::showDesktopNotification("Pelinor", "Pelinor", "nobody listens", record);
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return resultCount() == 1; }));
    EXPECT_FALSE(results[0].first);
    EXPECT_FALSE(results[0].second.empty());

    FakeNotificationService service(bus.address());
    ASSERT_TRUE(service.ok());
    auto& app = ui::Application::sharedApplication();
    app.setLocalNotificationPresenter([&](const base::Value& n) {
        ui::showDesktopNotification("Pelinor", "Pelinor", n.get("alertBody").stringValue(), record);
    });
    app.scheduleLocalNotification(
        base::Value::dictionary({{"fireDate", base::Value::date(base::RunLoop::main().now())},
                                 {"alertBody", base::Value("李明:<b>作业</b> & 问题")}}));
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return resultCount() == 2; }));
    EXPECT_TRUE(results[1].first) << results[1].second;
    const auto notices = service.notices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].appName, "Pelinor");
    EXPECT_EQ(notices[0].summary, "Pelinor");
    EXPECT_EQ(notices[0].body, "李明:&lt;b&gt;作业&lt;/b&gt; &amp; 问题");
    EXPECT_EQ(app.scheduledLocalNotifications().count(), 1u) << "and it is in the app's list";
}

}  // namespace
