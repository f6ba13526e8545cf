#pragma once
// TestInfoManager: the state of the student's current course run. So far it holds the book and
// the course of the run, which name the student's per-book files, and the course list of a
// level. One instance for the process; main thread.

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/TestReset.h"
#include "base/Value.h"
#include "src/Common/CommonEnvironment.h"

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
};
