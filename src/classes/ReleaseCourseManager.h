#pragma once
// ReleaseCourseManager: the receivers of a course release. It loads the main list (the teacher's
// classes, then the students in no class, none chosen) and gives every member of one class a
// choice state, loading the members first when the receivers cache (TeacherGlobal's
// releaseCourseRecieverInfo: class rid -> list of member receivers) has none for the class. The
// cache holds the very receiver objects that a class's member screen shows, so a choice made there
// is what the release sends.
//
// Requests go through one communicator, told apart by its tag: 0 the class list, 1 the students
// in no class, 2 one class's members. A failure reports "班级获取失败" (tag 0), "学生获取失败"
// (1 or 2) or "请求失败", and nothing is reported ready: a failed class list stops before the
// students in no class are asked for; a failed member list leaves the cache without that class.
// A reply that is not a list gives no receivers.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/classes/ReleaseCourseReciever.h"
#include "src/net/ServerCommunicatorDelegate.h"

class TeacherServerCommunicator;

class ReleaseCourseDelegate {
  public:
    virtual ~ReleaseCourseDelegate() = default;
    virtual void didGetClassesAndNoClassStudentsListSuccessed(const RecieverList& list) {
        (void)list;
    }
    virtual void didGetStudentsListByClassSuccessed(const RecieverList& list) { (void)list; }
    virtual void didGetStudentsListFailed(const std::string& message) { (void)message; }
};

class ReleaseCourseManager : public ServerCommunicatorDelegate,
                             public std::enable_shared_from_this<ReleaseCourseManager> {
  public:
    static constexpr std::int64_t kClassListTag = 0;
    static constexpr std::int64_t kNoClassStudentsTag = 1;
    static constexpr std::int64_t kClassMembersTag = 2;

    ReleaseCourseManager();
    ~ReleaseCourseManager() override;
    ReleaseCourseManager(const ReleaseCourseManager&) = delete;
    ReleaseCourseManager& operator=(const ReleaseCourseManager&) = delete;

    void setDelegate(std::weak_ptr<ReleaseCourseDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    std::shared_ptr<ReleaseCourseDelegate> delegate() const { return delegate_.lock(); }

    void getClassesAndNoClassStudentsList();
    void getStudentsByClassId_SetState(const std::string& classRid, std::int64_t state);
    // Receivers made from a finished request's reply: the key's value as name when a key is
    // given, else "realname", else "username".
    static RecieverList getRecieversWithRequest_isGroup_state_key(
        net::HttpRequest& request, bool isGroup, std::int64_t state,
        const std::optional<std::string>& key);
    static RecieverList recieversFromReply(const base::Value& reply, bool isGroup,
                                           std::int64_t state,
                                           const std::optional<std::string>& key);
    // The receivers cache's list for a class; empty when it has none.
    static std::optional<RecieverList> cachedMembersOf(const std::string& classRid);
    void didGetStudentByClass();

    const RecieverList& recieversList() const { return recieversList_; }
    const std::shared_ptr<TeacherServerCommunicator>& serverCommunicator() const {
        return serverCommunicator_;
    }

    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

  private:
    void send(std::int64_t tag);

    std::shared_ptr<TeacherServerCommunicator> serverCommunicator_;
    RecieverList recieversList_;
    std::string currentClassId_;
    std::int64_t state_ = 0;
    std::weak_ptr<ReleaseCourseDelegate> delegate_;
};
