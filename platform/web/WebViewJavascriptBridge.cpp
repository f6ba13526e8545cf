/*
 * Carries JSON messages both ways between the page script and native handlers. A message to the
 * page is built as a dictionary and evaluated as a script; one from the page arrives as text
 * through the web view's script channel and is read with the secret before it is dispatched. A
 * side that wants an answer keeps its callback under a fresh id and sends the id along; the answer
 * brings it back as responseId and uses the entry up. The maps and the id counter have no lock, so
 * app code must call in on the main run loop, where page messages arrive.
 */
#include "web/WebViewJavascriptBridge.h"

#include <atomic>

#include "base/Crypto.h"
#include "base/Json.h"
#include "base/Log.h"
#include "web/BridgeMessage.h"

namespace web {

namespace {

// One switch for all bridges of the process; atomic, so it can be flipped and read from different
// threads.
std::atomic<bool> bridgeLogging{false};

// The page side. %SECRET% is replaced by the bridge's secret: messages without it are dropped,
// so a frame of another origin inside the page cannot speak for it.
const char* const kBridgePageScript = R"JS((function () {
  if (window.PelinorBridge || !window.webkit || !window.webkit.messageHandlers ||
      !window.webkit.messageHandlers.pelinorBridge) { return; }
  var channel = window.webkit.messageHandlers.pelinorBridge;
  var secret = "%SECRET%";
  var handlers = {};
  var callbacks = {};
  var nextId = 1;
  function post(message) {
    message.secret = secret;
    channel.postMessage(JSON.stringify(message));
  }
  function outgoing(handlerName, data, callback) {
    var message = {data: data === undefined ? null : data};
    if (handlerName !== null) { message.handlerName = String(handlerName); }
    if (typeof callback === "function") {
      var id = "js_cb_" + (nextId++);
      callbacks[id] = callback;
      message.callbackId = id;
    }
    post(message);
  }
  var bridge = {
    registerHandler: function (name, handler) { handlers[String(name)] = handler; },
    callHandler: function (name, data, callback) {
      if (typeof data === "function") { callback = data; data = null; }
      outgoing(name, data, callback);
    },
    send: function (data, callback) {
      if (typeof data === "function") { callback = data; data = null; }
      outgoing(null, data, callback);
    }
  };
  function receive(message) {
    if (message.responseId !== undefined) {
      var callback = callbacks[message.responseId];
      delete callbacks[message.responseId];
      if (callback) { callback(message.responseData); }
      return;
    }
    var respond = function () {};
    if (message.callbackId !== undefined) {
      var callbackId = message.callbackId;
      respond = function (data) {
        post({responseId: callbackId, responseData: data === undefined ? null : data});
      };
    }
    var handler = message.handlerName !== undefined ? handlers[message.handlerName]
                                                     : handlers["_default"];
    if (handler) { handler(message.data, respond); }
  }
  Object.defineProperty(window, "PelinorBridge", {value: bridge});
  Object.defineProperty(window, "__pelinorBridgeReceive", {value: receive});
  function ready() { document.dispatchEvent(new Event("PelinorBridgeReady")); }
  if (document.readyState === "loading") {
    document.addEventListener("DOMContentLoaded", ready);
  } else {
    ready();
  }
})();)JS";

}  // namespace

// The fields are filled first because the page script contains secret_ and the channel needs
// origin_. The caller must keep the returned pointer: the web view refers to the bridge only
// weakly, both as delegate and in the channel callback. With a null web view a bridge still
// results, but its calls go nowhere.
std::shared_ptr<WebViewJavascriptBridge>
WebViewJavascriptBridge::bridgeForWebView_webViewDelegate_handler(
    const std::shared_ptr<WebView>& webView, std::weak_ptr<WebViewDelegate> webViewDelegate,
    Handler handler, const std::string& origin) {
    auto bridge = std::make_shared<WebViewJavascriptBridge>();
    bridge->webView_ = webView;
    bridge->webViewDelegate_ = std::move(webViewDelegate);
    bridge->defaultHandler_ = std::move(handler);
    // Reduced by the same function that dispatchToPage applies to the shown address, so the two
    // strings can be compared directly.
    bridge->origin_ = originOfUrl(origin);
    // 16 random bytes give 32 hex digits, which need no escaping inside the quoted string of the
    // page script.
    bridge->secret_ = base::crypto::hex(base::crypto::randomBytes(16));
    if (webView) {
        // This takes the view's single delegate slot, so an earlier delegate hears of loads only
        // if it was passed in as webViewDelegate.
        webView->setDelegate(bridge);
        // A strong capture would keep the bridge alive for as long as the view holds the channel
        // callback.
        std::weak_ptr<WebViewJavascriptBridge> weak = bridge;
        webView->setScriptChannel(bridge->origin_, bridge->pageScript(),
                                  [weak](const std::string& text) {
                                      if (auto b = weak.lock()) b->receive(text);
                                  });
    }
    return bridge;
}

std::string WebViewJavascriptBridge::pageScript() const {
    std::string script = kBridgePageScript;
    const std::string marker = "%SECRET%";
    // The script must contain the marker: if it were missing, find would give npos and replace
    // would throw. Only the first occurrence is filled in.
    script.replace(script.find(marker), marker.size(), secret_);
    return script;
}

void WebViewJavascriptBridge::registerHandler_handler(const std::string& handlerName,
                                                      Handler handler) {
    // Registering a name again replaces its earlier handler.
    handlers_[handlerName] = std::move(handler);
}

