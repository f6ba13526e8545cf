/*
 * Shows web pages in a view by letting WebKit draw into an offscreen GTK window on the engine
 * thread and copying its pictures to the view's layer on the main run loop. Public methods queue
 * work with WebEngine::run(); signal handlers and finish callbacks send results back through
 * Impl::toMain(). Both sides share one Impl without a lock, which works because each field belongs
 * to one thread. setUp() must come before other calls: it sets the owner toMain() needs and queues
 * build(), and later tasks run after it. Loads, input and scripts lead to scheduleSnapshot(),
 * whose pictures also decide when pageWork is released.
 */
#include "web/WebView.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

#include "base/Log.h"
#include "base/OutsideWork.h"
#include "base/RunLoop.h"
#include "gfx/Bitmap.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "ui/Screen.h"
#include "ui/Touch.h"
#include "web/WebEngine.h"

namespace web {

// The engine side of one web view. Fields under "main" are touched on the main run loop only;
// fields under "engine" on the engine thread only.
struct WebView::Impl : std::enable_shared_from_this<WebView::Impl> {
    // ---- main ----
    std::weak_ptr<WebView> owner;
    // The getters read these copies, which publishState() and the load handlers fill, so they
    // trail the engine by a trip through the run loop.
    bool canGoBack = false;
    bool canGoForward = false;
    bool loading = false;
    std::string url;
    std::string title;
    // Counts loads that ended without failing, raised just before the delegate is told.
    std::uint64_t finished = 0;
    std::uint64_t snapshots = 0;
    // Held from the start of a load, a message from the page or a script sent to it until the
    // page's next picture after them is on the layer: test drivers and scripts wait for it as a
    // person waits for the page to show what it was asked.
    std::shared_ptr<void> pageWork;
    int resources = 0;  // the page's own loads (pictures, scripts, fetches) still out
    std::function<void(const std::string&)> onMessage;
    std::uint64_t nextScript = 1;
    // Callbacks waiting for their script's result, by id. An entry left in here keeps pageWork
    // from being released.
    std::map<std::uint64_t, std::function<void(std::optional<std::string>)>> scripts;

    // ---- engine ----
    GtkWidget* window = nullptr;
    // Null before build() and after destroy(), so engine tasks test it before they use it.
    WebKitWebView* web = nullptr;
    WebKitUserContentManager* content = nullptr;
    std::string channelOrigin;  // engine copy
    bool failedLoad = false;
    bool snapshotBusy = false;
    bool snapshotAgain = false;
    guint snapshotTimer = 0;
    guint lateSnapshotTimer = 0;
    int width = 1;  // pixels
    int height = 1;
    // Pixels per point. It doubles as the page's zoom level, so at zoom 1 of the page a CSS pixel
    // covers one point.
    double scale = 1;
    bool pressed = false;
    // The count itself; `resources` above is its copy for the main run loop.
    int resourcesOut = 0;

    // Runs `task` with this on the main run loop while the view lives.
    void toMain(std::function<void(Impl&, WebView&)> task) {
        // Only a weak pointer travels with the task, so a waiting result does not keep the view's
        // side alive. The locks taken here last until the task returns, so a delegate that lets go
        // of the view cannot destroy it midway. Before setUp() has set the owner, tasks are
        // dropped as well.
        base::RunLoop::main().post([weak = weak_from_this(), task = std::move(task)] {
            auto self = weak.lock();
            if (!self) return;
            auto view = self->owner.lock();
            if (!view) return;
            task(*self, *view);
        });
    }

