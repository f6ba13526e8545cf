/*
 * Runs the current HTTP request of an owner, whom it knows as a weakly held delegate. The owner
 * calls a prepare method, then sets options such as the additional info, which preparing would
 * erase, and then gives a URL or, passing none, sends a request built beforehand. These calls meet
 * in requestAsynchronous_needAccessToken_requestMethod_autoStart_isJson(), which adds headers,
 * overlay and callbacks. The callbacks set by wire() lead to requestFinished() or requestFailed(),
 * which inform the delegate and, for a 401 that ends the login, raise the shared alert.
 */
#include "src/net/ServerCommunicator.h"

#include <cctype>

#include "base/FileManager.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "base/Strings.h"
#include "base/Timer.h"
#include "net/HttpRequest.h"
#include "net/URL.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/ProgressWrapper.h"
#include "src/Common/tools/UIAlertView_Blocks.h"
#include "src/net/ServerAnswer.h"
#include "src/net/ServerManager.h"
#include "src/tracking/PLEDataCollectorGlobal.h"

namespace {
// One presenter for all communicators; while it is empty, handleUnauthorizedWithRequest() falls
// back to UIAlertView_Blocks.
ServerCommunicator::AlertPresenter& alertPresenter() {
    static ServerCommunicator::AlertPresenter presenter;
    return presenter;
}
}  // namespace

void ServerCommunicator::setUnauthorizedAlertPresenter(AlertPresenter presenter) {
    alertPresenter() = std::move(presenter);
}

ServerCommunicator::ServerCommunicator() = default;

ServerCommunicator::~ServerCommunicator() {
    // clearEnvironment() leaves the response timer running, so that is stopped separately.
    clearEnvironment();
    stopResponseTimer();
}

bool ServerCommunicator::isRunning() const {
    // A finished or cancelled request stays in request_, so the pointer alone does not tell
    // whether something is under way.
    return request_ && request_->isExecuting();
}

// --- Preparation and clearing
// ---------------------------------------------------------------------

void ServerCommunicator::resetVariables() {
    // Resets what belongs to a single request. The tag, the timeout and request_ itself are left
    // alone, so a tag set before preparing survives, while additional info, resource id and
    // checkReceiveData_ must be set afterwards.
    currentResourceId_.reset();
    suffix_.clear();
    checkReceiveData_ = false;
    isIdle_ = true;
    speed_ = 0;
    additionalInfo_ = base::Value();
}

void ServerCommunicator::prepare_loadingInView(std::weak_ptr<ServerCommunicatorDelegate> delegate,
                                               std::shared_ptr<ui::View> view) {
    prepare_loadingInView_waitingMessage(std::move(delegate), std::move(view), std::nullopt);
}

void ServerCommunicator::prepare_loadingInView_waitingMessage(
    std::weak_ptr<ServerCommunicatorDelegate> delegate, std::shared_ptr<ui::View> view,
    std::optional<std::string> waitingMessage) {
    // Does not cancel a request under way: as long as that stays the current one, its answer goes
    // to the delegate set here.
    delegate_ = std::move(delegate);
    loadingParentView_ = view;
    waitingMessage_ = std::move(waitingMessage);
    resetVariables();
}

void ServerCommunicator::clearEnvironment() {
    // A cancelled request never answers, so its waiting overlay would stay over the owner's view.
    if (isRunning()) hideLoadingAnimation();
    // Comes after the overlay is hidden, since isRunning() looks at the request, and before the
    // view is forgotten, since hideLoadingAnimation() does nothing without one.
    cancelRequest();
    delegate_.reset();
    loadingParentView_.reset();
    resetVariables();
}

void ServerCommunicator::cancelRequest() {
    if (!request_) return;
    // The callbacks go first, so that cancelling cannot report a failure to the owner. The
    // cancelled request stays in request_ until another replaces it.
    request_->clearDelegates();
    request_->cancel();
}

// --- The request road
// -----------------------------------------------------------------------------

void ServerCommunicator::requestAsynchronous(const std::optional<std::string>& url) {
    // With nullopt as the URL the request already prepared is sent, and then the token choice has
    // no effect.
    requestAsynchronous_needAccessToken(url, true);
}

