#pragma once
// StudentPageList: the pages of one student run, in the order they are shown, and where the run
// stands in them: the items, the current index (-1 and below the cover, the item count past the
// last page), the counts, the current item and its page type, the sub-question shown, the
// furthest page reached and the title pages added. The run owns it; the page engine moves it and
// the templates read it, through CourseRun's operations, which keep the counts and the current
// item in step with the items.

#include <cstdint>
#include <vector>

#include "base/Value.h"

struct StudentPageList {
    base::Value testItemArray;  // an array; nil once the run was emptied
    std::int32_t courseItemCount = 0;
    std::int32_t currentTestIndex = 0;
    std::int32_t currentTotalTestCount = 0;
    std::int32_t totalTestCountForStatistic = 0;
    base::Value testItemInfo;
    std::int64_t currentPageType = 0;
    bool isLastPage = false;
    bool showSubTestIndex = false;
    std::int64_t subTestIndex = 0;
    std::int32_t studyFurthestIndex = 0;
    std::vector<std::int32_t> titleViewIndexArray;
};
