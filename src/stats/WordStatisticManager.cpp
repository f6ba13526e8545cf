/*
 * Splits text into words and spreads the result over a per-student store, the usage collector and
 * the lesson's own counters. Word and phrase counts first read the student id (word counts also
 * the last-page flag) on the calling thread, then carry them by value into the counting code. The
 * async entry points go through schedule(), whose shared pending number lets a test reset wait for
 * the workers. countWords() ends in noteCount(), which moves the changes to run and lesson state
 * onto the main thread.
 */
#include "src/stats/WordStatisticManager.h"

#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "base/DispatchQueue.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/TestReset.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/StudentAchievementInfo.h"
#include "src/Common/state/StudentAchievementManager.h"
#include "src/Common/tools/PageType.h"
#include "src/Common/tools/StringTools.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "src/exam/run/DialogueTextCounter.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/storage/StudentStorageWrapper.h"
#include "src/tracking/PLETabulon.h"

namespace {
// The counts handed to workers and not yet done: a test's reset waits for them before the stores
// they write to go.
struct ScheduledWork {
    std::mutex lock;
    std::condition_variable done;
    // Guarded by lock. It rises before a job is queued and falls after the job has run, so zero
    // means that nothing is queued or running.
    std::size_t pending = 0;
};

ScheduledWork& scheduled() {
    // Allocated once and never deleted, so a worker that is still finishing at process exit does
    // not meet a destroyed mutex.
    static auto* work = new ScheduledWork();
    return *work;
}

// An empty function means that no override is installed and currentCountContext() asks
// TestInfoManager instead. There is no lock here, so installing and reading belong on one thread.
std::function<bool()>& lastPageCheck() {
    static std::function<bool()> check;
    return check;
}

// Folds nil, null and empty text into nullopt, so the counting code has a single test for "no
// user".
std::optional<std::string> savedUserId() {
    const base::Value id = CommonInfoPersistenceManager::getSavedUserId();
    if (id.isNilOrNull()) return std::nullopt;
    const std::string text = id.stringValue();
    if (text.empty()) return std::nullopt;
    return text;
}

// Runs the work at once when already on the main thread, so a synchronous count made there has
// updated the list and the counter when it returns. From a worker the update lands later.
void onMain(std::function<void()> work) {
    if (base::isMainThread())
        work();
    else
        base::DispatchQueue::main().async(std::move(work));
}

void schedule(std::function<void()> work) {
    {
        // The job is counted before it is queued. Were the worker to count itself, a waiter could
        // see zero while the job still sat in the queue.
        std::lock_guard lock(scheduled().lock);
        ++scheduled().pending;
    }
    base::DispatchQueue::global().async([work = std::move(work)] {
        work();
        // Taken only after work() returns, so jobs run in parallel and hold the lock just for the
        // decrement.
        std::lock_guard lock(scheduled().lock);
        if (--scheduled().pending == 0) scheduled().done.notify_all();
    });
}

void waitForScheduledWork() {
    std::unique_lock lock(scheduled().lock);
    // Returns at once when nothing is pending. It covers the jobs themselves, not the blocks they
    // have passed on to the main queue through onMain().
    scheduled().done.wait(lock, [] { return scheduled().pending == 0; });
}

// What a count needs of the app's state: the student, and whether the run is on its last page. The
// run and the saved identity belong to the main thread, so they are read where the count is asked
// for, before it goes to a worker.
struct CountContext {
    // Without an id no usage events are built, but the store is still counted.
    std::optional<std::string> userId;
    bool lastPage = false;
};

CountContext currentCountContext() {
    return {savedUserId(),
            lastPageCheck() ? lastPageCheck()() : TestInfoManager::sharedInstance().isLastPage()};
}

// The words counted for the first time join the run's list and the lesson's counter; the
// internal build shows what was counted.
void noteCount(std::size_t split, std::vector<std::string> fresh) {
    // split is the number of all words, repeats included; fresh holds just those the store
    // reported as new.
    onMain([split, fresh = std::move(fresh)] {
        base::Value& firstMet = TestInfoManager::sharedInstance().firstAppearWordArray();
        for (const std::string& word : fresh) firstMet.append(base::Value(word));
        if (CommonGlobal::sharedInstance().canShowStatisticData()) {
            char text[160];
            std::snprintf(text, sizeof text, "学习了%zu单词，新增了%zu单词(内部版显示)", split,
                          fresh.size());
            AutoRemoveMessageView::show_withContainerView_duration_completion(text, nullptr, 2,
                                                                              nullptr);
        }
        auto& achievements = StudentAchievementManager::sharedInstance();
        std::int64_t words = 0;
        // The counter is kept as decimal text. Missing info or missing text counts as 0; "12" with
        // 3 fresh words is written back as "15".
        if (auto info = achievements.getCurrentCourseAchievementInfo();
            info && info->wordCountString)
            words = std::strtoll(info->wordCountString->c_str(), nullptr, 10);
        // This read, add and write back is not atomic. It stays correct because it runs on the
        // main thread, one block after another.
        achievements.updateKey_value(
            0, std::to_string(words + static_cast<std::int64_t>(fresh.size())));
    });
}
}  // namespace

WordStatisticManager& WordStatisticManager::sharedInstance() {
    static WordStatisticManager engine;
    return engine;
}

namespace {
class DialogueWordCounter final : public DialogueTextCounter {
  public:
    void countDialogueText(const std::string& text) override {
        WordStatisticManager::asyncCountWordByText_template(text,
                                                            pageTypeNumber(PageType::Dialogue));
    }
};
}  // namespace

