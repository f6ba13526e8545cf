#include "src/pages/PLArticleTextViewAnnotation.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "base/Regex.h"
#include "base/RunLoop.h"
#include "base/Strings.h"
#include "base/TestReset.h"
#include "gfx/AttributedString.h"
#include "gfx/Font.h"
#include "gfx/Layer.h"
#include "gfx/TextLayout.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PositionTools.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/PopTipView.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace {

// A footnote line: "[^label]" at a line start, optional colons, blanks on the same line, the note.
// The blanks stop at the line end on purpose: a footnote line with an empty note must not take
// the next line (often the next footnote) as its note.
const base::Regex& footnoteLinePattern() {
    static const base::Regex pattern(R"(^\[\^(.+?)\][:：]*[ \t]*(.*)$)", base::Regex::MultiLine);
    return pattern;
}

// A reference "[^label]" with something before it on its line.
const base::Regex& referencePattern() {
    static const base::Regex pattern(R"((?<=.)\[\^(.+?)\])");
    return pattern;
}

std::string noteWithLineBreaks(std::string note) {
    for (const char* tag : {"<br />", "<br/>", "<br>"}) {
        const std::string needle(tag);
        for (std::size_t at = note.find(needle); at != std::string::npos;
             at = note.find(needle, at + 1)) {
            note.replace(at, needle.size(), "\n");
        }
    }
    return note;
}

std::string noteTrimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// A whole line (a carriage return before its end allowed) that is a footnote with a number.
bool isFootnoteLine(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!footnoteLinePattern().matchesEntirely(line)) return false;
    return true;
}

const std::vector<std::string>& annotationPageTextKeys() {
    static const std::vector<std::string> keys = {
        "new_text", "text", "new_tree", "tree", "new_example_text", "example_text"};
    return keys;
}

struct BadgeGeometry {
    double diameter, offsetX, offsetY, fontSize, kern;
};

BadgeGeometry badgeGeometry() {
    if (DeviceTools::isPad()) return {16, 8, 8, 14, -5};
    if (DeviceTools::is5p5InchPhone()) return {10.352, 12.94, 14.234, 9.058, -1};
    if (DeviceTools::is4p7InchPhone()) return {9.384, 11.73, 12.903, 8.211, -1};
    return {8, 10, 11, 7, -1};
}

struct BubbleGeometry {
    double maxWidth, fontSize, sidePadding;
};

// Phones keep the bubble's own side padding (0 here).
constexpr double kBubbleDefaultPadding = 0;

BubbleGeometry bubbleGeometry() {
    if (DeviceTools::isPad()) return {683, 24, 50};
    if (DeviceTools::is5p5InchPhone()) return {414.08, 15.528, kBubbleDefaultPadding};
    if (DeviceTools::is4p7InchPhone()) return {375.36, 14.076, kBubbleDefaultPadding};
    return {320, 12, kBubbleDefaultPadding};
}

// The page key "annotate": line i is the note of number i.
std::map<std::int64_t, std::string> notesOfAnnotateKey(const base::Value& info) {
    std::map<std::int64_t, std::string> notes;
    if (!info.isDictionary()) return notes;
    const std::string text = info["annotate"].isString() ? info["annotate"].stringValue() : "";
    if (text.empty()) return notes;
    std::int64_t number = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        notes[number++] = text.substr(start, end == std::string::npos ? end : end - start);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return notes;
}

}  // namespace

// What the badge buttons' actions reach: they must never call into a tool that has gone.
// The open note: its bubble and the dimming layer that holds it. The bubble tells this state when
// a tap closed it; closing takes the layer away once the bubble has faded out, letting touches
// through meanwhile.
struct PLArticleTextViewAnnotation::TipState : public ui::PopTipViewDelegate {
    PLArticleTextViewAnnotation* tool = nullptr;
    std::weak_ptr<ui::PopTipView> tip;
    std::weak_ptr<ui::View> mask;

    void popTipViewWasDismissedByUser(ui::PopTipView&) override {
        if (tool) tool->popTipViewWasDismissedByUser();
    }

    void close() {
        auto bubble = tip.lock();
        auto layer = mask.lock();
        tip.reset();
        mask.reset();
        if (bubble) {
            bubble->setAccessibilityLabel("");
            if (bubble->superview()) bubble->dismissAnimated(true);
        }
        if (!layer) return;
        layer->setUserInteractionEnabled(false);
        base::RunLoop::main().postDelayed(ui::PopTipView::kDismissDuration,
                                          [layer] { layer->removeFromSuperview(); });
    }
};

