// The web view against pages of the local service: load callbacks, title, history, a picture of
// the page in the layer, input, and the script bridge with its origin check.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Json.h"
#include "base/RunLoop.h"
#include "devserver/Server.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "gfx/Renderer.h"
#include "testing/ScreenshotPath.h"
#include "testing/TestWorld.h"
#include "ui/Touch.h"
#include "ui/Window.h"
#include "web/WebView.h"
#include "web/WebViewJavascriptBridge.h"

namespace {

// Drives a web view against a local server and checks what comes back through its delegate, its
// layer, script results and the script bridge. Loads, scripts and bridge messages finish later on
// the main run loop, so each step starts the work and then runs the loop until a condition holds
// or a limit passes. The fixture's load and eval wrap that pattern; a test that skips the wait
// reads the state of the page before. The recorder keeps the load callbacks in order, and the
// bridge tests hand the same recorder on as the bridge's delegate. The origin table at the end
// needs neither server nor view.
struct LoadRecorder : web::WebViewDelegate {
    std::vector<std::string> events;
    void webViewDidStartLoad(web::WebView&) override { events.push_back("start"); }
    void webViewDidFinishLoad(web::WebView& v) override { events.push_back("finish " + v.url()); }
    void webView_didFailLoadWithError(web::WebView&, const std::string& error) override {
        events.push_back("fail " + error);
    }
};

// Gives each test its own server, view and recorder. The server starts first because page
// addresses are built from its base URL, and the view is dropped before the server stops, so
// teardown runs in the reverse order.
class WebViewTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        ASSERT_TRUE(server.start());
        view = web::WebView::create({0, 0, 320, 400});
        recorder = std::make_shared<LoadRecorder>();
        view->setDelegate(recorder);
    }
    void TearDown() override {
        view.reset();
        server.stop();
        TestWorld::TearDown();
    }
    std::string page(const std::string& name) const { return server.baseURL() + "/web/" + name; }
    // Loads and waits for the finish (or a failure).
    bool load(const std::string& url) {
        // Taken before the request, so an earlier page's finish cannot satisfy the wait. A failed
        // load does not raise this count, so load then returns false when the limit runs out.
        const auto before = view->finishedLoadCount();
        view->loadRequest(url);
        return base::RunLoop::main().runUntil(
            [&] { return view->finishedLoadCount() > before && view->url() == url; }, 30);
    }
    // Runs a script and waits for its JSON result.
    std::string eval(const std::string& script) {
        // The callback writes to these locals by reference, so eval must not return before it has
        // run; the wait below is what ensures that.
        std::optional<std::string> result;
        bool done = false;
        view->evaluateJavaScript(script, [&](std::optional<std::string> r) {
            result = std::move(r);
            done = true;
        });
        EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return done; }, 30));
        // A script that yields no result reads as "<error>". Real results are JSON, so a string
        // arrives with its quotes and a test must expect "\"note\"", not "note".
        return result.value_or("<error>");
    }

    devserver::Server server;
    std::shared_ptr<web::WebView> view;
    std::shared_ptr<LoadRecorder> recorder;
};

TEST_F(WebViewTest, LoadsAPageWithItsTitleHistoryAndPicture) {
    ASSERT_TRUE(load(page("help.html")));
    EXPECT_EQ(recorder->events.front(), "start");
    EXPECT_EQ(recorder->events.back(), "finish " + page("help.html"));
    EXPECT_EQ(view->title(), "如何学好英语");
    EXPECT_EQ(eval("document.title"), "\"如何学好英语\"");
    EXPECT_FALSE(view->canGoBack());

    // The picture of the page becomes the layer's contents: the blue heading is on it.
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return view->snapshotCount() > 0; }, 30));
    auto contents = view->layer()->contents();
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->size().width, 320);
    const gfx::Bitmap& pixels = contents->bitmap();
    // Only the top quarter and the left half of the picture are searched, where the heading
    // stands. Asking for more than 50 matches keeps a few stray pixels from passing for it.
    int blue = 0;
    for (int y = 0; y < pixels.height() / 4; ++y) {
        for (int x = 0; x < pixels.width() / 2; ++x) {
            const gfx::Color c = pixels.pixel(x, y);
            // White also has full blue, so the limit on red is what keeps the page's background
            // out of the count.
            if (c.b > 0.5 && c.r < 0.35) ++blue;
        }
    }
    EXPECT_GT(blue, 50);
    gfx::Renderer::renderToPng(*view->layer(), ui::testing::screenshotPath("web_view_help.png"), 2);

    // History: a second page, back and forward.
    ASSERT_TRUE(load(page("about.html")));
    EXPECT_EQ(view->title(), "皮林诺教育");
    EXPECT_TRUE(view->canGoBack());
    view->goBack();
    // The engine reports the history's change apart from the load: both are waited for.
    ASSERT_TRUE(base::RunLoop::main().runUntil(
        [&] {
            return view->url() == page("help.html") && !view->isLoading() && view->canGoForward();
        },
        30));
    view->goForward();
    ASSERT_TRUE(base::RunLoop::main().runUntil(
        [&] { return view->url() == page("about.html") && view->title() == "皮林诺教育"; }, 30));
}

