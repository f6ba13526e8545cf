#pragma once
// RemovableView: a view the user deletes by a long press. A long press on any removable view
// posts "MsgShowDeleteBookButton" (object: the pressed view); every removable view on screen that
// agrees (canShowDeleteButton) then shows a red close button in its top-left corner and wobbles.
// The close button asks "你确定要删除吗？"; on "确定" the view shrinks away into its own centre in
// 0.5 s, leaves its superview and then runs executeRemoveAction. "MsgHideDeleteBookButton", which
// the screens post when the user taps elsewhere, takes the close button away and stops the wobble.
// Subclasses (student tiles, student areas) override the hooks. A view made by the thousand (a
// big class's student tiles) may leave the listening to its owner, which passes both messages on
// to the views it shows (handleShowDeleteButton, handleHideDeleteButton), and take its long press
// when it first shows (addLongPress). Main thread only.

#include <memory>
#include <string>

#include "base/NotificationCenter.h"
#include "src/Common/tools/Notifications.h"
#include "ui/View.h"

namespace ui {
class Button;
class GestureRecognizer;
}  // namespace ui

class RemovableView : public ui::View {
  public:
    static constexpr const char* kShowDeleteButtonMessage = notify::kMsgShowDeleteBookButton;
    static constexpr const char* kHideDeleteButtonMessage = notify::kMsgHideDeleteBookButton;
    static constexpr double kRemoveSeconds = 0.5;
    // The wobble: a turn of pi / 64 either way, 0.2 s a swing.
    static constexpr float kShakeAngle = 0.0490874f;
    static constexpr float kShakeSeconds = 0.2f;

    // initWithFrame.
    static std::shared_ptr<RemovableView> create(const gfx::Rect& frame = {}) {
        return make<RemovableView>(frame);
    }
    explicit RemovableView(const gfx::Rect& frame = {}) : ui::View(frame) {}
    // Who listens for the delete state's messages: the view itself, or its owner for it.
    enum class DeleteStateListener { Self, Owner };
    RemovableView(const gfx::Rect& frame, DeleteStateListener listener)
        : ui::View(frame), listener_(listener) {}
    ~RemovableView() override;
    std::string className() const override { return "RemovableView"; }

    // Sets the close button's picture to "flat-red-close"; subclasses may pick another.
    virtual void initVariables();
    // The long press's action: posts kShowDeleteButtonMessage with this view, every time the
    // recogniser reports (recognised, moved, ended).
    void handleLongPress(ui::GestureRecognizer& recognizer);
    // Whether this view joins the delete state that a long press on `pressedView` started.
    virtual bool canShowDeleteButton(const base::Value& pressedView);
    void handleShowDeleteButton(const base::Notification& notification);
    // Takes the close button away and stops the wobble.
    void handleHideDeleteButton();
    // The close button's action: confirm, then shrink away and remove.
    void removeSelf();
    // Runs once the view has left its superview after a confirmed removal.
    virtual void executeRemoveAction() {}
    // Kept for subclasses; nothing calls it.
    virtual void actionAfterRemoveSelf() {}

    const std::shared_ptr<ui::Button>& closeButton() const { return closeButton_; }
    void setCloseButton(std::shared_ptr<ui::Button> button) { closeButton_ = std::move(button); }
    const std::string& closeButtonImageName() const { return closeButtonImageName_; }
    void setCloseButtonImageName(std::string name) { closeButtonImageName_ = std::move(name); }

  protected:
    void setUp() override;
    // The long press that starts the delete state (setUp adds it unless the owner listens).
    void addLongPress();

  private:
    DeleteStateListener listener_ = DeleteStateListener::Self;

    std::string closeButtonImageName_;
    std::shared_ptr<ui::Button> closeButton_;
    base::ObserverToken showObserver_;
    base::ObserverToken hideObserver_;
};
