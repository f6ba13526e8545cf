// The account and general endpoints that both editions share. Each one only builds the URL (and a
// form body) and hands it to the request road; the owner parses the answer.

#include "base/Settings.h"
#include "net/HttpRequest.h"
#include "net/URL.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/net/EndpointAddresses.h"
#include "src/net/ServerCommunicator.h"
#include "src/net/ServerManager.h"

namespace {
// A missing token and an empty one both count as no login.
bool hasToken() {
    const auto token = ServerCommunicator::getAccessToken();
    return token && !token->empty();
}
}  // namespace

// Opens the form request, sets the fields and only then sends it; the last call passes no URL
// because the request is already prepared. The fields are a list of pairs, so they are set in the
// order written. A nullopt value is handed to setPostValue_forKey() as it is, and no login is
// tested here.
void ServerCommunicator::sendForm(
    const std::string& url,
    const std::vector<std::pair<std::string, std::optional<std::string>>>& fields) {
    makeFormRequest(url);
    for (const auto& [key, value] : fields) setPostValue_forKey(value, key);
    requestAsynchronous(std::nullopt);
}

// The road is told not to start by itself (the last false), because the etag header has to be on
// the request before startRequest() sends it. A caller whose URL already holds the token query
// passes needAccessToken as false, which also skips the login test.
void ServerCommunicator::sendGetWithEtag(const std::string& url, bool needAccessToken,
                                         const std::optional<std::string>& etag) {
    // Testing the login ahead of the road keeps setHeaderEtag() and startRequest() from running
    // when nothing was prepared for this URL.
    if (needAccessToken && !hasToken()) {
        handleUnauthorized();  // as the road does: nothing is sent
        return;
    }
    requestAsynchronous_needAccessToken_requestMethod_autoStart(url, needAccessToken, "GET", false);
    setHeaderEtag(etag);
    startRequest();
}

// --- Account
// ------------------------------------------------------------------------------------------

void ServerCommunicator::loginWithUsername_password(const std::string& username,
                                                    const std::string& password) {
    sendForm(endpoint::login() + "/login", {{"username", username}, {"password", password}});
}

void ServerCommunicator::getAccountInfo() {
    // The timer is started ahead of the request, so its limit runs from before the sending.
    startResponseTimerByTimeLimit(3);
    requestAsynchronous(endpoint::api() + "/user/me");
}

void ServerCommunicator::changeNickname(const std::string& name) {
    // The token goes into the query and the name into the body. Without a token query nothing is
    // sent; the other calls here that test q follow the same pattern.
    const auto q = tokenQueryOrUnauthorized();
    if (q) sendForm(endpoint::login() + "/user/changeNickname?" + *q, {{"name", name}});
}

void ServerCommunicator::changePasswordWithCurrentPassword_newPassword(
    const std::string& password, const std::string& newPassword) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        sendForm(endpoint::login() + "/user/changePassword?" + *q,
                 {{"password", password}, {"newPassword", newPassword}});
}

void ServerCommunicator::getBackPassword(const std::string& email) {
    sendForm(endpoint::login() + "/accounts/password/reset", {{"q", email}});
}

void ServerCommunicator::modifyProfile(const base::Value& profile) {
    const auto q = tokenQueryOrUnauthorized();
    if (!q) return;
    // Keeps an absent key (nullopt) apart from a key that is present with empty text: a profile
    // with just an empty "email" gives an empty email and nullopt for the realname. Keys other
    // than these two are ignored.
    auto field = [&](const char* key) -> std::optional<std::string> {
        return profile.has(key) ? std::optional<std::string>(profile.get(key).stringValue())
                                : std::nullopt;
    };
    sendForm(endpoint::login() + "/user/profile?" + *q,
             {{"realname", field("realname")}, {"email", field("email")}});
}

// Posts to the address of modifyProfile() but sets just "figure".
void ServerCommunicator::postAvatar(const std::string& avatarUrl) {
    const auto q = tokenQueryOrUnauthorized();
    if (q) sendForm(endpoint::login() + "/user/profile?" + *q, {{"figure", avatarUrl}});
}

void ServerCommunicator::submitRegisterInfoWithUsername_password_nickname_avatar(
    const std::string& username, const std::string& password,
    const std::optional<std::string>& nickname, const std::optional<std::string>& avatar) {
    // Turns empty text into nullopt, so "" and a missing nickname reach sendForm() alike, while
    // "Ann" passes unchanged. The username and password are not filtered.
    auto ifNotEmpty = [](const std::optional<std::string>& v) {
        return v && !v->empty() ? v : std::optional<std::string>();
    };
    sendForm(endpoint::login() + "/signup", {{"username", username},
                                             {"password", password},
                                             {"nickname", ifNotEmpty(nickname)},
                                             {"figure_url", ifNotEmpty(avatar)}});
}

