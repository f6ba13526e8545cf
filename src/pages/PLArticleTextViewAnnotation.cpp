#include "src/pages/PLArticleTextViewAnnotation.h"

#include <algorithm>
#include <charconv>

#include "base/Regex.h"
#include "base/Strings.h"
#include "gfx/AttributedString.h"
#include "gfx/Font.h"
#include "gfx/Layer.h"
#include "src/Common/PLECommonTools.h"
#include "ui/Button.h"
#include "ui/Label.h"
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

// A reference "[^n]" with something before it on its line.
const base::Regex& referencePattern() {
    static const base::Regex pattern(R"((?<=.)\[\^(\d+)\])");
    return pattern;
}

std::optional<std::int64_t> footnoteNumber(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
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
    const auto match = footnoteLinePattern().firstMatch(line);
    return match && footnoteNumber(noteTrimmed(match->text(1))).has_value();
}

const std::vector<std::string>& annotationPageTextKeys() {
    static const std::vector<std::string> keys = {
        "new_text", "text", "new_tree", "tree", "new_example_text", "example_text"};
    return keys;
}

}  // namespace

struct PLArticleTextViewAnnotation::TipState
    : std::enable_shared_from_this<PLArticleTextViewAnnotation::TipState> {
    std::weak_ptr<ui::View> tip;
    std::weak_ptr<ui::Button> owner;  // the button whose note shows

    void close() {
        if (auto view = tip.lock()) view->removeFromSuperview();
        tip.reset();
        owner.reset();
    }

    // A tap on the button that shows the tip closes it; any other opens its own note.
    void toggle(const std::shared_ptr<ui::Button>& button, const std::string& note) {
        const bool same = owner.lock() == button;
        close();
        if (same || !button || !button->superview()) return;
        // The tip goes on the window: text views clip their content, and a note next to a
        // reference on a unit's last line would be cut off inside it.
        std::shared_ptr<ui::View> host = button->window();
        if (!host) host = button->superview();
        const double maxWidth = std::min(420.0, std::max(160.0, host->bounds().width() - 20));
        auto label = ui::Label::create();
        label->setNumberOfLines(0);
        label->setFont(gfx::Font::systemFont(18));
        label->setTextColor(gfx::Color::white());
        label->setText(note);
        const gfx::Size size = label->sizeThatFits({maxWidth - 24, 0});
        label->setFrame({12, 8, std::min(size.width, maxWidth - 24), size.height});
        auto bubble =
            ui::View::create({0, 0, label->frame().width() + 24, label->frame().height() + 16});
        bubble->setBackgroundColor(gfx::Color::fromRGB255(40, 40, 40, 0.92));
        bubble->layerRef().setCornerRadius(8);
        bubble->addSubview(label);
        // Above the button when there is room, else below it; kept inside the host.
        const gfx::Rect b = button->convertRect_toView(button->bounds(), host.get());
        const gfx::Rect h = host->bounds();
        double x = b.midX() - bubble->frame().width() / 2;
        x = std::clamp(x, h.x(), std::max(h.x(), h.maxX() - bubble->frame().width()));
        double y = b.y() - 6 - bubble->frame().height();
        if (y < h.y()) y = b.maxY() + 6;
        bubble->setFrame({x, y, bubble->frame().width(), bubble->frame().height()});
        // A tap on the note puts it away.
        auto tap = std::make_shared<ui::TapGestureRecognizer>(
            [weak = weak_from_this()](ui::GestureRecognizer&) {
                if (auto state = weak.lock()) state->close();
            });
        bubble->addGestureRecognizer(tap);
        host->addSubview(bubble);
        tip = bubble;
        owner = button;
    }
};

PLArticleTextViewAnnotation::PLArticleTextViewAnnotation() : tip_(std::make_shared<TipState>()) {}

PLArticleTextViewAnnotation::~PLArticleTextViewAnnotation() {
    removeAllButtons();
}

std::map<std::int64_t, std::string>
PLArticleTextViewAnnotation::getAnnotationInfoByOriginArticleText(const std::string& text) {
    std::map<std::int64_t, std::string> notes;
    if (text.empty()) return notes;
    for (const base::Regex::Match& match : footnoteLinePattern().allMatches(text)) {
        const auto number = footnoteNumber(noteTrimmed(match.text(1)));
        if (!number) continue;
        std::string note = noteTrimmed(noteWithLineBreaks(match.text(2)));
        if (note.empty()) continue;
        notes[*number] = std::move(note);
    }
    return notes;
}

std::string PLArticleTextViewAnnotation::getFinalArticleText(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    bool removed = false;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        const bool last = end == std::string::npos;
        if (last) end = text.size();
        const std::string_view line(text.data() + start, end - start);
        const bool footnote = isFootnoteLine(line);
        if (footnote) {
            removed = true;
        } else {
            result.append(line);
            if (!last) result += '\n';
        }
        if (last) break;
        start = end + 1;
    }
    // Footnote lines usually close the text: drop the blank lines they leave behind.
    while (removed && !result.empty() && (result.back() == '\n' || result.back() == '\r')) {
        result.pop_back();
    }
    return result;
}

