/*
 * Looks up one term in the installed definition source and lays out the result under a header
 * line. The look-up happens once, in the constructor, which also measures the text to choose a
 * popover size. loadView() then builds the labels and a hidden button, viewWillAppear() decides
 * whether the button shows, and viewDidLayoutSubviews() places everything to match. A source read
 * from a text file is provided as well; its keys and its queries are normalised the same way.
 */
#include "ui/ReferenceLibraryViewController.h"

#include <algorithm>
#include <map>

#include "base/FileManager.h"
#include "base/Strings.h"
#include "gfx/Font.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/SystemText.h"

namespace ui {

namespace {

// A table of definitions read from a file.
class TableDefinitions final : public DefinitionSource {
  public:
    std::optional<std::string> definition(std::string_view term) override {
        // The query gets the same trimming and lowercasing as the keys stored by
        // definitionsFromFile(), so " Apple " finds "apple".
        auto it = table.find(base::lowercased(base::trimmed(term)));
        if (it == table.end()) return std::nullopt;
        return it->second;
    }
    std::map<std::string, std::string> table;
};

// Shared by the constructor and dictionaryHasDefinitionForTerm(), so both agree on what counts as
// found: no source, an empty term or a blank definition all give nullopt.
std::optional<std::string> lookUp(std::string_view term) {
    auto* source = DefinitionSource::current();
    if (!source || term.empty()) return std::nullopt;
    auto found = source->definition(term);
    if (found && base::trimmed(*found).empty()) return std::nullopt;
    return found;
}

constexpr double kMargin = 20;
constexpr double kHeaderHeight = 64;
constexpr double kPopoverWidth = 320;
constexpr double kDefinitionFontSize = 17;

}  // namespace

// The look-up reads term_, not the parameter, which has been moved from by then. This relies on
// term_ being declared before definition_.
ReferenceLibraryViewController::ReferenceLibraryViewController(std::string term)
    : term_(std::move(term)), definition_(lookUp(term_)) {
    // As tall as the definition needs in a popover, within reason.
    auto measure = Label::create();
    measure->setNumberOfLines(0);
    measure->setFont(gfx::Font::systemFont(kDefinitionFontSize));
    measure->setText(definition_.value_or(systemText(kNoDefinitionText)));
    // The text is measured at 320 - 2 * 20 = 280 points, the width it gets in a popover.
    const double text = measure->sizeThatFits({kPopoverWidth - 2 * kMargin, 0}).height;
    // A text 100 points high gives 64 + 14 + 100 + 24 = 202; one of 20 gives 122, which is raised
    // to 140.
    setPreferredContentSize(
        {kPopoverWidth, std::clamp(kHeaderHeight + 14 + text + 24, 140.0, 480.0)});
}

std::shared_ptr<DefinitionSource> ReferenceLibraryViewController::definitionsFromFile(
    const std::string& path) {
    auto source = std::make_shared<TableDefinitions>();
    auto& table = source->table;
    if (auto bytes = base::FileManager::readFile(path)) {
        std::string text(bytes->begin(), bytes->end());
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string_view line(text.data() + start, end - start);
            // Steps over the newline. After a last line without one, start lands past the size and
            // the loop ends.
            start = end + 1;
            const size_t tab = line.find('\t');
            if (tab == std::string_view::npos) continue;
            std::string key = base::lowercased(base::trimmed(line.substr(0, tab)));
            // Only the first tab separates, so later tabs stay inside the definition.
            std::string meaning = base::trimmed(line.substr(tab + 1));
            if (key.empty() || meaning.empty()) continue;
            table[key] = meaning;
        }
    }
    return source;
}

bool ReferenceLibraryViewController::dictionaryHasDefinitionForTerm(std::string_view term) {
    return lookUp(term).has_value();
}

void ReferenceLibraryViewController::loadView() {
    auto root = makeDefaultView();
    root->setBackgroundColor(gfx::Color::white());
    setView(root);

    termLabel_ = Label::create();
    termLabel_->setFont(gfx::Font::boldSystemFont(26));
    termLabel_->setTextColor(gfx::Color::black());
    termLabel_->setText(term_);
    termLabel_->setLineBreakMode(gfx::LineBreakMode::TruncateTail);
    root->addSubview(termLabel_);

    rule_ = View::create();
    rule_->setBackgroundColor(gfx::Color::fromRGB255(200, 199, 204));
    root->addSubview(rule_);

    definitionLabel_ = Label::create();
    definitionLabel_->setNumberOfLines(0);
    definitionLabel_->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    if (definition_) {
        definitionLabel_->setFont(gfx::Font::systemFont(kDefinitionFontSize));
        definitionLabel_->setTextColor(gfx::Color::fromRGB255(51, 51, 51));
        definitionLabel_->setText(*definition_);
    } else {
        definitionLabel_->setFont(gfx::Font::systemFont(kDefinitionFontSize));
        definitionLabel_->setTextColor(gfx::Color::fromRGB255(142, 142, 147));
        definitionLabel_->setText(systemText(kNoDefinitionText));
    }
    root->addSubview(definitionLabel_);

    doneButton_ = Button::create();
    doneButton_->setTitle_forState(systemText("Done"), ControlState::Normal);
    doneButton_->setTitleColor_forState(gfx::Color::fromRGB255(0, 122, 255), ControlState::Normal);
    doneButton_->titleLabel()->setFont(gfx::Font::boldSystemFont(17));
    // Stays hidden until viewWillAppear() knows how the controller is shown.
    doneButton_->setHidden(true);
    // The button belongs to this controller and keeps the action, so a strong capture would form a
    // cycle.
    std::weak_ptr<ReferenceLibraryViewController> weak = sharedAs<ReferenceLibraryViewController>();
    doneButton_->addAction(
        [weak](Control&) {
            if (auto self = weak.lock()) self->dismissViewControllerAnimated(true);
        },
        ControlEvent::TouchUpInside);
    root->addSubview(doneButton_);
}

void ReferenceLibraryViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Only a presented screen needs a way out; a popover closes with a tap beside it.
    if (doneButton_) doneButton_->setHidden(!presentingViewController());
    // Showing or hiding the button moves the header, so the frames are worked out again.
    viewDidLayoutSubviews();
}

void ReferenceLibraryViewController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    auto root = view();
    // Layout may be asked for before loadView() has made the labels.
    if (!termLabel_ || !root) return;
    const gfx::Size size = root->bounds().size;
    const double width = std::max(0.0, size.width - 2 * kMargin);
    double top = 0;
    if (doneButton_ && !doneButton_->isHidden()) {
        // Below the status bar, with the button on the right of the term's line.
        top = 20;
        doneButton_->setFrame({size.width - kMargin - 60, top + 10, 60, 44});
    }
    // The button's 60 points plus a gap of 10; in a view 320 wide the term keeps 280 - 70 = 210.
    const double buttonRoom = doneButton_ && !doneButton_->isHidden() ? 70 : 0;
    termLabel_->setFrame({kMargin, top + 10, std::max(0.0, width - buttonRoom), 44});
    rule_->setFrame({0, top + kHeaderHeight - 0.5, size.width, 0.5});
    const gfx::Size fits = definitionLabel_->sizeThatFits({width, 0});
    definitionLabel_->setFrame({kMargin, top + kHeaderHeight + 14, width, fits.height});
}

}  // namespace ui
