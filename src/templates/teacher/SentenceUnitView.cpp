/*
 * Shows one parsed piece of a sentence as a read-only text view and swaps it with an enlarged
 * twin. setUp() parses the source string first, then builds both views from the result, so
 * bigView_ exists before a tap can arrive. makeBig() lays the twin over this view and posts a
 * notification that carries this unit; units that hear it decide in alterState() whether to run
 * makeNormal(). isNormalStatus_ selects the text scale, so both methods set it before they set
 * text. The animation blocks hold weak pointers and do nothing once the unit is gone.
 */
#include "src/templates/teacher/SentenceUnitView.h"

#include "base/NotificationCenter.h"
#include "gfx/AttributedString.h"
#include "gfx/Image.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/pages/LongSentenceInfo.h"
#include "src/pages/LongSentenceParser.h"
#include "src/pages/PLArticleTextViewAnnotation.h"
#include "ui/ImageView.h"
#include "ui/TapGestureRecognizer.h"

namespace {

// Marks the arrow among a view's subviews, so makeBig() and makeNormal() can find it without
// keeping a pointer.
constexpr int kArrowTag = 1000;
constexpr double kUnitFade = 0.5;

// By base name, so the bundle's @2x picture is found and shown at its point size.
std::shared_ptr<ui::ImageView> makeArrowView(std::string_view name) {
    auto image = gfx::Image::imageNamed(name);
    auto arrow = ui::ImageView::create(image);
    // Without the picture, the arrow still gets a 40 by 18 frame, 20 by 9 on phones, so addArrow()
    // has a real width to work with.
    gfx::Size size = image ? image->size() : gfx::Size{40, 18};
    if (DeviceTools::isPhone()) size = {size.width / 2, size.height / 2};
    arrow->setFrame({0, 0, size.width, size.height});
    return arrow;
}

}  // namespace

double SentenceUnitView::deviceValue(double tablet, double phone) {
    return DeviceTools::isPad() ? tablet : phone * DeviceTools::phoneSizeFactor();
}

std::shared_ptr<SentenceUnitView> SentenceUnitView::create(std::string info) {
    return make<SentenceUnitView>(std::move(info));
}

SentenceUnitView::SentenceUnitView(std::string info) : source_(std::move(info)) {}

// Needs a shared pointer to this object for the delegates, the observer and the tap target, which
// is why the constructor does no more than store the source string.
void SentenceUnitView::setUp() {
    TextView::setUp();
    annotationTools_ = TeacherGlobal::sharedInstance().annotationTools();
    // Must come before the frames below, since widthLimit_ is 0 until the source has been parsed.
    parseUnitType();
    setFrame({0, 0, widthLimit_, 1000});
    setBackgroundColor(gfx::Color::clear());
    setEditable(false);
    auto self = sharedAs<SentenceUnitView>();
    setDelegate(std::weak_ptr<ui::TextViewDelegate>(self));
    // The height of 1000 is provisional here as it is for the unit itself; resize() later fits
    // each view to its text.
    bigView_ = ui::TextView::create({0, 0, widthLimit_, 1000});
    bigView_->setEditable(false);
    bigView_->setDelegate(std::weak_ptr<ui::TextViewDelegate>(self));
    bigView_->setBackgroundColor(gfx::Color::clear());

    // The order matters: the text decides the fitted height, and the arrow is centred on that
    // height.
    setTextByIOSVersion(self);
    resize(self);
    if (unitType_ == LongSentenceInfo::Branch) addArrow(self);
    base::NotificationCenter::defaultCenter().addObserver(self, notify::kMsgMakeSentenceUnitBig,
                                                          &SentenceUnitView::alterState);
    // A double tap on a unit stands for a double tap on the page: the course screen listens.
    auto doubleTap = std::make_shared<ui::TapGestureRecognizer>();
    doubleTap->setNumberOfTapsRequired(2);
    doubleTap->addTarget_action(self, &SentenceUnitView::handleDoubleTap);
    // The text view's own single tap waits until the double tap has failed, or it would take
    // the first touch of every double tap.
    for (const auto& recognizer : gestureRecognizers())
        if (auto single = std::dynamic_pointer_cast<ui::TapGestureRecognizer>(recognizer))
            single->requireGestureRecognizerToFail(doubleTap);
    // Added after the loop, so the double tap is not among the recognizers that were told to wait
    // for it.
    addGestureRecognizer(doubleTap);
}