void ServerCommunicator::requestAsynchronous_needAccessToken(const std::optional<std::string>& url,
                                                             bool needAccessToken) {
    requestAsynchronous_needAccessToken_requestMethod_autoStart_isJson(url, needAccessToken, "GET",
                                                                       true, false);
}

void ServerCommunicator::requestAsynchronousPOST_needAccessToken(
    const std::optional<std::string>& url, bool needAccessToken) {
    requestAsynchronous_needAccessToken_requestMethod_autoStart_isJson(url, needAccessToken, "POST",
                                                                       true, false);
}

void ServerCommunicator::requestAsynchronous_needAccessToken_requestMethod(
    const std::optional<std::string>& url, bool needAccessToken, const std::string& method) {
    requestAsynchronous_needAccessToken_requestMethod_autoStart_isJson(url, needAccessToken, method,
                                                                       true, false);
}

void ServerCommunicator::requestAsynchronous_needAccessToken_requestMethod_autoStart(
    const std::optional<std::string>& url, bool needAccessToken, const std::string& method,
    bool autoStart) {
    requestAsynchronous_needAccessToken_requestMethod_autoStart_isJson(url, needAccessToken, method,
                                                                       autoStart, false);
}

void ServerCommunicator::requestOutside(const std::string& url) {
    // No access token is added, so that it does not leave for an address outside the learning
    // service.
    requestAsynchronous_needAccessToken(url, false);
    // After the road: its new request starts out as one of the learning service's. Answers come
    // on a later turn of the main loop, so the flag is in place before any of them.
    unauthorizedEndsLogin_ = false;
}

namespace {

// Each edition names itself to the service after the platform's agent text, so that the service
// can refuse an account of the other kind at its login ("Pelinor/1.0 (Linux; teacher)",
// "Pelinor/1.0 (Linux; student)").
std::string editionUserAgent() {
    std::string agent = net::HttpRequest::defaultUserAgent();
    const char* edition = PLECommonTools::isTeacherVersion()   ? "; teacher"
                          : PLECommonTools::isStudentVersion() ? "; student"
                                                               : nullptr;
    // Inserts the edition before the closing parenthesis: in "A/1 (X)", seven characters long, it
    // goes in at index 6 and gives "A/1 (X; student)". An agent text that does not end in a
    // parenthesis stays as it is.
    if (edition && !agent.empty() && agent.back() == ')') agent.insert(agent.size() - 1, edition);
    return agent;
}

}  // namespace

void ServerCommunicator::replaceRequest(std::shared_ptr<net::HttpRequest> request) {
    // A replaced request's answer must never reach the owner as if it were the new one's: its
    // callbacks go. A prepared request replacing it does not cancel it (a POST may already be on
    // its way); a URL road call cancels it first.
    if (request_ && request_ != request) request_->clearDelegates();
    request_ = std::move(request);
    // Each new request passes through here, so none goes out without the edition in its agent
    // text, and the 401 rule of an earlier requestOutside() does not carry over to it.
    if (request_) request_->setUserAgent(editionUserAgent());
    unauthorizedEndsLogin_ = true;
}

