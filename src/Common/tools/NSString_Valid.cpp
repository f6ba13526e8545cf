/*
 * Tests a whole text against one pattern, compiled on first use and kept.
 */
#include "src/Common/tools/NSString_Valid.h"

#include "base/Regex.h"

namespace NSString_Valid {

bool isChinese(std::string_view text) {
    static const base::Regex pattern("(^[\u4E00-\u9FA5]+$)");
    return pattern.matchesEntirely(text);
}

}  // namespace NSString_Valid
