#pragma once
// SuggestionsList: the drop-down list under the course screen's keyword field. While the teacher
// types it lists the page keywords of the course (TeacherGlobal's page summary) that begin with
// the typed text, ignoring case and diacritics; choosing one posts "MsgGotoPage" so the page
// engine goes to that page. On tablets the list sits in a popover; phones show nothing.

#include <memory>
#include <string>
#include <vector>

#include "base/Range.h"
#include "ui/ViewController.h"

namespace ui {
class TextField;
}

class SuggestionsList : public ui::ViewController {
  public:
    // Over TeacherGlobal's page summary.
    static std::shared_ptr<SuggestionsList> create();
    static std::shared_ptr<SuggestionsList> createWithArray(std::vector<std::string> strings);
    std::string className() const override { return "SuggestionsList"; }

    // Called for every edit of the keyword field.
    void showSuggestionsFor_shouldChangeCharactersInRange_replacementString(
        ui::TextField& textField, base::Range range, const std::string& replacement);
    const std::vector<std::string>& matchedStrings() const { return matchedStrings_; }

    SuggestionsList() = default;

  protected:
    std::vector<std::string> stringsArray_;
    std::vector<std::string> matchedStrings_;
};
