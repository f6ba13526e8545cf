#pragma once
// TransparentPresentationController: presents a screen over another without taking the one
// underneath away, so a transparent presented screen shows the presenting one behind it (the
// course page container's panels).

#include <memory>

namespace ui {
class ViewController;
}

class TransparentPresentationController {
  public:
    // The presenting screen's view stays.
    bool shouldRemovePresentersView() const { return false; }
    // Readies `presented` to be shown this way.
    static void prepare(ui::ViewController& presented);
};
