/*
 * Runs the opening page of a lesson, where a class is chosen and its statistics are shown and
 * refreshed. createCustomView filters the cached classes and beginSelectClass takes a sole class
 * directly or opens a chooser; both ways end in didBeginGetReportWithClass, which requests the
 * report and announces the class. Report data comes in through the update methods, which store it
 * and rebuild the display view. A repeating timer asks for newer data and is stopped when the page
 * is left, covered by the slide tip or interrupted by a student card. hasSelectedClass_ gates the
 * swipes, the chooser and the tip.
 */
#include "src/templates/teacher/CourseCover.h"
#include "src/storage/TeacherGlobal_Stores.h"

#include <algorithm>

#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/Timer.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "src/Common/state/FirstTimeGuideManager.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/classes/SelectClassViewController.h"
#include "src/classes/Student.h"
#include "src/exam/data/ExamResultInfoGetter.h"
#include "src/stats/ClassStatisticsDisplayView.h"
#include "src/stats/ClassStatisticsGetter.h"
#include "src/stats/ClassStatisticsManager.h"
#include "src/stats/ClassStatisticsReport.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TapGestureRecognizer.h"

using base::Value;

namespace {

// By device class: tablet, 5.5-inch, 4.7-inch, smaller phones.
double coverByDevice(double tablet, double phone55, double phone47, double small) {
    if (DeviceTools::isPad()) return tablet;
    if (DeviceTools::is5p5InchPhone()) return phone55;
    if (DeviceTools::is4p7InchPhone()) return phone47;
    return small;
}

}  // namespace

std::shared_ptr<CourseCover> CourseCover::initWithFrame_type(const gfx::Rect& frame,
                                                             std::int64_t type) {
    return ui::View::make<CourseCover>(frame, type);
}

CourseCover::~CourseCover() {
    stopTimer();
    // Cancels the delayed chooser from beginSelectClass, which was posted with this object as its
    // owner.
    base::RunLoop::main().cancelAll(this);
    base::NotificationCenter::defaultCenter().removeObserver(this);
    if (classPopover_) {
        // The delegate is cleared before the dismissal so that the popover does not call back into
        // an object being destroyed.
        classPopover_->setDelegate({});
        classPopover_->dismissPopoverAnimated(false);
    }
}

double CourseCover::selectClassHeight(std::size_t classCount, double uiScale) {
    const double height = 44.0 * static_cast<double>(classCount) + 10 * uiScale;
    // At scale 1, three classes need 142 and are raised to 260, ten give 450, and twenty need 890
    // and are cut to 600. The scale must not be negative, or the lower bound would exceed the
    // upper one.
    return std::clamp(height, 260 * uiScale, 600 * uiScale);
}

// ---- Set-up ----

void CourseCover::createBackground() {
    setBackgroundColor(gfx::Color::white());
}

void CourseCover::createCustomView() {
    hasGotNewStatisticData_ = false;
    // Only records that name a class can be chosen: anything else in the cached list would ask
    // the service for a report of no class.
    classArray_ = Value::array();
    const Value cached = TeacherCourseInfoPersistenceManager::getCachedClassList();
    for (const Value& record : cached.items())
        if (record.isDictionary() && record.has("id") && !record.get("id").stringValue().empty())
            classArray_.append(record);
    creaeTitleLabel();
    auto& global = TeacherGlobal::sharedInstance();
    // Resets the shared class id until didBeginGetReportWithClass stores the chosen one, so the
    // class of an earlier lesson does not linger.
    global.setCurrentClassId(-1);

    statisticsGetter_ =
        ClassStatisticsGetter::initWithNeedGetAllClasses_classArray_needGetLearningReport(
            true, classArray_, true);
    // The delegate is set before beginSelectClass, which may request a report straight away when
    // there is just one class.
    statisticsGetter_->setDelegate(sharedAs<CourseCover>());

    if (!classArray_.empty()) {
        rowHeight_ = 44;
        createClassButton();
        // This flag and the category below have to be set before beginSelectClass. A sole class is
        // taken inside that call, which sets the flag to true and sends the category with the
        // request.
        hasSelectedClass_ = false;
        currentCategoryId_ = global.currentCategoryId().value_or("");
        studentDictionary_ = Value::dictionary();
        wordRecordType_ = ClassStatisticsManager::sharedInstance().getWordsRecordName();
        beginSelectClass();
    } else {
        // With no class to choose, the page counts as settled so that addGesture lets the swipes
        // through. currentClass_ is not set here, so no report is requested.
        hasSelectedClass_ = true;
        addGesture();
    }

    auto& center = base::NotificationCenter::defaultCenter();
    std::weak_ptr<CourseCover> weak = sharedAs<CourseCover>();
    // Each of these three notifications leads to the same handler, which stops the refresh.
    for (const char* name : {notify::kMsgshowBookShelfByAnimateReveal,
                             "MsgshowBookShelfByReturnbutton", notify::kCategoryIsSelected}) {
        center.addObserver(this, name, [weak](const base::Notification&) {
            if (auto self = weak.lock()) self->handleShowBookShelf();
        });
    }
    center.addObserver(this, notify::kMsgStudentAreaClicked, [weak](const base::Notification& n) {
        if (auto self = weak.lock()) self->handleStudentAreaClicked(n.object);
    });
}

