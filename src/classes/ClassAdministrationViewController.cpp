#include "src/classes/ClassAdministrationViewController.h"

#include "ui/View.h"

void ClassAdministrationViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::white());
}

void ClassAdministrationViewController::refresh() {}
