#pragma once
// web::detail::WebEngine: the thread the web engine (GTK and WebKit) runs on. Every GTK and
// WebKit call of the module is made from a task handed to run(); results go back to the main
// run loop with base::RunLoop::main().post(). Started on first use; where the process has no
// display it first starts a private X server (Xvfb) and makes it the process's DISPLAY.

#include <functional>

namespace web::detail {

class WebEngine {
  public:
    static WebEngine& shared();
    // Whether the engine started (waits for the start on first call).
    bool available();
    // Runs `task` on the engine thread, after the tasks handed over before it; dropped when the
    // engine is not available.
    void run(std::function<void()> task);
    // The engine's web context (a WebKitWebContext*), made on the engine thread on first use;
    // engine thread only. The engine's own, not the library's default one: the default one is
    // released at process exit on the exiting thread, which the library refuses.
    void* context();
    // What the caller threads and the engine thread share (defined with the engine).
    struct State;

  private:
    WebEngine();
    State* state_;
    void* context_ = nullptr;
};

}  // namespace web::detail
