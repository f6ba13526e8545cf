#pragma once
// The lettered text options of the text-choice tests (the select-words test and the sub-question
// of a comprehensive test): the record's "right" texts followed by its "wrong" texts, shuffled,
// each shown as "a) went" on tablets and "a. went" on phones, lettered "a" to "n" in shown order.
// An option is right when its text is one of the record's "right" texts, letter for letter.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Value.h"

namespace gfx {
class Font;
struct Color;
}  // namespace gfx
class AnswerItemLabel;

namespace text_choice_options {

// The letters end at "n".
inline constexpr std::size_t kMaxOptions = 14;

// The texts of the record's array under `key` (strings, and numbers as their text).
std::vector<std::string> optionTexts(const base::Value& record, const char* key);
// The options in shown order. A record with more than kMaxOptions options keeps every right one
// (up to the limit) and as many wrong ones as fit, so the question can always be answered.
std::vector<std::string> shuffledOptions(const base::Value& record);
bool isRightOption(const base::Value& record, const std::string& text);

// The label of the option shown at `index`: its lettered text, option and answer, the word-sized
// marks at (0, 6), left-aligned in `font`; a tap calls `onTap`.
std::shared_ptr<AnswerItemLabel> makeOptionLabel(std::size_t index, const std::string& text,
                                                 const gfx::Color& color, const gfx::Font& font,
                                                 std::function<void(AnswerItemLabel&)> onTap);

}  // namespace text_choice_options
