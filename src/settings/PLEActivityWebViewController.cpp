/*
 * Shows one web page and leaves closing it to whoever opened it. The factory stores the address
 * before the view is loaded, so viewDidLoad can start the request as soon as the web view is in
 * place. The Done button runs hideWebView, which only calls the didWebViewClosed_ block: the
 * screen does not dismiss itself, and without a block the tap does nothing.
 */
#include "src/settings/PLEActivityWebViewController.h"

#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationItem.h"
#include "web/WebView.h"

std::shared_ptr<PLEActivityWebViewController> PLEActivityWebViewController::initWithUrl(
    const std::string& url) {
    auto controller = ui::ViewController::make<PLEActivityWebViewController>();
    controller->url_ = url;
    return controller;
}

void PLEActivityWebViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // The page is laid out below the navigation bar, not under it.
    setEdgesForExtendedLayout(ui::RectEdges::None);
    webView_ = web::WebView::create(view()->bounds());
    webView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                  ui::Autoresizing::FlexibleHeight);
    view()->addSubview(webView_);
    webView_->loadRequest(url_);
    // The navigation item belongs to this controller and keeps the button's block, so a strong
    // capture would form a cycle.
    std::weak_ptr<PLEActivityWebViewController> weak = sharedAs<PLEActivityWebViewController>();
    navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::createWithBarButtonSystemItem(
        ui::BarButtonSystemItem::Done, [weak](ui::BarButtonItem&) {
            if (auto self = weak.lock()) self->hideWebView();
        }));
}

void PLEActivityWebViewController::hideWebView() {
    if (didWebViewClosed_) didWebViewClosed_();
}

ui::InterfaceOrientationMask PLEActivityWebViewController::supportedInterfaceOrientations() const {
    if (DeviceTools::isPad() && PLECommonTools::isTeacherVersion())
        return ui::OrientationMask::Landscape;
    return ui::OrientationMask::Portrait | ui::OrientationMask::PortraitUpsideDown;
}
