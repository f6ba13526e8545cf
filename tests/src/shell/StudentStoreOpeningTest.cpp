// The student's store is opened by the student home screen for the logged-in student: a start
// with a saved login opens it, so course runs keep the pages the repeated-page filter counts (a
// closed store answers "not again" for every one of them and runs lost them all), and a later
// home screen for another student moves every file of the store to that student.

#include <gtest/gtest.h>

#include "../EditionTestSupport.h"
#include "LocalServiceLaunchTest.h"
#include "ShellTestWorld.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/account/CurrentStudent.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/shell/StudentHomeViewController.h"
#include "src/storage/StudentStorageWrapper.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace {

using base::Value;
using StudentStoreOpeningTest = shelltest::LocalServiceLaunchTest;

void saveTheStudentsLogin(devserver::Server& server, const std::string& name) {
    editiontest::useStudentEdition();
    CommonInfoPersistenceManager::setServerId(1);
    CommonInfoPersistenceManager::saveUsername(name);
    CommonGlobal::sharedInstance().setCurrentUsername(name);
    CommonInfoPersistenceManager::saveTokenId(server.issueToken("student"));
    CommonInfoPersistenceManager::saveUserId(Value(2001));
}

// A course of one word-picture page and one page the filter never counts.
Value courseWithARepeatablePage() {
    return Value::dictionary(
        {{"id", Value("c-store")},
         {"exercises",
          Value::array({Value::dictionary({{"type", Value(1)}, {"checksum", Value("p-1")}}),
                        Value::dictionary({{"type", Value(4)}, {"checksum", Value("p-4")}})})}});
}

std::size_t exercisesKept() {
    return TestInfoManager::sharedInstance()
        .countTopicId(courseWithARepeatablePage())
        .get("exercises")
        .count();
}

TEST_F(StudentStoreOpeningTest, ASavedLoginStartOpensTheStoreAndRunsKeepRepeatablePages) {
    auto store = StudentStorageWrapper::sharedInstance();
    ASSERT_FALSE(store->isOpen());
    // What the runs of a student edition that never opened its store were given.
    EXPECT_EQ(exercisesKept(), 1u);

    saveTheStudentsLogin(server_, "student");
    auto delegate = std::make_shared<AppDelegate>();
    auto& app = ui::Application::sharedApplication();
    app.setDelegate(delegate);
    app.simulateLaunch();
    ASSERT_TRUE(base::RunLoop::main().runUntil(
        [] { return CurrentStudent::currentUser() != nullptr; }, 10));
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(
        delegate->window()->rootViewController());
    ASSERT_TRUE(nav);
    ASSERT_TRUE(std::dynamic_pointer_cast<StudentHomeViewController>(nav->topViewController()));

    ASSERT_TRUE(store->isOpen());
    EXPECT_NE(store->getWordStatisticDbPath().find("student"), std::string::npos);
    // The page is offered three times per course, then filtered out.
    for (int opening = 1; opening <= TestInfoManager::kTopicShowings; ++opening) {
        EXPECT_EQ(exercisesKept(), 2u) << "opening " << opening;
    }
}

TEST_F(StudentStoreOpeningTest, ALaterHomeScreenMovesEveryFileToTheNextStudent) {
    auto store = StudentStorageWrapper::sharedInstance();
    saveTheStudentsLogin(server_, "student");
    auto first = ui::ViewController::make<StudentHomeViewController>();
    first->openStudentStore();
    ASSERT_TRUE(store->countWord_withTemplate("apple", 1));
    ASSERT_EQ(store->getTotalLearnedWordCount(), 1);

    // Another student on a home screen of its own (the first screen is gone with its edition).
    first.reset();
    saveTheStudentsLogin(server_, "classmate");
    auto second = ui::ViewController::make<StudentHomeViewController>();
    second->openStudentStore();
    EXPECT_NE(store->getWordStatisticDbPath().find("classmate"), std::string::npos);
    EXPECT_EQ(store->getTotalLearnedWordCount(), 0) << "the first student's words stay theirs";
    ASSERT_TRUE(store->countWord_withTemplate("bird", 1));

    saveTheStudentsLogin(server_, "student");
    second->openStudentStore();
    EXPECT_EQ(store->getTotalLearnedWordCount(), 1);
}

}  // namespace
