/*
 * Loads one address into a web view and ties the shared loading indicator to the load events. The
 * constructor only stores the frame, address and title; viewDidLoad builds from them. The start
 * callback puts the indicator over the view, and success and failure both take it away through
 * hideLoading. The appear and disappear methods work as a pair around the translucency saved in
 * translucent_.
 */
#include "src/settings/PelinorWebsiteViewController.h"

#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/ProgressWrapper.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"

namespace {

void hideLoading() {
    // Asking exists() first avoids fetching the shared wrapper when there is nothing to hide.
    if (ProgressWrapper::exists()) ProgressWrapper::sharedProgressWrapper()->hide();
}

}  // namespace

std::shared_ptr<PelinorWebsiteViewController>
PelinorWebsiteViewController::initWithFrame_urlString_title(const gfx::Rect& frame,
                                                            const std::string& urlString,
                                                            const std::string& title) {
    return ui::ViewController::make<PelinorWebsiteViewController>(frame, urlString, title);
}

PelinorWebsiteViewController::~PelinorWebsiteViewController() {
    // webView_ is null if the view never loaded. Others can hold the web view through webView(),
    // so it may outlive this controller and is stopped and detached here.
    if (webView_) {
        webView_->stopLoading();
        webView_->setDelegate({});
    }
}

void PelinorWebsiteViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle(title_);
    setEdgesForExtendedLayout(ui::RectEdges::None);
    view()->setBackgroundColor(gfx::Color::white());
    webView_ = web::WebView::create(webviewFrame_);
    // Only x is replaced; y still comes from the given frame. In a view 1024 wide the centre lands
    // on x = 512, and the flexible side margins keep it centred when the width changes.
    webView_->setCenter(gfx::Point{view()->bounds().width() / 2, webView_->center().y});
    webView_->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin |
                                  ui::Autoresizing::FlexibleRightMargin);
    // Set before loadRequest, so that the start of the first load already reaches this object.
    webView_->setDelegate(
        std::weak_ptr<web::WebViewDelegate>(sharedAs<PelinorWebsiteViewController>()));
    view()->addSubview(webView_);
    webView_->loadRequest(urlString_);
    auto nav = navigationController();
    if (nav && !nav->viewControllers().empty() && nav->viewControllers().front().get() == this) {
        std::weak_ptr<PelinorWebsiteViewController> weak = sharedAs<PelinorWebsiteViewController>();
        navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::create(
            "返回", ui::BarButtonItemStyle::Bordered, [weak](ui::BarButtonItem&) {
                if (auto self = weak.lock()) self->back();
            }));
    }
}

void PelinorWebsiteViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) {
        // Read before the next line overwrites it, as viewWillDisappear hands this value back.
        translucent_ = nav->navigationBar()->isTranslucent();
        nav->navigationBar()->setTranslucent(false);
    }
}

void PelinorWebsiteViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    if (auto nav = navigationController()) nav->navigationBar()->setTranslucent(translucent_);
}

ui::InterfaceOrientationMask PelinorWebsiteViewController::supportedInterfaceOrientations() const {
    if (!DeviceTools::isPad() || PLECommonTools::isStudentVersion())
        return ui::OrientationMask::Portrait | ui::OrientationMask::PortraitUpsideDown;
    return ui::OrientationMask::Landscape;
}

// Without a presenting controller this does nothing.
void PelinorWebsiteViewController::back() {
    // The screen stands in the navigation controller that was presented: that one goes.
    if (auto presenter = presentingViewController()) presenter->dismissViewControllerAnimated(true);
}

void PelinorWebsiteViewController::webViewDidStartLoad(web::WebView&) {
    ProgressWrapper::sharedProgressWrapper()->addloadingAnimation(view());
}

void PelinorWebsiteViewController::webViewDidFinishLoad(web::WebView&) {
    hideLoading();
}

void PelinorWebsiteViewController::webView_didFailLoadWithError(web::WebView&, const std::string&) {
    hideLoading();
}
