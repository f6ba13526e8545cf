// A place sent in a chat: tapping its bubble pushes the location screen, whose page (made in the
// app, no map fetched) shows the place's name, address and coordinates on the real web engine;
// the sender's text reaches the page as text, never as markup.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "base/Date.h"
#include "base/Json.h"
#include "base/RunLoop.h"
#include "services/ChatClient.h"
#include "services/LoopbackChatTransport.h"
#include "src/chat/ChatViewController.h"
#include "src/chat/ZuvoChatViewCell.h"
#include "testing/ScreenshotPath.h"
#include "testing/TestWorld.h"
#include "testing/UIDriver.h"
#include "ui/DeviceProfile.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Window.h"
#include "web/LocationViewController.h"
#include "web/WebView.h"

namespace {

namespace body = services::ChatBodyType;

// The fixture logs u1001 in to the shared chat client over an in-memory transport and shows an
// empty window. A test then delivers a place with receivePlace, puts a chat screen in the window,
// finds the row with bubble and reads the opened page with pageText.
class LocationScreenTest : public TestWorld {
  protected:
    // The transport has to be in place before the login that uses it, and the main loop is drained
    // before isLoggedIn is checked, because the login is asynchronous.
    void SetUp() override {
        TestWorld::SetUp();
        ASSERT_TRUE(ui::DeviceProfile::select("phone-4.7"));
        base::Date::setDefaultTimeZone("Asia/Shanghai");
        clock->set(1'700'000'000);
        transport_ = services::LoopbackChatTransport::create(true);
        chat().setTransport(transport_);
        chat().asyncLoginWithUsername_password_completion("u1001", "pw", nullptr);
        base::RunLoop::main().runUntilIdle();
        ASSERT_TRUE(chat().isLoggedIn());
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
    }
    void TearDown() override {
        // The screens are released here because the members would otherwise live until the fixture
        // object is destroyed, which is after TestWorld::TearDown has run.
        nav_.reset();
        window_.reset();
        TestWorld::TearDown();
    }
    static services::ChatClient& chat() { return services::ChatClient::sharedInstance(); }

    // Delivers a location message from u2001 to u1001, stamped one minute before the test clock.
    // Name and address travel together in the body's address field, split by a newline. The loop
    // is drained before returning, so a test can build its screen right after the call.
    void receivePlace(const std::string& id, const std::string& place, double lat, double lon) {
        services::ChatMessage m;
        m.messageId = id;
        m.from = m.conversationChatter = "u2001";
        m.to = "u1001";
        m.timestamp = 1'700'000'000 - 60;
        services::ChatMessageBody b(body::Location, "");
        b.address = place;
        b.latitude = lat;
        b.longitude = lon;
        m.messageBodies = {b};
        transport_->deliver("u1001", m);
        base::RunLoop::main().runUntilIdle();
    }
    // Walks the whole view tree under the window, depth first. A later match replaces an earlier
    // one, so with several places on screen the last one visited is returned; with none the result
    // is null.
    std::shared_ptr<ChatLocationBubbleView> bubble() const {
        std::shared_ptr<ChatLocationBubbleView> found;
        // A std::function rather than a plain lambda, because the lambda calls itself through the
        // captured name.
        std::function<void(const std::shared_ptr<ui::View>&)> find =
            [&](const std::shared_ptr<ui::View>& v) {
                if (auto b = std::dynamic_pointer_cast<ChatLocationBubbleView>(v)) found = b;
                for (const auto& sub : v->subviews()) find(sub);
            };
        find(window_);
        return found;
    }
    // The text of an element of the shown page; nullopt when it is not there.
    std::optional<std::string> pageText(web::WebView& web, const std::string& id) {
        bool done = false;
        std::optional<std::string> text;
        web.evaluateJavaScript("(function(){var e=document.getElementById('" + id +
                                   "');return e?e.textContent:'<none>';})()",
                               [&](std::optional<std::string> result) {
                                   text = std::move(result);
                                   done = true;
                               });
        // Turns the asynchronous script call into a plain return value by running the main loop
        // until the callback has set done, for at most 30 seconds.
        EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return done; }, 30));
        // The script's result comes as JSON.
        const auto value = base::Json::parse(text.value_or("null")).value;
        // A missing result was replaced by the JSON text null, which is not a string, so it ends
        // as nullopt just like the marker does.
        if (!value.isString() || value.stringValue() == "<none>") return std::nullopt;
        return value.stringValue();
    }

    // Shared with the chat client: the client logs in through it, and the test puts incoming
    // messages into the same object.
    std::shared_ptr<services::LoopbackChatTransport> transport_;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::NavigationController> nav_;
    ui::testing::UIDriver driver_;
};

