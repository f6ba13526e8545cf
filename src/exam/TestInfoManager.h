#pragma once
// TestInfoManager: the state of the student's current course run. So far it holds the book and
// the course of the run (ids, names, type, difficulty and the part being studied), which name the
// student's per-book files and describe the run in behaviour events, the course list of a level,
// and the run's study periods: one for the course and one for the part of it being studied,
// reported as app events when they end. One instance for the process; main thread.

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/TestReset.h"
#include "base/Value.h"
#include "src/Common/tools/CommonEnvironment.h"

class EventReporter;
class StudyCoursePartEvent;
class StudyEvent;

class TestInfoManager {
  public:
    static TestInfoManager& sharedInstance() {
        std::lock_guard lock(instanceMutex());
        auto& slot = instanceSlot();
        static const base::TestResetRegistration registration(
            "TestInfoManager", base::ResetLayer::App, [] { resetForTesting(); });
        if (!slot) slot.reset(new TestInfoManager());
        return *slot;
    }
    static void resetForTesting() {
        std::lock_guard lock(instanceMutex());
        instanceSlot().reset();
    }

    const std::optional<std::string>& currentBookId() const { return currentBookId_; }
    void setCurrentBookId(std::optional<std::string> v) { currentBookId_ = std::move(v); }
    const std::optional<std::string>& currentCategoryId() const { return currentCategoryId_; }
    void setCurrentCategoryId(std::optional<std::string> v) { currentCategoryId_ = std::move(v); }
    const std::optional<std::string>& currentBookName() const { return currentBookName_; }
    void setCurrentBookName(std::optional<std::string> v) { currentBookName_ = std::move(v); }
    const std::optional<std::string>& currentCourseName() const { return currentCourseName_; }
    void setCurrentCourseName(std::optional<std::string> v) { currentCourseName_ = std::move(v); }
    const std::optional<std::string>& currentCourseType() const { return currentCourseType_; }
    void setCurrentCourseType(std::optional<std::string> v) { currentCourseType_ = std::move(v); }
    // A number, or a text read as a number (the course lists carry both).
    const base::Value& currentCourseDifficulty() const { return currentCourseDifficulty_; }
    void setCurrentCourseDifficulty(base::Value v) { currentCourseDifficulty_ = std::move(v); }
    // 0 learning, 1 practice, 2 listening test, 3 exam.
    std::int64_t courseSection() const { return courseSection_; }
    void setCourseSection(std::int64_t v) { courseSection_ = v; }

    // ---- Study periods (TestInfoManager.cpp) ----
    // Starting the course already being studied keeps its period; another course first ends the
    // running one. The period's parent is CommonGlobal's current app event.
    void startRecordStudyEvent(const std::optional<std::string>& courseId);
    void endRecordStudyEvent();
    // Only when no part is running: a part of the current course under the running study period.
    void startRecordCoursePartEvent(const std::optional<std::string>& chapterId);
    void endRecordCoursePartEvent();
    // Ends the study period, then the part.
    void checkIfEndStudyEventRecord();
    void checkIfEndCoursePartEventRecord();
    const std::shared_ptr<StudyEvent>& studyEvent() const { return studyEvent_; }
    const std::shared_ptr<StudyCoursePartEvent>& coursePartEvent() const {
        return coursePartEvent_;
    }
    // Hands the run to the behaviour collector (set at launch).
    static void registerCollectorSources();

    // Lets the stores and downloads below read the current run (set at launch).
    static void registerCommonEnvironment() {
        CommonEnvironment::setCurrentRun([] { return sharedInstance().currentBookId(); },
                                         [] { return sharedInstance().currentCategoryId(); });
        CommonEnvironment::setCategoryListByInfo(&TestInfoManager::getCategoryListByInfo);
    }

    // The plain courses of a level: its "list" in order, except that the first entry with a
    // "list" of its own replaces everything by that entry's course list (followed down).
    static base::Value getCategoryListByInfo(const base::Value& level) {
        base::Value courses = base::Value::array();
        const base::Value list = level.get("list");
        for (const base::Value& entry : list.items()) {
            if (entry.has("list")) return getCategoryListByInfo(entry);
            courses.append(entry);
        }
        return courses;
    }

  private:
    TestInfoManager() = default;
    // The run's own reporter, made with its first period.
    EventReporter& eventReporter();
    static std::mutex& instanceMutex() {
        static std::mutex m;
        return m;
    }
    static std::unique_ptr<TestInfoManager>& instanceSlot() {
        static std::unique_ptr<TestInfoManager> slot;
        return slot;
    }

    std::optional<std::string> currentBookId_;
    std::optional<std::string> currentCategoryId_;
    std::optional<std::string> currentBookName_;
    std::optional<std::string> currentCourseName_;
    std::optional<std::string> currentCourseType_;
    base::Value currentCourseDifficulty_;
    std::int64_t courseSection_ = 0;
    std::shared_ptr<EventReporter> eventReporter_;
    std::shared_ptr<StudyEvent> studyEvent_;
    std::shared_ptr<StudyCoursePartEvent> coursePartEvent_;
};
