/*
 * Gathers the figures that make up the payload for the event server. The values tied to the run
 * and the settings are first frozen in a RunSnapshot, and the builders then combine that snapshot
 * with what the student store and the speech manager hold at the time of the call. Each builder
 * without a snapshot argument takes one of the current run and hands it, or its repeat count, to
 * its twin. The lesson payload calls the phrase and goal builders for two of its keys, so a change
 * in their shape also changes the payload.
 */
#include "src/exam/results/LearningStatisticInfoMaker.h"

#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/StringTools.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/media/SpeechEvaluationManager.h"
#include "src/net/OnlineConfigParameters.h"
#include "src/storage/ArticleInfo.h"
#include "src/storage/StudentStorageWrapper.h"

using base::Value;

namespace {

// The part that read and heard articles share; the caller adds speed and duration for heard ones.
// The user id is a number here, while spoken attempts and the payload's own "userId" carry it as
// text.
Value articleEntry(const ArticleInfo& article, std::int64_t userId) {
    return Value::dictionary({{"userId", userId},
                              {"count", article.learnedCount},
                              {"level", article.level},
                              {"wordCount", article.wordCount},
                              {"md5", article.identity}});
}

// One spoken attempt as the event server takes it; the record's texts become numbers.
Value speechEntry(const Value& record, const Value& userId) {
    // The "count" below is the number of words in what was transcribed, not in the original
    // sentence, so an attempt with an empty transcription is still sent.
    const std::string transcription = record.get("transcription").stringValue();
    Value entry = Value::dictionary(
        {{"lesson", record.get("lesson")},
         {"original", record.get("original")},
         {"transcription", record.get("transcription")},
         {"duration", record.get("duration").doubleValue()},
         {"score", record.get("score").longLongValue()},
         {"equal", static_cast<double>(record.get("equal").floatValue())},
         {"createTime", record.get("createTime").longLongValue()},
         {"userId", userId.stringValue()},
         {"count",
          static_cast<std::int64_t>(StringTools::splitTextToWords(transcription).size())}});
    return entry;
}

}  // namespace

// Needs a current run, since the pointer is dereferenced directly.
LearningStatisticInfoMaker::RunSnapshot LearningStatisticInfoMaker::RunSnapshot::ofCurrentRun() {
    return of(*TestInfoManager::sharedInstance().currentRun());
}

// The course id comes from the app-wide state and not from `run`, so take the snapshot while that
// course is still the current one.
LearningStatisticInfoMaker::RunSnapshot LearningStatisticInfoMaker::RunSnapshot::of(
    const CourseRun& run) {
    RunSnapshot snapshot;
    snapshot.categoryId = TestInfoManager::sharedInstance().currentCategoryId();
    // Copied so that phrases heard later do not change a snapshot a worker may be reading.
    snapshot.phraseListeningArray = run.state.phraseListeningArray.copy();
    snapshot.phraseListeningDuration = run.phraseListeningDuration();
    snapshot.savedUserId = CommonInfoPersistenceManager::getSavedUserId();
    // A missing parameter becomes 0 and then the default: nothing gives 10, 0 gives 10, 5 stays 5.
    const long long repeat =
        OnlineConfigParameters::integerValue(kGoalWordRepeatCountParameter).value_or(0);
    snapshot.goalWordRepeatCount = repeat == 0 ? kDefaultGoalWordRepeatCount : repeat;
    return snapshot;
}

Value LearningStatisticInfoMaker::makeArticleStatisticInfo(
    std::optional<std::string>* usedPackage) {
    return makeArticleStatisticInfo(RunSnapshot::ofCurrentRun(), usedPackage);
}

