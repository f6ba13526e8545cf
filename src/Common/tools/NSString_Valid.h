#pragma once
// NSString_Valid: text tests on a string; isChinese says the whole text is CJK ideographs of the
// basic block (U+4E00 to U+9FA5), as names of Chinese people are checked.

#include <string_view>

namespace NSString_Valid {

// The empty text is not Chinese.
bool isChinese(std::string_view text);

}  // namespace NSString_Valid
