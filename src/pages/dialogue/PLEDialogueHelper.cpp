/*
 * Marks a line's text with a footnote and shows the notes panel. The panel is an overlay holding a
 * card, which in turn holds the title and the text, and it is kept in members while open. Opening
 * builds this tree, animates it in and only then attaches the tap that closes it; closing animates
 * it out and then releases the members. Both animations hold their own views strongly but the
 * helper weakly, and compare the overlay with the current one before touching the helper, so a
 * panel replaced halfway cannot disturb its successor. Showing or hiding the panel needs a helper
 * owned by a shared_ptr, as create() gives.
 */
#include "PLEDialogueHelper.h"

#include "gfx/Font.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/pages/PLArticleTextViewAnnotation.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextView.h"

namespace {
namespace dialogue_helper {

// A function-local static, so the slot exists from first use and can be emptied and filled again:
// after a reset the next sharedInstance() call makes a new helper.
std::shared_ptr<PLEDialogueHelper>& shared() {
    static std::shared_ptr<PLEDialogueHelper> helper;
    return helper;
}

// The panel's measures: the 5.5-inch and 4.7-inch phones have their own, every other device
// (tablets too) the base ones.
struct PanelSizes {
    double titleWidth, titleHeight, titleFontSize, titleX, titleY;
    double textWidthLess, textHeightLess, textFontSize, textTop;
};

// The phone rows are the base row multiplied by 1.294 (5.5-inch) and 1.173 (4.7-inch): a title
// width of 60 becomes 77.64 and 70.38. A changed base value needs both products updated too.
PanelSizes panelSizes() {
    if (DeviceTools::is5p5InchPhone())
        return {77.64, 38.82, 36.232, 77.64, 129.4, 181.16, 258.8, 31.056, 194.1};
    if (DeviceTools::is4p7InchPhone())
        return {70.38, 35.19, 32.844, 70.38, 117.3, 164.22, 234.6, 28.152, 175.95};
    return {60, 30, 28, 60, 100, 140, 200, 24, 150};
}

}  // namespace dialogue_helper
}  // namespace

std::shared_ptr<PLEDialogueHelper> PLEDialogueHelper::sharedInstance() {
    auto& helper = dialogue_helper::shared();
    if (!helper) helper = create();
    return helper;
}

void PLEDialogueHelper::resetForTesting() {
    dialogue_helper::shared().reset();
}

std::shared_ptr<PLEDialogueHelper> PLEDialogueHelper::create() {
    return std::make_shared<PLEDialogueHelper>();
}

PLEDialogueHelper::PLEDialogueHelper() = default;

PLEDialogueHelper::~PLEDialogueHelper() {
    // A panel left open by a page that went away goes with its helper.
    if (notesView_) notesView_->removeFromSuperview();
}

void PLEDialogueHelper::addAnnotations_toTextView(const std::string& note,
                                                  const std::shared_ptr<ui::TextView>& textView) {
    if (!textView) return;
    const std::string text = textView->text();
    if (text.empty()) return;
    // Kept as a member, not a local, so the annotation object lives on after this call and is
    // reused by the next one.
    if (!annotationTools_) annotationTools_ = std::make_shared<PLArticleTextViewAnnotation>();
    const std::string marked = text + kAnnotationReference;
    textView->setText(marked);
    // The tools get the marked text plus a second reference on a line of its own: "Hello" becomes
    // "Hello[^1]", a line break, then "[^1]". The view itself shows only the first part. The key 1
    // in the dictionary below corresponds to the number in the reference.
    annotationTools_->setOriginArticleText(marked + "\n" + kAnnotationReference);
    annotationTools_->setDesignatedAnotateDictionary({{1, note}});
    if (PLArticleTextViewAnnotation::isMatchedAnnotationFromString(textView->text(),
                                                                   std::nullopt)) {
        annotationTools_->addArticleAnnotaionsWithTextView(textView, textView->text(),
                                                           gfx::Color::fromRGB255(240, 184, 0, 1),
                                                           gfx::Color::clear());
    }
}

