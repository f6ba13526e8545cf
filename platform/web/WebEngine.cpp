#include "web/WebEngine.h"

#include <fcntl.h>
#include <gtk/gtk.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "base/Log.h"

namespace web::detail {

namespace {

// Starts Xvfb on a display number it picks itself and makes it the process's DISPLAY. False when
// it cannot be started. The server ends with the thread that started it (the main thread, so at
// the process's end): the engine thread keeps its connection to the end and must not lose it
// earlier.
bool webEngineStartDisplay() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[0]);
        const int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1200x24",
               "-nolisten", "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (pid < 0) return false;
    if (number.empty()) {
        waitpid(pid, nullptr, 0);
        return false;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    setenv("GDK_BACKEND", "x11", 1);
    return true;
}

}  // namespace

struct WebEngine::State {
    std::mutex mutex;
    std::condition_variable started;
    bool done = false;
    bool ok = false;
    // Tasks handed to run(), oldest first. They pass to the engine thread under `mutex`, not
    // inside the idle source that wakes it: GLib hands a source over under locks of its own,
    // which ThreadSanitizer cannot see, so a task passed that way looks raced.
    std::deque<std::function<void()>> tasks;
};

namespace {

// One idle source per task handed over: each runs the oldest task waiting.
gboolean webEngineRunTask(gpointer data) {
    auto* state = static_cast<WebEngine::State*>(data);
    std::function<void()> task;
    {
        std::lock_guard lock(state->mutex);
        if (state->tasks.empty()) return G_SOURCE_REMOVE;
        task = std::move(state->tasks.front());
        state->tasks.pop_front();
    }
    task();
    return G_SOURCE_REMOVE;
}

}  // namespace

WebEngine& WebEngine::shared() {
    // Never destroyed: the engine thread runs until the process ends.
    static WebEngine* engine = new WebEngine();
    return *engine;
}

WebEngine::WebEngine() : state_(new State) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    bool haveDisplay = (display && *display) || (wayland && *wayland);
    if (!haveDisplay) haveDisplay = webEngineStartDisplay();
    // Pages are drawn by the engine's own software path: no GPU is needed or assumed.
    setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
    setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    // Nor does GTK draw with OpenGL for us: without this, opening the display loads and probes
    // the GL driver on the engine's thread for nothing (and that driver's memory shows as leaked
    // once its library is unloaded).
    setenv("GDK_GL", "disable", 0);
    // The engine draws off screen into our own views: GTK's accessibility bus bridge has no
    // window of ours to describe.
    setenv("NO_AT_BRIDGE", "1", 0);
    if (!haveDisplay) {
        base::Log::write(base::LogLevel::Warning, "web engine: no display, pages cannot be shown");
        state_->done = true;
        return;
    }
    State* state = state_;
    std::thread([state] {
        const bool ok = gtk_init_check(nullptr, nullptr);
        GMainLoop* loop = ok ? g_main_loop_new(nullptr, FALSE) : nullptr;
        {
            std::lock_guard lock(state->mutex);
            state->ok = ok;
            state->done = true;
        }
        state->started.notify_all();
        if (!ok) return;
        g_main_loop_run(loop);
    }).detach();
}

bool WebEngine::available() {
    std::unique_lock lock(state_->mutex);
    state_->started.wait(lock, [this] { return state_->done; });
    return state_->ok;
}

void WebEngine::run(std::function<void()> task) {
    if (!available()) return;
    {
        std::lock_guard lock(state_->mutex);
        state_->tasks.push_back(std::move(task));
    }
    GSource* source = g_idle_source_new();
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(source, webEngineRunTask, state_, nullptr);
    g_source_attach(source, g_main_context_default());
    g_source_unref(source);
}

void* WebEngine::context() {
    if (!context_) {
        // Pages keep no data on disk between runs: cookies and caches live in memory.
        WebKitWebsiteDataManager* data = webkit_website_data_manager_new_ephemeral();
        context_ = webkit_web_context_new_with_website_data_manager(data);
        g_object_unref(data);
    }
    return context_;
}

}  // namespace web::detail
