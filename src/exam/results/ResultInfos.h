#pragma once
// The two kinds of archived result: TestResultInfo, the final score of one practice module, and
// ExamResultInfo, the answers of one exam or listening test. Each is the root record of its own
// file in the user's cached-info folder until the service has taken it (TestResultManager).

#include <cstdint>
#include <optional>
#include <string>

#include "base/KeyedArchive.h"
#include "base/Value.h"

class TestResultInfo : public base::Archivable {
  public:
    static constexpr const char* kClassName = "TestResultInfo";
    static void registerForArchiving();

    std::optional<std::string> categoryId;  // the course
    std::optional<std::string> type;        // the exercise module
    std::int32_t score = 0;                 // 0 to 100
    std::int64_t timeStamp = 0;             // whole seconds since 1970

    std::string className() const override { return kClassName; }
    void encode(base::Coder& coder) const override;
    void decode(const base::Decoder& decoder) override;
};

class ExamResultInfo : public base::Archivable {
  public:
    static constexpr const char* kClassName = "ExamResultInfo";
    static void registerForArchiving();

    std::optional<std::string> categoryId;
    // The answer entries {"question", "options", "score"} in answering order. Read back only
    // when it is a list of plain values (text, numbers, flags, lists and dictionaries of them);
    // otherwise empty.
    base::Value answerResult = base::Value::array();
    bool isExam = true;  // false: a listening test

    std::string className() const override { return kClassName; }
    void encode(base::Coder& coder) const override;
    void decode(const base::Decoder& decoder) override;
};