TEST_F(WebViewTest, AFailedLoadReportsTheError) {
    // A second server is started only to obtain an address and is then stopped, so nothing answers
    // there. The fixture's own server keeps running.
    devserver::Server closed;
    ASSERT_TRUE(closed.start());
    const std::string url = closed.baseURL() + "/web/help.html";
    closed.stop();
    view->loadRequest(url);
    // rfind with position 0 is a prefix test: the event must begin with "fail", while the wording
    // of the error is left open.
    ASSERT_TRUE(base::RunLoop::main().runUntil(
        [&] { return !recorder->events.empty() && recorder->events.back().rfind("fail", 0) == 0; },
        30));
    EXPECT_EQ(view->finishedLoadCount(), 0u);
}

TEST_F(WebViewTest, TouchesAndTypedTextReachThePage) {
    ASSERT_TRUE(load(page("help.html")));
    // A tap on the text field focuses it; typed text lands in it.
    const std::string box = eval(
        "(function(){var r=document.getElementById('note').getBoundingClientRect();"
        "return [r.left+r.width/2, r.top+r.height/2];})()");
    // The script returned the centre of the field as a JSON array of two numbers, left + width / 2
    // and top + height / 2.
    const base::Value point = base::Json::parse(box).value;
    ASSERT_TRUE(point.isArray()) << box;
    auto window = ui::Window::create({0, 0, 320, 400});
    window->addSubview(view);
    // The view fills the window from (0,0), so the page's coordinates serve as window coordinates
    // without conversion.
    const gfx::Point at{point[0].doubleValue(), point[1].doubleValue()};
    auto touch = std::make_shared<ui::Touch>(1, window, view, at, 0, 1);
    view->touchesBegan({touch}, nullptr);
    view->touchesEnded({touch}, nullptr);
    // Typing has to wait for the focus, or the text would have no field to go to. The condition
    // calls eval, which runs the main loop again inside this wait, so runUntil must allow nesting.
    ASSERT_TRUE(base::RunLoop::main().runUntil(
        [&] { return eval("document.activeElement.id") == "\"note\""; }, 30));
    view->insertText("Go 好");
    // Must remove one whole character: 好 takes three bytes in UTF-8, and deleting a single byte
    // would leave broken text. "Go " remains and the next insert makes it "Go !".
    view->deleteBackward();
    view->insertText("!");
    ASSERT_TRUE(base::RunLoop::main().runUntil(
        [&] { return eval("document.getElementById('note').value") == "\"Go !\""; }, 30))
        << eval("document.getElementById('note').value");
}

// A page for the bridge: answers "echo" from the app, calls the app on demand.
const char* const kBridgePage = R"HTML(<!DOCTYPE html><html><head><meta charset="utf-8">
<title>bridge</title></head><body><script>
var answers = [];
function ready() {
  PelinorBridge.registerHandler("echo", function (data, respond) { respond({got: data}); });
  document.title = "ready";
}
if (window.PelinorBridge) ready(); else document.addEventListener("PelinorBridgeReady", ready);
</script></body></html>)HTML";