void WebViewJavascriptBridge::callHandler(const std::string& handlerName) {
    callHandler_data_responseCallback(handlerName, base::Value(), nullptr);
}

void WebViewJavascriptBridge::callHandler_data(const std::string& handlerName,
                                               const base::Value& data) {
    callHandler_data_responseCallback(handlerName, data, nullptr);
}

// The first call with a callback sends callbackId "objc_cb_1"; the page answers with responseId
// "objc_cb_1", and receive() finds the callback under that key. Without a callback no id is sent,
// and the page's respond function does nothing.
void WebViewJavascriptBridge::callHandler_data_responseCallback(const std::string& handlerName,
                                                                const base::Value& data,
                                                                ResponseCallback responseCallback) {
    auto message = base::Value::dictionary();
    message.set("handlerName", base::Value(handlerName));
    message.set("data", data.isNil() ? base::Value::null() : data);
    if (responseCallback) {
        // The counter is shared with send_responseCallback, so ids stay unique in the common map.
        // The entry is stored before the message goes out, ready for the answer.
        const std::string id = "objc_cb_" + std::to_string(nextCallbackId_++);
        responseCallbacks_[id] = std::move(responseCallback);
        message.set("callbackId", base::Value(id));
    }
    if (bridgeLogging) base::LogLine(base::LogLevel::Debug) << "bridge: call " << handlerName;
    dispatchToPage(message);
}

// With no handlerName in the message, the page script picks the handler registered there as
// "_default".
void WebViewJavascriptBridge::send_responseCallback(const base::Value& data,
                                                    ResponseCallback responseCallback) {
    auto message = base::Value::dictionary();
    message.set("data", data.isNil() ? base::Value::null() : data);
    if (responseCallback) {
        const std::string id = "objc_cb_" + std::to_string(nextCallbackId_++);
        responseCallbacks_[id] = std::move(responseCallback);
        message.set("callbackId", base::Value(id));
    }
    dispatchToPage(message);
}

// Calls and answers to the page both pass through here, so the origin check covers both. A refused
// message is dropped without notice to the caller.
void WebViewJavascriptBridge::dispatchToPage(const base::Value& message) {
    auto view = webView_.lock();
    // Only the served page receives calls.
    if (!view || origin_.empty() || originOfUrl(view->url()) != origin_) return;
    // The JSON text stands in the script as an object literal, so the page receives an object and
    // parses nothing. The && test makes the script do nothing where the receiver is not installed.
    view->evaluateJavaScript("window.__pelinorBridgeReceive && window.__pelinorBridgeReceive(" +
                             base::Json::write(message) + ");");
}

void WebViewJavascriptBridge::receive(const std::string& text) {
    auto message = bridgemessage::read(text, secret_);
    if (!message) return;
    if (message->isResponse) {
        auto it = responseCallbacks_.find(message->responseId);
        if (it == responseCallbacks_.end()) return;
        // Moved out and erased before it runs, because the callback may make new calls that change
        // the map. A second answer with the same id finds no entry and is ignored.
        auto callback = std::move(it->second);
        responseCallbacks_.erase(it);
        if (callback) callback(message->responseData);
        return;
    }
    ResponseCallback respond;
    if (message->callbackId) {
        // A handler may keep respond and answer much later. If the bridge is gone by then, the
        // answer is dropped; otherwise dispatchToPage checks the page shown at that moment.
        std::weak_ptr<WebViewJavascriptBridge> weak = weak_from_this();
        respond = [weak, callbackId = *message->callbackId](const base::Value& responseData) {
            auto bridge = weak.lock();
            if (!bridge) return;
            auto reply = base::Value::dictionary();
            reply.set("responseId", callbackId);
            reply.set("responseData", responseData.isNil() ? base::Value::null() : responseData);
            bridge->dispatchToPage(reply);
        };
    }
    if (!message->handlerName) {
        if (defaultHandler_) defaultHandler_(message->data, respond);
        return;
    }
    const std::string& name = *message->handlerName;
    auto it = handlers_.find(name);
    if (it == handlers_.end()) {
        // The page gets no answer for an unknown name, so its response callback does not run.
        if (bridgeLogging) base::LogLine(base::LogLevel::Debug) << "bridge: no handler " << name;
        return;
    }
    if (bridgeLogging) base::LogLine(base::LogLevel::Debug) << "bridge: handle " << name;
    // A copy: the handler may register or replace handlers.
    Handler handler = it->second;
    handler(message->data, respond);
}

void WebViewJavascriptBridge::enableLogging() {
    bridgeLogging = true;
}
void WebViewJavascriptBridge::disableLogging() {
    bridgeLogging = false;
}
bool WebViewJavascriptBridge::loggingEnabled() {
    return bridgeLogging;
}

void WebViewJavascriptBridge::webViewDidStartLoad(WebView& webView) {
    // The app's delegate is locked anew for each event; once it is gone, load events end here.
    if (auto d = webViewDelegate_.lock()) d->webViewDidStartLoad(webView);
}

void WebViewJavascriptBridge::webViewDidFinishLoad(WebView& webView) {
    if (auto d = webViewDelegate_.lock()) d->webViewDidFinishLoad(webView);
}

void WebViewJavascriptBridge::webView_didFailLoadWithError(WebView& webView,
                                                           const std::string& error) {
    if (auto d = webViewDelegate_.lock()) d->webView_didFailLoadWithError(webView, error);
}

}  // namespace web
