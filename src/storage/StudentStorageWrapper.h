#pragma once
// StudentStorageWrapper: the student side's per-user store, one object for the process reached
// through sharedInstance(). Student screens and shared managers use it in both editions; in the
// teacher edition nothing opens it, so every operation gives its starting answer and stores
// nothing.
//
// So far it is the shared store base on "courseInfo.db" in the user's folder (layout version 0,
// from which the student tables' upgrades start) with its single instance, the student's courses
// ("MyCourse": owned courses with their finished marks) and the list versions the server announced
// ("RequestVersion"), and the two learned totals the achievement record shows; the student's other
// tables and the word-statistics file join it with the rest of the student store. Until then the
// totals are 0.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/Value.h"

#include "src/storage/StorageWrapperBase.h"

class StudentStorageWrapper : public StorageWrapperBase {
  public:
    static std::shared_ptr<StudentStorageWrapper> sharedInstance();
    static void resetForTesting();

    // Distinct words shown at least once; distinct phrases shown at least once.
    std::int64_t getTotalLearnedWordCount();
    std::int64_t getTotalLearnedPhraseCount();

    // Wrong answers of the learner's notes to show as slides while a course downloads: up to 200
    // in random order, each a dictionary {"imageId", "explain", "voiceId"} whose picture and
    // voice are in the resource cache. The notes join the student store with its own tables;
    // until then there are none, and the list is empty.
    base::Value getTestWrongedItemsInfoForSlide();

    // --- My courses ------------------------------------------------------------------------------
    // Adds an unfinished course; true when a row was added (an owned course is left as it is).
    bool saveMyCourseRecord(const std::string& categoryId);
    // Sets the finished mark, adding the course (as learned) when it has no row yet.
    bool saveMyCourseRecord_isFinished(const std::string& categoryId, std::int64_t finished);
    bool isCourseBought(const std::string& categoryId);
    bool isCourseFinished(const std::string& categoryId);

    // --- Versions of the server's lists ("MyBoughtCourse", "MyFinishedCourse") -------------------
    std::optional<std::string> getRequestVersionByType(const std::string& requestType);
    // Replaces the type's version.
    bool saveRequest_version(const std::string& requestType, const std::string& version);
    bool removeRequestVersion(const std::string& requestType);

    static constexpr const char* kMyCourse = "MyCourse";
    static constexpr const char* kRequestVersion = "RequestVersion";

  protected:
    std::string getUserDbpath() override;
    void createTables() override;
};
