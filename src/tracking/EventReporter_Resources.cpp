#include "base/Crypto.h"
#include "services/CallRecord.h"
#include "src/Common/CommonGlobal.h"
#include "src/tracking/DownloadResourceInfo.h"
#include "src/tracking/EventReporter.h"

void EventReporter::reportDownloadResourceInfo(const DownloadResourceInfo& info) {
    base::Value segmentation = base::Value::dictionary({{"recordId", base::crypto::uuidString()}});
    if (info.userId()) segmentation.set("userId", *info.userId());
    segmentation.set("role", info.role());
    if (info.serverAddress()) segmentation.set("serverAddress", *info.serverAddress());
    // A record without a course belongs to the course on screen, when there is one.
    const std::optional<std::string> courseId =
        info.courseId() ? info.courseId() : CommonGlobal::sharedInstance().currentCourseId();
    if (courseId) segmentation.set("courseId", *courseId);
    if (info.resourceId()) segmentation.set("resourceId", *info.resourceId());
    // The two operation keys are spelt as the statistics service has always received them.
    segmentation.set("opteration", info.operation());
    segmentation.set("opterationResult", info.operationResult());
    if (info.message()) segmentation.set("message", *info.message());
    services::CallRecord::add("EventReporter", "resourceMonitor", std::move(segmentation));
}
