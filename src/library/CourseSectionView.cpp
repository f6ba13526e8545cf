/*
 * Draws one course section: a picture button with its title underneath, where a tap on either
 * reports the title and index through the same callback. Construction only stores the values;
 * setUp builds the subviews, and the title, finish flag and animation code then place their parts
 * relative to the button's frame. The self-study section also gets a second picture over the
 * button, which starts bobbing when a notification arrives.
 */
#include "src/library/CourseSectionView.h"

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/DeviceTools.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TapGestureRecognizer.h"

namespace {

constexpr double kTitleGap = 10;

// Bundle and updatable pictures are drawn at half their pixel size (on small phones too): the
// picture at twice its scale, so that a button draws it at that size as well.
gfx::ImagePtr sectionHalfScaled(const gfx::ImagePtr& image) {
    // A picture 180 pixels wide at scale 1 gets scale 2 and so measures 90 points.
    return image ? image->withScale(image->scale() * 2) : nullptr;
}

gfx::Size sectionHalfSize(const gfx::ImagePtr& image) {
    return image ? image->size() : gfx::Size();
}

}  // namespace

std::shared_ptr<CourseSectionView> CourseSectionView::initWithImageName_title(
    const std::string& imageName, const std::string& title) {
    return initWithImageName_title_isUpdatableImage(imageName, title, false);
}

std::shared_ptr<CourseSectionView> CourseSectionView::initWithImageName_title_isUpdatableImage(
    const std::string& imageName, const std::string& title, bool isUpdatableImage) {
    return ui::View::make<CourseSectionView>(imageName, title, isUpdatableImage);
}

CourseSectionView::CourseSectionView(std::string imageName, std::string title,
                                     bool isUpdatableImage)
    : imageName_(std::move(imageName)),
      title_(std::move(title)),
      isUpdatableImage_(isUpdatableImage) {}

void CourseSectionView::setUp() {
    ui::View::setUp();
    const bool pad = DeviceTools::isPad();
    // The width set here is what the button is centred in below, so the frame has to come first.
    setFrame({0, 0, pad ? 121.0 : 91.0, pad ? 140.0 : 91.0});
    setBackgroundColor(gfx::Color::clear());
    std::weak_ptr<CourseSectionView> weak = sharedAs<CourseSectionView>();

    gfx::ImagePtr picture;
    if (isUpdatableImage_) {
        // Without a path the picture stays null: the button gets no size, but the title is still
        // shown and can be tapped.
        if (auto path = PathTools::getUpdatableResourcePathBySubpath(imageName_))
            picture = sectionHalfScaled(gfx::Image::fromFile(*path, 1));
    } else {
        picture = sectionHalfScaled(gfx::Image::imageNamed(imageName_));
    }
    const gfx::Size size = sectionHalfSize(picture);
    // Centred across the view and flush with its top: a picture 71 wide in a view 91 wide starts
    // at x = 10.
    imageButton_ =
        ui::Button::create({(bounds().width() - size.width) / 2, 0, size.width, size.height});
    if (picture) imageButton_->setImage_forState(picture, ui::ControlState::Normal);
    imageButton_->setAccessibilityLabel(title_);
    imageButton_->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->showSectionContent();
        },
        ui::ControlEvent::TouchUpInside);
    addSubview(imageButton_);

    titleLabel_ = ui::Label::create();
    titleLabel_->setFont(gfx::Font("HelveticaNeue-Light", pad ? 16 : 12));
    titleLabel_->setTextColor(gfx::Color::fromRGB255(159, 160, 160));
    // The label has to accept touches for its tap recognizer to fire.
    titleLabel_->setUserInteractionEnabled(true);
    titleLabel_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
            if (auto self = weak.lock()) self->showSectionContent();
        }));
    addSubview(titleLabel_);
    // Goes through setTitle to measure and place the label, which needs both the label and the
    // button to exist.
    setTitle(title_);

    // Decided once, from the title at set-up; a later setTitle neither adds nor removes the
    // bobbing picture.
    if (title_ == kSelfStudyTitle) {
        auto bob = sectionHalfScaled(gfx::Image::imageNamed(pad ? "student_self_study_section~ipad"
                                                                : "student_self_study_section"));
        if (bob) {
            const gfx::Size s = sectionHalfSize(bob);
            animationImageView_ = ui::ImageView::create(bob);
            animationImageView_->setFrame({0, 0, s.width, s.height});
            // This picture lies on top of the button, so it must let touches through for the
            // button to get them.
            animationImageView_->setUserInteractionEnabled(false);
            animationImageView_->setCenter(imageButton_->center());
            addSubview(animationImageView_);
        }
    }
    // Sections of any title listen, but those without the bobbing picture ignore the message in
    // showAnimation.
    animationObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        kMsgShowCourseSectionAnimation, [weak](const base::Notification&) {
            if (auto self = weak.lock()) self->showAnimation();
        });
}

