#pragma once
// ScreenNavigator: the screens the course library opens but does not own, because they live above
// it (the teacher course screen and the exam-making screen of the page engine and exam folders,
// the settings' preference wizard and teaching guide). The shell installs its one navigator at
// launch; until then there is none and nothing opens. Main thread.

#include <functional>
#include <memory>
#include <string>

namespace ui {
class ViewController;
}
class CourseScreen;

class ScreenNavigator {
  public:
    virtual ~ScreenNavigator() = default;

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

    // The installed navigator (null before launch installs one); install(nullptr) removes it.
    static ScreenNavigator* current();
    static void install(std::shared_ptr<ScreenNavigator> navigator);
};
