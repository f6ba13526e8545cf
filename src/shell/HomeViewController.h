#pragma once
// HomeViewController: the base of the editions' home screens. The edition switcher puts the
// factory's home screen into the window; `clear` lets the screen drop what it holds before the
// switcher applies an edition again, and `switchApp` moves to the other edition.

#include "ui/ViewController.h"

class HomeViewController : public ui::ViewController {
  public:
    std::string className() const override { return "HomeViewController"; }
    // Drops what the screen holds before an edition is applied again (nothing in the base).
    virtual void clear() {}
    // The teacher edition switches to the student edition, any other to the teacher edition.
    void switchApp();
};
