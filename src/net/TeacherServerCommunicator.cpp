/*
 * Builds teacher requests and hands them to the sending methods of the base client. Plain reads
 * pass a bare address to requestAsynchronous. Calls that need the token in the address first ask
 * tokenQueryOrUnauthorized, stop if it gives nothing, and append the query themselves. The
 * overrides supply the edition's own values, and getCourseInfo builds on getServerAddress. The two
 * record uploads delegate to a shared helper and return its result.
 */
#include "src/net/TeacherServerCommunicator.h"

#include "base/Json.h"
#include "net/URL.h"
#include "src/net/EndpointAddresses.h"
#include "src/net/ServerManager.h"

std::string TeacherServerCommunicator::getBundleId() {
    return "com.pelinoredu.teacher";
}

std::string TeacherServerCommunicator::getServerAddress() {
    return endpoint::api() + "/teacher";
}

// Gives a relative path without a leading slash, unlike getServerAddress, which gives a full base
// address.
std::string TeacherServerCommunicator::getGetDataUrl(const std::optional<std::string>& courseId) {
    return "exercise/" + endpoint::encode(courseId.value_or(std::string())) + "/data";
}

void TeacherServerCommunicator::getCourseInfo(const std::string& courseId) {
    // The timer and the cleared resource id are set before the request goes out, so that both
    // already apply to it. An id left from an earlier use of this client would otherwise still be
    // set.
    startResponseTimerByTimeLimit(5);
    setCurrentResourceId(std::nullopt);
    requestAsynchronous(getServerAddress() + "/exercise/" + endpoint::encode(courseId));
}

void TeacherServerCommunicator::getNoRecommendCourseList() {
    requestAsynchronous(endpoint::exam() + "/book/lesson/recommend/not");
}

void TeacherServerCommunicator::postPreferenceSettingWithGrade_andMaterial_andLevels(
    const std::optional<std::string>& grade, const std::optional<std::string>& material,
    const std::vector<std::string>& levels) {
    const auto q = tokenQueryOrUnauthorized();
    if (!q) return;
    // The form request must exist before values are put on it, and it is sent only by the last
    // call.
    makeFormRequest(endpoint::api() + "/teacher/preference?" + *q);
    setPostValue_forKey(grade, "fit_grade");
    setPostValue_forKey(material, "relation_material");
    for (const auto& level : levels) setPostValue_forKey(level, "difficulties");
    // No address is passed because makeFormRequest already received it.
    requestAsynchronous(std::nullopt);
}

void TeacherServerCommunicator::getPreferenceData() {
    requestAsynchronous(endpoint::api() + "/teacher/preference");
}

// The group narrows the catalog address: catalog "7" with group "3" asks for
// /course/teacher/catalog/7/group/3, and without a group the path ends at 7. A present but empty
// group still adds the /group/ segment.
void TeacherServerCommunicator::getRecommenDataWithCatalogId_andGroupId_andEtag(
    const std::string& catalogId, const std::optional<std::string>& groupId,
    const std::optional<std::string>& etag) {
    std::string url = endpoint::api() + "/course/teacher/catalog/" + endpoint::encode(catalogId);
    if (groupId) url += "/group/" + endpoint::encode(*groupId);
    sendGetWithEtag(url, true, etag);
}

void TeacherServerCommunicator::getAllTeacherGuideInfo() {
    requestAsynchronous(ServerManager::sharedInstance().getLoginServerAddress() +
                        "/article/get_all");
}

void TeacherServerCommunicator::getHasCheckedByUserId(const std::string& userId) {
    const auto q = tokenQueryOrUnauthorized();
    // False because the token query is already part of the address; the tag reads below do the
    // same.
    if (q)
        requestAsynchronous_needAccessToken(
            endpoint::api() + "/authentication?user_id=" + endpoint::encode(userId) + "&" + *q,
            false);
}

void TeacherServerCommunicator::postPersonInfoByUserId_bookId_school_imagePath(
    const std::string& userId, const std::optional<std::string>& bookId, const std::string& school,
    const std::string& imagePath) {
    const auto q = tokenQueryOrUnauthorized();
    if (q) {
        sendForm(endpoint::api() + "/authentication?" + *q, {{"user_id", userId},
                                                             {"book_id", bookId},
                                                             {"school", school},
                                                             {"img_path", imagePath}});
    }
}

// Repeats one query name for each course: "a" and "b" give ?course_ids=a&course_ids=b& followed by
// the token query. Order and duplicates are kept.
void TeacherServerCommunicator::getTagStatusByCategories(
    const std::vector<std::string>& courseIds) {
    const auto q = tokenQueryOrUnauthorized();
    if (!q) return;
    std::string query = "?";
    for (std::size_t i = 0; i < courseIds.size(); ++i) {
        if (i > 0) query += "&";
        query += "course_ids=" + endpoint::encode(courseIds[i]);
    }
    // Separates the last course from the token query. With no courses it is left out, so the token
    // query follows the "?" directly.
    if (!courseIds.empty()) query += "&";
    requestAsynchronous_needAccessToken(endpoint::api() + "/tag_status" + query + *q, false);
}

void TeacherServerCommunicator::getTagDetailByCourseId(const std::string& courseId) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        requestAsynchronous_needAccessToken(
            endpoint::api() +
                "/intelligence_course/tag/query?courseid=" + endpoint::encode(courseId) + "&" + *q,
            false);
}

// The course id goes in the path and the tag data alone forms the body. The token is checked
// first, so no JSON is written for a call that cannot be sent.
void TeacherServerCommunicator::setTagInfo_courseId(const base::Value& tagInfo,
                                                    const std::string& courseId) {
    const auto q = tokenQueryOrUnauthorized();
    if (!q) return;
    const std::string text = base::Json::writePretty(tagInfo);
    postJsonData_toUrl(
        base::Bytes(text.begin(), text.end()),
        endpoint::api() + "/intelligence_course/tag/save/" + endpoint::encode(courseId) + "?" + *q);
}

// The text is passed on as given, so the caller must supply finished JSON. The result must be
// checked, because false means that no answer will follow.
bool TeacherServerCommunicator::postLessonWordsInfoWithJsonString_infoId(
    const std::string& jsonString, const std::string& infoId) {
    return postJsonString_toPath_infoId(jsonString, "/event/statistic/lesson", infoId);
}

bool TeacherServerCommunicator::postStarsWithJsonString_infoId(const std::string& jsonString,
                                                               const std::string& infoId) {
    return postJsonString_toPath_infoId(jsonString, "/user/gem/push", infoId);
}
