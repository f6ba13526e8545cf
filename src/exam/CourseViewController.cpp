/*
 * Runs the lesson screen: it holds one run and one test controller, both made in viewDidLoad(),
 * and turns app-wide notifications into steps on them. A chosen lesson or wrong-note set first
 * makes this run the app's current one and then starts the controller. The screen also keeps the
 * bar buttons, the sending of a page or recording to a chat contact, and the behaviour records.
 * Leaving goes either to the cover, by posting the lesson's selection again, or out of the screen,
 * where exitCourseStudy() closes the records and drops the controller before dismissSelf().
 */
#include "src/exam/CourseViewController.h"

#include <cstdio>

#include "base/FileManager.h"
#include "base/RunLoop.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "media/AmrCodec.h"
#include "services/ChatClient.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/StringTools.h"
#include "src/Common/tools/UIAlertView_Blocks.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/Common/widgets/PLECommonTools_Widgets.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/exam/iPadCourseViewController.h"
#include "src/exam/iPhoneCourseViewController.h"
#include "src/exam/results/TestResultManager.h"
#include "src/exam/results/TestStatisticView.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/library/RecommendCourseManager.h"
#include "src/media/MoviePlayerView.h"
#include "src/media/PLEAudioManager.h"
#include "src/net/NetworkTools.h"
#include "src/storage/StudentCourseInfoCacheManager.h"
#include "src/storage/StudentStorageWrapper.h"
#include "src/storage/UserCommonStorageManager.h"
#include "src/tracking/PLEDataCollector.h"
#include "src/tracking/PLEDataCollectorGlobal.h"
#include "src/tracking/StudentRecordBehaviorManager.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/ProgressView.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Touch.h"
#include "ui/View.h"
#include "ui/Window.h"

using base::Value;

namespace {

// What is app-wide around the run: the open book and course and the study periods.
TestInfoManager& runState() {
    return TestInfoManager::sharedInstance();
}

// The holder is weak, so registering here does not keep a screen alive, and current() gives null
// once the screen is gone.
std::weak_ptr<CourseViewController>& currentScreen() {
    static std::weak_ptr<CourseViewController> screen;
    return screen;
}

}  // namespace

std::shared_ptr<CourseViewController> CourseViewController::current() {
    return currentScreen().lock();
}

// Replaces the registered screen. The caller has to keep the given screen alive, as the holder
// does not own it.
void CourseViewController::setCurrentForTesting(
    const std::shared_ptr<CourseViewController>& screen) {
    currentScreen() = screen;
}

std::shared_ptr<CourseViewController> CourseViewController::createForDevice() {
    if (DeviceTools::isPad()) return ui::ViewController::make<iPadCourseViewController>();
    return ui::ViewController::make<iPhoneCourseViewController>();
}

std::shared_ptr<ui::NavigationController> CourseViewController::wrap(
    const std::shared_ptr<CourseViewController>& screen) {
    return ui::NavigationController::create(screen);
}

// Undoes what was attached outside the screen's own view. The tip picture sits in the window, so
// it would stay visible after the screen if it were not taken out here.
CourseViewController::~CourseViewController() {
    services::ChatClient::sharedInstance().removeDelegate(this);
    if (tipImageView_) tipImageView_->removeFromSuperview();
    observers_.clear();
    clearTestController();
    // The course's sounds (a page's audio, the recorder, the music) end with the screen, unless a
    // newer course screen has taken over.
    if (!current()) PLEAudioManager::sharedInstance()->clear();
}

ui::InterfaceOrientationMask CourseViewController::supportedInterfaceOrientations() const {
    return ui::OrientationMask::Portrait | ui::OrientationMask::PortraitUpsideDown;
}

// The handler gets the notification's userInfo, so a post has to carry its data there. The screen
// is captured weakly: the observer does not keep it alive, and a post that comes after its end
// does nothing. The tokens stay in observers_ until the destructor clears them.
void CourseViewController::observe(const char* name,
                                   void (CourseViewController::*handler)(const Value&)) {
    std::weak_ptr<CourseViewController> weak = sharedAs<CourseViewController>();
    observers_.push_back(base::NotificationCenter::defaultCenter().addObserver(
        name, [weak, handler](const base::Notification& n) {
            if (auto self = weak.lock()) ((*self).*handler)(n.userInfo);
        }));
}

void CourseViewController::observe(const char* name, void (CourseViewController::*handler)()) {
    observeAs<CourseViewController>(name, handler);
}

