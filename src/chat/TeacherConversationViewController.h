#pragma once
// TeacherConversationViewController: the teacher's message centre. On phones it is the messages
// tab ("消息") of the teacher home screen; on tablets the class screen opens it, with the list
// of conversations as a 360-point column on the left and the open conversation beside it.
//
// The list holds every conversation of the chat client that has a message, newest first; until
// there is one it shows the empty text in its place. A change of the unread count
// ("MsgDidUnreadCountChanged", posted by the home screen) rebuilds it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "base/Value.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

namespace ui {
class Label;
}

class TeacherConversationViewController : public ui::ViewController,
                                          public ui::TableViewDataSource {
  public:
    static constexpr const char* kEmptyText = "暂无消息";
    static constexpr double kTabletListWidth = 360;

    static std::shared_ptr<TeacherConversationViewController> create() {
        return ui::ViewController::make<TeacherConversationViewController>();
    }
    std::string className() const override { return "TeacherConversationViewController"; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;

    const std::optional<std::string>& chatterId() const { return chatterId_; }
    void setChatterId(std::optional<std::string> id) { chatterId_ = std::move(id); }
    bool hasStudent() const { return hasStudent_; }
    void setHasStudent(bool v) { hasStudent_ = v; }
    // 0 for the tab; 1 when an opener has put its own white back button on the centre.
    std::int64_t backBarStyle() const { return backBarStyle_; }
    void setBackBarStyle(std::int64_t style) { backBarStyle_ = style; }
    void popSelf();

    // Rebuilds the rows from the chat client and shows the empty text when there are none.
    void updateLocalUserFriendsList();
    const base::Value& conversations() const { return conversations_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::Label>& emptyLabel() const { return emptyLabel_; }

    std::size_t tableView_numberOfRowsInSection(ui::TableView&, std::size_t) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  private:
    void applyBarLook();
    void clearAllConversations();

    std::optional<std::string> chatterId_;
    bool hasStudent_ = false;
    std::int64_t backBarStyle_ = 0;
    base::Value conversations_ = base::Value::array();
    std::shared_ptr<ui::View> listView_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::Label> emptyLabel_;
    base::ObserverToken unreadObserver_;
};
