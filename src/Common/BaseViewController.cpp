/*
 * Keeps the content of a screen from extending under its bars once the view has loaded.
 */
#include "src/Common/BaseViewController.h"

void BaseViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setEdgesForExtendedLayout(ui::RectEdges::None);
}