// Two ways in: a URL creates a new request, while nullopt takes the one a make or post method left
// in request_. Token and method are used only with a URL; a prepared request must already carry
// its own.
void ServerCommunicator::requestAsynchronous_needAccessToken_requestMethod_autoStart_isJson(
    const std::optional<std::string>& url, bool needAccessToken, const std::string& method,
    bool autoStart, bool isJson) {
    if (url) {
        std::string full = *url;
        if (needAccessToken) {
            const auto token = getAccessToken();
            // Without a token nothing is sent and the delegate hears nothing; the login ends
            // through the alert alone. An earlier request is left running.
            if (!token || token->empty()) {
                handleUnauthorized();
                return;
            }
            // Starts the query with a question mark, so a URL passed with needAccessToken must not
            // have a query of its own.
            full += "?access_token=" + net::percentEncode(*token);
        }
        urlString_ = full;
        // Before the replacement, while request_ still points to the old request: replaceRequest()
        // would drop its callbacks but let it run on.
        cancelRequest();
        auto request = net::HttpRequest::create(full);
        if (!method.empty()) request->setMethod(method);  // DELETE goes with an empty body
        request->setNumberOfTimesToRetryOnTimeout(3);
        replaceRequest(std::move(request));
        // Marks the communicator as taken; a pool such as that of ResourceUpdateManager gives it
        // no further file until it is idle again.
        isIdle_ = false;
    } else if (!request_) {
        return;
    }
    net::HttpRequest& request = *request_;
    // A timeout holds for one request. Zeroing it leaves the next request with its own default
    // unless the owner sets a new value.
    if (timeOutSeconds_ > 0) request.setTimeOutSeconds(timeOutSeconds_);
    timeOutSeconds_ = 0;
    request.setShouldAttemptPersistentConnection(false);
    // The certificate check stays on: the engine spares only the configured development host.
    request.setTag(tag_);
    showLoadingAnimation();
    suffix_.clear();
    setRequestHeader(isJson);
    // Done for each request after it has become request_, because the callbacks compare themselves
    // with the current one.
    wire(request_);
    // Start of the first interval for the speed in receivedBytes().
    lastProgressTime_ = base::RunLoop::main().now();
    if (checkReceiveData_) {
        // The same test as in wire(): the communicator must still exist and this request must
        // still be its current one. The raw pointer is only compared, never followed, so it may
        // outlive its request.
        std::weak_ptr<ServerCommunicator> weakSelf = weak_from_this();
        request.setOnDownloadProgress([weakSelf, raw = request_.get()](net::HttpRequest& r,
                                                                       std::int64_t bytes,
                                                                       std::int64_t total) {
            auto self = weakSelf.lock();
            if (!self || self->request_.get() != raw || &r != raw) return;
            self->receivedBytes(bytes, total);
        });
        // Only a download by resource id goes to a file. With an empty path the request gets no
        // destination and no resume.
        if (currentResourceId_) {
            downloadDestinationPath_ = getDownloadDestinationPath();
            if (!downloadDestinationPath_.empty()) {
                setDownloadDestinationPaths();
                request.setAllowResumeForFileDownloads(true);
            }
        }
    }
    // With autoStart false everything is ready but not sent; the owner calls startRequest()
    // itself.
    if (autoStart) startRequest();
}

void ServerCommunicator::showLoadingAnimation() {
    const auto view = loadingParentView_.lock();
    // An owner that passed no view, or whose view is gone, gets no overlay.
    if (!view) return;
    auto overlay = ProgressWrapper::sharedProgressWrapper();
    if (waitingMessage_) {
        overlay->addloadingAnimation_andTitle(view, *waitingMessage_);
    } else {
        overlay->addloadingAnimation(view);
    }
}

void ServerCommunicator::hideLoadingAnimation() {
    // The overlay is shared: an owner that showed none must not end somebody else's.
    if (loadingParentView_.expired() || !ProgressWrapper::exists()) return;
    ProgressWrapper::sharedProgressWrapper()->hide();
}

void ServerCommunicator::startRequest() {
    if (request_) request_->startAsynchronous();
}

void ServerCommunicator::setRequestHeader(bool isJson) {
    if (!request_) return;
    if (isJson) {
        request_->addRequestHeader("Content-Type", "application/json; encoding=utf-8");
        request_->addRequestHeader("Accept", "application/json");
    }
    // For a bundle id "a.b", version "1.2" and channel "c" the value is "a.b:1.2.RELEASE.c".
    request_->addRequestHeader("X-PE-Product",
                               getBundleId() + ":" + getVersion() + ".RELEASE." +
                                   CommonGlobal::sharedInstance().getChannelIdForCommunication());
}

