#include "src/exam/results/ResultInfos.h"

void TestResultInfo::registerForArchiving() {
    static const bool registered = [] {
        base::registerArchivableClass<TestResultInfo>(kClassName);
        return true;
    }();
    (void)registered;
}

void TestResultInfo::encode(base::Coder& coder) const {
    if (categoryId) coder.encodeString("CategoryIdKey", *categoryId);
    coder.encodeValue("Score", base::Value(static_cast<std::int64_t>(score)));
    coder.encodeValue("TimeStamp", base::Value(timeStamp));
    if (type) coder.encodeString("Type", *type);
}

void TestResultInfo::decode(const base::Decoder& decoder) {
    if (decoder.containsValueForKey("CategoryIdKey"))
        categoryId = decoder.decodeString("CategoryIdKey");
    score = decoder.decodeInt32("Score");
    timeStamp = decoder.decodeInt64("TimeStamp");
    if (decoder.containsValueForKey("Type")) type = decoder.decodeString("Type");
}

void ExamResultInfo::registerForArchiving() {
    static const bool registered = [] {
        base::registerArchivableClass<ExamResultInfo>(kClassName);
        return true;
    }();
    (void)registered;
}

void ExamResultInfo::encode(base::Coder& coder) const {
    if (categoryId) coder.encodeString("CategoryIdKey", *categoryId);
    coder.encodeValue("AnswerResult", answerResult);
    coder.encodeBool("IsExam", isExam);
}

void ExamResultInfo::decode(const base::Decoder& decoder) {
    if (decoder.containsValueForKey("CategoryIdKey"))
        categoryId = decoder.decodeString("CategoryIdKey");
    const base::Value answers = decoder.decodeValue("AnswerResult");
    answerResult = answers.isArray() ? answers : base::Value::array();
    isExam = decoder.decodeBool("IsExam");
}
