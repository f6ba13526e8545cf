#pragma once
// CourseViewController: the student's course screen. A full-screen controller inside its own
// navigation controller, in whose view the page engine shows the cover, the pages and the result
// view of a course run. It makes the run it shows (a CourseRun, when its view loads) and hands it
// to its TestController, which hands it to the page engine, and the engine to the pages and the
// result page. It starts a course run when a lesson is selected ("CategoryIsSelected") and a
// wrong-answer notebook run when notebook items are ("TestWrongNoteIsSelected"), making
// TestInfoManager point at its run for the rest of the app, keeps the navigation-bar buttons in
// step with the page on show (submit pending results, ask a teacher, share), leads back to the
// cover or out of the course, and records the student's behaviour time.
//
// Two variants derive from it: iPadCourseViewController (bookshelf and lesson-list buttons on the
// left) and iPhoneCourseViewController (status bar hidden with the navigation bar, "black-back").
// createForDevice() makes the one that suits the device. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "base/Value.h"
#include "services/ChatTypes.h"
#include "src/Common/widgets/ScreenNavigator.h"
#include "src/exam/TestController.h"
#include "src/pages/StudentPageManager.h"
#include "ui/GestureRecognizer.h"
#include "ui/ViewController.h"

namespace gfx {
class Image;
}  // namespace gfx
namespace ui {
class BarButtonItem;
class ImageView;
class NavigationController;
class ProgressView;
}  // namespace ui