void ServerCommunicator::wire(const std::shared_ptr<net::HttpRequest>& request) {
    // The communicator owns the request and the request owns its callbacks, so a strong pointer
    // captured here would close a circle and neither would ever be freed.
    std::weak_ptr<ServerCommunicator> weakSelf = weak_from_this();
    net::HttpRequest* raw = request.get();
    // Each callback checks that its request is still the current one: a replaced request's late
    // answer is dropped.
    auto current = [weakSelf, raw](net::HttpRequest& r) -> std::shared_ptr<ServerCommunicator> {
        // The locked pointer is held by the callback until it returns, so a delegate may drop its
        // communicator while handling the answer.
        auto self = weakSelf.lock();
        if (!self || self->request_.get() != raw || &r != raw) return nullptr;
        return self;
    };
    request->setOnResponseHeaders([current](net::HttpRequest& r) {
        if (auto self = current(r)) self->responseHeadersArrived(r);
    });
    request->setOnFinished([current](net::HttpRequest& r) {
        if (auto self = current(r)) self->requestFinished(r);
    });
    request->setOnFailed([current](net::HttpRequest& r, const std::string&) {
        if (auto self = current(r)) self->requestFailed(r);
    });
    request->setOnUploadProgress(
        [current](net::HttpRequest& r, std::int64_t sent, std::int64_t total) {
            auto self = current(r);
            if (!self) return;
            if (auto d = self->delegate()) {
                d->handleProgressedBytes_totalBytes(static_cast<std::uint64_t>(sent),
                                                    static_cast<std::uint64_t>(total));
            }
        });
}

void ServerCommunicator::receivedBytes(std::int64_t bytes, std::int64_t total) {
    // The last report is left out, as requestFinished() announces the end.
    if (bytes == total) return;
    auto d = delegate();
    if (!d) return;
    const double now = base::RunLoop::main().now();
    const double elapsed = now - lastProgressTime_;
    // The byte count of this report in units of 1024, divided by the time since the last one:
    // 51200 bytes after 0.5 give 50 / 0.5 = 100. An interval of zero yields 0 instead of a
    // division by zero.
    const double speed = elapsed > 0 ? static_cast<double>(bytes) / 1024.0 / elapsed : 0.0;
    if (!d->respondsToProgressedBytes_totalBytes_speed_tag()) return;
    // Negative counts are raised to 0 before the cast, since -1 as an unsigned 64-bit number would
    // read as 18446744073709551615.
    d->handleProgressedBytes_totalBytes_speed_tag(static_cast<std::uint64_t>(bytes < 0 ? 0 : bytes),
                                                  static_cast<std::uint64_t>(total < 0 ? 0 : total),
                                                  static_cast<float>(speed), tag_);
    speed_ = speed;
    lastProgressTime_ = now;
}

void ServerCommunicator::responseHeadersArrived(net::HttpRequest& request) {
    // A prefix test, so "video/webm" sets "mp4" just as "video/mp4" does; other types leave the
    // suffix empty.
    if (request.responseHeaders().value("Content-Type").rfind("video", 0) == 0) suffix_ = "mp4";
    if (auto d = delegate()) d->handleReceivedResponseHeaders(request);
}

void ServerCommunicator::requestFinished(net::HttpRequest& request) {
    auto keep = request_;  // the request outlives the callbacks it runs
    // A delegate may start its next request from inside the callback, which replaces request_ and
    // could free the one still in use here.
    getResponse_ = true;
    stopResponseTimer();
    speed_ = 0;
    hideLoadingAnimation();
    const int status = request.responseStatus();
    if (status >= 200 && status < 300) {
        if (auto d = delegate()) {
            if (!additionalInfo_.isNil()) {
                // A copy, because the delegate may prepare this communicator again during the
                // call, which resets additionalInfo_.
                const base::Value info = additionalInfo_;
                d->handleRequestCompletion_additionalInfo(request, info);
            } else {
                d->handleRequestCompletion(request);
            }
        }
    } else if (status == 401 && unauthorizedEndsLogin_) {
        // Taken before the alert is raised, so the delegate is still informed if the alert's
        // presenter changes this communicator.
        auto d = delegate();
        handleUnauthorizedWithRequest(&request);
        if (d) d->handleRequestUnauthorized(request);
    } else {
        // Whatever else is outside 200 to 299 counts as a failure, for example 404, and also 304
        // after setHeaderEtag().
        requestFailed(request);
    }
}

