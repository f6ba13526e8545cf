/*
 * Puts a test in charge of screen navigation: code under test calls the ScreenNavigator interface,
 * and each call goes on to a public std::function member the test may have set. The make functions
 * hand back the screen that member returns, or null without one; the functions that return nothing
 * just do nothing then. Members are looked up at the moment of the call, so a test can set or swap
 * them after install() as well as before. The same hooks let a test capture the arguments and
 * callbacks it is given.
 */
#pragma once
// A screen navigator for tests: each screen comes from the function the test sets (none: nothing
// opens). Installed while the handle install() returns lives.

#include <functional>
#include <memory>
#include <string>

#include "base/Value.h"
#include "src/Common/widgets/ScreenNavigator.h"
#include "src/library/CourseScreen.h"
#include "ui/ViewController.h"

class TestNavigator final : public ScreenNavigator {
  public:
    using Screen = std::shared_ptr<ui::ViewController>;
    std::function<std::shared_ptr<CourseScreen>()> courseScreen;
    // The second argument is the dismissal callback. Nothing here calls it, so a test that needs
    // the dismissal keeps it and calls it itself.
    std::function<Screen(const std::string&, std::function<void()>)> examScreen;
    std::function<Screen()> preferenceWizard;
    std::function<void(const base::Value& course, const Screen& from)> studentCourse;
    std::function<void(const StatisticsRequest&)> statistics;
    std::function<void(const ChatRequest&)> studentChat;
    std::function<Screen(bool hasStudent)> messageCentre;
    std::function<Screen()> settings;
    std::function<void(const Screen& from)> shareResource;
    // Calling `chosen` with a friend stands for the user's pick in the list.
    std::function<Screen(const std::string& title, bool forGuidance,
                         std::function<void(const ChatFriend&)> chosen)>
        friendsList;
    // The flag given to `sent` means failure, as makeQuestionScreen names it: report success with
    // false.
    std::function<Screen(std::shared_ptr<const gfx::Image>, std::function<void(bool)> sent)>
        questionScreen;
    std::function<void(ui::ViewController&, std::shared_ptr<const gfx::Image>, const ChatFriend&)>
        question;
    std::function<void(const ResultShare&)> resultShare;

    std::shared_ptr<CourseScreen> makeCourseScreen() override {
        // Calling an empty std::function throws std::bad_function_call, so the member is tested
        // before it is used, here and in the other forwarding overrides.
        return courseScreen ? courseScreen() : nullptr;
    }
    Screen makeExamScreen(const std::string& categoryId,
                          std::function<void()> didDismiss) override {
        return examScreen ? examScreen(categoryId, std::move(didDismiss)) : nullptr;
    }
    Screen makePreferenceWizard() override {
        return preferenceWizard ? preferenceWizard() : nullptr;
    }
    // Has no member to set, so this screen is null in every test.
    Screen makeTeachGuide() override { return nullptr; }
    void openStudentCourse(const base::Value& course, const Screen& from) override {
        if (studentCourse) studentCourse(course, from);
    }
    void openStatistics(const StatisticsRequest& request) override {
        if (statistics) statistics(request);
    }
    void openStudentChat(const ChatRequest& request) override {
        if (studentChat) studentChat(request);
    }
    Screen makeMessageCentre(bool hasStudent) override {
        return messageCentre ? messageCentre(hasStudent) : nullptr;
    }
    Screen makeSettingsScreen() override { return settings ? settings() : nullptr; }
    void shareCourseResource(const Screen& from) override {
        if (shareResource) shareResource(from);
    }
    Screen makeFriendsList(const std::string& title, bool forGuidance,
                           std::function<void(const ChatFriend&)> chosen) override {
        return friendsList ? friendsList(title, forGuidance, std::move(chosen)) : nullptr;
    }
    Screen makeQuestionScreen(std::shared_ptr<const gfx::Image> screenshot,
                              std::function<void(bool failed)> sent) override {
        return questionScreen ? questionScreen(std::move(screenshot), std::move(sent)) : nullptr;
    }
    void startQuestion(ui::ViewController& screen, std::shared_ptr<const gfx::Image> screenshot,
                       const ChatFriend& friendUser) override {
        if (question) question(screen, std::move(screenshot), friendUser);
    }

    void shareResult(const ResultShare& share) override {
        if (resultShare) resultShare(share);
    }

    // Installs a new navigator and removes it when the returned handle goes.
    static std::shared_ptr<TestNavigator> install() {
        auto navigator = std::make_shared<TestNavigator>();
        ScreenNavigator::install(navigator);
        // The handle has its own count and a deleter that deletes nothing: when its last copy
        // goes, it installs null. The captured pointer keeps the object alive until then. Hold one
        // handle at a time, as dropping an older one also uninstalls a newer navigator.
        return std::shared_ptr<TestNavigator>(
            navigator.get(), [navigator](TestNavigator*) { ScreenNavigator::install(nullptr); });
    }
};
