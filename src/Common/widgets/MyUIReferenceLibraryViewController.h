#pragma once
// MyUIReferenceLibraryViewController: the dictionary screen for a looked-up word, with a block
// that runs each time the screen is about to appear (the page hides its loading overlay there).

#include <functional>
#include <memory>
#include <string>

#include "ui/ReferenceLibraryViewController.h"

class MyUIReferenceLibraryViewController : public ui::ReferenceLibraryViewController {
  public:
    static std::shared_ptr<MyUIReferenceLibraryViewController> create(std::string term) {
        return make<MyUIReferenceLibraryViewController>(std::move(term));
    }
    explicit MyUIReferenceLibraryViewController(std::string term)
        : ui::ReferenceLibraryViewController(std::move(term)) {}
    std::string className() const override { return "MyUIReferenceLibraryViewController"; }

    const std::function<void()>& didViewAppeared() const { return didViewAppeared_; }
    void setDidViewAppeared(std::function<void()> block) { didViewAppeared_ = std::move(block); }

    void viewWillAppear(bool animated) override {
        ui::ReferenceLibraryViewController::viewWillAppear(animated);
        if (didViewAppeared_) didViewAppeared_();
    }

  private:
    std::function<void()> didViewAppeared_;
};