Value LearningStatisticInfoMaker::makeArticleStatisticInfo(
    const RunSnapshot& run, std::optional<std::string>* usedPackage) {
    const auto speech = SpeechEvaluationManager::sharedInstance();
    // Has to come before getPrepareToUploadDatas below, otherwise the attempts of this lesson
    // would not yet be in a package when the list is read.
    if (speech) speech->prepareToUploadRecorder();
    const auto store = StudentStorageWrapper::sharedInstance();
    const std::vector<ArticleInfo> reading =
        store ? store->getSavedArticleReadingInfo() : std::vector<ArticleInfo>{};
    const std::vector<ArticleInfo> listening =
        store ? store->getSavedArticleListeningInfo() : std::vector<ArticleInfo>{};
    const Value packages = speech ? speech->getPrepareToUploadDatas() : Value();
    const Value savedUserId = run.savedUserId;
    const std::int64_t userNumber = savedUserId.longLongValue();

    Value read = Value::array();
    for (const ArticleInfo& article : reading) read.append(articleEntry(article, userNumber));
    Value heard = Value::array();
    for (const ArticleInfo& article : listening) {
        Value entry = articleEntry(article, userNumber);
        entry.set("speed", article.speed);
        entry.set("duration", article.duration);
        heard.append(std::move(entry));
    }

    Value payload = Value::dictionary();
    // Without a speech manager `packages` is no array, so "record" is left out and usedPackage
    // stays as the caller passed it.
    if (packages.isArray() && packages.count() > 0) {
        const Value first = packages.at(0);
        const Value records = first.get("records");
        if (!PLECommonTools::isEmptyObject(records)) {
            Value spoken = Value::array();
            for (const Value& record : records.items())
                spoken.append(speechEntry(record, savedUserId));
            if (spoken.count() > 0) payload.set("record", spoken);
        }
        // Set outside the check on the records, so a package without records is reported to the
        // caller too. When the uuid is not text nothing is written, so the caller should pass in
        // an empty optional.
        if (usedPackage && first.get("uuid").isString()) *usedPackage = first.get("uuid").string();
    }
    payload.set("read", read);
    payload.set("listening", heard);
    payload.set("phrase", makeLearnedPhraseInfo(run));
    payload.set("words", store ? store->getWordLearnedInfo() : Value::dictionary());
    payload.set("wordCount", store ? store->getTotalLearnedWordCount() : std::int64_t{0});
    // The key is left out when no user id is saved, whereas "lessonId" below is sent as an empty
    // text when there is no course.
    if (!savedUserId.isNilOrNull()) payload.set("userId", savedUserId.stringValue());
    payload.set("goal", makeGoalInfo(run.goalWordRepeatCount));
    payload.set("lessonId", run.categoryId.value_or(std::string()));
    return payload;
}

Value LearningStatisticInfoMaker::makeLearnedPhraseInfo() {
    return makeLearnedPhraseInfo(RunSnapshot::ofCurrentRun());
}

Value LearningStatisticInfoMaker::makeLearnedPhraseInfo(const RunSnapshot& run) {
    const auto store = StudentStorageWrapper::sharedInstance();
    const Value& heard = run.phraseListeningArray;
    Value phrases = Value::array();
    for (const Value& phrase : heard.items()) {
        // The text serves to look up the learned count and is not sent; entries keep the order of
        // the run's list, and a phrase listed twice gives two entries.
        const std::string text = phrase.get("phrase").stringValue();
        phrases.append(Value::dictionary(
            {{"learningCount", store ? store->getPhraseLearnedCount(text) : std::int64_t{0}},
             {"listeningCount", phrase.get("listeningCount").copy()}}));
    }
    Value info = Value::dictionary();
    if (phrases.count() > 0) info.set("phraseListening", phrases);
    info.set("phraseLearning", store ? store->getPhraseLearnedInfo() : Value::dictionary());
    info.set("phraseListeningDuration", run.phraseListeningDuration);
    return info;
}

Value LearningStatisticInfoMaker::makeGoalInfo() {
    // Takes a whole snapshot for one number, so this too needs a current run.
    return makeGoalInfo(RunSnapshot::ofCurrentRun().goalWordRepeatCount);
}

Value LearningStatisticInfoMaker::makeGoalInfo(long long repeatCount) {
    const auto store = StudentStorageWrapper::sharedInstance();
    // Without a store the goal is an empty dictionary, so the "goal" key is still present in the
    // payload.
    return store ? store->getWordLearnedInfoWithTemplateWeightByRepeatCount(repeatCount)
                 : Value::dictionary();
}
