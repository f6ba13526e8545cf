#include "src/pages/SuggestionsList.h"

#include "ui/TextField.h"

// Placeholder bodies so the course screen links; the list's own work replaces them.
std::shared_ptr<SuggestionsList> SuggestionsList::create() {
    return createWithArray({});
}
std::shared_ptr<SuggestionsList> SuggestionsList::createWithArray(
    std::vector<std::string> strings) {
    auto list = ui::ViewController::make<SuggestionsList>();
    list->stringsArray_ = std::move(strings);
    return list;
}
void SuggestionsList::showSuggestionsFor_shouldChangeCharactersInRange_replacementString(
    ui::TextField&, base::Range, const std::string&) {}