    // ---- engine thread ----
    void build();
    void destroy();
    void resize(int w, int h, double s);
    // Sends the history state, address and title to the main side (`title` when given, else
    // the engine's).
    void publishState(std::optional<std::string> title = std::nullopt);
    void scheduleSnapshot(guint delayMs);
    void takeSnapshot();
    void pointer(GdkEventType type, double x, double y);
    void key(guint keyval, const std::string& text);
};

namespace {

// build() repeats this name in its signal string "script-message-received::pelinorBridge". The two
// must match, or the page's messages do not arrive.
const char* const kWebViewChannelName = "pelinorBridge";

// Travels through WebKit's plain callback pointer: allocated at the call, taken over by a
// unique_ptr in the callback. Its shared pointer keeps Impl alive if the view goes away in
// between.
struct WebViewFinishCall {
    std::shared_ptr<WebView::Impl> impl;
};

// Ends a successful load. The state with the fresh title is posted first and the finish second, so
// url() and title() are up to date when the delegate hears webViewDidFinishLoad.
void webViewOnFinishTitle(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<WebViewFinishCall> call(static_cast<WebViewFinishCall*>(data));
    GError* error = nullptr;
    JSCValue* value =
        webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
    // Stays unset on an error or a value that is not a string, and publishState() then uses the
    // engine's title. An empty string counts as a known title. The load is reported as finished in
    // each case.
    std::optional<std::string> title;
    if (error) {
        g_error_free(error);
    } else if (value && jsc_value_is_string(value)) {
        char* text = jsc_value_to_string(value);
        title = text ? text : "";
        g_free(text);
    }
    if (value) g_object_unref(value);
    call->impl->publishState(title);
    call->impl->toMain([](WebView::Impl& i, WebView& view) {
        i.loading = false;
        ++i.finished;
        if (auto d = view.delegate().lock()) d->webViewDidFinishLoad(view);
    });
}

// Runs at each stage of a load. The stages before the last publish the state, so url() follows
// redirects; the last one parts failed loads from successful ones.
void webViewOnLoadChanged(WebKitWebView* web, WebKitLoadEvent event, gpointer data) {
    auto* impl = static_cast<WebView::Impl*>(data);
    if (event == WEBKIT_LOAD_STARTED) {
        impl->failedLoad = false;
        impl->toMain([](WebView::Impl& i, WebView& view) {
            i.loading = true;
            // One token covers overlapping loads, scripts and messages, so it is begun only when
            // none is held. The snapshot callback lets it go.
            if (!i.pageWork) i.pageWork = base::OutsideWork::begin();
            if (auto d = view.delegate().lock()) d->webViewDidStartLoad(view);
        });
    }
    if (event != WEBKIT_LOAD_FINISHED) {
        impl->publishState();
        return;
    }
    // The delegate has already heard of the failure from webViewOnLoadFailed(), so here the load
    // just stops counting as running and no finish is reported.
    if (impl->failedLoad) {
        impl->publishState();
        impl->toMain([](WebView::Impl& i, WebView&) { i.loading = false; });
        return;
    }
    // The engine tells the title a moment after the load has finished; the page is asked for
    // it, so that the finish callback already sees it.
    webkit_web_view_evaluate_javascript(web, "document.title", -1, nullptr, nullptr, nullptr,
                                        webViewOnFinishTitle,
                                        new WebViewFinishCall{impl->shared_from_this()});
    // This picture can arrive while the title is still being asked for and `loading` is still
    // true. It then leaves pageWork held, and the late picture 350 ms on can release it.
    impl->scheduleSnapshot(0);
}

gboolean webViewOnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error,
                             gpointer data) {
    auto* impl = static_cast<WebView::Impl*>(data);
    // WebKit reports WEBKIT_LOAD_FINISHED after a failure too; without this mark
    // webViewOnLoadChanged() would announce the failed load as a success.
    impl->failedLoad = true;
    // Copied because the GError belongs to the signal and may be gone when the main run loop gets
    // to the task.
    std::string message = error && error->message ? error->message : "load failed";
    impl->toMain([message](WebView::Impl& i, WebView& view) {
        i.loading = false;
        if (auto d = view.delegate().lock()) d->webView_didFailLoadWithError(view, message);
    });
    return FALSE;  // the engine shows its own error page
}

// A script can change the title long after the load has ended, so the state is sent from here as
// well.
void webViewOnTitle(GObject*, GParamSpec*, gpointer data) {
    auto* impl = static_cast<WebView::Impl*>(data);
    impl->publishState();
    impl->scheduleSnapshot(20);
}

// Gives text for JavaScript strings only. A posted object or number yields an empty string, which
// the message handler drops, so a page has to post its JSON as text.
std::string webViewJsText(JSCValue* value) {
    if (!value) return {};
    if (jsc_value_is_string(value)) {
        char* s = jsc_value_to_string(value);
        std::string out = s ? s : "";
        g_free(s);
        return out;
    }
    return {};
}

void webViewOnScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result,
                            gpointer data) {
    auto* impl = static_cast<WebView::Impl*>(data);
    // An empty channelOrigin means that no channel is set.
    if (!impl->web || impl->channelOrigin.empty()) return;
    const char* uri = webkit_web_view_get_uri(impl->web);
    // Only the page of the channel's origin is served, whatever frame or page posted.
    if (!uri || originOfUrl(uri) != impl->channelOrigin) return;
    std::string text = webViewJsText(webkit_javascript_result_get_js_value(result));
    if (text.empty()) return;
    // Copied for the task, since channelOrigin may be read on the engine thread only.
    const std::string origin = impl->channelOrigin;
    impl->toMain([text = std::move(text), origin](WebView::Impl& i, WebView&) {
        if (!i.pageWork) i.pageWork = base::OutsideWork::begin();
        // Checked again because the page may have moved on while the task waited; here the address
        // is the one last published to the main side.
        if (i.onMessage && originOfUrl(i.url) == origin) i.onMessage(text);
    });
    impl->scheduleSnapshot(30);
}

