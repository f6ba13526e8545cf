#pragma once
// StudentAnswerEntity: one student's answer to one exam question, as the class results hold it:
// the student's personal name and the options they chose.

#include <string>

#include "base/Value.h"

struct StudentAnswerEntity {
    std::string name;
    // The chosen options as the answer record holds them (an array of values).
    base::Value answers;

    bool chose(const base::Value& option) const;
};
