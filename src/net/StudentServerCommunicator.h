#pragma once
// StudentServerCommunicator: the student side's REST client: its edition's product name, its
// address {API}/student and a course's resources under publication/<course id>/data, and the
// student endpoints: course data, account information and social login; results, statistics,
// rankings and the behaviour upload; teachers and friends; purchases, coins, progress,
// preferences, history and recommendations; sharing. Like every endpoint of the base client, an
// operation only builds the request: the owner sets tag and additionalInfo first and parses the
// answer in its callbacks. Values are passed as plain text; each is encoded where it is placed.

#include <cstdint>
#include <optional>
#include <string>

#include "base/Value.h"
#include "src/net/ServerCommunicator.h"

namespace services {
struct SocialAccount;
}

class StudentServerCommunicator : public ServerCommunicator {
  public:
    std::string getBundleId() override;
    std::string getServerAddress() override;
    std::string getGetDataUrl(const std::optional<std::string>& courseId) override;

    // --- Course data, account information, social login ---------------------------------------
    void getCourseInfo(const std::string& courseId);
    // The profile, with the number of learned words of the student store as "wordCount".
    void getAccountInfo() override;
    void loginWithQQAcount_payload(const services::SocialAccount& account,
                                   const std::optional<std::string>& payload);
    void bindQQAccout(const services::SocialAccount& account);
    void bindQQAccout_oldUserId(const services::SocialAccount& account,
                                const std::optional<std::string>& oldUserId);
    // The platform's own profile of the account (QQ's and WeChat's open APIs, whose https bases
    // and the QQ application id are deployment settings, see ServiceKeys). Only the platform's
    // token goes there, never the service's.
    void getQQAcountInfo(const services::SocialAccount& account);
    void getWeixinAcountInfo(const services::SocialAccount& account);
    void postFirstLogin();

    // --- Results, statistics, rankings -----------------------------------------------------------
    // A test result: lesson id, score, time stamp in seconds (sent in milliseconds), type.
    void submitTestResult(const std::optional<std::string>& courseId, std::int64_t score,
                          std::int64_t timestamp, const std::optional<std::string>& type);
    void submitExamResult_categoryId(const std::optional<base::Bytes>& data,
                                     const std::string& lessonId);
    void submitListeningResult_categoryId(const std::optional<base::Bytes>& data,
                                          const std::string& lessonId);
    // Statistics (a dictionary or a list) as pretty-printed JSON; "Request-ID" only when infoId is
    // a string.
    void submitExamStatistic_infoId(const base::Value& statistics, const base::Value& infoId);
    void submitArticleStatistic_infoId(const base::Value& statistics, const base::Value& infoId);
    void syncronizeWordInfo_localCachedInfo(double lastUpdateTime,
                                            const std::optional<base::Bytes>& data);
    void submitWordStatistic(const std::optional<base::Bytes>& data);
    void getWordStatistic();
    void getLeaderBoardInfo();
    void getTotalRankingInfo();
    void getTodayRankingInfo();
    void getLearningStatistic();
    void getAchievementInfo();
    void convertScore();
    // POST behaviour intervals (a JSON text) with its record id. Sends nothing and answers false
    // when no access token is saved; then no callback follows.
    bool postUserBehavior_infoId(const std::string& jsonString, const std::string& infoId);

    // --- Teachers and friends --------------------------------------------------------------------
    // Keywords are plain text (not percent-encoded by the caller): each is encoded once here.
    void searchTeachersByKeyword(const std::string& keyword);
    void getApplyStatus();
    void getAgreedRelationships();
    void sendApplyTo_messsage(const std::string& teacherId,
                              const std::optional<std::string>& message);
    void getFriendListBySearchkeyWords_currentPage(const std::string& keyword, std::int64_t page);
    void addFriendByUserId_other(std::int64_t userId, const std::optional<std::string>& message);
    void handelApplyResultWithUserId_accept_rejectReason(std::int64_t userId, bool accept,
                                                         const std::optional<std::string>& message);
    void updateAliaskByUserId_withAlias(std::int64_t userId,
                                        const std::optional<std::string>& alias);
    void deleteFriendByUserId(std::int64_t userId);

