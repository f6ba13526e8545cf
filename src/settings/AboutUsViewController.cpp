/*
 * Builds the about page: a panel laid out by hand from top to bottom, and the controller that
 * positions it. The panel computes its full height while it sets itself up, and the controller
 * then uses that height to place it at the wanted offset. Contact details and analytics event
 * names come from the settings at run time. The controller also passes itself and the web frame to
 * the panel, which needs both when its button opens the web site.
 */
#include "src/settings/AboutUsViewController.h"

#include <algorithm>
#include <vector>

#include "base/Sandbox.h"
#include "base/Settings.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/Pelinor.h"
#include "src/media/PLEAudioManager.h"
#include "src/settings/PelinorWebsiteViewController.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/DeviceProfile.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace {

// Callers take an empty string to mean that the deployment has no such entry.
std::string contactValue(const char* key) {
    return base::Settings::get("contact").get(key).stringValue();
}

// The analytics events' names are deployment values (the settings' "analyticsEvents").
void sendAnalyticsEvent(const char* key) {
    // An event without a configured name is skipped, so a deployment can leave single events out.
    const std::string name = base::Settings::get("analyticsEvents").get(key).stringValue();
    if (!name.empty()) PLECommonTools::sendUmengEvent(name);
}

// Returns null when the picture is missing; callers then fall back to a fixed size so that the
// layout still holds.
gfx::ImagePtr halfSizeImage(const char* name) {
    gfx::ImagePtr image = gfx::Image::imageNamed(name);
    return image ? PLEUICreator::getScaledImage_scale(image, 0.5) : nullptr;
}

// Makes a label that wraps within the given width and is then shrunk to its text, so that centring
// its frame centres the visible text.
std::shared_ptr<ui::Label> panelLabel(const std::string& text, double size, gfx::Color color,
                                      double width) {
    auto label = ui::Label::create(gfx::Rect{0, 0, width, 0});
    label->setFont(gfx::Font::systemFont(size));
    label->setTextColor(color);
    label->setNumberOfLines(0);
    label->setText(text);
    // The font, the line count and the text must be set before measuring, since the fitted size
    // depends on them.
    const gfx::Size fits = label->sizeThatFits(gfx::Size{width, 1000});
    label->setFrame(gfx::Rect{0, 0, std::min(width, fits.width), fits.height});
    return label;
}

}  // namespace

// ---- AboutPelinorView -------------------------------------------------------------------------

std::shared_ptr<AboutPelinorView> AboutPelinorView::create() {
    return ui::View::make<AboutPelinorView>();
}

