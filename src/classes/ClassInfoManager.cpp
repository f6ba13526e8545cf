/*
 * Fetches the teacher's class list, caches it and passes each class id on to the member loader.
 * Both public fetches go through startFetch, which records the mode that the completion and
 * failure handlers consult before running a callback. fetchingClassList_ covers the list request
 * alone; isBusy() adds the member loader's state.
 */
#include "src/classes/ClassInfoManager.h"

#include "net/HttpRequest.h"
#include "src/classes/ClassMemberInfoManager.h"
#include "src/classes/RecordIds.h"
#include "src/net/ServerCommunicator.h"
#include "src/net/TeacherServerCommunicator.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "ui/View.h"

ClassInfoManager::ClassInfoManager()
    : serverCommunicator_(std::make_shared<TeacherServerCommunicator>()),
      classMemeberInfoManager_(std::make_shared<ClassMemberInfoManager>()) {}

ClassInfoManager::~ClassInfoManager() {
    serverCommunicator_->clearEnvironment();
}

void ClassInfoManager::getInfoFromServer() {
    startFetch(false);
}

void ClassInfoManager::backgroundGetInfoFromServer() {
    startFetch(true);
}

void ClassInfoManager::clear() {
    serverCommunicator_->clearEnvironment();
    fetchingClassList_ = false;
}

bool ClassInfoManager::isBusy() const {
    return fetchingClassList_ || !classMemeberInfoManager_->isIdle();
}

void ClassInfoManager::startFetch(bool background) {
    isBackgroundMode_ = background;
    // Only the newest class-list request answers.
    serverCommunicator_->clearEnvironment();
    // weak_from_this() needs a manager owned by a shared_ptr; on any other instance it is empty
    // and no answer would arrive.
    serverCommunicator_->prepare_loadingInView(weak_from_this(),
                                               background ? nullptr : loadingViewContainer_.lock());
    fetchingClassList_ = true;
    serverCommunicator_->getClassList();
}

void ClassInfoManager::handleRequestCompletion(net::HttpRequest& request) {
    // The callback may release the last outside owner, so this reference keeps the object alive
    // until the method ends.
    const auto keepAlive = shared_from_this();
    fetchingClassList_ = false;
    const base::Value reply = ServerCommunicator::parseObjectFromRequest(request);
    if (reply.isArray()) {
        TeacherCourseInfoPersistenceManager::saveClassList(reply);
        for (const base::Value& record : reply.items()) {
            // Records without a usable id stay in the cached list but start no member fetch.
            if (const auto id = record_ids::idOf(record))
                classMemeberInfoManager_->updateClassMemberInfoByClassId(*id);
        }
    }
    if (!isBackgroundMode_ && getInfoSucceed_) {
        // Running a copy lets the callback replace getInfoSucceed_ without destroying the function
        // being executed.
        const auto callback = getInfoSucceed_;
        callback();
    }
}

void ClassInfoManager::handleRequestFail(net::HttpRequest&) {
    // Cleared before the early return, so a failed background fetch does not leave isBusy() true.
    fetchingClassList_ = false;
    if (isBackgroundMode_ || !getInfoFailed_) return;
    const auto keepAlive = shared_from_this();
    const auto callback = getInfoFailed_;
    callback();
}

void ClassInfoManager::handleRequestUnauthorized(net::HttpRequest&) {
    fetchingClassList_ = false;
}
