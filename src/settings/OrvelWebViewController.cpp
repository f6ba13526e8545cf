/*
 * Shows one web view as a whole screen and keeps its navigation buttons in step with the page. The
 * factories only store the address; loadView builds the view and starts the load. From then on
 * each load event, and a tap on stop, ends up in updateToolbarItems, which reads the state afresh
 * from the web view. The view and the buttons are made on first use and then kept. The network
 * indicator belongs to the whole application, so finish, failure, disappearance and destruction
 * all switch it off.
 */
#include "src/settings/OrvelWebViewController.h"

#include <cctype>

#include "gfx/Color.h"
#include "gfx/Image.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/ProgressWrapper.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"

namespace {

using Item = std::shared_ptr<ui::BarButtonItem>;

// A width above zero gives a fixed gap, anything else a stretching one: orvelSpace(35) is 35 wide,
// while orvelSpace(0) takes a share of the free room.
Item orvelSpace(double width) {
    auto item = ui::BarButtonItem::createWithBarButtonSystemItem(
        width > 0 ? ui::BarButtonSystemItem::FixedSpace : ui::BarButtonSystemItem::FlexibleSpace);
    if (width > 0) item->setWidth(width);
    return item;
}

}  // namespace

std::shared_ptr<OrvelWebViewController> OrvelWebViewController::initWithURL(
    const std::string& url) {
    return initWithURLRequest(url);
}

std::shared_ptr<OrvelWebViewController> OrvelWebViewController::initWithURLRequest(
    const std::string& request) {
    auto controller = ui::ViewController::make<OrvelWebViewController>();
    // Nothing is loaded yet; the address waits here until loadView reads it.
    controller->request_ = request;
    return controller;
}

std::shared_ptr<OrvelWebViewController> OrvelWebViewController::initWithAddress(
    const std::string& address) {
    return initWithURL(address);
}

// Works on the webView_ field, because the webView() accessor would build a view, and ask for a
// shared pointer to this object, in the middle of its destruction. With the delegate cleared no
// finish or failure event can arrive any more, so the indicator has to be switched off here.
OrvelWebViewController::~OrvelWebViewController() {
    if (webView_) {
        webView_->stopLoading();
        webView_->setDelegate({});
    }
    ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(false);
}

std::shared_ptr<web::WebView> OrvelWebViewController::webView() {
    if (!webView_) {
        webView_ = web::WebView::create(ui::Screen::mainScreen().bounds());
        // The delegate is held weakly: the controller owns the web view, and a strong pointer back
        // would keep both alive for good.
        webView_->setDelegate(
            std::weak_ptr<web::WebViewDelegate>(sharedAs<OrvelWebViewController>()));
    }
    return webView_;
}

std::shared_ptr<ui::BarButtonItem> OrvelWebViewController::backBarButtonItem() {
    if (!back_) {
        // The controller owns the button and the button owns its action, so the action may hold
        // the controller only weakly; a strong capture would close a ring that is never freed.
        std::weak_ptr<OrvelWebViewController> weak = sharedAs<OrvelWebViewController>();
        auto action = [weak](ui::BarButtonItem&) {
            if (auto self = weak.lock()) self->goBackTapped();
        };
        auto image =
            gfx::Image::imageNamed("OrvelWebViewController.bundle/OrvelWebViewControllerBack");
        // If the bundle has no such picture, a text arrow stands in, so the button can still be
        // seen and tapped.
        back_ =
            image ? ui::BarButtonItem::createWithImage(image, ui::BarButtonItemStyle::Plain, action)
                  : ui::BarButtonItem::create("◀", ui::BarButtonItemStyle::Plain, action);
        back_->setWidth(18);
    }
    return back_;
}

std::shared_ptr<ui::BarButtonItem> OrvelWebViewController::forwardBarButtonItem() {
    if (!forward_) {
        std::weak_ptr<OrvelWebViewController> weak = sharedAs<OrvelWebViewController>();
        auto action = [weak](ui::BarButtonItem&) {
            if (auto self = weak.lock()) self->goForwardTapped();
        };
        auto image =
            gfx::Image::imageNamed("OrvelWebViewController.bundle/OrvelWebViewControllerNext");
        forward_ =
            image ? ui::BarButtonItem::createWithImage(image, ui::BarButtonItemStyle::Plain, action)
                  : ui::BarButtonItem::create("▶", ui::BarButtonItemStyle::Plain, action);
        forward_->setWidth(18);
    }
    return forward_;
}

std::shared_ptr<ui::BarButtonItem> OrvelWebViewController::refreshBarButtonItem() {
    if (!refresh_) {
        std::weak_ptr<OrvelWebViewController> weak = sharedAs<OrvelWebViewController>();
        refresh_ = ui::BarButtonItem::createWithBarButtonSystemItem(
            ui::BarButtonSystemItem::Refresh, [weak](ui::BarButtonItem&) {
                if (auto self = weak.lock()) self->reloadTapped();
            });
    }
    return refresh_;
}

std::shared_ptr<ui::BarButtonItem> OrvelWebViewController::stopBarButtonItem() {
    if (!stop_) {
        std::weak_ptr<OrvelWebViewController> weak = sharedAs<OrvelWebViewController>();
        stop_ = ui::BarButtonItem::createWithBarButtonSystemItem(ui::BarButtonSystemItem::Stop,
                                                                 [weak](ui::BarButtonItem&) {
                                                                     if (auto self = weak.lock())
                                                                         self->stopTapped();
                                                                 });
    }
    return stop_;
}

// Leaves request_ as it was, so request() goes on returning the address given at creation.
void OrvelWebViewController::loadRequest(const std::string& request) {
    webView()->loadRequest(request);
}

