#pragma once
// A screen navigator for the library's own tests: each screen comes from the function the test
// sets (none: nothing opens). Installed while the object lives.

#include <functional>
#include <memory>
#include <string>

#include "src/library/CourseScreen.h"
#include "src/library/ScreenNavigator.h"
#include "ui/ViewController.h"

class TestNavigator final : public ScreenNavigator {
  public:
    std::function<std::shared_ptr<CourseScreen>()> courseScreen;
    std::function<std::shared_ptr<ui::ViewController>(const std::string&, std::function<void()>)>
        examScreen;
    std::function<std::shared_ptr<ui::ViewController>()> preferenceWizard;

    std::shared_ptr<CourseScreen> makeCourseScreen() override {
        return courseScreen ? courseScreen() : nullptr;
    }
    std::shared_ptr<ui::ViewController> makeExamScreen(const std::string& categoryId,
                                                       std::function<void()> didDismiss) override {
        return examScreen ? examScreen(categoryId, std::move(didDismiss)) : nullptr;
    }
    std::shared_ptr<ui::ViewController> makePreferenceWizard() override {
        return preferenceWizard ? preferenceWizard() : nullptr;
    }
    std::shared_ptr<ui::ViewController> makeTeachGuide() override { return nullptr; }

    // Installs a new navigator and removes it when the returned handle goes.
    static std::shared_ptr<TestNavigator> install() {
        auto navigator = std::make_shared<TestNavigator>();
        ScreenNavigator::install(navigator);
        return std::shared_ptr<TestNavigator>(
            navigator.get(), [navigator](TestNavigator*) { ScreenNavigator::install(nullptr); });
    }
};