namespace {
std::shared_ptr<PLArticleTextViewAnnotation>& currentToolsSlot() {
    static std::shared_ptr<PLArticleTextViewAnnotation> tools;
    return tools;
}
const base::TestResetRegistration kCurrentToolsReset("PLArticleTextViewAnnotation",
                                                     base::ResetLayer::App,
                                                     [] { currentToolsSlot().reset(); });
}  // namespace

const std::shared_ptr<PLArticleTextViewAnnotation>&
PLArticleTextViewAnnotation::currentAnnotationTools() {
    return currentToolsSlot();
}

void PLArticleTextViewAnnotation::setCurrentAnnotationTools(
    std::shared_ptr<PLArticleTextViewAnnotation> tools) {
    currentToolsSlot() = std::move(tools);
}

PLArticleTextViewAnnotation::PLArticleTextViewAnnotation() : tip_(std::make_shared<TipState>()) {
    tip_->tool = this;
}

PLArticleTextViewAnnotation::~PLArticleTextViewAnnotation() {
    tip_->tool = nullptr;
    removeAllButtons();
}

std::int64_t PLArticleTextViewAnnotation::footnoteNumberOfLabel(std::string_view label) {
    std::size_t at = 0;
    while (at < label.size() && (label[at] == ' ' || label[at] == '\t')) ++at;
    bool negative = false;
    if (at < label.size() && (label[at] == '-' || label[at] == '+')) negative = label[at++] == '-';
    std::int64_t value = 0;
    for (; at < label.size() && label[at] >= '0' && label[at] <= '9'; ++at) {
        // Absurdly long numbers stop growing instead of wrapping round.
        if (value > (INT64_MAX - 9) / 10) break;
        value = value * 10 + (label[at] - '0');
    }
    return negative ? -value : value;
}

std::map<std::int64_t, std::string>
PLArticleTextViewAnnotation::getAnnotationInfoByOriginArticleText(const std::string& text) {
    std::map<std::int64_t, std::string> notes;
    if (text.empty()) return notes;
    for (const base::Regex::Match& match : footnoteLinePattern().allMatches(text)) {
        std::string note = noteTrimmed(noteWithLineBreaks(match.text(2)));
        if (note.empty()) continue;
        notes[footnoteNumberOfLabel(match.text(1))] = std::move(note);
    }
    return notes;
}

std::string PLArticleTextViewAnnotation::getFinalArticleText(const std::string& text) {
    // Each footnote line is emptied; the line breaks around it stay, so the text keeps its lines.
    std::string result;
    result.reserve(text.size());
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        const bool last = end == std::string::npos;
        if (last) end = text.size();
        std::string_view line(text.data() + start, end - start);
        if (isFootnoteLine(line)) {
            line =
                !line.empty() && line.back() == '\r' ? std::string_view("\r") : std::string_view();
        }
        result.append(line);
        if (!last) result += '\n';
        if (last) break;
        start = end + 1;
    }
    return result;
}

std::string PLArticleTextViewAnnotation::getTextWithoutReferences(const std::string& text) {
    if (text.empty()) return text;
    return referencePattern().replaceAll(text, "");
}

bool PLArticleTextViewAnnotation::isMatchedAnnotationFromString(
    const std::string& text, const std::optional<std::string>& pattern) {
    if (text.empty()) return false;
    if (pattern && !pattern->empty()) return base::Regex(*pattern).hasMatch(text);
    return referencePattern().hasMatch(text);
}

std::optional<std::string> PLArticleTextViewAnnotation::noteForNumber(std::int64_t number) const {
    auto it = notes_.find(number);
    if (it == notes_.end()) return std::nullopt;
    return it->second;
}

std::shared_ptr<ui::View> PLArticleTextViewAnnotation::popTip() const {
    return tip_->tip.lock();
}

std::shared_ptr<ui::View> PLArticleTextViewAnnotation::maskView() const {
    return tip_->mask.lock();
}

