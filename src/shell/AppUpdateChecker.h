#pragma once
// AppUpdateChecker: looks for a newer app version announced in the updatable "config/version.json"
// and prompts for it. Start-up and every return to the foreground ask it to check, and so does the
// teacher home screen once its resource check has ended; the prompt and its rules grow with the
// update check.

class AppUpdateChecker {
  public:
    static AppUpdateChecker& sharedInstance();
    void checkUpdateWhenEnterForeground();
    void checkUpdate();
};