void ServerCommunicator::requestFailed(net::HttpRequest& request) {
    auto keep = request_;
    // Repeated from requestFinished(), because the engine's failure callback and the response
    // timer come here directly.
    getResponse_ = true;
    stopResponseTimer();
    speed_ = 0;
    hideLoadingAnimation();
    if (request.responseStatus() == 401 && unauthorizedEndsLogin_) {
        // Must be fetched before clearEnvironment(), which forgets the delegate. An owner that
        // wants to use this communicator again has to prepare it anew.
        auto d = delegate();
        clearEnvironment();
        handleUnauthorizedWithRequest(&request);
        if (d) d->handleRequestUnauthorized(request);
        return;
    }
    auto d = delegate();
    // A delegate that answers the failure keeps the communicator as it stands and can reuse it.
    // With no delegate, or one that does not respond to this kind of failure, the environment is
    // cleared here.
    bool handled = false;
    if (d) {
        const base::Value info = additionalInfo_;
        if (!info.isNil()) {
            handled = d->respondsToRequestFail_additionalInfo();
            if (handled) d->handleRequestFail_additionalInfo(request, info);
        } else {
            handled = d->respondsToRequestFail();
            if (handled) d->handleRequestFail(request);
        }
    }
    if (!handled) clearEnvironment();
}

// --- Unauthorised handling and the watchdog
// -----------------------------------------------------------

void ServerCommunicator::handleUnauthorized() {
    handleUnauthorizedWithRequest(nullptr);
}

void ServerCommunicator::handleUnauthorizedWithRequest(const net::HttpRequest* request) {
    std::string message = kDefaultUnauthorizedMessage;
    if (request) {
        // The server's own reason, if the body has one, replaces the default text.
        if (auto error = ServerAnswer::errorMessage(parseObjectFromRequest(*request)))
            message = *error;
    }
    auto& global = CommonGlobal::sharedInstance();
    // One alert for many answers: if eight requests get a 401 together, the first shows the
    // message and the other seven return here. The gate stays shut until something outside this
    // class opens it again.
    if (!global.allowShowUnauthorizedMessage()) return;
    global.setAllowShowUnauthorizedMessage(false);
    resetLogoutType();
    // The notification is posted only when the user confirms, not when the 401 arrives.
    auto onOK = [] { base::NotificationCenter::defaultCenter().post(notify::kUnauthorized); };
    if (alertPresenter()) {
        alertPresenter()("提示", message, onOK);
    } else {
        UIAlertView_Blocks::showMsgBox_title_completion(message, "提示", onOK);
    }
}

void ServerCommunicator::resetLogoutType() {
    PLEDataCollectorGlobal::sharedInstance().setLogoutType("kicked");
}

void ServerCommunicator::startResponseTimerByTimeLimit(std::int64_t limit) {
    // The limit counts ticks of the timer below, one per second, and must not be negative, because
    // the countdown ends only at exactly 0.
    responseTimeLimit_ = limit;
    getResponse_ = false;
    // A second call restarts the watch instead of leaving two timers to count the same limit down.
    stopResponseTimer();
    std::weak_ptr<ServerCommunicator> weakSelf = weak_from_this();
    responseTimer_ = base::Timer::scheduledTimer(1.0, true, [weakSelf](base::Timer& timer) {
        auto self = weakSelf.lock();
        // The timer does not keep the communicator alive; a tick that finds it gone ends the
        // timer.
        if (!self) {
            timer.invalidate();
            return;
        }
        self->checkIsGetResponse();
    });
}

void ServerCommunicator::stopResponseTimer() {
    if (responseTimer_) responseTimer_->invalidate();
    responseTimer_.reset();
}

void ServerCommunicator::checkIsGetResponse() {
    // With a limit of 3 the first three ticks count down to 0 and the fourth acts, so the request
    // is given up after about four seconds.
    if (responseTimeLimit_ != 0 && !getResponse_) {
        --responseTimeLimit_;
        return;
    }
    if (!getResponse_) {
        // Cancelling removes the callbacks, so the engine will not report this end.
        // requestFailed() is called by hand, and the delegate hears of the timeout as of any other
        // failure.
        auto request = request_;
        cancelRequest();
        if (request) {
            requestFailed(*request);
        } else {
            clearEnvironment();
        }
    }
    getResponse_ = false;
    stopResponseTimer();
}

