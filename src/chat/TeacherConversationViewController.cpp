#include "src/chat/TeacherConversationViewController.h"

#include "ui/View.h"

void TeacherConversationViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::white());
}
