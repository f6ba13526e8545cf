#pragma once
// RegisterViewController: the screen on which a new user creates an account (e-mail address as
// user name, nickname, password). It is shown modally over the screen that opened it and hands
// the typed name and password back on success; the opener logs in with them. The screen never
// logs in by itself and stores nothing.

#include <functional>
#include <memory>
#include <string>

#include "ui/ViewController.h"

namespace gfx {
class Image;
using ImagePtr = std::shared_ptr<const Image>;
}  // namespace gfx

class RegisterViewController : public ui::ViewController {
  public:
    using FinishedBlock =
        std::function<void(const std::string& username, const std::string& password)>;
    using ReturnBlock = std::function<void()>;

    // `image`: the opener's current background picture.
    explicit RegisterViewController(gfx::ImagePtr image) : bgImage_(std::move(image)) {}
    std::string className() const override { return "RegisterViewController"; }

    const FinishedBlock& registerFinished() const { return registerFinished_; }
    void setRegisterFinished(FinishedBlock block) { registerFinished_ = std::move(block); }
    const ReturnBlock& registerReturn() const { return registerReturn_; }
    void setRegisterReturn(ReturnBlock block) { registerReturn_ = std::move(block); }

    // Entrance animation of the student edition.
    void showContentViewAnimations();

  private:
    gfx::ImagePtr bgImage_;
    FinishedBlock registerFinished_;
    ReturnBlock registerReturn_;
};
