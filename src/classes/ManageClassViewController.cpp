#include "src/classes/ManageClassViewController.h"

#include "ui/View.h"

void ManageClassViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::white());
}

void ManageClassViewController::updateMsgButtonItemWithBadgeValue(
    const std::optional<std::string>& badge) {
    msgBadge_ = badge;
}

void ManageClassViewController::showManageClassHelp() {}

void ManageClassViewController::getClassList() {}
