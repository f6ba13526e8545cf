/*
 * Marks an answer button as neutral, selected, right or wrong. addFlag stores the code and then,
 * depending on showFlag_, adds a corner badge, swaps the round mark or recolours the title. The
 * round mark needs createFlag first, which places the image view and hooks the touch-down action
 * that shows the darker picture. Pictures come from the bundle or are drawn here when missing.
 * Separate animations lay a pulsing badge or avatar over the button.
 */
#include "src/Common/widgets/AnswerItemButton.h"

#include <algorithm>
#include <functional>
#include <map>

#include "gfx/Canvas.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/PelinorAnimator.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

const gfx::Color kRightColour = gfx::Color::fromRGB255(102, 177, 50);
const gfx::Color kWrongColour = gfx::Color::fromRGB255(255, 39, 18);

enum class Sign { None, Tick, Cross };

// A round mark drawn here when the bundle has no picture of that name: a disc with a ring and,
// for a verdict, a white tick or cross. Pressed variants are darker.
gfx::ImagePtr drawDisc(double side, const gfx::Color& fill, const gfx::Color& ring, Sign sign) {
    gfx::Canvas canvas({side, side}, false, 2);
    // The ring is a fourteenth of the side but at least 1.5 points: side 20 would give 1.43 and
    // gets 1.5, side 44 gets about 3.14.
    const double line = std::max(1.5, side / 14);
    // A stroke spreads half its width to each side of the path, so the disc is inset by line / 2
    // to keep the ring inside the canvas.
    const gfx::Rect disc(line / 2, line / 2, side - line, side - line);
    canvas.setFillColor(fill);
    canvas.fillEllipse(disc);
    canvas.setStrokeColor(ring);
    canvas.setLineWidth(line);
    canvas.strokeEllipse(disc);
    canvas.setStrokeColor(gfx::Color::white());
    canvas.setLineWidth(side / 9);
    canvas.setLineCap(gfx::LineCap::Round);
    canvas.setLineJoin(gfx::LineJoin::Round);
    const double s = side;
    if (sign == Sign::Tick) {
        canvas.beginPath();
        canvas.moveTo({s * 0.28, s * 0.52});
        canvas.lineTo({s * 0.44, s * 0.68});
        canvas.lineTo({s * 0.73, s * 0.35});
        canvas.strokePath();
    } else if (sign == Sign::Cross) {
        canvas.strokeLine({s * 0.33, s * 0.33}, {s * 0.67, s * 0.67});
        canvas.strokeLine({s * 0.67, s * 0.33}, {s * 0.33, s * 0.67});
    }
    return canvas.makeImage();
}

// Takes a quarter off each colour channel and leaves the alpha alone.
gfx::Color darker(const gfx::Color& c) {
    return gfx::Color(c.r * 0.75, c.g * 0.75, c.b * 0.75, c.a);
}

// The bundle's picture, shown at the mark's side (30 points on tablets, 20 on phones), else the
// drawn stand-in for the names this button uses (a damaged bundle).
gfx::ImagePtr markPicture(const std::string& name) {
    const double side = DeviceTools::isPad() ? 30 : 20;
    if (auto image = gfx::Image::imageNamed(name); image && image->pixelWidth() > 0) {
        // The scale is chosen so that the width comes out as side: 60 pixels at side 30 give scale
        // 2. If no image can be made, the drawn mark below is used.
        if (auto sized = gfx::Image::fromBitmap(image->bitmap(), image->pixelWidth() / side))
            return sized;
    }
    static std::map<std::string, gfx::ImagePtr> drawn;
    // The key carries the device kind because the side differs between tablet and phone. The
    // reference points into the map, so assigning to cached below fills the entry.
    auto& cached = drawn[name + (DeviceTools::isPad() ? "" : "~phone")];
    if (cached) return cached;
    const bool dark = name.find("Dark") != std::string::npos;
    const auto shade = [dark](const gfx::Color& c) { return dark ? darker(c) : c; };
    // The prefix picks the sign and "Dark" the shade: "wrongCircleDark.png" becomes a darkened red
    // disc with a cross. Names with neither prefix give the neutral disc without a sign.
    if (name.starts_with("right"))
        cached = drawDisc(side, shade(kRightColour), shade(kRightColour), Sign::Tick);
    else if (name.starts_with("wrong"))
        cached = drawDisc(side, shade(kWrongColour), shade(kWrongColour), Sign::Cross);
    else
        cached = drawDisc(side, dark ? gfx::Color::fromRGB255(200, 200, 200) : gfx::Color::white(),
                          gfx::Color::fromRGB255(150, 150, 150), Sign::None);
    return cached;
}