void CourseViewController::viewDidLoad() {
    if (auto nav = navigationController()) {
        nav->navigationBar()->setBarTintColor(gfx::Color::fromWhite(250.0 / 255));
        nav->navigationBar()->setTintColor(gfx::Color::black());
    }
    // Pages are laid out below the navigation bar, not under it.
    setEdgesForExtendedLayout(ui::RectEdges::None);
    currentScreen() = sharedAs<CourseViewController>();
    // The destructor is what takes this delegate off again, so the client must not own the screen;
    // an owning reference would keep the destructor from running.
    services::ChatClient::sharedInstance().addDelegate(
        std::static_pointer_cast<services::ChatClientDelegate>(sharedAs<CourseViewController>()));
    view()->setBackgroundColor(gfx::Color::white());
    // The screen's app. It is of the kind the screen was opened for (a notebook is chosen before
    // the screen comes up) and is the app's current run from now on.
    run_ = std::make_shared<CourseRun>();
    run_->setContentSource(runState().contentSource());
    runState().setCurrentRun(run_);
    // Comes after the run because the controller is handed the run to work on. Until this point
    // pageManager() is null and a selection would start nothing.
    testController_ = TestController::create(
        view(), std::static_pointer_cast<TestControllerDelegate>(sharedAs<CourseViewController>()),
        std::static_pointer_cast<StudentPageHost>(sharedAs<CourseViewController>()), run_);
    auto doubleTap = std::make_shared<ui::TapGestureRecognizer>();
    doubleTap->setNumberOfTapsRequired(2);
    doubleTap->addTarget_action(sharedAs<CourseViewController>(),
                                &CourseViewController::handleDoubleTap);
    // The screen is also the recognizer's delegate, so gestureRecognizer_shouldReceiveTouch() can
    // keep taps on buttons and labels away from the page.
    doubleTap->setDelegate(
        std::static_pointer_cast<ui::GestureRecognizerDelegate>(sharedAs<CourseViewController>()));
    view()->addGestureRecognizer(doubleTap);
    observe(notify::kShowSetting, &CourseViewController::showSetting);
    observe(notify::kSubmitTestResultSuccessful,
            &CourseViewController::handleSubmitTestResultSuccessful);
    observe(notify::kMsgGoalFinished, &CourseViewController::handleGoalFinished);
    observe(notify::kMsgHideCourseVCNavigationBar, &CourseViewController::handleHideNavigationBar);
    observe(notify::kMsgShowCourseVCNavigationBar, &CourseViewController::handleShowNavigationBar);
}

// Kept apart from viewDidLoad(): lesson and note selections are not heard until this is called.
// Call it once for a screen, since observe() just appends and a second call would run the handlers
// twice for one post.
void CourseViewController::addObserver() {
    observe(notify::kCategoryIsSelected, &CourseViewController::handleCategoryIsSelected);
    observe(notify::kTestWrongNoteIsSelected, &CourseViewController::handleNoteIsSelected);
    observe(notify::kUpdateCategoryInfoDownloadProgress,
            &CourseViewController::handleUpdateCategoryInfoDownloadProgress);
    observe(notify::kMsgRecordBehavior, &CourseViewController::handleRecordBehavior);
    observe(notify::kMsgUpdateRightBarItem, &CourseViewController::setRightBarButtonItems);
}

void CourseViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    StudentGlobal::sharedInstance().setInMainTestScreen(true);
}

void CourseViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    StudentGlobal::sharedInstance().setInMainTestScreen(false);
    // Ends the record under the last id that was set. Without an id no lesson or notebook was
    // started, and there is nothing to end.
    if (behaviorId_) StudentRecordBehaviorManager::endRecordBehavior(behaviorId_);
}

// Null before viewDidLoad() and again after clearTestController(), which is why callers test the
// result.
std::shared_ptr<StudentPageManager> CourseViewController::pageManager() const {
    return testController_ ? testController_->pageManager() : nullptr;
}

// Before viewDidLoad() the screen has no run of its own and the app's current one stands in. That
// one must exist, because it is dereferenced here.
CourseRun& CourseViewController::courseRun() const {
    return run_ ? *run_ : *runState().currentRun();
}

// Decides several things elsewhere: a notebook run cannot be shared, Back leaves it without
// asking, and leaving it skips the study-line steps.
bool CourseViewController::isNotebookRun() const {
    return courseRun().contentSource() == CourseRun::WrongNote;
}

// Has to come before the controller is started, so that code reading the app's current run during
// the start finds this run with the right kind. Before viewDidLoad() there is no run and nothing
// happens.
void CourseViewController::beginRun(std::int64_t contentSource) {
    if (!run_) return;
    // Another screen may have taken the app's current run meanwhile; the run begun is this one.
    runState().setCurrentRun(run_);
    run_->setContentSource(contentSource);
}

// ---- Selections -------------------------------------------------------------------------------

