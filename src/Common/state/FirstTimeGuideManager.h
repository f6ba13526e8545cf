#pragma once
// FirstTimeGuideManager: remembers which first-time guides, tips and help pictures the current
// user has seen, in the keyed archive "first_time.plist" of the user's storage folder (a
// dictionary of key -> "Y"). Read from disk on every question and rewritten whole on every mark.
// A mark also holds in memory for the rest of the run, so a guide shown once is not shown again
// when the file cannot be written (a full disk); such marks go into the file with the next mark
// that can be written. Class operations only; main thread.

#include <optional>
#include <string>
#include <string_view>

#include "base/Value.h"

class FirstTimeGuideManager {
  public:
    FirstTimeGuideManager() = delete;

    // "<user storage folder>/first_time.plist"; nullopt when no user folder can be formed.
    static std::optional<std::string> getFirstTimePath();
    // The stored dictionary; nil when the file is missing, empty or unreadable.
    static base::Value getFirstTimeInfo();
    // True while the key has not been marked seen (an empty key is always new).
    static bool isFirstTimeByKey(std::string_view key);
    // Marks the key seen; an empty key is ignored. False when the file could not be written (the
    // mark then holds for this run only).
    static bool hasEnterd(std::string_view key);

    // The named guides: each asking operation is true while its key is still new, and the
    // marking one marks it seen.
    static bool isFirstEnterNewWordsFilter();  // "new_words_filter"
    static void hasEnterdNewWordsFilter();
    static bool isFirstShowDoWrongTip();  // "student_has_shown_do_wrong_tip"
    static void hasShownDoWrongTip();
    static bool isFirstEnterVerified();  // "user_verify"
    static void hasPassedVerified();
    // "<short version>-guide" and "<short version>-pull": new again after every app update.
    static bool isFirstEnterNewVersionGuide();
    static void hasEnterdNewVersionGuide();
    static bool isFirstEnterPullHelp();
    static void hasEnterdPullHelp();
    static bool isFirstEnterPracticeBookPosition();  // "practice_book_position"
    static void hasEnterdPracticeBookPosition();
    static bool isFirstEnterBuyCourse();  // "buy_course"
    static void hasEnterdBuyCourse();
    static bool isFirstSuccessLogin();  // "success_login"
    static void hasSuccessLogin();

    // The keys of the named guides (the version keys formed with the running app's version).
    static std::string newVersionGuideKey();
    static std::string pullHelpKey();
};