void ServerCommunicator::submitRegisterInfoWithUsername_password(const std::string& username,
                                                                 const std::string& password) {
    sendForm(endpoint::login() + "/signup", {{"username", username}, {"password", password}});
}

// Shares its address with checkUsername(); the query key tells the two questions apart. Escaping
// keeps a "#" typed in the code part of the value.
void ServerCommunicator::verifyInvitationCode(const std::string& code) {
    requestAsynchronous_needAccessToken(
        endpoint::login() + "/register?invcode=" + endpoint::encode(code), false);
}

void ServerCommunicator::checkUsername(const std::string& username) {
    requestAsynchronous_needAccessToken(
        endpoint::login() + "/register?username=" + endpoint::encode(username), false);
}

void ServerCommunicator::getConfig() {
    requestAsynchronous(endpoint::login() + "/config");
}

// --- Device, push and notifications
// ------------------------------------------------------------------

void ServerCommunicator::uploadDeviceId(const std::string& deviceMark) {
    sendForm(endpoint::api() + "/device/add_device", {{"deviceMark", deviceMark}});
}

void ServerCommunicator::uploadPushTokenWithDeviceId_Type_token(const std::string& deviceMark,
                                                                const std::string& type,
                                                                const std::string& token) {
    // A device already bound to a user changes its push address only with that user's login;
    // before the first login it goes without one.
    const auto login = getAccessToken();
    // Put together here instead of by tokenQueryOrUnauthorized(), because a missing login is a
    // normal case that must not stop the upload. The login "abc" gives "?access_token=abc";
    // without one the address ends at "/token/addtoken".
    const std::string query =
        login && !login->empty() ? "?access_token=" + endpoint::encode(*login) : std::string();
    sendForm(endpoint::api() + "/token/addtoken" + query,
             {{"deviceMark", deviceMark}, {"type", type}, {"token", token}});
}

void ServerCommunicator::buildUserId_deviceId_relationship(const std::string& userId,
                                                           const std::string& deviceMark,
                                                           const std::string& relationship) {
    if (!getAccessToken()) return;  // only while a login exists; silently otherwise
    const auto q = tokenQueryOrUnauthorized();
    if (q) {
        // The relationship word is a path segment, so it is escaped to keep a "?" in it from
        // starting the query early.
        sendForm(endpoint::api() + "/relationship/" + endpoint::encode(relationship) + "?" + *q,
                 {{"deviceMark", deviceMark}, {"userId", userId}});
    }
}

void ServerCommunicator::getNotificationList() {
    // Without a login this ends quietly, before tokenQueryOrUnauthorized() is reached. The test
    // must stay ahead of the dereference below, which needs a value to be there.
    if (!hasToken()) return;
    requestAsynchronous_needAccessToken(
        endpoint::api() + "/notification/list?readed=0&" + *tokenQueryOrUnauthorized(), false);
}

void ServerCommunicator::consumeNotificationByIdArray(const std::vector<std::string>& ids) {
    const auto q = tokenQueryOrUnauthorized();
    if (!q) return;
    makeFormRequest(endpoint::api() + "/notification/consume?" + *q);
    // Each id is set under the same key, so the ids 7 and 9 lead to two calls with "id". An empty
    // list still sends the form, without an id.
    for (const auto& id : ids) setPostValue_forKey(id, "id");
    requestAsynchronous(std::nullopt);
}

void ServerCommunicator::getFeedbackMessages() {
    if (!hasToken()) return;
    requestAsynchronous_needAccessToken(
        endpoint::api() + "/feedback?" + *tokenQueryOrUnauthorized(), false);
}

void ServerCommunicator::sendFeedbackContent_picture(
    const std::string& content, const std::optional<std::string>& pictureBase64) {
    const auto q = tokenQueryOrUnauthorized();
    if (!q) return;
    sendForm(endpoint::api() + "/feedback?" + *q,
             {{"content", content}, {"picture", pictureBase64}});
}

// --- Chat accounts and friends
// -----------------------------------------------------------------------