void SentenceUnitView::parseUnitType() {
    LongSentenceInfo parsed(source_);
    info_ = parsed.text;
    unitType_ = parsed.type;
    branchCount_ = parsed.symbleCount;
    const bool small = DeviceTools::is3p5InchPhone();
    if (unitType_ == LongSentenceInfo::Branch) {
        const double d = branchCount_;
        // Each level of branchCount_ narrows the text. At depth 2 a tablet gives 700 - 160 = 540
        // and a small phone 400 - 160 = 240. At depth 8 a tablet would give 60, which the minimum
        // below raises to 120.
        widthLimit_ = DeviceTools::isPad() ? 700 - 80 * d
                      : small              ? 400 - 80 * d
                                           : 460 * DeviceTools::phoneSizeFactor() - 60 * d;
    } else {
        widthLimit_ = DeviceTools::isPad() ? 900
                      : small              ? 420
                                           : 520 * DeviceTools::phoneSizeFactor();
    }
    // Deep branches would reach a width of nothing; keep the text readable instead.
    if (widthLimit_ < 120) widthLimit_ = 120;
}

void SentenceUnitView::setTextByIOSVersion(const std::shared_ptr<ui::TextView>& textView) {
    if (!textView) return;
    // A footnote line keeps whatever it shows: it is the note, not a part of the sentence.
    if (info_.starts_with("[^")) return;
    // The scale follows the unit's state, not the view passed in, so callers set isNormalStatus_
    // before calling.
    const double scale = isNormalStatus_ ? 1.0 : (DeviceTools::isPad() ? 1.6 : 1.2);
    auto text = LongSentenceParser::makeAttributeString_withUnitType_scale(info_, unitType_, scale);
    // When the parser returns nothing the view is emptied, so it does not keep text from an
    // earlier state.
    textView->setAttributedText(text ? *text : gfx::AttributedString());
}

void SentenceUnitView::resize(const std::shared_ptr<ui::TextView>& textView) {
    if (!textView) return;
    PLECommonTools::sizeToFitForTextView_withHeightLimit(textView, 0);
    textView->setScrollEnabled(false);
}

void SentenceUnitView::addArrow(const std::shared_ptr<ui::View>& view) {
    if (!view) return;
    auto arrow = makeArrowView("slimRightArrow");
    const double w = arrow->frame().width();
    // Puts the arrow wholly outside the view, its right edge on the view's left edge: a width of
    // 40 spans x from -40 to 0. Clipping is turned off below, or the arrow would be cut away.
    arrow->setCenter({-w / 2, view->frame().height() / 2});
    arrow->setTag(kArrowTag);
    view->addSubview(arrow);
    // Only the unit's own arrow sets the offset; the one on the enlarged copy leaves it alone.
    if (view.get() == this) offsetX_ = w;
    view->setClipsToBounds(false);
}

void SentenceUnitView::handleTap() {
    // Once removeTapGesture() has run, a tap only gives up focus and the size stays as it is.
    if (!canChangeSize_) {
        resignFirstResponder();
        return;
    }
    if (isNormalStatus_)
        makeBig();
    else
        makeNormal();
}

void SentenceUnitView::makeBig() {
    isNormalStatus_ = false;
    setTextByIOSVersion(bigView_);
    resize(bigView_);
    if (DeviceTools::isPhone())
        PLECommonTools::resetViewFrame_frameOption_value(bigView_, 3,
                                                         bigView_->frame().height() + 10);
    // Runs after the height is final, so the arrow is centred correctly. The tag check prevents a
    // second arrow if the copy still has one.
    if (unitType_ == LongSentenceInfo::Branch && !bigView_->viewWithTag(kArrowTag))
        addArrow(bigView_);
    // The copy keeps its own size but takes this view's origin, so it grows right and down from
    // the same top left corner.
    auto f = bigView_->frame();
    bigView_->setFrame({frame().x(), frame().y(), f.width(), f.height()});
    bigView_->setAlpha(0);
    if (auto parent = superview()) parent->addSubview(bigView_);
    auto self = sharedAs<SentenceUnitView>();
    // The unit travels as the notification's object, so each receiver can compare page and index
    // with its own.
    base::NotificationCenter::defaultCenter().post(
        notify::kMsgMakeSentenceUnitBig, base::Value(std::shared_ptr<base::Object>(self)));
    std::weak_ptr<SentenceUnitView> weak = self;
    ui::View::animate(
        kUnitFade,
        [weak] {
            if (auto unit = weak.lock()) {
                unit->setAlpha(0);
                unit->bigView_->setAlpha(1);
            }
        },
        [weak](bool) {
            if (auto unit = weak.lock()) unit->addAnnotations(unit->bigView_);
        });
}