void WordStatisticManager::registerDialogueTextCounter() {
    DialogueTextCounter::install(std::make_shared<DialogueWordCounter>());
}

void WordStatisticManager::setIsLastPageCheck(std::function<bool()> check) {
    lastPageCheck() = std::move(check);
}

namespace {
// Works from its arguments and the captured context alone, so it can run on any thread. Store,
// events and main-thread update follow in that order.
void countWords(const std::string& text, std::int64_t templateNumber, const CountContext& context) {
    const std::vector<std::string> words = StringTools::splitTextToWords(text);
    const auto& userId = context.userId;
    // Stays empty when there is no store: the lesson counter then gains 0, while events are still
    // sent.
    std::vector<std::string> fresh;
    if (auto store = StudentStorageWrapper::sharedInstance())
        fresh = store->countWordByWordArray_template(words, templateNumber);
    if (userId) {
        // One event per written form (case kept), in the order the forms first appear.
        std::vector<std::string> order;
        std::map<std::string, std::int32_t> counts;
        // The map sorts its keys, so order keeps the first appearances separately. The words The,
        // cat, the, cat give order The, cat, the with counts 1, 2, 1.
        for (const std::string& word : words)
            if (counts[word]++ == 0) order.push_back(word);
        std::vector<PLETabulonEvent> events;
        for (const std::string& word : order) {
            PLETabulonEvent event;
            event.key = "word";
            event.segmentation =
                base::Value::dictionary({{"userId", *userId},
                                         {"word", word},
                                         {"template", std::to_string(templateNumber)}});
            event.count = counts[word];
            events.push_back(std::move(event));
        }
        if (!events.empty()) PLETabulon::sharedInstance().recordEventByEventList(events);
    }
    // Comes after the word events, so those of the last page are already recorded, and it does not
    // depend on a user id.
    if (context.lastPage) PLETabulon::sharedInstance().recordEventsForMQS();
    noteCount(words.size(), std::move(fresh));
}

void countPhraseInfo(const std::string& phrase, std::int64_t templateNumber,
                     const std::optional<std::string>& userId) {
    if (!userId) return;
    PLETabulon::sharedInstance().recordEvent_segmentation_count(
        "phrase",
        base::Value::dictionary({{"userId", *userId},
                                 {"phrase", phrase},
                                 {"template", std::to_string(templateNumber)}}),
        1);
}

// The show count needs no user id; only the event that follows does.
void countPhrase(const std::string& phrase, std::int64_t templateNumber,
                 const std::optional<std::string>& userId) {
    if (auto store = StudentStorageWrapper::sharedInstance())
        store->countPhrase_withTemplate(phrase, templateNumber);
    countPhraseInfo(phrase, templateNumber, userId);
}
}  // namespace

void WordStatisticManager::countWordByText_template(const std::string& text,
                                                    std::int64_t templateNumber) {
    // Reads the context on the calling thread, so it should be called on the main thread, which
    // owns that state.
    countWords(text, templateNumber, currentCountContext());
}

void WordStatisticManager::asyncCountWordByText_template(const std::string& text,
                                                         std::int64_t templateNumber) {
    // The capture is evaluated here, before the job is queued, so a page turn or a change of user
    // after the call does not alter this count. The text is copied, as the caller's string may be
    // gone by then.
    schedule([text, templateNumber, context = currentCountContext()] {
        countWords(text, templateNumber, context);
        notifyStatisticCompleted();
    });
}

void WordStatisticManager::asyncCountPhraseAndWordByPhrase_template(const std::string& phrase,
                                                                    std::int64_t templateNumber) {
    // One job does both, so the phrase is counted before its words and completion is notified
    // once.
    schedule([phrase, templateNumber, context = currentCountContext()] {
        countPhrase(phrase, templateNumber, context.userId);
        countWords(phrase, templateNumber, context);
        notifyStatisticCompleted();
    });
}

void WordStatisticManager::countPhrase_template(const std::string& phrase,
                                                std::int64_t templateNumber) {
    // Just the id is read, since the last-page flag matters to word counts alone.
    countPhrase(phrase, templateNumber, savedUserId());
}

void WordStatisticManager::countPhraseInfo_template(const std::string& phrase,
                                                    std::int64_t templateNumber) {
    countPhraseInfo(phrase, templateNumber, savedUserId());
}

void WordStatisticManager::asyncCountPhraseInfo_template(const std::string& phrase,
                                                         std::int64_t templateNumber) {
    schedule([phrase, templateNumber, userId = savedUserId()] {
        countPhraseInfo(phrase, templateNumber, userId);
    });
}

void WordStatisticManager::ayncCountExamText_source(const std::string& text, base::Value source) {
    schedule([text, source = std::move(source)] {
        // Repeats are included, and neither the store nor the collector is touched.
        const auto count = static_cast<std::int64_t>(StringTools::splitTextToWords(text).size());
        base::NotificationCenter::defaultCenter().post(
            kMsgCountExamText, source, base::Value::dictionary({{kExamTextWordCount, count}}));
    });
}

void WordStatisticManager::countWordInfo(const base::Value& segmentation) {
    // The segmentation goes out as given: no user id is checked or added here.
    PLETabulon::sharedInstance().recordEvent_segmentation_count("word", segmentation, 1);
}

// Counts still on a worker finish before any store or collector they write to is reset.
static const base::TestResetRegistration wordStatisticWork("WordStatisticManager work",
                                                           base::ResetLayer::Work,
                                                           [] { waitForScheduledWork(); });
static const base::TestResetRegistration wordStatisticReset(
    "WordStatisticManager", base::ResetLayer::App,
    [] { WordStatisticManager::setIsLastPageCheck(nullptr); });
