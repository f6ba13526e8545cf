/*
 * Asks the service for the next course on the study line and hands the answer to a weakly held
 * delegate. The begin calls all funnel into one request method, each filling in false for the
 * flags its caller did not give. That method drops the old communicator, builds a new one and
 * sends. The ask-for-next flag is kept in a member, because the failure handler must report it
 * after the call has returned.
 */
#include "src/library/CourseLineGetter.h"

#include "net/HttpRequest.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/exam/run/TestInfoManager.h"
#include "src/library/RecommendCourseManager.h"
#include "src/library/StudentCourseInfo.h"
#include "src/net/NetworkTools.h"
#include "src/net/ServerCommunicator.h"
#include "src/net/StudentServerCommunicator.h"

CourseLineGetter::~CourseLineGetter() {
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
}

void CourseLineGetter::beginInteligentStudy() {
    // The run's book is the study line.
    TestInfoManager::sharedInstance().setCurrentBookId(std::string(kRecommendBookId));
    CommonGlobal::sharedInstance().setIsForFavoriteShow(false);
    beginInteligentStudy(false);
}

void CourseLineGetter::beginInteligentStudy(bool skip) {
    beginIntelligentStudy_finished(skip, false);
}

void CourseLineGetter::beginIntelligentStudy_finished(bool skip, bool finished) {
    beginIntelligentStudy_finished_isAskForNext(skip, finished, false);
}

void CourseLineGetter::beginIntelligentStudy_finished_isAskForNext(bool skip, bool finished,
                                                                   bool isAskForNext) {
    getSmartRecommendCourses_isFinished_isAskForNext(skip, finished, isAskForNext);
}

void CourseLineGetter::getSmartRecommendCourses_isFinished_isAskForNext(bool skip, bool finished,
                                                                        bool isAskForNext) {
    isAskForNext_ = isAskForNext;
    // The running request ends before the network check, so a call made offline still cancels the
    // earlier one.
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
    serverCommunicator_ = std::make_shared<StudentServerCommunicator>();
    if (!NetworkTools::isNetConnected()) {
        if (auto d = delegate_.lock())
            d->didGetCourseLineInfoFailed_isAskForNext(-1, isAskForNext_);
        return;
    }
    serverCommunicator_->prepare_loadingInView(
        std::static_pointer_cast<ServerCommunicatorDelegate>(shared_from_this()), nullptr);
    // Stays empty on a plain start, and also when a flag is set but no current course is archived.
    std::optional<std::string> lessonId;
    if (skip || finished || isAskForNext) {
        if (auto current = RecommendCourseManager::getStudentCurrentRecommendCategoryInfo())
            lessonId = current->courseId;
    }
    // The communicator is new on each call, so the tag of an earlier skip does not carry over to a
    // plain request.
    if (skip) serverCommunicator_->setTag(kSkipTag);
    serverCommunicator_->getCourseByRecommenType_lessonId_isSkipped(std::string(kSmartType),
                                                                    lessonId, skip);
}

void CourseLineGetter::handleRequestCompletion(net::HttpRequest& request) {
    const base::Value reply = ServerCommunicator::parseObjectFromRequest(request);
    // The reply is passed on without a look at its shape; if the delegate is gone, it is dropped.
    if (auto d = delegate_.lock()) d->didGetCourseLineInfoSuccessed(reply);
}

void CourseLineGetter::handleRequestFail(net::HttpRequest& request) {
    if (auto d = delegate_.lock())
        d->didGetCourseLineInfoFailed_isAskForNext(request.responseStatus(), isAskForNext_);
}
