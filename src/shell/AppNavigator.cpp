/*
 * Builds and opens screens on behalf of code that knows only the ScreenNavigator interface. The
 * make methods return a configured controller and leave showing it to the caller, while the open
 * and share methods carry out the whole action themselves. No state is kept here: the student
 * state, the contacts and the sharing service are shared objects looked up on each call. A
 * question passes through two of the methods, makeFriendsList to choose the friend and
 * startQuestion to address the question screen.
 */
#include "src/shell/AppNavigator.h"

#include "base/NotificationCenter.h"
#include "base/Value.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/chat/PLEContactUser.h"
#include "src/chat/PLETeacherContactListViewController.h"
#include "src/chat/SendQuestionViewController.h"
#include "src/chat/TeacherConversationViewController.h"
#include "src/chat/UserChatManager.h"
#include "src/exam/CourseViewController.h"
#include "src/exam/MakeExamViewController.h"
#include "src/pages/TeacherPageContainerViewController.h"
#include "src/rewards/ClassRanking.h"
#include "src/settings/MySettingViewController.h"
#include "src/settings/ShareManager.h"
#include "src/settings/TeacherPreferenceSettingController.h"
#include "src/settings/TeacherTeachGuideViewController.h"
#include "src/shell/TeacherHomeViewController.h"
#include "src/stats/StudyStatisticsViewController.h"
#include "ui/NavigationController.h"

void AppNavigator::install() {
    // The interface holds the instance from here on; before this call it has no implementation
    // from this class to hand out.
    ScreenNavigator::install(std::make_shared<AppNavigator>());
}

std::shared_ptr<CourseScreen> AppNavigator::makeCourseScreen() {
    return TeacherPageContainerViewController::create();
}

std::shared_ptr<ui::ViewController> AppNavigator::makeExamScreen(const std::string& categoryId,
                                                                 std::function<void()> didDismiss) {
    auto screen = MakeExamViewController::create();
    screen->setCategoryId(categoryId);
    screen->setDidDismiss(std::move(didDismiss));
    return screen;
}

std::shared_ptr<ui::ViewController> AppNavigator::makePreferenceWizard() {
    auto wizard = TeacherPreferenceSettingController::create();
    wizard->setFullScreenFlag(true);
    wizard->setIsFirstSetPreference(true);
    return wizard;
}

std::shared_ptr<ui::ViewController> AppNavigator::makeTeachGuide() {
    return TeacherTeachGuideViewController::create();
}

void AppNavigator::openStudentCourse(const base::Value& course,
                                     const std::shared_ptr<ui::ViewController>& from) {
    auto& student = StudentGlobal::sharedInstance();
    std::shared_ptr<ui::ViewController> presenter = from;
    // The calling screen presents the course only if it exists, the course has no "isFavorite"
    // entry, the device is not a pad and studyType is 0. Otherwise the home screen does. The
    // entry's presence counts, not its value: a course with isFavorite set to false still goes
    // through the home screen.
    if (!presenter || !course.get("isFavorite").isNil() || DeviceTools::isPad() ||
        student.studyType() != 0)
        presenter = student.homeViewController();
    // With no home screen the caller is used after all; with neither, nothing opens.
    if (!presenter) presenter = from;
    if (!presenter) return;
    auto screen = CourseViewController::createForDevice();
    screen->setIsRecommend(student.studyType() != 0);
    // The course fades in over the list it was chosen from; it is told its course once it is up.
    auto navigation = CourseViewController::wrap(screen);
    navigation->setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
    // The course is captured by value because this runs after the transition, when the caller's
    // reference may no longer be valid. Posting earlier could miss a screen that is not listening
    // yet.
    presenter->presentViewController(navigation, true, [course] {
        base::NotificationCenter::defaultCenter().post(notify::kCategoryIsSelected, {}, course);
    });
}

void AppNavigator::openStatistics(const StatisticsRequest& request) {
    StudyStatisticsViewController::open(request.type, request.classId, request.student,
                                        request.fromManageClass);
}

