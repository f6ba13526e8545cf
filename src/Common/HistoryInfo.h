#pragma once
// HistoryInfo: one entry of the teacher's reading history: the book and lesson that were open.
// A plain record, kept at the bottom because TeacherGlobal starts a lesson from it.

#include <string>

class HistoryInfo {
  public:
    std::string bookName;
    std::string categoryId;
    std::string categoryName;
    std::string categoryType;
    double categoryDifficulty = 0;
};