void CourseViewController::handleCategoryIsSelected(const Value& category) {
    beginRun(CourseRun::Course);
    if (!testController_) return;
    // A copy of its own, kept for gotoCover(), which falls back on it when the lesson is found
    // nowhere else. A selection that is not a dictionary empties it.
    lastCategory_ = category.isDictionary() ? category.copy() : Value();
    testController_->startTestBySelectCategory(category);
    behaviorId_ = StringTools::uuid();
    // A title view takes the place of the title text, so one left by an earlier page has to go
    // before the lesson's name can be seen.
    navigationItem()->setTitleView(nullptr);
    ui::ViewController::setTitle(runState().currentCategoryName().value_or(""));
}

void CourseViewController::handleNoteIsSelected(const Value& userInfo) {
    beginRun(CourseRun::WrongNote);
    if (!testController_) return;
    // The wrong items come in the notification itself, not from the book's lesson list, so no
    // lesson is remembered in lastCategory_ here.
    testController_->startDoNote(userInfo.get("TestWrongItemsKey"));
    startRecordBehaviorWithType(NotebookBehavior);
}

void CourseViewController::handleUpdateCategoryInfoDownloadProgress(const Value& userInfo) {
    // Made with the first progress message and reused for the later ones, until
    // didGetCategoryInfo() takes it away at the end of the list. In a view of 320 by 480 it lies
    // at x = 50, y = 220 and is 220 wide.
    if (!categoryInfoUpdateProgressView_) {
        const gfx::Rect bounds = view()->bounds();
        categoryInfoUpdateProgressView_ = ui::ProgressView::create();
        categoryInfoUpdateProgressView_->setFrame(
            {50, (bounds.height() - 40) / 2, bounds.width() - 100, 40});
        view()->addSubview(categoryInfoUpdateProgressView_);
    }
    // Read as doubles so that the division below keeps its fraction: 3 of 12 gives 0.25, where
    // whole numbers would give 0.
    const double total = userInfo.get("TotalDownloadCategoryInfoNumber").doubleValue();
    const double done = userInfo.get("DownloadedCategoryInfoNumber").doubleValue();
    // A list without lessons shows an empty bar rather than dividing by nothing.
    categoryInfoUpdateProgressView_->setProgress(total > 0 ? done / total : 0);
}

// Works in two modes. For a single lesson it shows the content at once. When the whole list is
// being fetched, it starts the next lesson as long as getNextCategoryInfo() gives one, and shows
// nothing yet. When none is left, it removes the progress bar, ends the list mode and starts the
// first lesson of the list, so that the next call here shows that lesson.
void CourseViewController::didGetCategoryInfo() {
    TestInfoManager& app = runState();
    if (!app.isGetAllCategoryInfo()) {
        didGetSingleCategoryInfo();
        return;
    }
    const Value next = app.getNextCategoryInfo();
    if (next.isDictionary() && testController_) {
        testController_->startTestBySelectCategory(next);
        return;
    }
    if (categoryInfoUpdateProgressView_) categoryInfoUpdateProgressView_->removeFromSuperview();
    categoryInfoUpdateProgressView_.reset();
    // Must be off before the first lesson is started, or the call that follows would take the list
    // branch again instead of showing the content.
    app.setIsGetAllCategoryInfo(false);
    const Value& list = app.currentCategoryInfoList();
    if (list.count() > 0 && testController_) testController_->startTestBySelectCategory(list.at(0));
}

void CourseViewController::didGetSingleCategoryInfo() {
    if (testController_) testController_->showTestContent();
}

// ---- Bar buttons ------------------------------------------------------------------------------

std::shared_ptr<ui::BarButtonItem> CourseViewController::pictureItem(
    const std::string& name, void (CourseViewController::*action)(), double height) {
    auto image = PLEUICreator::createImage(PLECommonTools::getImageNameByDeviceBasedOnPad(name));
    // A height of 0 or less leaves the picture at its own size.
    if (image && height > 0) image = PLEUICreator::getScaledImage_withFixHeight(image, height);
    auto button = ui::Button::create();
    button->setImage_forState(image, ui::ControlState::Normal);
    // The button is as large as its picture. Without a picture it is 44 by 44, so there is still
    // an area to tap.
    button->setFrame({0, 0, image ? image->size().width : 44, image ? image->size().height : 44});
    button->setAccessibilityLabel(name);
    std::weak_ptr<CourseViewController> weak = sharedAs<CourseViewController>();
    // The button ends up in this screen's own navigation item, so a strong capture would make the
    // screen keep itself alive.
    button->addAction(
        [weak, action](ui::Control&) {
            if (auto self = weak.lock()) ((*self).*action)();
        },
        ui::ControlEvent::TouchUpInside);
    return ui::BarButtonItem::createWithCustomView(button);
}

