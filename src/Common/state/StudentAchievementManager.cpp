/*
 * Holds the counters of the current lesson in memory, in one info object owned by a process-wide
 * manager. Single counters are set through updateKey_value, and a lesson report is summed into the
 * listening and reading counters, which are stored through the same method. initialize starts
 * again with all counters absent and deletes the legacy file without reading it.
 */
#include "src/Common/state/StudentAchievementManager.h"

#include <cstdio>
#include <mutex>

#include "base/FileManager.h"
#include "base/TestReset.h"
#include "base/Value.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/StudentAchievementInfo.h"

namespace {
std::mutex achievementManagerMutex;
std::unique_ptr<StudentAchievementManager> achievementManagerInstance;

bool isZeroCounter(const std::optional<std::string>& text) {
    return !text || *text == "0";
}
}  // namespace

bool StudentAchievementInfo::hasAchievement() const {
    return !isZeroCounter(wordCountString) || !isZeroCounter(listeningCountString) ||
           !isZeroCounter(speechCountString) || !isZeroCounter(readingCountString);
}

// The mutex covers making and deleting the manager. A reference taken before resetForTesting must
// not be used after it, because the unique_ptr deletes the object.
StudentAchievementManager& StudentAchievementManager::sharedInstance() {
    std::lock_guard lock(achievementManagerMutex);
    if (!achievementManagerInstance)
        achievementManagerInstance.reset(new StudentAchievementManager());
    return *achievementManagerInstance;
}

void StudentAchievementManager::resetForTesting() {
    std::lock_guard lock(achievementManagerMutex);
    achievementManagerInstance.reset();
}
static const base::TestResetRegistration studentAchievementManagerReset(
    "StudentAchievementManager", base::ResetLayer::App,
    [] { StudentAchievementManager::resetForTesting(); });

void StudentAchievementManager::updateKey_value(std::int64_t key,
                                                std::optional<std::string> value) {
    // Turning away unknown keys first lets the default branch below stand for kListening, and
    // keeps a bad key from creating the info object.
    if (key < kWords || key > kListening) return;
    if (!currentAchievementInfo_)
        currentAchievementInfo_ = std::make_shared<StudentAchievementInfo>();
    auto& info = *currentAchievementInfo_;
    switch (key) {
        case kWords:
            info.wordCountString = std::move(value);
            break;
        case kSpeech:
            info.speechCountString = std::move(value);
            break;
        case kReading:
            info.readingCountString = std::move(value);
            break;
        default:
            info.listeningCountString = std::move(value);
            break;
    }
}

void StudentAchievementManager::setHasShownCurrentCourseAchievement() {
    // The counters become the text "0" here, whereas initialize leaves them absent.
    for (std::int64_t key = kWords; key <= kListening; ++key) updateKey_value(key, "0");
}

// The totals start from 0 and replace the old counters. With a listening item of 12.5 seconds and
// 40 words, a phrase duration of 2.5, an article of 5 seconds and 60 words, and a read item of 100
// words, the counters become "20.000000" and "200". The word and speech counters are not touched.
void StudentAchievementManager::updateAchievementsWithInfo(const base::Value& report) {
    double duration = 0;
    std::int64_t words = 0;
    const base::Value listening = report.get("listening");
    // The isArray test in the condition makes a missing or wrongly typed list add nothing.
    for (std::size_t i = 0; listening.isArray() && i < listening.count(); ++i) {
        duration += listening[i].get("duration").floatValue();
        words += listening[i].get("wordCount").integerValue();
    }
    duration += report.get("phrase").get("phraseListeningDuration").floatValue();
    const base::Value questions = report.get("questions");
    for (std::size_t i = 0; questions.isArray() && i < questions.count(); ++i) {
        const base::Value article = questions[i].get("article");
        duration += article.get("duration").floatValue();
        words += article.get("wordCount").integerValue();
    }
    const base::Value read = report.get("read");
    for (std::size_t i = 0; read.isArray() && i < read.count(); ++i)
        words += read[i].get("wordCount").integerValue();

    char text[64];
    std::snprintf(text, sizeof text, "%f", duration);
    updateKey_value(kListening, std::string(text));
    updateKey_value(kReading, std::to_string(words));
}

void StudentAchievementManager::initialize() {
    // Without a saved host there is no folder to look in, but the fresh info object below is still
    // made.
    if (const auto folder = PathTools::getHostStorageInfoPath()) {
        const std::string path = *folder + "/" + kLegacyFileName;
        if (base::FileManager::exists(path)) base::FileManager::remove(path);
    }
    currentAchievementInfo_ = std::make_shared<StudentAchievementInfo>();
}
