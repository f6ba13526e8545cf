#pragma once
// AboutUsViewController: the about page ("关于我们"): on a light grey ground the about panel
// (AboutPelinorView) stands centred, its top `offsetY` below the view's top. The teacher's
// settings embed it as their contact page with their own offset and frame.
//
// AboutPelinorView: the 300-point-wide panel, top to bottom: the fish mascot at half size,
// "PELiNOR老师", the version line "版本号:<version>(<build>)", the operator's name, its web
// address, e-mail and telephone, the button to the web site and the two chat-app account rows
// ("微信服务号", "微信公众账号"). The operator's details are deployment values (the settings'
// "contact" entry); a missing one leaves its line out. The web-site button presents the site in
// the app (PelinorWebsiteViewController) from the panel's controller.

#include <memory>
#include <string>

#include "gfx/Geometry.h"
#include "ui/View.h"
#include "ui/ViewController.h"

namespace ui {
class Button;
}

class AboutPelinorView : public ui::View {
  public:
    static constexpr double kWidth = 300;

    static std::shared_ptr<AboutPelinorView> create();
    AboutPelinorView() : ui::View(gfx::Rect{0, 0, kWidth, 0}) {}
    std::string className() const override { return "AboutPelinorView"; }

    void setViewController(const std::shared_ptr<ui::ViewController>& controller) {
        viewController_ = controller;
    }
    void setWebviewFrame(const gfx::Rect& frame) { webviewFrame_ = frame; }
    const gfx::Rect& webviewFrame() const { return webviewFrame_; }
    const std::shared_ptr<ui::Button>& websiteButton() const { return websiteButton_; }

    // The web-site button's action.
    void gotoWebsite();
    // One contact row: the icon at half size, the title in grey and the account below it.
    static std::shared_ptr<ui::View> createSNSInfoWithAccount_title_icon(const std::string& account,
                                                                         const std::string& title,
                                                                         const std::string& icon);

  protected:
    void setUp() override;

  private:
    std::weak_ptr<ui::ViewController> viewController_;
    gfx::Rect webviewFrame_;
    std::shared_ptr<ui::Button> websiteButton_;
};

class AboutUsViewController : public ui::ViewController {
  public:
    // The default geometry of the device.
    static std::shared_ptr<AboutUsViewController> create();
    static std::shared_ptr<AboutUsViewController> initWithOffsetY_webFrame(
        double offsetY, const gfx::Rect& webFrame);
    AboutUsViewController(double offsetY, const gfx::Rect& webFrame)
        : offsetY_(offsetY), webFrame_(webFrame) {}
    std::string className() const override { return "AboutUsViewController"; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;
    void back();

    double offsetY() const { return offsetY_; }
    const gfx::Rect& webFrame() const { return webFrame_; }
    const std::shared_ptr<AboutPelinorView>& aboutUsView() const { return aboutUsView_; }

  private:
    double offsetY_;
    gfx::Rect webFrame_;
    std::shared_ptr<AboutPelinorView> aboutUsView_;
};