bool PLArticleTextViewAnnotation::isMatchedAnnotationFromString(
    const std::string& text, const std::optional<std::string>& pattern) {
    if (text.empty()) return false;
    if (pattern && !pattern->empty()) return base::Regex(*pattern).hasMatch(text);
    return referencePattern().hasMatch(text);
}

std::optional<std::string> PLArticleTextViewAnnotation::noteForNumber(
    std::int64_t number, const std::string& fallbackText) const {
    if (designatedNotes_) {
        auto it = designatedNotes_->find(number);
        if (it != designatedNotes_->end()) return it->second;
        return std::nullopt;
    }
    const std::string pageText = infoDict_.isDictionary()
                                     ? PLECommonTools::getValueFromDictionary_byPriorityKeyList(
                                           infoDict_, annotationPageTextKeys())
                                     : std::string();
    for (const std::string* source : {&originArticleText_, &pageText, &fallbackText}) {
        const auto notes = getAnnotationInfoByOriginArticleText(*source);
        auto it = notes.find(number);
        if (it != notes.end()) return it->second;
    }
    return std::nullopt;
}

std::shared_ptr<ui::View> PLArticleTextViewAnnotation::popTip() const {
    return tip_->tip.lock();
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
    // Buttons laid on this view before go: its text may have changed size since.
    std::erase_if(buttons_, [&](const std::shared_ptr<ui::Button>& button) {
        if (button->superview().get() != textView.get()) return false;
        button->removeFromSuperview();
        return true;
    });
    const std::string sourceText = textView->text();
    gfx::AttributedString text = textView->attributedText();
    if (!finalText) {
        // Take the footnote lines out of the shown text, keeping the styling of what stays.
        const auto lines = footnoteLinePattern().allMatches(sourceText);
        bool removed = false;
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
            if (!footnoteNumber(noteTrimmed(it->text(1)))) continue;
            base::Range range = it->range();
            if (range.end() < text.length() && text.utf16()[range.end()] == u'\n') ++range.length;
            text.replaceCharacters(range, "");
            removed = true;
        }
        // As in getFinalArticleText: no blank lines left where the footnotes were.
        while (removed && !text.empty() &&
               (text.utf16().back() == u'\n' || text.utf16().back() == u'\r')) {
            text.replaceCharacters({text.length() - 1, 1}, "");
        }
    }
    const std::string shown = text.string();
    const auto references = referencePattern().allMatches(shown);
    if (references.empty()) {
        if (!finalText && shown != sourceText) textView->setAttributedText(text);
        return;
    }
    // The reference stays in the text, in the clear, so the lines keep their breaks and the
    // button has the reference's own box to sit on.
    gfx::TextAttributes hidden;
    hidden.foregroundColor = gfx::Color::clear();
    for (const auto& match : references) text.addAttributes(hidden, match.range());
    textView->setAttributedText(text);

    const gfx::EdgeInsets inset = textView->textContainerInset();
    for (const auto& match : references) {
        const auto number = footnoteNumber(match.text(1));
        if (!number) continue;
        const gfx::Rect box =
            textView->layoutManager().boundingRectForGlyphRange_inTextContainer(match.range());
        if (box.isNull() || box.isEmpty()) continue;
        const double side = std::clamp(box.height() * 0.8, 16.0, 40.0);
        auto button = ui::Button::create(
            {box.midX() + inset.left - side / 2, box.midY() + inset.top - side / 2, side, side});
        button->setBackgroundColor(btnColor);
        button->layerRef().setCornerRadius(side / 2);
        button->layerRef().setMasksToBounds(true);
        button->setTitle_forState(std::to_string(*number), ui::ControlState::Normal);
        button->setTitleColor_forState(btnNumColor, ui::ControlState::Normal);
        button->titleLabel()->setFont(gfx::Font::boldSystemFont(side * 0.6));
        button->setTag(kButtonTagBase + static_cast<int>(std::min<std::int64_t>(*number, 9999)));
        const std::string note = noteForNumber(*number, sourceText).value_or(std::string());
        std::weak_ptr<TipState> tipState = tip_;
        std::weak_ptr<ui::Button> weakButton = button;
        button->addAction(
            [tipState, weakButton, note](ui::Control&) {
                auto state = tipState.lock();
                auto self = weakButton.lock();
                if (!state || !self) return;
                // A reference without a note shows nothing, and no other note stays up over it.
                if (note.empty())
                    state->close();
                else
                    state->toggle(self, note);
            },
            ui::ControlEvent::TouchUpInside);
        textView->addSubview(button);
        buttons_.push_back(button);
    }
}

void PLArticleTextViewAnnotation::removeAllButtons() {
    if (tip_) tip_->close();
    for (const auto& button : buttons_) button->removeFromSuperview();
    buttons_.clear();
}
