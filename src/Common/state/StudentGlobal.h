#pragma once
// StudentGlobal: the student edition's app-wide state beside CommonGlobal. Shared screens and
// managers reach it also while the app runs as the teacher edition. It holds weak references to
// the student screens other screens need, the kind and mode of the study run and the ids of its
// book and course, flags that screens pass to each other and the chat login state; and it offers
// the word-synchronisation time in the user defaults. The current student's record lives with the
// accounts (CurrentStudent). Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace base {
class Value;
}
namespace gfx {
class Image;
}
namespace services {
struct SocialAccount;
}
namespace ui {
class NavigationController;
class View;
class ViewController;
}  // namespace ui

class StudentGlobal {
  public:
    static constexpr const char* kWordSynchronizeNotFinishedMessage =
        "单词信息尚未同步完成，请过几分钟再来吧。^_^";

    static StudentGlobal& sharedInstance();
    static void resetForTesting();

    // --- Operations ---------------------------------------------------------------------------
    // The server time of the last word and phrase synchronisation of the saved user on the
    // current server, in the user defaults under "IsLastUpdateDataTime-<host>-<user id>"; the
    // older key without the host is read when the new one holds nothing, and removed when the new
    // one is written. 0 when neither holds a time.
    std::string getLastUpdateDateTimeKey() const;
    std::string getOldLastUpdateDateTimeKey() const;
    void saveWordPhraseSynchronizeTime(std::int64_t serverTime);
    std::int64_t getWordPhraseSynchronizeTime() const;
    // Sets isNeedSynchronizeWord to whether the server's word-data time differs from the stored
    // one.
    void checkIsNeedSynchronizeWord(std::int64_t serverTime);
    // The one-button box telling that the word statistics are not ready yet.
    void promptWordSynchronizeIsNotFinished();
    // The student's level is CurrentStudent::getLevel (src/account): it reads the logged-in
    // student's preference grade, which lives with the student record.
    // The collation clause word queries append; the argument is ignored.
    template <typename T>
    static const char* getCollateSetting(const T&) {
        return getCollateSetting();
    }
    static const char* getCollateSetting() { return "COLLATE NOCASE"; }

    // --- Properties, in the order the screens share them ----------------------------------------
    // The app serves an ordinary learner (test templates filter repeated content by it).
    bool forCommonEndUser() const { return forCommonEndUser_; }
    void setForCommonEndUser(bool v) { forCommonEndUser_ = v; }
    // The student course screen is on screen.
    bool inMainTestScreen() const { return inMainTestScreen_; }
    void setInMainTestScreen(bool v) { inMainTestScreen_ = v; }
    // The course screen may offer its submit-result button (cleared while the test statistics
    // show).
    bool canShowSumbitTestResultButton() const { return canShowSumbitTestResultButton_; }
    void setCanShowSumbitTestResultButton(bool v) { canShowSumbitTestResultButton_ = v; }
    // Set when the account information's gift was accepted by the score converter; the word
    // synchroniser reads it when it finishes.
    bool profileCheckedAndNeedToConvertScore() const {
        return profileCheckedAndNeedToConvertScore_;
    }
    void setProfileCheckedAndNeedToConvertScore(bool v) {
        profileCheckedAndNeedToConvertScore_ = v;
    }
    // The word and phrase synchronisation has finished (cleared while the synchroniser saves).
    bool synchronizeWordFinished() const { return synchronizeWordFinished_; }
    void setSynchronizeWordFinished(bool v) { synchronizeWordFinished_ = v; }
    // Result of the last checkIsNeedSynchronizeWord.
    bool isNeedSynchronizeWord() const { return isNeedSynchronizeWord_; }
    void setIsNeedSynchronizeWord(bool v) { isNeedSynchronizeWord_ = v; }
    // A course was entered from its cover.
    bool hasEnterCourse() const { return hasEnterCourse_; }
    void setHasEnterCourse(bool v) { hasEnterCourse_ = v; }
    // A course cover was built: the catalog screen reloads its learned counts when it appears.
    bool hasChangedCourseLearndCount() const { return hasChangedCourseLearndCount_; }
    void setHasChangedCourseLearndCount(bool v) { hasChangedCourseLearndCount_ = v; }
    // Whether the recommended-course tips are still to be shown (cleared when a new version's
    // help is about to be shown).
    bool needShowRecommendCoursesTips() const { return needShowRecommendCoursesTips_; }
    void setNeedShowRecommendCoursesTips(bool v) { needShowRecommendCoursesTips_ = v; }
    // The service's activity view is on screen.
    bool isShowingPelinorActivityView() const { return isShowingPelinorActivityView_; }
    void setIsShowingPelinorActivityView(bool v) { isShowingPelinorActivityView_ = v; }

