#pragma once
// StudentHomeViewController: the student edition's home screen in its least form. Without a saved
// login it puts up the entry screen (QQ, WeChat, password login, registration); once someone is
// logged in it asks the study line for the lesson to learn next and offers it: "开始学习" presents
// the course screen on that lesson, "换一课" skips to the one after, and a tap on its name opens
// its cover (whose "跳过" comes back here to the one after). When the study line cannot be
// asked (no network, the service away), the lesson it offered last, kept on the device, is
// offered again, or the screen says the lessons cannot be fetched now; as soon as the service
// answers again (its reachability comes back, or the app returns to the foreground) the screen
// asks the study line anew. "我的书架" opens the course
// catalog and its bookshelves, "找老师" the find-a-teacher screen, and the "我" button at the top
// right the student's Me tab. "Unauthorized" (the account page's log-out, an expired login) ends
// the session: chat is logged off and stops logging in by itself, the saved login and the
// student's record, store, history and lesson on offer are let go, every screen over the home
// goes, and the entry screen comes up, as it does at the next start. Main thread.

#include <memory>
#include <optional>
#include <string>

#include "base/NotificationCenter.h"
#include "src/account/AccountInfoGetterDelegate.h"
#include "src/account/LoginDelegate.h"
#include "src/account/UserEntryViewController.h"
#include "src/library/RecommendCourseManager.h"
#include "src/shell/HomeViewController.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui
class StudentServerCommunicator;
class StudentAccountInfoGetter;
class SendGoldenCoinsManager;
class CoinView;

class StudentHomeViewController : public HomeViewController,
                                  public LoginDelegate,
                                  public EntryBackgroundFollower,
                                  public AccountInfoGetterDelegate,
                                  public StudyLineScreen {
  public:
    static constexpr const char* kTitle = "今日课程";
    static constexpr const char* kStartTitle = "开始学习";
    static constexpr const char* kSkipTitle = "换一课";
    static constexpr const char* kLoading = "正在获取课程...";
    static constexpr const char* kNoLesson = "暂时没有可学的课程";
    static constexpr const char* kUnreachable = "暂时无法获取课程，请检查网络";
    static constexpr const char* kMineTitle = "我";
    static constexpr const char* kShelfTitle = "我的书架";
    static constexpr const char* kFindTeacherTitle = "找老师";

    ~StudentHomeViewController() override;
    std::string className() const override { return "StudentHomeViewController"; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;

    // LoginDelegate
    void didLoginSucceed() override;
    // AccountInfoGetterDelegate: a first login is celebrated with the gift of coins (the gift
    // scene with the coin rain over it) before the account sequence goes on.
    void didFirstLoginWithCallBack(std::function<void()> continuation) override;
    // The account information is in: the student logs in to chat with the account it names, so
    // questions to a teacher go out and answers come in.
    void didAllAccountInfoRequestFinished() override;
    // Fetches the student's account information (after a login, and once at a start with a saved
    // login).
    void getAccountInfo();
    // Opens the student's store for the user now logged in (once per user on this screen; the
    // files another user left open are let go first).
    void openStudentStore();
    // EntryBackgroundFollower
    std::shared_ptr<ui::ImageView> maskImageView() const override { return mask_; }

    // Asks the study line for the next lesson (after the one on offer when skipping or when it
    // was finished).
    void askForNextLesson(bool skip, bool finished = false);
    // StudyLineScreen: the home screen is the study line's screen. Moving on from the lesson on
    // offer, skipped or finished, offers the one after it.
    void askForNextCourseSkip(bool skip) override;
    void askForNextCourseSkip_finished(bool skip, bool finished) override;
    // Presents the course screen on the lesson on offer.
    void startLesson();
    // Pushes the cover of the lesson on offer (its name, difficulty and type, start and skip).
    void showLessonCover();
    // Ends the session of the logged-in student and puts the entry screen up (see above).
    void logOut();
    const std::shared_ptr<UserEntryViewController>& entry() const { return entry_; }

    // Pushes the student's Me tab onto the home navigation controller.
    void showMine();
    // Push the catalog (and its bookshelves) / the find-a-teacher screen on the home stack.
    void showBookShelf();
    void showFindTeacher();

    const std::optional<std::string>& lessonId() const { return lessonId_; }
    const std::shared_ptr<ui::Button>& startButton() const { return startButton_; }
    const std::shared_ptr<ui::Label>& lessonLabel() const { return lessonLabel_; }
    // Whether the last question to the study line went unanswered (so the screen asks again
    // once the service is back).
    bool lessonRequestFailed() const { return requestFailed_; }

  private:
    class LessonRequest;
    void showEntry();
    void showLesson(const std::optional<std::string>& lessonId, const std::string& message);
    // The study line did not answer: offers the lesson kept from its last answer, if any.
    void showKeptLesson();
    // The service answers again: asks the study line anew when its last question failed.
    void refreshAfterFailure();
    bool isLoggedIn() const;

    base::ObserverToken unauthorized_;
    base::ObserverToken reachability_;
    base::ObserverToken foreground_;
    bool requestFailed_ = false;
    bool requestRunning_ = false;
    std::shared_ptr<ui::ImageView> mask_;
    std::string storeUser_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> lessonLabel_;
    std::shared_ptr<ui::Button> startButton_;
    std::shared_ptr<ui::Button> skipButton_;
    std::shared_ptr<ui::Button> mineButton_;
    std::shared_ptr<StudentAccountInfoGetter> accountInfoGetter_;
    std::shared_ptr<SendGoldenCoinsManager> goldenCoinsManager_;
    std::shared_ptr<CoinView> coinRain_;
    std::shared_ptr<UserEntryViewController> entry_;
    std::shared_ptr<LessonRequest> request_;
    std::optional<std::string> lessonId_;
};