// Builds the whole set anew, in the order submit, ask, share, with a condition for each. The bar
// does not follow those conditions by itself: kMsgUpdateRightBarItem or a successful submission
// has to bring the code back here.
void CourseViewController::setRightBarButtonItems() {
    std::vector<std::shared_ptr<ui::BarButtonItem>> items;
    const std::int32_t pending = TestResultManager::sharedInstance().getPreparedTestResultCount();
    if (pending > 0 && StudentGlobal::sharedInstance().canShowSumbitTestResultButton()) {
        char title[64];
        std::snprintf(title, sizeof title, kSubmitTitleFormat, static_cast<int>(pending));
        auto submit = ui::BarButtonItem::create(title, ui::BarButtonItemStyle::Plain);
        submit->setTintColor(gfx::Color::black());
        submit->setTarget_action(sharedAs<CourseViewController>(),
                                 &CourseViewController::submitTestResult);
        items.push_back(submit);
    }
    // Cleared first, so that the field does not point to a button that is no longer in the bar
    // when the question button is not shown this time.
    questionItem_.reset();
    if (canShowQuestionButton()) {
        questionItem_ = pictureItem("black_questionAnswer-button",
                                    &CourseViewController::sendQuestionToTeacher);
        items.push_back(questionItem_);
    }
    if (canShowShareButton()) {
        items.push_back(pictureItem("share_button", &CourseViewController::shareWithFriends));
    }
    if (items.empty()) {
        navigationItem()->setRightBarButtonItems({});
        return;
    }
    auto space =
        ui::BarButtonItem::createWithBarButtonSystemItem(ui::BarButtonSystemItem::FixedSpace);
    space->setWidth(30);
    // The gap goes behind the first item: submit, gap, ask, share. With a single item begin() + 1
    // is the end, where inserting is allowed. The empty list had to return earlier, because the
    // position would then lie beyond the end.
    items.insert(items.begin() + 1, space);
    navigationItem()->setRightBarButtonItems(items);
}

// Without an engine the button is shown; only the result view hides it.
bool CourseViewController::canShowQuestionButton() const {
    auto engine = pageManager();
    return !(engine && engine->currentViewIsTestStatisticView());
}

bool CourseViewController::canShowShareButton() const {
    return PLECommonTools::hasSharePlatform() && canShareWithFriends();
}

bool CourseViewController::canShareWithFriends() const {
    // The order of the tests matters. The cover and the notebook are ruled out first, so the
    // result view of a notebook run cannot be shared although result views otherwise can. What
    // remains is decided by the page's "video" entry, which must be a string that is not empty.
    auto engine = pageManager();
    if (engine && engine->willShowCoverView()) return false;
    if (isNotebookRun()) return false;
    if (engine && engine->currentViewIsTestStatisticView()) return true;
    // A page with a video shares the video.
    const Value video = courseRun().testItemInfo().get("video");
    return video.isString() && !video.stringValue().empty();
}

// The result view is shared by whoever listens to kMsgShareAchievements, with this screen attached
// to the post. Other pages go through the navigator, and without one nothing happens.
void CourseViewController::shareWithFriends() {
    auto engine = pageManager();
    if (engine && engine->currentViewIsTestStatisticView()) {
        base::NotificationCenter::defaultCenter().post(
            notify::kMsgShareAchievements,
            Value(std::static_pointer_cast<base::Object>(sharedAs<CourseViewController>())));
    } else if (auto* navigator = ScreenNavigator::current()) {
        navigator->shareCourseResource(sharedAs<ui::ViewController>());
    }
}

void CourseViewController::showSetting() {
    auto* navigator = ScreenNavigator::current();
    // Without a navigator, or when it makes no settings screen, the request is dropped without a
    // message.
    if (!navigator) return;
    auto settings = navigator->makeSettingsScreen();
    if (settings) presentViewController(ui::NavigationController::create(settings), true);
}

void CourseViewController::submitTestResult() {
    if (NetworkTools::isNetConnected()) {
        // The count in the submit button is not changed here; handleSubmitTestResultSuccessful()
        // rebuilds the bar when the success is announced.
        TestResultManager::sharedInstance().submit();
        AutoRemoveMessageView::show_withContainerView_completion(kSubmitStarted, view(), {});
    } else {
        AutoRemoveMessageView::show_withContainerView_completion(kOffline, view(), {});
    }
}

// ---- Asking a teacher ---------------------------------------------------------------------------

void CourseViewController::sendQuestionToTeacher() {
    // The page as it stands, with the frame of a playing video.
    screenShot_ = PLECommonTools::snapshotScreenWithView_moviePlayer(
        view(), MoviePlayerView::currentMoviePlayer());
}

