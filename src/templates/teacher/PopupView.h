#pragma once
// PopupView: the modal notes window of a teacher page. It dims the page, pops a draggable dialog
// box up in the middle with the notes as horizontally paged cards (AdditionalWordInfoView) and
// closes with a shrinking animation on a tap outside the notes. A note is a plain string (shown
// under "备注") or a dictionary with "poptype" (1 text, 2 test point, 3 picture), "title", "text"
// and "image". The window is made anew for every opening and keeps nothing between openings.

#include <memory>
#include <string>

#include "base/Value.h"
#include "ui/GestureRecognizer.h"
#include "ui/View.h"

namespace ui {
class ImageView;
class TapGestureRecognizer;
}  // namespace ui
class AdditionalWordInfoView;

// Told when the window opens and after it has closed.
class PopupViewDelegate {
  public:
    virtual ~PopupViewDelegate() = default;
    virtual void didPopupViewShow() {}
    virtual void didPopupViewDismiss() {}
};

class PopupView : public ui::View, public ui::GestureRecognizerDelegate {
  public:
    static constexpr double kAppearDuration = 0.2;
    static constexpr double kDismissDuration = 0.5;

    // The caller adds the window to its page; `frame` is the page's frame. The delegate hears
    // didPopupViewShow at once.
    static std::shared_ptr<PopupView> create(const base::Value& notes, const gfx::Rect& frame,
                                             std::weak_ptr<PopupViewDelegate> delegate);
    static std::shared_ptr<PopupView> initWithTestPoint_withFrame_delegate(
        const base::Value& notes, const gfx::Rect& frame,
        std::weak_ptr<PopupViewDelegate> delegate) {
        return create(notes, frame, std::move(delegate));
    }
    PopupView(const gfx::Rect& frame, base::Value notes, std::weak_ptr<PopupViewDelegate> delegate)
        : ui::View(frame), notes_(std::move(notes)), delegate_(std::move(delegate)) {}
    std::string className() const override { return "PopupView"; }

    // Closes the window (0.5 s), removes it, then tells the delegate. A second tap while it
    // closes changes nothing, so the delegate hears one dismissal.
    void handleTap();
    // A tap on the notes themselves (their pager, texts or labels) leaves the window open.
    bool gestureRecognizer_shouldReceiveTouch(ui::GestureRecognizer& recognizer,
                                              ui::Touch& touch) override;

    const std::shared_ptr<ui::ImageView>& bkImageView() const { return bkImageView_; }
    const std::shared_ptr<ui::ImageView>& dialogBoxBk() const { return dialogBoxBk_; }
    const std::shared_ptr<AdditionalWordInfoView>& infoView() const { return infoView_; }
    bool isClosing() const { return closing_; }

  protected:
    void setUp() override;

  private:
    base::Value notes_;
    std::weak_ptr<PopupViewDelegate> delegate_;
    std::shared_ptr<ui::ImageView> bkImageView_;
    std::shared_ptr<ui::ImageView> dialogBoxBk_;
    std::shared_ptr<AdditionalWordInfoView> infoView_;
    std::shared_ptr<ui::TapGestureRecognizer> tap_;
    bool closing_ = false;
};
