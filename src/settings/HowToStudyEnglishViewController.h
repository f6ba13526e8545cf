#pragma once
// HowToStudyEnglishViewController: the student's page on how to learn English, a web page of
// the service. Its address is "com.pelinor.student" -> "studentHowToLearn" of
// "config/webInterfaceUrl.json" when that is the service's page (WebInterfaceUrl), the default
// page when the file, the edition's object or the member is missing; an edition object without
// the member loads no page. A progress overlay covers the view while the page loads.

#include <memory>
#include <optional>
#include <string>

#include "ui/ViewController.h"
#include "web/WebView.h"

class HowToStudyEnglishViewController : public ui::ViewController, public web::WebViewDelegate {
  public:
    static constexpr const char* kDefaultPagePath = "/web/help.html";
    static std::shared_ptr<HowToStudyEnglishViewController> create() {
        return ui::ViewController::make<HowToStudyEnglishViewController>();
    }
    ~HowToStudyEnglishViewController() override;
    std::string className() const override { return "HowToStudyEnglishViewController"; }
    void viewDidLoad() override;

    // The address to load; nullopt when the configuration names the edition but not the page.
    static std::optional<std::string> pageAddress();

    void webViewDidStartLoad(web::WebView& webView) override;
    void webViewDidFinishLoad(web::WebView& webView) override;

    const std::shared_ptr<web::WebView>& webView() const { return webView_; }

  private:
    std::shared_ptr<web::WebView> webView_;
};