// The corner badge's stand-in: a ringed disc with the verdict sign, the size the bundle's badge
// shows at (half its pixels).
gfx::ImagePtr drawnBadge(const std::string& name) {
    const double side = DeviceTools::isPad() ? 44 : 24;
    // A prefix test, because on phones the name arrives as "test_right_iPhone".
    const bool right = name.starts_with("test_right");
    return drawDisc(side, right ? kRightColour : kWrongColour, gfx::Color::white(),
                    right ? Sign::Tick : Sign::Cross);
}

// The caller adds the layer and must put whatever should stay bright on top of it afterwards. It
// takes no touches itself.
std::shared_ptr<ui::View> darkLayer(const ui::View& over) {
    auto mask = ui::View::create({0, 0, over.bounds().width(), over.bounds().height()});
    mask->setBackgroundColor(gfx::Color::black());
    mask->setAlpha(0.7);
    mask->setUserInteractionEnabled(false);
    return mask;
}

}  // namespace

// Each added action also records the current title colour as the one addFlag returns to for
// Normal. Add actions before the title is recoloured, or the mark's colour would be recorded
// instead.
int AnswerItemButton::addAction(Action action, ui::ControlEvents events) {
    const int token = ui::Button::addAction(std::move(action), events);
    rememberOriginalColor();
    return token;
}

void AnswerItemButton::rememberOriginalColor() {
    originalColor_ = titleLabel()->textColor();
}

// Replaces an earlier mark and places the new one by type; an unlisted type leaves it at the
// button's top left corner.
void AnswerItemButton::createFlag(std::int32_t type) {
    if (flagImageView_) flagImageView_->removeFromSuperview();
    flagImageView_ = ui::ImageView::create();
    // The picture must be set before the frame, which takes its size from it.
    showMarkPicture("answerCircleLight.png");
    flagImageView_->setFrame({{0, 0}, flagImageView_->image()->size()});
    addSubview(flagImageView_);
    const gfx::Size mark = flagImageView_->frame().size;
    const double bh = bounds().height();
    const double s = DeviceTools::getUIScale();
    switch (type) {
        case 0:
            // Inside the button, with the mark's left edge 10 points in: a mark 30 wide gets its
            // centre at x = 25.
            flagImageView_->setCenter({mark.width / 2 + 10, bh / 2});
            break;
        case 1:
            // Outside the button, with the mark's right edge 4 points left of it and its top 8
            // points down.
            flagImageView_->setCenter({-4 - mark.width / 2, mark.height / 2 + 8});
            break;
        case 2:
            // Outside on the left, centred vertically, and blank at first. setMarkPicture leaves a
            // blank mark alone until the code is Right or Wrong.
            flagImageView_->setCenter({-10 * s - mark.width / 2, bh / 2});
            flagImageView_->setImage(nullptr);
            flagImageView_->setAccessibilityIdentifier("");
            break;
        default:
            break;
    }
    // The button keeps this action, so a strong pointer in it would make the button own itself and
    // never be freed.
    std::weak_ptr<AnswerItemButton> weak = sharedAs<AnswerItemButton>();
    addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->setAnswerResultWhenPressed();
        },
        ui::ControlEvent::TouchDown);
}

