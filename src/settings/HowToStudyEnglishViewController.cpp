/*
 * Shows one web page chosen from the configuration, with the controller as the web view's delegate
 * so that load events put up and take down the progress overlay.
 */
#include "src/settings/HowToStudyEnglishViewController.h"

#include "src/net/WebInterfaceUrl.h"
#include "ui/ProgressHUD.h"

HowToStudyEnglishViewController::~HowToStudyEnglishViewController() {
    // webView() shares the web view with callers, so it may outlive this controller.
    if (webView_) webView_->setDelegate({});
}

std::optional<std::string> HowToStudyEnglishViewController::pageAddress() {
    const base::Value config = WebInterfaceUrl::readConfig();
    const base::Value edition = config.get("com.pelinor.student");
    if (!edition.isDictionary()) return WebInterfaceUrl::servicePage(kDefaultPagePath);
    const base::Value page = edition.get("studentHowToLearn");
    if (page.isNil()) return std::nullopt;
    // A member that is present but is not a string, or not a service address, falls back to the
    // default page.
    if (page.isString() && WebInterfaceUrl::isServicePageAddress(page.stringValue()))
        return page.stringValue();
    return WebInterfaceUrl::servicePage(kDefaultPagePath);
}

void HowToStudyEnglishViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // Laid out below the navigation bar: the page's top is not hidden under it.
    setEdgesForExtendedLayout(ui::RectEdges::None);
    const gfx::Rect bounds = view()->bounds();
    webView_ = web::WebView::create({0, 0, bounds.width(), std::max(0.0, bounds.height() - 64)});
    // The delegate is set before the request so that the start of the load is not missed.
    webView_->setDelegate(
        std::weak_ptr<web::WebViewDelegate>(sharedAs<HowToStudyEnglishViewController>()));
    // Without an address the web view is still added, just empty.
    if (const auto address = pageAddress()) webView_->loadRequest(*address);
    view()->addSubview(webView_);
}

void HowToStudyEnglishViewController::webViewDidStartLoad(web::WebView&) {
    ui::ProgressHUD::showHUDAddedTo_animated(view(), true);
}

void HowToStudyEnglishViewController::webViewDidFinishLoad(web::WebView&) {
    ui::ProgressHUD::hideAllHUDsForView_animated(view(), true);
}
