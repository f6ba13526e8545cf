/*
 * Drops the extended-layout edges once the base class's viewDidLoad has run.
 */
#include "src/Common/widgets/BaseViewController.h"

void BaseViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setEdgesForExtendedLayout(ui::RectEdges::None);
}