void PLArticleTextViewAnnotation::addArticleAnnotaionsWhenReferenced(
    const std::shared_ptr<ui::TextView>& textView, gfx::Color btnColor, gfx::Color btnNumColor) {
    if (!textView) return;
    const std::string text = textView->text();
    if (!isMatchedAnnotationFromString(text, std::nullopt)) return;
    addArticleAnnotaionsWithTextView(textView, text, btnColor, btnNumColor);
}

void PLArticleTextViewAnnotation::addArticleAnnotaionsWithTextView(
    const std::shared_ptr<ui::TextView>& textView, const std::optional<std::string>& finalText,
    gfx::Color btnColor, gfx::Color btnNumColor) {
    if (!textView) return;
    // Badges laid before stay: a caller laying them again over the same text removes them first.
    const std::string sourceText = textView->text();

    // The notes in force: the source text's footnote lines, else the caller's table, else the
    // page's "annotate" lines; the view's own footnote lines when none of those has any.
    if (originArticleText_.empty() && infoDict_.isDictionary()) {
        originArticleText_ = PLECommonTools::getValueFromDictionary_byPriorityKeyList(
            infoDict_, annotationPageTextKeys());
    }
    notes_ = getAnnotationInfoByOriginArticleText(originArticleText_);
    if (notes_.empty() && designatedNotes_) notes_ = *designatedNotes_;
    if (notes_.empty()) notes_ = notesOfAnnotateKey(infoDict_);
    if (notes_.empty()) notes_ = getAnnotationInfoByOriginArticleText(sourceText);

    gfx::AttributedString text = textView->attributedText();
    if (!finalText) {
        // Empty the footnote lines of the shown text as getFinalArticleText does, keeping the
        // styling of what stays.
        const auto lines = footnoteLinePattern().allMatches(sourceText);
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
            base::Range range = it->range();
            if (range.length > 0 && text.utf16()[range.end() - 1] == u'\r') --range.length;
            text.replaceCharacters(range, "");
        }
    }
    const std::string shown = text.string();
    const auto references = referencePattern().allMatches(shown);
    if (references.empty()) {
        if (!finalText && shown != sourceText) textView->setAttributedText(text);
        return;
    }
    // The reference stays in the text, in the clear and squeezed, so the lines keep their breaks
    // and the badge has the reference's own box to sit on.
    const BadgeGeometry geometry = badgeGeometry();
    for (const auto& match : references) {
        gfx::TextAttributes hidden;
        hidden.foregroundColor = gfx::Color::clear();
        hidden.baselineOffset = 0;
        // Squeezed at least by the device's kerning, and further when the font is large enough
        // to leave a gap after the badge: the next word follows the badge closely.
        const base::Range range = match.range();
        const gfx::Font font = text.attributesAt(range.location).font.value_or(textView->font());
        const double width = gfx::sizeWithFont(match.text(0), font).width;
        const double room = geometry.offsetX + geometry.diameter + 2;
        const double characters = double(std::max<std::size_t>(range.length, 1));
        hidden.kern = std::min(geometry.kern, (room - width) / characters);
        text.addAttributes(hidden, range);
    }
    textView->setAttributedText(text);

    const bool teacher = PLECommonTools::isTeacherVersion();
    const gfx::EdgeInsets inset = textView->textContainerInset();
    for (const auto& match : references) {
        const std::int64_t number = footnoteNumberOfLabel(match.text(1));
        const gfx::Rect box =
            textView->layoutManager().boundingRectForGlyphRange_inTextContainer(match.range());
        if (box.isNull() || box.isEmpty()) continue;
        // A clear container on the mark's box holds the round badge, at the device's offset from
        // the box (the number in the teacher edition, a plain dot for students), and over the
        // whole box a clear button: the mark itself takes the tap.
        const gfx::Rect mark = box.offsetBy(inset.left, inset.top);
        auto container = ui::View::create(mark);
        container->setBackgroundColor(gfx::Color::clear());
        auto badge = ui::Label::create(
            {geometry.offsetX, geometry.offsetY, geometry.diameter, geometry.diameter});
        badge->setBackgroundColor(btnColor);
        badge->setTextAlignment(gfx::TextAlignment::Center);
        badge->setFont(gfx::Font::systemFont(geometry.fontSize));
        badge->layerRef().setCornerRadius(geometry.diameter / 2);
        badge->setClipsToBounds(true);
        badge->setAdjustsFontSizeToFitWidth(true);
        if (teacher) {
            badge->setText(std::to_string(number));
            badge->setTextColor(btnNumColor);
        }
        auto button = ui::Button::create({0, 0, mark.width(), mark.height()});
        button->setBackgroundColor(gfx::Color::clear());
        button->setTag(kButtonTagBase +
                       static_cast<int>(std::clamp<std::int64_t>(number, -9999, 9999)));
        std::weak_ptr<TipState> tipState = tip_;
        std::weak_ptr<ui::Button> weakButton = button;
        button->addAction(
            [tipState, weakButton](ui::Control&) {
                auto state = tipState.lock();
                auto self = weakButton.lock();
                if (state && state->tool && self) state->tool->handleClickByBtnTag(self);
            },
            ui::ControlEvent::TouchUpInside);

        container->addSubview(badge);
        container->addSubview(button);
        textView->addSubview(container);
        buttonArray_.push_back(container);
        buttons_.push_back(button);
        badges_.push_back(badge);
        numbers_.push_back(number);
    }
}

