// The student's teachers (search, applications, accepted teachers) and friends. Teacher
// relationships live on the login base, friends on the API base.

#include "src/net/StudentServerCommunicator.h"
#include "src/net/StudentServerCommunicator_Addresses.h"

// The keyword is plain text, encoded here once (a keyword with "&" or "#" stays one keyword).
void StudentServerCommunicator::searchTeachersByKeyword(const std::string& keyword) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        requestAsynchronous_needAccessToken(
            student_net::login() + "/search/users?q=" + student_net::encode(keyword) + "&" + *q,
            false);
}

void StudentServerCommunicator::getApplyStatus() {
    requestAsynchronous(student_net::login() + "/user/relationship/invite");
}

void StudentServerCommunicator::getAgreedRelationships() {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        requestAsynchronous_needAccessToken(
            student_net::login() + "/user/relationship?type=teacher&" + *q, false);
}

void StudentServerCommunicator::sendApplyTo_messsage(const std::string& teacherId,
                                                     const std::optional<std::string>& message) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        sendForm(student_net::login() + "/user/relationship/" + student_net::encode(teacherId) +
                     "?" + *q,
                 {{"message", message}});
}

// The keyword is plain text now (callers used to pass it percent-encoded): encoded here once.
void StudentServerCommunicator::getFriendListBySearchkeyWords_currentPage(
    const std::string& keyword, std::int64_t page) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        requestAsynchronous_needAccessToken(student_net::api() + "/search/friend?" + *q +
                                                "&key_word=" + student_net::encode(keyword) +
                                                "&current_page=" + student_net::number(page),
                                            false);
}

void StudentServerCommunicator::addFriendByUserId_other(std::int64_t userId,
                                                        const std::optional<std::string>& message) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        sendForm(student_net::api() + "/friends_recommend/add?" + *q,
                 {{"user_id", student_net::number(userId)}, {"message", message}});
}

void StudentServerCommunicator::handelApplyResultWithUserId_accept_rejectReason(
    std::int64_t userId, bool accept, const std::optional<std::string>& message) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        sendForm(student_net::api() + "/friends_recommend/" + student_net::number(userId) +
                     (accept ? "/accept?" : "/reject?") + *q,
                 {{"message", message}});
}

void StudentServerCommunicator::updateAliaskByUserId_withAlias(
    std::int64_t userId, const std::optional<std::string>& alias) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        sendForm(student_net::api() + "/friends_recommend/alias?" + *q,
                 {{"user_id", student_net::number(userId)}, {"alias", alias}});
}

void StudentServerCommunicator::deleteFriendByUserId(std::int64_t userId) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        requestAsynchronous_needAccessToken_requestMethod(
            student_net::api() + "/friends_recommend/delete?" + *q +
                "&user_id=" + student_net::number(userId),
            false, "DELETE");
}
