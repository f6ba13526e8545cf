/*
 * Turns a question's record into its lettered option labels. The texts are read out, cut to the
 * limit and shuffled, and each label then takes its letter from its place in the shuffled list.
 * The bare text travels along as the label's answer, which is the form isRightOption() compares.
 */
#include "src/templates/student/TextChoiceOptions.h"

#include <algorithm>

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/templates/student/AnswerItemLabel.h"

namespace text_choice_options {

std::vector<std::string> optionTexts(const base::Value& record, const char* key) {
    std::vector<std::string> out;
    for (const base::Value& item : record.get(key).items()) {
        // Null entries are dropped, so they take up no letter and do not count towards the limit.
        if (item.isString())
            out.push_back(item.string());
        else if (!item.isNilOrNull())
            out.push_back(item.stringValue());
    }
    return out;
}

std::vector<std::string> shuffledOptions(const base::Value& record) {
    base::Value options = base::Value::array();
    // "right" is read first so that the limit cuts wrong texts: 3 right and 13 wrong keep 3 and
    // 11. The cut has to come before the shuffle, which would otherwise let a right option fall
    // off the end.
    for (const char* key : {"right", "wrong"}) {
        for (std::string& text : optionTexts(record, key)) {
            if (options.count() < kMaxOptions) options.append(std::move(text));
        }
    }
    options = PLECommonTools::getShuffledArray(options);
    std::vector<std::string> out;
    for (const base::Value& item : options.items()) out.push_back(item.stringValue());
    return out;
}

// Compares texts, not positions, so the shuffle does not matter; a wrong text spelled the same as
// a right one counts as right.
bool isRightOption(const base::Value& record, const std::string& text) {
    const auto rights = optionTexts(record, "right");
    return std::find(rights.begin(), rights.end(), text) != rights.end();
}

std::shared_ptr<AnswerItemLabel> makeOptionLabel(std::size_t index, const std::string& text,
                                                 const gfx::Color& color, const gfx::Font& font,
                                                 std::function<void(AnswerItemLabel&)> onTap) {
    // Index 0 gives "a" and 13 gives "n"; the index must stay below kMaxOptions, which
    // shuffledOptions() ensures for its own list.
    const std::string letter(1, static_cast<char>('a' + index));
    const std::string option = letter + (DeviceTools::isPad() ? ")" : ".");
    auto label = AnswerItemLabel::initWithFrame_textColor({0, 0, 10, 10}, color);
    label->setBackgroundColor(gfx::Color::clear());
    label->setFont(font);
    label->setText(option + " " + text);
    label->setOption(option);
    label->setAnswer(text);
    label->setTextAlignment(gfx::TextAlignment::Left);
    label->setIsSamllType(true);
    label->setNeedSmallMark(true);
    label->setMarkOffset({0, 6});
    // The identifier uses the bare letter, so it is "option-b" on both tablets and phones although
    // the shown mark differs.
    label->setAccessibilityIdentifier("option-" + letter);
    label->setDidSelected(std::move(onTap));
    return label;
}

}  // namespace text_choice_options
