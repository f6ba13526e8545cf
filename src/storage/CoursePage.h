#pragma once
// CoursePage: a reference to one page of a course, by page id and the id of the course
// (category) it belongs to. A plain record, made by the teacher store's list of removed pages
// (hence here, below the page engine that reads it).

#include <string>

#include "base/Value.h"

class CoursePage : public base::Object {
  public:
    std::string pageId;
    std::string categoryId;
};