// --- Prepared requests and JSON upload
// ---------------------------------------------------------------

void ServerCommunicator::getDataFromUrl(const std::string& url) {
    requestAsynchronous_needAccessToken(url, false);
}

// Only builds the request. The setters below then fill it, and requestAsynchronous() with nullopt
// sends it.
void ServerCommunicator::makeFormRequest(const std::string& url) {
    auto request = net::HttpRequest::create(url);
    request->setMethod("POST");
    replaceRequest(std::move(request));
}

void ServerCommunicator::makePlainRequest(const std::string& url) {
    replaceRequest(net::HttpRequest::create(url));
}

void ServerCommunicator::setPostValue_forKey(const std::optional<std::string>& value,
                                             const std::string& key) {
    // An absent value leaves the field out of the form altogether, which differs from sending it
    // empty. The setters below treat nullopt in the same way, and without a prepared request they
    // do nothing.
    if (request_ && value) request_->addPostValue(key, *value);
}

void ServerCommunicator::setFile_forKey(const std::optional<std::string>& path,
                                        const std::string& key) {
    if (request_ && path) request_->addFile(key, *path);
}

void ServerCommunicator::setData_forKey(const std::optional<base::Bytes>& data,
                                        const std::string& key) {
    if (request_ && data)
        request_->addData(key, std::vector<std::uint8_t>(data->begin(), data->end()), key);
}

void ServerCommunicator::setHeaderEtag(const std::optional<std::string>& etag) {
    if (request_ && etag) request_->addRequestHeader("If-None-Match", *etag);
}

void ServerCommunicator::postJsonData_toUrl_infoId(const std::optional<base::Bytes>& data,
                                                   const std::string& url,
                                                   const std::optional<std::string>& infoId) {
    auto request = net::HttpRequest::create(url);
    // Set here, because the call that sends the request passes isJson as false and
    // setRequestHeader() then adds no JSON headers.
    request->addRequestHeader("Content-Type", "application/json");
    if (infoId) request->addRequestHeader("Request-ID", *infoId);
    if (data) request->setPostBody(std::vector<std::uint8_t>(data->begin(), data->end()));
    request->setMethod("POST");
    replaceRequest(std::move(request));
    // The URL goes out exactly as given: the token this call asks for by default is added only to
    // a URL passed to it, so the caller must include one if the service needs it.
    requestAsynchronous(std::nullopt);
}

void ServerCommunicator::postJsonData_toUrl(const std::optional<base::Bytes>& data,
                                            const std::string& url) {
    postJsonData_toUrl_infoId(data, url, std::nullopt);
}

bool ServerCommunicator::postJsonString_toPath_infoId(const std::string& jsonString,
                                                      const std::string& path,
                                                      const std::string& infoId) {
    const auto token = getAccessToken();
    // Unlike the URL road, a missing token raises no alert; the caller learns it from the result.
    // True means only that the request was handed over, not that it succeeded.
    if (!token || token->empty()) return false;
    auto request = net::HttpRequest::create(ServerManager::sharedInstance().getBaseServerAddress() +
                                            path + "?access_token=" + net::percentEncode(*token));
    request->addRequestHeader("Request-ID", infoId);
    request->setPostBody(std::string_view(jsonString));
    request->setMethod("POST");
    replaceRequest(std::move(request));
    // The token is already in the URL, hence false. The last argument adds the JSON headers, so
    // they are not set above.
    requestAsynchronous_needAccessToken_requestMethod_autoStart_isJson(std::nullopt, false, "POST",
                                                                       true, true);
    return true;
}

// --- Utilities
// ------------------------------------------------------------------------------------------

