/*
 * Sets the over-full-screen style, which keeps the presenting screen's view in place underneath.
 */
#include "src/Common/widgets/TransparentPresentationController.h"

#include "ui/ViewController.h"

void TransparentPresentationController::prepare(ui::ViewController& presented) {
    presented.setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
}
