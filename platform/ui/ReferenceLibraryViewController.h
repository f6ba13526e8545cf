#pragma once
// ui::ReferenceLibraryViewController: the dictionary screen for one term. It shows the term and
// the definition the installed DefinitionSource gives for it, or "No definition found." when
// the source has none (or no source is installed). The source is whatever the app installs: the
// WordNet database the system ships (definitionsFromWordNet), a map loaded from a small local
// file (definitionsFromFile) or a source of its own.
//
// Shown in a popover it is a plain panel of preferredContentSize; presented modally it also has a
// "Done" button that dismisses it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ui/DefinitionSource.h"
#include "ui/ViewController.h"

namespace ui {

class Button;
class Label;

class ReferenceLibraryViewController : public ViewController {
  public:
    static constexpr const char* kNoDefinitionText = "No definition found.";

    static std::shared_ptr<ReferenceLibraryViewController> create(std::string term) {
        return make<ReferenceLibraryViewController>(std::move(term));
    }
    explicit ReferenceLibraryViewController(std::string term);
    std::string className() const override { return "ReferenceLibraryViewController"; }

    // Lines "term<TAB>definition" of a UTF-8 file; terms match case-insensitively, later lines
    // win. A missing or unreadable file gives a source without definitions.
    static std::shared_ptr<DefinitionSource> definitionsFromFile(const std::string& path);
    // The WordNet database in `folder` (index.<pos>, data.<pos>, <pos>.exc, as Debian's
    // wordnet-base installs under /usr/share/wordnet). An inflected word is looked up under its
    // base form ("went" -> go, "migrated" -> migrate). The definition lists each part of speech
    // with its numbered senses (the first few). A folder without the files gives a source without
    // definitions. Files are read on the first look-up and kept.
    static std::shared_ptr<DefinitionSource> definitionsFromWordNet(const std::string& folder);
    static bool dictionaryHasDefinitionForTerm(std::string_view term);

    const std::string& term() const { return term_; }
    // Looked up when the controller is made.
    const std::optional<std::string>& definition() const { return definition_; }
    // The texts on screen (after the view has loaded).
    std::shared_ptr<Label> termLabel() const { return termLabel_; }
    std::shared_ptr<Label> definitionLabel() const { return definitionLabel_; }
    std::shared_ptr<Button> doneButton() const { return doneButton_; }

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

  private:
    std::string term_;
    std::optional<std::string> definition_;
    std::shared_ptr<Label> termLabel_;
    std::shared_ptr<Label> definitionLabel_;
    std::shared_ptr<Button> doneButton_;
    std::shared_ptr<View> rule_;
};

}  // namespace ui
