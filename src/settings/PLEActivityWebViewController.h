#pragma once
// PLEActivityWebViewController: the promotional activity's web page, with a "Done" button that
// closes it (didWebViewClosed).

#include <functional>
#include <memory>
#include <string>

#include "ui/ViewController.h"

namespace web {
class WebView;
}

class PLEActivityWebViewController : public ui::ViewController {
  public:
    static std::shared_ptr<PLEActivityWebViewController> initWithUrl(const std::string& url);
    std::string className() const override { return "PLEActivityWebViewController"; }
    void viewDidLoad() override;
    void hideWebView();
    // Portrait (either way up) on phones and in the student edition; the teacher's tablet keeps
    // the two landscape orientations.
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;
    const std::function<void()>& didWebViewClosed() const { return didWebViewClosed_; }
    void setDidWebViewClosed(std::function<void()> block) { didWebViewClosed_ = std::move(block); }
    const std::string& url() const { return url_; }
    const std::shared_ptr<web::WebView>& webView() const { return webView_; }

  private:
    std::string url_;
    std::function<void()> didWebViewClosed_;
    std::shared_ptr<web::WebView> webView_;
};
