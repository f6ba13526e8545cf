#pragma once
// ScreenNavigator: the screens a folder opens but does not own, because they live above it:
// - the teacher's course library: the teacher course screen, the exam-making screen, the
//   preference wizard and the teaching guide;
// - the student's course lists: the student's course screen;
// - the class screens: the statistics screens and the message centre;
// - the student's course screen and its pages: the settings screen, the share sheet, the friends
//   list and the question screen;
// - the student's result page: the share sheet.
// The shell installs its one navigator at launch (AppNavigator); until then there is none and
// nothing opens. A navigator that makes no such screen returns none (the default), and the
// caller opens nothing. Main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/Installed.h"
#include "base/Value.h"

namespace gfx {
class Image;
}
namespace ui {
class ViewController;
}
class CourseScreen;
class Student;

class ScreenNavigator : public base::Installed<ScreenNavigator> {
  public:
    // A friend the student may ask: chat account name, user id and display name.
    struct ChatFriend {
        std::string chatName;
        std::int64_t userId = 0;
        std::string name;
    };
    // The statistics of a class (type 0, with its id as text) or of a student (type 1, with the
    // student's class id as decimal text).
    struct StatisticsRequest {
        int type = 0;
        std::string classId;
        std::shared_ptr<Student> student;
        bool fromManageClass = true;
    };
    // A student's conversation in the message centre: the student's user id as decimal text, and
    // where the student card was opened from.
    struct ChatRequest {
        std::string chatterId;
        bool fromCover = false;
        bool fromList = false;
    };

    // What the result page asks the share sheet to share, by the tab shown, from its screen.
    struct ResultShare {
        enum Kind { Achievements, DailyAchievements, Rank } kind = Achievements;
        std::string step;  // daily achievements
        std::string days;
        bool isDaily = false;  // rank
        base::Value rankingInfo;
        std::weak_ptr<ui::ViewController> viewController;
    };

    virtual ~ScreenNavigator() = default;

    // --- The teacher's course library
    // A new teacher course screen, not yet given its course.
    virtual std::shared_ptr<CourseScreen> makeCourseScreen() = 0;
    // The exam-making screen of a lesson, which runs didDismiss once it has closed.
    virtual std::shared_ptr<ui::ViewController> makeExamScreen(
        const std::string& categoryId, std::function<void()> didDismiss) = 0;
    // The teacher's first-time preference wizard, full screen, in its first-set-up mode; it posts
    // "MsgPrefereceSetComplete" once the preference is saved. None: the catalog loads without a
    // preference.
    virtual std::shared_ptr<ui::ViewController> makePreferenceWizard() = 0;
    // The teaching-guide screen.
    virtual std::shared_ptr<ui::ViewController> makeTeachGuide() = 0;

    // --- The student's course lists
    // Presents the student's course screen for `course`, chosen on the screen `from`.
    virtual void openStudentCourse(const base::Value& course,
                                   const std::shared_ptr<ui::ViewController>& from) {
        (void)course;
        (void)from;
    }

    // --- The class screens
    virtual void openStatistics(const StatisticsRequest& request) { (void)request; }
    virtual void openStudentChat(const ChatRequest& request) { (void)request; }
    // The teacher's message centre, pushed from the class screen; `hasStudent` tells whether any
    // class has members.
    virtual std::shared_ptr<ui::ViewController> makeMessageCentre(bool hasStudent) {
        (void)hasStudent;
        return nullptr;
    }

    // --- The student's course screen and its pages
    // The settings screen, presented from the course screen.
    virtual std::shared_ptr<ui::ViewController> makeSettingsScreen() { return nullptr; }
    // Shares the video of the page on show from the screen `from`.
    virtual void shareCourseResource(const std::shared_ptr<ui::ViewController>& from) {
        (void)from;
    }
    // The friends list titled `title` on the cached friends, calling `chosen` with the choice;
    // `forGuidance` marks it as opened to ask for an evaluation.
    virtual std::shared_ptr<ui::ViewController> makeFriendsList(
        const std::string& title, bool forGuidance, std::function<void(const ChatFriend&)> chosen) {
        (void)title;
        (void)forGuidance;
        (void)chosen;
        return nullptr;
    }
    // The question screen on a screenshot; `sent` hears whether a question's message failed.
    virtual std::shared_ptr<ui::ViewController> makeQuestionScreen(
        std::shared_ptr<const gfx::Image> screenshot, std::function<void(bool failed)> sent) {
        (void)screenshot;
        (void)sent;
        return nullptr;
    }
    // A new question on the screen makeQuestionScreen made: the page's screenshot and the friend.
    virtual void startQuestion(ui::ViewController& questionScreen,
                               std::shared_ptr<const gfx::Image> screenshot,
                               const ChatFriend& friendUser) {
        (void)questionScreen;
        (void)screenshot;
        (void)friendUser;
    }

    // --- The student's result page
    virtual void shareResult(const ResultShare& share) { (void)share; }

    // The installed navigator (null before launch installs one): base::Installed's current().
};