void AboutPelinorView::setUp() {
    ui::View::setUp();
    const double width = kWidth;
    const gfx::Color darkGrey = gfx::Color::fromWhite(1.0 / 3);
    double y = 0;
    // Stacks a view below the previous one: y is the bottom edge of what has been placed so far,
    // and the gap is added to it. In the 300-point panel a view 100 wide gets x = 100; with y at
    // 50 and a gap of 10 its top is at 60. The view's size must be final before the call.
    auto place = [&](const std::shared_ptr<ui::View>& view, double gap) {
        gfx::Rect frame = view->frame();
        frame.origin = gfx::Point{(width - frame.width()) / 2, y + gap};
        view->setFrame(frame);
        addSubview(view);
        y = frame.maxY();
    };

    place(Pelinor::createWithScale(0.5f), 0);
    place(panelLabel("PELiNOR老师", 16, gfx::Color::black(), width), 10);
    const base::Bundle& bundle = base::Bundle::main();
    place(panelLabel("版本号:" + bundle.shortVersion() + "(" + bundle.buildVersion() + ")", 12,
                     darkGrey, width),
          2);

    // When the name is left out, y does not move, so the following block closes up without a hole.
    const std::string company = contactValue("company");
    if (!company.empty()) {
        auto name = panelLabel(company, 20, gfx::Color::black(), width);
        name->setTextAlignment(gfx::TextAlignment::Center);
        place(name, 20);
    }
    std::vector<std::string> lines;
    // The array fixes the order of the lines. With only e-mail and telephone set, the block is
    // those two lines joined by one line break, with no blank line for the missing address.
    for (const auto& [key, caption] :
         {std::pair{"webAddress", "官网: "}, std::pair{"email", "邮箱: "},
          std::pair{"phone", "电话: "}}) {
        const std::string value = contactValue(key);
        if (!value.empty()) lines.push_back(caption + value);
    }
    if (!lines.empty()) {
        std::string block;
        for (const std::string& line : lines) block += (block.empty() ? "" : "\n") + line;
        auto details = panelLabel(block, 12, darkGrey, width);
        details->setTextAlignment(gfx::TextAlignment::Left);
        place(details, 10);
    }

    gfx::ImagePtr normal = halfSizeImage("gotowebsite1.png");
    // The picture decides the button's size; 160 by 40 keeps the button visible and tappable when
    // there is none.
    const gfx::Size buttonSize = normal ? normal->size() : gfx::Size{160, 40};
    websiteButton_ = ui::Button::create(gfx::Rect{0, 0, buttonSize.width, buttonSize.height});
    websiteButton_->setBackgroundImage_forState(normal, ui::ControlState::Normal);
    websiteButton_->setBackgroundImage_forState(halfSizeImage("gotowebsite2.png"),
                                                ui::ControlState::Highlighted);
    websiteButton_->setTitle_forState("访问官网", ui::ControlState::Normal);
    websiteButton_->setTitleColor_forState(gfx::Color::white(), ui::ControlState::Normal);
    websiteButton_->titleLabel()->setFont(gfx::Font::boldSystemFont(15));
    // The view owns the button and the button keeps the action, so a strong pointer in the lambda
    // would keep the view alive for good.
    std::weak_ptr<AboutPelinorView> weakSelf = sharedAs<AboutPelinorView>();
    websiteButton_->addAction(
        [weakSelf](ui::Control&) {
            if (auto self = weakSelf.lock()) self->gotoWebsite();
        },
        ui::ControlEvent::TouchUpInside);
    place(websiteButton_, 16);

    const std::string serviceAccount = contactValue(
        PLECommonTools::isTeacherVersion() ? "wechatServiceTeacher" : "wechatServiceStudent");
    auto service = createSNSInfoWithAccount_title_icon(serviceAccount, "微信服务号", "wechat.png");
    auto official = createSNSInfoWithAccount_title_icon(contactValue("wechatPublic"),
                                                        "微信公众账号", "wechat.png");
    // A tablet stacks the two account rows; a phone puts them in one line to save height.
    if (DeviceTools::isPad()) {
        place(service, 20);
        place(official, 20);
    } else {
        // Side by side, 20 points apart, centred together.
        const double rowWidth = service->frame().width() + 20 + official->frame().width();
        // With rows 120 and 140 wide, the line is 120 + 20 + 140 = 280, so it starts at x = 10 and
        // the second row at 150.
        const double left = (width - rowWidth) / 2;
        const double top = y + 20;
        service->setFrame(
            gfx::Rect{left, top, service->frame().width(), service->frame().height()});
        official->setFrame(gfx::Rect{service->frame().maxX() + 20, top, official->frame().width(),
                                     official->frame().height()});
        addSubview(service);
        addSubview(official);
        // These rows bypass place(), so y has to be moved on by hand to the lower of the two
        // bottoms.
        y = std::max(service->frame().maxY(), official->frame().maxY());
    }
    // Until here the panel's height is 0. The controller reads the final height to position the
    // panel, so this must come after the last view is placed.
    setFrame(gfx::Rect{frame().x(), frame().y(), width, y});
}