// The page's own loads: while any is out the page is still coming (see pageWork); the last one
// to end asks for a picture.
void webViewPublishResources(WebView::Impl& impl) {
    // The number is captured by value, as the main run loop must not read resourcesOut.
    impl.toMain([n = impl.resourcesOut](WebView::Impl& i, WebView&) {
        i.resources = n;
        if (n > 0 && !i.pageWork) i.pageWork = base::OutsideWork::begin();
    });
}

// WebKit emits "finished" for resources that failed too, so the count comes back down either way.
// The zero test keeps it from going negative.
void webViewOnResourceFinished(WebKitWebResource*, gpointer data) {
    auto impl = static_cast<std::weak_ptr<WebView::Impl>*>(data)->lock();
    if (!impl || impl->resourcesOut == 0) return;
    --impl->resourcesOut;
    webViewPublishResources(*impl);
    if (impl->resourcesOut == 0) impl->scheduleSnapshot(20);
}

// Counts the resource as out and gives its "finished" handler a heap-allocated weak pointer. The
// closure's destroy function deletes that pointer when the handler goes away.
void webViewOnResourceStarted(WebKitWebView*, WebKitWebResource* resource, WebKitURIRequest*,
                              gpointer data) {
    auto* impl = static_cast<WebView::Impl*>(data);
    ++impl->resourcesOut;
    webViewPublishResources(*impl);
    // The resource may outlive the view: it holds the view's side weakly.
    g_signal_connect_data(
        resource, "finished", G_CALLBACK(webViewOnResourceFinished),
        new std::weak_ptr<WebView::Impl>(impl->weak_from_this()),
        [](gpointer weak, GClosure*) { delete static_cast<std::weak_ptr<WebView::Impl>*>(weak); },
        GConnectFlags(0));
}

gboolean webViewSnapshotTick(gpointer data) {
    auto* impl = static_cast<WebView::Impl*>(data);
    // Cleared before the source ends, so that destroy() does not remove a timer that no longer
    // exists and scheduleSnapshot() can set a new one.
    impl->snapshotTimer = 0;
    impl->takeSnapshot();
    return G_SOURCE_REMOVE;
}

gboolean webViewLateSnapshotTick(gpointer data) {
    auto* impl = static_cast<WebView::Impl*>(data);
    impl->lateSnapshotTimer = 0;
    impl->takeSnapshot();
    return G_SOURCE_REMOVE;
}

struct WebViewSnapshotCall {
    std::shared_ptr<WebView::Impl> impl;
};

// Copies the picture on the engine thread, then posts it to the layer. When the snapshot failed or
// has another pixel format, nothing is posted and the layer keeps its last picture.
void webViewOnSnapshot(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<WebViewSnapshotCall> call(static_cast<WebViewSnapshotCall*>(data));
    auto& impl = *call->impl;
    // Cleared whatever the outcome, or one failed snapshot would block all later ones.
    impl.snapshotBusy = false;
    GError* error = nullptr;
    cairo_surface_t* surface =
        webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &error);
    if (error) g_error_free(error);
    if (surface && cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE) {
        // Cairo requires a flush before the pixels of a surface are read directly.
        cairo_surface_flush(surface);
        const int w = cairo_image_surface_get_width(surface);
        const int h = cairo_image_surface_get_height(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* src = cairo_image_surface_get_data(surface);
        if (w > 0 && h > 0 && src &&
            cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32) {
            gfx::Bitmap bitmap(w, h);
            // Copied row by row because cairo's stride is in bytes and may be larger than w * 4.
            // With w = 300 each copy moves 1200 bytes; row 2 starts at element 600 of the bitmap
            // and at byte 2 * stride of the surface.
            for (int y = 0; y < h; ++y) {
                std::memcpy(bitmap.data() + static_cast<size_t>(y) * w, src + y * stride,
                            static_cast<size_t>(w) * 4);
            }
            const double scale = impl.scale;
            // Whether another picture is already on its way (the page often draws once more).
            const bool more = impl.snapshotTimer || impl.lateSnapshotTimer || impl.snapshotAgain;
            impl.toMain(
                [bitmap = std::move(bitmap), scale, more](WebView::Impl& i, WebView& view) mutable {
                    ++i.snapshots;
                    view.layer()->setContents(gfx::Image::fromBitmap(std::move(bitmap), scale));
                    view.setNeedsDisplay();
                    // The page counts as shown when no further picture, load, script or resource
                    // is pending. After scheduleSnapshot(20) the picture from the first timer
                    // normally finds the late timer still set and keeps pageWork; the one taken at
                    // 370 ms can release it.
                    if (!more && !i.loading && i.scripts.empty() && i.resources == 0)
                        i.pageWork.reset();
                });
        }
    }
    if (surface) cairo_surface_destroy(surface);
    // Has to come after `more` is worked out, which reads snapshotAgain. `web` is null when
    // destroy() ran while the picture was being made.
    if (impl.snapshotAgain && impl.web) {
        impl.snapshotAgain = false;
        impl.takeSnapshot();
    }
}