void PLEDialogueHelper::showNotes_inView(const std::string& notes,
                                         const std::shared_ptr<ui::View>& view) {
    if (!view) return;
    // An open panel is removed at once, without the closing animation; the members are then
    // overwritten with the new views.
    if (notesView_) notesView_->removeFromSuperview();
    const auto sizes = dialogue_helper::panelSizes();

    notesView_ = ui::View::create(view->frame());
    notesView_->setBackgroundColor(gfx::Color::black().withAlpha(0.4));
    view->addSubview(notesView_);
    // view->frame() is in the coordinates of the view's parent, so its origin may be wrong inside
    // the view itself. Centring on the bounds corrects this: for a frame of {0, 64, 768, 960} the
    // overlay moves from y 64 to y 0.
    notesView_->setCenter({view->bounds().width() / 2, view->bounds().height() / 2});

    notesBgImageView_ = PLEUICreator::createImageViewFromImagename_use2X(kNotesCardImage, true);
    // Stands in when the card image cannot be loaded, so the layout below still has a card size to
    // work from.
    if (!notesBgImageView_) notesBgImageView_ = ui::ImageView::create(gfx::Rect{0, 0, 880, 700});
    notesBgImageView_->setUserInteractionEnabled(true);
    notesView_->addSubview(notesBgImageView_);
    notesBgImageView_->setCenter(
        {notesView_->bounds().width() / 2, notesView_->bounds().height() / 2});
    const gfx::Rect card = notesBgImageView_->bounds();

    titleLabel_ =
        ui::Label::create({sizes.titleX, sizes.titleY, sizes.titleWidth, sizes.titleHeight});
    titleLabel_->setText(kNotesTitle);
    titleLabel_->setFont(gfx::Font(PLECommonTools::getPingFangFontNameByName("PingFangSC-Regular"),
                                   sizes.titleFontSize));
    notesBgImageView_->addSubview(titleLabel_);

    // The text is centred on the card. With the base sizes and an 880 by 700 card it is 740 wide
    // at x 70, and runs from y 150 to 650.
    const double textWidth = card.width() - sizes.textWidthLess;
    notesTextView_ = ui::TextView::create({(card.width() - textWidth) / 2, sizes.textTop, textWidth,
                                           card.height() - sizes.textHeightLess});
    notesTextView_->setText(notes);
    notesTextView_->setSelectable(false);
    notesTextView_->setEditable(false);
    notesTextView_->setBackgroundColor(gfx::Color::clear());
    notesTextView_->setFont(gfx::Font::systemFont(sizes.textFontSize));
    notesBgImageView_->addSubview(notesTextView_);

    // Outside tablets the card opens at half size, so the measures above are in card units: a
    // 24-point text is drawn as 12.
    const double openScale = DeviceTools::isPad() ? 1.0 : 0.5;
    auto overlay = notesView_;
    auto cardView = notesBgImageView_;
    // The starting state has to be set before animate(), which moves from the current values to
    // those in its block.
    cardView->setTransform(gfx::AffineTransform::makeScale(0, 0));
    overlay->setAlpha(0);
    std::weak_ptr<PLEDialogueHelper> weak = shared_from_this();
    // The tap is attached in the completion, so touching the overlay while it is still opening
    // does not close it.
    ui::View::animate(
        kPanelAnimationSeconds,
        [overlay, cardView, openScale] {
            cardView->setTransform(gfx::AffineTransform::makeScale(openScale, openScale));
            overlay->setAlpha(1);
        },
        [weak, overlay](bool) {
            auto self = weak.lock();
            // Only the panel still open takes taps; a replaced one is already gone.
            if (self && self->notesView_ == overlay) self->addTapGestureToNotesView();
        });
}

void PLEDialogueHelper::addTapGestureToNotesView() {
    if (!notesView_) return;
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addTarget_action(shared_from_this(), &PLEDialogueHelper::hideNotesView);
    notesView_->addGestureRecognizer(tap);
}

void PLEDialogueHelper::hideNotesView() {
    if (!notesView_) return;
    auto overlay = notesView_;
    auto cardView = notesBgImageView_;
    // The overlay stops taking taps at once, so a second tap while it shrinks changes nothing.
    overlay->setUserInteractionEnabled(false);
    std::weak_ptr<PLEDialogueHelper> weak = shared_from_this();
    ui::View::animate(
        kPanelAnimationSeconds,
        [overlay, cardView] {
            if (cardView) cardView->setTransform(gfx::AffineTransform::makeScale(0.1, 0.1));
            overlay->setAlpha(0);
        },
        [weak, overlay](bool) {
            overlay->removeFromSuperview();
            auto self = weak.lock();
            // If another panel was opened while this one shrank, the members already belong to the
            // new one and must stay; only the old overlay is taken out.
            if (self && self->notesView_ == overlay) {
                self->notesView_.reset();
                self->notesBgImageView_.reset();
                self->titleLabel_.reset();
                self->notesTextView_.reset();
            }
        });
}
