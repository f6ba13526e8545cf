/*
 * Spells Chinese text in toneless pinyin, one UTF-16 unit at a time, and files a name under a
 * letter by the result. sectionForString runs the converter without separators and looks only at
 * the first character. Text that gives no leading letter goes to the last section.
 */
#include "src/chat/ChineseToPinyin.h"

#include "base/Strings.h"
#include "src/Common/tools/StringTools.h"

std::optional<std::string> ChineseToPinyin::pinyinFromChineseString_withSeperater_synchronize(
    const std::optional<std::string>& text, bool separator, bool) {
    if (!text || StringTools::trimString(*text).empty()) return std::nullopt;
    const std::u16string units = base::toUtf16(*text);
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const std::string unit = base::toUtf8(std::u16string_view(&units[i], 1));
        base::HanToLatinOptions options;
        options.tones = false;
        options.umlautAsV = true;
        const std::string latin = base::hanToLatin(unit, options);
        if (latin == unit) {
            out += unit;  // no reading: copied in its own case, no separator after it
            continue;
        }
        // Trimmed before the search for a space, because a leading space would cut the reading
        // down to nothing.
        std::string reading = base::lowercased(base::trimmed(latin));
        // Only the first reading, and only letters of it.
        if (auto space = reading.find(' '); space != std::string::npos) reading.resize(space);
        std::erase_if(reading, [](char c) { return c >= '1' && c <= '5'; });
        out += reading;
        // With the separator 张三Tom gives "zhang san Tom": a space follows a reading whatever comes
        // next, except at the end.
        if (separator && i + 1 < units.size()) out += ' ';
    }
    return out;
}

const std::vector<std::string>& PLEIndexedCollation::sectionTitles() {
    static const std::vector<std::string> titles = [] {
        std::vector<std::string> t;
        for (char c = 'A'; c <= 'Z'; ++c) t.emplace_back(1, c);
        t.emplace_back("#");
        return t;
    }();
    return titles;
}

std::size_t PLEIndexedCollation::sectionForString(std::string_view text) {
    const auto pinyin = ChineseToPinyin::pinyinFromChineseString_withSeperater_synchronize(
        std::string(text), false);
    const std::size_t other = sectionTitles().size() - 1;
    if (!pinyin || pinyin->empty()) return other;
    const char first = (*pinyin)[0];
    // 张三 gives 25 and Tom gives 19, while 3a and blank text both give 26, the index of "#".
    if (first >= 'a' && first <= 'z') return static_cast<std::size_t>(first - 'a');
    if (first >= 'A' && first <= 'Z') return static_cast<std::size_t>(first - 'A');
    return other;
}