TEST_F(LocationScreenTest, APlaceOpensItsScreenWithNameAddressAndCoordinates) {
    // The newline divides the place: what stands before it is expected as the name, the rest as
    // the address. The <b> tags are there to show up if the page parses them.
    receivePlace("place-1", "人民广场\n上海市黄浦区人民大道 <b>120</b> 号", 31.230416, 121.473701);
    auto screen = ChatViewController::initWithChatter_isGroup("u2001", false);
    // A place opens in guidance mode too.
    screen->setIsForGuidance(true);
    nav_ = ui::NavigationController::create(screen);
    window_->setRootViewController(nav_);
    driver_.runFor(0.5);
    auto place = bubble();
    ASSERT_NE(place, nullptr);
    ASSERT_TRUE(driver_.tap(place));
    driver_.runFor(1);
    auto location =
        std::dynamic_pointer_cast<web::LocationViewController>(nav_->topViewController());
    ASSERT_NE(location, nullptr) << "the location screen is pushed onto the chat's navigation";
    EXPECT_EQ(location->navigationItem()->title(), "位置");
    EXPECT_DOUBLE_EQ(location->latitude(), 31.230416);
    EXPECT_DOUBLE_EQ(location->longitude(), 121.473701);
    auto web = location->webView();
    ASSERT_NE(web, nullptr);
    // The page's elements can be read only after a load has finished, so this wait comes before
    // the pageText calls.
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return web->finishedLoadCount() > 0; }, 60));
    EXPECT_EQ(pageText(*web, "name"), "人民广场");
    // textContent drops real tags, so if the page had taken <b> as markup the text would read 人民大道
    // 120 号. Getting the tags back proves they were escaped.
    EXPECT_EQ(pageText(*web, "address"), "上海市黄浦区人民大道 <b>120</b> 号");
    EXPECT_EQ(pageText(*web, "coordinate"), "31.230416° N, 121.473701° E");
    // The count is taken before the update is asked for, so the wait below ends on a new picture
    // and not on one that was already made.
    const auto pictures = web->snapshotCount();
    web->updateSnapshot();
    ASSERT_TRUE(
        base::RunLoop::main().runUntil([&] { return web->snapshotCount() > pictures; }, 30));
    driver_.runFor(0.5);
    EXPECT_TRUE(driver_.screenshot(ui::testing::screenshotPath("chat_location_phone-4.7.png")));

    // Back in the chat, the list keeps its place.
    nav_->popViewControllerAnimated(false);
    driver_.runFor(0.5);
    EXPECT_EQ(nav_->topViewController(), screen);
}

// Checks the page source straight from the static pageFor, without a screen or a web engine.
TEST_F(LocationScreenTest, ThePageShowsWhatThePlaceHas) {
    struct Case {
        const char* place;
        double lat, lon;
        const char* name;     // nullptr: no name line
        const char* address;  // nullptr: no address line
        const char* coordinate;
    };
    // The sign picks the letter and is then dropped: -33.856784 becomes 33.856784° S, while zero
    // counts as N and E. Spaces around a name are trimmed. A latitude of 91 is outside the range
    // of 90, and NaN is no number, so either one turns the whole coordinate into a dash.
    const Case cases[] = {
        {"Sydney Opera House\nBennelong Point, Sydney", -33.856784, 151.215297,
         "Sydney Opera House", "Bennelong Point, Sydney", "33.856784° S, 151.215297° E"},
        {"  Greenwich  ", 51.4779, -0.0015, "Greenwich", nullptr, "51.477900° N, 0.001500° W"},
        {"", 0, 0, nullptr, nullptr, "0.000000° N, 0.000000° E"},
        {"Nowhere", 91, 0, "Nowhere", nullptr, "—"},
        {"Nowhere", 0, std::numeric_limits<double>::quiet_NaN(), "Nowhere", nullptr, "—"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        const std::string page = web::LocationViewController::pageFor(c.lat, c.lon, c.place);
        EXPECT_EQ(page.find("id=\"name\"") != std::string::npos, c.name != nullptr);
        // With the > and < around it, the name has to be the full text of an element, not just a
        // part of one.
        if (c.name) EXPECT_NE(page.find(std::string(">") + c.name + "<"), std::string::npos);
        EXPECT_EQ(page.find("id=\"address\"") != std::string::npos, c.address != nullptr);
        if (c.address) EXPECT_NE(page.find(std::string(">") + c.address + "<"), std::string::npos);
        EXPECT_NE(page.find(std::string(">") + c.coordinate + "<"), std::string::npos);
        // Nothing is fetched: no address of any other document in the page.
        EXPECT_EQ(page.find("http"), std::string::npos);
        EXPECT_EQ(page.find("src="), std::string::npos);
    }
}

}  // namespace
