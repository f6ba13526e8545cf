/*
 * Builds the shared state object on first use and implements the updates that need more than a
 * plain setter. The mutex covers creating and dropping the object, not its fields. Course details
 * are merged into what is already held, while recording lists are replaced whole. Template visits
 * are counted only once resetTemplateTimesInfo has created their dictionary, and the clock lag
 * changes only when a server date parses completely.
 */
#include "src/tracking/PLEDataCollectorGlobal.h"

#include "base/RunLoop.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include "base/TestReset.h"

namespace {
std::mutex instanceMutex;
std::unique_ptr<PLEDataCollectorGlobal> instance;
}  // namespace

PLEDataCollectorGlobal& PLEDataCollectorGlobal::sharedInstance() {
    // The lock ends with this call, and the returned reference dangles after resetForTesting, so
    // fetch it anew rather than keeping it.
    std::lock_guard lock(instanceMutex);
    if (!instance) instance.reset(new PLEDataCollectorGlobal());
    return *instance;
}

void PLEDataCollectorGlobal::resetForTesting() {
    std::lock_guard lock(instanceMutex);
    instance.reset();
}
static const base::TestResetRegistration pLEDataCollectorGlobalReset(
    "PLEDataCollectorGlobal", base::ResetLayer::App,
    [] { PLEDataCollectorGlobal::resetForTesting(); });

void PLEDataCollectorGlobal::setRegisterUserInfoByNickname_hasAvatar(
    std::optional<std::string> nickname, bool hasAvatar) {
    registerUserInfo_.nickname = std::move(nickname);
    registerUserInfo_.hasAvatar = hasAvatar;
}

void PLEDataCollectorGlobal::setCurrentCourseInfoByCourseInfo(
    const base::Value& course, std::optional<std::string> entryMethod) {
    DCCurrentCourseInfo& info = currentCourseInfo_;
    if (course.has("name")) info.courseName = course.get("name").stringValue();
    if (course.has("id")) info.courseId = course.get("id").stringValue();
    if (course.has("courseType")) {
        info.courseType = course.get("courseType").stringValue();
    } else if (course.has("course_type")) {
        info.courseType = course.get("course_type").stringValue();
    }
    if (course.has("price")) info.price = course.get("price").longLongValue();
    if (course.has("lastModified")) info.lastModified = course.get("lastModified").longLongValue();
    if (course.has("difficulty")) info.difficulty = course.get("difficulty").floatValue();
    // Unlike the fields above, this is replaced on every call, so leaving the argument out erases
    // the earlier entry method.
    info.entryMethod = std::move(entryMethod);
}

void PLEDataCollectorGlobal::clearCollectionCommonDatas() {
    clearCollectionCommonDataIsMustClear(true);
}

void PLEDataCollectorGlobal::clearCollectionCommonDataIsMustClear(bool mustClear) {
    for (base::Value* list :
         {&audioLengthArray, &audioGoldArray, &audioAsrArray, &audioCreditArray,
          &audioParagraphArray, &paragraphContentArray, &dictionaryArray, &expandNotesArray}) {
        // With false, a list holding recordings survives, while a value that is not an array
        // becomes an empty one that can be appended to.
        if (mustClear || !list->isArray() || list->empty()) *list = base::Value::array();
    }
}

void PLEDataCollectorGlobal::resetTemplateTimesInfo() {
    templateTimesInfo_ = base::Value::dictionary();
}

void PLEDataCollectorGlobal::saveTemplateTimesByTemplateChecksum(
    const std::optional<std::string>& checksum) {
    // Visits before the first reset, or without a checksum, are dropped.
    if (!templateTimesInfo_ || !checksum) return;
    // A stored count of 1 becomes 2 on the next visit.
    templateTimesInfo_->set(*checksum, getTemplateTimesByTemplateIndicateKey(*checksum) + 1);
}

std::int64_t PLEDataCollectorGlobal::getTemplateTimesByTemplateIndicateKey(
    const std::string& key) const {
    return templateTimesInfo_ ? templateTimesInfo_->get(key).longLongValue() : 0;
}

void PLEDataCollectorGlobal::saveCommunicationTimeLagWithServerResponseDateStr(
    const std::string& httpDate) {
    // "EEE, dd MMM yyyy HH:mm:ss z" in GMT.
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char weekday[4] = {}, month[4] = {}, zone[8] = {};
    int day = 0, year = 0, hour = 0, minute = 0, second = 0;
    // Each width leaves one byte for the terminator. All eight conversions must succeed, as in
    // "Tue, 05 Mar 2024 10:00:00 GMT"; the zone must be present but its text is not interpreted.
    if (std::sscanf(httpDate.c_str(), "%3s, %d %3s %d %d:%d:%d %7s", weekday, &day, month, &year,
                    &hour, &minute, &second, zone) != 8) {
        return;
    }
    int monthIndex = -1;
    for (int i = 0; i < 12; ++i) {
        if (std::string(month) == months[i]) monthIndex = i;
    }
    if (monthIndex < 0) return;
    std::tm tm{};
    // tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
    tm.tm_year = year - 1900;
    tm.tm_mon = monthIndex;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // timegm reads the fields as UTC; mktime would shift the result by the device's zone. A server
    // time 10 seconds ahead of the app's clock gives a lag of +10.
    const double server = static_cast<double>(timegm(&tm));
    // The app's clock, the one the queue requests are stamped from.
    communicationTimeLag_ = server - base::RunLoop::main().now();
}
