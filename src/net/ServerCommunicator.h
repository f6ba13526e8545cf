#pragma once
// ServerCommunicator: the REST client of the learning service. An owner keeps one communicator
// per kind of work, prepares it with itself as delegate, sets the tag (and, when it wants an
// object handed back, additionalInfo) and calls an endpoint. Every endpoint builds a URL (or a
// prepared request) and hands it to one request road, which adds what all requests share: the
// access token in the query, the product header "X-PE-Product", the time-out, retries on
// time-out, JSON headers, the shared waiting overlay in the owner's view (until the answer),
// progress reports and the download destination.
//
// One request at a time: a new request replaces the running one, and an answer of a replaced
// request is never dispatched. Answers come on the main thread: headers first, then a 2xx answer
// to the completion callback, any other status or a transport failure to the failure callback,
// and a 401 to the unauthorised handling (one alert per login, then "Unauthorized" when the user
// taps "OK"). cancelRequest() and clearEnvironment() mean silence: nothing of the request reaches
// the owner afterwards. The response watchdog fails a request that stays silent for too long.
//
// Safety: every path segment and query value taken from outside text is percent-encoded; the
// certificate check of the HTTP engine stays on (only the configured development host is spared);
// no URL carrying a token is ever logged.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"
#include "src/net/ServerCommunicatorDelegate.h"

namespace base {
class Timer;
}
namespace net {
class HttpRequest;
}
namespace ui {
class View;
}

class ServerCommunicator : public std::enable_shared_from_this<ServerCommunicator> {
  public:
    ServerCommunicator();
    virtual ~ServerCommunicator();
    ServerCommunicator(const ServerCommunicator&) = delete;
    ServerCommunicator& operator=(const ServerCommunicator&) = delete;

    // The unauthorised alert: title "提示", the message, one button "OK" whose action is onOK.
    using AlertPresenter = std::function<void(const std::string& title, const std::string& message,
                                              std::function<void()> onOK)>;
    // Replaces how the alert is shown (tests answer it themselves); nullptr goes back to the
    // app's block alert, whose "OK" runs onOK.
    static void setUnauthorizedAlertPresenter(AlertPresenter presenter);
    static constexpr const char* kDefaultUnauthorizedMessage =
        "您的帐号在其他设备上登录或者以其他身份登录了本App。如为本人操作，请无视。";

    // --- Properties --------------------------------------------------------------------------
    std::shared_ptr<ServerCommunicatorDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ServerCommunicatorDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    std::int64_t tag() const { return tag_; }
    void setTag(std::int64_t tag) { tag_ = tag; }
    // Handed back with completion and failure; nil means none (and selects the plain callbacks).
    const base::Value& additionalInfo() const { return additionalInfo_; }
    void setAdditionalInfo(base::Value info) { additionalInfo_ = std::move(info); }
    const std::optional<std::string>& currentResourceId() const { return currentResourceId_; }
    void setCurrentResourceId(std::optional<std::string> id) { currentResourceId_ = std::move(id); }
    double speed() const { return speed_; }
    void setSpeed(double kbPerSecond) { speed_ = kbPerSecond; }
    bool isIdle() const { return isIdle_; }
    void setIsIdle(bool idle) { isIdle_ = idle; }
    std::shared_ptr<ui::View> loadingParentView() const { return loadingParentView_.lock(); }
    void setLoadingParentView(std::weak_ptr<ui::View> view) {
        loadingParentView_ = std::move(view);
    }
    const std::string& downloadDestinationPath() const { return downloadDestinationPath_; }
    void setDownloadDestinationPath(std::string path) {
        downloadDestinationPath_ = std::move(path);
    }
    const std::optional<std::string>& waitingMessage() const { return waitingMessage_; }
    void setWaitingMessage(std::optional<std::string> text) { waitingMessage_ = std::move(text); }
    // The current request (nullptr when none); callbacks hand the owner this object.
    const std::shared_ptr<net::HttpRequest>& request() const { return request_; }
    // The last URL the road sent (with the token); never log it unredacted.
    const std::string& urlString() const { return urlString_; }
    bool isRunning() const;

