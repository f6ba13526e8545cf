/*
 * Measures text in UTF-16 units weighted by width, and cuts it where the running weight reaches a
 * limit.
 */
#include "src/Common/tools/UITextInputManager.h"

#include "base/Strings.h"

namespace {
bool inputIsSurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDFFF;
}
// "a" and "é" weigh 1 and "中" weighs 2. Each surrogate half weighs 1, so an emoji made of one pair
// weighs 2 as well.
long inputUnitWeight(char16_t u) {
    return (u >= 0x0800 && !inputIsSurrogate(u)) ? 2 : 1;
}
}  // namespace

long UITextInputManager::getTextRealLength(std::string_view text) {
    long count = 0;
    for (char16_t u : base::toUtf16(text)) count += inputUnitWeight(u);
    return count;
}

std::optional<std::string> UITextInputManager::getString_ByMaxCount(std::string_view text,
                                                                    long maxCount) {
    const std::u16string units = base::toUtf16(text);
    long count = 0;
    for (std::size_t i = 0; i < units.size(); ++i) {
        count += inputUnitWeight(units[i]);
        // Reaching the limit is enough to cut: "abc" with maximum 3 gives "ab", with maximum 4
        // nullopt.
        if (count >= maxCount) {
            std::size_t cut = i;
            // Never leave half of a surrogate pair at the end of the cut text.
            if (cut > 0 && units[cut - 1] >= 0xD800 && units[cut - 1] <= 0xDBFF) --cut;
            return base::toUtf8(units.substr(0, cut));
        }
    }
    return std::nullopt;
}