// The notification goes out before the list is made, and also when there is no navigator and the
// result is null. Choosing a contact leads back to showEditQuestionViewWithUser(), if the screen
// is still alive by then.
std::shared_ptr<ui::ViewController> CourseViewController::createFriendsListViewController() {
    base::NotificationCenter::defaultCenter().post(notify::kMsgWillSendQuestionsToTeacher);
    auto* navigator = ScreenNavigator::current();
    if (!navigator) return nullptr;
    std::weak_ptr<CourseViewController> weak = sharedAs<CourseViewController>();
    return navigator->makeFriendsList(kFriendsListTitle, false, [weak](const AskedFriend& chosen) {
        if (auto self = weak.lock()) self->showEditQuestionViewWithUser(chosen);
    });
}

// Needs a chat name and a navigator; otherwise it just drops the stored picture. The question
// screen is made for the first question and reused for later ones, and startQuestion() gives it
// the current picture and contact before it is presented.
void CourseViewController::showEditQuestionViewWithUser(const AskedFriend& friendUser) {
    auto* navigator = ScreenNavigator::current();
    if (!friendUser.chatName.empty() && navigator) {
        if (!sendQiestionVC_) {
            std::weak_ptr<CourseViewController> weak = sharedAs<CourseViewController>();
            // The question screen starts from the page as it stands, a playing video's frame too.
            auto page = PLECommonTools::snapshotScreenWithView_moviePlayer(
                view(), MoviePlayerView::currentMoviePlayer());
            // The callback is weak because the screen owns the question screen, which may keep the
            // callback for as long as it lives.
            sendQiestionVC_ = navigator->makeQuestionScreen(std::move(page), [weak](bool failed) {
                if (auto self = weak.lock()) self->handleDidSendQuestionWithError(failed);
            });
        }
        if (sendQiestionVC_) {
            if (auto nav = navigationController())
                nav->navigationBar()->setTintColor(gfx::Color::fromWhite(65.0 / 255));
            navigator->startQuestion(*sendQiestionVC_, screenShot_, friendUser);
            presentEditQuestionView();
        }
    }
    // Let go on every path, also when no question was started, so that an old page is not sent
    // along with a later question.
    screenShot_.reset();
}

// Called both by the question screen and by didSendMessage(), so two reports may come close
// together. While a picture is up no second one is made, and the first result stays visible.
// Without a window there is nowhere to show it.
void CourseViewController::handleDidSendQuestionWithError(bool failed) {
    auto window = view()->window();
    if (!window) return;
    if (!tipImageView_) {
        // At half the picture's pixel size, as the device pictures are drawn.
        tipImageView_ = PLEUICreator::createImageViewFromImagename_use2X_useIphone6Image(
            PLECommonTools::getImageNameByDeviceBasedOnPad(failed ? "question-answer-send-fail"
                                                                  : "question-answer-send-success"),
            true, false);
        // Starts out transparent, so that the animation below has something to fade in from.
        tipImageView_->setAlpha(0);
        tipImageView_->setCenter(window->bounds().center());
        window->addSubview(tipImageView_);
        auto tip = tipImageView_;
        ui::View::animate(0.5, [tip] { tip->setAlpha(1); });
    }
    std::weak_ptr<CourseViewController> weak = sharedAs<CourseViewController>();
    // Timed from the report: the picture fades in for half a second, stands for another half, and
    // hideSendResultTipView() then fades it out, so it is gone after about 1.5 seconds.
    base::RunLoop::main().postDelayed(1.0, [weak] {
        if (auto self = weak.lock()) self->hideSendResultTipView();
    });
}

void CourseViewController::hideSendResultTipView() {
    // The local pointer keeps the picture alive through the animation, even if the screen or its
    // field is gone before the end.
    auto tip = tipImageView_;
    if (!tip) return;
    std::weak_ptr<CourseViewController> weak = sharedAs<CourseViewController>();
    ui::View::animate(
        0.5, [tip] { tip->setAlpha(0); },
        [weak, tip](bool) {
            tip->removeFromSuperview();
            // Cleared only while the field still holds this very picture. Two reports set two
            // timers, and a late completion must not drop a newer picture that the field has taken
            // up since.
            if (auto self = weak.lock(); self && self->tipImageView_ == tip)
                self->tipImageView_.reset();
        });
}

// The result is read from the presence of an error alone. The message itself is not looked at, so
// the text and voice of a recording bring up the same tip as a question.
void CourseViewController::didSendMessage(const services::ChatMessage&,
                                          const std::optional<services::ChatError>& error) {
    handleDidSendQuestionWithError(error.has_value());
}

