// Student sharing: registering a share (the service answers the page to share) and reporting a
// finished share (the answer gives the coin total "count" and the coins added "addCount").

#include "src/net/EndpointAddresses.h"
#include "src/net/StudentServerCommunicator.h"

// Registers an achievement share by form POST. isDaily only picks the path: true posts to
// /share/achievement/daily, false to /share/achievement/current, with the same four fields either
// way. The lesson id travels as "resource". Four parameters share one type, so swapped arguments
// still compile.
void StudentServerCommunicator::postShareDataWithLessonId_title_desc_imageName_isDaily(
    const std::optional<std::string>& lessonId, const std::optional<std::string>& title,
    const std::optional<std::string>& desc, const std::optional<std::string>& imageName,
    bool isDaily) {
    const auto q = tokenQueryOrUnauthorized();
    // The query must be tested before *q is read, since reading an empty optional is undefined.
    // Without one the method ends and no form is sent.
    if (q)
        sendForm(endpoint::api() +
                     (isDaily ? "/share/achievement/daily?" : "/share/achievement/current?") + *q,
                 {{"image_name", imageName},
                  {"title", title},
                  {"description", desc},
                  {"resource", lessonId}});
}

// Each value is encoded on its own: a title with "&" or "#" stays the title.
void StudentServerCommunicator::getShareUrlWithRecourseId_title_desc_imageName(
    const std::string& resourceId, const std::string& title, const std::string& desc,
    const std::string& imageName) {
    const auto q = tokenQueryOrUnauthorized();
    // The token query already closes this address, so the last argument is false and no second
    // token is asked for.
    if (q)
        requestAsynchronous_needAccessToken(
            endpoint::api() + "/share/get_video_url?file_name=" + endpoint::encode(resourceId) +
                "&title=" + endpoint::encode(title) + "&description=" + endpoint::encode(desc) +
                "&image_name=" + endpoint::encode(imageName) + "&" + *q,
            false);
}

// Registers a ranking share. The lesson id goes out as "course_id" here, not as "resource", and
// defeatedNumbers becomes "exceed". With isDaily true, score 90, rank 3 and defeatedNumbers 12,
// the form carries type=today, score=90, rank=3 and exceed=12; with isDaily false the type is
// "total".
void StudentServerCommunicator::
    getRankShareDataWithLessonId_isDaily_imageName_socre_rank_courseCover_title_defeatedNumbers(
        const std::optional<std::string>& lessonId, bool isDaily,
        const std::optional<std::string>& imageName, std::int64_t score, std::int64_t rank,
        const std::optional<std::string>& courseCover, const std::optional<std::string>& title,
        std::int64_t defeatedNumbers) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        sendForm(endpoint::api() + "/share/rank?" + *q,
                 {{"course_id", lessonId},
                  {"type", isDaily ? "today" : "total"},
                  {"image_name", imageName},
                  {"score", endpoint::decimal(score)},
                  {"rank", endpoint::decimal(rank)},
                  {"exceed", endpoint::decimal(defeatedNumbers)},
                  {"course_cover", courseCover},
                  {"course_title", title}});
}

// Without a value and a key there is nothing to report: the share itself already happened, and
// the share manager waits for no answer before it goes on.
void StudentServerCommunicator::postShareSuccessedWithValueId_key_url_platform(
    const std::optional<std::string>& value, const std::optional<std::string>& key,
    const std::optional<std::string>& url, const std::optional<std::string>& platform) {
    if (!value || !key) return;
    const auto q = tokenQueryOrUnauthorized();
    // The caller's key becomes the field name itself: key "resource" with value "42" sends
    // resource=42 beside url and platform. A key equal to "url" or "platform" would name the same
    // field twice.
    if (q)
        sendForm(endpoint::api() + "/share/success?" + *q,
                 {{*key, value}, {"url", url}, {"platform", platform}});
}

// The type is a path segment, not a form field: "daily" posts to /share/achievement/daily/success.
// It is encoded so that its characters cannot alter the path.
void StudentServerCommunicator::postAchievementShareSuccessedWithUrl_type_lessonId_platform(
    const std::optional<std::string>& url, const std::string& type,
    const std::optional<std::string>& lessonId, const std::optional<std::string>& platform) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        sendForm(
            endpoint::api() + "/share/achievement/" + endpoint::encode(type) + "/success?" + *q,
            {{"url", url}, {"resource", lessonId}, {"platform", platform}});
}

// Posts to the same address as postShareSuccessedWithValueId_key_url_platform, but with the field
// name fixed to "resource" and no url field. A null resource does not stop the call here.
void StudentServerCommunicator::postRankingShareSuccessedWithResource_platform(
    const std::optional<std::string>& resource, const std::optional<std::string>& platform) {
    const auto q = tokenQueryOrUnauthorized();
    if (q)
        sendForm(endpoint::api() + "/share/success?" + *q,
                 {{"resource", resource}, {"platform", platform}});
}
