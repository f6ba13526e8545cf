#pragma once
// AnswerItemButton: the answer-option button of every choice page. A custom-type platform button
// that carries the option it stands for and, once the template has judged a choice, shows the
// verdict in one of three looks: a round mark beside the option (show flag 1), a badge in its
// bottom-right corner (2) or the colour of its title (3). Made by PLEUICreator, the listening
// picture helper and the templates; a verdict freezes the button, except in the title-colour
// look, where selecting and unselecting go on.

#include <cstdint>
#include <optional>
#include <string>

#include "ui/Button.h"

namespace ui {
class ImageView;
}

class AnswerItemButton : public ui::Button {
  public:
    // The result codes of addFlag.
    enum Result : std::int32_t {
        Right = 1000,
        Wrong = 1001,
        Selected = 1002,  // title-colour look only
        Normal = 1003,    // title-colour look only: back to the colour it started with
    };
    // The looks (showFlag).
    enum Look : std::int32_t { NoMark = 0, RoundMark = 1, CornerBadge = 2, TitleColour = 3 };

    static std::shared_ptr<AnswerItemButton> create(const gfx::Rect& frame = {}) {
        return ui::View::make<AnswerItemButton>(frame, ui::ButtonType::Custom);
    }
    static std::shared_ptr<AnswerItemButton> initWithFrame(const gfx::Rect& frame) {
        return create(frame);
    }
    explicit AnswerItemButton(const gfx::Rect& frame = {},
                              ui::ButtonType type = ui::ButtonType::Custom)
        : ui::Button(frame, type) {}
    std::string className() const override { return "AnswerItemButton"; }

    const std::string& answer() const { return answer_; }
    void setAnswer(std::string answer) { answer_ = std::move(answer); }
    std::int32_t showFlag() const { return showFlag_; }
    void setShowFlag(std::int32_t look) { showFlag_ = look; }
    // The result code last given (0 before any).
    std::int32_t flag() const { return flag_; }
    const std::shared_ptr<ui::ImageView>& flagImageView() const { return flagImageView_; }
    // The title colour when a target was added; nullopt before.
    const std::optional<gfx::Color>& originalColor() const { return originalColor_; }

    // Adds the round mark, placed by `type`: 0 inside at the left edge, 1 just left of the button
    // and lowered, 2 left of the button and empty until a result comes; the mark darkens while
    // the button is pressed.
    void createFlag(std::int32_t type);
    // Shows the verdict `code` in the button's look and freezes the button.
    void addFlag(std::int32_t code);
    // The round mark's picture at rest / pressed, from the last result code.
    void setAnswerResult();
    void setAnswerResultWhenPressed();
    // A pulsing badge of the named picture in the bottom-right corner ("_iPhone" appended on
    // phones), over a dark layer when `needMask`.
    void showBottomRightFlagAnimation_needMask(const std::string& imageName, bool needMask);
    // A large pulsing picture in the middle, over a dark layer.
    void addAvatarAnimation(const std::string& imageName);

    // The platform's registration, after which the title's current colour is the one a
    // "back to normal" result returns to.
    int addAction(Action action, ui::ControlEvents events) override;
    template <class T, class M>
    int addTarget_action_forControlEvents(const std::shared_ptr<T>& target, M action,
                                          ui::ControlEvents events) {
        const int token = ui::Button::addTarget_action_forControlEvents(target, action, events);
        rememberOriginalColor();
        return token;
    }

  private:
    void rememberOriginalColor();
    void setMarkPicture(bool pressed);
    void showMarkPicture(const std::string& name);

    std::string answer_;
    std::int32_t showFlag_ = NoMark;
    std::int32_t flag_ = 0;
    std::shared_ptr<ui::ImageView> flagImageView_;
    std::optional<gfx::Color> originalColor_;
};
