#include "src/exam/data/TeacherExamManager.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"
#include "src/Common/tools/PageType.h"

// TeacherExamManager's reading of the exam items the service answers with: no stores or screens,
// so the reading builds and is checked on its own.

namespace {

std::optional<std::string> examSourceAfterPrefix(const std::string& name,
                                                 const std::string& prefix) {
    if (name.rfind(prefix, 0) != 0) return std::nullopt;
    return name.substr(prefix.size());
}

constexpr std::int64_t kTeacherExamPageType = pageTypeNumber(PageType::Exam);

}  // namespace

base::Value TeacherExamManager::getGroupCoverInfo(const base::Value& examType) {
    const auto kind = examType.asString();
    if (!kind) return {};
    std::string title;
    if (*kind == "multiple_choice") {
        title = "选择题";
    } else if (*kind == "reading_comprehension") {
        title = "阅读理解";
    } else if (*kind == "jumbled_sentence") {
        title = "完形填空";
    } else {
        return {};
    }
    return base::Value::dictionary({{"title", title},
                                    {"type", kTeacherExamPageType},
                                    {"examtype", "exam_group_cover"},
                                    {"forexamtype", examType}});
}

base::Value TeacherExamManager::mergedCourseDocument(const base::Value& examItems,
                                                     const base::Value& cachedInfo) {
    // Items that are not records of some kind carry nothing a page could show.
    std::vector<base::Value> items;
    for (const auto& item : examItems.items())
        if (item.isDictionary() && !item.get("type").isNilOrNull()) items.push_back(item);

    base::Value pages = base::Value::array();
    for (std::size_t i = 0; i < items.size();) {
        const base::Value kind = items[i].get("type");
        std::size_t end = i;
        while (end < items.size() && items[end].get("type") == kind) ++end;
        // A cover the item list brings for this run leads it already; a second would only
        // repeat it (and might count differently).
        const bool ledByItsCover =
            !pages.empty() && pages.at(pages.count() - 1).get("examtype") == "exam_group_cover" &&
            pages.at(pages.count() - 1).get("forexamtype") == kind;
        base::Value cover = ledByItsCover ? base::Value() : getGroupCoverInfo(kind);
        if (!cover.isNil()) {
            cover.set("itemCount", static_cast<std::int64_t>(end - i));
            pages.append(cover);
        }
        for (; i < end; ++i) {
            base::Value page = items[i].copy();
            page.set("examtype", kind);
            page.set("type", kTeacherExamPageType);
            pages.append(page);
        }
    }

    base::Value document =
        cachedInfo.isDictionary() ? cachedInfo.copy() : base::Value::dictionary();
    base::Value types = document.get("types");
    if (!types.isArray()) types = base::Value::array();
    bool hasExamTab = false;
    for (const auto& type : types.items())
        if (type.isNumber() && type.longLongValue() == kTeacherExamPageType) hasExamTab = true;
    if (!hasExamTab) types.append(kTeacherExamPageType);
    document.set("types", types);

    // Exam pages of an earlier merge go: the new list replaces them, never adds to them.
    base::Value exercises = base::Value::array();
    for (const auto& page : document.get("exercises").items())
        if (!page.has("examtype")) exercises.append(page);
    for (const auto& page : pages.items()) exercises.append(page);
    document.set("exercises", exercises);
    return document;
}

std::string TeacherExamManager::getExamItemSourceInfo(const base::Value& tags) {
    std::string time, region, gradingCategory, number, grade, category;
    // The longer "分级类别：" is tried before "分级："; a later tag of a kind replaces an earlier.
    for (const base::Value& tag : tags.items()) {
        const auto name = tag.get("name").asString();
        if (!name) continue;
        const std::string text(*name);
        if (auto rest = examSourceAfterPrefix(text, "时间：")) {
            time = *rest;
        } else if (auto rest = examSourceAfterPrefix(text, "地区：")) {
            region = *rest;
        } else if (auto rest = examSourceAfterPrefix(text, "分级类别：")) {
            gradingCategory = *rest;
        } else if (auto rest = examSourceAfterPrefix(text, "题号：")) {
            number = ", " + *rest;
        } else if (auto rest = examSourceAfterPrefix(text, "分级：")) {
            grade = *rest;
        } else if (auto rest = examSourceAfterPrefix(text, "类别：")) {
            category = *rest;
        }
    }
    std::string level;
    if (!grade.empty() && !category.empty())
        level = grade + " " + category;
    else if (!grade.empty() || !category.empty())
        level = grade.empty() ? category : grade;
    else
        level = gradingCategory;
    if (time.empty() && region.empty() && level.empty() && number.empty()) return {};
    return time + " " + region + " " + level + number;
}