void OrvelWebViewController::loadView() {
    // The page is not a scroll view the bars could inset: it is laid out between them.
    setEdgesForExtendedLayout(ui::RectEdges::None);
    // The web view is itself the screen's root view, which is why the failure label is later added
    // to it as a subview.
    setView(webView());
    loadRequest(request_);
}

void OrvelWebViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // Fills the bar at once, without waiting for the first load event.
    updateToolbarItems();
}

// Safe to repeat at any moment after creation: the buttons are the same objects each time, and
// only their enabled state and the choice between reload and stop change. It has to be called
// after whatever may alter the history or the loading state, or the buttons show the old state.
void OrvelWebViewController::updateToolbarItems() {
    auto web = webView();
    backBarButtonItem()->setEnabled(web->canGoBack());
    forwardBarButtonItem()->setEnabled(web->canGoForward());
    // One slot serves two buttons: stop while the page is loading, refresh once it is at rest.
    reloadOrStop_ = web->isLoading() ? stopBarButtonItem() : refreshBarButtonItem();
    auto nav = navigationController();
    if (DeviceTools::isPad()) {
        // The buttons sit in the navigation bar, right to left: forward, back, reload-or-stop.
        navigationItem()->setRightBarButtonItems({forwardBarButtonItem(), orvelSpace(35),
                                                  backBarButtonItem(), orvelSpace(35),
                                                  reloadOrStop_, orvelSpace(35)});
        return;
    }
    // The stretching gaps spread the three buttons evenly, with a margin of 5 at either end. The
    // items are set on this controller, and the navigation controller, if there is one, is then
    // told to read them again.
    setToolbarItems({orvelSpace(5), backBarButtonItem(), orvelSpace(0), forwardBarButtonItem(),
                     orvelSpace(0), reloadOrStop_, orvelSpace(5)});
    if (nav) nav->reloadToolbarItems();
}

void OrvelWebViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // On tablets the buttons are in the navigation bar, so the toolbar is hidden; on phones the
    // same call brings it up.
    if (auto nav = navigationController())
        nav->setToolbarHidden_animated(DeviceTools::isPad(), animated);
}

void OrvelWebViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    // The toolbar belongs to the navigation controller and would stay visible under the next
    // screen, so phones hide it again. Tablets already hid it on appearing.
    if (auto nav = navigationController(); nav && !DeviceTools::isPad())
        nav->setToolbarHidden_animated(true, animated);
    // A load may still be running when the screen goes, so this does not wait for its finish
    // event.
    ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(false);
}

void OrvelWebViewController::goBackTapped() {
    webView()->goBack();
}
void OrvelWebViewController::goForwardTapped() {
    webView()->goForward();
}
void OrvelWebViewController::reloadTapped() {
    webView()->reload();
}

void OrvelWebViewController::stopTapped() {
    webView()->stopLoading();
    // Turns stop back into refresh at once, whether or not the web view reports the stopped load.
    updateToolbarItems();
}

void OrvelWebViewController::webViewDidStartLoad(web::WebView&) {
    // The label from an earlier failure is only hidden, so that a later failure can use it again.
    if (failureLabel_) failureLabel_->setHidden(true);
    ProgressWrapper::sharedProgressWrapper()->addloadingAnimation(webView());
    ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(true);
    updateToolbarItems();
}

void OrvelWebViewController::webViewDidFinishLoad(web::WebView& webView) {
    // Asking exists() first means that hiding concerns only a wrapper that is already there.
    if (ProgressWrapper::exists()) ProgressWrapper::sharedProgressWrapper()->hide();
    ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(false);
    // A title that is already set wins. Without one, the first finished page with a title names
    // the screen: after "News", a following page called "Sport" leaves "News" in place.
    if (navigationItem()->title().empty()) navigationItem()->setTitle(webView.title());
    updateToolbarItems();
}

// The cleanup comes before the test for a cancelled load, because a cancelled load must also lose
// its animation, its indicator and its stop button. Only the label is kept for real failures.
void OrvelWebViewController::webView_didFailLoadWithError(web::WebView& web,
                                                          const std::string& error) {
    if (ProgressWrapper::exists()) ProgressWrapper::sharedProgressWrapper()->hide();
    ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(false);
    updateToolbarItems();
    std::string lower = error;
    // std::tolower is undefined for negative values, which bytes above 127 become where char is
    // signed; hence the cast to unsigned char.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The error arrives as text, so a cancelled load is known by its wording: "Cancelled" becomes
    // "cancelled", which contains "cancel", and the page stays uncovered.
    if (lower.find("cancel") != std::string::npos) return;
    if (!failureLabel_) {
        failureLabel_ = ui::Label::create(web.bounds());
        failureLabel_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                           ui::Autoresizing::FlexibleHeight);
        failureLabel_->setBackgroundColor(gfx::Color::white());
        failureLabel_->setTextColor(gfx::Color::fromRGB255(102, 102, 102));
        failureLabel_->setFont(PLECommonTools::pingFangLightFont(DeviceTools::isPad() ? 20 : 16));
        failureLabel_->setTextAlignment(gfx::TextAlignment::Center);
        failureLabel_->setNumberOfLines(0);
        failureLabel_->setText(kLoadFailedText);
        failureLabel_->setAccessibilityIdentifier("webLoadFailed");
        web.addSubview(failureLabel_);
    }
    // The label may have been built for an earlier size of the web view, so it is fitted again
    // each time it is shown.
    failureLabel_->setFrame(web.bounds());
    failureLabel_->setHidden(false);
}

ui::InterfaceOrientationMask OrvelWebViewController::supportedInterfaceOrientations() const {
    if (PLECommonTools::isTeacherVersion()) return ui::OrientationMask::Landscape;
    return ui::OrientationMask::Portrait | ui::OrientationMask::PortraitUpsideDown;
}
