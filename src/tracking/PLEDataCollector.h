#pragma once
// PLEDataCollector: turns what the user does into behaviour events, one builder per event key,
// called where the thing happens. Each builder gathers the event's own values, the current course
// and the user's preference and profile values, and hands the event to the behaviour pipeline
// (DataCollection), which adds the system-level properties, stores, batches and sends it.
//
// Callers reach it through sharedInstance(), which is nullptr while the service's analytics
// switch is off (CommonGlobal::allowToCollectDatas), so nothing is recorded then and callers skip
// building their dictionaries. Main thread only.
//
// The student's current run, user record and goal texts live in subsystems above this one; they
// hand them in through the StudentRunSource, StudentUserSource and GoalTextSource they install at
// launch. Until a source is installed the collector reads it as missing ("" or a left-out key, as
// for any missing value).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/Value.h"
#include "src/tracking/DCPreference.h"

class Achievement;

class PLEDataCollector {
  public:
    // nullptr while collection is off; otherwise the one collector, made on first use.
    static std::shared_ptr<PLEDataCollector> sharedInstance();
    static void resetForTesting();

    // Records the logout of the user the collector knows (none: nothing); with collection off
    // only the pipeline's session ends. Called after CommonGlobal::handleLogout.
    static void recordCurrentUserLogout();
    // Lets the dictionary text views hand the words looked up to the collector (set at launch).
    static void registerLookedUpWords();

    // ---- Measured times ----
    void recordBeginCourseDate();
    void recordLeaveCourseDate();
    void recordEnterModuleDate();
    void recordLeaveModuleDate();
    // Student edition only: each played stretch of the current page video adds to
    // viewedDuration.
    void recordMovieBeginPlayDate();
    void recordMoviePauseDate();
    std::optional<double> moviePlayTimestamp() const { return moviePlayTimestamp_; }
    std::optional<double> moviePauseTimestamp() const { return moviePauseTimestamp_; }
    double viewedDuration() const { return viewedDuration_; }
    void setViewedDuration(double seconds) { viewedDuration_ = seconds; }
    void resetMovieTimes();

    // ---- Profile ----
    void recordUserChangeAvatarNewAvatar(const std::optional<std::string>& address);
    void recordUserChangeNicknameNewNickname(const std::optional<std::string>& nickname);
    void recordUserChangeRealnameNewRealname(const std::optional<std::string>& realName);
    void recordUserChangePasswordEvent();
    void recordUserProfileSet();
    void recordteacherRequestCertificationWithSchool(const std::optional<std::string>& school);
    void recordSavePreferencesIsFirstSet(bool isFirst);
    void updateStudentAchievementProfileByAchievementInfo(const base::Value& info);
    void updateStudentTeacherProfileByTeacherInfo(const base::Value& info);
    void updateStudentIntelligentCourseIdByCourseArray(const base::Value& courses);

    // ---- Social ----
    void recordUserReatUsEventWithRateType(const std::optional<std::string>& rateType);
    void startStudentAddFriendCollectionWithInfo(const base::Value& info);
    void startStudentDeleteFriendWithFriendId_friendName(const std::optional<std::string>& friendId,
                                                         const std::optional<std::string>& name);
    void startStudentAcceptNewFriendRequestWithFriendId_friendName_requestText(
        std::int64_t friendId, const std::optional<std::string>& name,
        const std::optional<std::string>& requestText);
    void startStudentAddTeacherCollectionWithInfo(const base::Value& info);
    void startReadMessageWithFriendId_friendName_newMessageCount(
        const base::Value& friendId, const std::optional<std::string>& name, std::int64_t count);
    void startStudentSendMessageWithDictionary(const base::Value& info);
    void startStudentSendQuestionWithMessageInfo(const base::Value& info);
    void startStudentShareAchievementWithShareChannel_shareType_videoId(
        const std::optional<std::string>& channel, const std::optional<std::string>& shareType,
        const std::optional<std::string>& videoId);

    // ---- Basic ----
    // The key keeps the spelling the statistics service has always received.
    void recordStudentRecieveFunds(std::int64_t gold);
    // Records the logout, then posts "PLEAppDidLogoutNotification" (the pipeline ends the session
    // and begins a new one), then forgets the current user id.
    void recordUserLogoutByMethod(const std::optional<std::string>& method);
    void startLoginCollection();
    // A "track_signup" event under the given id, which the pipeline sends at once.
    void recordUserRegisterWithUserId(const std::optional<std::string>& userId);
    void recordTeacherTeachingGuidance();

    // ---- Courses ----
    void startDownloadCourseCollection();
    void startAbortDownloadCourseCollection();
    void startBeginCourseCollection();
    void startAbortCourseCollection();
    void startFinishCourseCollection();
    void startStudentBuyCourseCollection();
    void startStudentSkipCourseCollectionBySkipType(const std::optional<std::string>& skipType);
    void startTeacherRecommendBookWithStudents(const base::Value& students);
    void startTeacherRecommendCourseWithStudents(const base::Value& students);

