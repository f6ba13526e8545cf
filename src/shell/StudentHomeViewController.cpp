#include "src/shell/StudentHomeViewController.h"

#include "base/NotificationCenter.h"
#include "gfx/Color.h"
#include "gfx/Layer.h"
#include "net/HttpRequest.h"
#include "services/ChatClient.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/account/CurrentStudent.h"
#include "src/account/StudentAccountInfoGetter.h"
#include "src/chat/UserChatManager.h"
#include "src/classes/LookForTeacherViewController.h"
#include "src/exam/CourseViewController.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/library/CourseHomeViewController.h"
#include "src/library/CourseLineGetter.h"
#include "src/library/HistoryManager.h"
#include "src/library/RecommendCourseManager.h"
#include "src/library/StudentCatalogViewController.h"
#include "src/library/StudentCourseInfo.h"
#include "src/net/ReachabilityManager.h"
#include "src/net/ResourceUpdateManager.h"
#include "src/net/StudentServerCommunicator.h"
#include "src/rewards/CoinView.h"
#include "src/rewards/SendGoldenCoinsManager.h"
#include "src/settings/MineViewController.h"
#include "src/storage/StudentStorageWrapper.h"
#include "src/tracking/PLEDataCollector.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/View.h"
#include "ui/Window.h"

using base::Value;

// The study line's answer about the next lesson, handed to the home screen while it lives. The
// lesson on offer is archived as the current recommended course, so that skipping it names it.
class StudentHomeViewController::LessonRequest : public CourseLineGetterDelegate {
  public:
    explicit LessonRequest(std::weak_ptr<StudentHomeViewController> home)
        : home_(std::move(home)), getter_(CourseLineGetter::create()) {}

    void start(std::weak_ptr<LessonRequest> self, bool skip, bool finished) {
        getter_->setDelegate(std::move(self));
        getter_->getSmartRecommendCourses_isFinished_isAskForNext(skip, finished, skip || finished);
    }
    void didGetCourseLineInfoSuccessed(const Value& reply) override {
        const Value id = reply.get("lesson_id");
        auto home = home_.lock();
        if (!home) return;
        // Anything but a lesson id is no lesson: the student is told, nothing opens.
        if (id.isString() && !id.stringValue().empty()) {
            auto course = std::make_shared<StudentCourseInfo>();
            course->courseId = id.stringValue();
            // Offered by its name when the answer gives one.
            const Value name = reply.get("lesson_name");
            course->title = name.isString() && !name.stringValue().empty()
                                ? name.stringValue()
                                : "课程 " + id.stringValue();
            // Its type and difficulty, for its cover, when the answer gives them.
            course->type =
                RecommendCourseManager::getValuedStringByOriginal(reply.get("lesson_type"));
            const Value difficulty = reply.get("lesson_difficulty");
            if (difficulty.isNumber() || difficulty.isString())
                course->difficulty = RecommendCourseManager::getValuedStringByOriginal(difficulty);
            RecommendCourseManager::saveStudentCurrentRecommendCourse(course);
            home->showLesson(id.stringValue(), course->title);
        } else {
            home->showLesson(std::nullopt, kNoLesson);
        }
    }
    void didGetCourseLineInfoFailed_isAskForNext(int, bool) override {
        if (auto home = home_.lock()) home->showKeptLesson();
    }

  private:
    std::weak_ptr<StudentHomeViewController> home_;
    std::shared_ptr<CourseLineGetter> getter_;
};

StudentHomeViewController::~StudentHomeViewController() = default;

ui::InterfaceOrientationMask StudentHomeViewController::supportedInterfaceOrientations() const {
    return ui::OrientationMask::Portrait | ui::OrientationMask::PortraitUpsideDown;
}