void SentenceUnitView::addAnnotations(const std::shared_ptr<ui::TextView>& textView) {
    if (const auto tools = annotationTools_.lock())
        tools->addArticleAnnotaionsWhenReferenced(textView, gfx::Color::white().withAlpha(0.8),
                                                  gfx::Color::black());
}

void SentenceUnitView::makeNormal() {
    isNormalStatus_ = true;
    // The flag is already normal, so the copy takes scale 1 text while it still covers the unit.
    // The unit itself returns only when the short animation ends.
    setTextByIOSVersion(bigView_);
    std::weak_ptr<SentenceUnitView> weak = sharedAs<SentenceUnitView>();
    ui::View::animate(
        0.1,
        [weak] {
            auto unit = weak.lock();
            if (!unit) return;
            if (auto arrow = unit->bigView_->viewWithTag(kArrowTag))
                arrow->setCenter(
                    {-arrow->frame().width() / 2, unit->bigView_->frame().height() / 2});
        },
        [weak](bool) {
            auto unit = weak.lock();
            if (!unit) return;
            // The unit becomes visible before the copy is removed, so there is no moment with
            // neither on screen.
            unit->setAlpha(1);
            unit->resize(unit->sharedAs<SentenceUnitView>());
            // Removed so that the next makeBig() adds an arrow centred on the height the copy has
            // then.
            if (auto arrow = unit->bigView_->viewWithTag(kArrowTag)) arrow->removeFromSuperview();
            unit->bigView_->removeFromSuperview();
            unit->addAnnotations(unit->sharedAs<SentenceUnitView>());
        });
}

void SentenceUnitView::alterState(const base::Notification& notification) {
    auto other = std::dynamic_pointer_cast<SentenceUnitView>(notification.object.object());
    // A unit also hears its own post, and the cast gives null for a sender of another type; both
    // are ignored.
    if (!other || other.get() == this) return;
    // If unit 3 enlarges, enlarged units 1 and 2 on the same page shrink, while unit 4 keeps its
    // size.
    if (other->pageIndex_ == pageIndex_ && other->index_ > index_ && !isNormalStatus_) makeNormal();
}

void SentenceUnitView::show() {
    // Raising the alpha under a visible copy would show the same text twice.
    if (bigView_->superview() && bigView_->alpha() > 0) return;
    setAlpha(1);
}

double SentenceUnitView::getBottomY() const {
    return center().y + frame().height() / 2;
}

std::int32_t SentenceUnitView::getRefHeight() const {
    if (!bigView_->superview() || bigView_->alpha() == 0)
        return static_cast<std::int32_t>(getBottomY());
    const auto f = bigView_->frame();
    // Off tablets, 20 points are added below the copy: y 100 and height 60 give 180 on a phone and
    // 160 on a tablet. The cast drops any fraction.
    return static_cast<std::int32_t>(f.y() + f.height() + (DeviceTools::isPad() ? 0 : 20));
}

// No recognizer is detached; this clears the flag that handleTap() tests, and double taps still
// work.
void SentenceUnitView::removeTapGesture() {
    canChangeSize_ = false;
}

void SentenceUnitView::handleDoubleTap(ui::GestureRecognizer&) {
    resignFirstResponder();
    base::NotificationCenter::defaultCenter().post(notify::kMsgLongSentenceUnitViewDoubleTapped);
}

bool SentenceUnitView::textViewShouldBeginEditing(ui::TextView&) {
    return false;
}
