// The judging half of the speech manager: scoring an attempt and keeping it for the upload.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

#include "base/FileManager.h"
#include "base/KeyedArchive.h"
#include "base/Strings.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/StringTools.h"
#include "src/account/CurrentStudent.h"
#include "src/account/StudentUser.h"
#include "src/media/SpeechEvaluationManager.h"
#include "src/media/SpokenAnswerPoints.h"
#include "src/storage/Achievement.h"
#include "src/tracking/PLEDataCollectorGlobal.h"

using base::Value;

namespace {
namespace speech_scoring {

// "%f" gives six decimals, so 0.625 becomes "0.625000". A text longer than the buffer is cut, not
// overrun.
std::string format(const char* pattern, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

// A list archive: nil when the file is missing or is not a readable list.
Value readList(const std::optional<std::string>& path) {
    if (!path || !base::FileManager::exists(*path)) return Value();
    Value root = base::KeyedArchive::unarchiveObjectWithFile(*path);
    return root.isArray() ? root : Value();
}

// False when there is no path, when archiving yields no bytes or when saving fails; callers use
// this to decide whether older data may be emptied.
bool writeList(const std::optional<std::string>& path, const Value& list) {
    if (!path) return false;
    const base::Bytes data = base::KeyedArchive::archivedDataWithRootObject(list);
    return !data.empty() && PLECommonTools::saveData_toFile(data, *path);
}

// Lets callers append to or loop over a list that could not be read, without a check of their own.
Value listOrEmpty(Value list) {
    return list.isArray() ? list : Value::array();
}

}  // namespace speech_scoring
}  // namespace

// --- Scoring
// ----------------------------------------------------------------------------------------------

std::string SpeechEvaluationManager::handlePlace(const std::string& text) const {
    return spoken_answer::prepared(text);
}

// Separators are dropped but apostrophes count: "don't stop" has 9 letters.
std::int64_t SpeechEvaluationManager::getRealLength(const std::string& text) const {
    return spoken_answer::letterCount(text);
}

// "a cat" against "the cat" compares "a cat " with "the cat ": the common part " cat " has 5 units
// and the longer text 8, giving 0.625.
double SpeechEvaluationManager::getEqualFromResultString_targetString(
    const std::string& result, const std::string& target) const {
    return spoken_answer::similarity(result, target);
}

std::int64_t SpeechEvaluationManager::getScoreFromResultString_targetString(
    const std::string& result, const std::string& target) {
    const bool recital = StudentGlobal::sharedInstance().studyMode() == kRecitalStudyMode;
    // Points are similarity times target letters times 0.6, truncated: "a cat" for "the cat" gives
    // 0.625 * 6 * 0.6 = 2.25, so 2. A phrase needs a similarity above 0.38 and a sentence does
    // not, but both need a heard word from the target unless the target is a single word. Recital
    // mode doubles the points of sentences only.
    const auto p = spoken_answer::score(result, target, isSentence_, recital);
    saveRecorderToLocal_targetString_equal_score(p.heard, p.target, p.similarity, p.score);
    return p.score;
}

std::int64_t SpeechEvaluationManager::getCoinByScore(std::int64_t score) {
    // Plain halving would turn a score of 1 into 0 coins; 7 gives 3 and 0 gives 0.
    return score == 1 ? 1 : score / 2;
}

// --- Keeping attempts
// -------------------------------------------------------------------------------------

void SpeechEvaluationManager::saveRecorderToLocal_targetString_equal_score(
    const std::string& result, const std::string& target, double equal, std::int64_t score) {
    // The archive is read whole, extended by one entry and written back, so earlier attempts
    // survive.
    Value attempts = speech_scoring::listOrEmpty(getLocalRecorder());
    const double keptAt = now();

    double duration = 0;
    auto& collected = PLEDataCollectorGlobal::sharedInstance();
    // Without a positive duration the entry is stored with "0.000000", and neither the length nor
    // the paragraph is collected.
    if (endTime_ > startTime_) {
        duration = endTime_ - startTime_;
        collected.audioLengthArray.append(Value(duration));
        targetStringInSentenceListArrayIndexAndRecordTargetString(target);
    }

    // "target" keeps the text as it was set, while "result" is the prepared form: "A cat!" is
    // stored as "a cat ". Numbers are stored as strings, with createTime in milliseconds.
    attempts.append(Value::dictionary({
        {"createTime", std::to_string(std::int64_t(keptAt * 1000))},
        {"target", targetString_},
        {"result", result},
        {"equal", speech_scoring::format("%f", equal)},
        {"score", std::to_string(score)},
        // An attempt outside a course run is kept all the same, under no course.
        {"categoryId", StudentGlobal::sharedInstance().currentRunCategoryId().value_or("")},
        {"duration", speech_scoring::format("%f", duration)},
        {"upload", "no"},
    }));
    speech_scoring::writeList(localRecorderPath(), attempts);

    const std::int64_t coins = getCoinByScore(score);
    auto user = CurrentStudent::currentUser();
    // Without a current user the record becomes null and no coins are added to it, but the amount
    // still joins the collected figures below.
    achievement_ = user ? user->achievement() : nullptr;
    if (achievement_) achievement_->updateByCoin(coins);
    collected.audioGoldArray.append(Value(coins));
}

void SpeechEvaluationManager::targetStringInSentenceListArrayIndexAndRecordTargetString(
    const std::string& target) {
    // Nothing is noted unless data collection is allowed.
    if (!CommonGlobal::sharedInstance().allowToCollectDatas()) return;
    auto& collected = PLEDataCollectorGlobal::sharedInstance();
    const Value paragraphs = collected.paragraphContentArray.copy();
    if (!paragraphs.isArray() || target.empty()) return;
    // The target arrives prepared for scoring, so each paragraph is prepared the same way before
    // the two are compared; raw paragraph texts (capitals, punctuation) would never be equal.
    const std::string wanted = handlePlace(base::lowercased(target));
    const auto& items = paragraphs.items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (handlePlace(base::lowercased(items[i].stringValue())) == wanted) {
            // Stores the zero-based index of the first equal paragraph. Repeated paragraphs report
            // the earliest one, and a target that equals none adds no entry.
            collected.audioParagraphArray.append(Value(std::int64_t(i)));
            return;
        }
    }
}

