/*
 * Hosts the class-management web page in a native screen and carries messages between the page's
 * script and the app. viewDidLoad creates the web view, which starts loading at once, and
 * bridgWebView then registers a named handler for each request the page can make. A handler posts
 * a notification, starts a fetch or opens the picture chooser. The picture takes two steps: the
 * handler remembers the class in selectedClassId_, and imageDidUploadToAliYun later sends that id
 * and the picture's address back to the page. Calls into the page go through bridge_ and are
 * skipped until it exists.
 */
#include "src/classes/ClassAdministrationViewController.h"

#include "base/NotificationCenter.h"
#include "net/URL.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/tools/ProgressWrapper.h"
#include "src/account/UserAvatarManager.h"
#include "src/chat/UserChatManager.h"
#include "src/classes/ClassInfoManager.h"
#include "src/classes/ClassMemberInfoManager.h"
#include "src/net/WebInterfaceUrl.h"
#include "ui/Application.h"
#include "ui/Window.h"
#include "web/WebViewJavascriptBridge.h"

namespace {

// The class id of handler data: the data must be an object holding a non-null "classId".
std::optional<std::int64_t> classAdministrationClassId(const base::Value& data) {
    // The object test comes first, so get() runs on an object. {"classId": 12} gives 12, while
    // {"classId": null} or a bare 12 gives nullopt and the calling handler does nothing.
    if (!data.isDictionary() || data.get("classId").isNilOrNull()) return std::nullopt;
    return data.get("classId").integerValue();
}

}  // namespace

ClassAdministrationViewController::~ClassAdministrationViewController() {
    // The screen can go away in the middle of a load, before webViewDidFinishLoad has hidden the
    // overlay.
    if (progressWrapper_) progressWrapper_->hide();
}

void ClassAdministrationViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::fromRGB255(50, 50, 50));
    // The web view has to exist before the bridge, which is built around it and takes this screen
    // as its web view delegate.
    webView_ = createWebView();
    bridgWebView(webView_);
}

std::string ClassAdministrationViewController::pageAddress() {
    const std::string base =
        WebInterfaceUrl::trustedAddress(kEditionKey, kUrlKey, kDefaultPagePath);
    // Identity and token are read on each call, so an address built after a new login carries the
    // new values. The two heights are sent as decimal text, topbar_height=44 and tabbar_height=59,
    // for the page to lay itself out around the native bars.
    const std::string userId =
        std::to_string(CommonInfoPersistenceManager::getSavedUserId().integerValue());
    const std::string token = CommonInfoPersistenceManager::getTokenId().value_or("");
    net::QueryBuilder query{{"user_id", userId},
                            {"topbar_height", std::to_string(kTopBarHeight)},
                            {"tabbar_height", std::to_string(kTabBarHeight)},
                            {"access_token", token}};
    return net::URL::appendingQuery(base, query);
}

std::shared_ptr<web::WebView> ClassAdministrationViewController::createWebView() {
    auto webView = web::WebView::create(view()->frame());
    view()->addSubview(webView);
    PositionTools::placeView_atTheTopMiddleOfTheView_offset(webView, view(), 20);
    webView->loadRequest(pageAddress());
    return webView;
}

void ClassAdministrationViewController::bridgWebView(const std::shared_ptr<web::WebView>& webView) {
    using Respond = web::WebViewJavascriptBridge::ResponseCallback;
    // The screen owns bridge_ and the bridge keeps the handlers, so a handler holding a strong
    // pointer to the screen would form a cycle and neither would be freed.
    std::weak_ptr<ClassAdministrationViewController> weakSelf =
        sharedAs<ClassAdministrationViewController>();
    // Derived from the same function that gave createWebView its address, so the origin served by
    // the bridge follows the page if the configured address changes.
    const std::string origin = web::originOfUrl(pageAddress());
    bridge_ = web::WebViewJavascriptBridge::bridgeForWebView_webViewDelegate_handler(
        webView, std::weak_ptr<web::WebViewDelegate>(weakSelf.lock()),
        [](const base::Value&, const Respond& respond) {
            if (respond) respond(base::Value(kDefaultHandlerAnswer));
        },
        origin);
    // Logging stays off: the messages carry the page's data and the address carries the token.
    auto on = [this, weakSelf](const char* name, auto effect) {
        // Wraps an effect so that it runs only while the screen is alive, with the locked pointer
        // keeping the screen alive until the effect returns. The stored handler captures weakSelf
        // and a copy of the effect; "this" is used just for registering, during this call.
        bridge_->registerHandler_handler(
            name, [weakSelf, effect](const base::Value& data, const Respond& respond) {
                if (auto self = weakSelf.lock()) effect(*self, data, respond);
            });
    };
    on("uploadClassImage", [](ClassAdministrationViewController& self, const base::Value& data,
                              const Respond& respond) {
        const auto classId = classAdministrationClassId(data);
        if (!classId) return;
        // The id must be stored before the chooser opens, because the upload's answer arrives
        // later and its class is taken from this field. A message without a class id leaves the
        // previous selection alone and gets no response.
        self.selectedClassId_ = *classId;
        self.uploadClassImage();
        if (respond) respond(base::Value("Response from uploadClassImage"));
    });
    on("hideTabbar", [](ClassAdministrationViewController& self, const base::Value&,
                        const Respond&) { self.hideTabbar(); });
    on("showTabbar", [](ClassAdministrationViewController& self, const base::Value&,
                        const Respond&) { self.showTabbar(); });
    on("updateClassInfo", [](ClassAdministrationViewController& self, const base::Value&,
                             const Respond&) { self.updateClassInfo(); });
    on("updateClassMemberInfo",
       [](ClassAdministrationViewController& self, const base::Value& data, const Respond&) {
           if (const auto classId = classAdministrationClassId(data))
               self.updateClassMemeberInfoByClassId(*classId);
       });
    on("handleUnAuthorized", [](ClassAdministrationViewController& self, const base::Value&,
                                const Respond&) { self.handleUnAuthorized(); });
    on("consumeNotification", [](ClassAdministrationViewController& self, const base::Value&,
                                 const Respond&) { self.consumeNotification(); });
    on("addNewBadage", [](ClassAdministrationViewController& self, const base::Value&,
                          const Respond&) { self.addNewBadage(); });
    on("refreshFriendList", [](ClassAdministrationViewController& self, const base::Value&,
                               const Respond&) { self.refreshFriendList(); });
}

void ClassAdministrationViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // The count still holds the number of earlier appearances here. On the first it is 0 and the
    // initial load is already fetching the page, so no refresh is sent; on the second it is 1 and
    // the page is asked to refresh.
    if (pageVisitedCount_ >= 1) refresh();
    ++pageVisitedCount_;
    PLECommonTools::showStatusBar();
}

void ClassAdministrationViewController::refresh() {
    if (bridge_) bridge_->callHandler("refresh");
}

void ClassAdministrationViewController::uploadClassImage() {
    auto window = ui::Application::sharedApplication().keyWindow();
    // Held in a member because the chooser and the upload outlast this call. Each call replaces
    // the previous manager, and the size and delegate are set before the action sheet opens so
    // that they apply to the picture chosen from it. The delegate is passed weakly, since this
    // screen owns the manager.
    userAvatarManager_ = UserAvatarManager::initWithLoadingView_targetViewController_type(
        window, sharedAs<ui::ViewController>(), 3);
    userAvatarManager_->setCustomImageSize(gfx::Size{640, 360});
    userAvatarManager_->setDelegate(
        std::weak_ptr<UserAvatarManagerDelegate>(sharedAs<ClassAdministrationViewController>()));
    userAvatarManager_->showCustomActionSheetAlert();
}

void ClassAdministrationViewController::imageDidUploadToAliYun(const base::Value& info) {
    if (!bridge_) return;
    // With class 7 selected the page receives classId 7 and the "preview" address as imgUrl. The
    // page's own answer to the call is ignored.
    auto data = base::Value::dictionary();
    data.set("classId", base::Value(selectedClassId_));
    data.set("imgUrl", base::Value(info.get("preview").stringValue()));
    bridge_->callHandler_data_responseCallback("updateClassImage", data, [](const base::Value&) {});
}

void ClassAdministrationViewController::hideTabbar() {
    base::NotificationCenter::defaultCenter().post(notify::kHideTabbar);
}

void ClassAdministrationViewController::showTabbar() {
    base::NotificationCenter::defaultCenter().post(notify::kShowTabbar);
}

void ClassAdministrationViewController::updateClassInfo() {
    // Cancels the old class-list request before its manager is replaced. The new manager must stay
    // in the member: its destructor cancels the request, so a local one would end the fetch on
    // return. No callbacks or loading container are set, so the fetch shows no overlay and its
    // result goes to the cache.
    if (classInfoManager_) classInfoManager_->clear();
    classInfoManager_ = std::make_shared<ClassInfoManager>();
    classInfoManager_->getInfoFromServer();
}

void ClassAdministrationViewController::updateClassMemeberInfoByClassId(std::int64_t classId) {
    // Created on first use and then kept, unlike the class-list manager above, so a request for
    // one class does not discard the loader still working on another.
    if (!classMemeberInfoManager_)
        classMemeberInfoManager_ = std::make_shared<ClassMemberInfoManager>();
    classMemeberInfoManager_->updateClassMemberInfoByClassId(classId);
}

void ClassAdministrationViewController::handleUnAuthorized() {
    base::NotificationCenter::defaultCenter().post(notify::kUnauthorized);
}

void ClassAdministrationViewController::consumeNotification() {
    base::NotificationCenter::defaultCenter().post(notify::kMsgFindNewRelationShipDone);
}

void ClassAdministrationViewController::addNewBadage() {
    base::NotificationCenter::defaultCenter().post(notify::kAddManageClassTabBarNewBadage);
}

void ClassAdministrationViewController::refreshFriendList() {
    refreshChatFriendList();
}

void ClassAdministrationViewController::refreshChatFriendList() {
    // Needs no state of the screen, which is why it can be static and be called without an
    // instance.
    UserChatManager::sharedInstance().getFriendsList();
}

void ClassAdministrationViewController::webViewDidStartLoad(web::WebView&) {
    // A page can start loading again before the last load has finished. Without this hide the old
    // overlay would lose its owner here and stay on screen, since webViewDidFinishLoad reaches
    // just the newest wrapper.
    if (progressWrapper_) progressWrapper_->hide();
    progressWrapper_ = std::make_shared<ProgressWrapper>();
    progressWrapper_->addloadingAnimation_andTitle(view(), std::string("正在加载"));
}

void ClassAdministrationViewController::webViewDidFinishLoad(web::WebView&) {
    if (progressWrapper_) progressWrapper_->hide();
}

void ClassAdministrationViewController::webView_didFailLoadWithError(web::WebView&,
                                                                     const std::string&) {}
