#include "src/shell/HomeViewController.h"

#include "src/Common/PLECommonTools.h"
#include "src/shell/AppSwitcher.h"

void HomeViewController::switchApp() {
    if (PLECommonTools::isTeacherVersion())
        AppSwitcher::sharedInstance().changeToStudentApp();
    else
        AppSwitcher::sharedInstance().changeToTeacherApp();
}
