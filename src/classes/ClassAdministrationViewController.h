#pragma once
// ClassAdministrationViewController: the class tab of the teacher home screen on phones ("班级").
// A native shell around the service's class-management web page: it loads the page for the
// teacher (user id, token, the heights of the top bar and the tab bar in its query) and serves
// the page through the script bridge. The page draws the class management itself; the screen
// does what only the app can: the class picture (chooser and upload), hiding and showing the tab
// bar, reloading the cached class and member lists and the chat friend list, reporting an
// expired login, and the "new" badge of the class tab. Every later appearance asks the page to
// refresh.
//
// The page address comes from "config/webInterfaceUrl.json" (com.pelinore.teacher ->
// classManagementUrl) only when it is the service's page (WebInterfaceUrl); its query values are
// percent-encoded; the bridge serves that page's origin only and does not log.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/Value.h"
#include "src/account/UserAvatarManagerDelegate.h"
#include "ui/ViewController.h"
#include "web/WebView.h"

namespace web {
class WebViewJavascriptBridge;
}
class ClassInfoManager;
class ClassMemberInfoManager;
class ProgressWrapper;
class UserAvatarManager;

class ClassAdministrationViewController : public ui::ViewController,
                                          public web::WebViewDelegate,
                                          public UserAvatarManagerDelegate {
  public:
    static constexpr std::int64_t kTopBarHeight = 44;
    static constexpr std::int64_t kTabBarHeight = 59;
    // The edition key and member of the address in "config/webInterfaceUrl.json".
    static constexpr const char* kEditionKey = "com.pelinore.teacher";
    static constexpr const char* kUrlKey = "classManagementUrl";
    // Where the service serves the page (on its own host) when the file names none.
    static constexpr const char* kDefaultPagePath = "/web/class-admin.html";
    // The default handler's fixed answer to a message without a handler name.
    static constexpr const char* kDefaultHandlerAnswer = "Response for message from ObjC";

    static std::shared_ptr<ClassAdministrationViewController> create() {
        return ui::ViewController::make<ClassAdministrationViewController>();
    }
    ~ClassAdministrationViewController() override;
    std::string className() const override { return "ClassAdministrationViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    std::shared_ptr<web::WebView> createWebView();
    void bridgWebView(const std::shared_ptr<web::WebView>& webView);

    // The page address for the saved teacher (see above).
    static std::string pageAddress();

    // Asks the page to refresh (nothing before the bridge exists).
    void refresh();
    // The handlers' effects.
    void uploadClassImage();
    void hideTabbar();
    void showTabbar();
    void updateClassInfo();
    void updateClassMemeberInfoByClassId(std::int64_t classId);
    void handleUnAuthorized();
    void consumeNotification();
    void addNewBadage();
    void refreshFriendList();

    // web::WebViewDelegate (through the bridge).
    void webViewDidStartLoad(web::WebView& webView) override;
    void webViewDidFinishLoad(web::WebView& webView) override;
    void webView_didFailLoadWithError(web::WebView& webView, const std::string& error) override;
    // UserAvatarManagerDelegate: the class picture is on the service; the page shows it.
    void imageDidUploadToAliYun(const base::Value& info) override;

    // Fetches the chat friends again: after an accepted application the new student joins the
    // chat contacts.
    static void refreshChatFriendList();

    const std::shared_ptr<web::WebView>& webView() const { return webView_; }
    const std::shared_ptr<web::WebViewJavascriptBridge>& bridge() const { return bridge_; }
    const std::shared_ptr<ProgressWrapper>& progressWrapper() const { return progressWrapper_; }
    std::int32_t pageVisitedCount() const { return pageVisitedCount_; }
    std::int64_t selectedClassId() const { return selectedClassId_; }
    void setSelectedClassId(std::int64_t classId) { selectedClassId_ = classId; }
    const std::shared_ptr<UserAvatarManager>& userAvatarManager() const {
        return userAvatarManager_;
    }
    const std::shared_ptr<ClassInfoManager>& classInfoManager() const { return classInfoManager_; }
    const std::shared_ptr<ClassMemberInfoManager>& classMemeberInfoManager() const {
        return classMemeberInfoManager_;
    }

  private:
    std::shared_ptr<web::WebView> webView_;
    std::shared_ptr<web::WebViewJavascriptBridge> bridge_;
    std::shared_ptr<ProgressWrapper> progressWrapper_;
    std::int32_t pageVisitedCount_ = 0;
    std::int64_t selectedClassId_ = 0;
    std::shared_ptr<UserAvatarManager> userAvatarManager_;
    std::shared_ptr<ClassInfoManager> classInfoManager_;
    std::shared_ptr<ClassMemberInfoManager> classMemeberInfoManager_;
};
