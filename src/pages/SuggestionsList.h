#pragma once
// SuggestionsList: the drop-down list under the course screen's keyword field. While the teacher
// types it lists the page keywords of the course (TeacherGlobal's page summary) that begin with
// the typed text, ignoring case and diacritics; choosing one posts "MsgGotoPage" so the page
// engine goes to that page. On tablets the list sits in a popover; phones show nothing.
//
// The row "未找到匹配的关键词" says that nothing matched; choosing it posts its text like a
// keyword (no page has it, so the engine only tidies up after the jump). The popover holds the
// list while it is open (the owner keeps the list); closing it, from code or by a tap outside,
// lets go again.

#include <memory>
#include <string>
#include <vector>

#include "base/Range.h"
#include "ui/PopoverController.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

namespace ui {
class TextField;
}

class SuggestionsList : public ui::ViewController,
                        public ui::TableViewDataSource,
                        public ui::TableViewDelegate,
                        public ui::PopoverControllerDelegate {
  public:
    static constexpr const char* kNoMatchText = "未找到匹配的关键词";
    static constexpr const char* kCellIdentifier = "Cell";

    // Over TeacherGlobal's page summary, read again for every edit.
    static std::shared_ptr<SuggestionsList> create();
    // Over a fixed list of keywords.
    static std::shared_ptr<SuggestionsList> createWithArray(std::vector<std::string> strings);
    std::string className() const override { return "SuggestionsList"; }

    // Called for every edit of the keyword field.
    void showSuggestionsFor_shouldChangeCharactersInRange_replacementString(
        ui::TextField& textField, base::Range range, const std::string& replacement);
    const std::vector<std::string>& matchedStrings() const { return matchedStrings_; }
    // The keywords that begin with `text` (case and diacritics ignored), in list order with
    // repeats; the no-match row when there are none and the text is not empty.
    void matchString(const std::string& text);
    void showPopOverListFor(ui::TextField& textField);

    const std::shared_ptr<ui::PopoverController>& popOver() const { return popOver_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    static double cellFontSize();

    void loadView() override;
    void viewDidLoad() override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;

    std::size_t tableView_numberOfRowsInSection(ui::TableView& tableView,
                                                std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                           const ui::IndexPath& indexPath) override;
    void popoverControllerDidDismissPopover(ui::PopoverController& popover) override;

    SuggestionsList() = default;

  protected:
    std::vector<std::string> stringsArray_;
    std::vector<std::string> matchedStrings_;

  private:
    void closePopover();

    std::shared_ptr<ui::PopoverController> popOver_;
    std::weak_ptr<ui::TextField> activeTextField_;
    std::shared_ptr<ui::TableView> tableView_;
    bool readsPageSummary_ = false;
};