base::Value ServerCommunicator::parseObjectFromRequest(const net::HttpRequest& request) {
    // The bytes are viewed in place, not copied, which works because the request outlives the
    // parsing.
    const auto& data = request.responseData();
    return ServerAnswer::parseObject(
        std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

std::string ServerCommunicator::urlEncode(const std::string& text) {
    // Characters that give a URL its structure are kept, so a whole address can be passed. The
    // percent sign is not among them: "a b" becomes "a%20b", but encoding that again gives
    // "a%2520b".
    static const std::string kept = ":/?&=#[]@!$'()*;-._~";
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, since a negative char would be invalid for isalnum() and as an index into hex. The
    // byte 0xC3 splits into 12 and 3 and becomes "%C3".
    for (unsigned char c : text) {
        if (std::isalnum(c) || kept.find(static_cast<char>(c)) != std::string::npos) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string ServerCommunicator::getVersion() {
    return base::Bundle::main().shortVersion();
}

std::optional<std::string> ServerCommunicator::getAccessToken() {
    return CommonInfoPersistenceManager::getTokenId();
}

std::optional<std::string> ServerCommunicator::tokenQueryOrUnauthorized() {
    const auto token = getAccessToken();
    if (!token || token->empty()) {
        // Sending "(null)" as the token only earns a 401; end the same way without a request.
        handleUnauthorized();
        return std::nullopt;
    }
    // Without a leading "?" or "&", which the caller adds to suit its URL.
    return "access_token=" + net::percentEncode(*token);
}

std::string ServerCommunicator::getBundleId() {
    return PLECommonTools::getBundleId();
}
std::string ServerCommunicator::getServerAddress() {
    return {};
}
std::string ServerCommunicator::getGetDataUrl(const std::optional<std::string>&) {
    return {};
}

std::string ServerCommunicator::getBaseServerAddress() {
    return ServerManager::sharedInstance().getBaseServerAddress();
}

std::string ServerCommunicator::getExamBaseServerAddress() {
    return ServerManager::sharedInstance().getExamBaseServerAddress().value_or(std::string());
}

// --- Download mode
// ---------------------------------------------------------------------------------------

void ServerCommunicator::getResourceData_withCategoryId(
    const std::string& resourceId, const std::optional<std::string>& categoryId) {
    getResourceData_withCategoryId_checkReceiveData(resourceId, categoryId, true);
}

void ServerCommunicator::getResourceData_withCategoryId_checkReceiveData(
    const std::string& resourceId, const std::optional<std::string>& categoryId,
    bool checkReceiveData) {
    // Set right before the request and after any preparing, which would reset both. They switch on
    // the progress reports and the download to a file; with checkReceiveData false the body gets
    // neither.
    checkReceiveData_ = checkReceiveData;
    currentResourceId_ = resourceId;
    requestAsynchronous(getResourceURL_withCategoryId(resourceId, categoryId));
}

std::string ServerCommunicator::getResourceURL_withCategoryId(
    const std::string& resourceId, const std::optional<std::string>& categoryId) {
    // The last argument has no influence on the URL; the token is added later by
    // requestAsynchronous().
    return getResourceURL_withCategoryId_needAccess(resourceId, categoryId, false);
}

std::string ServerCommunicator::getResourceURL_withCategoryId_needAccess(
    const std::string& resourceId, const std::optional<std::string>& categoryId, bool) {
    // A missing category is replaced by "data" before the path is looked up. Only the resource id
    // is encoded.
    return getServerAddress() + "/" +
           getGetDataUrl(categoryId ? categoryId : std::optional<std::string>("data")) + "/" +
           net::percentEncode(resourceId);
}

std::string ServerCommunicator::getDownloadDestinationPath() {
    if (!currentResourceId_) return {};
    const auto path = PathTools::getResourcePath(*currentResourceId_);
    if (!path) return {};
    // The folder must exist before the engine writes into it. For "a/b/c.mp4" the last slash is at
    // index 3, so "a/b" is created. An existing file, such as a partial one to resume, shows that
    // its folder is there.
    if (!base::FileManager::exists(*path)) {
        const auto slash = path->rfind('/');
        if (slash != std::string::npos)
            PathTools::createFolderIfFileNotExists(path->substr(0, slash));
    }
    return *path;
}

void ServerCommunicator::setDownloadDestinationPaths() {
    if (!request_) return;
    request_->setDownloadDestinationPath(downloadDestinationPath_);
}
