/*
 * Translates a fixed set of texts by exact match when the bundle's region starts with "zh", and
 * otherwise returns the input as a new string.
 */
#include "ui/SystemText.h"

#include <utility>

#include "base/Sandbox.h"

namespace ui {

namespace {

bool bundleIsChinese() {
    const std::string region =
        base::Bundle::main().infoValue("CFBundleDevelopmentRegion").stringValue();
    // Searching backwards from position 0 tests the prefix alone: "zh_CN" matches, "en" and an
    // empty region do not.
    return region.rfind("zh", 0) == 0;
}

}  // namespace

std::string systemText(std::string_view english) {
    if (!bundleIsChinese()) return std::string(english);
    // The wording of the system's own Simplified Chinese buttons.
    static constexpr std::pair<std::string_view, std::string_view> kChinese[] = {
        {"Done", "完成"}, {"Cancel", "取消"},
        {"Edit", "编辑"}, {"Save", "存储"},
        {"Undo", "撤销"}, {"Redo", "重做"},
        {"OK", "好"},     {"No definition found.", "未找到释义。"},
    };
    // The comparison is case-sensitive, so "done" falls through and comes back unchanged.
    for (const auto& [from, to] : kChinese)
        if (from == english) return std::string(to);
    return std::string(english);
}

}  // namespace ui
