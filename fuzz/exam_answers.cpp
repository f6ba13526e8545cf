// The exam items the exam endpoint answers with, as the teacher's exam maker reads them: the
// input is the cached course document, a NUL byte, then the answer body. The body reads as
// ServerAnswer does; the items merge into the document, and every item's tags give its source
// line. Nothing crashes, and the merged document always has the exam tab and a list of pages.
#include "FuzzCheck.h"
#include "src/exam/data/TeacherExamManager.h"
#include "src/net/ServerAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto input = fuzz::text(data, size);
    const std::size_t split = input.find('\0');
    const auto cachedText =
        split == std::string_view::npos ? std::string_view() : input.substr(0, split);
    const auto answerText = split == std::string_view::npos ? input : input.substr(split + 1);
    const base::Value cached = ServerAnswer::parseObject(cachedText);
    const base::Value items = ServerAnswer::parseObject(answerText);

    const base::Value document = TeacherExamManager::mergedCourseDocument(items, cached);
    fuzz::check(document.isDictionary(), "a document");
    fuzz::check(document.get("exercises").isArray(), "a list of pages");
    bool examTab = false;
    for (const auto& type : document.get("types").items())
        if (type.isNumber() && type.longLongValue() == 10) examTab = true;
    fuzz::check(examTab, "the exam tab");
    for (const auto& item : items.items()) {
        (void)TeacherExamManager::getExamItemSourceInfo(item.get("tags"));
        (void)TeacherExamManager::getGroupCoverInfo(item.get("type"));
    }
    return 0;
}