void StudentHomeViewController::viewDidLoad() {
    HomeViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(gfx::Color::white());
    StudentGlobal::sharedInstance().setHomeViewController(sharedAs<ui::ViewController>());
    StudentGlobal::sharedInstance().setStudyLineViewController(sharedAs<ui::ViewController>());
    if (auto nav = navigationController()) {
        StudentGlobal::sharedInstance().setHomeNavigationController(nav);
        nav->setNavigationBarHidden(true);
    }
    const gfx::Rect bounds = root->bounds();
    // The entry screen's current background, which the first-login gift shows under its veil.
    mask_ = ui::ImageView::create(bounds);
    mask_->setContentMode(ui::ContentMode::ScaleAspectFill);
    mask_->setClipsToBounds(true);
    std::weak_ptr<StudentHomeViewController> weakHome = sharedAs<StudentHomeViewController>();
    unauthorized_ = base::NotificationCenter::defaultCenter().addObserver(
        notify::kUnauthorized, [weakHome](const base::Notification&) {
            if (auto self = weakHome.lock()) self->logOut();
        });
    // Back from a time without the service: what the home offers is asked for again.
    reachability_ = base::NotificationCenter::defaultCenter().addObserver(
        ReachabilityManager::kNetworkReachabilityCustom,
        [weakHome](const base::Notification& note) {
            auto self = weakHome.lock();
            if (self && note.object.boolValue()) self->refreshAfterFailure();
        });
    foreground_ = base::NotificationCenter::defaultCenter().addObserver(
        notify::kAppDidEnterForeground, [weakHome](const base::Notification&) {
            if (auto self = weakHome.lock()) self->refreshAfterFailure();
        });
    const double scale = DeviceTools::isPad() ? 1 : 0.6;

    titleLabel_ = ui::Label::create({0, bounds.height() * 0.3, bounds.width(), 60 * scale});
    titleLabel_->setText(kTitle);
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    titleLabel_->setFont(PLECommonTools::pingFangLightFont(40 * scale + 4));
    titleLabel_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
    root->addSubview(titleLabel_);

    lessonLabel_ = ui::Label::create(
        {0, titleLabel_->frame().maxY() + 20 * scale, bounds.width(), 40 * scale});
    lessonLabel_->setTextAlignment(gfx::TextAlignment::Center);
    lessonLabel_->setTextColor(gfx::Color::fromWhite(0.4));
    lessonLabel_->setFont(PLECommonTools::pingFangLightFont(24 * scale + 4));
    lessonLabel_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
    // The lesson's name opens its cover.
    lessonLabel_->setUserInteractionEnabled(true);
    std::weak_ptr<StudentHomeViewController> weakSelf = sharedAs<StudentHomeViewController>();
    lessonLabel_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weakSelf](ui::GestureRecognizer&) {
            if (auto self = weakSelf.lock()) self->showLessonCover();
        }));
    root->addSubview(lessonLabel_);

    auto makeButton = [&](const char* title, double top, const gfx::Color& color) {
        const double width = 240 * scale + 40, height = 60 * scale + 10;
        auto button = ui::Button::create({(bounds.width() - width) / 2, top, width, height});
        button->setTitle_forState(std::string(title), ui::ControlState::Normal);
        button->setTitleColor_forState(gfx::Color::white(), ui::ControlState::Normal);
        button->titleLabel()->setFont(PLECommonTools::pingFangLightFont(24 * scale + 4));
        button->setBackgroundColor(color);
        button->layer()->setCornerRadius(height / 2);
        button->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin |
                                    ui::Autoresizing::FlexibleRightMargin);
        button->setEnabled(false);
        root->addSubview(button);
        return button;
    };
    const double top = lessonLabel_->frame().maxY() + 40 * scale;
    startButton_ = makeButton(kStartTitle, top, gfx::Color::fromRGB255(240, 184, 0));
    skipButton_ = makeButton(kSkipTitle, top + 90 * scale + 10, gfx::Color::fromWhite(0.6));
    // The bookshelf and the teacher search: plain text links along the bottom.
    auto makeLink = [&](const char* title, double centerX) {
        auto link = ui::Button::create({0, 0, 160 * scale + 40, 44});
        link->setTitle_forState(std::string(title), ui::ControlState::Normal);
        link->setTitleColor_forState(gfx::Color::fromRGB255(153, 102, 204),
                                     ui::ControlState::Normal);
        link->titleLabel()->setFont(PLECommonTools::pingFangLightFont(20 * scale + 4));
        link->setCenter(gfx::Point{centerX, bounds.height() - 60 * scale - 30});
        link->setAutoresizingMask(ui::Autoresizing::FlexibleTopMargin |
                                  ui::Autoresizing::FlexibleLeftMargin |
                                  ui::Autoresizing::FlexibleRightMargin);
        root->addSubview(link);
        return link;
    };
    auto shelfLink = makeLink(kShelfTitle, bounds.width() * 0.3);
    auto teacherLink = makeLink(kFindTeacherTitle, bounds.width() * 0.7);
    std::weak_ptr<StudentHomeViewController> weak = sharedAs<StudentHomeViewController>();
    shelfLink->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->showBookShelf();
        },
        ui::ControlEvent::TouchUpInside);
    teacherLink->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->showFindTeacher();
        },
        ui::ControlEvent::TouchUpInside);
    startButton_->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->startLesson();
        },
        ui::ControlEvent::TouchUpInside);
    skipButton_->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->askForNextLesson(true);
        },
        ui::ControlEvent::TouchUpInside);

    const double side = DeviceTools::isPad() ? 64 : 48;
    mineButton_ = ui::Button::create({bounds.width() - side - 16, 28, side, side});
    mineButton_->setTitle_forState(std::string(kMineTitle), ui::ControlState::Normal);
    mineButton_->setTitleColor_forState(gfx::Color::white(), ui::ControlState::Normal);
    mineButton_->titleLabel()->setFont(PLECommonTools::pingFangLightFont(side / 2));
    mineButton_->setBackgroundColor(gfx::Color::fromRGB255(50, 50, 50));
    mineButton_->layer()->setCornerRadius(side / 2);
    mineButton_->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin);
    mineButton_->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->showMine();
        },
        ui::ControlEvent::TouchUpInside);
    root->addSubview(mineButton_);
}

