#pragma once
// ChineseToPinyin: Chinese text as pinyin for sorting and searching contacts. Each Han character
// becomes its first reading in lower case without tones ("ü" written "v"); everything else is
// copied as it is. Blank text has no pinyin.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ChineseToPinyin {
  public:
    // 张三 -> "zhangsan" ("zhang san" with the separator), Tom王 -> "Tomwang", "  " -> nullopt.
    // The conversion is always synchronous; `synchronize` is kept for the callers' form.
    static std::optional<std::string> pinyinFromChineseString_withSeperater_synchronize(
        const std::optional<std::string>& text, bool separator, bool synchronize = true);
};

// The letter index of the contact lists: the titles "A" to "Z" and "#", and the section a text
// belongs in by the first character of its pinyin (a letter to its letter, anything else to #).
class PLEIndexedCollation {
  public:
    static const std::vector<std::string>& sectionTitles();
    static std::size_t sectionForString(std::string_view text);
};
