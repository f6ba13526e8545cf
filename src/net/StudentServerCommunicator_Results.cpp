// Student results, statistics, word synchronisation, rankings and the behaviour upload.

#include <cmath>

#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/net/EndpointAddresses.h"
#include "src/net/StudentServerCommunicator.h"
#include "src/storage/StudentStorageWrapper.h"

void StudentServerCommunicator::submitTestResult(const std::optional<std::string>& courseId,
                                                 std::int64_t score, std::int64_t timestamp,
                                                 const std::optional<std::string>& type) {
    const auto q = tokenQueryOrUnauthorized();
    if (!q) return;
    // The service keeps result times in milliseconds; the result carries seconds.
    sendForm(getServerAddress() + "/collect?" + *q,
             {{"courseId", courseId},
              {"score", endpoint::decimal(score)},
              {"timestamp", endpoint::decimal(timestamp * 1000)},
              {"type", type}});
}

void StudentServerCommunicator::submitExamResult_categoryId(const std::optional<base::Bytes>& data,
                                                            const std::string& lessonId) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        postJsonData_toUrl(
            data, endpoint::exam() + "/lesson/" + endpoint::encode(lessonId) + "/challenge?" + *q);
}

void StudentServerCommunicator::submitListeningResult_categoryId(
    const std::optional<base::Bytes>& data, const std::string& lessonId) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        postJsonData_toUrl(data, endpoint::exam() + "/lesson/" + endpoint::encode(lessonId) +
                                     "/listening_report?" + *q);
}

namespace {
// Statistics go as pretty JSON; "Request-ID" only for a record id that is a text, so the service
// can drop a record the upload queue sends twice.
std::optional<std::string> studentResultsRequestId(const base::Value& infoId) {
    return infoId.isString() ? std::optional<std::string>(infoId.stringValue()) : std::nullopt;
}
}  // namespace

void StudentServerCommunicator::submitExamStatistic_infoId(const base::Value& statistics,
                                                           const base::Value& infoId) {
    const auto q = tokenQueryOrUnauthorized();
    if (!q) return;
    timeOutSeconds_ = 30;
    postJsonData_toUrl_infoId(PLECommonTools::toJSONData(statistics),
                              endpoint::event() + "/statistic/exam?" + *q,
                              studentResultsRequestId(infoId));
}

void StudentServerCommunicator::submitArticleStatistic_infoId(const base::Value& statistics,
                                                              const base::Value& infoId) {
    const auto q = tokenQueryOrUnauthorized();
    if (!q) return;
    timeOutSeconds_ = 30;
    postJsonData_toUrl_infoId(PLECommonTools::toJSONData(statistics),
                              endpoint::event() + "/statistic/article?" + *q,
                              studentResultsRequestId(infoId));
}

// The last synchronisation time goes as a whole number, cut (never rounded up): the service
// answers what changed after it.
void StudentServerCommunicator::syncronizeWordInfo_localCachedInfo(
    double lastUpdateTime, const std::optional<base::Bytes>& data) {
    const auto q = tokenQueryOrUnauthorized();
    if (!q) return;
    const double cut = std::isfinite(lastUpdateTime) ? std::trunc(lastUpdateTime) : 0.0;
    const auto time = static_cast<std::int64_t>(cut);
    postJsonData_toUrl(
        data, endpoint::event() + "/statistic/synchronize/word?last_update_time=" +
                  endpoint::decimal(time) + "&identifier=" +
                  endpoint::encode(DeviceTools::getIdentifier().value_or(std::string())) + "&" +
                  *q);
}

void StudentServerCommunicator::submitWordStatistic(const std::optional<base::Bytes>& data) {
    const auto q = tokenQueryOrUnauthorized();
    if (q) postJsonData_toUrl(data, "http://" + endpoint::host() + "/pebase/timeline?" + *q);
}

void StudentServerCommunicator::getWordStatistic() {
    requestAsynchronous(endpoint::event() + "/statistic/word/master");
}

void StudentServerCommunicator::getLeaderBoardInfo() {
    requestAsynchronous(endpoint::event() + "/statistic/score/list");
}

void StudentServerCommunicator::getTotalRankingInfo() {
    requestAsynchronous(endpoint::event() + "/statistic/score/list");
}

void StudentServerCommunicator::getTodayRankingInfo() {
    requestAsynchronous(endpoint::event() + "/statistic/score/rank");
}

void StudentServerCommunicator::getLearningStatistic() {
    requestAsynchronous(endpoint::event() + "/statistic/learning");
}

void StudentServerCommunicator::getAchievementInfo() {
    requestAsynchronous(endpoint::api() + "/event/statistic/achievement");
}

void StudentServerCommunicator::convertScore() {
    const auto q = tokenQueryOrUnauthorized();
    if (!q) return;
    const std::int64_t words = StudentStorageWrapper::sharedInstance()->getTotalLearnedWordCount();
    sendForm(endpoint::event() + "/statistic/convert?" + *q,
             {{"wordCount", endpoint::decimal(words)}});
}

// Without a token nothing is sent and no callback follows; the false answer lets the upload
// queue end its pass as a failure instead of waiting for an answer that never comes.
bool StudentServerCommunicator::postUserBehavior_infoId(const std::string& jsonString,
                                                        const std::string& infoId) {
    return postJsonString_toPath_infoId(jsonString, "/event/behavior/push", infoId);
}
