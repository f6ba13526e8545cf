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
#include "src/storage/Achievement.h"
#include "src/tracking/PLEDataCollectorGlobal.h"

using base::Value;

namespace {
namespace speech_scoring {

// The characters that separate words, and those left out when letters are counted.
constexpr std::string_view kCutCharacters = ",./?!:;\" \n";
constexpr std::string_view kNotLetters = ",./?!:;\" ";
// Below this similarity a word or phrase earns nothing (a sentence is judged by its words).
constexpr double kPhraseRatioThreshold = 0.38;
constexpr double kPointsPerLetter = 0.6;

std::vector<std::string> splitKeepingEmpty(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        pieces.push_back(
            text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return pieces;
        start = at + 1;
    }
}

// Length of a longest common subsequence, in UTF-16 units: what the equal segments of a minimal
// edit script add up to.
std::size_t commonSubsequenceLength(const std::u16string& a, const std::u16string& b) {
    std::vector<std::size_t> previous(b.size() + 1, 0), current(b.size() + 1, 0);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j)
            current[j] =
                a[i - 1] == b[j - 1] ? previous[j - 1] + 1 : std::max(previous[j], current[j - 1]);
        std::swap(previous, current);
    }
    return previous[b.size()];
}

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

bool writeList(const std::optional<std::string>& path, const Value& list) {
    if (!path) return false;
    const base::Bytes data = base::KeyedArchive::archivedDataWithRootObject(list);
    return !data.empty() && PLECommonTools::saveData_toFile(data, *path);
}

Value listOrEmpty(Value list) {
    return list.isArray() ? list : Value::array();
}

}  // namespace speech_scoring
}  // namespace

// --- Scoring
// ----------------------------------------------------------------------------------------------

std::string SpeechEvaluationManager::handlePlace(const std::string& text) const {
    std::string prepared;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t at = text.find_first_of(speech_scoring::kCutCharacters, start);
        const std::size_t end = at == std::string::npos ? text.size() : at;
        if (end > start) prepared += text.substr(start, end - start) + " ";
        start = end + 1;
    }
    return prepared;
}

std::int64_t SpeechEvaluationManager::getRealLength(const std::string& text) const {
    std::string letters;
    for (char c : handlePlace(text))
        if (speech_scoring::kNotLetters.find(c) == std::string_view::npos) letters += c;
    return std::int64_t(base::utf16Length(letters));
}

double SpeechEvaluationManager::getEqualFromResultString_targetString(
    const std::string& result, const std::string& target) const {
    const std::u16string r = base::toUtf16(handlePlace(base::lowercased(result)));
    const std::u16string t = base::toUtf16(handlePlace(base::lowercased(target)));
    const std::size_t longer = std::max(r.size(), t.size());
    // Nothing heard against nothing to say is no likeness at all (and never a division by 0).
    if (longer == 0) return 0;
    return double(speech_scoring::commonSubsequenceLength(r, t)) / double(longer);
}

std::int64_t SpeechEvaluationManager::getScoreFromResultString_targetString(
    const std::string& result, const std::string& target) {
    const std::string r = handlePlace(base::lowercased(result));
    const std::string t = handlePlace(base::lowercased(target));
    const double ratio = getEqualFromResultString_targetString(r, t);

    const auto heardWords = speech_scoring::splitKeepingEmpty(r, ' ');
    const auto targetWords = speech_scoring::splitKeepingEmpty(t, ' ');
    // A single-word target always matches; otherwise one heard word must be a target word.
    bool matches = targetWords.size() == 2;
    for (const auto& word : heardWords) {
        if (matches) break;
        matches = !word.empty() &&
                  std::find(targetWords.begin(), targetWords.end(), word) != targetWords.end();
    }

    std::int64_t score = 0;
    if (matches && (isSentence_ || ratio > speech_scoring::kPhraseRatioThreshold)) {
        const double v = ratio * double(getRealLength(t)) * speech_scoring::kPointsPerLetter;
        score = std::int64_t(std::trunc(v));
        if (score == 0 && ratio > 0) score = 1;
        if (isSentence_ && StudentGlobal::sharedInstance().studyMode() == kRecitalStudyMode)
            score *= 2;
    }
    saveRecorderToLocal_targetString_equal_score(r, t, ratio, score);
    return score;
}

std::int64_t SpeechEvaluationManager::getCoinByScore(std::int64_t score) {
    return score == 1 ? 1 : score / 2;
}

// --- Keeping attempts
// -------------------------------------------------------------------------------------

void SpeechEvaluationManager::saveRecorderToLocal_targetString_equal_score(
    const std::string& result, const std::string& target, double equal, std::int64_t score) {
    Value attempts = speech_scoring::listOrEmpty(getLocalRecorder());
    const double keptAt = now();

    double duration = 0;
    auto& collected = PLEDataCollectorGlobal::sharedInstance();
    if (endTime_ > startTime_) {
        duration = endTime_ - startTime_;
        collected.audioLengthArray.append(Value(duration));
        targetStringInSentenceListArrayIndexAndRecordTargetString(target);
    }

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
    achievement_ = user ? user->achievement() : nullptr;
    if (achievement_) achievement_->updateByCoin(coins);
    collected.audioGoldArray.append(Value(coins));
}

void SpeechEvaluationManager::targetStringInSentenceListArrayIndexAndRecordTargetString(
    const std::string& target) {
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
            collected.audioParagraphArray.append(Value(std::int64_t(i)));
            return;
        }
    }
}

// --- The two archives
// -------------------------------------------------------------------------------------

std::optional<std::string> SpeechEvaluationManager::localRecorderPath() {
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

bool SpeechEvaluationManager::deleteUploadedRecorder() {
    return speech_scoring::writeList(localRecorderPath(), Value::array());
}

bool SpeechEvaluationManager::prepareToUploadRecorder() {
    Value batches = speech_scoring::listOrEmpty(getPrepareToUploadDatas());
    const Value attempts = speech_scoring::listOrEmpty(getLocalRecorder());
    Value records = Value::array();
    for (const Value& attempt : attempts.items()) {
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
    batches.append(Value::dictionary({{"uuid", StringTools::uuid()}, {"records", records}}));
    // Batches first: if they cannot be written, the attempts must still be there to retry.
    if (!speech_scoring::writeList(uploadRecorderPath(), batches)) return false;
    return deleteUploadedRecorder();
}

Value SpeechEvaluationManager::getPrepareToUploadDatas() const {
    return speech_scoring::readList(uploadRecorderPath());
}

bool SpeechEvaluationManager::deleteAllUploadedRecoder() {
    return speech_scoring::writeList(uploadRecorderPath(), Value::array());
}

bool SpeechEvaluationManager::deleteUploadedRecoderByUuid(const std::string& uuid) {
    Value kept = Value::array();
    const Value batches = speech_scoring::listOrEmpty(getPrepareToUploadDatas());
    for (const Value& batch : batches.items())
        if (batch.get("uuid").stringValue() != uuid) kept.append(batch);
    return speech_scoring::writeList(uploadRecorderPath(), kept);
}
