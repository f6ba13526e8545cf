#pragma once
// PageSorter: orders exam pages so that the questions the current class got wrong most often come
// first. The error rate of a question is read from the class's stored exam answers
// (ClassExamAnswers).

#include "base/Value.h"

class PageSorter {
  public:
    PageSorter() = delete;

    // A new array, descending by error rate; records of equal rate keep their input order.
    static base::Value sortByErrorRate(const base::Value& examRecords);
    // The share of the current class's answers to the record's question that were wrong.
    static float getExamPageErrorRage(const base::Value& examRecord);
};
