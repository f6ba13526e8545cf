#pragma once
// TransparentPresentationController: presents a screen over another without taking the one
// underneath away, so a transparent presented screen shows the presenting one behind it (the
// course page container and its panels hand one out for their custom presentation).

#include <memory>

#include "ui/PresentationController.h"

namespace ui {
class ViewController;
}

class TransparentPresentationController : public ui::PresentationController {
  public:
    TransparentPresentationController(std::shared_ptr<ui::ViewController> presented = nullptr,
                                      std::shared_ptr<ui::ViewController> presenting = nullptr)
        : ui::PresentationController(std::move(presented), std::move(presenting)) {}
    // The presenting screen's view stays.
    bool shouldRemovePresentersView() const override { return false; }
    // Readies `presented` to be shown this way.
    static void prepare(ui::ViewController& presented);
};
