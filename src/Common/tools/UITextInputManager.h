#pragma once
// UITextInputManager: the second display-length rule of text fields (a CJK unit counts 2, any
// other UTF-16 unit 1) and cutting a text to a maximum under that rule.

#include <optional>
#include <string>
#include <string_view>

class UITextInputManager {
  public:
    UITextInputManager() = delete;

    static long getTextRealLength(std::string_view text);
    // The text before the unit at which the running count first reaches the maximum; nullopt when
    // the count never reaches it (the text already fits).
    static std::optional<std::string> getString_ByMaxCount(std::string_view text, long maxCount);
};
