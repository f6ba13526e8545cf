/*
 * Lays out a full-screen settings page by hand: a strip with a single tab label, a board below it
 * holding the deleted-pages grid, and a return button on top. The controller is the grid's
 * delegate, and the first restored page starts the dismissal whose completion runs the restore
 * callback. The return button dismisses without that callback. Appearing hides the status bar, and
 * disappearing posts the notification for the navigation bar.
 */
#include "src/pages/TabSettingViewController.h"

#include "base/NotificationCenter.h"
#include "gfx/Canvas.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/PLECommonTools_Widgets.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace {

constexpr double kTabStripHeight = 44;

// The tab's backdrop, a warm brown board: the bundle's picture, else drawn here (a damaged
// bundle).
gfx::ImagePtr brownBoard(gfx::Size size) {
    // An empty area has no picture, and the image view then simply gets null.
    if (size.width <= 0 || size.height <= 0) return nullptr;
    if (auto board = gfx::Image::imageNamed("brownbk.jpg")) return board;
    gfx::Canvas canvas(size, true, 1);
    canvas.setFillColor(gfx::Color::fromRGB255(110, 72, 44));
    canvas.fillRect(gfx::Rect{0, 0, size.width, size.height});
    // Faint grain lines keep the board from looking like a flat fill.
    canvas.setLineWidth(1);
    // Lines start at y = 6, 20, 34 and so on, each dropping 3 points from left to right.
    for (double y = 6; y < size.height; y += 14) {
        canvas.setStrokeColor(gfx::Color::fromRGB255(96, 62, 37).withAlpha(0.6));
        canvas.strokeLine({0, y}, {size.width, y + 3});
    }
    return canvas.makeImage();
}

}  // namespace

TabSettingViewController::~TabSettingViewController() {
    // The grid is shared and may outlive this controller, so it must not keep a delegate that is
    // going away. It is null if the view was never loaded.
    if (deletedPagesView_) deletedPagesView_->setDelegate({});
}

ui::InterfaceOrientationMask TabSettingViewController::supportedInterfaceOrientations() const {
    return ui::OrientationMask::Landscape;
}

void TabSettingViewController::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(gfx::Color::fromRGB255(40, 40, 40));
    const gfx::Rect frame = DeviceTools::getDeviceViewHorizontalFrame();

    // The tab bar: a strip with the one tab, and the tab's view below it.
    auto tabs = ui::View::create(frame);
    tabs->setBackgroundColor(gfx::Color::clear());
    root->addSubview(tabs);
    auto strip = ui::View::create(gfx::Rect{0, 0, frame.width(), kTabStripHeight});
    strip->setBackgroundColor(gfx::Color::fromRGB255(40, 40, 40));
    tabs->addSubview(strip);
    auto tab = ui::Label::create(gfx::Rect{12, 6, 160, kTabStripHeight - 6});
    tab->setText("删除页设置");
    tab->setTextAlignment(gfx::TextAlignment::Center);
    tab->setFont(gfx::Font::systemFont(18));
    tab->setTextColor(gfx::Color::white());
    tab->setBackgroundColor(gfx::Color::fromRGB255(110, 72, 44));
    tab->layer()->setCornerRadius(6);
    strip->addSubview(tab);

    // The tab's view takes what the strip leaves: on a 1024 by 768 screen it starts at y = 44 and
    // is 724 high.
    const gfx::Rect tabFrame{0, kTabStripHeight, frame.width(), frame.height() - kTabStripHeight};
    auto tabView = ui::View::create(tabFrame);
    tabView->setBackgroundColor(gfx::Color::clear());
    tabView->setTag(2);
    tabs->addSubview(tabView);
    auto board = ui::ImageView::create(gfx::Rect{0, 0, tabFrame.width(), tabFrame.height()});
    board->setImage(brownBoard(tabFrame.size));
    tabView->addSubview(board);
    deletedPagesView_ = DeletedPagesView::initWithFrame(tabFrame);
    deletedPagesView_->setDelegate(
        std::static_pointer_cast<DeletedPagesViewDelegate>(sharedAs<TabSettingViewController>()));
    // Image views ignore touches by default, and that would also cut off the grid placed inside
    // this one.
    board->setUserInteractionEnabled(true);
    board->addSubview(deletedPagesView_);
    // The grid was created with tabFrame, whose origin lies 44 points down, but its parent's
    // coordinates start at the board's own corner. Centring moves it back to the origin; for 1024
    // by 724 the centre is (512, 362).
    deletedPagesView_->setCenter(gfx::Point{tabFrame.width() / 2, tabFrame.height() / 2});

    returnButton_ = ui::Button::create(gfx::Rect{frame.width() - 10 - 80, 7, 80, 30});
    returnButton_->setTitle_forState(std::string("返 回"), ui::ControlState::Normal);
    returnButton_->setTitleColor_forState(gfx::Color::white(), ui::ControlState::Normal);
    returnButton_->setTitleColor_forState(gfx::Color::yellow(), ui::ControlState::Highlighted);
    returnButton_->titleLabel()->setFont(gfx::Font::systemFont(20));
    returnButton_->setBackgroundColor(gfx::Color::clear());
    // Weak, because the controller owns the button and the button owns the action.
    std::weak_ptr<TabSettingViewController> weak = sharedAs<TabSettingViewController>();
    returnButton_->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->returnToTest();
        },
        ui::ControlEvent::TouchUpInside);
    // Added to the root after the tab views, so the button lies above the strip and receives its
    // taps.
    root->addSubview(returnButton_);
}

void TabSettingViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    PLECommonTools::makeFullScreenShow(sharedAs<TabSettingViewController>());
    PLECommonTools::hideStatusBar();
}

void TabSettingViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    base::NotificationCenter::defaultCenter().post(notify::kShowNavigationBar);
}

void TabSettingViewController::didPageRestored() {
    // Every page marked is restored before the screen has gone; the course reopens once.
    if (closingAfterRestore_) return;
    // Set before the dismissal begins, so that further restored pages reported meanwhile return
    // early. It is not reset, which ties one instance to one closing after a restore.
    closingAfterRestore_ = true;
    const auto self = sharedAs<TabSettingViewController>();
    // The completion holds the controller strongly so that the callback is still there once the
    // dismissal has finished.
    dismissViewControllerAnimated(true, [self] {
        if (self->didRestorePages_) self->didRestorePages_();
    });
}

void TabSettingViewController::returnToTest() {
    dismissViewControllerAnimated(true);
}
