/*
 * Lowers words and checks comparison operators for the student store; the first non-ASCII byte
 * hands the whole original word, not the half-lowered copy, to the Unicode mapping.
 */
#include "src/storage/StudentStoreText.h"

#include "base/Strings.h"

namespace studentstore {

std::string lowerWord(std::string_view word) {
    std::string lower(word);
    for (char& c : lower) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) return base::lowercased(word);
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

bool isCountComparison(std::string_view op) {
    return op == "=" || op == ">=";
}

}  // namespace studentstore