struct WebViewScriptCall {
    std::shared_ptr<WebView::Impl> impl;
    // Key into Impl::scripts. The callback itself stays on the main side and just this number
    // crosses the threads.
    std::uint64_t id;
};

// Turns a script's result into JSON text and passes it to the callback stored under its id. An
// error gives nullopt, whereas undefined, which JSON cannot express, gives "null".
void webViewOnScriptDone(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<WebViewScriptCall> call(static_cast<WebViewScriptCall*>(data));
    GError* error = nullptr;
    JSCValue* value =
        webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
    std::optional<std::string> json;
    if (error) {
        g_error_free(error);
    } else if (value) {
        if (jsc_value_is_undefined(value)) {
            json = "null";
        } else {
            char* text = jsc_value_to_json(value, 0);
            json = text ? std::string(text) : std::string("null");
            g_free(text);
        }
    }
    if (value) g_object_unref(value);
    const std::uint64_t id = call->id;
    call->impl->toMain([id, json](WebView::Impl& i, WebView&) {
        auto it = i.scripts.find(id);
        if (it == i.scripts.end()) return;
        // Taken out of the map before it is called, so a callback that starts another script can
        // change the map freely.
        auto done = std::move(it->second);
        i.scripts.erase(it);
        if (done) done(json);
    });
    // Comes after the result is posted, so the picture's task finds the script's entry already
    // erased and may release pageWork.
    call->impl->scheduleSnapshot(20);
}

}  // namespace

// Makes the web view with its offscreen window and connects the signals. The width, height and
// scale must be set first, as setUp() does.
void WebView::Impl::build() {
    if (!detail::WebEngine::shared().available()) return;
    // Each view has a content manager of its own, so its injected script and message handler do
    // not reach other views.
    content = webkit_user_content_manager_new();
    web = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context",
                                       detail::WebEngine::shared().context(),
                                       "user-content-manager", content, nullptr));
    // A new widget carries a floating reference. Sinking it makes it ours, so `web` stays valid
    // after its window is destroyed, until destroy() releases it.
    g_object_ref_sink(web);
    WebKitSettings* settings = webkit_web_view_get_settings(web);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_enable_write_console_messages_to_stdout(settings, FALSE);
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    // Nothing appears on a screen, yet the web view gets a GdkWindow, which pointer() and key()
    // need as the target of their events.
    window = gtk_offscreen_window_new();
    gtk_window_set_default_size(GTK_WINDOW(window), width, height);
    gtk_widget_set_size_request(GTK_WIDGET(web), width, height);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(web));
    webkit_web_view_set_zoom_level(web, scale);
    gtk_widget_show_all(window);
    gtk_widget_grab_focus(GTK_WIDGET(web));
    // These handlers receive a bare Impl pointer; destroy() disconnects them by that same pointer
    // before Impl can go away.
    g_signal_connect(web, "load-changed", G_CALLBACK(webViewOnLoadChanged), this);
    g_signal_connect(web, "load-failed", G_CALLBACK(webViewOnLoadFailed), this);
    g_signal_connect(web, "notify::title", G_CALLBACK(webViewOnTitle), this);
    g_signal_connect(web, "resource-load-started", G_CALLBACK(webViewOnResourceStarted), this);
    g_signal_connect(content, "script-message-received::pelinorBridge",
                     G_CALLBACK(webViewOnScriptMessage), this);
}

