#pragma once
// web::WebView: a view that shows a web page drawn by a real web engine (WebKitGTK). The engine
// runs on a thread of its own with an off-screen window per web view; each time the page has
// changed, a picture of it becomes the view's layer contents. Touches on the view and typed text
// (the view is a text input while it is first responder) go to the page as pointer and key
// events. Every callback (delegate, evaluated scripts, script messages) arrives on the main run
// loop, so a test waits for them with RunLoop::runUntil.
//
// The engine needs a display; where the process has none (headless runs, tests), it starts a
// private X server (Xvfb) for itself. When the engine cannot start, every load fails with
// the error "web engine unavailable".

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ui/TextInput.h"
#include "ui/View.h"
#include "web/WebOrigin.h"

namespace web {

class WebView;

class WebViewDelegate {
  public:
    virtual ~WebViewDelegate() = default;
    virtual void webViewDidStartLoad(WebView& webView) { (void)webView; }
    virtual void webViewDidFinishLoad(WebView& webView) { (void)webView; }
    virtual void webView_didFailLoadWithError(WebView& webView, const std::string& error) {
        (void)webView;
        (void)error;
    }
};

class WebView : public ui::View, public ui::TextInput {
  public:
    static std::shared_ptr<WebView> create(const gfx::Rect& frame);
    explicit WebView(const gfx::Rect& frame);  // public for make(); use create()
    ~WebView() override;
    std::string className() const override { return "WebView"; }

    std::weak_ptr<WebViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // Loads a plain request for the address.
    void loadRequest(const std::string& url);
    // Shows `html` as if it had been loaded from `baseUrl`.
    void loadHTMLString_baseURL(const std::string& html, const std::string& baseUrl);
    void goBack();
    void goForward();
    void reload();
    void stopLoading();

    // What the engine last reported (updated on the main loop).
    bool canGoBack() const;
    bool canGoForward() const;
    bool isLoading() const;
    std::string url() const;    // the address shown now
    std::string title() const;  // the page's "document.title"
    // Finished loads so far (a test waits for the next one).
    std::uint64_t finishedLoadCount() const;
    // Pictures of the page taken so far.
    std::uint64_t snapshotCount() const;

    // Runs a script in the page; `done` gets its result as JSON text (nullopt on an error).
    void evaluateJavaScript(const std::string& script,
                            std::function<void(std::optional<std::string>)> done = {});
    // Takes a new picture of the page now (it is taken by itself after loads, scripts and input).
    void updateSnapshot();

    // ---- The message channel a script bridge uses ----
    // `source` runs at the start of every top-level document of `origin`; messages the page
    // posts to window.webkit.messageHandlers.pelinorBridge reach `onMessage` (as text) only
    // while the page shown is of that origin. Empty arguments remove the channel.
    void setScriptChannel(const std::string& origin, const std::string& source,
                          std::function<void(const std::string&)> onMessage);

    // ---- Input ----
    void touchesBegan(const ui::TouchSet& touches, ui::Event* event) override;
    void touchesMoved(const ui::TouchSet& touches, ui::Event* event) override;
    void touchesEnded(const ui::TouchSet& touches, ui::Event* event) override;
    void touchesCancelled(const ui::TouchSet& touches, ui::Event* event) override;
    bool canBecomeFirstResponder() const override { return true; }

    // ui::TextInput: typed text goes to the page's focused element. The page's text is not known
    // here, so text() is empty.
    std::string text() const override { return {}; }
    bool insertText(std::string_view text) override;
    bool deleteBackward() override;
    base::Range selectedRange() const override;
    void setSelectedRange(base::Range range) override { (void)range; }
    void setMarkedText_selectedRange(std::string_view text, base::Range range) override;
    void unmarkText() override {}
    base::Range markedTextRange() const override;
    const ui::TextInputTraits& textInputTraits() const override;

    struct Impl;  // the engine side; defined where the engine is

  protected:
    void setUp() override;
    void layoutSubviews() override;

  private:
    void sendPointer(int phase, const ui::TouchSet& touches);

    std::weak_ptr<WebViewDelegate> delegate_;
    std::shared_ptr<Impl> impl_;
};

}  // namespace web
