#include "src/Common/widgets/PLTextViewWithDictionaryView.h"

#include <unicode/uchar.h>

#include "base/NotificationCenter.h"
#include "base/Strings.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/Notifications.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/ProgressWrapper.h"
#include "src/Common/widgets/LookedUpWordRecorder.h"
#include "src/Common/widgets/MyUIReferenceLibraryViewController.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Window.h"

bool PLTextViewWithDictionaryView::isTeacherPhoneVersion() {
    return DeviceTools::isPhone() && PLECommonTools::isTeacherVersion();
}

void PLTextViewWithDictionaryView::setUp() {
    ui::TextView::setUp();
    setEditable(false);
    setScrollEnabled(true);
    setAttributedText(initialText_);
    initialText_ = {};

    std::weak_ptr<PLTextViewWithDictionaryView> weak = sharedAs<PLTextViewWithDictionaryView>();
    auto doubleTap = std::make_shared<ui::TapGestureRecognizer>(nullptr);
    doubleTap->setNumberOfTapsRequired(2);
    // A tap's targets run only when it is recognised (a tap that waited for another to fail
    // is already reset to possible by then), so its state is not asked.
    doubleTap->addTarget([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->handleDoubleTap();
    });
    std::shared_ptr<ui::TapGestureRecognizer> lookUp;
    if (!isTeacherPhoneVersion()) {
        lookUp = std::make_shared<ui::TapGestureRecognizer>(nullptr);
        lookUp->addTarget([weak](ui::GestureRecognizer& g) {
            if (auto self = weak.lock()) self->handleTap(static_cast<ui::TapGestureRecognizer&>(g));
        });
        lookUp->requireGestureRecognizerToFail(doubleTap);
    }
    // The text view's own tap would place a caret, which a text that never becomes first
    // responder has no use for; left on, it would compete with the look-up for every tap.
    for (const auto& recognizer : gestureRecognizers()) {
        if (std::dynamic_pointer_cast<ui::TapGestureRecognizer>(recognizer))
            recognizer->setEnabled(false);
    }
    if (lookUp) addGestureRecognizer(lookUp);
    addGestureRecognizer(doubleTap);
}

PLTextViewWithDictionaryView::~PLTextViewWithDictionaryView() {
    if (popover_) popover_->setDelegate({});
}

bool PLTextViewWithDictionaryView::isLetter(char16_t unit) {
    // Letters and the marks that belong to them, as the system's letter set counts them.
    return (U_GET_GC_MASK(static_cast<UChar32>(unit)) & (U_GC_L_MASK | U_GC_M_MASK)) != 0;
}

base::Range PLTextViewWithDictionaryView::wordThatContainsCharacter_string(
    size_t index, const std::u16string& text) {
    if (index >= text.size()) return {index, 0};
    size_t start = index;
    while (start > 0 && isLetter(text[start - 1])) --start;
    size_t end = index;
    while (end + 1 < text.size() && isLetter(text[end + 1])) ++end;
    return {start, end - start + 1};
}

void PLTextViewWithDictionaryView::handleTap(ui::TapGestureRecognizer& recognizer) {
    lookUpWordAtPoint(recognizer.locationInView(this));
}

void PLTextViewWithDictionaryView::handleDoubleTap() {
    base::NotificationCenter::defaultCenter().post(notify::kMsgTextViewWithDictionaryDoubleTapped);
}

std::optional<std::string> PLTextViewWithDictionaryView::lookUpWordAtPoint(gfx::Point point) {
    const std::u16string& text = attributedText().utf16();
    const gfx::EdgeInsets inset = textContainerInset();
    const gfx::Point inContainer{point.x - inset.left, point.y - inset.top};
    const size_t glyph = layoutManager().glyphIndexForPoint_inTextContainer(inContainer);
    const size_t index = layoutManager().characterIndexForGlyphAtIndex(glyph);
    if (text.empty() || index >= text.size() || !isLetter(text[index])) {
        if (didNotTouchedText_) didNotTouchedText_();
        return std::nullopt;
    }
    const base::Range word = wordThatContainsCharacter_string(index, text);
    wordCharacterRange_ = word;
    // Words reaching past the limit are not for looking up here; nothing shows.
    if (limitLength_ >= 0 && static_cast<unsigned long long>(limitLength_) < word.end())
        return std::nullopt;

    // A popover still up belongs to the previous word: its red goes with it.
    if (popover_) {
        popover_->setDelegate({});
        popover_->dismissPopoverAnimated(false);
        popover_ = nullptr;
    }
    auto window = ui::Application::sharedApplication().keyWindow();
    if (window) ProgressWrapper::sharedProgressWrapper()->addloadingAnimation_andTitle(window, {});
    attributes_ = attributedText().attributesAt(word.location);
    gfx::AttributedString highlighted = attributedText();
    gfx::TextAttributes red;
    red.foregroundColor = gfx::Color::red();
    highlighted.addAttributes(red, word);
    setAttributedText(std::move(highlighted));

    const gfx::Rect anchor = anchorRectForWordRange(word, glyph);
    lookedUpWord_ = base::toUtf8(std::u16string_view(text).substr(word.location, word.length));
    if (auto* recorder = LookedUpWordRecorder::current())
        recorder->recordLookedUpWord(lookedUpWord_);

    auto dictionary = MyUIReferenceLibraryViewController::create(lookedUpWord_);
    dictionary->setDidViewAppeared([] {
        if (ProgressWrapper::exists()) ProgressWrapper::sharedProgressWrapper()->hide();
    });
    dictionary_ = dictionary;
    showDictionary(dictionary, anchor);
    return lookedUpWord_;
}

