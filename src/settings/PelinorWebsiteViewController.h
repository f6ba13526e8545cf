#pragma once
// PelinorWebsiteViewController: the service's web site inside the app, opened from the about
// panel. One web view of the given frame, centred horizontally, loads the address; as the root of
// its navigation controller the screen has a "返回" button that dismisses it. While it is shown
// the navigation bar is opaque (its translucency is given back when the screen goes); the shared
// loading indicator covers the view while a page loads.

#include <memory>
#include <string>

#include "gfx/Geometry.h"
#include "ui/ViewController.h"
#include "web/WebView.h"

class PelinorWebsiteViewController : public ui::ViewController, public web::WebViewDelegate {
  public:
    static std::shared_ptr<PelinorWebsiteViewController> initWithFrame_urlString_title(
        const gfx::Rect& frame, const std::string& urlString, const std::string& title);
    PelinorWebsiteViewController(const gfx::Rect& frame, std::string urlString, std::string title)
        : webviewFrame_(frame), urlString_(std::move(urlString)), title_(std::move(title)) {}
    ~PelinorWebsiteViewController() override;
    std::string className() const override { return "PelinorWebsiteViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;
    void back();

    void webViewDidStartLoad(web::WebView& webView) override;
    void webViewDidFinishLoad(web::WebView& webView) override;
    void webView_didFailLoadWithError(web::WebView& webView, const std::string& error) override;

    const std::string& urlString() const { return urlString_; }
    const std::shared_ptr<web::WebView>& webView() const { return webView_; }

  private:
    gfx::Rect webviewFrame_;
    std::string urlString_;
    std::string title_;
    bool translucent_ = false;
    std::shared_ptr<web::WebView> webView_;
};