void CourseCover::addGesture() {
    // Swipes turn the page only once a class is chosen, and are added once however often the
    // teacher changes the class: a second pair would turn two pages per swipe.
    if (!hasSelectedClass_ || swipesAdded_) return;
    swipesAdded_ = true;
    TeacherBaseTemplateView::addGesture();
}

void CourseCover::creaeTitleLabel() {
    titleLabel_ = ui::Label::create();
    titleLabel_->setText(kTitle);
    titleLabel_->setTextColor(gfx::Color::black());
    titleLabel_->setFont(gfx::Font("STHeitiSC-Light", coverByDevice(18, 17, 15.249, 13)));
    titleLabel_->sizeToFit();
    PositionTools::placeView_atTheTopMiddleOfTheView_offset(titleLabel_, sharedAs<ui::View>(),
                                                            coverByDevice(30, 16, 14.076, 12));
}

void CourseCover::createClassButton() {
    const double w = coverByDevice(150, 150, 140.76, 120);
    const double h = coverByDevice(40, 40, 29.325, 25);
    classButton_ = ui::Button::create({0, 0, w, h});
    classButton_->setTitle_forState(kChooseTitle, ui::ControlState::Normal);
    classButton_->setTitleColor_forState(gfx::Color::fromRGB255(240, 184, 0),
                                         ui::ControlState::Normal);
    classButton_->titleLabel()->setFont(gfx::Font("Heiti SC", coverByDevice(18, 18, 16.422, 14)));
    classButton_->addTarget_action_forControlEvents(
        sharedAs<CourseCover>(), &CourseCover::selectClass, ui::ControlEvent::TouchUpInside);
    PositionTools::placeView_atTheLeftTopOfTheView_offset(classButton_, sharedAs<ui::View>(),
                                                          {0, DeviceTools::isPad() ? 20.0 : 5.0});
}

// ---- Choosing the class ----

void CourseCover::beginSelectClass() {
    // The count is taken after filtering: a cached list of three records of which one has an id
    // leads to that class being taken without a chooser.
    if (classArray_.count() == 1) {
        didBeginGetReportWithClass(classArray_.at(0), true);
        return;
    }
    std::weak_ptr<CourseCover> weak = sharedAs<CourseCover>();
    // The wait leaves time for a class to be chosen another way, and the task checks for that
    // before opening the chooser. Passing this as owner lets the destructor cancel it.
    base::RunLoop::main().postDelayed(
        0.5,
        [weak] {
            auto self = weak.lock();
            if (!self || self->hasSelectedClass_) return;
            // A cover built ahead of showing opens its chooser when it is shown.
            if (self->window())
                self->selectClass();
            else
                self->chooserPending_ = true;
        },
        this);
}