// Touches are switched off for every display style, and only the title colour style switches them
// on again. The code is stored first because the round mark is chosen from flag_.
void AnswerItemButton::addFlag(std::int32_t code) {
    setUserInteractionEnabled(false);
    flag_ = code;
    switch (showFlag_) {
        case CornerBadge:
            if (std::any_of(subviews().begin(), subviews().end(),
                            [code](const auto& v) { return v->tag() == code; }))
                return;
            if (code == Right) showBottomRightFlagAnimation_needMask("test_right", false);
            if (code == Wrong) showBottomRightFlagAnimation_needMask("test_wrong", false);
            // The tag goes to the last subview, so the badge has to be the last view that the call
            // above adds.
            if (code == Right || code == Wrong) {
                // The badge carries the code, so a second verdict of the same kind adds none.
                if (!subviews().empty()) subviews().back()->setTag(code);
            }
            break;
        case RoundMark:
            setAnswerResult();
            break;
        case TitleColour: {
            setUserInteractionEnabled(true);
            // A button whose target came before its title colour (or none at all) returns to the
            // colour it had before its first mark.
            if (!originalColor_) rememberOriginalColor();
            // The default for every code other than Normal, Selected and Right.
            gfx::Color colour = kWrongColour;
            if (code == Normal)
                colour = *originalColor_;
            else if (code == Selected)
                colour = gfx::Color::blue();
            else if (code == Right)
                colour = kRightColour;
            setTitleColor_forState(colour, ui::ControlState::Normal);
            break;
        }
        default:
            break;
    }
}

// Needs flagImageView_ to exist; createFlag makes it first and setMarkPicture checks for it.
void AnswerItemButton::showMarkPicture(const std::string& name) {
    flagImageView_->setImage(markPicture(name));
    // The picture's name goes with it, so tests and the accessibility tree can tell the marks
    // apart.
    flagImageView_->setAccessibilityIdentifier(name);
}

void AnswerItemButton::setMarkPicture(bool pressed) {
    // Without createFlag there is no mark to change, so addFlag in the round mark style then only
    // stores the code and blocks touches.
    if (!flagImageView_) return;
    const std::string shade = pressed ? "Dark.png" : "Light.png";
    // flag_ Right while pressed gives "rightCircleDark.png". The neutral picture is used only if
    // the view already shows one, which keeps the blank mark of type 2 empty.
    if (flag_ == Right)
        showMarkPicture("rightCircle" + shade);
    else if (flag_ == Wrong)
        showMarkPicture("wrongCircle" + shade);
    else if (flagImageView_->image())
        showMarkPicture("answerCircle" + shade);
}

void AnswerItemButton::setAnswerResult() {
    setMarkPicture(false);
}

void AnswerItemButton::setAnswerResultWhenPressed() {
    setMarkPicture(true);
}

// Puts a pulsing verdict badge at the lower right corner, over a dark layer if asked for.
void AnswerItemButton::showBottomRightFlagAnimation_needMask(const std::string& imageName,
                                                             bool needMask) {
    auto self = sharedAs<AnswerItemButton>();
    // The layer goes in before the badge, so it darkens the button and not the badge.
    if (needMask) {
        auto mask = darkLayer(*this);
        addSubview(mask);
        mask->setCenter({bounds().width() / 2, bounds().height() / 2});
    }
    const std::string name = DeviceTools::isPad() ? imageName : imageName + "_iPhone";
    auto badge = PLEUICreator::createImageViewFromImagename_use2X(name, true);
    if (!badge || !badge->image()) {
        badge = ui::ImageView::create(drawnBadge(name));
    }
    badge->setAccessibilityIdentifier(name);
    const double offset = DeviceTools::isPad() ? 6 : 3;
    PositionTools::placeView_atTheRightBottomOfTheView_offset(badge, self, {offset, offset});
    // Adds the badge only if placing it has not already made it a subview of this button.
    if (badge->superview().get() != this) addSubview(badge);
    PelinorAnimator::pulse(badge);
}

void AnswerItemButton::addAvatarAnimation(const std::string& imageName) {
    auto mask = darkLayer(*this);
    addSubview(mask);
    mask->setCenter({bounds().width() / 2, bounds().height() / 2});
    const double s = DeviceTools::getUIScale();
    // The shorter side less 80 scaled points, but at least 60: at scale 1 a 300 by 200 button
    // gives 120, and a 200 by 100 one gives 60 instead of 20.
    const double side = std::max(60 * s, std::min(bounds().width(), bounds().height()) - 80 * s);
    auto avatar = ui::ImageView::create(gfx::Rect(0, 0, side, side));
    avatar->setImage(gfx::Image::imageNamed(imageName));
    avatar->setAccessibilityIdentifier(imageName);
    addSubview(avatar);
    avatar->setCenter({bounds().width() / 2, bounds().height() / 2});
    PelinorAnimator::pulse(avatar);
}