void ServerCommunicator::resignEasemobWithUserNames(const std::vector<std::string>& userIds) {
    const auto q = tokenQueryOrUnauthorized();
    if (!q) return;
    makeFormRequest(endpoint::api() + "/easemob/retry?" + *q);
    // One call for each user under the shared key, as in consumeNotificationByIdArray().
    for (const auto& id : userIds) setPostValue_forKey(id, "user_ids");
    requestAsynchronous(std::nullopt);
}

void ServerCommunicator::getUserFriendsList() {
    if (!hasToken()) return;
    requestAsynchronous_needAccessToken(
        endpoint::api() + "/user/relationship/easemob?flag=false&" + *tokenQueryOrUnauthorized(),
        false);
}

void ServerCommunicator::getAccountInfoByEasemobUsernames(const std::vector<std::string>& names) {
    if (!hasToken()) return;
    std::string url = endpoint::api() + "/easemob/get_user_info?";
    // Each name ends with its own "&", so the token query can follow directly: a and b give
    // "?user_names=a&user_names=b&" and then the query. Without names the query comes right after
    // the "?".
    for (const auto& name : names) url += "user_names=" + endpoint::encode(name) + "&";
    requestAsynchronous_needAccessToken(url + *tokenQueryOrUnauthorized(), false);
}

void ServerCommunicator::buildFriendshipByUserId(std::int64_t userId) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        requestAsynchronous_needAccessToken(endpoint::api() + "/friends_recommend/auto?user_id=" +
                                                endpoint::encode(endpoint::decimal(userId)) + "&" +
                                                *q,
                                            false);
}

// --- Catalogue, books, courses and paging
// ---------------------------------------------------------------

void ServerCommunicator::getCourseCatalogByEtag(const std::optional<std::string>& etag) {
    // The token is left to the road here, whereas getBookshelfInfoByCatalog_etag() puts it into
    // the URL itself and passes false.
    sendGetWithEtag(endpoint::api() + "/catalog", true, etag);
}

void ServerCommunicator::getBookCategoryInfo(std::int64_t bookId) {
    startResponseTimerByTimeLimit(5);
    requestAsynchronous(endpoint::api() + "/book/" + std::to_string(bookId));
}

void ServerCommunicator::getCourseResourceInfo(const std::string& courseId) {
    requestAsynchronous(endpoint::api() + "/course/" + endpoint::encode(courseId) + "/data");
}

void ServerCommunicator::getBookshelfInfoByCatalog(std::int64_t catalogId) {
    getBookshelfInfoByCatalog_etag(catalogId, std::nullopt);
}

void ServerCommunicator::getBookshelfInfoByCatalog_etag(std::int64_t catalogId,
                                                        const std::optional<std::string>& etag) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        sendGetWithEtag(
            endpoint::api() + "/book?catalog_id=" + std::to_string(catalogId) + "&" + *q, false,
            etag);
}

void ServerCommunicator::getCatalogsCourseCount() {
    requestAsynchronous(endpoint::api() + "/report/catalog/course/finished");
}

void ServerCommunicator::getClassCourseHistoryDateLineNextPageByUrl(const std::string& nextUrl) {
    const auto q = tokenQueryOrUnauthorized();
    // The address comes ready made and must already hold a "?", since the token query is joined
    // with "&": "/list?page=2" becomes "/list?page=2&" plus the query.
    if (q) requestAsynchronous_needAccessToken(nextUrl + "&" + *q, false);
}

void ServerCommunicator::getExamInfoByCategoryId(const std::string& courseId) {
    getExamInfoByCategoryId_etag(courseId, std::nullopt);
}

void ServerCommunicator::getExamInfoByCategoryId_etag(const std::string& courseId,
                                                      const std::optional<std::string>& etag) {
    sendGetWithEtag(endpoint::exam() + "/lesson/" + endpoint::encode(courseId) + "/challenge", true,
                    etag);
}

void ServerCommunicator::getExamResourceInfo(const std::string& courseId) {
    // Formed from the host and a fixed path word, so a change to endpoint::exam() does not reach
    // this call.
    requestAsynchronous("http://" + endpoint::host() + "/pebase/lesson/" +
                        endpoint::encode(courseId) + "/data");
}

// --- Asset server, data collection, upload policy and checks
// --------------------------------------------

void ServerCommunicator::getResourceVersionInfo() {
    startResponseTimerByTimeLimit(5);
    requestAsynchronous_needAccessToken("http://" + endpoint::asset() + "/res/res.version", false);
}

void ServerCommunicator::getResourceDetailVersionInfo() {
    requestAsynchronous_needAccessToken("http://" + endpoint::asset() + "/res/res.json", false);
}