void CourseCover::didMoveToWindow() {
    TeacherBaseTemplateView::didMoveToWindow();
    // Leaving the window ends the refresh at once instead of at the next tick.
    if (!window()) stopTimer();
    if (window() && chooserPending_ && !hasSelectedClass_) {
        // Cleared before the chooser opens, so moving in and out of the window again does not open
        // it a second time.
        chooserPending_ = false;
        selectClass();
    }
}

void CourseCover::selectClass() {
    const double height = selectClassHeight(classArray_.count(), uiScale());
    if (classPopover_) {
        // A popover still open is closed first, so that a repeated tap on the class button leaves
        // one chooser rather than two.
        classPopover_->dismissPopoverAnimated(false);
        classPopover_.reset();
    }
    selectClassVC_ = SelectClassViewController::create();
    selectClassVC_->setClassArray(classArray_);
    // Hands over the class chosen last, which is known when the teacher comes back to change it.
    selectClassVC_->setCurrentClass(currentClassInfo_);
    std::weak_ptr<CourseCover> weak = sharedAs<CourseCover>();
    // The cover keeps the chooser in selectClassVC_, so a strong capture here would make the two
    // own each other.
    selectClassVC_->setDidSelectedClass([weak](const Value& record) {
        if (auto self = weak.lock()) self->actionsAfterSelectClass(record);
    });
    auto navigation = ui::NavigationController::create(selectClassVC_);
    if (DeviceTools::isPad()) {
        classPopover_ = ui::PopoverController::create(navigation);
        classPopover_->setDelegate(
            std::static_pointer_cast<ui::PopoverControllerDelegate>(sharedAs<CourseCover>()));
        classPopover_->setPopoverContentSize({243, height});
        const double bottom = classButton_ ? classButton_->frame().maxY() : 0;
        // The anchor is an empty rectangle 2 points below the class button: a button ending at y
        // 60 puts it at y 62, with the arrow pointing up at the button.
        classPopover_->presentPopoverFromRect_inView_permittedArrowDirections_animated(
            gfx::Rect{65, bottom + 2, 0, 0}, sharedAs<ui::View>(), ui::PopoverArrow::Up, true);
        return;
    }
    // Other devices present the chooser from the page container and leave classPopover_ null.
    // Without a container nothing is shown.
    if (auto container = TeacherGlobal::sharedInstance().pageContainerViewController())
        container->presentViewController(navigation, true);
}

void CourseCover::actionsAfterSelectClass(const Value& classRecord) {
    // Only the popover is closed here; a chooser presented from the page container is left to
    // whoever handles the class notification.
    if (DeviceTools::isPad() && classPopover_) {
        classPopover_->dismissPopoverAnimated(true);
        classPopover_.reset();
    }
    didBeginGetReportWithClass(classRecord);
}

void CourseCover::didBeginGetReportWithClass(const Value& classRecord, bool byItself) {
    currentClassInfo_ = classRecord;
    // Set before addGesture, which returns without adding swipes while no class is selected. A
    // chooser still waiting on its delay also sees this and gives up.
    hasSelectedClass_ = true;
    addGesture();
    const std::string name = classRecord.get("name").stringValue();
    if (classButton_) classButton_->setTitle_forState(name, ui::ControlState::Normal);
    currentClass_ = classRecord.get("id").stringValue();
    // The getter takes the id as text, while the shared state below stores the same id as a
    // number.
    statisticsGetter_->beginToGetReportWithClassId_categoryId(currentClass_, currentCategoryId_);
    auto& global = TeacherGlobal::sharedInstance();
    // Stored before the notification is posted, so a listener that reads the shared state finds
    // the new class and not -1 or the previous one.
    global.setCurrentClassId(static_cast<std::int32_t>(classRecord.get("id").longLongValue()));
    Value userInfo = Value::dictionary({{"ClassName", name}, {"examType", type_}});
    // The mark tells the course screen the cover chose by itself, so a phone leaves what it
    // presents alone; a teacher's pick in the chooser (even of the only class) closes the chooser.
    if (byItself) userInfo.set("AutoSelectClassFromCover", true);
    base::NotificationCenter::defaultCenter().post(notify::kMsgDidSelectedClass, {}, userInfo);
    // Drops the stars of the previously chosen class, so they are not carried over to the new one.
    // The exam results are requested after the new class id is in place.
    global.setClassStarsInfo({});
    TeacherGlobal_Stores::getExamResult(global);
}

