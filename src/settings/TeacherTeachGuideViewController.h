#pragma once
// TeacherTeachGuideViewController: the teacher's "教学指南": the service's teaching-guide
// articles in sections ("/article/get_all") and the chosen article's web page. On tablets the
// list (30% of the width) and the page stand side by side and the first article opens by itself;
// on phones the list fills the screen and a tapped article opens on a pushed page
// (TeacherTeachGuideWebViewController).

#include <memory>
#include <string>
#include <vector>

#include "base/Value.h"
#include "src/net/ServerCommunicatorDelegate.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"
#include "web/WebView.h"

class TeacherServerCommunicator;

// The orientations of the guide and its article page: portrait (either way up) on phones and in
// the student edition, otherwise the two landscape ones.
ui::InterfaceOrientationMask teachGuideOrientations();

class TeacherTeachGuideWebViewController : public ui::ViewController {
  public:
    std::string className() const override { return "TeacherTeachGuideWebViewController"; }
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override {
        return teachGuideOrientations();
    }
};

class TeacherTeachGuideViewController : public ui::ViewController,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate,
                                        public ServerCommunicatorDelegate,
                                        public web::WebViewDelegate {
  public:
    static std::shared_ptr<TeacherTeachGuideViewController> create() {
        return ui::ViewController::make<TeacherTeachGuideViewController>();
    }
    ~TeacherTeachGuideViewController() override;
    std::string className() const override { return "TeacherTeachGuideViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override {
        return teachGuideOrientations();
    }
    void initData();
    void getAllTeacherTeachGuides();
    base::Value getArrayBySection(std::size_t section) const;
    std::optional<std::string> getTitleByIndex_section(std::size_t row, std::size_t section) const;
    void webViewLoadGuideAtIndex_section(std::size_t row, std::size_t section);
    void backToHome();
    void backToSelf();

    std::size_t numberOfSectionsInTableView(ui::TableView&) override { return dataArray_.size(); }
    std::size_t tableView_numberOfRowsInSection(ui::TableView& t, std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& t, const ui::IndexPath& ip) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView& t,
                                                            const ui::IndexPath& ip) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& t, const ui::IndexPath& ip) override;

    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

    void webViewDidStartLoad(web::WebView& webView) override;
    void webViewDidFinishLoad(web::WebView& webView) override;
    void webView_didFailLoadWithError(web::WebView& webView, const std::string& error) override;

    const std::vector<base::Value>& dataArray() const { return dataArray_; }
    const std::vector<std::vector<double>>& heightArray() const { return heightArray_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<web::WebView>& webView() const { return webView_; }

  private:
    void createTableView();
    void createWebView();

    std::vector<base::Value> dataArray_;
    std::vector<std::vector<double>> heightArray_;
    double listWidthScale_ = 1.0;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<web::WebView> webView_;
    std::shared_ptr<ui::View> separateLine_;
    std::shared_ptr<TeacherServerCommunicator> serverCommunicator_;
};