void WebView::Impl::destroy() {
    // The timers hold a bare pointer to this Impl and must not fire after it is gone.
    if (snapshotTimer) g_source_remove(snapshotTimer);
    if (lateSnapshotTimer) g_source_remove(lateSnapshotTimer);
    snapshotTimer = lateSnapshotTimer = 0;
    if (!web) return;
    // Comes before stop_loading, which can emit load signals for a view that is being taken down.
    g_signal_handlers_disconnect_by_data(web, this);
    g_signal_handlers_disconnect_by_data(content, this);
    webkit_web_view_stop_loading(web);
    gtk_widget_destroy(window);
    g_object_unref(web);
    g_object_unref(content);
    // Callbacks still under way keep Impl alive and return after this point. The null makes
    // publishState(), scheduleSnapshot() and takeSnapshot() do nothing for them.
    web = nullptr;
    window = nullptr;
    content = nullptr;
}

void WebView::Impl::resize(int w, int h, double s) {
    // gtk_window_resize() refuses sizes below 1, which a view with empty bounds would ask for.
    width = std::max(1, w);
    height = std::max(1, h);
    scale = s;
    if (!web) return;
    gtk_widget_set_size_request(GTK_WIDGET(web), width, height);
    gtk_window_resize(GTK_WINDOW(window), width, height);
    webkit_web_view_set_zoom_level(web, scale);
    scheduleSnapshot(30);
}

void WebView::Impl::publishState(std::optional<std::string> knownTitle) {
    if (!web) return;
    const bool back = webkit_web_view_can_go_back(web);
    const bool forward = webkit_web_view_can_go_forward(web);
    const char* uri = webkit_web_view_get_uri(web);
    const char* engineTitle = webkit_web_view_get_title(web);
    std::string t = knownTitle ? *knownTitle : std::string(engineTitle ? engineTitle : "");
    // WebKit owns the strings it returned, so the task carries copies.
    toMain([back, forward, u = std::string(uri ? uri : ""), t = std::move(t)](Impl& i, WebView&) {
        i.canGoBack = back;
        i.canGoForward = forward;
        i.url = u;
        i.title = t;
    });
}

// Sets two timers. The early one is left alone while it runs, so steady calls cannot put it off;
// the late one restarts with each call. Calls with a delay of 60 at 0 ms and at 40 ms lead to
// pictures at about 60 ms and 450 ms.
void WebView::Impl::scheduleSnapshot(guint delayMs) {
    if (!web) return;
    if (!snapshotTimer) snapshotTimer = g_timeout_add(delayMs, webViewSnapshotTick, this);
    // Pages often draw once more after what triggered the picture (a fetch, a timer, a font).
    if (lateSnapshotTimer) g_source_remove(lateSnapshotTimer);
    lateSnapshotTimer = g_timeout_add(delayMs + 350, webViewLateSnapshotTick, this);
}

void WebView::Impl::takeSnapshot() {
    if (!web) return;
    // Only one request is out at a time. However many come in meanwhile, they fold into a single
    // repeat, which webViewOnSnapshot() starts.
    if (snapshotBusy) {
        snapshotAgain = true;
        return;
    }
    snapshotBusy = true;
    webkit_web_view_get_snapshot(web, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE,
                                 nullptr, webViewOnSnapshot,
                                 new WebViewSnapshotCall{shared_from_this()});
}

// Makes a mouse event and delivers it straight to the widget. Coordinates are pixels of the
// offscreen window; it has no place on a screen, so the root coordinates are set to the same
// values.
void WebView::Impl::pointer(GdkEventType type, double x, double y) {
    if (!web) return;
    GdkWindow* target = gtk_widget_get_window(GTK_WIDGET(web));
    // A widget has no GdkWindow until it is realized.
    if (!target) return;
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(GTK_WIDGET(web)));
    GdkEvent* event = gdk_event_new(type);
    if (type == GDK_MOTION_NOTIFY) {
        // gdk_event_free() releases the event's window, so the event needs a reference of its own.
        event->motion.window = GDK_WINDOW(g_object_ref(target));
        event->motion.send_event = TRUE;
        event->motion.time = GDK_CURRENT_TIME;
        event->motion.x = event->motion.x_root = x;
        event->motion.y = event->motion.y_root = y;
        // With the button held the page sees a drag, otherwise a plain hover.
        event->motion.state = pressed ? GDK_BUTTON1_MASK : 0;
    } else {
        event->button.window = GDK_WINDOW(g_object_ref(target));
        event->button.send_event = TRUE;
        event->button.time = GDK_CURRENT_TIME;
        event->button.x = event->button.x_root = x;
        event->button.y = event->button.y_root = y;
        event->button.button = 1;
        // GDK's state tells what was held just before the event, so a release names button 1 and a
        // press does not.
        event->button.state = type == GDK_BUTTON_RELEASE ? GDK_BUTTON1_MASK : 0;
    }
    if (seat) gdk_event_set_device(event, gdk_seat_get_pointer(seat));
    gtk_widget_event(GTK_WIDGET(web), event);
    gdk_event_free(event);
    scheduleSnapshot(60);
}

