#pragma once
// CommonGlobal: the app-wide state both editions share: the logged-in user's name, the server
// reachability result, the bookshelf's favourites mode, the current course and app-use event,
// the behaviour-collection switch and the once-per-login permission for the "signed out" alert,
// plus a few fixed answers (channel id, role checks, version-tag ids) and the common logout step.
// One instance for the process, used on the main thread; plain stores without locking, except the
// user name, which work on other threads reads too (the storage paths of a user's files).

#include <optional>
#include <string>
#include <string_view>

#include "base/Value.h"

class CommonGlobal {
  public:
    static CommonGlobal& sharedInstance();
    // A fresh instance, made as at start (reads the saved user name again).
    static void resetForTesting();

    // Resets the switchable state (at creation and at each edition switch); reloads the user name.
    void initProperties();
    // Values set once at creation and never reset by initProperties.
    void initNotChangedVariables();
    void initCurrentUsername();

    // --- Properties ---
    // nullopt or "" while nobody is logged in. A copy: thread-safe.
    std::optional<std::string> currentUsername() const;
    void setCurrentUsername(std::optional<std::string> name);
    bool canReachServer() const { return canReachServer_; }
    void setCanReachServer(bool v) { canReachServer_ = v; }
    bool isCheckedCanReachServer() const { return isCheckedCanReachServer_; }
    void setIsCheckedCanReachServer(bool v) { isCheckedCanReachServer_ = v; }
    bool isForFavoriteShow() const { return isForFavoriteShow_; }
    // Turning favourites off turns both sub-modes off; turning it on leaves them.
    void setIsForFavoriteShow(bool v);
    bool isForFavoriteShowBook() const { return isForFavoriteShowBook_; }
    void setIsForFavoriteShowBook(bool v) { isForFavoriteShowBook_ = v; }
    bool isForFavoriteShowCategory() const { return isForFavoriteShowCategory_; }
    void setIsForFavoriteShowCategory(bool v) { isForFavoriteShowCategory_ = v; }
    bool allowShowUnauthorizedMessage() const { return allowShowUnauthorizedMessage_; }
    void setAllowShowUnauthorizedMessage(bool v) { allowShowUnauthorizedMessage_ = v; }
    bool canShowStatisticData() const { return canShowStatisticData_; }
    void setCanShowStatisticData(bool v) { canShowStatisticData_ = v; }
    bool allowToCollectDatas() const { return allowToCollectDatas_; }
    void setAllowToCollectDatas(bool v) { allowToCollectDatas_ = v; }
    const std::optional<std::string>& currentCourseId() const { return currentCourseId_; }
    void setCurrentCourseId(std::optional<std::string> id) { currentCourseId_ = std::move(id); }
    const std::optional<std::string>& currentAppEventId() const { return currentAppEventId_; }
    void setCurrentAppEventId(std::optional<std::string> id) { currentAppEventId_ = std::move(id); }
    bool hasNewRelationShipMessage() const { return hasNewRelationShipMessage_; }
    void setHasNewRelationShipMessage(bool v) { hasNewRelationShipMessage_ = v; }
    const base::Value& recommendSubCatalogArray() const { return recommendSubCatalogArray_; }
    void setRecommendSubCatalogArray(base::Value v) { recommendSubCatalogArray_ = std::move(v); }
    bool newStartForSubCatalog() const { return newStartForSubCatalog_; }
    void setNewStartForSubCatalog(bool v) { newStartForSubCatalog_ = v; }
    const std::optional<std::string>& currentSubCatalog() const { return currentSubCatalog_; }
    void setCurrentSubCatalog(std::optional<std::string> v) { currentSubCatalog_ = std::move(v); }
    // Whether the clear-cache alert is on screen.
    bool alertIsShowing() const { return alertIsShowing_; }

    // --- Questions ---
    // A saved access token of length above 0.
    bool isLogin() const;
    bool isTestUser() const;
    // The role checks compare exact user names from the deployment settings ("roles":
    // "chiefEditor", "auditLeader", "auditSubLeader"); an unset role matches nobody. The chief
    // editor is also one of the two audit leaders.
    bool isChiefEditor() const;
    bool isAuditLeader(const std::optional<std::string>& userName) const;
    bool isAuditLeader() const;
    bool isAuditSubLeader(const std::optional<std::string>& userName) const;
    bool isAuditSubLeader() const;

    std::string getRelationShipVersionId() const;
    std::string getChannelId() const { return "App Store"; }
    std::string getChannelIdForCommunication() const;

    // The common logout step: "ReportAppEvent", "CancelRequest", the saved token and user name
    // emptied, the current user name cleared. The screen that logs out then has the behaviour
    // collector record it (PLEDataCollector::recordCurrentUserLogout).
    void handleLogout();

    // ---- Operations that show alerts or the progress overlay; built with the alert and progress
    // ---- components (declared here so callers can be written against them).
    // Offers to clear the cache when a stored resource could not be shown ("ShowSetting" on OK).
    void JudgeResourceIsShowFailed(const std::string& resourceId);
    // A course picture whose stored file exists could not be made into a picture: offers to clear
    // the cache (the same single alert). Nothing when the file was never stored.
    void reportUnreadablePicture(const std::string& resourceId) {
        JudgeResourceIsShowFailed(resourceId);
    }
    void showAlert(const std::string& message);
    void hideAlert();
    // The reachability answer; shows "目前连接不到服务器，请检查您的网络设置。" when it is NO.
    bool checkIsCanReachServer();
    // Hands the saved user name and the build number to the crash-report client.
    void setInfoForCrashReports();

  private:
    CommonGlobal();

    std::optional<std::string> currentUsername_;
    bool canReachServer_ = false;
    bool isCheckedCanReachServer_ = false;
    bool isForFavoriteShow_ = false;
    bool isForFavoriteShowBook_ = false;
    bool isForFavoriteShowCategory_ = false;
    bool allowShowUnauthorizedMessage_ = true;
    bool canShowStatisticData_ = false;
    bool allowToCollectDatas_ = true;
    std::optional<std::string> currentCourseId_;
    std::optional<std::string> currentAppEventId_;
    bool hasNewRelationShipMessage_ = false;
    base::Value recommendSubCatalogArray_ = base::Value::array();
    bool newStartForSubCatalog_ = false;
    std::optional<std::string> currentSubCatalog_;
    bool alertIsShowing_ = false;
};
