#pragma once
// BaseViewController: a plain screen base. Its content ends at the navigation and tab bars
// instead of running under them (no extended-layout edges), so a subclass lays out from the top
// of its view without allowing for the bars. Everything else is the platform controller's.

#include <memory>
#include <string>

#include "ui/ViewController.h"

class BaseViewController : public ui::ViewController {
  public:
    static std::shared_ptr<BaseViewController> create() { return make<BaseViewController>(); }
    std::string className() const override { return "BaseViewController"; }

    // Subclasses that override it call this first.
    void viewDidLoad() override;
};
