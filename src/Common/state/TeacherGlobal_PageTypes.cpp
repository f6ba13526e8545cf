// TeacherGlobal's page-type table and its operations on page records and on the current lesson.

#include "src/Common/state/TeacherGlobal.h"

#include "base/FileManager.h"
#include "src/Common/state/HistoryInfo.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/PageType.h"

using base::Value;

namespace {
// A word page of the course content (type 0).
constexpr std::int64_t kWordPageSubtype = CourseSubtype::Word;
}  // namespace

const std::vector<std::string>& TeacherGlobal::pageTypeTitles() const {
    static const std::vector<std::string> titles = {
        "课程", "看词选图", "听音选图", "选词填空", "看图说话", "选择文字答案", "听写",
        "排序", "分类",     "听力测验", "课后测验", "对话",     "课程练习",
    };
    return titles;
}

std::string TeacherGlobal::getPageTypeTitle(std::int64_t type) const {
    const auto& titles = pageTypeTitles();
    // Taken as unsigned, a negative type is beyond the table as well.
    if (static_cast<std::uint64_t>(type) < titles.size())
        return titles[static_cast<std::size_t>(type)];
    return {};
}

std::optional<std::string> TeacherGlobal::getSingleWordPageId(const Value& page) const {
    const Value list = page.get("list");
    if (!list.isArray() || list.count() != 1) return std::nullopt;
    // An entry that is not a word would give every such page the same id "-".
    const Value entry = list.at(0);
    if (!entry.isDictionary()) return std::nullopt;
    return entry.get("word").stringValue() + "-" + entry.get("image").stringValue();
}

std::optional<std::string> TeacherGlobal::getKeyword(const Value& page) const {
    const Value list = page.get("list");
    if (!list.isArray() || list.count() != 1) return std::nullopt;
    // No word is no keyword: an empty one would stand for a word page in the keyword list.
    const Value word = list.at(0).get("word");
    if (word.isNilOrNull()) return std::nullopt;
    return word.stringValue();
}

std::optional<std::string> TeacherGlobal::getPageId(const Value& page) const {
    const Value checksum = page.get("checksum");
    std::optional<std::string> pageId;
    if (!checksum.isNilOrNull()) pageId = checksum.stringValue();
    if (page.get("type").longLongValue() != PageType::Course ||
        page.get("subtype").longLongValue() != kWordPageSubtype) {
        return pageId;
    }
    std::optional<std::string> candidate;
    if (page.get("type_string").stringValue() == "complex") {
        const Value inner = page.get("SingleWordInfo");
        if (inner.isNil()) return pageId;
        candidate = getSingleWordPageId(inner);
    } else {
        candidate = getSingleWordPageId(page);
    }
    return candidate ? candidate : pageId;
}

std::string TeacherGlobal::getDeletedImagePathByPageId(
    const std::optional<std::string>& pageId) const {
    const auto folder = PathTools::getUserSavedRemovedPagesPath();
    if (!folder || !pageId) return {};
    // The name joins outside ids; it must stay one file inside the folder.
    const std::string name = currentCategoryId_.value_or(std::string()) + "-" + *pageId + "-" +
                             std::to_string(currentClassId_);
    if (!base::isSafePathSegment(name)) return {};
    return *folder + "/" + name;
}

void TeacherGlobal::initByHistoryInfo(const HistoryInfo& info) {
    // The course screen records the current book with the reading position it saves on leaving;
    // a stale book would file the course under another book, out of reach of that book's removal.
    if (!info.bookId.empty()) currentBookId_ = info.bookId;
    currentBookName_ = info.bookName;
    setCurrentCategoryId(info.categoryId);
    currentCategoryName_ = info.categoryName;
    currentCategoryType_ = info.categoryType;
    currentCategoryDifficulty_ = info.categoryDifficulty;
    courseSource_ = 1;
    isAuditMode_ = false;
}
