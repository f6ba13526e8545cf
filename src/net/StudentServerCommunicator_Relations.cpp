// The student's teachers (search, applications, accepted teachers) and friends. Teacher
// relationships live on the login base, friends on the API base.

#include "src/net/EndpointAddresses.h"
#include "src/net/StudentServerCommunicator.h"

// The keyword is plain text, encoded here once (a keyword with "&" or "#" stays one keyword).
void StudentServerCommunicator::searchTeachersByKeyword(const std::string& keyword) {
    const auto q = tokenQueryOrUnauthorized();
    // An empty keyword is not filtered out: the search is still sent, with "q=" and no value.
    if (q)
        requestAsynchronous_needAccessToken(
            endpoint::login() + "/search/users?q=" + endpoint::encode(keyword) + "&" + *q, false);
}

void StudentServerCommunicator::getApplyStatus() {
    // No token query is built or checked here, so the call always reaches requestAsynchronous,
    // unlike the other methods of this file.
    requestAsynchronous(endpoint::login() + "/user/relationship/invite");
}

void StudentServerCommunicator::getAgreedRelationships() {
    const auto q = tokenQueryOrUnauthorized();
    // The fixed "type=teacher" restricts the answer to teachers; its trailing "&" is what lets the
    // token query follow.
    if (q)
        requestAsynchronous_needAccessToken(
            endpoint::login() + "/user/relationship?type=teacher&" + *q, false);
}

void StudentServerCommunicator::sendApplyTo_messsage(const std::string& teacherId,
                                                     const std::optional<std::string>& message) {
    const auto q = tokenQueryOrUnauthorized();
    // Only the teacher id is encoded, because it becomes a path segment. The message is a form
    // field and is handed to sendForm as plain text, or as an empty optional when there is none.
    if (q)
        sendForm(endpoint::login() + "/user/relationship/" + endpoint::encode(teacherId) + "?" + *q,
                 {{"message", message}});
}

// The keyword is plain text now (callers used to pass it percent-encoded): encoded here once.
void StudentServerCommunicator::getFriendListBySearchkeyWords_currentPage(
    const std::string& keyword, std::int64_t page) {
    const auto q = tokenQueryOrUnauthorized();
    // The token query comes first here, so each later parameter brings its own "&". The page is
    // passed on without a range check, and no page size is sent.
    if (q)
        requestAsynchronous_needAccessToken(endpoint::api() + "/search/friend?" + *q +
                                                "&key_word=" + endpoint::encode(keyword) +
                                                "&current_page=" + endpoint::decimal(page),
                                            false);
}

void StudentServerCommunicator::addFriendByUserId_other(std::int64_t userId,
                                                        const std::optional<std::string>& message) {
    const auto q = tokenQueryOrUnauthorized();
    // The user id goes in the form, not the path, so it is turned into decimal text first.
    if (q)
        sendForm(endpoint::api() + "/friends_recommend/add?" + *q,
                 {{"user_id", endpoint::decimal(userId)}, {"message", message}});
}

void StudentServerCommunicator::handelApplyResultWithUserId_accept_rejectReason(
    std::int64_t userId, bool accept, const std::optional<std::string>& message) {
    const auto q = tokenQueryOrUnauthorized();
    // The decision is carried by the path alone: for user 42, accepting posts to
    // "/friends_recommend/42/accept" and refusing to "/friends_recommend/42/reject". The message
    // is passed along in both cases, not just with a refusal.
    if (q)
        sendForm(endpoint::api() + "/friends_recommend/" + endpoint::decimal(userId) +
                     (accept ? "/accept?" : "/reject?") + *q,
                 {{"message", message}});
}

void StudentServerCommunicator::updateAliaskByUserId_withAlias(
    std::int64_t userId, const std::optional<std::string>& alias) {
    const auto q = tokenQueryOrUnauthorized();
    // A missing alias and an empty one stay different up to sendForm, since the optional is passed
    // on unchanged.
    if (q)
        sendForm(endpoint::api() + "/friends_recommend/alias?" + *q,
                 {{"user_id", endpoint::decimal(userId)}, {"alias", alias}});
}

void StudentServerCommunicator::deleteFriendByUserId(std::int64_t userId) {
    const auto q = tokenQueryOrUnauthorized();
    // The id is sent in the query of a DELETE, after the token query: user 42 adds "&user_id=42".
    // It needs no encoding because a decimal number holds no reserved characters.
    if (q)
        requestAsynchronous_needAccessToken_requestMethod(
            endpoint::api() + "/friends_recommend/delete?" + *q +
                "&user_id=" + endpoint::decimal(userId),
            false, "DELETE");
}