void WebView::Impl::key(guint keyval, const std::string& text) {
    if (!web) return;
    GdkWindow* target = gtk_widget_get_window(GTK_WIDGET(web));
    if (!target) return;
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(web));
    GdkSeat* seat = gdk_display_get_default_seat(display);
    // Looks for a key that produces this keyval in the current layout. A character without one,
    // such as a Chinese character on a Latin layout, keeps code 0 and is sent with its keyval and
    // text alone.
    guint16 code = 0;
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys,
                                          &count) &&
        count > 0) {
        code = static_cast<guint16>(keys[0].keycode);
    }
    g_free(keys);
    for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
        GdkEvent* event = gdk_event_new(type);
        event->key.window = GDK_WINDOW(g_object_ref(target));
        event->key.send_event = TRUE;
        event->key.time = GDK_CURRENT_TIME;
        event->key.keyval = keyval;
        event->key.hardware_keycode = code;
        // Duplicated because gdk_event_free() frees the string.
        event->key.string = g_strdup(text.c_str());
        event->key.length = static_cast<gint>(text.size());
        if (seat) gdk_event_set_device(event, gdk_seat_get_keyboard(seat));
        gtk_widget_event(GTK_WIDGET(web), event);
        gdk_event_free(event);
    }
    scheduleSnapshot(40);
}

// ---- WebView ----

std::shared_ptr<WebView> WebView::create(const gfx::Rect& frame) {
    return make<WebView>(frame);
}

// The owner cannot be set here, since no shared pointer to the view exists during construction;
// setUp() does that.
WebView::WebView(const gfx::Rect& frame) : View(frame), impl_(std::make_shared<Impl>()) {}

// GTK objects may be touched on the engine thread only, so the teardown is queued. The captured
// pointer keeps Impl alive until that task, which runs after those queued earlier, is done.
WebView::~WebView() {
    auto impl = impl_;
    detail::WebEngine::shared().run([impl] { impl->destroy(); });
}

void WebView::setUp() {
    impl_->owner = sharedAs<WebView>();
    const double scale = ui::Screen::mainScreen().scale();
    // Adding 0.5 rounds to the nearest pixel: a width of 333.4 at scale 2 is 666.8 and becomes
    // 667, where the bare cast would give 666.
    const int w = static_cast<int>(bounds().size.width * scale + 0.5);
    const int h = static_cast<int>(bounds().size.height * scale + 0.5);
    layer()->setContentsScale(scale);
    auto impl = impl_;
    detail::WebEngine::shared().run([impl, w, h, scale] {
        impl->width = std::max(1, w);
        impl->height = std::max(1, h);
        impl->scale = scale;
        impl->build();
    });
}

void WebView::layoutSubviews() {
    const double scale = ui::Screen::mainScreen().scale();
    const int w = static_cast<int>(bounds().size.width * scale + 0.5);
    const int h = static_cast<int>(bounds().size.height * scale + 0.5);
    auto impl = impl_;
    detail::WebEngine::shared().run([impl, w, h, scale] {
        // Layout can run without a change of size, and a resize costs a new picture. The stored
        // sizes are at least 1, so the new ones are clamped before comparing; otherwise a view of
        // zero width would resize on each pass.
        if (impl->width != std::max(1, w) || impl->height != std::max(1, h) ||
            impl->scale != scale) {
            impl->resize(w, h, scale);
        }
    });
}

