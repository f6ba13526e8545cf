#pragma once
// TeacherNewInfoChecker: the teacher edition's checker. Besides the bookshelf it checks the exam
// information of the current lesson (id "<lesson>-exam"); when that changed, the teacher is told
// to refresh the bookshelf and enter the lesson again, and the lesson is marked as never fetched
// so that its data comes from the server the next time it is opened. The exam check runs on a
// teacher communicator of its own.

#include <memory>
#include <optional>
#include <string>

#include "src/storage/NewInfoChecker.h"

class TeacherNewInfoChecker : public NewInfoChecker {
  public:
    static constexpr const char* kExamInfoNeedUpdateMessage =
        "检查到本课程的测验部分信息需要更新，请刷新书架后重新进入本课程以便获取最新内容。";

    static std::shared_ptr<TeacherNewInfoChecker> create();
    ~TeacherNewInfoChecker() override;

    void checkExamInfo();
    void clear() override;

    std::optional<std::string> getExamVersionId() override;
    void handleExamInfoNeedUpdate() override;

  private:
    TeacherNewInfoChecker() = default;

    // The exam check's own request, beside the bookshelf check's of the base.
    std::shared_ptr<StoreRequest> _serverCommunicatorForBookInfo;
};
