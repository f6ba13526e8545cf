#pragma once
// TeacherConversationViewController: the teacher's chat conversations, the messages tab ("消息")
// of the teacher home screen on phones.

#include "ui/ViewController.h"

class TeacherConversationViewController : public ui::ViewController {
  public:
    std::string className() const override { return "TeacherConversationViewController"; }
    void viewDidLoad() override;
};
