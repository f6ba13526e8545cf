// The archived results a submission pass reads back from the user's folder (TestResultInfo and
// ExamResultInfo as base::KeyedArchive files): any bytes unarchive without a crash or a leak, and
// what reads as a result gives the request a pass would send (the answers as JSON).
#include "FuzzCheck.h"
#include "base/Json.h"
#include "src/exam/results/ResultInfos.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TestResultInfo::registerForArchiving();
    ExamResultInfo::registerForArchiving();
    const base::Bytes bytes(data, data + size);
    const base::Value root = base::KeyedArchive::unarchiveObjectWithData(bytes);
    if (auto practice = root.objectAs<TestResultInfo>()) {
        (void)practice->categoryId.value_or("").size();
        (void)practice->type.value_or("").size();
    } else if (auto answers = root.objectAs<ExamResultInfo>()) {
        fuzz::check(answers->answerResult.isArray(), "the answers are a list");
        (void)base::Json::writePretty(answers->answerResult);
    }
    return 0;
}