// The type picks the sentence: 0 for a passage, 1 and 2 for reading and answering within a named
// course; other types give an empty text. The study mode counts only for type 0. An unset mode
// does not equal the reciting mode, so type 0 with the target "Unit 1" gives "我刚读了Unit 1
// 听听我读得怎么样？下面是录音".
std::string CourseViewController::recordingMessageText(std::int64_t guidanceType,
                                                       const std::optional<std::string>& studyMode,
                                                       const std::string& courseName,
                                                       const std::string& target) {
    const std::string verb = studyMode == std::string(kRecitingMode) ? "背" : "读";
    switch (guidanceType) {
        case 0:
            return "我刚" + verb + "了" + target + " 听听我读得怎么样？下面是录音";
        case 1:
            return "我刚读了《" + courseName + "》里的 " + target + " 来来点个赞^_^ 下面是朗读";
        case 2:
            return "我刚回答了《" + courseName + "》里的问题：" + target +
                   " 求点评啊点评啊评啊啊～ 下面是我的回答";
        default:
            return {};
    }
}

void CourseViewController::handleDidSelectSendFriend_guidanceType_targetString(
    const std::string& chatter, std::int64_t guidanceType, const std::string& target) {
    if (chatter.empty()) return;
    const std::string text =
        recordingMessageText(guidanceType, StudentGlobal::sharedInstance().studyMode(),
                             runState().currentCourseName().value_or(""), target);
    // Both files have fixed names in the documents folder, so the recording must already lie there
    // as a WAV when this is called.
    const std::string folder = PathTools::getDocumentDirectoryPath();
    const std::string wav = base::joinPath(folder, kRecordingFile);
    const std::string amr = base::joinPath(folder, kRecordingAmrFile);
    auto& chat = services::ChatClient::sharedInstance();
    chat.sendMessage(chatter, {services::ChatMessageBody(services::ChatBodyType::Text, text)});
    // The voice follows the text; a recording that cannot be converted sends no voice.
    if (!media::AmrCodec::wavToAmr(wav, amr)) return;
    services::ChatMessageBody voice(services::ChatBodyType::Voice, "");
    voice.localPath = amr;
    voice.displayName = "record";
    // Looked up by the file's name without its folder, and after the conversion, since the file
    // being measured is the converted one. The cast cuts off a fraction, so 3.8 would become 3.
    voice.duration =
        static_cast<int>(PLECommonTools::getVoiceDurationWithFileName(kRecordingAmrFile));
    chat.sendMessage(chatter, {voice});
}

void CourseViewController::handleSubmitTestResultSuccessful() {
    setRightBarButtonItems();
}

// ---- Behaviour records ------------------------------------------------------------------------

void CourseViewController::startRecordBehaviorWithType(int type) {
    // The id is kept so that viewDidDisappear() can end the record that is started with it on the
    // next line.
    behaviorId_ = StringTools::uuid();
    StudentRecordBehaviorManager::startRecordBehaviorType_uuid(type, *behaviorId_);
}

void CourseViewController::handleRecordBehavior() {
    // The run's kind picks the record's type; a run of another kind starts none.
    const std::int64_t kind = courseRun().contentSource();
    if (kind == CourseRun::Course) startRecordBehaviorWithType(LearningBehavior);
    if (kind == CourseRun::WrongNote) startRecordBehaviorWithType(NotebookBehavior);
}

// ---- Navigation bar ---------------------------------------------------------------------------

void CourseViewController::handleShowNavigationBar() {
    if (auto nav = navigationController()) nav->setNavigationBarHidden_animated(false, false);
}

void CourseViewController::handleHideNavigationBar() {
    if (auto nav = navigationController()) nav->setNavigationBarHidden_animated(true, false);
}

// Does nothing when the screen is not in a navigation controller, as with the other bar methods
// here.
void CourseViewController::setNavigationBarHidden(bool hidden, bool animated) {
    if (auto nav = navigationController()) nav->setNavigationBarHidden_animated(hidden, animated);
}

void CourseViewController::setNavigationBarOpaque() {
    if (auto nav = navigationController())
        if (auto bar = nav->navigationBar()) bar->setTranslucent(false);
}

// Leaves a title view in place, unlike setPageTitle(), which removes it so that the text can be
// seen.
void CourseViewController::setTitle(const std::string& title) {
    ui::ViewController::setTitle(title);
}

void CourseViewController::setPageTitle(const std::string& title) {
    navigationItem()->setTitleView(nullptr);
    ui::ViewController::setTitle(title);
}

std::shared_ptr<ui::View> CourseViewController::createStatisticView(const gfx::Rect& frame) {
    return TestStatisticView::initWithFrame_viewController(frame, sharedAs<CourseViewController>());
}

void CourseViewController::setPageTitleStyle(const gfx::TextAttributes& style) {
    if (auto nav = navigationController()) nav->navigationBar()->setTitleTextAttributes(style);
}

void CourseViewController::setPageTitleView(const std::shared_ptr<ui::View>& titleView) {
    navigationItem()->setTitleView(titleView);
}

