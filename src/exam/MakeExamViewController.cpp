#include "src/exam/MakeExamViewController.h"

#include <algorithm>

#include "base/Strings.h"
#include "gfx/AffineTransform.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/library/AutonomySelectView.h"
#include "src/pages/CourseDataDocument.h"
#include "src/pages/MarkPanelManager.h"
#include "src/pages/TeacherPageManager.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/View.h"

std::shared_ptr<MakeExamViewController> MakeExamViewController::create() {
    return ui::ViewController::make<MakeExamViewController>();
}

MakeExamViewController::~MakeExamViewController() {
    if (testViewManager_) testViewManager_->clear();
    // Picking mode never outlives the screen, however it went away.
    TeacherGlobal::sharedInstance().setIsSelectingExamItem(false);
}

void MakeExamViewController::registerSelfChoicePanel() {
    AutonomySelectView::setMakeExamViewControllerMaker(
        [](const std::string& categoryId, std::function<void()> didDismiss) {
            auto screen = MakeExamViewController::create();
            screen->setCategoryId(categoryId);
            screen->setDidDismiss(std::move(didDismiss));
            return std::static_pointer_cast<ui::ViewController>(screen);
        });
}

namespace {

std::shared_ptr<ui::Button> makeExamTitleButton(const std::string& title, double width) {
    auto button = ui::Button::create(gfx::Rect{0, 0, width, 44});
    button->setTitle_forState(title, ui::ControlState::Normal);
    button->setTitleColor_forState(gfx::Color::black(), ui::ControlState::Normal);
    button->titleLabel()->setFont(gfx::Font::systemFont(DeviceTools::isPad() ? 17 : 14));
    return button;
}

}  // namespace

void MakeExamViewController::viewDidLoad() {
    auto& global = TeacherGlobal::sharedInstance();
    global.setIsSelectingExamItem(true);
    setTitle(global.currentCategoryName().value_or(""));
    view()->setBackgroundColor(gfx::Color::fromRGB255(240, 240, 240));
    if (auto nav = navigationController()) {
        nav->navigationBar()->setTranslucent(false);
        nav->navigationBar()->setBarTintColor(gfx::Color::white());
    }

    std::weak_ptr<MakeExamViewController> weakSelf = sharedAs<MakeExamViewController>();
    auto home = ui::Button::create(gfx::Rect{0, 0, 44, 44});
    home->setImage_forState(gfx::Image::imageNamed("black_home_iPhone"), ui::ControlState::Normal);
    home->addAction(
        [weakSelf](ui::Control&) {
            if (auto self = weakSelf.lock()) self->goBack();
        },
        ui::ControlEvent::TouchUpInside);
    navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::createWithCustomView(home));
    auto report = makeExamTitleButton(kReportTitle, 80);
    report->addAction(
        [weakSelf](ui::Control&) {
            if (auto self = weakSelf.lock()) self->reportBug();
        },
        ui::ControlEvent::TouchUpInside);
    navigationItem()->setRightBarButtonItem(ui::BarButtonItem::createWithCustomView(report));
}

void MakeExamViewController::viewDidLayoutSubviews() {
    ui::ViewController::viewDidLayoutSubviews();
    if (testViewManager_) return;
    // Pages are made for the whole landscape screen; below the bar they are shown a little
    // smaller, whole, in the middle of the view (the view has its size once laid out).
    std::weak_ptr<MakeExamViewController> weakSelf = sharedAs<MakeExamViewController>();
    const gfx::Rect screen = DeviceTools::getDeviceViewHorizontalFrame();
    const gfx::Rect bounds = view()->bounds();
    pageContainer_ = ui::View::create(gfx::Rect{0, 0, screen.width(), screen.height()});
    // Exam pages draw no ground of their own; their white texts need the course pages' backdrop.
    if (auto background = TeacherGlobal::sharedInstance().createDefaultBackground()) {
        background->setFrame(pageContainer_->bounds());
        pageContainer_->addSubview(background);
    }
    view()->addSubview(pageContainer_);
    if (screen.width() > 0 && screen.height() > 0) {
        const double scale = std::min(
            1.0, std::min(bounds.width() / screen.width(), bounds.height() / screen.height()));
        pageContainer_->setTransform(gfx::AffineTransform::makeScale(scale, scale));
    }
    pageContainer_->setCenter(
        gfx::Point{bounds.minX() + bounds.width() / 2, bounds.minY() + bounds.height() / 2});
    const base::Value items = previewExamItemArray();
    testViewManager_ = TeacherPageManager::createWithViewInfo(items, pageContainer_);
    testViewManager_->setTotalTestCountInModule(static_cast<std::int32_t>(items.count()));
    testViewManager_->setActionAfterTransition([weakSelf](std::int32_t index) {
        if (auto self = weakSelf.lock()) self->setViewTitle(index);
    });
    testViewManager_->setDidOverLastPage([weakSelf] {
        if (auto self = weakSelf.lock()) self->handleOverLastPage();
    });
    if (!items.empty()) testViewManager_->showNextPage(0);
}

void MakeExamViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    TeacherGlobal::sharedInstance().setIsSelectingExamItem(true);
}

ui::InterfaceOrientationMask MakeExamViewController::supportedInterfaceOrientations() const {
    return DeviceTools::isPad()
               ? ui::OrientationMask::Landscape
               : ui::OrientationMask::Portrait | ui::OrientationMask::PortraitUpsideDown;
}

base::Value MakeExamViewController::previewExamItemArray() const {
    base::Value items = base::Value::array();
    if (categoryId_.empty()) return items;
    const CourseDataDocument course = CourseDataDocument::getCachedCourse(categoryId_);
    const base::Value exercises = course.exercises();
    for (const auto& record : exercises.items()) {
        const base::Value examType = record.get("examtype");
        if (!examType.isString() || examType.string() == "exam_group_cover") continue;
        // Pages are shared values: the engine gets its own copy.
        base::Value page = record.copy();
        page.set("type", base::Value(std::int64_t{10}));
        items.append(page);
    }
    return items;
}

void MakeExamViewController::setViewTitle(std::int32_t index) {
    const auto& name = TeacherGlobal::sharedInstance().currentCategoryName();
    const std::int32_t total = testViewManager_ ? testViewManager_->totalTestCountInModule() : 0;
    setTitle(name.value_or("") + " (" + std::to_string(index + 1) + "/" + std::to_string(total) +
             ")");
}

void MakeExamViewController::handleOverLastPage() {
    PLECommonTools::showMsgBox(kLastItemMessage);
}

void MakeExamViewController::reportBug() {
    if (!markPanelManager_)
        markPanelManager_ =
            MarkPanelManager::initWithTargetContainer(sharedAs<ui::ViewController>());
    markPanelManager_->showDrawingPanel();
}

void MakeExamViewController::goBack() {
    if (dismissed_) return;
    dismissed_ = true;
    TeacherGlobal::sharedInstance().setIsSelectingExamItem(false);
    if (testViewManager_) testViewManager_->stopPlayers();
    auto keep = sharedAs<MakeExamViewController>();
    auto done = [weakSelf = std::weak_ptr<MakeExamViewController>(keep)] {
        auto self = weakSelf.lock();
        if (self && self->didDismiss_) self->didDismiss_();
    };
    auto nav = navigationController();
    std::shared_ptr<ui::ViewController> presented =
        nav ? std::static_pointer_cast<ui::ViewController>(nav) : keep;
    if (presented->presentingViewController()) {
        presented->dismissViewControllerAnimated(true, done);
    } else {
        done();
    }
}
