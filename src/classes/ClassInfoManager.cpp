#include "src/classes/ClassInfoManager.h"

#include "net/HttpRequest.h"
#include "src/net/ServerCommunicator.h"
#include "src/net/TeacherServerCommunicator.h"
#include "src/storage/TeacherCourseInfoPersistenceManager.h"
#include "ui/View.h"

ClassInfoManager::ClassInfoManager() = default;

ClassInfoManager::~ClassInfoManager() {
    if (communicator_) communicator_->clearEnvironment();
}

void ClassInfoManager::getInfoFromServer() {
    fetchClassList(true);
}

void ClassInfoManager::backgroundGetInfoFromServer() {
    fetchClassList(false);
}

bool ClassInfoManager::isBusy() const {
    return fetchingClassList_ || !memberListQueue_.empty();
}

void ClassInfoManager::fetchClassList(bool foreground) {
    foreground_ = foreground;
    fetchingClassList_ = true;
    memberListQueue_.clear();
    if (communicator_) communicator_->clearEnvironment();
    communicator_ = std::make_shared<TeacherServerCommunicator>();
    std::weak_ptr<ServerCommunicatorDelegate> self = shared_from_this();
    if (foreground) {
        communicator_->prepare_loadingInView(self, loadingViewContainer_.lock());
    } else {
        communicator_->setDelegate(self);
    }
    communicator_->getClassList();
}

void ClassInfoManager::fetchNextMemberList() {
    if (memberListQueue_.empty()) return;
    // Member lists always load quietly: the overlay belongs to the class list alone.
    communicator_->clearEnvironment();
    communicator_->setDelegate(weak_from_this());
    communicator_->getStudentListByClassId(memberListQueue_.front());
}

void ClassInfoManager::finishClassList(bool succeeded) {
    fetchingClassList_ = false;
    if (!foreground_) return;
    const auto& callback = succeeded ? getInfoSucceed_ : getInfoFailed_;
    if (callback) callback();
}

void ClassInfoManager::handleRequestCompletion(net::HttpRequest& request) {
    const base::Value reply = ServerCommunicator::parseObjectFromRequest(request);
    if (fetchingClassList_) {
        if (!reply.isArray()) {
            finishClassList(false);
            return;
        }
        TeacherCourseInfoPersistenceManager::saveClassList(reply);
        for (const base::Value& record : reply.items()) {
            const base::Value id = record.get("id");
            if (!record.isDictionary() || id.isNil() || id.isNull()) continue;
            memberListQueue_.push_back(id.longLongValue());
        }
        const auto keepAlive = shared_from_this();
        finishClassList(true);
        fetchNextMemberList();
        return;
    }
    if (memberListQueue_.empty()) return;
    const std::int64_t classId = memberListQueue_.front();
    memberListQueue_.pop_front();
    if (reply.isArray())
        TeacherCourseInfoPersistenceManager::saveStudentList_classId(reply, classId);
    fetchNextMemberList();
}

void ClassInfoManager::handleRequestFail(net::HttpRequest&) {
    if (fetchingClassList_) {
        finishClassList(false);
        return;
    }
    if (memberListQueue_.empty()) return;
    memberListQueue_.pop_front();
    fetchNextMemberList();
}

void ClassInfoManager::handleRequestUnauthorized(net::HttpRequest& request) {
    // The communicator has shown its own alert; the queue stops here for this login.
    memberListQueue_.clear();
    if (fetchingClassList_) handleRequestFail(request);
}