    // Screens are held weakly (their navigation owns them); none until one registers itself.
    std::shared_ptr<ui::NavigationController> homeNavigationController() const {
        return homeNavigationController_.lock();
    }
    void setHomeNavigationController(const std::shared_ptr<ui::NavigationController>& v) {
        homeNavigationController_ = v;
    }
    std::shared_ptr<ui::ViewController> homeViewController() const {
        return homeViewController_.lock();
    }
    void setHomeViewController(const std::shared_ptr<ui::ViewController>& screen) {
        homeViewController_ = screen;
    }
    // The picture of the current course (the test statistics' background).
    const std::shared_ptr<const gfx::Image>& currentCourseImage() const {
        return currentCourseImage_;
    }
    void setCurrentCourseImage(std::shared_ptr<const gfx::Image> v) {
        currentCourseImage_ = std::move(v);
    }
    std::shared_ptr<ui::ViewController> studyLineViewController() const {
        return studyLineViewController_.lock();
    }
    void setStudyLineViewController(const std::shared_ptr<ui::ViewController>& v) {
        studyLineViewController_ = v;
    }
    std::shared_ptr<ui::ViewController> pleCouseWithCoverListViewController() const {
        return pleCouseWithCoverListViewController_.lock();
    }
    void setPleCouseWithCoverListViewController(const std::shared_ptr<ui::ViewController>& v) {
        pleCouseWithCoverListViewController_ = v;
    }
    // The course list of a history date.
    std::shared_ptr<ui::ViewController> couseListViewController() const {
        return couseListViewController_.lock();
    }
    void setCouseListViewController(const std::shared_ptr<ui::ViewController>& v) {
        couseListViewController_ = v;
    }
    // The social-login account of the login under way (none outside a social login).
    const std::shared_ptr<services::SocialAccount>& snsAccount() const { return snsAccount_; }
    void setSnsAccount(std::shared_ptr<services::SocialAccount> account) {
        snsAccount_ = std::move(account);
    }
    // Kind of the study run: 0 a course opened from a catalog, 3 one opened from the course
    // history. The student course-information cache picks its test and exam files by it.
    std::int64_t studyType() const { return studyType_; }
    void setStudyType(std::int64_t v) { studyType_ = v; }
    // The chat login: 0 not tried, 1 logged in, 2 failed (the contact screens retry on 2).
    std::int64_t chatLoginState() const { return chatLoginState_; }
    void setChatLoginState(std::int64_t v) { chatLoginState_ = v; }
    // The study mode the page engine chose: "朗读模式" (reading aloud) or "背诵模式" (reciting).
    const std::optional<std::string>& studyMode() const { return studyMode_; }
    void setStudyMode(std::optional<std::string> v) { studyMode_ = std::move(v); }
    // The catalog the student is browsing.
    const std::optional<std::string>& currentCatalogId() const { return currentCatalogId_; }
    void setCurrentCatalogId(std::optional<std::string> v) { currentCatalogId_ = std::move(v); }
    // The book and the course of the student's current run (TestInfoManager sets them); they name
    // the run's per-book files, downloads and records.
    const std::optional<std::string>& currentRunBookId() const { return currentRunBookId_; }
    void setCurrentRunBookId(std::optional<std::string> v) { currentRunBookId_ = std::move(v); }
    const std::optional<std::string>& currentRunCategoryId() const { return currentRunCategoryId_; }
    void setCurrentRunCategoryId(std::optional<std::string> v) {
        currentRunCategoryId_ = std::move(v);
    }

  private:
    StudentGlobal() = default;

    bool forCommonEndUser_ = true;
    bool inMainTestScreen_ = false;
    bool canShowSumbitTestResultButton_ = true;
    bool profileCheckedAndNeedToConvertScore_ = false;
    bool synchronizeWordFinished_ = true;
    bool isNeedSynchronizeWord_ = true;
    bool hasEnterCourse_ = false;
    bool hasChangedCourseLearndCount_ = false;
    bool needShowRecommendCoursesTips_ = true;
    bool isShowingPelinorActivityView_ = false;
    std::weak_ptr<ui::NavigationController> homeNavigationController_;
    std::weak_ptr<ui::ViewController> homeViewController_;
    std::shared_ptr<const gfx::Image> currentCourseImage_;
    std::weak_ptr<ui::ViewController> studyLineViewController_;
    std::weak_ptr<ui::ViewController> pleCouseWithCoverListViewController_;
    std::weak_ptr<ui::ViewController> couseListViewController_;
    std::shared_ptr<services::SocialAccount> snsAccount_;
    std::int64_t studyType_ = 0;
    std::int64_t chatLoginState_ = 0;
    std::optional<std::string> studyMode_;
    std::optional<std::string> currentRunBookId_;
    std::optional<std::string> currentRunCategoryId_;
    std::optional<std::string> currentCatalogId_;
};
