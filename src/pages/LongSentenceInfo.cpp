#include "src/pages/LongSentenceInfo.h"

LongSentenceInfo::LongSentenceInfo(std::string_view line) {
    if (line.starts_with('*')) {
        type = Trunk;
        text = line.substr(1);
    } else if (line.starts_with('^')) {
        text = line.substr(1);
    } else if (line.starts_with('>')) {
        type = Branch;
        auto depth = line.find_first_not_of('>');
        if (depth == std::string_view::npos) depth = line.size();
        symbleCount = static_cast<std::int32_t>(depth);
        text = line.substr(depth);
    } else {
        text = line;
    }
}