void WebView::loadRequest(const std::string& url) {
    if (!detail::WebEngine::shared().available()) {
        auto self = sharedAs<WebView>();
        // Posted instead of called directly, so the delegate hears of the failure after
        // loadRequest() has returned.
        base::RunLoop::main().post([weak = std::weak_ptr<WebView>(self)] {
            auto view = weak.lock();
            if (!view) return;
            if (auto d = view->delegate().lock()) {
                d->webView_didFailLoadWithError(*view, "web engine unavailable");
            }
        });
        return;
    }
    auto impl = impl_;
    // Held from this moment, because the load-started signal reaches the main side only after a
    // trip through the engine thread.
    if (!impl->pageWork) impl->pageWork = base::OutsideWork::begin();
    detail::WebEngine::shared().run([impl, url] {
        if (impl->web) webkit_web_view_load_uri(impl->web, url.c_str());
    });
}

// An empty base address is passed as null, which WebKit takes as about:blank, so relative links in
// the page have nothing to resolve against.
void WebView::loadHTMLString_baseURL(const std::string& html, const std::string& baseUrl) {
    auto impl = impl_;
    detail::WebEngine::shared().run([impl, html, baseUrl] {
        if (impl->web) {
            webkit_web_view_load_html(impl->web, html.c_str(),
                                      baseUrl.empty() ? nullptr : baseUrl.c_str());
        }
    });
}

// Only asks for the move: url() and canGoBack() change later, when the load signals publish the
// new state.
void WebView::goBack() {
    auto impl = impl_;
    detail::WebEngine::shared().run([impl] {
        if (impl->web) webkit_web_view_go_back(impl->web);
    });
}

void WebView::goForward() {
    auto impl = impl_;
    detail::WebEngine::shared().run([impl] {
        if (impl->web) webkit_web_view_go_forward(impl->web);
    });
}

void WebView::reload() {
    auto impl = impl_;
    detail::WebEngine::shared().run([impl] {
        if (impl->web) webkit_web_view_reload(impl->web);
    });
}

void WebView::stopLoading() {
    auto impl = impl_;
    detail::WebEngine::shared().run([impl] {
        if (impl->web) webkit_web_view_stop_loading(impl->web);
    });
}

bool WebView::canGoBack() const {
    return impl_->canGoBack;
}
bool WebView::canGoForward() const {
    return impl_->canGoForward;
}
bool WebView::isLoading() const {
    return impl_->loading;
}
std::string WebView::url() const {
    return impl_->url;
}
std::string WebView::title() const {
    return impl_->title;
}
std::uint64_t WebView::finishedLoadCount() const {
    return impl_->finished;
}
std::uint64_t WebView::snapshotCount() const {
    return impl_->snapshots;
}

// The result reaches `done` later on the main run loop, as JSON text, or as nullopt when the
// script failed. If the view is gone by then, `done` is not called.
void WebView::evaluateJavaScript(const std::string& script,
                                 std::function<void(std::optional<std::string>)> done) {
    const std::uint64_t id = impl_->nextScript++;
    impl_->scripts[id] = std::move(done);
    if (!impl_->pageWork) impl_->pageWork = base::OutsideWork::begin();
    auto impl = impl_;
    detail::WebEngine::shared().run([impl, script, id] {
        // The answer goes through the main run loop here too, so `done` does not run inside
        // evaluateJavaScript().
        if (!impl->web) {
            impl->toMain([id](Impl& i, WebView&) {
                auto it = i.scripts.find(id);
                if (it == i.scripts.end()) return;
                auto cb = std::move(it->second);
                i.scripts.erase(it);
                if (cb) cb(std::nullopt);
            });
            return;
        }
        webkit_web_view_evaluate_javascript(
            impl->web, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
            nullptr, webViewOnScriptDone, new WebViewScriptCall{impl, id});
    });
}

// Skips the timers; while a snapshot is out, this asks for one repeat.
void WebView::updateSnapshot() {
    auto impl = impl_;
    detail::WebEngine::shared().run([impl] { impl->takeSnapshot(); });
}

// Replaces the whole channel; an empty origin turns it off. A given origin must have the form
// originOfUrl() returns, since it is cut at "://" below and compared as text with the page's. The
// script runs at document start, so a new one takes effect with the next page load.
void WebView::setScriptChannel(const std::string& origin, const std::string& source,
                               std::function<void(const std::string&)> onMessage) {
    impl_->onMessage = origin.empty() ? nullptr : std::move(onMessage);
    auto impl = impl_;
    detail::WebEngine::shared().run([impl, origin, source] {
        if (!impl->content) return;
        // The old script and handler go first: a second call would otherwise inject both scripts,
        // and WebKit refuses to register a name twice.
        webkit_user_content_manager_remove_all_scripts(impl->content);
        webkit_user_content_manager_unregister_script_message_handler(impl->content,
                                                                      kWebViewChannelName);
        impl->channelOrigin = origin;
        if (origin.empty()) return;
        webkit_user_content_manager_register_script_message_handler(impl->content,
                                                                    kWebViewChannelName);
        if (source.empty()) return;
        // The pattern names the scheme and host; the port is checked on every message.
        std::string host = origin.substr(origin.find("://") + 3);
        if (host.front() != '[') host = host.substr(0, host.find(':'));
        const std::string pattern = origin.substr(0, origin.find("://") + 3) + host + "/*";
        const gchar* allow[] = {pattern.c_str(), nullptr};
        WebKitUserScript* script =
            webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
        webkit_user_content_manager_add_script(impl->content, script);
        webkit_user_script_unref(script);
    });
}