// ---- The report ----

void CourseCover::updateReportDataWithDictionary_learningData(const Value& report,
                                                              const Value& learning) {
    // Marks that an answer has arrived. Data passed straight to
    // updateDatasWithDictionary_learningArray before that is displayed but does not bring up the
    // slide tip.
    hasGotNewStatisticData_ = true;
    updateDatasWithDictionary_learningArray(report, learning);
}

void CourseCover::didGetNewReportData() {
    ExamResultInfoGetter::sharedInstance().updateExamResultInfoWithType(type_);
}

void CourseCover::updateDatasWithDictionary_learningArray(const Value& report,
                                                          const Value& learning) {
    // A report of the cover's own (the getter merges the next answer into its own), sharing the
    // rows, which no one changes.
    studentDictionary_ =
        report.isDictionary() ? class_statistics_report::shareRows(report) : Value::dictionary();
    // Anything that is not an array becomes an empty one, so the display view is always given a
    // list.
    learningArray_ = learning.isArray() ? learning : Value::array();
    createTypeView();
    // Evaluated on every update; the first-time key inside showSlideTipView keeps the tip from
    // returning with each refresh.
    if (!isShowingNewVersionHelp_ && hasGotNewStatisticData_) showSlideTipView();
}

void CourseCover::createTypeView() {
    std::optional<std::string> shownType;
    if (displayView_) {
        // The view is rebuilt for every update, so the type being shown is read from the old one
        // first and passed on; otherwise a refresh would throw the teacher back to the starting
        // type. The first time there is none to pass.
        shownType = displayView_->currentType();
        displayView_->removeFromSuperview();
    }
    displayView_ = ClassStatisticsDisplayView::
        initWithFrame_learningArray_wordRecordType_studentDictionary_currentClass_currentType_displayType_learnedStudents(
            // The cover's own landscape size: the screen's bounds follow the device's
            // orientation, which a phone held upright would give the wrong way round.
            gfx::Rect{{0, 0}, bounds().size}, learningArray_, wordRecordType_, studentDictionary_,
            currentClass_, shownType, 0, {});
    addSubview(displayView_);
    // A newly added view lies on top, where it would cover the title and the class button, so it
    // is moved behind them.
    sendSubviewToBack(displayView_);
    // Keeps an open slide tip above everything, including after a rebuild beneath it.
    if (slideHelpBackView_) bringSubviewToFront(slideHelpBackView_);
}

// ---- The refresh ----

void CourseCover::updateReportByTimer() {
    // A restart replaces the running refresh rather than adding a second one beside it.
    stopTimer();
    // Nothing refreshes under the slide tip; closing the tip starts the refresh.
    if (!isOnScreen() || isShowingNewVersionHelp_) return;
    std::weak_ptr<CourseCover> weak = sharedAs<CourseCover>();
    // The timer repeats and holds the cover weakly, so a running refresh does not keep a discarded
    // page alive.
    timer_ = base::Timer::create(kRefreshInterval, true, [weak](base::Timer&) {
        if (auto self = weak.lock()) self->refreshStudentArray();
    });
    timer_->schedule();
    // The first refresh at once, on the next turn of the loop: the caller may be inside an
    // answer of the getter.
    timer_->setFireDate(base::RunLoop::main().now());
}

void CourseCover::refreshStudentArray() {
    // Checked on each tick, so a refresh that was not stopped explicitly ends itself once the page
    // is out of sight. It then needs a new updateReportByTimer call to resume.
    if (!isOnScreen()) {
        stopTimer();
        return;
    }
    // Without a category the tick does nothing, but the timer keeps running.
    if (currentCategoryId_.empty()) return;
    if (hasSelectedClass_ && !currentClass_.empty()) statisticsGetter_->refreshStudentStatistics();
}

void CourseCover::stopTimer() {
    // Invalidated before the pointer is released, since afterwards the cover has no handle left to
    // stop it. Calling this with no timer is harmless, so callers do not check first.
    if (timer_) timer_->invalidate();
    timer_.reset();
}