TEST_F(WebViewTest, TheBridgeServesItsOriginBothWays) {
    std::vector<std::string> calls;
    auto bridge = web::WebViewJavascriptBridge::bridgeForWebView_webViewDelegate_handler(
        view, recorder,
        [&](const base::Value& data, const web::WebViewJavascriptBridge::ResponseCallback& r) {
            calls.push_back("default " + base::Json::write(data));
            // The callback is empty when the page asked for no answer, so it is tested before use
            // here and in the "add" handler.
            if (r) r(base::Value("ack"));
        },
        server.baseURL());
    bridge->registerHandler_handler(
        "add",
        [&](const base::Value& data, const web::WebViewJavascriptBridge::ResponseCallback& r) {
            calls.push_back("add " + base::Json::write(data));
            if (r) r(base::Value(data["a"].intValue() + data["b"].intValue()));
        });
    // The bridge and its "add" handler are set up before the page loads, so the page can call them
    // as soon as it is ready. The title turns to "ready" only after the page has registered
    // "echo", which makes it the signal to wait for.
    view->loadHTMLString_baseURL(kBridgePage, server.baseURL() + "/web/bridge");
    ASSERT_TRUE(base::RunLoop::main().runUntil(
        [&] { return view->title() == "ready" && view->finishedLoadCount() == 1; }, 30));
    EXPECT_EQ(recorder->events.back().rfind("finish", 0), 0u);  // the delegate is passed on

    // Page to app, with and without an answer, and the default handler.
    eval(
        "PelinorBridge.callHandler('add', {a: 2, b: 3}, function (r) { answers.push(r); });"
        "PelinorBridge.callHandler('add', {a: 1, b: 1});"
        "PelinorBridge.send('hi', function (r) { answers.push(r); }); 0");
    // 2 + 3 gives 5 and the default handler gives "ack". The second "add" passed no function, so
    // it leaves no answer but still shows up in calls. The quotes are escaped because eval returns
    // a JSON string that itself holds JSON.
    ASSERT_TRUE(base::RunLoop::main().runUntil(
        [&] { return eval("JSON.stringify(answers)") == R"("[5,\"ack\"]")"; }, 30));
    EXPECT_EQ(calls, (std::vector<std::string>{"add {\"a\":2,\"b\":3}", "add {\"a\":1,\"b\":1}",
                                               "default \"hi\""}));

    // App to page with an answer.
    std::optional<std::string> answer;
    // The page's "echo" wraps what it receives, so {"n":7} comes back as {"got":{"n":7}}, which
    // proves that the data went through the page and was not just returned by the app.
    bridge->callHandler_data_responseCallback(
        "echo", base::Value::dictionary({{"n", base::Value(7)}}),
        [&](const base::Value& r) { answer = base::Json::write(r); });
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return answer.has_value(); }, 30));
    EXPECT_EQ(*answer, R"({"got":{"n":7}})");

    // A message posted without the bridge's secret (what a frame of another origin could do)
    // reaches nothing.
    calls.clear();
    eval(
        "window.webkit.messageHandlers.pelinorBridge.postMessage("
        "JSON.stringify({handlerName: 'add', data: {a: 1, b: 2}})); 0");
    // Nothing signals that a message was ignored. A further script's round trip and a drained loop
    // give the posted message its chance to arrive before calls is checked.
    eval("0");
    base::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(calls.empty());
}

TEST_F(WebViewTest, ThePageOfAnotherOriginGetsNoBridge) {
    std::vector<std::string> calls;
    auto bridge = web::WebViewJavascriptBridge::bridgeForWebView_webViewDelegate_handler(
        view, recorder,
        [&](const base::Value&, const web::WebViewJavascriptBridge::ResponseCallback&) {
            calls.push_back("default");
        },
        server.baseURL());
    bridge->registerHandler_handler(
        "add", [&](const base::Value&, const web::WebViewJavascriptBridge::ResponseCallback&) {
            calls.push_back("add");
        });
    // The same server under another host name is another origin.
    const std::string foreign = "http://localhost:" + std::to_string(server.port());
    // The HTML is the same as in the test before; only the base URL, and with it the page's
    // origin, differs from the one the bridge was given.
    view->loadHTMLString_baseURL(kBridgePage, foreign + "/web/bridge");
    // The title cannot be the signal here: without a bridge the page never runs ready() and stays
    // at "bridge". The end of the load is waited for instead.
    ASSERT_TRUE(base::RunLoop::main().runUntil(
        [&] { return view->finishedLoadCount() > 0 && !view->isLoading(); }, 30));
    EXPECT_EQ(eval("typeof window.PelinorBridge"), "\"undefined\"");
    // Even a page that knows the channel and a secret's shape is not served.
    eval(
        "window.webkit.messageHandlers.pelinorBridge.postMessage(JSON.stringify("
        "{handlerName: 'add', data: {}, secret: 'x'})); 0");
    bool answered = false;
    // The other direction is closed as well: a call from the app must not reach this page, so its
    // callback must stay silent.
    bridge->callHandler_data_responseCallback("echo", base::Value(1),
                                              [&](const base::Value&) { answered = true; });
    eval("0");
    base::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(answered);
}

TEST(WebOrigin, OriginsCompareSchemeHostAndPort) {
    // The host is lowercased, the port is dropped when it is the scheme's default (443 for https)
    // and kept otherwise, as with 8080. Everything up to the last @ is user information and not
    // the host. The host is kept whole, so one that merely begins with a known name yields a
    // different origin.
    struct Case {
        const char* url;
        const char* origin;
    } cases[] = {
        {"https://API.pelinoredu.com/web/a?x=1", "https://api.pelinoredu.com"},
        {"https://api.pelinoredu.com:443/x", "https://api.pelinoredu.com"},
        {"http://127.0.0.1:8080/web", "http://127.0.0.1:8080"},
        {"http://user:pw@evil.example@127.0.0.1:9/x", "http://127.0.0.1:9"},
        {"https://api.pelinoredu.com.evil.example/", "https://api.pelinoredu.com.evil.example"},
        {"about:blank", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(web::originOfUrl(c.url), c.origin) << c.url;
}

}  // namespace
