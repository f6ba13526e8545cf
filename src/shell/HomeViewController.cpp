#include "shell/HomeViewController.h"

#include "Common/PLECommonTools.h"
#include "shell/AppSwitcher.h"

void HomeViewController::switchApp() {
    if (PLECommonTools::isTeacherVersion()) AppSwitcher::sharedInstance().changeToStudentApp();
    else AppSwitcher::sharedInstance().changeToTeacherApp();
}
