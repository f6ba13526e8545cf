// The student client's edition hooks, course data, account information and social login. The
// result, relationship, progress and sharing families live in StudentServerCommunicator_*.cpp.

#include "src/net/StudentServerCommunicator.h"

#include "services/SocialKit.h"
#include "src/Common/tools/ServiceKeys.h"
#include "src/net/EndpointAddresses.h"
#include "src/storage/StudentStorageWrapper.h"

std::string StudentServerCommunicator::getBundleId() {
    return "com.pelinoredu.student";
}

std::string StudentServerCommunicator::getServerAddress() {
    return endpoint::api() + "/student";
}

std::string StudentServerCommunicator::getGetDataUrl(const std::optional<std::string>& courseId) {
    return "publication/" + endpoint::encode(courseId.value_or(std::string())) + "/data";
}

// Course data: no watchdog, no entity tag, and currentResourceId stays as the owner set it.
void StudentServerCommunicator::getCourseInfo(const std::string& courseId) {
    requestAsynchronous(getServerAddress() + "/publication/" + endpoint::encode(courseId));
}

void StudentServerCommunicator::getAccountInfo() {
    const auto q = tokenQueryOrUnauthorized();
    if (!q) return;
    const std::int64_t words = StudentStorageWrapper::sharedInstance()->getTotalLearnedWordCount();
    requestAsynchronous_needAccessToken(
        endpoint::api() + "/user/me?wordCount=" + endpoint::decimal(words) + "&" + *q, false);
}

// The social platform's own token goes in the form to our service, which checks it with the
// platform; our service's token is not sent (there is none yet).
void StudentServerCommunicator::loginWithQQAcount_payload(
    const services::SocialAccount& account, const std::optional<std::string>& payload) {
    sendForm(endpoint::login() + "/openid/after_bind", {{"open_id", account.usid},
                                                        {"platform_name", account.platformName},
                                                        {"access_token", account.accessToken},
                                                        {"payload", payload}});
}

void StudentServerCommunicator::bindQQAccout(const services::SocialAccount& account) {
    bindQQAccout_oldUserId(account, std::nullopt);
}

// With an old user id the account joins that user; without one a new user is made from the
// platform's nickname and avatar.
void StudentServerCommunicator::bindQQAccout_oldUserId(
    const services::SocialAccount& account, const std::optional<std::string>& oldUserId) {
    if (oldUserId) {
        // Joining an existing user needs that user's login.
        const auto login = getAccessToken();
        const std::string query =
            login && !login->empty() ? "?access_token=" + endpoint::encode(*login) : std::string();
        sendForm(endpoint::login() + "/openid/bind" + query,
                 {{"open_id", account.usid},
                  {"platform_name", account.platformName},
                  {"id", oldUserId}});
    } else {
        sendForm(endpoint::login() + "/openid/bind", {{"open_id", account.usid},
                                                      {"platform_name", account.platformName},
                                                      {"nickname", account.userName},
                                                      {"figure_url", account.iconURL}});
    }
}

// The platforms' profile requests go to their open APIs (https, certificate checks on, hosts from
// the deployment settings) with the platform's token only.
void StudentServerCommunicator::getQQAcountInfo(const services::SocialAccount& account) {
    const std::string url = ServiceKeys::qqOpenApiBase() + "/user/get_user_info?access_token=" +
                            endpoint::encode(account.accessToken.value_or(std::string())) +
                            "&oauth_consumer_key=" + endpoint::encode(ServiceKeys::qqAppId()) +
                            "&openid=" + endpoint::encode(account.usid.value_or(std::string()));
    requestOutside(url);
}

void StudentServerCommunicator::getWeixinAcountInfo(const services::SocialAccount& account) {
    const std::string url = ServiceKeys::wechatOpenApiBase() + "/sns/userinfo?access_token=" +
                            endpoint::encode(account.accessToken.value_or(std::string())) +
                            "&openid=" + endpoint::encode(account.usid.value_or(std::string()));
    requestOutside(url);
}

void StudentServerCommunicator::postFirstLogin() {
    const auto q = tokenQueryOrUnauthorized();
    if (q) sendForm(endpoint::login() + "/user/first_login?" + *q, {});
}
