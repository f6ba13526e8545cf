#pragma once
// PLEDataCollectorGlobal: the process-wide state that behaviour events need but no single screen
// owns: the usage session and event counter, how the user logged in and out, sign-up details,
// the teacher's profile flags, the current course and the flags describing what just happened to
// it, the per-page recording lists of the student templates, template visit counts and the
// server clock lag used when queue requests are stamped. Plain values only, never stored: all of
// it starts afresh at each launch. Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"
#include "src/tracking/DCCurrentCourseInfo.h"
#include "src/tracking/RegisterUserInfo.h"

class PLEDataCollectorGlobal {
  public:
    static PLEDataCollectorGlobal& sharedInstance();
    static void resetForTesting();

    // The logged-in user's server id as text; unset while nobody is logged in.
    const std::optional<std::string>& currentUserId() const { return currentUserId_; }
    void setCurrentUserId(std::optional<std::string> id) { currentUserId_ = std::move(id); }
    // Why the next logout happens: "logout" (the user chose it) or "kicked" (a 401 ended the
    // login).
    const std::string& logoutType() const { return logoutType_; }
    void setLogoutType(std::string type) { logoutType_ = std::move(type); }

    const std::optional<std::string>& sessionId() const { return sessionId_; }
    void setSessionId(std::optional<std::string> id) { sessionId_ = std::move(id); }
    std::int64_t eventCount() const { return eventCount_; }
    void setEventCount(std::int64_t count) { eventCount_ = count; }
    double communicationTimeLag() const { return communicationTimeLag_; }
    void setCommunicationTimeLag(double seconds) { communicationTimeLag_ = seconds; }
    const std::string& loginMethod() const { return loginMethod_; }
    void setLoginMethod(std::string method) { loginMethod_ = std::move(method); }
    double loginTime() const { return loginTime_; }
    void setLoginTime(double seconds) { loginTime_ = seconds; }
    std::int64_t signupTime() const { return signupTime_; }
    void setSignupTime(std::int64_t time) { signupTime_ = time; }
    const RegisterUserInfo& registerUserInfo() const { return registerUserInfo_; }
    void setRegisterUserInfoByNickname_hasAvatar(std::optional<std::string> nickname,
                                                 bool hasAvatar);
    const base::Value& userRole() const { return userRole_; }
    void setUserRole(base::Value roles) { userRole_ = std::move(roles); }
    bool isStarTeacher() const { return isStarTeacher_; }
    void setIsStarTeacher(bool v) { isStarTeacher_ = v; }
    bool isCertifiedTeacher() const { return isCertifiedTeacher_; }
    void setIsCertifiedTeacher(bool v) { isCertifiedTeacher_ = v; }
    const std::optional<std::string>& teacherPublicationStr() const {
        return teacherPublicationStr_;
    }
    void setTeacherPublicationStr(std::optional<std::string> v) {
        teacherPublicationStr_ = std::move(v);
    }
    const DCCurrentCourseInfo& currentCourseInfo() const { return currentCourseInfo_; }
    DCCurrentCourseInfo& currentCourseInfo() { return currentCourseInfo_; }
    // Fields change only where the dictionary holds their key; "courseType" wins over
    // "course_type". entryMethod becomes the given study-type text (none while collection is off).
    void setCurrentCourseInfoByCourseInfo(const base::Value& course,
                                          std::optional<std::string> entryMethod = std::nullopt);
    bool isJustBought() const { return isJustBought_; }
    void setIsJustBought(bool v) { isJustBought_ = v; }
    bool isJustDownloaded() const { return isJustDownloaded_; }
    void setIsJustDownloaded(bool v) { isJustDownloaded_ = v; }
    bool isSavedCourse() const { return isSavedCourse_; }
    void setIsSavedCourse(bool v) { isSavedCourse_ = v; }
    const std::vector<std::string>& savedWordsArray() const { return savedWordsArray_; }
    void setSavedWordsArray(std::vector<std::string> v) { savedWordsArray_ = std::move(v); }
    const std::optional<std::string>& jsonStudentStars() const { return jsonStudentStars_; }
    void setJsonStudentStars(std::optional<std::string> v) { jsonStudentStars_ = std::move(v); }
    bool isAbandonTemplateDataCollection() const { return isAbandonTemplateDataCollection_; }
    void setIsAbandonTemplateDataCollection(bool v) { isAbandonTemplateDataCollection_ = v; }
    bool isExitFromTestToCourseCover() const { return isExitFromTestToCourseCover_; }
    void setIsExitFromTestToCourseCover(bool v) { isExitFromTestToCourseCover_ = v; }
    bool isSkipSmartRecommendCourse() const { return isSkipSmartRecommendCourse_; }
    void setIsSkipSmartRecommendCourse(bool v) { isSkipSmartRecommendCourse_ = v; }
    std::int64_t evaluationTimes() const { return evaluationTimes_; }
    void setEvaluationTimes(std::int64_t v) { evaluationTimes_ = v; }

    // The eight per-page recording lists (arrays of numbers or texts).
    base::Value audioLengthArray = base::Value::array(), audioGoldArray = base::Value::array(),
                audioAsrArray = base::Value::array(), audioCreditArray = base::Value::array(),
                audioParagraphArray = base::Value::array(),
                paragraphContentArray = base::Value::array(),
                dictionaryArray = base::Value::array(), expandNotesArray = base::Value::array();
    void clearCollectionCommonDatas();
    // true: every list emptied; false: only lists that are missing or empty are replaced.
    void clearCollectionCommonDataIsMustClear(bool mustClear);

    void resetTemplateTimesInfo();
    void saveTemplateTimesByTemplateChecksum(const std::optional<std::string>& checksum);
    std::int64_t getTemplateTimesByTemplateIndicateKey(const std::string& key) const;

    // The lag is the server's "Date" (an HTTP date) minus the device clock; an unreadable date
    // leaves the previous lag.
    void saveCommunicationTimeLagWithServerResponseDateStr(const std::string& httpDate);

  private:
    PLEDataCollectorGlobal() = default;
    std::optional<std::string> currentUserId_;
    std::string logoutType_ = "logout";
    std::optional<std::string> sessionId_;
    std::int64_t eventCount_ = 0;
    double communicationTimeLag_ = 0;
    std::string loginMethod_ = "auto";
    double loginTime_ = 0;
    std::int64_t signupTime_ = 0;
    RegisterUserInfo registerUserInfo_;
    base::Value userRole_;
    bool isStarTeacher_ = false, isCertifiedTeacher_ = false;
    std::optional<std::string> teacherPublicationStr_;
    DCCurrentCourseInfo currentCourseInfo_;
    bool isJustBought_ = false, isJustDownloaded_ = false, isSavedCourse_ = false;
    std::vector<std::string> savedWordsArray_;
    std::optional<std::string> jsonStudentStars_;
    bool isAbandonTemplateDataCollection_ = false, isExitFromTestToCourseCover_ = false;
    bool isSkipSmartRecommendCourse_ = false;
    std::int64_t evaluationTimes_ = 0;
    std::optional<base::Value> templateTimesInfo_;  // unset until a module starts
};
