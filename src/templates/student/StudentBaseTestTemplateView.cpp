#include "src/templates/student/StudentBaseTestTemplateView.h"

#include "base/RunLoop.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/tools/CommonEnvironment.h"
#include "src/tracking/AnswerResultInfo.h"
#include "src/tracking/EventReporter.h"

void StudentBaseTestTemplateView::setPageInfo(base::Value page) {
    pageInfo_ = std::move(page);
    pageEnterTime_ = base::RunLoop::main().now();
}

void StudentBaseTestTemplateView::reportAnswer_result(const std::optional<std::string>& answer,
                                                      std::int64_t result) {
    AnswerResultInfo info;
    const base::Value userId = CommonInfoPersistenceManager::getSavedUserId();
    if (!userId.isNilOrNull()) info.userId = userId.stringValue();
    info.courseId = CommonEnvironment::currentRunCategoryId();
    info.answerContent = answer;
    info.answerResult = result;
    info.answerTime = static_cast<std::int64_t>(base::RunLoop::main().now() - pageEnterTime_);
    info.answerContentType = answerContentType_;
    const base::Value checksum = pageInfo_.get("checksum");
    info.exerciseId =
        itemId_ ? itemId_
                : (checksum.isNilOrNull() ? std::nullopt : std::optional(checksum.stringValue()));
    EventReporter::sharedInstance()->reportAnswerResultInfo(info);
}