void PLArticleTextViewAnnotation::handleClickByBtnTag(const std::shared_ptr<ui::Button>& button) {
    if (!button) return;
    if (didShownNotes_) didShownNotes_();
    // The tag only carries a clamped number: find the badge's own number by its button.
    std::optional<std::string> note;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i] != button) continue;
        note = noteForNumber(numbers_[i]);
    }
    // The note points at the badge: the first label in the button's container.
    const auto container = button->superview();
    if (!container) return;
    for (const auto& view : container->subviews()) {
        if (auto badge = std::dynamic_pointer_cast<ui::Label>(view)) {
            alertWithAnnotation_onButton(note.value_or(kMissingNote), badge);
            return;
        }
    }
}

void PLArticleTextViewAnnotation::alertWithAnnotation_onButton(
    const std::string& note, const std::shared_ptr<ui::View>& badge) {
    if (tip_->tip.lock() || tip_->mask.lock()) {
        tip_->close();
        return;
    }
    if (!badge) return;
    std::shared_ptr<ui::View> host = ui::Application::sharedApplication().keyWindow();
    if (!host) host = badge->window();
    if (!host) return;

    // The dimming layer holds the bubble; the bubble's tap-anywhere button covers it.
    auto mask = ui::View::create(host->bounds());
    mask->setBackgroundColor(gfx::Color::black().withAlpha(0.2));
    host->addSubview(mask);
    PositionTools::placeView_atTheCenterOfTheView(mask, host);

    const BubbleGeometry geometry = bubbleGeometry();
    auto bubble = ui::PopTipView::create(note);
    bubble->setAccessibilityLabel(note);
    bubble->setTextAlignment(gfx::TextAlignment::Left);
    bubble->setMaxWidth(geometry.maxWidth);
    bubble->setTextFont(gfx::Font::fontWithName(
        PLECommonTools::getPingFangFontNameByName("PingFangSC-Regular"), geometry.fontSize));
    if (geometry.sidePadding > kBubbleDefaultPadding) bubble->setSidePadding(geometry.sidePadding);
    bubble->setTextColor(gfx::Color::black());
    bubble->setPopTipBackgroundColor(gfx::Color::white());
    bubble->setHasGradientBackground(false);
    bubble->setHas3DStyle(false);
    bubble->setCornerRadius(5);
    bubble->setBorderWidth(0);
    bubble->setDismissTapAnywhere(true);
    bubble->setAnimation(1);  // pops up
    bubble->setDelegate(std::static_pointer_cast<ui::PopTipViewDelegate>(tip_));
    bubble->presentPointingAtView_inView_animated(badge, mask, true);
    tip_->tip = bubble;
    tip_->mask = mask;
}

void PLArticleTextViewAnnotation::popTipViewWasDismissedByUser() {
    tip_->close();
}

void PLArticleTextViewAnnotation::removeAllButtons() {
    if (tip_) tip_->close();
    for (const auto& container : buttonArray_) container->removeFromSuperview();
    buttonArray_.clear();
    buttons_.clear();
    badges_.clear();
    numbers_.clear();
}

void PLArticleTextViewAnnotation::hideAllButtons() {
    for (const auto& container : buttonArray_) {
        container->setAlpha(0);
        container->setHidden(true);
    }
}

void PLArticleTextViewAnnotation::showAllButtons() {
    for (const auto& container : buttonArray_) container->setHidden(false);
}
