#pragma once
// StudentGlobal: the student edition's app-wide state beside CommonGlobal. So far it passes the
// logged-in user's name on to CommonGlobal, holds the current student's record and the study
// mode the page engine chose.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
namespace services {
struct SocialAccount;
}
namespace ui {
class View;
class ViewController;
}  // namespace ui

class StudentUser;

class StudentGlobal {
  public:
    static StudentGlobal& sharedInstance();
    static void resetForTesting();

    // Gives the name to CommonGlobal (and, with the student user record, to that record's name).
    void setCurrentUsername(std::optional<std::string> name);

    // The movie player view on screen, held weakly (the page owns it).
    std::shared_ptr<ui::View> currentMoviePlayer() const { return currentMoviePlayer_.lock(); }
    void setCurrentMoviePlayer(const std::shared_ptr<ui::View>& player) {
        currentMoviePlayer_ = player;
    }

    // Kind of the study run: 0 a course opened from a catalog, 3 one opened from the course
    // history. The student course-information cache picks its test and exam files by it.
    std::int64_t studyType() const { return studyType_; }
    void setStudyType(std::int64_t v) { studyType_ = v; }

    // Whether the recommended-course tips are still to be shown (cleared when a new version's
    // help is about to be shown).
    bool needShowRecommendCoursesTips() const { return needShowRecommendCoursesTips_; }
    void setNeedShowRecommendCoursesTips(bool v) { needShowRecommendCoursesTips_ = v; }
    // With a saved user id: submits the archived results and the cached achievement (they join
    // with the exam and rewards subsystems); nothing without one (StudentGlobal_Submit.cpp).
    void submitCachedInfo();

    // The logged-in student (none before the user is loaded).
    const std::shared_ptr<StudentUser>& currentUser() const { return currentUser_; }
    void setCurrentUser(std::shared_ptr<StudentUser> v) { currentUser_ = std::move(v); }
    // The study mode the page engine chose: "朗读模式" (reading aloud) or "背诵模式" (reciting).
    const std::optional<std::string>& studyMode() const { return studyMode_; }
    void setStudyMode(std::optional<std::string> v) { studyMode_ = std::move(v); }
    // The chat login: 0 not tried, 1 logged in, 2 failed (the contact screens retry on 2).
    std::int64_t chatLoginState() const { return chatLoginState_; }
    void setChatLoginState(std::int64_t v) { chatLoginState_ = v; }

    // The student home screen, held weakly; none until a screen registers itself.
    std::shared_ptr<ui::ViewController> homeViewController() const {
        return homeViewController_.lock();
    }
    void setHomeViewController(const std::shared_ptr<ui::ViewController>& screen) {
        homeViewController_ = screen;
    }
    // The social-login account of the login under way (none outside a social login).
    const std::shared_ptr<services::SocialAccount>& snsAccount() const { return snsAccount_; }
    void setSnsAccount(std::shared_ptr<services::SocialAccount> account) {
        snsAccount_ = std::move(account);
    }
    // Set when the account information's gift was accepted by the score converter; the word
    // synchroniser reads it when it finishes.
    bool profileCheckedAndNeedToConvertScore() const {
        return profileCheckedAndNeedToConvertScore_;
    }
    void setProfileCheckedAndNeedToConvertScore(bool v) {
        profileCheckedAndNeedToConvertScore_ = v;
    }
    // Whether the server's word data differs from what was last synchronised
    // (checkIsNeedSynchronizeWord, StudentGlobal_Account.cpp).
    bool isNeedSynchronizeWord() const { return isNeedSynchronizeWord_; }
    void checkIsNeedSynchronizeWord(std::int64_t serverTime);
    // The server time of the last word and phrase synchronisation of the saved user on the
    // current server, in the user defaults under "IsLastUpdateDataTime-<host>-<user id>"; the
    // older key without the host is read when the new one holds nothing, and removed when the new
    // one is written. 0 when neither holds a time.
    std::string getLastUpdateDateTimeKey() const;
    std::string getOldLastUpdateDateTimeKey() const;
    void saveWordPhraseSynchronizeTime(std::int64_t serverTime);
    std::int64_t getWordPhraseSynchronizeTime() const;

  private:
    StudentGlobal() = default;
    std::int64_t studyType_ = 0;
    std::weak_ptr<ui::View> currentMoviePlayer_;
    bool needShowRecommendCoursesTips_ = true;
    std::shared_ptr<StudentUser> currentUser_;
    std::optional<std::string> studyMode_;
    std::int64_t chatLoginState_ = 0;
    std::weak_ptr<ui::ViewController> homeViewController_;
    std::shared_ptr<services::SocialAccount> snsAccount_;
    bool profileCheckedAndNeedToConvertScore_ = false;
    bool isNeedSynchronizeWord_ = true;
};