std::shared_ptr<ui::View> AboutPelinorView::createSNSInfoWithAccount_title_icon(
    const std::string& account, const std::string& title, const std::string& icon) {
    gfx::ImagePtr image = halfSizeImage(icon.c_str());
    const gfx::Size iconSize = image ? image->size() : gfx::Size{40, 40};
    auto iconView = ui::ImageView::create(gfx::Rect{0, 0, iconSize.width, iconSize.height});
    iconView->setImage(image);
    auto titleLabel = panelLabel(title, 12, gfx::Color::fromWhite(0.5), 200);
    auto accountLabel = panelLabel(account, 12, gfx::Color::black(), 200);
    const double textX = iconSize.width + 10;
    titleLabel->setFrame(
        gfx::Rect{textX, 0, titleLabel->frame().width(), titleLabel->frame().height()});
    accountLabel->setFrame(gfx::Rect{textX, titleLabel->frame().maxY() + 4,
                                     accountLabel->frame().width(),
                                     accountLabel->frame().height()});
    // The row is as wide as its longer text needs, which lets the caller centre the icon and texts
    // as one unit. Its height is the icon's alone, and the next view is placed by that height.
    const double rowWidth =
        textX + std::max(titleLabel->frame().width(), accountLabel->frame().width());
    auto row = ui::View::create(gfx::Rect{0, 0, rowWidth, iconSize.height});
    row->addSubview(iconView);
    row->addSubview(titleLabel);
    row->addSubview(accountLabel);
    return row;
}

void AboutPelinorView::gotoWebsite() {
    // The music stops and the event is sent before the checks below, so both happen even when no
    // page can be opened.
    if (auto audio = PLEAudioManager::sharedInstance()) audio->stopBackgroundMusic();
    sendAnalyticsEvent("website");
    const std::string site = contactValue("website");
    // The controller is held weakly because it owns this panel; if it is gone or no site is
    // configured, the tap opens nothing.
    auto controller = viewController_.lock();
    if (site.empty() || !controller) return;
    const std::string company = contactValue("company");
    // The page's title is the operator's name, or the displayed web address when no name is set.
    auto page = PelinorWebsiteViewController::initWithFrame_urlString_title(
        webviewFrame_, site, company.empty() ? contactValue("webAddress") : company);
    controller->presentViewController(ui::NavigationController::create(page), true);
}

// ---- AboutUsViewController --------------------------------------------------------------------

std::shared_ptr<AboutUsViewController> AboutUsViewController::create() {
    // The phone values are the base offset 80 and width 320 times one factor: 1.294 gives 103.52
    // and 414.08, 1.173 gives 93.84 and 375.36. The web frame's height is 960 throughout.
    if (DeviceTools::isPad()) return initWithOffsetY_webFrame(200, {0, 0, 768, 960});
    if (DeviceTools::is5p5InchPhone()) return initWithOffsetY_webFrame(103.52, {0, 0, 414.08, 960});
    if (DeviceTools::is4p7InchPhone()) return initWithOffsetY_webFrame(93.84, {0, 0, 375.36, 960});
    return initWithOffsetY_webFrame(80, {0, 0, 320, 960});
}

std::shared_ptr<AboutUsViewController> AboutUsViewController::initWithOffsetY_webFrame(
    double offsetY, const gfx::Rect& webFrame) {
    return ui::ViewController::make<AboutUsViewController>(offsetY, webFrame);
}

void AboutUsViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle("关于我们");
    view()->setBackgroundColor(gfx::Color::fromRGB255(240, 240, 240));
    sendAnalyticsEvent("aboutPage");
    aboutUsView_ = AboutPelinorView::create();
    // The controller and the frame must be handed over before the button can be tapped, because
    // gotoWebsite() reads both.
    aboutUsView_->setViewController(sharedAs<ui::ViewController>());
    aboutUsView_->setWebviewFrame(webFrame_);
    // Flexible side margins keep the panel centred when the view's width changes after loading.
    aboutUsView_->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin |
                                      ui::Autoresizing::FlexibleRightMargin);
    view()->addSubview(aboutUsView_);
    const gfx::Rect panel = aboutUsView_->frame();
    // Setting the centre to the offset plus half the height puts the top edge at the offset: with
    // offset 200 and height 400 the centre is at 400 and the top at 200.
    aboutUsView_->setCenter(
        gfx::Point{view()->bounds().width() / 2, offsetY_ + panel.height() / 2});
}

void AboutUsViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    if (auto audio = PLEAudioManager::sharedInstance()) audio->stopBackgroundMusic();
}

ui::InterfaceOrientationMask AboutUsViewController::supportedInterfaceOrientations() const {
    return ui::OrientationMask::Portrait | ui::OrientationMask::PortraitUpsideDown;
}

void AboutUsViewController::back() {
    dismissViewControllerAnimated(true);
}