gfx::Rect PLTextViewWithDictionaryView::anchorRectForWordRange(
    base::Range range, std::optional<size_t> tappedGlyph) const {
    const auto& layout = layoutManager();
    const size_t first = layout.glyphIndexForCharacterAtIndex(range.location);
    const size_t line = tappedGlyph.value_or(first);
    base::Range firstLine;
    const gfx::Rect fragment = layout.lineFragmentRectForGlyphAtIndex_effectiveRange(line);
    layout.lineFragmentRectForGlyphAtIndex_effectiveRange(first, &firstLine);
    double x = layout.locationForGlyphAtIndex(first).x;
    if (layoutType_ != 0 && fragment.origin.y < layoutOffsetSize_.height)
        x += layoutOffsetSize_.width;
    // The glyph after the word on the same line marks its end; a word ending its line or the
    // text has no such glyph, and its own box gives the width.
    const size_t after = first + range.length;
    double width;
    if (after < layout.numberOfGlyphs() && after < firstLine.end()) {
        width = layout.locationForGlyphAtIndex(after).x - layout.locationForGlyphAtIndex(first).x;
    } else {
        width = layout.boundingRectForGlyphRange_inTextContainer({first, range.length}).width();
    }
    const gfx::EdgeInsets inset = textContainerInset();
    return {x + inset.left, fragment.origin.y + inset.top, width, fragment.height()};
}

void PLTextViewWithDictionaryView::showDictionary(
    const std::shared_ptr<MyUIReferenceLibraryViewController>& dictionary,
    const gfx::Rect& anchor) {
    std::weak_ptr<PLTextViewWithDictionaryView> weak = sharedAs<PLTextViewWithDictionaryView>();
    if (!DeviceTools::isPhone()) {
        popover_ = ui::PopoverController::create(dictionary);
        popover_->setDelegate(sharedAs<PLTextViewWithDictionaryView>());
        popover_->presentPopoverFromRect_inView_permittedArrowDirections_animated(
            anchor, sharedAs<ui::View>(), ui::PopoverArrow::Any, true);
        return;
    }
    auto window = ui::Application::sharedApplication().keyWindow();
    auto presenter =
        window ? std::dynamic_pointer_cast<ui::ViewController>(window->rootViewController())
               : nullptr;
    if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(presenter))
        presenter = navigation->visibleViewController();
    // A controller that already presents one ignores a second presentation, which would leave
    // the overlay up over the whole window for good: the dictionary goes on top instead.
    for (int depth = 0; presenter && depth < 16; ++depth) {
        auto above = presenter->presentedViewController();
        if (!above || above == presenter) break;
        presenter = above;
    }
    if (!presenter) {
        // Nothing to present from: no screen comes, so nothing stays red or covered.
        if (ProgressWrapper::exists()) ProgressWrapper::sharedProgressWrapper()->hide();
        removeWordHighlight();
        return;
    }
    presenter->presentViewController(dictionary, true, [weak] {
        if (auto self = weak.lock()) self->removeWordHighlight();
    });
}

void PLTextViewWithDictionaryView::removeWordHighlight() {
    gfx::AttributedString text = attributedText();
    const base::Range range{
        wordCharacterRange_.location,
        std::min(wordCharacterRange_.length, text.length() > wordCharacterRange_.location
                                                 ? text.length() - wordCharacterRange_.location
                                                 : size_t{0})};
    if (range.length == 0) return;
    // Take the red off run by run, keeping every other attribute of the word.
    size_t at = range.location;
    while (at < range.end()) {
        base::Range run;
        gfx::TextAttributes runAttributes = text.attributesAt(at, &run);
        const size_t runEnd = std::min(run.end(), range.end());
        runAttributes.foregroundColor.reset();
        text.setAttributes(runAttributes, {at, runEnd - at});
        at = runEnd;
    }
    if (defaultTextColor_) {
        gfx::TextAttributes colour;
        colour.foregroundColor = *defaultTextColor_;
        text.addAttributes(colour, range);
    } else if (!attributes_.empty()) {
        text.addAttributes(attributes_, range);
    }
    setAttributedText(std::move(text));
}

void PLTextViewWithDictionaryView::popoverControllerDidDismissPopover(ui::PopoverController&) {
    popover_ = nullptr;
    removeWordHighlight();
}

std::vector<std::shared_ptr<ui::View>> PLTextViewWithDictionaryView::textSubViews() const {
    std::vector<std::shared_ptr<ui::View>> found;
    for (const auto& view : subviews())
        if (view->className() == "TextView") found.push_back(view);
    return found;
}