    // --- Preparation and clearing --------------------------------------------------------------
    void prepare_loadingInView(std::weak_ptr<ServerCommunicatorDelegate> delegate,
                               std::shared_ptr<ui::View> view);
    void prepare_loadingInView_waitingMessage(std::weak_ptr<ServerCommunicatorDelegate> delegate,
                                              std::shared_ptr<ui::View> view,
                                              std::optional<std::string> waitingMessage);
    // Cancels the running request and forgets the delegate and the view; back to idle.
    void clearEnvironment();
    // Stops the running request; nothing of it reaches the owner afterwards.
    void cancelRequest();

    // --- The request road ----------------------------------------------------------------------
    void requestAsynchronous(const std::optional<std::string>& url);
    void requestAsynchronous_needAccessToken(const std::optional<std::string>& url,
                                             bool needAccessToken);
    void requestAsynchronousPOST_needAccessToken(const std::optional<std::string>& url,
                                                 bool needAccessToken);
    void requestAsynchronous_needAccessToken_requestMethod(const std::optional<std::string>& url,
                                                           bool needAccessToken,
                                                           const std::string& method);
    void requestAsynchronous_needAccessToken_requestMethod_autoStart(
        const std::optional<std::string>& url, bool needAccessToken, const std::string& method,
        bool autoStart);
    // The road itself. A URL: a new request (token appended when asked; without a saved token
    // the unauthorised handling runs and nothing is sent). No URL: the request an endpoint has
    // placed in request() goes out as it is.
    void requestAsynchronous_needAccessToken_requestMethod_autoStart_isJson(
        const std::optional<std::string>& url, bool needAccessToken, const std::string& method,
        bool autoStart, bool isJson);
    // Starts the current request (after the caller added headers to a request made with autoStart
    // off).
    void startRequest();
    // GET of the URL unchanged, without the token.
    void getDataFromUrl(const std::string& url);

    // Prepared requests: a form request replaces the current one (the old one's answer is
    // dropped) and the fields follow. Each ignores a missing value.
    void makeFormRequest(const std::string& url);
    void makePlainRequest(const std::string& url);
    void setPostValue_forKey(const std::optional<std::string>& value, const std::string& key);
    void setFile_forKey(const std::optional<std::string>& path, const std::string& key);
    void setData_forKey(const std::optional<base::Bytes>& data, const std::string& key);
    // "If-None-Match" on the current request; nothing without a tag.
    void setHeaderEtag(const std::optional<std::string>& etag);
    void setRequestHeader(bool isJson);

    // JSON upload: POST of the data to the URL as given (it already carries the token), with
    // "Content-Type: application/json" and "Request-ID" when a record id is given.
    void postJsonData_toUrl_infoId(const std::optional<base::Bytes>& data, const std::string& url,
                                   const std::optional<std::string>& infoId);
    void postJsonData_toUrl(const std::optional<base::Bytes>& data, const std::string& url);

    // --- Utilities -------------------------------------------------------------------------------
    // The JSON object or array of the body; nil when empty or not JSON.
    static base::Value parseObjectFromRequest(const net::HttpRequest& request);
    // Percent-escapes what may not stand in a URL, and "," and "+"; keeps : / ? & = and the
    // other URL delimiters. Endpoints encode single values with net::percentEncode instead.
    static std::string urlEncode(const std::string& text);
    static std::string getVersion();
    static std::optional<std::string> getAccessToken();
    void handleUnauthorized();
    void handleUnauthorizedWithRequest(const net::HttpRequest* request);
    void resetLogoutType();
    // Arms the response watchdog: the request fails on tick limit+1 (1 s ticks) unless an answer
    // or a failure came first.
    void startResponseTimerByTimeLimit(std::int64_t limit);

    // --- Edition hooks ---------------------------------------------------------------------------
    virtual std::string getBundleId();
    virtual std::string getServerAddress();
    virtual std::string getGetDataUrl(const std::optional<std::string>& courseId);

