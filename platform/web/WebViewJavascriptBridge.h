#pragma once
// web::WebViewJavascriptBridge: the message bridge between a web page and the app. The page
// calls named handlers of the app with a data object and an optional response callback, and
// registers handlers that the app calls the same way:
//
//   PelinorBridge.registerHandler("refresh", function (data, respond) { ... });
//   PelinorBridge.callHandler("updateClassInfo", {classId: 12}, function (answer) { ... });
//   PelinorBridge.send(data, callback);  // goes to the app's default handler
//
// The page script is set up before the page's own scripts run; it also raises the document
// event "PelinorBridgeReady". The bridge serves one origin only (scheme, host and port): a page
// of any other origin, or a frame of another origin inside the served page, reaches no handler
// and receives no call. The bridge is the web view's delegate and passes the load callbacks on
// to its own web-view delegate. Logging is off unless enableLogging() is called, and even then
// only handler names are written, never data or addresses.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "base/Value.h"
#include "web/WebView.h"

namespace web {

class WebViewJavascriptBridge : public WebViewDelegate,
                                public std::enable_shared_from_this<WebViewJavascriptBridge> {
  public:
    using ResponseCallback = std::function<void(const base::Value& responseData)>;
    // `respond` is empty when the caller wanted no answer.
    using Handler = std::function<void(const base::Value& data, const ResponseCallback& respond)>;

    // A bridge over `webView` that serves pages of `origin` (see originOfUrl); `webViewDelegate`
    // receives the load callbacks; `handler` gets messages sent without a handler name.
    static std::shared_ptr<WebViewJavascriptBridge> bridgeForWebView_webViewDelegate_handler(
        const std::shared_ptr<WebView>& webView, std::weak_ptr<WebViewDelegate> webViewDelegate,
        Handler handler, const std::string& origin);

    void registerHandler_handler(const std::string& handlerName, Handler handler);
    void callHandler(const std::string& handlerName);
    void callHandler_data(const std::string& handlerName, const base::Value& data);
    void callHandler_data_responseCallback(const std::string& handlerName, const base::Value& data,
                                           ResponseCallback responseCallback);
    // The app's default handler's channel: a message to the page's default handler.
    void send_responseCallback(const base::Value& data, ResponseCallback responseCallback);

    static void enableLogging();
    static void disableLogging();
    static bool loggingEnabled();

    const std::string& origin() const { return origin_; }
    std::shared_ptr<WebView> webView() const { return webView_.lock(); }

    // WebViewDelegate, passed on.
    void webViewDidStartLoad(WebView& webView) override;
    void webViewDidFinishLoad(WebView& webView) override;
    void webView_didFailLoadWithError(WebView& webView, const std::string& error) override;

    // The script the page gets (with this bridge's secret); public for tests of the page side.
    std::string pageScript() const;

  private:
    void receive(const std::string& text);
    void dispatchToPage(const base::Value& message);

    std::weak_ptr<WebView> webView_;
    std::weak_ptr<WebViewDelegate> webViewDelegate_;
    Handler defaultHandler_;
    std::string origin_;
    std::string secret_;
    std::map<std::string, Handler> handlers_;
    std::map<std::string, ResponseCallback> responseCallbacks_;
    long long nextCallbackId_ = 1;
};

}  // namespace web
