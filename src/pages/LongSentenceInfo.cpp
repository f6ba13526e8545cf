/*
 * Sorts a unit line by its first character and strips the mark; ">>x" ends as text "x", type
 * Branch and symbleCount 2.
 */
#include "src/pages/LongSentenceInfo.h"

LongSentenceInfo::LongSentenceInfo(std::string_view line) : text(line) {
    if (line.starts_with('*')) {
        type = Trunk;
        text = line.substr(1);
    } else if (line.starts_with('^')) {
        text = line.substr(1);
    } else if (line.starts_with('>')) {
        countBranchCount();
        type = Branch;
    }
}

void LongSentenceInfo::countBranchCount() {
    do {
        ++symbleCount;
        text.erase(0, 1);
    } while (text.starts_with('>'));
}
