#pragma once
// CommonEnvironment: what the app-wide state and tools at the bottom of src/ ask of the subsystems
// above them, as hooks. Each subsystem that answers sets its hooks at launch through its own
// registerCommonEnvironment() (AppDelegate calls them all; tests call the ones they need). Until a
// hook is set it gives the safe answer written beside it, so a missing registration shows up as
// "no server selected" or "no catalog" rather than a crash. Main thread; set before use.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/Value.h"

class CommonEnvironment {
  public:
    CommonEnvironment() = delete;

    // net (ServerManager): the saved server's host; unset: nullopt, so no per-host folder exists.
    static void setCurrentServerHost(std::function<std::optional<std::string>()> hook);
    static std::optional<std::string> currentServerHost();
    // net (ServerManager): the production server's host; unset: "".
    static void setProductionServerHost(std::function<std::string()> hook);
    static std::string productionServerHost();

    // storage (course-info caches): the edition's current catalog id; unset: 0 (no catalog).
    static void setCurrentCatalogId(std::function<std::int64_t(bool teacherEdition)> hook);
    static std::int64_t currentCatalogId(bool teacherEdition);

    // tracking (behaviour collector): records that the current user logged out; unset: nothing.
    static void setRecordLogout(std::function<void()> hook);
    static void recordLogout();

    // exam (TestInfoManager): the book and the course of the student's current run; unset: nullopt.
    static void setCurrentRun(std::function<std::optional<std::string>()> bookId,
                              std::function<std::optional<std::string>()> categoryId);
    static std::optional<std::string> currentRunBookId();
    static std::optional<std::string> currentRunCategoryId();
    // exam (TestInfoManager): the plain courses of a level tree; unset: an empty array.
    static void setCategoryListByInfo(std::function<base::Value(const base::Value&)> hook);
    static base::Value categoryListByInfo(const base::Value& level);

    // media (PLEAudioManager): plays a short bundle sound by file name, silenced by the device's
    // mute switch when `mutedBySystem`; unset: no sound.
    static void setPlayBundleSound(
        std::function<void(const std::string& name, bool mutedBySystem)> hook);
    static void playBundleSound(const std::string& name, bool mutedBySystem);

    // Forgets every hook (tests that check the unset answers).
    static void resetForTesting();
};