    // ---- Modules ----
    void startBeginModuleCollectionByEntryMethod(const std::optional<std::string>& entryMethod);
    void startAbortModuleCollection();
    void startFinishModuleCollectionWithIncreaseInfo(const base::Value& increase);

    // ---- Student course pages ----
    // Each page sends one learning event when it goes away: its own dictionary (the page
    // measures), the page course properties and the recording lists the speech evaluation filled
    // while it was shown. The video builders take the player's total length in seconds
    // (MoviePlayerView::getVideoTotalDuration(); 0 without a player) and forget the video timing;
    // the builders of the word, article-with-text, video quiz, dialogue and open-question pages
    // empty the recording lists afterwards.
    void startStudentTemplateLearningVocabWithDataInfo(const base::Value& dataInfo);
    void startStudentLearningVideoPreviewWithPlayer_playInfo(double videoTotalDuration,
                                                             const base::Value& playInfo);
    void startStudentLearnVideoCollectionWithMoviePlayer_dataInfo(double videoTotalDuration,
                                                                  const base::Value& dataInfo);
    void startStudentLearningVideoQuizWithMoviePlayer_dataInfo(double videoTotalDuration,
                                                               const base::Value& dataInfo);
    void startStudentLearningVideDialogueCollectWithMoviePlayer_dataInfo(
        double videoTotalDuration, const base::Value& dataInfo);
    void startStudentLearningVideoOpenQuestionCollectWithMoviePlyer_dataInfo(
        double videoTotalDuration, const base::Value& dataInfo);
    void startStudentLearningVideoOpenAnswerCollcetWithMoviePlayer_dataInfo(
        double videoTotalDuration, const base::Value& dataInfo);
    void startStudentPracticeWordChoiceCollectWithDataInfo(const base::Value& dataInfo);
    void startStudentSelectImageCollectWithDataInfo_hasAudio(const base::Value& dataInfo,
                                                             bool hasAudio);
    void startStudentDictationTemplateCollectWithDataInfo(const base::Value& dataInfo);
    void startStudentReadingQuizCollectionWithDataInfo(const base::Value& dataInfo);
    void startStudentSelectWordCollectWithDataInfo(const base::Value& dataInfo);
    void startStudentColzeTestCollectWithDataInfo(const base::Value& dataInfo);

    // ---- Shared rules (used by the student page events too) ----
    void recordEvent_property(const std::string& key, const base::Value& properties);
    void recordUserProfileSetWithProfileInfo(const base::Value& properties);
    // "" for a missing or empty text, the text otherwise.
    static std::string nonBlankConstructor(const std::optional<std::string>& text);
    // The current user's id as text: the collector state's, else the saved one; none without.
    static std::optional<std::string> getValidUserId();
    static bool isFakeBook(const std::optional<std::string>& bookId);
    std::string getLearningModuleType() const;
    static std::string getStudentStudyType();
    static std::string getTeacherCourseSource();
    static std::string getLoginType();
    std::string getLoginMethod() const;
    // The eight course keys of the edition's current course.
    base::Value createCommonCourseInfo() const;
    // Course keys plus "module_type".
    base::Value createTemplateCourseInfo() const;
    // Course keys plus "just_downloaded" (and "just_bought" in the student edition).
    base::Value createAdditionCommonCourseInfo() const;
    DCPreference getStudentPreferenceInfo() const;
    DCPreference getTeacherPreferenceInfo() const;
    base::Value createCommonPreferenceInfo() const;
    // The "value" of the first entry of the JSON array file whose "text" equals the text.
    static std::optional<std::string> getValueInfoByText_filePath(
        const std::optional<std::string>& text, const std::string& subpath);
    static base::Value readJsonFileByName(const std::string& subpath);
    std::int64_t getTotalDurationInCourse();
    std::int64_t getTotalModuleDuration();

  private:
    PLEDataCollector() = default;
    base::Value getStudentCurrentCourseInfo() const;
    base::Value getTeacherCurrentCourseInfo() const;
    // A page event: the page dictionary and the page course properties (pageKeysWin: the page's
    // keys win), then `added` over both; recorded, then the lists emptied when `clears`.
    void recordStudentPage(const std::string& key, const base::Value& page, bool pageKeysWin,
                           const base::Value& added, bool clears);
    void record(const std::optional<std::string>& userId, const std::string& key,
                const std::string& type, const base::Value& properties);

    std::optional<double> entryModuleDate_, leaveModuleDate_, beginCourseDate_, leaveCourseDate_;
    std::optional<double> moviePlayTimestamp_, moviePauseTimestamp_;
    double viewedDuration_ = 0;
};
