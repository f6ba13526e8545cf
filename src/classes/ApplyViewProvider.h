#pragma once
// ApplyViewProvider: the dialog in which a student applies to a teacher ("申请"): a real name and
// an additional message. "确认" checks both (the dialog stays open with the check's message when
// one fails), saves the real name locally and in the profile, sends the application through
// RelationshipManager and closes. The profile's answer records the find-a-teacher behaviour
// event. One provider per screen that offers applications; main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "base/Value.h"
#include "gfx/Geometry.h"
#include "src/net/ServerCommunicatorDelegate.h"

namespace ui {
class TextField;
class TextView;
class View;
}  // namespace ui
class StudentServerCommunicator;

class ApplyViewProvider : public ServerCommunicatorDelegate,
                          public std::enable_shared_from_this<ApplyViewProvider> {
  public:
    static constexpr const char* kTitle = "申请";
    static constexpr const char* kMessageName = "附加信息";
    static constexpr int kMessageLimit = 32;
    static constexpr int kRealNameLimit = 10;
    static constexpr const char* kNoRealName = "请填写真实姓名, 便于通过老师的验证";
    static constexpr const char* kRealNameEmoji = "真实姓名不支持此类表情的使用";
    static constexpr const char* kRealNameSpecial = "真实姓名不支持特殊字符的使用";

    static std::shared_ptr<ApplyViewProvider> create();
    ~ApplyViewProvider() override;

    void createApplyMsgBox_hudContainer_userName_userNickname_searchText(
        const std::string& teacherId, const std::shared_ptr<ui::View>& hudContainer,
        const std::optional<std::string>& userName, const std::optional<std::string>& userNickname,
        const std::optional<std::string>& searchText);
    void createApplyMsgBox_hudContainer(const std::string& teacherId,
                                        const std::shared_ptr<ui::View>& hudContainer);
    // False when a check failed (its message is shown and the dialog stays open).
    bool sendApplyToUserId_withRealName_additionInfo_alertView_hudContainer(
        const std::string& teacherId, const std::string& realName, const std::string& message,
        const std::shared_ptr<ui::View>& alertView, const std::shared_ptr<ui::View>& hudContainer);
    // The error text of the real-name checks, nullopt when valid.
    static std::optional<std::string> validInputByRealName_additionalInfo(
        const std::optional<std::string>& realName, const std::optional<std::string>& message);
    void saveNewRealName(const std::string& realName);
    void recordFindTeacherWithMyRealname(const base::Value& realName);
    static std::vector<std::int64_t> getStudentLocalTeacherListArray();
    void keyboardWasShown();
    void keyboardWillBeHidden();
    void dismissApplyView();

    void handleRequestCompletion(net::HttpRequest& request) override;

    // --- State ----------------------------------------------------------------------------------
    const std::shared_ptr<ui::View>& applyView() const { return applyView_; }
    const std::shared_ptr<ui::TextField>& realNameField() const { return realNameField_; }
    const std::shared_ptr<ui::TextView>& messageBox() const { return messageBox_; }
    const std::string& userId() const { return userId_; }
    const std::optional<std::string>& searchText() const { return searchText_; }
    const std::optional<std::string>& requestText() const { return requestText_; }
    // The last behaviour event handed to the collector (for the tests and the logs' reader).
    const base::Value& lastBehaviourEvent() const { return lastBehaviourEvent_; }

  private:
    void buildDialog(const std::shared_ptr<ui::View>& hudContainer);
    void confirm();

    std::shared_ptr<ui::View> applyView_;
    std::shared_ptr<ui::View> applyPanel_;
    gfx::Point applyViewOriginalCenter_;
    std::shared_ptr<ui::TextField> realNameField_;
    std::shared_ptr<ui::TextView> messageBox_;
    std::weak_ptr<ui::View> hudContainer_;
    std::string userId_;
    std::optional<std::string> userName_;
    std::optional<std::string> userNickname_;
    std::optional<std::string> searchText_;
    std::optional<std::string> requestText_;
    std::shared_ptr<StudentServerCommunicator> serverCommunicator_;
    base::Value lastBehaviourEvent_;
    base::ObserverToken keyboardShown_;
    base::ObserverToken keyboardHidden_;
};