    // --- Download mode ---------------------------------------------------------------------------
    void getResourceData_withCategoryId(const std::string& resourceId,
                                        const std::optional<std::string>& categoryId);
    void getResourceData_withCategoryId_checkReceiveData(
        const std::string& resourceId, const std::optional<std::string>& categoryId,
        bool checkReceiveData);
    std::string getResourceURL_withCategoryId(const std::string& resourceId,
                                              const std::optional<std::string>& categoryId);
    std::string getResourceURL_withCategoryId_needAccess(
        const std::string& resourceId, const std::optional<std::string>& categoryId,
        bool needAccess);
    // The cache path of currentResourceId (its folder is made); "" for an id that is not 32 hex
    // digits, which is then never downloaded to a path.
    std::string getDownloadDestinationPath();
    void setDownloadDestinationPaths();
    // "mp4" when the last answer's content type begins with "video", else "".
    const std::string& getResourceSuffix() const { return suffix_; }

    // --- Account and general endpoints -----------------------------------------------------------
    void loginWithUsername_password(const std::string& username, const std::string& password);
    virtual void getAccountInfo();
    void changeNickname(const std::string& name);
    void changePasswordWithCurrentPassword_newPassword(const std::string& password,
                                                       const std::string& newPassword);
    void getBackPassword(const std::string& email);
    void modifyProfile(const base::Value& profile);
    void postAvatar(const std::string& avatarUrl);
    void submitRegisterInfoWithUsername_password_nickname_avatar(
        const std::string& username, const std::string& password,
        const std::optional<std::string>& nickname, const std::optional<std::string>& avatar);
    void submitRegisterInfoWithUsername_password(const std::string& username,
                                                 const std::string& password);
    void verifyInvitationCode(const std::string& code);
    void checkUsername(const std::string& username);
    void getConfig();

    void uploadDeviceId(const std::string& deviceMark);
    void uploadPushTokenWithDeviceId_Type_token(const std::string& deviceMark,
                                                const std::string& type, const std::string& token);
    void buildUserId_deviceId_relationship(const std::string& userId, const std::string& deviceMark,
                                           const std::string& relationship);
    void getNotificationList();
    void consumeNotificationByIdArray(const std::vector<std::string>& ids);

    // The user's feedback conversation: GET {api}/feedback; a message (text, and a picture as
    // Base64 JPEG or PNG when given) is a form POST to the same address. Both need a login.
    void getFeedbackMessages();
    void sendFeedbackContent_picture(const std::string& content,
                                     const std::optional<std::string>& pictureBase64);

    void resignEasemobWithUserNames(const std::vector<std::string>& userIds);
    void getUserFriendsList();
    void getAccountInfoByEasemobUsernames(const std::vector<std::string>& names);
    void buildFriendshipByUserId(std::int64_t userId);

    void getCourseCatalogByEtag(const std::optional<std::string>& etag);
    void getBookCategoryInfo(std::int64_t bookId);
    void getCourseResourceInfo(const std::string& courseId);
    void getBookshelfInfoByCatalog(std::int64_t catalogId);
    void getBookshelfInfoByCatalog_etag(std::int64_t catalogId,
                                        const std::optional<std::string>& etag);
    void getCatalogsCourseCount();
    // nextUrl comes from a previous answer's "Link" header and already holds a query.
    void getClassCourseHistoryDateLineNextPageByUrl(const std::string& nextUrl);
    void getExamInfoByCategoryId(const std::string& courseId);
    void getExamInfoByCategoryId_etag(const std::string& courseId,
                                      const std::optional<std::string>& etag);
    void getExamResourceInfo(const std::string& courseId);

    void getResourceVersionInfo();
    void getResourceDetailVersionInfo();
    // subPath below "res/"; nothing is sent without one.
    void getResourceFile(const std::optional<std::string>& subPath);
    void pingWithTimeout(std::int64_t limit);
    void getDataCollectionQueueInfo();
    void getUserIpForDataCollection();
    void getOssPolicyInfoWithDestination(const std::optional<std::string>& objectKey);
    void testSLB();

