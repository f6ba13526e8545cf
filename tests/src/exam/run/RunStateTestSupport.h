#pragma once
// A student world for the run-state tests: the student store opened for "alice", a course run of
// book "b1" whose course data is kept in the student's per-book files (study type 3), and the
// wrong-answer notes written in place so that a test sees them at once.

#include <string>

#include "StudentStoreTestSupport.h"
#include "base/Value.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/storage/StudentCourseInfoPersistenceManager.h"
#include "ui/DeviceProfile.h"

class RunStateFixture : public StudentStoreFixture {
  protected:
    void SetUp() override {
        StudentStoreFixture::SetUp();
        ASSERT_TRUE(ui::DeviceProfile::select("tablet"));
        open();
        StudentGlobal::sharedInstance().setStudyType(3);
        run().setCurrentBookId(std::string("b1"));
        run().setCurrentCategoryId(std::string("c1"));
        run().setNoteWriter([](std::function<void()> work) { work(); });
    }

    static TestInfoManager& run() { return TestInfoManager::sharedInstance(); }

    // Stores the course data of the current course where the run reads it.
    static void storeCourse(const base::Value& data) {
        ASSERT_TRUE(StudentCourseInfoPersistenceManager::setTestInfo(data));
        run().setCurrentTestInfo(base::Value());
    }

    static base::Value page(std::int64_t type, const std::string& id,
                            const std::string& checksum = "") {
        base::Value item = base::Value::dictionary({{"type", type}, {"id", id}});
        if (!checksum.empty()) item.set("checksum", checksum);
        return item;
    }

    // The ids of a list of items, in order.
    static std::vector<std::string> idsOf(const base::Value& items) {
        std::vector<std::string> ids;
        for (std::size_t i = 0; i < items.count(); ++i) {
            ids.push_back(items.at(i).get("id").stringValue());
        }
        return ids;
    }
};
