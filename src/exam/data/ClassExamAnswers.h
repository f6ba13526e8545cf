#pragma once
// ClassExamAnswers: the current class's answers to the current lesson's exam questions, as the
// stored class results hold them (TeacherGlobal's oneClassExamInfo, loaded from the stored results
// when missing), and the counts read from them: the exam page sorter orders questions by their
// error rate, the result chart draws the right and wrong shares.

#include <string>

namespace base {
class Value;
}

namespace ClassExamAnswers {

struct Counts {
    int right = 0;
    int wrong = 0;
};

// The current class's answer records; loaded from the stored results when not there yet.
const base::Value& classAnswers();
// The question an answer record belongs to; "" when it names none.
std::string questionOf(const base::Value& record);
// Only records with chosen options count.
bool hasOptions(const base::Value& record);
// A score of 1 or more is right, below 0 wrong, 0 neither.
void countScore(const base::Value& record, Counts& counts);
// Wrong / (right + wrong); 0 when there are none.
float rateOf(const Counts& counts);
// The error rate of the class's answers with chosen options to the question.
float errorRateOfQuestion(const std::string& questionId);

}  // namespace ClassExamAnswers