class CourseViewController : public ui::ViewController,
                             public services::ChatClientDelegate,
                             public TestControllerDelegate,
                             public StudentPageHost,
                             public ui::GestureRecognizerDelegate {
  public:
    // Behaviour records.
    enum BehaviorType : int { LearningBehavior = 1, NotebookBehavior = 2 };

    static constexpr const char* kSubmitTitleFormat = "提交成绩(待提交%i个)";
    static constexpr const char* kBackTitle = "提示";
    static constexpr const char* kBackMessage = "刚赚的积分和金币都会被清零噢>_<\n你确定返回吗？";
    static constexpr const char* kNextLessonMessage = "即将进入下一课";
    static constexpr const char* kSubmitStarted = "开始提交";
    static constexpr const char* kOffline = "网络未连接";
    static constexpr const char* kNotebookTitle = "错题本";
    static constexpr const char* kFriendsListTitle = "把疑问发送给";
    static constexpr const char* kRecitingMode = "背诵模式";
    // The last recording of the recording pages and its AMR copy, in the documents folder.
    static constexpr const char* kRecordingFile = "record_for_amr.wav";
    static constexpr const char* kRecordingAmrFile = "amr_record.amr";

    // A friend the student may ask: chat account name, user id and display name. The settings
    // screen, the share sheet, the friends list and the question screen stand above this folder
    // and come from the ScreenNavigator.
    using AskedFriend = ScreenNavigator::ChatFriend;

    // The course screen on show (the last one loaded), or none.
    static std::shared_ptr<CourseViewController> current();
    // Tests stand a screen of theirs in for the one on show, without loading it.
    static void setCurrentForTesting(const std::shared_ptr<CourseViewController>& screen);

    // The variant for the device on show, ready to be wrapped and presented.
    static std::shared_ptr<CourseViewController> createForDevice();
    // Wraps the screen in its own navigation controller, as it is presented.
    static std::shared_ptr<ui::NavigationController> wrap(
        const std::shared_ptr<CourseViewController>& screen);

    std::string className() const override { return "CourseViewController"; }
    ~CourseViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;

    // Observers the variants add for themselves.
    virtual void addObserver();
    virtual void handleCategoryIsSelected(const base::Value& category);
    virtual void handleNoteIsSelected(const base::Value& userInfo);
    void handleUpdateCategoryInfoDownloadProgress(const base::Value& userInfo);
    void didGetSingleCategoryInfo();

    // The right bar buttons: submit pending results, ask a teacher, share.
    virtual void setRightBarButtonItems();
    bool canShowQuestionButton() const;
    bool canShowShareButton() const;
    bool canShareWithFriends() const;
    void shareWithFriends();
    // Presents the settings screen in its own navigation controller ("ShowSetting").
    void showSetting();
    void submitTestResult();
    // Asking a teacher: a screenshot of the page, the friends list, then the question screen.
    virtual void sendQuestionToTeacher();
    std::shared_ptr<ui::ViewController> createFriendsListViewController();
    virtual void showEditQuestionViewWithUser(const AskedFriend& friendUser);
    virtual void presentEditQuestionView() {}
    // The send-result picture over the window, faded out a second later.
    void handleDidSendQuestionWithError(bool failed);
    void hideSendResultTipView();
    // Sends the last recording to a friend: a text by guidance kind, then the voice. A page's
    // "求点评" comes here.
    virtual void handleDidSelectSendFriend_guidanceType_targetString(const std::string& chatter,
                                                                     std::int64_t guidanceType,
                                                                     const std::string& target);
    // The text that goes before a recording.
    static std::string recordingMessageText(std::int64_t guidanceType,
                                            const std::optional<std::string>& studyMode,
                                            const std::string& courseName,
                                            const std::string& target);
    // Every chat message sent while the screen is up shows the send-result picture.
    void didSendMessage(const services::ChatMessage& message,
                        const std::optional<services::ChatError>& error) override;

    void startRecordBehaviorWithType(int type);
    void handleRecordBehavior();
    virtual void handleSubmitTestResultSuccessful();
    void handleGoalFinished();
    void handleShowNavigationBar();
    void handleHideNavigationBar();

    // Back: leaves the course from the cover, returns to the cover from the result view and asks
    // first on a course page.
    void goBackAcitonsForRecommedCourses();
    void gotoCover();
    void exitCourseStudy();
    void dismissSelf();
    void recordAbortModule();
    std::shared_ptr<ui::BarButtonItem> createGotoCoverButton();
    virtual void hideHelpView() {}
    void clearTestController();
    // A double tap on the page shows or hides the page-jump slider; taps on buttons and labels
    // stay theirs.
    void handleDoubleTap();
    bool gestureRecognizer_shouldReceiveTouch(ui::GestureRecognizer& recognizer,
                                              ui::Touch& touch) override;

    // TestControllerDelegate
    void didGetCategoryInfo() override;
    void showBookShelf() override;
    void setNavigationBarHidden(bool hidden, bool animated) override;
    void setNavigationBarOpaque() override;
    void setTitle(const std::string& title) override;
    // StudentPageHost
    void setPageTitle(const std::string& title) override;
    void setPageTitleStyle(const gfx::TextAttributes& style) override;
    void setPageTitleView(const std::shared_ptr<ui::View>& titleView) override;
    void createFuncButtons() override {}
    std::shared_ptr<ui::View> progressLineContainer() override;
    void chooseIfGoToNextCourse() override;
    // The next-lesson question's "确定": a result view (not shown) goes on to the next lesson.
    void goToNextCourse();
    // The result page at the end of a part, hosted by this screen.
    std::shared_ptr<ui::View> createStatisticView(const gfx::Rect& frame) override;

    const std::shared_ptr<TestController>& testController() const { return testController_; }
    // The run this screen shows; before its view has loaded, the app's current run.
    CourseRun& courseRun() const;
    std::shared_ptr<StudentPageManager> pageManager() const;
    const std::optional<std::string>& behaviorId() const { return behaviorId_; }
    bool isRecommend() const { return isRecommend_; }
    void setIsRecommend(bool v) { isRecommend_ = v; }
    const std::shared_ptr<ui::BarButtonItem>& questionItem() const { return questionItem_; }
    const std::shared_ptr<ui::ProgressView>& categoryInfoUpdateProgressView() const {
        return categoryInfoUpdateProgressView_;
    }
    bool isNotebookRun() const;

  protected:
    // Runs `handler` on this screen for `name`, for as long as the screen lives.
    void observe(const char* name, void (CourseViewController::*handler)(const base::Value&));
    void observe(const char* name, void (CourseViewController::*handler)());
    template <class T>
    void observeAs(const char* name, void (T::*handler)()) {
        std::weak_ptr<T> weak = sharedAs<T>();
        observers_.push_back(base::NotificationCenter::defaultCenter().addObserver(
            name, [weak, handler](const base::Notification&) {
                if (auto self = weak.lock()) ((*self).*handler)();
            }));
    }
    // A picture button as a bar item (device variant of the picture).
    std::shared_ptr<ui::BarButtonItem> pictureItem(const std::string& name,
                                                   void (CourseViewController::*action)(),
                                                   double height = 0);
    void removeObservers() { observers_.clear(); }

    std::shared_ptr<ui::BarButtonItem> questionItem_;
    std::shared_ptr<const gfx::Image> screenShot_;
    std::shared_ptr<ui::ViewController> sendQiestionVC_;
    std::shared_ptr<ui::ImageView> tipImageView_;

  private:
    // Makes the screen's run the app's current one and sets what it runs (a content source).
    void beginRun(std::int64_t contentSource);

    std::shared_ptr<CourseRun> run_;
    std::shared_ptr<TestController> testController_;
    bool isRecommend_ = false;
    std::optional<std::string> behaviorId_;
    // The lesson of the last selection, for going back to its cover.
    base::Value lastCategory_;
    std::shared_ptr<ui::ProgressView> categoryInfoUpdateProgressView_;
    std::vector<base::ObserverToken> observers_;
};
