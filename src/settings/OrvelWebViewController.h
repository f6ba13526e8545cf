#pragma once
// OrvelWebViewController: the in-app web page screen: one web view with back, forward and
// reload-or-stop buttons (in the navigation controller's toolbar on phones, in the navigation
// bar on tablets), the shared loading indicator while a page loads, and the page's own
// "document.title" as the screen's title when the opener gave none.

#include <memory>
#include <string>

#include "ui/ViewController.h"
#include "web/WebView.h"

namespace ui {
class BarButtonItem;
class Label;
}  // namespace ui

class OrvelWebViewController : public ui::ViewController, public web::WebViewDelegate {
  public:
    // Shown over the page, in place of the engine's own error page, when a page cannot be loaded
    // (a stop by the user is no failure).
    static constexpr const char* kLoadFailedText = "页面没有打开，请检查网络后点刷新再试";

    // The address to load (a URL request of it).
    static std::shared_ptr<OrvelWebViewController> initWithURL(const std::string& url);
    static std::shared_ptr<OrvelWebViewController> initWithURLRequest(const std::string& request);
    static std::shared_ptr<OrvelWebViewController> initWithAddress(const std::string& address);
    ~OrvelWebViewController() override;
    std::string className() const override { return "OrvelWebViewController"; }

    void loadRequest(const std::string& request);
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // The teacher edition keeps it in the two landscape orientations, the student edition in the
    // two portrait ones.
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;
    void updateToolbarItems();

    void goBackTapped();
    void goForwardTapped();
    void reloadTapped();
    void stopTapped();

    void webViewDidStartLoad(web::WebView& webView) override;
    void webViewDidFinishLoad(web::WebView& webView) override;
    void webView_didFailLoadWithError(web::WebView& webView, const std::string& error) override;

    const std::string& request() const { return request_; }
    std::shared_ptr<web::WebView> webView();
    std::shared_ptr<ui::BarButtonItem> backBarButtonItem();
    std::shared_ptr<ui::BarButtonItem> forwardBarButtonItem();
    std::shared_ptr<ui::BarButtonItem> refreshBarButtonItem();
    std::shared_ptr<ui::BarButtonItem> stopBarButtonItem();
    // The toolbar's items as the last update made them (phones), for tests.
    std::shared_ptr<ui::BarButtonItem> reloadOrStopItem() const { return reloadOrStop_; }
    const std::shared_ptr<ui::Label>& failureLabel() const { return failureLabel_; }

  private:
    std::string request_;
    std::shared_ptr<web::WebView> webView_;
    std::shared_ptr<ui::BarButtonItem> back_, forward_, refresh_, stop_, reloadOrStop_;
    std::shared_ptr<ui::Label> failureLabel_;
};