    static std::string getInnerServerBase();
    void getAuditStatus(const std::string& identifier);
    void submitAuditStatusWithId_andStatus(std::int64_t auditId, std::int32_t status);
    void getTagsByCategoryId_pageId(const std::string& courseId, const std::string& pageId);
    void getHintsTagsByInput(const std::string& text);
    void addTags_byCategoryId_pageId(const std::vector<std::string>& values,
                                     const std::string& courseId, const std::string& pageId);

    // --- Cloud message queue
    // ---------------------------------------------------------------------- One message posted to
    // "<queue url less one trailing '/'>/<queue name>/messages", signed for the older (MQS) or the
    // newer (MNS) interface. The answer reaches the delegate as any other: 2xx completion, anything
    // else failure. A 401 here is the queue service refusing the key, not the user's login: it is
    // an ordinary failure and logs nobody out.
    void sendMessage_toQueue_withQueueUrl(const std::string& message, const std::string& queueName,
                                          const std::string& queueUrl);
    void sendMNSMessage_toQueue_withQueueUrl(const std::string& message,
                                             const std::string& queueName,
                                             const std::string& queueUrl);

    // Kept from the first version for code built against it: the API and exam base addresses.
    static std::string getBaseServerAddress();
    static std::string getExamBaseServerAddress();

  protected:
    // "access_token=<token>" for URLs that carry the token themselves; nullopt (after the
    // unauthorised handling, nothing to send) when no token is saved.
    std::optional<std::string> tokenQueryOrUnauthorized();
    // Sends a prepared form POST with the fields in order (missing values skipped).
    void sendForm(const std::string& url,
                  const std::vector<std::pair<std::string, std::optional<std::string>>>& fields);
    // GET of an outside service's URL (a social platform's profile), without our token; a 401 from
    // it says nothing about the user's login here, so it is an ordinary failure.
    void requestOutside(const std::string& url);
    // GET with an entity tag in "If-None-Match" (only when given).
    void sendGetWithEtag(const std::string& url, bool needAccessToken,
                         const std::optional<std::string>& etag);
    // A JSON record upload: POST of the text to <API><path>?access_token=..., "Request-ID" with
    // the record id, JSON headers. False (and nothing sent, no callback) without a saved token.
    bool postJsonString_toPath_infoId(const std::string& jsonString, const std::string& path,
                                      const std::string& infoId);

    double timeOutSeconds_ = 0;  // one-shot time-out for the next request

  private:
    void resetVariables();
    // The shared waiting overlay in loadingParentView (with waitingMessage as its title).
    void showLoadingAnimation();
    void hideLoadingAnimation();
    void replaceRequest(std::shared_ptr<net::HttpRequest> request);
    void wire(const std::shared_ptr<net::HttpRequest>& request);
    void requestFinished(net::HttpRequest& request);
    void requestFailed(net::HttpRequest& request);
    void responseHeadersArrived(net::HttpRequest& request);
    void receivedBytes(std::int64_t bytes, std::int64_t total);
    void stopResponseTimer();
    void checkIsGetResponse();

    std::optional<std::string> currentResourceId_;
    std::shared_ptr<net::HttpRequest> request_;
    bool checkReceiveData_ = false;
    std::string urlString_;
    std::int64_t responseTimeLimit_ = 0;
    std::string suffix_;
    std::shared_ptr<base::Timer> responseTimer_;
    bool getResponse_ = false;
    bool isIdle_ = true;
    std::int64_t tag_ = 0;
    double speed_ = 0;
    std::weak_ptr<ui::View> loadingParentView_;
    std::string downloadDestinationPath_;
    std::weak_ptr<ServerCommunicatorDelegate> delegate_;
    base::Value additionalInfo_;
    std::optional<std::string> waitingMessage_;
    double lastProgressTime_ = 0;
    // False while the current request goes to a service other than the learning service, whose
    // 401 says nothing about the user's login.
    bool unauthorizedEndsLogin_ = true;
};