    // --- Purchases, coins, progress, preferences, history, recommendations
    // ------------------------
    // A purchase and a finished mark answer the list's new "version" header; the list requests
    // send a stored version back and get only what changed since (everything without one).
    void buyBookCourse(const std::optional<std::string>& bookCourseId);
    void getBoughtCategoryInfo(const std::optional<std::string>& version);
    void setBookCoursePrice_bookCourseId(std::int64_t price, const std::string& bookCourseId);
    void updateCoinByOriginalValue_increment(std::int64_t gold, std::int64_t increment);
    // The same report under a request id ("Request-ID"): a report sent again with its id is
    // taken once.
    void updateCoinByOriginalValue_increment_requestId(std::int64_t gold, std::int64_t increment,
                                                       const std::string& requestId);
    void setCategory_allPartFinished(const std::optional<std::string>& lessonId, bool finished);
    void getAllpartFinishedCategories(const std::optional<std::string>& version);
    // A negative goal is not sent.
    void postStudentPreferenceSettingWithGrade_publication_publicationValue_difficulty_goal(
        const std::optional<std::string>& grade, const std::optional<std::string>& publication,
        const std::optional<std::string>& publicationValue,
        const std::optional<std::string>& difficulty, std::int64_t goal);
    void postCourseHistoryById_finished_skipped(const std::optional<std::string>& courseId,
                                                bool finished, bool skipped);
    void getCourseHistoryDateLine();
    void getDetailCourseHistoryDateLine();
    void getCourseHistoryByDate(const std::string& date);
    void getCourseByRecommenType_lessonId_isSkipped(const std::optional<std::string>& type,
                                                    const std::optional<std::string>& lessonId,
                                                    bool skipped);
    void deleteCategory_upstreamId(const std::string& lessonId, const std::string& upstreamId);
    void getTeacherRecommendTeacherList();
    // Pages of 12 entries on a tablet, 9 on a phone.
    void getTeacherRecommendDateListByTeacherId_page(const std::string& teacherId,
                                                     std::int64_t page);
    void getTeacherRecommendDailyCourseWithTeacherId_date_page(const std::string& teacherId,
                                                               const std::string& date,
                                                               std::int64_t page);

    // --- Sharing
    // -----------------------------------------------------------------------------------
    void postShareDataWithLessonId_title_desc_imageName_isDaily(
        const std::optional<std::string>& lessonId, const std::optional<std::string>& title,
        const std::optional<std::string>& desc, const std::optional<std::string>& imageName,
        bool isDaily);
    void getShareUrlWithRecourseId_title_desc_imageName(const std::string& resourceId,
                                                        const std::string& title,
                                                        const std::string& desc,
                                                        const std::string& imageName);
    void
    getRankShareDataWithLessonId_isDaily_imageName_socre_rank_courseCover_title_defeatedNumbers(
        const std::optional<std::string>& lessonId, bool isDaily,
        const std::optional<std::string>& imageName, std::int64_t score, std::int64_t rank,
        const std::optional<std::string>& courseCover, const std::optional<std::string>& title,
        std::int64_t defeatedNumbers);
    // Sends nothing (and no callback follows) without both the value and the key.
    void postShareSuccessedWithValueId_key_url_platform(const std::optional<std::string>& value,
                                                        const std::optional<std::string>& key,
                                                        const std::optional<std::string>& url,
                                                        const std::optional<std::string>& platform);
    void postAchievementShareSuccessedWithUrl_type_lessonId_platform(
        const std::optional<std::string>& url, const std::string& type,
        const std::optional<std::string>& lessonId, const std::optional<std::string>& platform);
    void postRankingShareSuccessedWithResource_platform(const std::optional<std::string>& resource,
                                                        const std::optional<std::string>& platform);
};
