/*
 * Fetches student lists one class at a time through a single communicator whose idle flag is the
 * gate: an id queued while a fetch runs only waits. Both answer handlers end in advance(), which
 * drops the answered head and starts the next, so ids 5 and 7 give the fetch of 5, its answer,
 * then the fetch of 7. The object must be owned by a shared_ptr, since requests and handlers take
 * pointers to it from itself.
 */
#include "src/classes/ClassMemberInfoManager.h"

#include "net/HttpRequest.h"
#include "src/net/ServerCommunicator.h"
#include "src/net/TeacherServerCommunicator.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "ui/View.h"

ClassMemberInfoManager::ClassMemberInfoManager()
    : serverCommunicator_(std::make_shared<TeacherServerCommunicator>()) {
    serverCommunicator_->setIsIdle(true);
}

ClassMemberInfoManager::~ClassMemberInfoManager() {
    serverCommunicator_->clearEnvironment();
}

bool ClassMemberInfoManager::isIdle() const {
    return serverCommunicator_->isIdle();
}

void ClassMemberInfoManager::updateClassMemberInfoByClassId(std::int64_t classId) {
    queue_.push_back(classId);
    if (isIdle()) getInfoFromServerByPickClassIdFromQueue();
}

void ClassMemberInfoManager::getInfoFromServerByPickClassIdFromQueue() {
    if (queue_.empty()) return;
    selectedClassId_ = queue_.front();
    getInfoFromServer();
}

void ClassMemberInfoManager::getInfoFromServer() {
    serverCommunicator_->clearEnvironment();
    serverCommunicator_->setIsIdle(false);
    serverCommunicator_->prepare_loadingInView(weak_from_this(), loadingViewContainer_.lock());
    serverCommunicator_->getStudentListByClassId(selectedClassId_);
}

void ClassMemberInfoManager::clear() {
    serverCommunicator_->clearEnvironment();
    serverCommunicator_->setIsIdle(true);
}

void ClassMemberInfoManager::advance() {
    if (!queue_.empty()) queue_.pop_front();
    if (queue_.empty()) {
        serverCommunicator_->setIsIdle(true);
        return;
    }
    getInfoFromServerByPickClassIdFromQueue();
}

void ClassMemberInfoManager::handleRequestCompletion(net::HttpRequest& request) {
    // A callback may release the last owner, so the object holds itself until the handler returns.
    const auto keepAlive = shared_from_this();
    const base::Value reply = ServerCommunicator::parseObjectFromRequest(request);
    // Has to be saved before advance(), which puts the next class id into selectedClassId_.
    if (reply.isArray())
        TeacherCourseInfoPersistenceManager::saveStudentList_classId(reply, selectedClassId_);
    advance();
    if (getInfoSucceed_) {
        // Runs from a copy, so the callback may set a new one meanwhile.
        const auto callback = getInfoSucceed_;
        callback();
    }
}

void ClassMemberInfoManager::handleRequestFail(net::HttpRequest&) {
    const auto keepAlive = shared_from_this();
    // The class keeps its cached members; the classes behind it are still fetched.
    advance();
    if (getInfoFailed_) {
        const auto callback = getInfoFailed_;
        callback();
    }
}

void ClassMemberInfoManager::handleRequestUnauthorized(net::HttpRequest&) {
    queue_.clear();
    serverCommunicator_->setIsIdle(true);
}
