#pragma once
// SelectDialogueActorView: the small rounded panel that offers role play after a dialogue: the
// title "选择角色\n练习对话" over the two speakers' avatars, one in each bottom corner. Tapping an
// avatar pulses it and then reports the role: 0 for the left avatar, 1 for the right one (the
// roles of DialogueContainer::beginPlayAsActor). Each tap reports once; nothing is reported while
// no block is set. The caller places the panel.
//
// A speaker's avatar is the updatable file "actor/<name>.png" when the name is one safe path
// segment and the file exists, else the built-in fallback ("potatofish.png" left, "pelinor.png"
// right). Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class SelectDialogueActorView : public ui::View {
  public:
    static constexpr const char* kTitle = "选择角色\n练习对话";
    static constexpr const char* kLeftFallbackImage = "potatofish.png";
    static constexpr const char* kRightFallbackImage = "pelinor.png";

    // The panel's measures on the current device.
    struct PanelSizes {
        gfx::Size panel;
        double avatarHeight;
        gfx::Size avatarOffset;  // from the bottom corners
        double titleFontSize;
        double titleTop;
    };
    static PanelSizes panelSizes();

    // initWithLeftActor:rightActor: (at 0, 0 in the panel's size)
    static std::shared_ptr<SelectDialogueActorView> initWithLeftActor_rightActor(
        const std::string& leftActor, const std::string& rightActor);
    // initWithFrame: a plain empty view.
    static std::shared_ptr<SelectDialogueActorView> initWithFrame(const gfx::Rect& frame);

    SelectDialogueActorView(const gfx::Rect& frame, std::string leftActor, std::string rightActor,
                            bool build);
    std::string className() const override { return "SelectDialogueActorView"; }

    // getActorImageView:replaceImage: the speaker's avatar at the panel's avatar height.
    std::shared_ptr<ui::ImageView> getActorImageView_replaceImage(const std::string& actor,
                                                                  const std::string& fallback);

    using DidSelectActor = std::function<void(std::int32_t)>;
    const DidSelectActor& didSelectActor() const { return didSelectActor_; }
    void setDidSelectActor(DidSelectActor block) { didSelectActor_ = std::move(block); }

    const std::shared_ptr<ui::ImageView>& leftAvatar() const { return leftAvatar_; }
    const std::shared_ptr<ui::ImageView>& rightAvatar() const { return rightAvatar_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    // The picture each avatar shows ("actor/<name>.png" or the fallback), for tests.
    const std::string& leftImageName() const { return leftImageName_; }
    const std::string& rightImageName() const { return rightImageName_; }

  protected:
    void setUp() override;

  private:
    void avatarTapped(const std::shared_ptr<ui::ImageView>& avatar, std::int32_t role);

    std::string leftActor_;
    std::string rightActor_;
    bool build_ = false;
    DidSelectActor didSelectActor_;
    std::shared_ptr<ui::ImageView> leftAvatar_;
    std::shared_ptr<ui::ImageView> rightAvatar_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::string leftImageName_;
    std::string rightImageName_;
    // The last picture name getActorImageView_replaceImage chose.
    std::string lastImageName_;
};