// The navigation controller's view, which holds the bar as well as the page, and not this screen's
// own. Null when the screen is in no navigation controller, so the caller must check it.
std::shared_ptr<ui::View> CourseViewController::progressLineContainer() {
    auto nav = navigationController();
    return nav ? nav->view() : nullptr;
}

void CourseViewController::chooseIfGoToNextCourse() {
    // Only the confirming button acts: the result view is what goes on to the next lesson, and
    // without one the student stays on the last page.
    std::weak_ptr<CourseViewController> weak = sharedAs<CourseViewController>();
    UIAlertView_Blocks::
        showAlertViewWithTitle_message_cancelButtonTitle_otherButtonTitles_onDismiss_onCancel(
            "", kNextLessonMessage, std::string("取消"), {"确定"},
            [weak](long) {
                if (auto self = weak.lock()) self->goToNextCourse();
            },
            {});
}

// Runs after the student has confirmed in chooseIfGoToNextCourse(). The controller may have been
// cleared while the question was up, hence the test for an engine.
void CourseViewController::goToNextCourse() {
    auto engine = pageManager();
    if (!engine) return;
    // The result view is made (it also counts the lesson as done) but not slid in: it takes the
    // step on from the last page.
    auto result =
        std::dynamic_pointer_cast<TestStatisticView>(engine->takeStatisticViewForNextCourse());
    // Pages can hide the bar through kMsgHideCourseVCNavigationBar, so it is brought back before
    // the result view moves on. This happens even if no result view was made.
    setNavigationBarHidden(false, false);
    setNavigationBarOpaque();
    if (result) result->gotoNextTestWithContainerView(engine->parentView());
}

// ---- Back -------------------------------------------------------------------------------------

void CourseViewController::goBackAcitonsForRecommedCourses() {
    // Back has three outcomes, tried in this order. It leaves the screen when no content has been
    // shown, when the engine reports canBackToCoverView(), or in a notebook run. From the result
    // view it goes to the cover without asking. On other pages it asks first, because the module
    // would be broken off there.
    auto engine = pageManager();
    const bool shown = testController_ && testController_->hasShownContent();
    if (!shown || (engine && engine->canBackToCoverView()) || isNotebookRun()) {
        exitCourseStudy();
        dismissSelf();
        return;
    }
    if (engine && engine->currentViewIsTestStatisticView()) {
        gotoCover();
        return;
    }
    std::weak_ptr<CourseViewController> weak = sharedAs<CourseViewController>();
    UIAlertView_Blocks::
        showAlertViewWithTitle_message_cancelButtonTitle_otherButtonTitles_onDismiss_onCancel(
            kBackTitle, kBackMessage, std::string("取消"), {"确定"},
            [weak](long) {
                auto self = weak.lock();
                if (!self) return;
                // Recorded before gotoCover(), which starts the lesson over.
                self->recordAbortModule();
                self->gotoCover();
            },
            {});
}

// Reaches the cover by selecting the lesson again: it finds the lesson's record and posts
// kCategoryIsSelected, which handleCategoryIsSelected() answers once addObserver() has run. For
// study type 0 outside the favourites the record comes from the book's cached list, otherwise from
// the last recommended lesson in storage. If neither that nor lastCategory_ has an "id", nothing
// is posted and the page stays, though both collector flags are set by then.
void CourseViewController::gotoCover() {
    auto& collectorState = PLEDataCollectorGlobal::sharedInstance();
    collectorState.setIsAbandonTemplateDataCollection(true);
    collectorState.setIsExitFromTestToCourseCover(true);
    TestInfoManager& app = runState();
    auto& common = CommonGlobal::sharedInstance();
    Value lesson;
    if (StudentGlobal::sharedInstance().studyType() == 0 && !common.isForFavoriteShowCategory()) {
        const Value info =
            StudentCourseInfoCacheManager::sharedInstance()->getCachedBookCategoryInfoByBookId(
                app.currentBookId().value_or(""));
        const Value list = info.get("list");
        const std::string id = app.currentCategoryId().value_or("");
        for (std::size_t i = 0; i < list.count(); ++i) {
            if (list.at(i).get("id").stringValue() != id) continue;
            // A copy, because fields are added to it below and the cached list must stay as it is.
            // The loop runs on after a match, so of two entries with the same id the later one
            // counts.
            lesson = list.at(i).copy();
        }
        if (lesson.isDictionary()) {
            // Details of the open course are put in only where they are set; a missing one leaves
            // what the list entry already has.
            if (app.currentCourseCoverUrl())
                lesson.set("coverUrl", Value(*app.currentCourseCoverUrl()));
            if (!app.currentCourseDifficulty().isNilOrNull())
                lesson.set("difficulty", app.currentCourseDifficulty());
            if (app.currentCourseType()) lesson.set("courseType", Value(*app.currentCourseType()));
        }
    } else {
        lesson = UserCommonStorageManager::sharedInstance()
                     .getStudentLastStudyRecommendCategory()
                     .copy();
    }
    // A lesson missing from the list would leave Back doing nothing: the run's own lesson, as the
    // course opening recorded it, starts the cover instead.
    const auto names = [](const Value& v) { return v.isDictionary() && v.has("id"); };
    if (!names(lesson) && names(lastCategory_)) lesson = lastCategory_.copy();
    if (!names(lesson)) return;
    // The lesson travels as userInfo, which is what observe() passes on to the handler.
    base::NotificationCenter::defaultCenter().post(notify::kCategoryIsSelected, {}, lesson);
}

