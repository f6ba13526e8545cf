/*
 * Shows a small panel with two avatars and a title, and reports which avatar was tapped. Sizes
 * come from one table per device, read again wherever needed rather than stored. Each avatar is
 * loaded from the course's actor images or replaced by a bundled fallback, and the name of the
 * image used is passed back through lastImageName_. A tap first plays a pulse, and the choice goes
 * to didSelectActor_ only when that has ended.
 */
#include "SelectDialogueActorView.h"

#include "DialogueActor.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/PelinorAnimator.h"
#include "src/Common/widgets/UIView_WithGesture.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/VisualEffectView.h"

// The 4.7-inch row is the last row multiplied by 1.173, for instance 188 to 220.524, so the two
// should change together. Tablets and 5.5-inch phones have values of their own.
SelectDialogueActorView::PanelSizes SelectDialogueActorView::panelSizes() {
    if (DeviceTools::isPad()) return {{325, 214}, 77, {64, 40}, 21, 40};
    if (DeviceTools::is5p5InchPhone()) return {{243, 203}, 66, {39, 31}, 19, 34};
    if (DeviceTools::is4p7InchPhone())
        return {{220.524, 184.161}, 59.823, {35.19, 28.152}, 17.595, 30.498};
    return {{188, 157}, 51, {30, 24}, 15, 26};
}

std::shared_ptr<SelectDialogueActorView> SelectDialogueActorView::initWithLeftActor_rightActor(
    const std::string& leftActor, const std::string& rightActor) {
    const gfx::Size size = panelSizes().panel;
    return make<SelectDialogueActorView>(gfx::Rect{0, 0, size.width, size.height}, leftActor,
                                         rightActor, true);
}

// Passes false for build, so setUp adds no background, avatars or title and the view stays empty
// at the given frame.
std::shared_ptr<SelectDialogueActorView> SelectDialogueActorView::initWithFrame(
    const gfx::Rect& frame) {
    return make<SelectDialogueActorView>(frame, std::string(), std::string(), false);
}

SelectDialogueActorView::SelectDialogueActorView(const gfx::Rect& frame, std::string leftActor,
                                                 std::string rightActor, bool build)
    : ui::View(frame),
      leftActor_(std::move(leftActor)),
      rightActor_(std::move(rightActor)),
      build_(build) {}

void SelectDialogueActorView::setUp() {
    ui::View::setUp();
    if (!build_) return;
    const auto sizes = panelSizes();
    const auto self = sharedAs<ui::View>();

    // The background goes in first, so the avatars and title added later lie above it. Where blur
    // is unavailable a more opaque white, 0.8 against 0.55, takes its place.
    if (PLECommonTools::isAfterIOS8()) {
        auto blur = ui::VisualEffectView::create(
            ui::BlurEffect::effectWithStyle(ui::BlurEffectStyle::Light), bounds());
        blur->setBackgroundColor(gfx::Color::white().withAlpha(0.55));
        addSubview(blur);
    } else {
        setBackgroundColor(gfx::Color::white().withAlpha(0.8));
    }
    layerRef().setCornerRadius(10);
    // The blur is a square-cornered subview; without clipping it would cover the rounded corners.
    setClipsToBounds(true);

    leftAvatar_ = getActorImageView_replaceImage(leftActor_, kLeftFallbackImage);
    // Has to be read before the next getActorImageView_replaceImage call, which overwrites
    // lastImageName_ with the right avatar's image.
    leftImageName_ = lastImageName_;
    PositionTools::placeView_atTheLeftBottomOfTheView_offset(leftAvatar_, self, sizes.avatarOffset);
    rightAvatar_ = getActorImageView_replaceImage(rightActor_, kRightFallbackImage);
    rightImageName_ = lastImageName_;
    PositionTools::placeView_atTheRightBottomOfTheView_offset(rightAvatar_, self,
                                                              sizes.avatarOffset);

    std::weak_ptr<SelectDialogueActorView> weak = sharedAs<SelectDialogueActorView>();
    // The tap blocks hold the avatars weakly, so a block does not keep alive the very view it is
    // attached to. The roles are 0 for left and 1 for right, the same numbering as a dialogue
    // line's showType.
    std::weak_ptr<ui::ImageView> left = leftAvatar_, right = rightAvatar_;
    UIView_WithGesture::whenTapped(leftAvatar_, [weak, left] {
        if (auto s = weak.lock()) s->avatarTapped(left.lock(), 0);
    });
    UIView_WithGesture::whenTapped(rightAvatar_, [weak, right] {
        if (auto s = weak.lock()) s->avatarTapped(right.lock(), 1);
    });

    titleLabel_ = ui::Label::create();
    titleLabel_->setText(kTitle);
    titleLabel_->setTextColor(gfx::Color::black());
    titleLabel_->setFont(gfx::Font(PLECommonTools::getPingFangFontNameByName("PingFangSC-Light"),
                                   sizes.titleFontSize));
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    // Sized after text, font and wrapping are set, since all of them affect the result, and before
    // placing, which needs the final width to centre the label.
    titleLabel_->sizeToFit();
    PositionTools::placeView_atTheTopMiddleOfTheView_offset(titleLabel_, self,
                                                            float(sizes.titleTop));
}

std::shared_ptr<ui::ImageView> SelectDialogueActorView::getActorImageView_replaceImage(
    const std::string& actor, const std::string& fallback) {
    gfx::ImagePtr image;
    // The name comes from course text: only a plain file name inside "actor/" is looked up.
    if (const auto subpath = DialogueActor::actorImageSubpath(actor)) {
        if (const auto path = PathTools::getUpdatableResourcePathBySubpath(*subpath)) {
            image = gfx::Image::fromFile(*path);
            if (image) lastImageName_ = *subpath;
        }
    }
    // Reached when the name is refused, when no file is found for it, or when the file does not
    // load as an image. lastImageName_ then holds the fallback's name, even if that image is
    // missing too.
    if (!image) {
        image = gfx::Image::imageNamed(fallback);
        lastImageName_ = fallback;
    }
    const double height = panelSizes().avatarHeight;
    image = PLEUICreator::getScaledImage_withFixHeight(image, float(height));
    auto view = ui::ImageView::create(image);
    // With no image at all the avatar still gets a square of the avatar height, 51 by 51 in the
    // smallest layout, so it keeps its place and can be tapped.
    if (!image) view->setFrame({0, 0, height, height});
    return view;
}

void SelectDialogueActorView::avatarTapped(const std::shared_ptr<ui::ImageView>& avatar,
                                           std::int32_t role) {
    if (!avatar) return;
    std::weak_ptr<SelectDialogueActorView> weak = sharedAs<SelectDialogueActorView>();
    // didSelectActor_ is checked when the pulse ends, so a handler set or removed meanwhile is
    // respected, and a panel destroyed during the pulse reports nothing.
    PelinorAnimator::pulse_completion(avatar, [weak, role] {
        auto self = weak.lock();
        if (self && self->didSelectActor_) self->didSelectActor_(role);
    });
}
