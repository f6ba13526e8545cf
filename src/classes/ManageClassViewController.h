#pragma once
// ManageClassViewController: the teacher's classes on tablets, the second tab of the teacher home
// screen ("班级"). Its message button carries the count of unread chat messages, since tablets
// reach the messages from here.

#include <optional>
#include <string>

#include "ui/ViewController.h"

class ManageClassViewController : public ui::ViewController {
  public:
    std::string className() const override { return "ManageClassViewController"; }
    void viewDidLoad() override;
    // nullopt removes the badge.
    void updateMsgButtonItemWithBadgeValue(const std::optional<std::string>& badge);
    const std::optional<std::string>& msgButtonBadgeValue() const { return msgBadge_; }
    void showManageClassHelp();
    void getClassList();

  private:
    std::optional<std::string> msgBadge_;
};