void CourseSectionView::setTitle(const std::string& title) {
    title_ = title;
    // Before setUp there is no label yet; the stored title is applied when setUp runs.
    if (!titleLabel_) return;
    titleLabel_->setText(title_);
    // The label must be sized before it is placed, since centring uses its width.
    titleLabel_->sizeToFit();
    placeTitleLabel();
}

void CourseSectionView::placeTitleLabel() {
    gfx::Rect frame = titleLabel_->frame();
    const gfx::Rect button = imageButton_->frame();
    // For a button with its middle at x = 45 and its bottom at y = 60, a label 40 wide goes to x =
    // 25, y = 70.
    frame.origin = {button.midX() - frame.width() / 2, button.maxY() + kTitleGap};
    titleLabel_->setFrame(frame);
}

void CourseSectionView::setFinished() {
    // A second call adds no second flag. The button must already exist, as the flag is placed from
    // its frame.
    if (flagImageView_) return;
    const bool pad = DeviceTools::isPad();
    auto flag = sectionHalfScaled(
        gfx::Image::imageNamed(pad ? "red-flag-ipad.png" : "red-flag-iphone.png"));
    if (!flag) return;
    const gfx::Size s = sectionHalfSize(flag);
    flagImageView_ = ui::ImageView::create(flag);
    flagImageView_->setUserInteractionEnabled(false);
    const gfx::Rect button = imageButton_->frame();
    // On the phone the -1 moves the flag one point out past the button's top right corner: with
    // the button's right edge at 80 and its top at 0, a flag 20 wide sits at x = 61, y = -1. On
    // the pad it sits exactly in the corner, at x = 60, y = 0.
    const double inset = pad ? 0 : -1;
    flagImageView_->setFrame(
        {button.maxX() - s.width - inset, button.minY() + inset, s.width, s.height});
    addSubview(flagImageView_);
}

void CourseSectionView::showAnimation() {
    // Repeated messages do not start a second animation on top of the running one.
    if (!animationImageView_ || animating_) return;
    animating_ = true;
    const gfx::Point rest = imageButton_->center();
    animationImageView_->setCenter(rest);
    // Subtracted from y below, so the picture moves up, by 8 points at a UI scale of 1; the
    // autoreverse brings it back to the button's centre.
    const double rise = 8 * DeviceTools::getUIScale();
    // The animation block captures the picture itself, so it does not depend on this view.
    auto picture = animationImageView_;
    ui::View::animate(0.5, 0,
                      ui::AnimationOption::Repeat | ui::AnimationOption::Autoreverse |
                          ui::AnimationOption::AllowUserInteraction,
                      [picture, rest, rise] {
                          picture->setCenter({rest.x, rest.y - rise});
                      });
}

void CourseSectionView::showSectionContent() {
    // Without a callback set, taps do nothing.
    if (didSelectedSection_) didSelectedSection_(title_, index_);
}