void ServerCommunicator::getResourceFile(const std::optional<std::string>& subPath) {
    // No path means no request, whereas an empty path does send one.
    if (!subPath) return;
    // Each segment is escaped on its own, so a name with "?" or "#" stays a name.
    std::string url = "http://" + endpoint::asset() + "/res";
    std::size_t start = 0;
    // The test is "at most the size", so an empty piece after a final slash is kept too. For
    // "a/b.png" (size 7) the first turn appends "/a" and sets start to 2; the second finds no
    // further slash, takes 7 as the end, appends "/b.png" and sets start to 8, which ends the
    // loop. An empty path takes one turn and leaves the URL ending in "/res/".
    while (start <= subPath->size()) {
        std::size_t slash = subPath->find('/', start);
        if (slash == std::string::npos) slash = subPath->size();
        url += "/" + endpoint::encode(std::string_view(*subPath).substr(start, slash - start));
        start = slash + 1;
    }
    requestAsynchronous_needAccessToken(url, false);
}

void ServerCommunicator::pingWithTimeout(std::int64_t limit) {
    // With a limit of zero or less no timer is started for this ping.
    if (limit > 0) startResponseTimerByTimeLimit(limit);
    requestAsynchronous_needAccessToken("http://" + endpoint::host() + "/ping", false);
}

void ServerCommunicator::getDataCollectionQueueInfo() {
    requestAsynchronous_needAccessToken(endpoint::api() + "/info", false);
}

void ServerCommunicator::getUserIpForDataCollection() {
    requestAsynchronous_needAccessToken(endpoint::api() + "/ip", false);
}

void ServerCommunicator::getOssPolicyInfoWithDestination(
    const std::optional<std::string>& objectKey) {
    const auto q = tokenQueryOrUnauthorized();
    if (!q) return;
    std::string url = endpoint::api() + "/osspolicy?" + *q;
    // The token query comes first, so "&" is the right joint. A key that is present but empty
    // still adds "&key=".
    if (objectKey) url += "&key=" + endpoint::encode(*objectKey);
    requestAsynchronous_needAccessToken(url, false);
}

void ServerCommunicator::testSLB() {
    // No scheme is put in front, so the setting must bring its own; an empty setting means no
    // request.
    const std::string address = base::Settings::string("loadBalancerTestAddress");
    if (!address.empty()) requestAsynchronous_needAccessToken(address + "/", false);
}

// --- In-house audit and tag routes
// --------------------------------------------------------------------

std::string ServerCommunicator::getInnerServerBase() {
    const auto& list = ServerManager::sharedInstance().serverList();
    return "http://" + (list.empty() ? std::string() : list.front().host);
}

void ServerCommunicator::getAuditStatus(const std::string& identifier) {
    requestAsynchronous_needAccessToken(
        getInnerServerBase() + "/manager/audit/" + endpoint::encode(identifier), false);
}

void ServerCommunicator::submitAuditStatusWithId_andStatus(std::int64_t auditId,
                                                           std::int32_t status) {
    // A decision is made in the signed-in reviewer's name: it needs the login.
    const auto q = tokenQueryOrUnauthorized();
    if (!q) return;
    // Form values are text, so audit 12 with status 1 is sent as "12" and "1".
    sendForm(getInnerServerBase() + "/manager/audit?" + *q,
             {{"id", std::to_string(auditId)},
              {"status", std::to_string(status)},
              {"username", CommonGlobal::sharedInstance().currentUsername()}});
}

void ServerCommunicator::getTagsByCategoryId_pageId(const std::string& courseId,
                                                    const std::string& pageId) {
    requestAsynchronous_needAccessToken(getInnerServerBase() + "/manager/l/" +
                                            endpoint::encode(courseId) + "/" +
                                            endpoint::encode(pageId) + "/tags",
                                        false);
}

void ServerCommunicator::getHintsTagsByInput(const std::string& text) {
    sendForm(getInnerServerBase() + "/manager/tag", {{"text", text}});
}

void ServerCommunicator::addTags_byCategoryId_pageId(const std::vector<std::string>& values,
                                                     const std::string& courseId,
                                                     const std::string& pageId) {
    makeFormRequest(getInnerServerBase() + "/manager/l/" + endpoint::encode(courseId) + "/" +
                    endpoint::encode(pageId) + "/tags");
    // One call for each value under the key "values"; getTagsByCategoryId_pageId() asks the same
    // address for the tags.
    for (const auto& value : values) setPostValue_forKey(value, "values");
    requestAsynchronous(std::nullopt);
}
