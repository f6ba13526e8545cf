#pragma once
// AppNavigator: the app's one ScreenNavigator, installed at launch
// (AppDelegate::registerSubsystems). It makes and opens the screens the lower folders open from
// the folders above them: the teacher course screen, the exam-making screen and the teacher's
// preference wizard for the course library; the student's course screen for the course lists; the
// statistics screens and the message centre for the class screens; the settings screen, the share
// sheet, the friends list and the question screen for the student's course screen and its pages;
// the share sheet for the result page.
// No teaching-guide screen is shipped, so the guide button opens nothing.

#include "src/Common/widgets/ScreenNavigator.h"

class AppNavigator final : public ScreenNavigator {
  public:
    // Installs a new AppNavigator as the current navigator.
    static void install();

    std::shared_ptr<CourseScreen> makeCourseScreen() override;
    std::shared_ptr<ui::ViewController> makeExamScreen(const std::string& categoryId,
                                                       std::function<void()> didDismiss) override;
    std::shared_ptr<ui::ViewController> makePreferenceWizard() override;
    std::shared_ptr<ui::ViewController> makeTeachGuide() override;

    // Over the list screen; over the home screen on tablets, for favourites and for courses not
    // chosen from a book. The screen selects the course once it is up.
    void openStudentCourse(const base::Value& course,
                           const std::shared_ptr<ui::ViewController>& from) override;

    void openStatistics(const StatisticsRequest& request) override;
    // The message centre with the student's conversation open, on the teacher home's navigation.
    void openStudentChat(const ChatRequest& request) override;
    std::shared_ptr<ui::ViewController> makeMessageCentre(bool hasStudent) override;

    std::shared_ptr<ui::ViewController> makeSettingsScreen() override;
    void shareCourseResource(const std::shared_ptr<ui::ViewController>& from) override;
    // The cached chat friends.
    std::shared_ptr<ui::ViewController> makeFriendsList(
        const std::string& title, bool forGuidance,
        std::function<void(const ChatFriend&)> chosen) override;
    std::shared_ptr<ui::ViewController> makeQuestionScreen(
        std::shared_ptr<const gfx::Image> screenshot,
        std::function<void(bool failed)> sent) override;
    void startQuestion(ui::ViewController& questionScreen,
                       std::shared_ptr<const gfx::Image> screenshot,
                       const ChatFriend& friendUser) override;

    void shareResult(const ResultShare& share) override;
};
