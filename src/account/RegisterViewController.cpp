#include "src/account/RegisterViewController.h"

void RegisterViewController::showContentViewAnimations() {}
