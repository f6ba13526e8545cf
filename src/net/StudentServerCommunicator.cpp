#include "src/net/StudentServerCommunicator.h"

#include "net/URL.h"
#include "src/net/ServerManager.h"

std::string StudentServerCommunicator::getBundleId() {
    return "com.pelinoredu.student";
}

std::string StudentServerCommunicator::getServerAddress() {
    return ServerManager::sharedInstance().getBaseServerAddress() + "/student";
}

std::string StudentServerCommunicator::getGetDataUrl(const std::optional<std::string>& courseId) {
    return "publication/" + net::percentEncode(courseId.value_or(std::string())) + "/data";
}

// Course data: no watchdog, no entity tag, and currentResourceId stays as the owner set it.
void StudentServerCommunicator::getCourseInfo(const std::string& courseId) {
    requestAsynchronous(getServerAddress() + "/publication/" + net::percentEncode(courseId));
}

bool StudentServerCommunicator::postUserBehavior_infoId(const std::string& jsonString,
                                                        const std::string& infoId) {
    return postJsonString_toPath_infoId(jsonString, "/event/behavior/push", infoId);
}

// Endpoints still to be written.
void StudentServerCommunicator::getAccountInfo() {}

void StudentServerCommunicator::loginWithQQAcount_payload(const services::SocialAccount&,
                                                          const std::optional<std::string>&) {}

void StudentServerCommunicator::bindQQAccout(const services::SocialAccount&) {}

void StudentServerCommunicator::bindQQAccout_oldUserId(const services::SocialAccount&,
                                                       const std::optional<std::string>&) {}

void StudentServerCommunicator::getQQAcountInfo(const services::SocialAccount&) {}

void StudentServerCommunicator::getWeixinAcountInfo(const services::SocialAccount&) {}

void StudentServerCommunicator::postFirstLogin() {}

void StudentServerCommunicator::submitTestResult(const std::optional<std::string>&, std::int64_t,
                                                 std::int64_t, const std::optional<std::string>&) {}

void StudentServerCommunicator::submitExamResult_categoryId(const std::optional<base::Bytes>&,
                                                            const std::string&) {}

void StudentServerCommunicator::submitListeningResult_categoryId(const std::optional<base::Bytes>&,
                                                                 const std::string&) {}

void StudentServerCommunicator::submitExamStatistic_infoId(const base::Value&, const base::Value&) {
}

void StudentServerCommunicator::submitArticleStatistic_infoId(const base::Value&,
                                                              const base::Value&) {}

void StudentServerCommunicator::syncronizeWordInfo_localCachedInfo(
    double, const std::optional<base::Bytes>&) {}

void StudentServerCommunicator::submitWordStatistic(const std::optional<base::Bytes>&) {}

void StudentServerCommunicator::getWordStatistic() {}

void StudentServerCommunicator::getLeaderBoardInfo() {}

void StudentServerCommunicator::getTotalRankingInfo() {}

void StudentServerCommunicator::getTodayRankingInfo() {}

void StudentServerCommunicator::getLearningStatistic() {}

void StudentServerCommunicator::getAchievementInfo() {}

void StudentServerCommunicator::convertScore() {}

void StudentServerCommunicator::searchTeachersByKeyword(const std::string&) {}

void StudentServerCommunicator::getApplyStatus() {}

void StudentServerCommunicator::getAgreedRelationships() {}

void StudentServerCommunicator::sendApplyTo_messsage(const std::string&,
                                                     const std::optional<std::string>&) {}

void StudentServerCommunicator::getFriendListBySearchkeyWords_currentPage(const std::string&,
                                                                          std::int64_t) {}

void StudentServerCommunicator::addFriendByUserId_other(std::int64_t,
                                                        const std::optional<std::string>&) {}

void StudentServerCommunicator::handelApplyResultWithUserId_accept_rejectReason(
    std::int64_t, bool, const std::optional<std::string>&) {}

void StudentServerCommunicator::updateAliaskByUserId_withAlias(std::int64_t,
                                                               const std::optional<std::string>&) {}

void StudentServerCommunicator::deleteFriendByUserId(std::int64_t) {}

void StudentServerCommunicator::buyBookCourse(const std::optional<std::string>&) {}

void StudentServerCommunicator::getBoughtCategoryInfo(const std::optional<std::string>&) {}

void StudentServerCommunicator::setBookCoursePrice_bookCourseId(std::int64_t, const std::string&) {}

void StudentServerCommunicator::updateCoinByOriginalValue_increment(std::int64_t, std::int64_t) {}

void StudentServerCommunicator::setCategory_allPartFinished(const std::optional<std::string>&,
                                                            bool) {}

void StudentServerCommunicator::getAllpartFinishedCategories(const std::optional<std::string>&) {}

void StudentServerCommunicator::
    postStudentPreferenceSettingWithGrade_publication_publicationValue_difficulty_goal(
        const std::optional<std::string>&, const std::optional<std::string>&,
        const std::optional<std::string>&, const std::optional<std::string>&, std::int64_t) {}

void StudentServerCommunicator::postCourseHistoryById_finished_skipped(
    const std::optional<std::string>&, bool, bool) {}

void StudentServerCommunicator::getCourseHistoryDateLine() {}

void StudentServerCommunicator::getDetailCourseHistoryDateLine() {}

void StudentServerCommunicator::getCourseHistoryByDate(const std::string&) {}

void StudentServerCommunicator::getCourseByRecommenType_lessonId_isSkipped(
    const std::optional<std::string>&, const std::optional<std::string>&, bool) {}

void StudentServerCommunicator::deleteCategory_upstreamId(const std::string&, const std::string&) {}

void StudentServerCommunicator::getTeacherRecommendTeacherList() {}

void StudentServerCommunicator::getTeacherRecommendDateListByTeacherId_page(const std::string&,
                                                                            std::int64_t) {}

void StudentServerCommunicator::getTeacherRecommendDailyCourseWithTeacherId_date_page(
    const std::string&, const std::string&, std::int64_t) {}

void StudentServerCommunicator::postShareDataWithLessonId_title_desc_imageName_isDaily(
    const std::optional<std::string>&, const std::optional<std::string>&,
    const std::optional<std::string>&, const std::optional<std::string>&, bool) {}

void StudentServerCommunicator::getShareUrlWithRecourseId_title_desc_imageName(const std::string&,
                                                                               const std::string&,
                                                                               const std::string&,
                                                                               const std::string&) {
}

void StudentServerCommunicator::
    getRankShareDataWithLessonId_isDaily_imageName_socre_rank_courseCover_title_defeatedNumbers(
        const std::optional<std::string>&, bool, const std::optional<std::string>&, std::int64_t,
        std::int64_t, const std::optional<std::string>&, const std::optional<std::string>&,
        std::int64_t) {}

void StudentServerCommunicator::postShareSuccessedWithValueId_key_url_platform(
    const std::optional<std::string>&, const std::optional<std::string>&,
    const std::optional<std::string>&, const std::optional<std::string>&) {}

void StudentServerCommunicator::postAchievementShareSuccessedWithUrl_type_lessonId_platform(
    const std::optional<std::string>&, const std::string&, const std::optional<std::string>&,
    const std::optional<std::string>&) {}

void StudentServerCommunicator::postRankingShareSuccessedWithResource_platform(
    const std::optional<std::string>&, const std::optional<std::string>&) {}