bool CourseCover::isRefreshing() const {
    return timer_ && timer_->isValid();
}

void CourseCover::whenPageTransitionBegin() {
    // Stays set from the start of a page turn until whenPageTransitionFinished clears it.
    turnedAway_ = true;
    stopTimer();
}

void CourseCover::whenPageTransitionFinished() {
    TeacherBaseTemplateView::whenPageTransitionFinished();
    turnedAway_ = false;
}

void CourseCover::handleShowBookShelf() {
    stopTimer();
}

// ---- Slide tip ----

void CourseCover::showSlideTipView() {
    // The tip needs both an unused first-time key and a chosen class, because the swipes it
    // explains do not work before then.
    if (!FirstTimeGuideManager::isFirstTimeByKey(kSlideHelpKey) || !hasSelectedClass_) return;
    stopTimer();
    // While this is set, updateReportByTimer refuses to start, so the timer stopped above stays
    // stopped until the tip is closed.
    isShowingNewVersionHelp_ = true;
    slideHelpBackView_ = ui::View::create(frame());
    slideHelpBackView_->setBackgroundColor(gfx::Color::fromWhite(0, 0.4));
    PositionTools::placeView_atTheCenterOfTheView(slideHelpBackView_, sharedAs<ui::View>());
    auto tip =
        PLEUICreator::createImageViewFromImagename_use2X("teacher_help_slide_page.png", true);
    if (DeviceTools::isPhone()) {
        const gfx::Size size = tip->bounds().size;
        // Phones show the picture at three quarters of its size, so 400 by 200 becomes 300 by 150.
        // This is done before placing, so the corner offset applies to the final size.
        tip->setBounds({0, 0, size.width * 0.75, size.height * 0.75});
    }
    const double scale = uiScale();
    PositionTools::placeView_atTheRightBottomOfTheView_offset(tip, slideHelpBackView_,
                                                              {75 * scale, 30 * scale});
    // Recorded when the tip appears rather than when it is closed, so leaving the page with the
    // tip open still counts as having seen it.
    FirstTimeGuideManager::hasEnterd(kSlideHelpKey);
    std::weak_ptr<CourseCover> weak = sharedAs<CourseCover>();
    // The cover owns the backing view and, through it, this recognizer, hence the weak capture.
    slideHelpBackView_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
            if (auto self = weak.lock()) self->hideSlideTipView();
        }));
}

void CourseCover::hideSlideTipView() {
    if (slideHelpBackView_) slideHelpBackView_->removeFromSuperview();
    slideHelpBackView_.reset();
    // Cleared before the restart below, which would otherwise return without creating a timer.
    isShowingNewVersionHelp_ = false;
    updateReportByTimer();
}

// ---- Student card ----

void CourseCover::handleStudentAreaClicked(const Value& object) {
    if (!DeviceTools::isPad()) return;
    // The refresh stops while the card is up, so the display view is not rebuilt by a timed update
    // beneath it.
    stopTimer();
    const Value info = object.get("StudentInfo");
    auto student = std::make_shared<Student>();
    // Student records come with either of two key sets: user_id and user_name are preferred, with
    // id and real_name as the fallback for each field separately.
    student->setStudentId(info.has("user_id") ? info.get("user_id").longLongValue()
                                              : info.get("id").longLongValue());
    student->setRealName(info.has("user_name") ? info.get("user_name").stringValue()
                                               : info.get("real_name").stringValue());
    // The class id is kept as text, so it is converted through a Value. It comes from the class
    // chosen on this page, not from the tapped record.
    student->setClassId(Value(currentClass_).longLongValue());
    // Without a picture entry the student keeps the avatar it was created with.
    if (info.has("figure_url")) student->setAvatar(info.get("figure_url").stringValue());
    auto& manager = ShowStudentDetailManager::sharedInstance();
    manager.showSelectView_isFromCover(student, true);
    manager.setDelegate(
        std::static_pointer_cast<ShowStudentDetailManagerDelegate>(sharedAs<CourseCover>()));
}