// ---- input ----

void WebView::sendPointer(int phase, const ui::TouchSet& touches) {
    // Phase 0 is a touch that began, 1 one that moved, 2 one that ended or was cancelled. Only the
    // first touch is followed, as the page sees a single mouse pointer.
    if (touches.empty()) return;
    const gfx::Point p = touches.front()->locationInView(this);
    const double scale = ui::Screen::mainScreen().scale();
    // Points become pixels to match the offscreen window: at scale 2 a touch at (100, 50) is sent
    // as (200, 100).
    const double x = p.x * scale;
    const double y = p.y * scale;
    auto impl = impl_;
    // What a lifted finger does on the page shows in the pictures after it.
    if (phase == 2 && !impl->pageWork) impl->pageWork = base::OutsideWork::begin();
    detail::WebEngine::shared().run([impl, phase, x, y] {
        if (phase == 0) {
            // The pointer arrives before it presses, and `pressed` is set last, so this first move
            // is a hover and not a drag.
            impl->pointer(GDK_MOTION_NOTIFY, x, y);
            impl->pointer(GDK_BUTTON_PRESS, x, y);
            impl->pressed = true;
        } else if (phase == 1) {
            impl->pointer(GDK_MOTION_NOTIFY, x, y);
        } else {
            impl->pointer(GDK_BUTTON_RELEASE, x, y);
            impl->pressed = false;
        }
    });
}

void WebView::touchesBegan(const ui::TouchSet& touches, ui::Event*) {
    becomeFirstResponder();
    sendPointer(0, touches);
}
void WebView::touchesMoved(const ui::TouchSet& touches, ui::Event*) {
    sendPointer(1, touches);
}
void WebView::touchesEnded(const ui::TouchSet& touches, ui::Event*) {
    sendPointer(2, touches);
}
// A cancelled touch is sent as a release, so the button does not stay down for the page and for
// `pressed`.
void WebView::touchesCancelled(const ui::TouchSet& touches, ui::Event*) {
    sendPointer(2, touches);
}

bool WebView::insertText(std::string_view text) {
    auto impl = impl_;
    // A string_view need not end in a zero byte nor outlive this call, and the task depends on
    // both.
    std::string copy(text);
    detail::WebEngine::shared().run([impl, copy] {
        const char* p = copy.c_str();
        while (*p) {
            const gunichar c = g_utf8_get_char_validated(p, -1);
            // These values mark an invalid and an incomplete sequence. Typing stops there; the
            // characters before it have been sent.
            if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) break;
            const char* next = g_utf8_next_char(p);
            if (c == '\n') {
                // A line break is typed as the Return key, whose text is a carriage return.
                impl->key(GDK_KEY_Return, "\r");
            } else {
                impl->key(gdk_unicode_to_keyval(c), std::string(p, next));
            }
            p = next;
        }
    });
    // Says that the text was handed over, not that the page accepted it.
    return true;
}

bool WebView::deleteBackward() {
    auto impl = impl_;
    detail::WebEngine::shared().run([impl] { impl->key(GDK_KEY_BackSpace, "\b"); });
    return true;
}

base::Range WebView::selectedRange() const {
    // What is selected inside the page is not read, so the range is the same empty one at all
    // times.
    return base::Range{0, 0};
}

void WebView::setMarkedText_selectedRange(std::string_view text, base::Range) {
    // The page composes nothing of its own: marked text is typed as it comes.
    insertText(text);
}

base::Range WebView::markedTextRange() const {
    // Marked text is inserted at once by the method above, so no range stays marked.
    return base::Range::notFound();
}

const ui::TextInputTraits& WebView::textInputTraits() const {
    // Static, because the caller receives a reference that must outlast this call.
    static const ui::TextInputTraits traits{};
    return traits;
}

}  // namespace web
