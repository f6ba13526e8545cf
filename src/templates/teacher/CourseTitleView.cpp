/*
 * Builds a lesson's title page from the current category held in TeacherGlobal and opens the
 * release screen from it. The title and the optional button are laid out once, from the bounds at
 * that time. A tap gathers the category id into a new release controller, then branches by device
 * into a popover or a modal presentation. The popover is the state shared between the tap, the
 * success notification and the destructor, each of which may close it.
 */
#include "src/templates/teacher/CourseTitleView.h"

#include "base/NotificationCenter.h"
#include "gfx/Font.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/classes/ReleaseCourseViewController.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/PopoverController.h"

namespace {

// By device class: tablet, 5.5-inch, 4.7-inch, smaller phones.
double titleByDevice(double tablet, double phone55, double phone47, double small) {
    if (DeviceTools::isPad()) return tablet;
    if (DeviceTools::is5p5InchPhone()) return phone55;
    if (DeviceTools::is4p7InchPhone()) return phone47;
    return small;
}

}  // namespace

std::shared_ptr<CourseTitleView> CourseTitleView::create(const gfx::Rect& frame) {
    return ui::View::make<CourseTitleView>(frame);
}

CourseTitleView::~CourseTitleView() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    // The popover is closed without animation here because the view that presented it is going
    // away.
    if (popoverController_) popoverController_->dismissPopoverAnimated(false);
}

bool CourseTitleView::canRecommend() const {
    return TeacherGlobal::sharedInstance().canRecommend();
}

void CourseTitleView::createBackground() {
    setBackgroundColor(gfx::Color::white());
}

void CourseTitleView::createCustomView() {
    const double w = bounds().width(), h = bounds().height();
    const TeacherGlobal& global = TeacherGlobal::sharedInstance();
    // A missing category name gives an empty title. The size passed in limits the label, so a long
    // name wraps over several lines, with the line count left unlimited below.
    titleLabel_ = PLEUICreator::createLabel_constrainedSize_color_font(
        global.currentCategoryName().value_or(""),
        {w - DeviceTools::scaledValue(100), DeviceTools::scaledValue(600)}, gfx::Color::black(),
        gfx::Font("Gill Sans", DeviceTools::scaledValue(80)));
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    titleLabel_->setCenter({w / 2, h / 2});
    // The new value is taken from the label's top edge as it stands after centring, less an offset
    // per device class, so setCenter has to run first.
    PLECommonTools::resetViewFrame_frameOption_value(
        titleLabel_, 1, titleLabel_->frame().y() - titleByDevice(55, 16.175, 14.076, 12));
    addSubview(titleLabel_);

    // Without this permission releaseBtn_ stays null, which the code that anchors the popover
    // allows for.
    if (canRecommend()) {
        const double bw = DeviceTools::scaledValue(150, 150), bh = DeviceTools::scaledValue(25, 25);
        releaseBtn_ = ui::Button::create({0, 0, bw, bh});
        releaseBtn_->setTitle_forState(kReleaseTitle, ui::ControlState::Normal);
        releaseBtn_->setTitleColor_forState(gfx::Color::fromRGB255(240, 184, 0),
                                            ui::ControlState::Normal);
        releaseBtn_->titleLabel()->setFont(gfx::Font::systemFont(DeviceTools::scaledValue(17, 14)));
        releaseBtn_->setBackgroundColor(gfx::Color::clear());
        releaseBtn_->addTarget_action_forControlEvents(sharedAs<CourseTitleView>(),
                                                       &CourseTitleView::releaseBtnClicked,
                                                       ui::ControlEvent::TouchUpInside);
        // The offset is the gap between the button's lower edge and the bottom of the page. With a
        // height of 768, a gap of 45 and a button 25 high, the centre lies at 710.5 and the lower
        // edge at 723.
        releaseBtn_->setCenter({w / 2, h - titleByDevice(45, 29.115, 25.806, 22) - bh / 2});
        addSubview(releaseBtn_);
    }

    base::NotificationCenter::defaultCenter().addObserver(
        sharedAs<CourseTitleView>(), notify::kMsgReleaseCourseSuccessed,
        &CourseTitleView::handleReleaseCourseSuccessed);
}

void CourseTitleView::didMoveToSuperview() {
    TeacherBaseTemplateView::didMoveToSuperview();
    // This hook also runs when the view is taken out of its superview, so a missing superview must
    // not count as being shown. The flag is set before the post, so a move caused by an observer
    // cannot announce the lesson a second time.
    if (announced_ || !superview()) return;
    announced_ = true;
    base::NotificationCenter::defaultCenter().post(notify::kMsgDidEnterNewCourse);
}

void CourseTitleView::releaseBtnClicked() {
    const TeacherGlobal& global = TeacherGlobal::sharedInstance();
    auto release = ReleaseCourseViewController::create();
    release->setIsRecommendBook(false);
    std::vector<std::string> ids;
    // A missing or empty id leaves the list empty; the release screen is still opened.
    if (const auto& id = global.currentCategoryId(); id && !id->empty()) ids.push_back(*id);
    release->setCategoryIds(std::move(ids));
    release->setTitleText(kReleaseScreenTitle);
    auto navigation = ui::NavigationController::create(release);

    if (DeviceTools::isPad()) {
        release->setPopContentSize({400, 570});
        // A second tap replaces a popover that is still held, so two are not kept open together.
        if (popoverController_) {
            popoverController_->dismissPopoverAnimated(false);
            popoverController_.reset();
        }
        popoverController_ = ui::PopoverController::create(navigation);
        // The release screen's size reaches the popover through its navigation controller only
        // once its view has loaded; the popover is sized before that.
        popoverController_->setPopoverContentSize(release->popContentSize());
        // The button is a direct subview, so its frame is already in this view's coordinates.
        // Without a button the popover points at a one-point square in the middle of the page.
        popoverController_->presentPopoverFromRect_inView_permittedArrowDirections_animated(
            releaseBtn_ ? releaseBtn_->frame() : gfx::Rect{bounds().center(), {1, 1}},
            sharedAs<ui::View>(), ui::PopoverArrow::Left, true);
        return;
    }
    if (auto container = global.pageContainerViewController())
        container->presentViewController(navigation, true);
}

void CourseTitleView::handleReleaseCourseSuccessed(const base::Notification&) {
    // The phone path does not set popoverController_, so a success notice there ends here. The
    // same holds when no popover has been opened yet.
    if (!popoverController_) return;
    popoverController_->dismissPopoverAnimated(true);
    popoverController_.reset();
}
