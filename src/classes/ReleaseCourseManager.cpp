/*
 * Turns service replies into receivers and runs the loads step by step. send starts a request
 * under a tag, and handleRequestCompletion uses that tag to decide what follows: another request,
 * or a report to the delegate. recieversList_, currentClassId_ and state_ are set before a request
 * and read when its reply comes, so a manager serves one load at a time. Member lists, fresh or
 * cached, pass through didGetStudentByClass, which stores them before reporting.
 */
#include "src/classes/ReleaseCourseManager.h"

#include "net/HttpRequest.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/classes/RecordIds.h"
#include "src/net/ServerCommunicator.h"
#include "src/net/TeacherServerCommunicator.h"

namespace {

std::string textOf(const base::Value& value) {
    return value.isString() ? value.string() : std::string();
}

}  // namespace

ReleaseCourseManager::ReleaseCourseManager()
    : serverCommunicator_(std::make_shared<TeacherServerCommunicator>()) {}

ReleaseCourseManager::~ReleaseCourseManager() {
    serverCommunicator_->clearEnvironment();
}

// The delegate and tag are set after the clearing, so it cannot undo them, and before the request
// starts. weak_from_this is empty unless a shared_ptr owns the manager, and replies would then
// have nowhere to go.
void ReleaseCourseManager::send(std::int64_t tag) {
    serverCommunicator_->clearEnvironment();
    serverCommunicator_->setDelegate(weak_from_this());
    serverCommunicator_->setTag(tag);
    if (tag == kClassListTag) {
        serverCommunicator_->getClassList();
    } else if (tag == kNoClassStudentsTag) {
        serverCommunicator_->getNoClassStudentList();
    } else {
        // idOf reads a record, so the bare id text is wrapped in one.
        // getStudentsByClassId_SetState has already turned away ids without a number, so -1 is
        // only a formal fallback.
        serverCommunicator_->getStudentListByClassId(
            record_ids::idOf(base::Value::dictionary({{"id", currentClassId_}})).value_or(-1));
    }
}

void ReleaseCourseManager::getClassesAndNoClassStudentsList() {
    recieversList_.clear();
    send(kClassListTag);
}

// No value means the class was never stored; an empty list means it was stored without members.
// The pointers returned are the cached objects themselves, so changing a state through them
// changes the cache.
std::optional<RecieverList> ReleaseCourseManager::cachedMembersOf(const std::string& classRid) {
    const base::Value& cache = TeacherGlobal::sharedInstance().releaseCourseRecieverInfo();
    const base::Value list = cache.get(classRid);
    if (!list.isArray()) return std::nullopt;
    RecieverList members;
    for (const base::Value& item : list.items())
        if (auto reciever = item.objectAs<ReleaseCourseReciever>()) members.push_back(reciever);
    return members;
}

// With cached members every state is overwritten in place (1, 0, 1 with state 0 becomes 0, 0, 0)
// and the delegate is called before this method returns. Otherwise state_ waits for the reply, so
// callers must be ready for either timing.
void ReleaseCourseManager::getStudentsByClassId_SetState(const std::string& classRid,
                                                         std::int64_t state) {
    recieversList_.clear();
    currentClassId_ = classRid;
    state_ = state;
    if (auto cached = cachedMembersOf(classRid)) {
        for (const auto& reciever : *cached) {
            reciever->state = state;
            recieversList_.push_back(reciever);
        }
        didGetStudentByClass();
        return;
    }
    // A class id that is no number names no class on the service: nothing to load.
    if (!record_ids::idOf(base::Value::dictionary({{"id", classRid}}))) {
        if (auto d = delegate()) d->didGetStudentsListFailed("学生获取失败");
        return;
    }
    send(kClassMembersTag);
}

// Stores the list under the class's rid before telling the delegate, so a delegate that reads the
// cache already finds the class there.
void ReleaseCourseManager::didGetStudentByClass() {
    auto& global = TeacherGlobal::sharedInstance();
    base::Value cache = global.releaseCourseRecieverInfo().isDictionary()
                            ? global.releaseCourseRecieverInfo()
                            : base::Value::dictionary();
    base::Value members = base::Value::array();
    for (const auto& reciever : recieversList_)
        members.append(base::Value(std::static_pointer_cast<base::Object>(reciever)));
    cache.set(currentClassId_, members);
    global.setReleaseCourseRecieverInfo(cache);
    if (auto d = delegate()) d->didGetStudentsListByClassSuccessed(recieversList_);
}

// Without a key, a record with id 7, a null realname and username "li" gives rid "7" and name
// "li". An empty realname is kept as an empty name.
RecieverList ReleaseCourseManager::recieversFromReply(const base::Value& reply, bool isGroup,
                                                      std::int64_t state,
                                                      const std::optional<std::string>& key) {
    RecieverList list;
    if (!reply.isArray()) return list;
    for (const base::Value& element : reply.items()) {
        // A record without a usable id could not be released to: it is left out.
        const auto id = record_ids::idOf(element);
        if (!id) continue;
        std::string name;
        if (key) {
            name = textOf(element.get(*key));
        } else {
            // The user name stands in only where the record has no real name at all.
            const base::Value realname = element.get("realname");
            name = textOf(realname.isNilOrNull() ? element.get("username") : realname);
        }
        list.push_back(
            std::make_shared<ReleaseCourseReciever>(std::to_string(*id), name, isGroup, state));
    }
    return list;
}

RecieverList ReleaseCourseManager::getRecieversWithRequest_isGroup_state_key(
    net::HttpRequest& request, bool isGroup, std::int64_t state,
    const std::optional<std::string>& key) {
    return recieversFromReply(ServerCommunicator::parseObjectFromRequest(request), isGroup, state,
                              key);
}

// The delegate may release the last owner of this manager during its callback, so keepAlive holds
// it until the handler ends.
void ReleaseCourseManager::handleRequestCompletion(net::HttpRequest& request) {
    const auto keepAlive = shared_from_this();
    const std::int64_t tag = request.tag();
    if (tag == kClassListTag) {
        recieversList_ = getRecieversWithRequest_isGroup_state_key(request, true, 0, "name");
        // Nothing is reported yet: the classes wait in recieversList_ for the students to be
        // appended. Three classes and two students arrive as one list, with the students at rows 3
        // and 4.
        send(kNoClassStudentsTag);
        return;
    }
    if (tag == kNoClassStudentsTag) {
        for (auto& reciever :
             getRecieversWithRequest_isGroup_state_key(request, false, 0, std::nullopt))
            recieversList_.push_back(std::move(reciever));
        if (auto d = delegate()) d->didGetClassesAndNoClassStudentsListSuccessed(recieversList_);
        return;
    }
    if (tag == kClassMembersTag) {
        for (auto& reciever :
             getRecieversWithRequest_isGroup_state_key(request, false, state_, std::nullopt))
            recieversList_.push_back(std::move(reciever));
        didGetStudentByClass();
    }
}

void ReleaseCourseManager::handleRequestFail(net::HttpRequest& request) {
    const auto keepAlive = shared_from_this();
    const std::int64_t tag = request.tag();
    const char* message = tag == kClassListTag ? "班级获取失败"
                          : (tag == kNoClassStudentsTag || tag == kClassMembersTag) ? "学生获取失败"
                                                                                    : "请求失败";
    if (auto d = delegate()) d->didGetStudentsListFailed(message);
}
