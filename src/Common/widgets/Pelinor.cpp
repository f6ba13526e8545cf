/*
 * Shows a mascot picture and lets it speak through a bubble added as its subview. The shorter
 * speech calls fill in defaults and pass down to the one with the most parameters, which builds
 * the bubble on first use, sets the text and then fits the text box to it. Picture sizes, insets
 * and margins follow one scale, fixed at construction. Pulsing is left to PelinorAnimator, while
 * the burst is animated here.
 */
#include "src/Common/widgets/Pelinor.h"

#include <algorithm>

#include "gfx/Image.h"
#include "src/Common/tools/BundleSounds.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/widgets/PelinorAnimator.h"
#include "ui/TextView.h"

namespace {
namespace pelinor_mascot {

// Re-wraps a bundle picture (drawn at twice the tablet size) for the mascot's scale.
gfx::ImagePtr scaledPicture(const char* name, float scale) {
    auto image = gfx::Image::imageNamed(name);
    // A higher image scale gives a smaller picture in points: mascot scale 1 gives image scale 2,
    // so 200 pixels cover 100 points, and mascot scale 0.5 gives 4, so they cover 50. A missing
    // picture gives null.
    return image ? image->withScale(2.0 / scale) : nullptr;
}

}  // namespace pelinor_mascot
}  // namespace

namespace pm = pelinor_mascot;

std::shared_ptr<Pelinor> Pelinor::create() {
    return createWithScale(1);
}

std::shared_ptr<Pelinor> Pelinor::createWithScale(float scale) {
    // The scale is a divisor in scaledPicture, so zero, negative and NaN values become 1.
    return make<Pelinor>(scale > 0 ? scale : 1.0f);
}

Pelinor::Pelinor(float scale) : scale_(scale) {}

void Pelinor::setUp() {
    ui::ImageView::setUp();
    auto image = pm::scaledPicture(kImageName, scale_);
    setImage(image);
    // Without the picture the mascot gets an empty frame at the origin.
    const gfx::Size size = image ? image->size() : gfx::Size();
    setFrame(gfx::Rect(0, 0, size.width, size.height));
}

void Pelinor::spitBubbleWithText(const std::string& text) {
    // A phone passes the full 24 because the last call of the chain halves it to 12; applying the
    // scale here too would shrink it twice.
    const double size = DeviceTools::isPad() ? 24 * scale_ : 24;
    spitBubble_font_completion(text, gfx::Font(kSpeechFontName, size), {});
}

void Pelinor::spitBubble_font_completion(const std::string& text, const gfx::Font& font,
                                         Completion completion) {
    spitBubble_font_playSound_completion(text, font, true, std::move(completion));
}

void Pelinor::spitBubble_font_playSound_completion(const std::string& text, const gfx::Font& font,
                                                   bool playSound, Completion completion) {
    spitBubble_font_textColor_playSound_completion(text, font, gfx::Color::black(), playSound,
                                                   std::move(completion));
}

void Pelinor::spitBubble_font_textColor_playSound_completion(const std::string& text,
                                                             const gfx::Font& font,
                                                             const gfx::Color& textColor,
                                                             bool playSound,
                                                             Completion completion) {
    // Halved only here, where all the speech calls end, so a font is reduced once whichever call
    // was used.
    const gfx::Font speechFont =
        DeviceTools::isPhone() ? font.withSize(font.pointSize() / 2) : font;
    if (!bubbleImageView_) {
        auto bubble = ui::ImageView::create(pm::scaledPicture(kBubbleImageName, scale_));
        const gfx::Size bubbleSize = bubble->frame().size;
        addSubview(bubble);
        // With a 100 by 60 bubble and a fish 80 high the centre is (-50, 10), so the bubble spans
        // x from -100 to 0 and y from -20 to 40.
        bubble->setCenter(
            gfx::Point(-bubbleSize.width / 2, frame().height() / 2 - bubbleSize.height / 2));
        bubbleImageView_ = bubble;

        const gfx::Rect area = bubble->frame().insetBy(20 * scale_, 10 * scale_);
        auto textView = ui::TextView::create(area);
        textView->setBackgroundColor(gfx::Color::clear());
        textView->setFont(speechFont);
        textView->setTextColor(textColor);
        textView->setTextAlignment(gfx::TextAlignment::Center);
        textView->setEditable(false);
        textView->setSelectable(false);
        textView->setScrollEnabled(false);
        textView->setUserInteractionEnabled(false);
        // The text view's own margins shrink with the mascot like the bubble does; at their full
        // size a phone's half-size bubble would wrap even short speeches into its tails.
        textView->setTextContainerInset(gfx::EdgeInsets(8 * scale_, 0, 8 * scale_, 0));
        textView->setLineFragmentPadding(ui::TextView::kDefaultLineFragmentPadding * scale_);
        // One line's height: the size the empty view needs.
        const gfx::Size empty = textView->contentSize();
        // The font and insets must be set before the empty view is measured, as they decide the
        // height of a line. Only the width of the area is kept; its origin was in the mascot's
        // coordinates, not the bubble's.
        textView->setFrame(gfx::Rect(0, 0, area.width(), empty.height));
        bubble->addSubview(textView);
        textView->setCenter(gfx::Point(bubbleSize.width * 0.5, bubbleSize.height * 0.7));
        bubbleTextView_ = textView;

        auto* sounds = BundleSounds::current();
        if (playSound && sounds) sounds->playBundleSound(kBubbleSoundName, true);
        PelinorAnimator::pulse_completion(bubble, [completion = std::move(completion)] {
            if (completion) completion();
        });
    }
    bubbleTextView_->setText(text);
    fitTextToBubble();
}

void Pelinor::fitTextToBubble() {
    // A speech longer than one line gets the lines it needs, up to the bubble's inner area,
    // instead of showing its first line only.
    if (!bubbleImageView_ || !bubbleTextView_) return;
    // Bounds are used because the pulse has by now put a 0.6 transform on a new bubble, which
    // would distort a size taken from its frame.
    const gfx::Size bubble = bubbleImageView_->bounds().size;
    const double marginY = 10 * scale_;
    const double maxHeight = std::max(0.0, bubble.height - 2 * marginY);
    const gfx::Rect current = bubbleTextView_->bounds();
    const double needed = bubbleTextView_->sizeThatFits(gfx::Size(current.width(), 0)).height;
    // The box only grows: a short speech after a long one keeps the taller box.
    if (needed <= current.height()) return;
    const double height = std::min(needed, maxHeight);
    bubbleTextView_->setBounds(gfx::Rect(0, 0, current.width(), height));
    // The centre stays at 70% of the height unless the box would cross a margin. At scale 1, a
    // bubble 100 high and a text 50 high give min(70, 65) = 65, so the box spans 40 to 90.
    const double centerY = std::max(
        marginY + height / 2, std::min(bubble.height * 0.7, bubble.height - marginY - height / 2));
    bubbleTextView_->setCenter(gfx::Point(bubble.width * 0.5, centerY));
}

void Pelinor::brokeBubble(Completion completion) {
    auto bubble = bubbleImageView_;
    if (!bubble) {
        if (completion) completion();
        return;
    }
    ui::View::animate(
        kBurstDuration,
        [bubble] {
            bubble->setTransform(gfx::AffineTransform::makeScale(2, 2));
            bubble->setAlpha(0);
        },
        [completion = std::move(completion)](bool) {
            if (completion) completion();
        });
}
