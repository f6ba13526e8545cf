#pragma once
// AvatarPromptViewController: a full-screen prompt inviting a user without an avatar to add one,
// at most once per user name on an installation. A presenter calls initVariables, sets the
// picture of the avatar button and the two blocks, and presents the prompt modally only when
// checkIsShowPrompt answered true. The prompt closes (without animation) through "跳过" or the
// avatar button and then runs didSkip or decideToSelectAvatar.
//
// The show-once flag is the user-defaults boolean "EverShowAvatarFeature-<user name>" ("t-" in
// front in the teacher edition). A user with a saved avatar address never uses it up.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "gfx/Font.h"
#include "ui/ViewController.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

class AvatarPromptViewController : public ui::ViewController {
  public:
    static constexpr const char* kShowOnceKey = "EverShowAvatarFeature";
    static constexpr const char* kCaption = "来张头像";
    static constexpr const char* kSkipTitle = "跳过";

    static std::shared_ptr<AvatarPromptViewController> create() {
        return ui::ViewController::make<AvatarPromptViewController>();
    }
    std::string className() const override { return "AvatarPromptViewController"; }

    void initVariables();
    // True when the prompt is due now; a true answer uses up the user's one showing.
    static bool checkIsShowPrompt();
    void showPrompt();
    void skip();
    void selectAvatar();

    bool shouldAutorotate() const override { return true; }
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;

    // --- Properties ---
    double textSpanFromAvatarPromptImage() const { return textSpan_; }
    void setTextSpanFromAvatarPromptImage(double v) { textSpan_ = v; }
    const gfx::Font& avatarPromptImageTitleFont() const { return titleFont_; }
    void setAvatarPromptImageTitleFont(gfx::Font font) { titleFont_ = std::move(font); }
    const std::optional<std::string>& avatarPromptImagePath() const { return imagePath_; }
    void setAvatarPromptImagePath(std::optional<std::string> v) { imagePath_ = std::move(v); }
    void setDidSkip(std::function<void()> block) { didSkip_ = std::move(block); }
    void setDecideToSelectAvatar(std::function<void()> block) {
        decideToSelectAvatar_ = std::move(block);
    }

    const std::shared_ptr<ui::Button>& avatarButton() const { return avatarButton_; }
    const std::shared_ptr<ui::Label>& captionLabel() const { return captionLabel_; }
    const std::shared_ptr<ui::Button>& skipButton() const { return skipButton_; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

  private:
    void close(const std::function<void()>& then);

    double textSpan_ = 0;
    gfx::Font titleFont_ = gfx::Font::systemFont(24);
    std::optional<std::string> imagePath_;
    std::function<void()> didSkip_;
    std::function<void()> decideToSelectAvatar_;
    std::shared_ptr<ui::Button> avatarButton_;
    std::shared_ptr<ui::Label> captionLabel_;
    std::shared_ptr<ui::Button> skipButton_;
};
