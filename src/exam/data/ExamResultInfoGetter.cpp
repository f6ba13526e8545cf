/*
 * Requests results for the current course and takes the reply as the communicator's delegate. A
 * request notes its course and clears the pending entity tag; the header callback fills that tag
 * in, and completion compares it with the last accepted one to decide whether to store, refresh
 * and notify. The pending tag and the course are shared between these steps, so they must be set
 * before the request starts.
 */
#include "src/exam/data/ExamResultInfoGetter.h"

#include "base/NotificationCenter.h"
#include "base/TestReset.h"
#include "base/Value.h"
#include "net/HttpRequest.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/net/TeacherServerCommunicator.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "src/storage/TeacherGlobal_Stores.h"

namespace {

std::shared_ptr<ExamResultInfoGetter>& examResultGetterInstance() {
    static std::shared_ptr<ExamResultInfoGetter> instance;
    return instance;
}

}  // namespace

ExamResultInfoGetter& ExamResultInfoGetter::sharedInstance() {
    // Being a static local, the registration happens once, at the first call, however often the
    // instance is reset and made again.
    static const base::TestResetRegistration registration(
        "ExamResultInfoGetter", base::ResetLayer::App, [] { resetForTesting(); });
    auto& instance = examResultGetterInstance();
    // Must be owned by a shared_ptr, or weak_from_this() in updateExamResultInfoWithType would
    // give an empty delegate.
    if (!instance) instance = std::make_shared<ExamResultInfoGetter>();
    return *instance;
}

void ExamResultInfoGetter::resetForTesting() {
    auto& instance = examResultGetterInstance();
    if (instance && instance->serverCommunicator_)
        instance->serverCommunicator_->clearEnvironment();
    instance.reset();
}

void ExamResultInfoGetter::updateExamResultInfoWithType(std::int64_t type) {
    const auto& categoryId = TeacherGlobal::sharedInstance().currentCategoryId();
    if (!categoryId) return;
    // Made at the first request and reused for later ones.
    if (!serverCommunicator_) {
        serverCommunicator_ = std::make_shared<TeacherServerCommunicator>();
        // No waiting overlay: the results arrive in the background while the teacher teaches.
        serverCommunicator_->prepare_loadingInView(weak_from_this(), nullptr);
    }
    requestedCategoryId_ = *categoryId;
    // Keeps the tag of an earlier reply from being taken for this one's.
    replyEtag_.reset();
    if (type == 0)
        serverCommunicator_->getExamResultByCategoryId(*categoryId);
    else
        serverCommunicator_->getListeningResultByCategoryId(*categoryId);
}

void ExamResultInfoGetter::handleReceivedResponseHeaders(net::HttpRequest& request) {
    replyEtag_ = request.responseHeaders().value("Etag");
}

void ExamResultInfoGetter::handleRequestCompletion(net::HttpRequest& request) {
    const base::Value reply = ServerCommunicator::parseObjectFromRequest(request);
    // Returns before eTag_ changes, so a later list with the same tag is still judged against the
    // last list received.
    if (!reply.isArray()) return;
    const std::string etag = replyEtag_.value_or(std::string());
    // With "a" remembered, a filled list tagged "b" is stored; a second one tagged "b" is skipped.
    if (etag != eTag_ && !reply.empty()) {
        // The order matters: the refresh reads what was just stored, and observers are told only
        // after both.
        TeacherCourseInfoPersistenceManager::setExamResult_byCategory(reply, requestedCategoryId_);
        TeacherGlobal_Stores::getExamResult(TeacherGlobal::sharedInstance());
        base::NotificationCenter::defaultCenter().post(kDidGetNewExamData);
    }
    // Remembered for an empty list as well, though nothing was stored.
    eTag_ = etag;
}

void ExamResultInfoGetter::handleRequestFail(net::HttpRequest&) {
    // eTag_ stays as it is, so the next list is compared with the last one received, not with the
    // failure.
    TeacherGlobal_Stores::getExamResult(TeacherGlobal::sharedInstance());
}
