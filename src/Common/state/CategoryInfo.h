#pragma once
// CategoryInfo: one entry of a catalog as the library lists it: either a group of lessons (with
// its sub-categories kept as the server sent them) or one lesson (category) with its id, cover,
// course type, difficulty, last-modified time and whether it needs fetching again. A plain record,
// kept at the bottom because TeacherGlobal holds the current one.

#include <string>

#include "base/Value.h"

class CategoryInfo : public base::Object {
  public:
    std::string title;
    bool hasSubCategories = false;
    base::Value subCategoryInfo;  // the group's "list", nil for a lesson
    std::string categoryId;
    double lastModified = 0;
    std::string coverPath;
    std::string courseType;
    double difficulty = 0;
    bool needUpdate = false;
    bool canRecommend = false;
};