void StudentHomeViewController::viewWillAppear(bool animated) {
    HomeViewController::viewWillAppear(animated);
    // Back from the Me tab: the home screen has no bar.
    if (auto nav = navigationController()) nav->setNavigationBarHidden(true);
}

void StudentHomeViewController::showMine() {
    auto nav = navigationController();
    if (!nav || !isLoggedIn()) return;
    // The Me tab's screens read the logged-in student's record (achievement, preference).
    if (!CurrentStudent::currentUser()) CurrentStudent::initUserInfo();
    nav->pushViewController(MineViewController::initWithStyle(ui::TableViewStyle::Grouped), true);
}

void StudentHomeViewController::showBookShelf() {
    auto nav = navigationController();
    if (!nav) return;
    nav->setNavigationBarHidden(false);
    nav->pushViewController_animated(StudentCatalogViewController::create(), true);
}

void StudentHomeViewController::showFindTeacher() {
    auto nav = navigationController();
    if (!nav) return;
    nav->setNavigationBarHidden(false);
    nav->pushViewController_animated(LookForTeacherViewController::create(), true);
}

void StudentHomeViewController::viewDidAppear(bool animated) {
    HomeViewController::viewDidAppear(animated);
    if (presentedViewController()) return;
    if (!isLoggedIn()) {
        showEntry();
    } else {
        if (!accountInfoGetter_) getAccountInfo();
        if (!lessonId_ && !request_) askForNextLesson(false);
    }
}

void StudentHomeViewController::openStudentStore() {
    auto& global = CommonGlobal::sharedInstance();
    global.initCurrentUsername();
    const auto& user = global.currentUsername();
    if (!user || user->empty() || *user == storeUser_) return;
    auto store = StudentStorageWrapper::sharedInstance();
    // The store outlives this screen: word files another user left open (from here or from an
    // earlier home screen) are let go first, so that this user's are opened.
    store->clear();
    store->initStorage();
    storeUser_ = *user;
}