// Does everything about leaving except taking the screen down; its callers do that right
// afterwards with dismissSelf(). Study and course records are closed first, then the controller is
// dropped. Only study type 2, outside a notebook run, goes on to return the home screen to its
// root and perhaps move the study line.
void CourseViewController::exitCourseStudy() {
    TestInfoManager& app = runState();
    app.checkIfEndStudyEventRecord();
    if (auto collector = PLEDataCollector::sharedInstance()) {
        collector->recordLeaveCourseDate();
        collector->startAbortCourseCollection();
    }
    auto& collectorState = PLEDataCollectorGlobal::sharedInstance();
    collectorState.setIsJustBought(false);
    collectorState.setIsJustDownloaded(false);
    const bool notebook = isNotebookRun();
    clearTestController();
    if (notebook || StudentGlobal::sharedInstance().studyType() != 2) return;
    if (auto home = StudentGlobal::sharedInstance().homeNavigationController()) {
        home->popToRootViewControllerAnimated(false);
    }
    // A lesson of the study line that is now finished: the line moves on past it.
    const auto lesson = app.currentCategoryId();
    const auto store = StudentStorageWrapper::sharedInstance();
    if (!lesson || !store || !store->isCourseFinished(*lesson)) return;
    // An unset view controller needs no test of its own: dynamic_cast gives null for a null
    // pointer as well as for a screen of another kind, and the line is then left alone.
    if (auto* line = dynamic_cast<StudyLineScreen*>(
            StudentGlobal::sharedInstance().studyLineViewController().get()))
        line->askForNextCourseSkip_finished(false, true);
}

// The presenter is asked when there is one; a screen without a presenter has to dismiss itself.
// Both go without animation.
void CourseViewController::dismissSelf() {
    auto presenter = presentingViewController();
    if (presenter) {
        presenter->dismissViewControllerAnimated(false);
    } else {
        dismissViewControllerAnimated(false);
    }
}

// The smaller counterpart of the course abort in exitCourseStudy(): the student gives up the
// module but stays in the course. Without a collector nothing is recorded.
void CourseViewController::recordAbortModule() {
    if (auto collector = PLEDataCollector::sharedInstance())
        collector->startAbortModuleCollection();
}

// Leaves directly, like showBookShelf(), without the question that Back may ask.
void CourseViewController::handleGoalFinished() {
    exitCourseStudy();
    dismissSelf();
}

void CourseViewController::showBookShelf() {
    exitCourseStudy();
    dismissSelf();
}

// This button goes to the cover at once. Unlike Back on an ordinary page, it neither asks first
// nor records an aborted module.
std::shared_ptr<ui::BarButtonItem> CourseViewController::createGotoCoverButton() {
    auto button = ui::Button::create({0, 0, 40, 30});
    button->setTitle_forState(std::string("首页"), ui::ControlState::Normal);
    button->setTitleColor_forState(gfx::Color::fromRGB255(204, 115, 225), ui::ControlState::Normal);
    button->titleLabel()->setFont(gfx::Font::systemFont(18));
    std::weak_ptr<CourseViewController> weak = sharedAs<CourseViewController>();
    button->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->gotoCover();
        },
        ui::ControlEvent::TouchUpInside);
    return ui::BarButtonItem::createWithCustomView(button);
}

void CourseViewController::handleDoubleTap() {
    if (auto engine = pageManager()) engine->handleDoubleTap();
}

// Touches on controls and labels are refused, so two quick presses on a button do not count as a
// double tap on the page. Just the touched view itself is looked at, not its parents. A touch
// without a view is accepted, since both casts then give null.
bool CourseViewController::gestureRecognizer_shouldReceiveTouch(ui::GestureRecognizer&,
                                                                ui::Touch& touch) {
    const auto view = touch.view();
    return !(std::dynamic_pointer_cast<ui::Control>(view) ||
             std::dynamic_pointer_cast<ui::Label>(view));
}

// Afterwards pageManager() is null and selections start nothing more on this screen. The run
// itself stays, so courseRun() and isNotebookRun() still answer.
void CourseViewController::clearTestController() {
    testController_.reset();
}
