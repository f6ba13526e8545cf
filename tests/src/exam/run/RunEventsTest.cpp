// The run's study periods, listening figures, exam statistics and the level-up check.
#include <gtest/gtest.h>

#include "RunStateTestSupport.h"
#include "base/NotificationCenter.h"
#include "src/Common/tools/Notifications.h"
#include "src/rewards/UserLevelUpManager.h"
#include "src/tracking/UseEvent.h"
#include "ui/View.h"

using base::Value;

namespace {

// These tests drive the shared run singleton, for which the fixture sets up book b1, course c1 and
// an open student store before each test. They act on it by calling the run directly or by posting
// notifications, then read the state back from the run. A course part event is recorded under the
// current study event, and ending the study event ends both.
class RunEventsTest : public RunStateFixture {};

TEST_F(RunEventsTest, ThePartOfACourseKeepsItsChapterUntilItEnds) {
    run().startRecordStudyEvent(std::string("c1"));
    const auto study = run().studyEvent();
    // Starting with the id already being recorded keeps the same event object; a different id, as
    // c2 below, replaces it.
    run().startRecordStudyEvent(std::string("c1"));
    EXPECT_EQ(run().studyEvent(), study);
    run().startRecordCoursePartEvent(std::string("Module a"));
    run().startRecordCoursePartEvent(std::string("听力测验"));
    // The second start has another name but changes nothing while a part is being recorded.
    EXPECT_EQ(run().coursePartEvent()->chapterId(), "Module a");
    EXPECT_EQ(run().coursePartEvent()->parentEventId(), study->eventId());
    run().startRecordStudyEvent(std::string("c2"));
    EXPECT_NE(run().studyEvent(), study);
    run().checkIfEndStudyEventRecord();
    EXPECT_FALSE(run().isRecordingStudyEvent());
    EXPECT_FALSE(run().isRecordingCoursePartEvent());
}

TEST_F(RunEventsTest, CourseStatusRestartsTheListeningFiguresAndOutsideNotebooksTheExamFigures) {
    auto& center = base::NotificationCenter::defaultCenter();
    run().initCourseStatus();
    run().addExamStatisticInfo(Value::dictionary({{"q", 1}}));
    center.post(notify::kDidListenedDialogueAudio, {},
                Value::dictionary({{"kDialogueAudioDuration", 2.5}}));
    center.post(notify::kDidListenedDialogueAudio);  // no user info: nothing
    EXPECT_DOUBLE_EQ(run().phraseListeningDuration(), 2.5);

    // In the notebook a restart clears the 2.5 seconds listened but keeps the one recorded
    // question. With a course as source the same call also empties the questions and sets the
    // lesson id.
    run().setContentSource(TestInfoManager::WrongNote);
    run().initCourseStatus();
    EXPECT_DOUBLE_EQ(run().phraseListeningDuration(), 0);
    EXPECT_EQ(run().examStatisticInfo().get("questions").count(), 1u);

    run().setContentSource(TestInfoManager::Course);
    run().initCourseStatus();
    EXPECT_EQ(run().examStatisticInfo().get("lessonId").stringValue(), "c1");
    EXPECT_EQ(run().examStatisticInfo().get("questions").count(), 0u);
}

TEST_F(RunEventsTest, OnlyAReplyWithALevelUpShowsItOthersAnnounceTheCheck) {
    int checked = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        notify::kMsgHasCheckedLevelUp, [&](const base::Notification&) { ++checked; });
    // A zero and a missing levelUp both announce the check, which gives the 2 expected below; the
    // third reply shows the view and announces nothing.
    run().checkLevelUp_container(Value::dictionary({{"levelUp", 0}}), nullptr);
    run().checkLevelUp_container(Value::dictionary(), nullptr);
    EXPECT_EQ(UserLevelUpManager::current(), nullptr);
    auto container = ui::View::create({0, 0, 320, 480});
    run().checkLevelUp_container(Value::dictionary({{"levelUp", 1}, {"levelName", "达人"}}),
                                 container.get());
    EXPECT_EQ(checked, 2);
    ASSERT_NE(UserLevelUpManager::current(), nullptr);
    EXPECT_EQ(UserLevelUpManager::current()->levelName(), "达人");
    EXPECT_EQ(UserLevelUpManager::current()->backView()->superview(), container);
}

}  // namespace