void AppNavigator::openStudentChat(const ChatRequest& request) {
    // The navigation controller is looked up at the moment of the call, so the chat opens in
    // whichever one is current then.
    TeacherConversationViewController::openForStudent(
        request.chatterId, request.fromCover, request.fromList,
        TeacherHomeViewController::currentNavigation());
}

std::shared_ptr<ui::ViewController> AppNavigator::makeMessageCentre(bool hasStudent) {
    auto centre = TeacherConversationViewController::create();
    centre->setBackBarStyle(1);
    centre->setHasStudent(hasStudent);
    return centre;
}

std::shared_ptr<ui::ViewController> AppNavigator::makeSettingsScreen() {
    return MySettingViewController::create(ui::TableViewStyle::Grouped);
}

void AppNavigator::shareCourseResource(const std::shared_ptr<ui::ViewController>& from) {
    ShareManager::sharedInstance().shareCourseResourceFromController(from);
}

std::shared_ptr<ui::ViewController> AppNavigator::makeFriendsList(
    const std::string& title, bool forGuidance, std::function<void(const ChatFriend&)> chosen) {
    auto picker = FriendsListViewController::initWithArray(
        UserChatManager::sharedInstance().getFriendsListFromLocal());
    picker->setTitle(title);
    picker->setShowForGuidance(forGuidance);
    // Turns the picked contact into a ChatFriend, the plain type that startQuestion accepts, so
    // callers need not know the contact class. The callback is moved into the closure and may be
    // empty, in which case a pick does nothing.
    picker->setDidSelectedFriend([chosen = std::move(chosen)](const PLEContactUser& friendUser) {
        if (chosen)
            chosen({friendUser.easemobUsername, friendUser.userId,
                    PLEContactUser::getValidNameWithUser(friendUser)});
    });
    return picker;
}

std::shared_ptr<ui::ViewController> AppNavigator::makeQuestionScreen(
    std::shared_ptr<const gfx::Image> screenshot, std::function<void(bool failed)> sent) {
    auto screen = SendQuestionViewController::initWithImage(std::move(screenshot));
    screen->setDidsendMessageWithError(std::move(sent));
    return screen;
}

void AppNavigator::startQuestion(ui::ViewController& questionScreen,
                                 std::shared_ptr<const gfx::Image> screenshot,
                                 const ChatFriend& friendUser) {
    // The screen arrives as a general controller, normally the one from makeQuestionScreen. Any
    // other kind is ignored without an error.
    auto* question = dynamic_cast<SendQuestionViewController*>(&questionScreen);
    if (!question) return;
    // The chat is addressed by chatName, while the collected data below uses userId; the two
    // identify the same friend in different places.
    question->createViewWithImage_chatter_isGroup(std::move(screenshot), friendUser.chatName,
                                                  false);
    question->setCollectionDataWithFriendId_friendName(friendUser.userId, friendUser.name);
}

void AppNavigator::shareResult(const ResultShare& request) {
    // The request holds its screen weakly, so if that has closed in the meantime there is nothing
    // to share from and the call ends.
    auto controller = request.viewController.lock();
    if (!controller) return;
    auto& share = ShareManager::sharedInstance();
    switch (request.kind) {
        case ResultShare::Achievements:
            share.shareAchievementsFromController(controller);
            break;
        case ResultShare::DailyAchievements:
            share.shareDailyAchievementsFromController_withStep_days(controller, request.step,
                                                                     request.days);
            break;
        case ResultShare::Rank: {
            ClassRanking row = ClassRanking::fromDictionary(request.rankingInfo);
            // Set separately from the same dictionary, replacing whatever value fromDictionary
            // left in this field.
            row.defeatedNumbers = request.rankingInfo.get("defeatedNumbers").integerValue();
            share.shareRankWithFriendsIsDaily_viewController_rankingInfo(request.isDaily,
                                                                         controller, row);
            break;
        }
    }
}