void StudentHomeViewController::getAccountInfo() {
    // The store holds what the sequence and the course runs record for this student.
    openStudentStore();
    // The teachers the student may ask from a course page.
    UserChatManager::sharedInstance().getFriendsList();
    // The sequence fills the logged-in student's record, which the student screens read.
    if (!CurrentStudent::currentUser()) CurrentStudent::initUserInfo();
    accountInfoGetter_ = StudentAccountInfoGetter::initWithHudContainer(view());
    accountInfoGetter_->setDelegate(
        std::static_pointer_cast<AccountInfoGetterDelegate>(sharedAs<StudentHomeViewController>()));
    accountInfoGetter_->getAccountInfo();
}

void StudentHomeViewController::didAllAccountInfoRequestFinished() {
    chatRetryTimes_ = 0;
    loginForChat();
}

void StudentHomeViewController::didFirstLoginWithCallBack(std::function<void()> continuation) {
    goldenCoinsManager_ = std::make_shared<SendGoldenCoinsManager>();
    std::weak_ptr<StudentHomeViewController> weak = sharedAs<StudentHomeViewController>();
    goldenCoinsManager_->getGoldenCountOnView_withCallBack(
        sharedAs<ui::ViewController>(), [weak, continuation = std::move(continuation)] {
            if (auto self = weak.lock()) {
                if (self->coinRain_) self->coinRain_->removeFromSuperview();
                self->coinRain_.reset();
            }
            if (continuation) continuation();
        });
    // The coins rain over the gift scene (the window's top, above the scene).
    if (auto window = view()->window()) {
        coinRain_ = CoinView::initWithFrame_withNum(window->bounds(), CoinView::kCoinTotleNum);
        window->addSubview(coinRain_);
    }
}

bool StudentHomeViewController::isLoggedIn() const {
    const auto token = CommonInfoPersistenceManager::getTokenId();
    return token && !token->empty();
}

void StudentHomeViewController::logOut() {
    auto& chat = services::ChatClient::sharedInstance();
    chat.asyncLogoffWithUnbindDeviceToken(true);
    chat.setIsAutoLoginEnabled(false);
    HistoryManager::sharedInstance().setHistoryList(std::nullopt);
    // The saved token and user name go: the next start, too, begins at the entry screen.
    CommonGlobal::sharedInstance().handleLogout();
    PLEDataCollector::recordCurrentUserLogout();
    // What this screen and the shared student state hold of the user; the next login starts anew.
    request_.reset();
    requestRunning_ = false;
    accountInfoGetter_.reset();
    goldenCoinsManager_.reset();
    if (coinRain_) coinRain_->removeFromSuperview();
    coinRain_.reset();
    lessonId_.reset();
    requestFailed_ = false;
    if (lessonLabel_) lessonLabel_->setText("");
    if (startButton_) startButton_->setEnabled(false);
    if (skipButton_) skipButton_->setEnabled(false);
    StudentStorageWrapper::sharedInstance()->clear();
    storeUser_.clear();
    CurrentStudent::setCurrentUser(nullptr);
    // Every screen over the home goes; the entry screen comes up in their place.
    if (auto nav = navigationController()) {
        nav->popToRootViewControllerAnimated(false);
        nav->setNavigationBarHidden(true);
    }
    auto presented = presentedViewController();
    if (presented && presented == entry_) return;
    if (!presented) {
        showEntry();
        return;
    }
    std::weak_ptr<StudentHomeViewController> weak = sharedAs<StudentHomeViewController>();
    dismissViewControllerAnimated(false, [weak] {
        auto self = weak.lock();
        if (self && !self->presentedViewController() && !self->isLoggedIn()) self->showEntry();
    });
}

void StudentHomeViewController::showEntry() {
    if (presentedViewController()) return;
    entry_ = ui::ViewController::make<UserEntryViewController>();
    entry_->setDelegate(
        std::static_pointer_cast<LoginDelegate>(sharedAs<StudentHomeViewController>()));
    presentViewController(entry_, false);
}

