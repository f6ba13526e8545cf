#pragma once
// ui::DefinitionSource: where the dictionary screen (ReferenceLibraryViewController) finds the
// definition of a term. The app installs one at launch: the WordNet database the system ships
// (ReferenceLibraryViewController::definitionsFromWordNet) or a small local file
// (definitionsFromFile), or a source of its own. With none installed no term has a definition.
// Process-wide, main thread.

#include <optional>
#include <string>
#include <string_view>

#include "base/Installed.h"

namespace ui {

class DefinitionSource : public base::Installed<DefinitionSource> {
  public:
    // The definition of `term`; none when the source has none.
    virtual std::optional<std::string> definition(std::string_view term) = 0;
};

}  // namespace ui