// --- The two archives
// -------------------------------------------------------------------------------------

std::optional<std::string> SpeechEvaluationManager::localRecorderPath() {
    // Asked for on every call, so the path follows the current user folder instead of a remembered
    // one.
    auto folder = PathTools::getUserStorageInfoPath();
    if (!folder) return std::nullopt;
    return *folder + "/speechRecorder.recorder";
}

std::optional<std::string> SpeechEvaluationManager::uploadRecorderPath() {
    auto folder = PathTools::getUserStorageInfoPath();
    if (!folder) return std::nullopt;
    return *folder + "/speechRecorderUpload.recorder";
}

Value SpeechEvaluationManager::getLocalRecorder() const {
    return speech_scoring::readList(localRecorderPath());
}

// Empties the kept attempts, not the upload batches; the file stays in place with an empty list.
bool SpeechEvaluationManager::deleteUploadedRecorder() {
    return speech_scoring::writeList(localRecorderPath(), Value::array());
}

bool SpeechEvaluationManager::prepareToUploadRecorder() {
    // Starts from the batches already waiting, so those not yet uploaded are carried over into the
    // rewritten file.
    Value batches = speech_scoring::listOrEmpty(getPrepareToUploadDatas());
    const Value attempts = speech_scoring::listOrEmpty(getLocalRecorder());
    Value records = Value::array();
    for (const Value& attempt : attempts.items()) {
        // Renames the stored fields for the upload: categoryId becomes lesson, target becomes
        // original and result becomes transcription. The "upload" mark is left out.
        records.append(Value::dictionary({
            {"lesson", attempt.get("categoryId")},
            {"original", attempt.get("target")},
            {"transcription", attempt.get("result")},
            {"duration", attempt.get("duration")},
            {"score", attempt.get("score")},
            {"equal", attempt.get("equal")},
            {"createTime", attempt.get("createTime")},
        }));
    }
    // The uuid is what deleteUploadedRecoderByUuid later uses to remove this batch alone.
    batches.append(Value::dictionary({{"uuid", StringTools::uuid()}, {"records", records}}));
    // Batches first: if they cannot be written, the attempts must still be there to retry.
    if (!speech_scoring::writeList(uploadRecorderPath(), batches)) return false;
    // Emptying the attempts keeps the next call from packing them into a second batch.
    return deleteUploadedRecorder();
}

Value SpeechEvaluationManager::getPrepareToUploadDatas() const {
    return speech_scoring::readList(uploadRecorderPath());
}

bool SpeechEvaluationManager::deleteAllUploadedRecoder() {
    return speech_scoring::writeList(uploadRecorderPath(), Value::array());
}

// Rebuilds the list without the batches of this uuid. An unknown uuid writes the same batches
// back, so true means the file was written, not that a batch was found.
bool SpeechEvaluationManager::deleteUploadedRecoderByUuid(const std::string& uuid) {
    Value kept = Value::array();
    const Value batches = speech_scoring::listOrEmpty(getPrepareToUploadDatas());
    for (const Value& batch : batches.items())
        if (batch.get("uuid").stringValue() != uuid) kept.append(batch);
    return speech_scoring::writeList(uploadRecorderPath(), kept);
}