void StudentHomeViewController::didLoginSucceed() {
    std::weak_ptr<StudentHomeViewController> weak = sharedAs<StudentHomeViewController>();
    dismissViewControllerAnimated(false, [weak] {
        base::NotificationCenter::defaultCenter().post(notify::kMsgDidLoginSuccessed);
        auto self = weak.lock();
        if (!self) return;
        self->entry_.reset();
        // Coming back into view may have started it already.
        if (!self->accountInfoGetter_) self->getAccountInfo();
        // The updatable resources (the list the bookshelf finds its covers in among them), as a
        // return to the foreground with a user fetches them.
        ResourceUpdateManager::sharedInstance()->checkUpdateOnBackground();
        self->askForNextLesson(false);
    });
}

void StudentHomeViewController::askForNextLesson(bool skip, bool finished) {
    startButton_->setEnabled(false);
    skipButton_->setEnabled(false);
    lessonLabel_->setText(kLoading);
    requestRunning_ = true;
    request_ = std::make_shared<LessonRequest>(sharedAs<StudentHomeViewController>());
    request_->start(request_, skip, finished);
}

void StudentHomeViewController::askForNextCourseSkip(bool skip) {
    // Skipped from the lesson's cover: back to the home screen, which offers the next one.
    if (auto nav = navigationController();
        nav && std::dynamic_pointer_cast<CourseHomeViewController>(nav->topViewController())) {
        nav->popToRootViewControllerAnimated(false);
        nav->setNavigationBarHidden(true);
    }
    askForNextLesson(skip);
}

void StudentHomeViewController::showLessonCover() {
    auto nav = navigationController();
    if (!nav || !lessonId_) return;
    auto course = RecommendCourseManager::getStudentCurrentRecommendCategoryInfo();
    if (!course || course->courseId != *lessonId_) return;
    // A lesson of the study line: skipping it from the cover asks for the next one.
    StudentGlobal::sharedInstance().setStudyType(2);
    auto cover = CourseHomeViewController::create();
    cover->setCourseInfo(course);
    nav->setNavigationBarHidden(false);
    nav->pushViewController_animated(cover, true);
}

void StudentHomeViewController::askForNextCourseSkip_finished(bool skip, bool finished) {
    askForNextLesson(skip, finished);
}

void StudentHomeViewController::showKeptLesson() {
    // The lesson the study line offered last is kept on the device (the current recommended
    // course): it is offered again, so that what was fetched can be studied without the service.
    const auto kept = RecommendCourseManager::getStudentCurrentRecommendCategoryInfo();
    if (kept && !kept->courseId.empty()) {
        showLesson(kept->courseId, kept->title.empty() ? "课程 " + kept->courseId : kept->title);
        requestFailed_ = true;
        return;
    }
    showLesson(std::nullopt, kUnreachable);
    requestFailed_ = true;
}

void StudentHomeViewController::refreshAfterFailure() {
    if (!requestFailed_ || requestRunning_ || !isLoggedIn()) return;
    askForNextLesson(false);
}

void StudentHomeViewController::showLesson(const std::optional<std::string>& lessonId,
                                           const std::string& message) {
    requestRunning_ = false;
    requestFailed_ = false;
    lessonId_ = lessonId;
    lessonLabel_->setText(message);
    startButton_->setEnabled(lessonId.has_value());
    skipButton_->setEnabled(true);
}

void StudentHomeViewController::startLesson() {
    if (!lessonId_) return;
    // A lesson of the study line.
    StudentGlobal::sharedInstance().setStudyType(2);
    // It is chosen by its id alone and titled by its course's name once that is loaded, never by
    // the name of the lesson run before it.
    TestInfoManager& run = TestInfoManager::sharedInstance();
    run.setCurrentCategoryName(std::nullopt);
    run.setCurrentCourseName(std::nullopt);
    auto screen = CourseViewController::createForDevice();
    screen->setIsRecommend(true);
    auto nav = CourseViewController::wrap(screen);
    const Value lesson = Value::dictionary({{"id", *lessonId_}});
    presentViewController(nav, false, [lesson] {
        base::NotificationCenter::defaultCenter().post(notify::kCategoryIsSelected, {}, lesson);
    });
}
